#include "transactions/Log.h"

#include "common/AppContext.h"
#include "ui/BusyCursor.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "ui/Workspace.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "transactions/FuelChain.h"
#include "transactions/LogAdd.h"
#include "transactions/LogGas.h"
#include "transactions/LogMnt.h"
#include "transactions/LogOth.h"
#include "transactions/TaskLastOccurrence.h"
#include "transactions/TransactionList.h"
#include "transactions/TransactionListModel.h"
#include "vehicles/Aut.h"
#include "vehicles/AutSel.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kGas = QStringLiteral("Gas");
const QString kMnt = QStringLiteral("Mnt");
const QString kOth = QStringLiteral("Oth");

QAction* addItem(
    QMenu* menu, const char* name, const QString& text, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    return action;
}

// An item whose screen is not part of this version of the program.
void addUnavailableItem(QMenu* menu, const char* name, const QString& text)
{
    addItem(menu, name, text)->setEnabled(false);
}

} // namespace

Log::Log(Workspace& workspace, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("Log"), parent)
{
    // No caption of its own: maximised, it would be added to the main window's caption,
    // which names the open database.

    auto* filterLabel = new QLabel(tr("Filter"), this);
    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("AutKey"));
    m_filter->setEditable(false);
    m_filter->setMinimumContentsLength(30);
    m_filter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    filterLabel->setBuddy(m_filter);

    m_model = new TransactionListModel(ctx().settings.metric(), this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(false);
    m_grid->setWordWrap(false);
    m_grid->setCornerButtonEnabled(false);
    for (int column : {TransactionListModel::ColLogKey, TransactionListModel::ColLogAut,
             TransactionListModel::ColAutProc})
        m_grid->setColumnHidden(column, true);
    // Fixed widths and row heights: nothing measures the rows, however many there are.
    QHeaderView* header = m_grid->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    const QFontMetrics metrics(m_grid->font());
    const auto width = [&](const QString& sample) {
        return metrics.horizontalAdvance(sample) + 2 * metrics.averageCharWidth() + 8;
    };
    m_grid->setColumnWidth(TransactionListModel::ColLogDate, width(QStringLiteral("00/00/0000")));
    m_grid->setColumnWidth(
        TransactionListModel::ColAutNam, width(QStringLiteral("                    Automobile")));
    m_grid->setColumnWidth(TransactionListModel::ColLogOdo, width(QStringLiteral("Kilometers")));
    m_grid->setColumnWidth(TransactionListModel::ColLogType, width(QStringLiteral("Type")));
    m_grid->setColumnWidth(TransactionListModel::ColLogCost, width(QStringLiteral("$00,000.00")));
    header->setSectionResizeMode(TransactionListModel::ColLogName, QHeaderView::Stretch);
    header->setMinimumSectionSize(metrics.averageCharWidth() * 4);
    m_grid->setColumnWidth(
        TransactionListModel::ColLogName, width(QStringLiteral("                    Description")));
    QHeaderView* rows = m_grid->verticalHeader();
    rows->setVisible(false);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(metrics.height() + 6);

    m_add = new QPushButton(tr("Add"), this);
    m_add->setObjectName(QStringLiteral("btnAdd"));
    m_modify = new QPushButton(tr("Modify"), this);
    m_modify->setObjectName(QStringLiteral("btnModify"));
    m_delete = new QPushButton(tr("Delete"), this);
    m_delete->setObjectName(QStringLiteral("btnDelete"));
    const bool anyEntryScreen
        = hasEntryScreen(kGas) || hasEntryScreen(kMnt) || hasEntryScreen(kOth);
    m_modify->setEnabled(anyEntryScreen);

    auto* top = new QHBoxLayout;
    top->addWidget(filterLabel);
    top->addWidget(m_filter);
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {m_add, m_modify, m_delete}) {
        button->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("Modify")) * 2);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    setTabOrder(m_filter, m_grid);
    setTabOrder(m_grid, m_add);
    setTabOrder(m_add, m_modify);
    setTabOrder(m_modify, m_delete);

    connect(m_filter, &QComboBox::activated, this, &Log::chooseFilter);
    connect(m_grid, &QTableView::doubleClicked, this, &Log::modifySelected);
    connect(m_add, &QPushButton::clicked, this, &Log::addTransaction);
    connect(m_modify, &QPushButton::clicked, this, &Log::modifySelected);
    connect(m_delete, &QPushButton::clicked, this, &Log::deleteSelected);

    // Whoever saves announces it; the list shows it at once.
    ChangeNotifier& changes = ctx().changes;
    connect(&changes, &ChangeNotifier::transactionsChanged, this, &Log::requery);
    const auto refill = [this] {
        BusyCursor busy;
        FillFilterCombo();
        requery();
    };
    connect(&changes, &ChangeNotifier::automobileSaved, this, refill);
    connect(&changes, &ChangeNotifier::automobileDeleted, this, refill);

    buildMenus();
    finishFields();

    BusyCursor busy;
    FillFilterCombo();
    requery();
}

