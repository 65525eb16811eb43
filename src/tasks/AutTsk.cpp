#include "tasks/AutTsk.h"

#include "common/AppContext.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "tasks/AutTskU.h"
#include "tasks/TaskTableModel.h"
#include "ui/BusyCursor.h"
#include "ui/FieldWidgets.h"
#include "ui/PaddedHeader.h"
#include "ui/ScreenFront.h"
#include "ui/ScreenLook.h"
#include "ui/Workspace.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

AutTsk::AutTsk(Workspace& workspace, qint32 autKey, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("AutTsk"), parent)
    , m_autKey(autKey)
{
    setRecord(autKey);
    setWindowTitle(tr("Automotive Tasks"));
    applyScreenFace(this);

    m_model = new TaskTableModel(ctx().settings.metric(), this);
    m_grid = ui::recordTable("grdTasks", tr("Tasks"), this);
    m_grid->setHorizontalHeader(new PaddedHeader(m_grid));
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(
        TaskTableModel::ColDescription, QHeaderView::Stretch);

    m_add = ui::button(tr("Add"), "btnAdd", this);
    m_modify = ui::button(tr("Modify"), "btnModify", this);
    m_delete = ui::button(tr("Delete"), "btnDelete", this);
    m_exit = ui::leavingButton(tr("Exit"), "btnExit", this);

    // Which automobile the list belongs to, beside the heading.
    m_automobile = ui::boldLabel(QString(), this, 1.4);
    m_automobile->setObjectName(QStringLiteral("lblAutomobile"));
    auto* top = new QHBoxLayout;
    top->addWidget(makeHeading(tr("Automotive Tasks"), this), 0, Qt::AlignBottom);
    top->addSpacing(16);
    top->addWidget(m_automobile, 0, Qt::AlignBottom);
    top->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(ui::centredButtons({m_add, m_modify, m_delete, m_exit}));
    layout->setContentsMargins(16, 12, 16, 12);

    connect(m_add, &QPushButton::clicked, this, &AutTsk::addTask);
    connect(m_modify, &QPushButton::clicked, this, &AutTsk::modifyTask);
    connect(m_delete, &QPushButton::clicked, this, &AutTsk::deleteTask);
    connect(m_exit, &QPushButton::clicked, this, &AutTsk::exitScreen);
    ui::openRows(m_grid, [this] { modifyTask(); });
    connect(&ctx().changes, &ChangeNotifier::tasksChanged, this, [this](int autKey) {
        if (autKey == m_autKey)
            reload();
    });
    connect(&ctx().changes, &ChangeNotifier::automobileDeleted, this, [this](int autKey) {
        if (autKey == m_autKey)
            closeScreen();
    });
    addHelpTopicMenu(50);
    finishFields();
}

bool AutTsk::reload()
{
    const qint32 keep = selectedTask();
    if (!onDatabase([&](const Database& db) {
            m_automobile->setText(taskAutomobileName(db, m_autKey));
            m_model->setRows(tasksOfAutomobile(db, m_autKey));
        }))
        return false;
    // The row worked on stays the current one; otherwise the first.
    int row = 0;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        if (m_model->rows().at(i).key == keep)
            row = i;
    }
    if (m_model->rowCount() > 0)
        m_grid->selectRow(row);
    return true;
}

qint32 AutTsk::selectedTask() const
{
    const QModelIndex current = m_grid->selectionModel()->currentIndex();
    if (!current.isValid() || current.row() >= m_model->rowCount())
        return 0;
    return m_model->rows().at(current.row()).key;
}

void AutTsk::addTask()
{
    BusyCursor busy;
    OpenTaskEditor(workspace(), TaskEditMode::Add, m_autKey);
}

void AutTsk::modifyTask()
{
    BusyCursor busy;
    const qint32 task = selectedTask();
    if (task == 0)
        return;
    OpenTaskEditor(workspace(), TaskEditMode::Modify, m_autKey, task);
}

void AutTsk::deleteTask()
{
    BusyCursor busy;
    const QModelIndex current = m_grid->selectionModel()->currentIndex();
    if (!current.isValid() || current.row() >= m_model->rowCount())
        return;
    const TaskRow task = m_model->rows().at(current.row());
    bool deleted = false;
    if (!onDatabase([&](const Database& db) {
            deleted = DeleteTask(db, ctx().prompts, task.key, task.description);
        }))
        return;
    if (deleted)
        emit ctx().changes.tasksChanged(m_autKey);
}

void AutTsk::exitScreen()
{
    BusyCursor busy;
    closeScreen();
}

void ShowAutomotiveTasks(Workspace& workspace)
{
    BusyCursor busy;
    const qint32 autKey = workspace.context().CurrentAutKey;
    if (ui::bringForward(workspace, QStringLiteral("AutTsk"), autKey))
        return;
    auto* list = new AutTsk(workspace, autKey);
    if (!list->reload()) {
        delete list;
        return;
    }
    workspace.openScreen(list, Workspace::Size::Maximized);
}
