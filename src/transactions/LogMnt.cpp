#include "transactions/LogMnt.h"

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "tasks/AutTskU.h"
#include "transactions/Maintenance.h"
#include "transactions/OdometerOffer.h"
#include "ui/BusyCursor.h"
#include "ui/DateBox.h"
#include "ui/FieldWidgets.h"
#include "ui/FormattedEdit.h"
#include "ui/ScreenFront.h"
#include "ui/ScreenLook.h"
#include "ui/Workspace.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kTaskKeyRole = Qt::UserRole;

// Both lists keep themselves in alphabetical order, whatever the case of the letters.
void insertSorted(QListWidget* list, const TaskItem& task)
{
    int row = 0;
    while (row < list->count()) {
        const QListWidgetItem* item = list->item(row);
        const int order = QString::compare(task.description, item->text(), Qt::CaseInsensitive);
        if (order < 0 || (order == 0 && task.key < item->data(kTaskKeyRole).toInt()))
            break;
        ++row;
    }
    auto* item = new QListWidgetItem(task.description);
    item->setData(kTaskKeyRole, task.key);
    list->insertItem(row, item);
}

// A list of tasks: one chosen at a time, eight lines at least (the screen scrolls rather than
// squeeze them).
QListWidget* taskList(const char* name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMinimumWidth(ui::charWidths(list, 40));
    list->setMinimumHeight(list->fontMetrics().lineSpacing() * 8 + 2 * list->frameWidth() + 6);
    return list;
}

QList<qint32> keysOf(const QListWidget* list)
{
    QList<qint32> keys;
    for (int row = 0; row < list->count(); ++row)
        keys.append(list->item(row)->data(kTaskKeyRole).toInt());
    return keys;
}

// Moves the chosen entry with its key; false when no entry is chosen.
bool moveChosen(QListWidget* from, QListWidget* to)
{
    const QList<QListWidgetItem*> chosen = from->selectedItems();
    if (chosen.isEmpty())
        return false;
    QListWidgetItem* item = chosen.first();
    const TaskItem task {item->data(kTaskKeyRole).toInt(), item->text()};
    delete from->takeItem(from->row(item));
    from->clearSelection();
    insertSorted(to, task);
    return true;
}

} // namespace