void Log::buildMenus()
{
    QMenu* file = addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnuLogFile"));
    // Named apart from the main window's own File items, which live on beside these.
    const auto command
        = [this](Workspace::Command c) { return [this, c] { workspace().runCommand(c); }; };
    connect(addItem(file, "mnuLogNew", tr("&New")), &QAction::triggered, this,
        command(Workspace::Command::NewDatabase));
    connect(addItem(file, "mnuLogOpen", tr("&Open")), &QAction::triggered, this,
        command(Workspace::Command::OpenDatabase));
    connect(addItem(file, "mnuLogClose", tr("&Close")), &QAction::triggered, this,
        command(Workspace::Command::CloseDatabase));
    file->addSeparator();
    connect(addItem(file, "mnuLogOptions", tr("O&ptions")), &QAction::triggered, this,
        command(Workspace::Command::Options));
    file->addSeparator();
    connect(addItem(file, "mnuLogExit", tr("E&xit")), &QAction::triggered, this,
        command(Workspace::Command::Exit));

    QMenu* automobile = addMenu(tr("&Automobile"));
    automobile->setObjectName(QStringLiteral("mnuAutomobile"));
    connect(addItem(automobile, "mnuAutAdd", tr("&Add"), QKeySequence(Qt::CTRL | Qt::Key_A)),
        &QAction::triggered, this, [this] { AddAutomobile(workspace()); });
    connect(addItem(automobile, "mnuAutModify", tr("&Modify")), &QAction::triggered, this,
        [this] { chooseAutomobile(2); });
    connect(addItem(automobile, "mnuAutDelete", tr("&Delete")), &QAction::triggered, this,
        [this] { chooseAutomobile(3); });
    automobile->addSeparator();
    addUnavailableItem(automobile, "mnuAutAnalysis", tr("Data A&nalysis"));
    addUnavailableItem(automobile, "mnuAutTaskCheck", tr("Task &Check"));

    QMenu* transactions = addMenu(tr("&Transactions"));
    transactions->setObjectName(QStringLiteral("mnuTransactions"));
    const struct {
        const char* name;
        const char* text;
        Qt::Key key;
        const QString& type;
    } adds[] = {{"mnuTransAddGas", "Add &Gasoline", Qt::Key_G, kGas},
        {"mnuTransAddMnt", "Add &Maintenance", Qt::Key_M, kMnt},
        {"mnuTransAddOth", "Add &Other", Qt::Key_O, kOth}};
    for (const auto& add : adds) {
        QAction* item
            = addItem(transactions, add.name, tr(add.text), QKeySequence(Qt::CTRL | add.key));
        item->setEnabled(hasEntryScreen(add.type));
        const QString type = add.type;
        connect(item, &QAction::triggered, this, [this, type] { openEntryScreen(type, false); });
    }
    transactions->addSeparator();
    QAction* modify = addItem(
        transactions, "mnuTransModify", tr("Modi&fy Selected"), QKeySequence(Qt::CTRL | Qt::Key_F));
    modify->setEnabled(m_modify->isEnabled());
    connect(modify, &QAction::triggered, this, &Log::modifySelected);
    connect(addItem(transactions, "mnuTransDelete", tr("&Delete Selected"),
                QKeySequence(Qt::CTRL | Qt::Key_D)),
        &QAction::triggered, this, &Log::deleteSelected);

    QMenu* reporting = addMenu(tr("&Reporting"));
    reporting->setObjectName(QStringLiteral("mnuReporting"));
    addUnavailableItem(reporting, "mnuRptReports", tr("&Reports"));
    addUnavailableItem(reporting, "mnuRptGraphs", tr("&Graphs"));

    QMenu* shopping = addMenu(tr("&Shopping"));
    shopping->setObjectName(QStringLiteral("mnuLogShopping"));
    addUnavailableItem(shopping, "mnuLogLoan", tr("L&oan"));
    addUnavailableItem(shopping, "mnuLogLease", tr("L&ease"));

    QMenu* utility = addMenu(tr("&Utility"));
    utility->setObjectName(QStringLiteral("mnuLogUtility"));
    addUnavailableItem(utility, "mnuLogDbMaint", tr("&Database Maintenance"));

    QMenu* help = addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("mnuLogHelp"));
    connect(addItem(help, "mnuLogHelpContents", tr("&Contents"), QKeySequence(Qt::Key_F1)),
        &QAction::triggered, this, [this] { workspace().showHelp(0, 0); });
    connect(addItem(help, "mnuLogHelpSearch", tr("&Search for Help On ...")), &QAction::triggered,
        this, [this] { workspace().showHelp(0, 9999); });
    help->addSeparator();
    connect(addItem(help, "mnuLogHelpAbout",
                QStringLiteral("&About ") + programTitle() + QStringLiteral(" ...")),
        &QAction::triggered, this, command(Workspace::Command::About));
}

