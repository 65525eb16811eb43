#pragma once

#include "ui/ChildScreen.h"

class AutomobileListModel;
class QLabel;
class QPushButton;
class QTableView;

// AutSelPurpose: what the chooser is opened for.
inline constexpr qint16 kAutSelModify = 2;
inline constexpr qint16 kAutSelDelete = 3;

// Automobile > Modify and Delete: the chooser for that purpose. One chooser at a time: one left
// open for the other purpose gives way.
void ChooseAutomobile(Workspace& workspace, qint16 purpose);

// The vehicle chooser: every automobile, active or not, to pick one to modify (purpose 2)
// or to delete with everything that hangs on it (purpose 3).
class AutSel final : public ChildScreen {
    Q_OBJECT
public:
    AutSel(Workspace& workspace, qint16 purpose, QWidget* parent = nullptr);

    // Reads the automobiles again, keeping the chosen one chosen.
    void reread();
    // OK and a double-click on a row.
    void confirm();
    void exitScreen();

    AutomobileListModel* model() const { return m_model; }

private:
    int selectedRow() const;
    void selectRow(int row);
    void deleteChosen(qint32 autKey, const QString& autNam);

    qint16 m_purpose;
    QLabel* m_heading = nullptr;
    QTableView* m_grid = nullptr;
    AutomobileListModel* m_model = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_exit = nullptr;
};