LogMnt::LogMnt(Workspace& workspace, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("LogMnt"), parent)
    , m_adding(ctx().MntMode != 2)
    , m_logKey(ctx().CurrentLogKey)
    , m_metric(ctx().settings.metric())
{
    setRecord(m_adding ? 0 : m_logKey);
    setWindowTitle(tr("Maintenance"));
    applyScreenFace(this);

    m_fields = std::make_unique<ExpenseFieldsForm>(this, ctx().clock, tr("S&hop Name"), m_metric);

    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("Line1"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_avail = taskList("lstAvail", this);
    m_availLabel = ui::caption(tr("A&vailable"), m_avail, this);
    m_availLabel->setObjectName(QStringLiteral("lblAvail"));
    m_add = ui::button(tr("Add >>"), "btnAdd", this);
    m_remove = ui::button(tr("<< Remove"), "btnRemove", this);
    m_select = taskList("lstSelect", this);
    m_selectLabel = ui::caption(tr("Se&lected"), m_select, this);
    m_selectLabel->setObjectName(QStringLiteral("lblSelect"));
    m_createNew = ui::button(tr("Create New"), "btnCrtNew", this);
    m_save = ui::button(tr("Save"), "btnSave", this);
    m_cancel = ui::leavingButton(tr("Cancel"), "btnCancel", this);

    // Available | Add, Remove | Selected, Create New under them.
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(m_add);
    middle->addWidget(m_remove);
    middle->addStretch();
    auto* tasks = new QGridLayout;
    tasks->addWidget(m_availLabel, 0, 0);
    tasks->addWidget(m_selectLabel, 0, 2);
    tasks->addWidget(m_avail, 1, 0);
    tasks->addLayout(middle, 1, 1);
    tasks->addWidget(m_select, 1, 2);
    tasks->addWidget(m_createNew, 2, 0, Qt::AlignLeft);
    tasks->setColumnStretch(0, 1);
    tasks->setColumnStretch(2, 1);
    tasks->setRowStretch(1, 1);
    tasks->setHorizontalSpacing(12);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(makeHeading(tr("Maintenance"), this));
    layout->addSpacing(8);
    layout->addLayout(m_fields->layout());
    layout->addSpacing(8);
    layout->addWidget(m_line);
    layout->addLayout(tasks, 1);
    layout->setContentsMargins(20, 12, 20, 8);
    ui::fillWithScrolling(this, content, ui::buttonRow({m_save, m_cancel}));

    ui::tabOrder(
        {m_fields->comments, m_avail, m_add, m_remove, m_select, m_createNew, m_save, m_cancel});

    // The task area appears once the lists are filled for an automobile.
    for (QWidget* w : std::initializer_list<QWidget*> {
             m_line, m_availLabel, m_selectLabel, m_avail, m_select, m_add, m_remove, m_createNew})
        w->setVisible(false);

    connect(m_fields->automobile, &QComboBox::currentIndexChanged, this, &LogMnt::automobileChosen);
    connect(m_add, &QPushButton::clicked, this, &LogMnt::addTask);
    connect(m_remove, &QPushButton::clicked, this, &LogMnt::removeTask);
    connect(m_avail, &QListWidget::itemDoubleClicked, this, &LogMnt::addTask);
    connect(m_select, &QListWidget::itemDoubleClicked, this, &LogMnt::removeTask);
    connect(m_createNew, &QPushButton::clicked, this, &LogMnt::createTask);
    connect(m_save, &QPushButton::clicked, this, &LogMnt::save);
    connect(m_cancel, &QPushButton::clicked, this, &LogMnt::cancel);
    connect(&ctx().changes, &ChangeNotifier::tasksChanged, this, &LogMnt::refreshLists);
    addHelpTopicMenu(50);
    finishFields();
}

LogMnt::~LogMnt() = default;

bool LogMnt::load()
{
    if (!onDatabase([&](const Database& db) {
            const auto stored = m_fields->begin(
                db, m_adding, m_logKey, QStringLiteral("Mnt"), ctx().clock.today());
            ctx().CurrentLogKey = m_logKey;
            if (stored) {
                m_listedAutKey = stored->autKey;
                ctx().CurrentAutKey = m_listedAutKey;
                showLists(maintenanceTaskLists(db, m_listedAutKey, m_logKey));
            }
        }))
        return false;
    m_loading = false;
    return true;
}

void LogMnt::showLists(const TaskLists& lists)
{
    m_avail->clear();
    m_select->clear();
    for (const TaskItem& task : lists.available)
        insertSorted(m_avail, task);
    for (const TaskItem& task : lists.selected)
        insertSorted(m_select, task);
    for (QWidget* w : std::initializer_list<QWidget*> {
             m_line, m_availLabel, m_selectLabel, m_avail, m_select, m_add, m_remove, m_createNew})
        w->setVisible(true);
    updateLock();
}

void LogMnt::automobileChosen()
{
    if (m_loading)
        return;
    const qint32 chosen = m_fields->chosenAutomobile();
    if (chosen == 0 || chosen == m_listedAutKey)
        return;
    BusyCursor busy;
    m_listedAutKey = chosen;
    ctx().CurrentAutKey = chosen;
    buildLists();
}

void LogMnt::buildLists()
{
    onDatabase(
        [&](const Database& db) { showLists(maintenanceTaskLists(db, m_listedAutKey, m_logKey)); });
}

void LogMnt::refreshLists(int autKey)
{
    if (m_loading || autKey != m_listedAutKey || isClosing())
        return;
    const QList<qint32> selected = keysOf(m_select);
    onDatabase([&](const Database& db) {
        showLists(splitTasks(db, m_listedAutKey, QSet<qint32>(selected.begin(), selected.end())));
    });
}

int LogMnt::selectedTaskCount() const
{
    return m_select->count();
}

void LogMnt::updateLock()
{
    const bool locked = selectedTaskCount() > 0;
    m_fields->automobile->setEnabled(!locked);
    m_fields->automobile->setToolTip(
        locked ? tr("Remove the selected tasks to choose another automobile") : QString());
}

void LogMnt::addTask()
{
    BusyCursor busy;
    if (!moveChosen(m_avail, m_select)) {
        ctx().prompts.inform(
            QStringLiteral("Please select at least one maintenance detail from the available "
                           "list before pressing the add button"),
            Prompts::Icon::Information);
        return;
    }
    updateLock();
}

void LogMnt::removeTask()
{
    BusyCursor busy;
    if (!moveChosen(m_select, m_avail)) {
        ctx().prompts.inform(
            QStringLiteral("Please select at least one maintenance detail from the selected "
                           "list before pressing the remove button"),
            Prompts::Icon::Information);
        return;
    }
    updateLock();
}

void LogMnt::createTask()
{
    BusyCursor busy;
    OpenTaskEditor(workspace(), TaskEditMode::Add, m_listedAutKey);
}

void LogMnt::save()
{
    BusyCursor busy;
    MaintenanceForm form;
    static_cast<ExpenseFields&>(form) = m_fields->read();
    form.taskKeys = keysOf(m_select);
    const QDate today = ctx().clock.today();
    if (refuse(validateMaintenance(form, m_metric, today)))
        return;
    MaintenanceSaved saved;
    if (!onDatabase([&](const Database& db) {
            // The question comes before the save, so that no write waits on the user.
            const bool updateOdometer = m_adding
                && decideOdometerUpdate(
                    db, ctx().prompts, form.autKey, expenseValues(form, today).typedOdometer);
            saved = saveMaintenance(
                db, m_adding, m_logKey, ctx().CurrentUseKey, form, today, updateOdometer);
        }))
        return;
    AppContext& context = ctx();
    context.CurrentAutKey = saved.autKey;
    closeScreen();
    emit context.changes.transactionsChanged();
    emit context.changes.tasksChanged(saved.autKey);
    if (saved.previousAutKey != 0 && saved.previousAutKey != saved.autKey)
        emit context.changes.tasksChanged(saved.previousAutKey);
}

void LogMnt::cancel()
{
    BusyCursor busy;
    closeScreen();
}

namespace {

void openMaintenance(Workspace& workspace)
{
    BusyCursor busy;
    const AppContext& ctx = workspace.context();
    if (ui::bringForward(
            workspace, QStringLiteral("LogMnt"), ctx.MntMode == 2 ? ctx.CurrentLogKey : 0))
        return;
    auto* screen = new LogMnt(workspace);
    if (!screen->load()) {
        delete screen;
        return;
    }
    workspace.openScreen(screen, Workspace::Size::Maximized);
}

} // namespace

void AddMaintenanceTransaction(Workspace& workspace)
{
    AppContext& ctx = workspace.context();
    ctx.MntMode = 1;
    openMaintenance(workspace);
}

void ModifyMaintenanceTransaction(Workspace& workspace, qint32 logKey, qint32 autKey)
{
    AppContext& ctx = workspace.context();
    ctx.MntMode = 2;
    ctx.CurrentLogKey = logKey;
    ctx.CurrentAutKey = autKey;
    openMaintenance(workspace);
}