void Log::showStoreError(const StoreError& error)
{
    ctx().prompts.inform(error.userMessage(), Prompts::Icon::Information);
}

void Log::FillFilterCombo()
{
    m_filter->clear();
    ctx().LogFilterAutKey = 0;
    try {
        const Database db = Database::open(ctx().CurrentDbPath);
        for (const AutomobileChoice& entry : filterEntries(db))
            m_filter->addItem(entry.name, entry.key);
    } catch (const StoreError& e) {
        showStoreError(e);
    }
    m_filter->setCurrentIndex(m_filter->count() > 0 ? 0 : -1);
}

void Log::requery()
{
    BusyCursor busy;
    const int oldRow = selectedRow();
    const qint32 oldKey = oldRow >= 0 ? m_model->transaction(oldRow).logKey : 0;
    TransactionList list;
    try {
        // The first screens of rows at once; the rest when the grid scrolls past them.
        const Database db = Database::open(ctx().CurrentDbPath);
        list = loadTransactionListHead(db, ctx().LogFilterAutKey, kTransactionListFirstRows);
    } catch (const StoreError& e) {
        showStoreError(e);
    }
    m_model->setList(
        std::move(list), [this, filter = ctx().LogFilterAutKey] { return readWholeList(filter); });
    int row = oldRow >= 0 ? m_model->rowOf(oldKey) : 0;
    if (row < 0 && oldRow >= 0 && m_model->canFetchMore({})) {
        // The row that was selected lies further down.
        m_model->fetchMore({});
        row = m_model->rowOf(oldKey);
    }
    if (row < 0)
        row = std::min(oldRow, m_model->rowCount() - 1);
    selectRow(row);
}

std::optional<TransactionList> Log::readWholeList(qint32 filterAutKey)
{
    BusyCursor busy;
    try {
        const Database db = Database::open(ctx().CurrentDbPath);
        return loadTransactionList(db, filterAutKey);
    } catch (const StoreError& e) {
        showStoreError(e);
        return std::nullopt;
    }
}

int Log::selectedRow() const
{
    const QModelIndexList selected = m_grid->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void Log::selectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row, TransactionListModel::ColLogDate);
    m_grid->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_grid->scrollTo(index);
}

