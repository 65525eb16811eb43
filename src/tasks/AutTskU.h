#pragma once

#include "ui/ChildScreen.h"

class FormattedEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Whether the task editor adds a task or changes one.
enum class TaskEditMode : qint16 { Add = 1, Modify = 2 };

// The task editor: adds a task to the automobile CurrentAutKey or changes its task
// CurrentCatKey, for the task list or the maintenance screen, which both learn of the change
// from ChangeNotifier::tasksChanged.
class AutTskU final : public ChildScreen {
    Q_OBJECT
public:
    AutTskU(Workspace& workspace, TaskEditMode TaskMode, qint32 CurrentAutKey,
        qint32 CurrentCatKey = 0, QWidget* parent = nullptr);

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

// Opens the task editor (or brings forward the one open on the same task); CurrentCatKey is
// the task to change, in TaskMode Modify.
void OpenTaskEditor(
    Workspace& workspace, TaskEditMode TaskMode, qint32 CurrentAutKey, qint32 CurrentCatKey = 0);
