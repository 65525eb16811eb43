#include "tasks/AutTskU.h"

#include "common/AppContext.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "tasks/Tasks.h"
#include "ui/BusyCursor.h"
#include "ui/FieldWidgets.h"
#include "ui/FormattedEdit.h"
#include "ui/ScreenFront.h"
#include "ui/ScreenLook.h"
#include "ui/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AutTskU::AutTskU(Workspace& workspace, TaskEditMode TaskMode, qint32 CurrentAutKey,
    qint32 CurrentCatKey, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("AutTskU"), parent)
    , m_adding(TaskMode == TaskEditMode::Add)
    , m_taskKey(m_adding ? 0 : CurrentCatKey)
    , m_autKey(CurrentAutKey)
    , m_metric(ctx().settings.metric())
{
    setRecord(m_adding ? 0 : m_taskKey);
    setWindowTitle(tr("Automotive Tasks Update"));
    applyScreenFace(this);

    m_description = ui::textField("CatDesc", 0, this);
    m_description->setFixedWidth(ui::charWidths(m_description, 52));
    m_type = ui::choiceField("cboxType", 0, this);
    for (const TaskType& type : taskTypes())
        m_type->addItem(type.name, type.letter);
    m_type->setCurrentIndex(-1);
    m_check = ui::checkBox(tr("Maintenance &Check"), "cboxCatChk", this, ui::CheckCaption::First);
    m_months = ui::numberField("CatOccMths", QStringLiteral("#,##0"), 0, this);
    m_miles = ui::numberField("CatOccMile", QStringLiteral("#,##0"), 0, this);
    for (FormattedEdit* interval : {m_months, m_miles})
        interval->setFixedWidth(m_type->sizeHint().width());
    m_save = ui::button(tr("Save"), "btnSave", this);
    m_cancel = ui::leavingButton(tr("Cancel"), "btnCancel", this);

    ui::FormRows form(this);
    form.add(tr("&Description"), m_description);
    form.add(tr("&Type"), m_type);
    form.wide(m_check, 2, Qt::AlignLeft | Qt::AlignAbsolute);
    form.add(tr("Occurence &Months"), m_months);
    form.add(m_metric ? tr("Occurence &Kilometers") : tr("Occurence M&iles"), m_miles);
    form.grid()->setHorizontalSpacing(12);
    form.grid()->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeHeading(tr("Automotive Tasks Update"), this));
    layout->addSpacing(8);
    layout->addLayout(form.grid());
    layout->addSpacing(12);
    layout->addLayout(ui::buttonRow({m_save, m_cancel}));
    layout->addStretch();
    layout->setContentsMargins(20, 12, 20, 16);

    ui::tabOrder({m_description, m_type, m_check, m_months, m_miles, m_save, m_cancel});

    connect(m_save, &QPushButton::clicked, this, &AutTskU::save);
    connect(m_cancel, &QPushButton::clicked, this, &AutTskU::cancel);
    addHelpTopicMenu(50);
    finishFields();
}

bool AutTskU::load()
{
    if (!onDatabase([&](const Database& db) {
            if (m_adding) {
                m_taskKey = reserveTaskKey(db);
                ctx().CurrentCatKey = m_taskKey;
                m_check->setChecked(true);
                return;
            }
            ctx().CurrentCatKey = m_taskKey;
            const auto task = readTask(db, m_taskKey);
            if (!task) {
                throw StoreError(StoreError::Kind::Missing, QStringLiteral("Reading the task"),
                    QStringLiteral("the task is no longer in the database"));
            }
            m_autKey = task->autKey;
            m_description->setText(task->description);
            // A letter that is none of the five shows no type, so that Save asks for one.
            m_type->setCurrentIndex(m_type->findData(task->type));
            m_check->setChecked(task->check == checkYes());
            m_months->setValue(task->months);
            m_miles->setValue(task->miles);
        }))
        return false;
    return true;
}

void AutTskU::save()
{
    BusyCursor busy;
    TaskForm form;
    form.description = m_description->text();
    form.typeLetter = m_type->currentIndex() < 0 ? QString() : m_type->currentData().toString();
    form.check = m_check->isChecked();
    form.months = m_months->text();
    form.miles = m_miles->text();
    if (refuse(validateTask(form, m_metric)))
        return;
    if (!onDatabase([&](const Database& db) {
            saveTask(db, m_adding ? TaskSaveMode::Add : TaskSaveMode::Modify, m_taskKey, m_autKey,
                ctx().CurrentUseKey, form);
        }))
        return;
    closeScreen();
    // The task list re-reads; a maintenance screen on this automobile lists a new task.
    emit ctx().changes.tasksChanged(m_autKey);
}

void AutTskU::cancel()
{
    BusyCursor busy;
    closeScreen();
}

void OpenTaskEditor(
    Workspace& workspace, TaskEditMode TaskMode, qint32 CurrentAutKey, qint32 CurrentCatKey)
{
    BusyCursor busy;
    if (ui::bringForward(workspace, QStringLiteral("AutTskU"),
            TaskMode == TaskEditMode::Modify ? CurrentCatKey : 0))
        return;
    auto* editor = new AutTskU(workspace, TaskMode, CurrentAutKey, CurrentCatKey);
    if (!editor->load()) {
        delete editor;
        return;
    }
    workspace.openScreen(editor, Workspace::Size::Normal);
}