void Log::chooseFilter(int index)
{
    BusyCursor busy;
    const qint32 key = m_filter->itemData(index).toInt();
    if (index < 0 || key == ctx().LogFilterAutKey)
        return;
    ctx().LogFilterAutKey = key;
    m_model->setList({}); // a new filter starts at its first row
    requery();
}

bool Log::hasEntryScreen(const QString& type)
{
    return type == kGas || type == kMnt || type == kOth;
}

void Log::openEntryScreen(const QString& type, bool modify)
{
    BusyCursor busy;
    if (!hasEntryScreen(type))
        return;
    const qint16 mode = modify ? 2 : 1;
    if (type == kGas) {
        ctx().GasMode = mode;
        if (modify)
            ModifyGasTransaction(workspace(), ctx().CurrentLogKey);
        else
            AddGasTransaction(workspace());
    } else if (type == kMnt) {
        ctx().MntMode = mode;
        ctx().MntLoadPending = 1;
        if (modify)
            ModifyMaintenanceTransaction(workspace(), ctx().CurrentLogKey, ctx().CurrentAutKey);
        else
            AddMaintenanceTransaction(workspace());
    } else if (type == kOth) {
        ctx().OthMode = mode;
        if (modify)
            ModifyOtherTransaction(workspace(), ctx().CurrentLogKey);
        else
            AddOtherTransaction(workspace());
    }
}

void Log::addTransaction()
{
    BusyCursor busy;
    QString chosen;
    {
        NormalCursorWhileShown normal;
        LogAdd chooser(workspace().dialogParent());
        if (chooser.exec() == QDialog::Accepted)
            chosen = chooser.chosenType();
    }
    if (!chosen.isEmpty())
        openEntryScreen(chosen, false);
}

void Log::modifySelected()
{
    BusyCursor busy;
    const int row = selectedRow();
    if (row < 0)
        return;
    const TransactionRow& transaction = m_model->transaction(row);
    const QString type = m_model->list().logType(transaction);
    if (!hasEntryScreen(type))
        return;
    ctx().CurrentLogKey = transaction.logKey;
    ctx().CurrentAutKey = transaction.logAut;
    openEntryScreen(type, true);
}

void Log::deleteSelected()
{
    BusyCursor busy;
    const int row = selectedRow();
    if (row < 0)
        return;
    const TransactionRow transaction = m_model->transaction(row);
    const TransactionList& list = m_model->list();
    ctx().CurrentAutKey = transaction.logAut;
    const QString question = deleteTransactionQuestion(
        list.logType(transaction), transaction.logDate(), list.autNam(transaction));
    if (!ctx().prompts.askYesNo(question, Prompts::Icon::Information, Prompts::Answer::Yes))
        return;
    const bool maintenance = list.logType(transaction) == kMnt;
    try {
        const Database db = Database::open(ctx().CurrentDbPath);
        Transaction t(db);
        deleteTransaction(db, transaction.logKey);
        if (list.logType(transaction) == kGas)
            RecalcFuelEconomy(db, transaction.logAut, ctx().settings.metric());
        else if (maintenance)
            RecalcTaskLastOccurrence(db, transaction.logAut);
        // Fill-ups and maintenance recompute their chains here, in the same transaction as
        // the deletion, so that both are saved or neither.
        t.commit();
    } catch (const StoreError& e) {
        showStoreError(e);
        return;
    }
    emit ctx().changes.transactionsChanged();
    if (maintenance)
        emit ctx().changes.tasksChanged(transaction.logAut);
}

void Log::chooseAutomobile(qint16 purpose)
{
    BusyCursor busy;
    ctx().AutSelPurpose = purpose;
    // One chooser at a time: a chooser left open for the other purpose gives way.
    if (ChildScreen* open = workspace().findScreen(QStringLiteral("AutSel")))
        open->closeScreen();
    workspace().openScreen(new AutSel(workspace(), purpose), Workspace::Size::Maximized);
}
