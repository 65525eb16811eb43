#pragma once

#include "ui/ChildScreen.h"

class QLabel;
class QPushButton;
class QTableView;
class TaskTableModel;

// The task list of one automobile: its recurring upkeep tasks with their intervals and last
// occurrence; Add, Modify and Delete lead to the task editor or remove a task.
class AutTsk final : public ChildScreen {
    Q_OBJECT
public:
    AutTsk(Workspace& workspace, qint32 autKey, QWidget* parent = nullptr);

    // Reads the tasks; false (the message shown) when that failed.
    bool reload();
    qint32 automobile() const { return m_autKey; }

private:
    qint32 selectedTask() const;
    void addTask();
    void modifyTask();
    void deleteTask();
    void exitScreen();

    qint32 m_autKey;
    QLabel* m_automobile = nullptr;
    TaskTableModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_modify = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_exit = nullptr;
};

// Opens the task list of the automobile CurrentAutKey.
void ShowAutomotiveTasks(Workspace& workspace);
