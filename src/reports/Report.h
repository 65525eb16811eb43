#pragma once

#include "ui/ChildScreen.h"

#include <QLineEdit>
#include <functional>

class Clock;
class QCheckBox;
class QComboBox;
class QPushButton;
struct ReportRequest;

// A date box of the Reports screen: "+" and "-" step the date a day forward or back and
// write it with a four-digit year; a text that is not a date first becomes today.
class ReportDateBox final : public QLineEdit {
    Q_OBJECT
public:
    explicit ReportDateBox(const Clock& clock, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    const Clock& m_clock;
};

// The Reports screen: six reports of the open database, for one automobile or every active
// one and, for the transaction listings, between two dates.
class Report final : public ChildScreen {
    Q_OBJECT
public:
    explicit Report(Workspace& workspace, QWidget* parent = nullptr);

    // Fills the automobile list (again after an automobile was saved or deleted); false (the
    // message shown) when the database failed.
    bool load();
    void printPreview();
    void exitScreen();

    // What Print Preview hands the request to: the print preview unless a test says otherwise.
    using Previewer = std::function<void(Workspace&, const ReportRequest&)>;
    void setPreviewer(Previewer previewer) { m_previewer = std::move(previewer); }

private:
    void reportChecked(QCheckBox* checked);

    bool m_metric = false;
    QComboBox* m_automobile = nullptr;
    ReportDateBox* m_start = nullptr;
    ReportDateBox* m_end = nullptr;
    QList<QCheckBox*> m_types; // Appearance, Maintenance, Repair, Safety, Other
    QList<QCheckBox*> m_reports; // in the order of reportKinds()
    QPushButton* m_print = nullptr;
    QPushButton* m_exit = nullptr;
    Previewer m_previewer;
};

// Reporting > Reports on the transaction list.
void ShowReport(Workspace& workspace);
