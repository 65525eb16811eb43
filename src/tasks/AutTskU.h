#pragma once

#include "ui/ChildScreen.h"

class FormattedEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The task editor: adds a task to the automobile CurrentAutKey (TaskMode 1) or changes the
// task CurrentCatKey (TaskMode 2), for the task list or the maintenance screen (TaskCaller).
class AutTskU final : public ChildScreen {
    Q_OBJECT
public:
    explicit AutTskU(Workspace& workspace, QWidget* parent = nullptr);

    // Takes the new task's key or reads the task; false (the message shown) when that failed.
    bool load();

private:
    void save();
    void cancel();

    bool m_adding = true;
    qint32 m_taskKey = 0;
    qint32 m_autKey = 0;
    bool m_metric = false;

    QLineEdit* m_description = nullptr;
    QComboBox* m_type = nullptr;
    QCheckBox* m_check = nullptr;
    FormattedEdit* m_months = nullptr;
    FormattedEdit* m_miles = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Opens the task editor as TaskMode, TaskCaller, CurrentCatKey and CurrentAutKey say.
void OpenTaskEditor(Workspace& workspace);
