#pragma once

#include "ui/ChildScreen.h"

class BackupListModel;
class QLabel;
class QPushButton;
class QTableView;

// File > Restore from Backup...: the backups of the open database, newest first, and the
// restore of the one chosen.
class Restore final : public ChildScreen {
    Q_OBJECT
public:
    explicit Restore(Workspace& workspace, QWidget* parent = nullptr);

private:
    void reread();
    void restoreChosen();
    void exitScreen();
    int selectedRow() const;

    QLabel* m_where = nullptr;
    BackupListModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QPushButton* m_restore = nullptr;
    QPushButton* m_exit = nullptr;
};

void ShowRestore(Workspace& workspace);
