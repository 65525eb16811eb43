#include "transactions/Log.h"

#include "common/AppContext.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "store/Database.h"
#include "transactions/LogAdd.h"
#include "transactions/LogGas.h"
#include "transactions/LogMnt.h"
#include "transactions/LogOth.h"
#include "transactions/TransactionList.h"
#include "transactions/TransactionListModel.h"
#include "ui/BusyCursor.h"
#include "ui/FieldWidgets.h"
#include "ui/PaddedHeader.h"
#include "ui/Workspace.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kGas = QStringLiteral("Gas");
const QString kMnt = QStringLiteral("Mnt");
const QString kOth = QStringLiteral("Oth");

} // namespace

Log::Log(Workspace& workspace, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("Log"), parent)
{
    // No caption of its own: maximised, it would be added to the main window's caption,
    // which names the open database.

    m_filter = ui::choiceField("AutKey", 30, this);
    m_filter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    m_model = new TransactionListModel(ctx().settings.metric(), this);
    m_grid = ui::recordTable("DBGrid1", tr("Transactions"), this);
    m_grid->setHorizontalHeader(new PaddedHeader(m_grid));
    m_grid->setModel(m_model);
    ui::pickOneRecordLook(m_grid);
    // Fixed widths: nothing measures the rows, however many there are.
    QHeaderView* header = m_grid->horizontalHeader();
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
    header->setMinimumSectionSize(ui::charWidths(m_grid, 4));
    m_grid->setColumnWidth(
        TransactionListModel::ColLogName, width(QStringLiteral("                    Description")));

    m_add = ui::button(tr("Add"), "btnAdd", this);
    m_modify = ui::button(tr("Modify"), "btnModify", this);
    m_delete = ui::button(tr("Delete"), "btnDelete", this);

    auto* top = ui::captionedField(tr("Filter"), m_filter, this);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(ui::centredButtons(
        {m_add, m_modify, m_delete}, metrics.horizontalAdvance(QStringLiteral("Modify")) * 2));

    ui::tabOrder({m_filter, m_grid, m_add, m_modify, m_delete});

    connect(m_filter, &QComboBox::activated, this, &Log::chooseFilter);
    ui::openRows(m_grid, [this] { modifySelected(); });
    m_grid->installEventFilter(this);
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
    connect(&changes, &ChangeNotifier::optionsSaved, this,
        [this] { m_model->setMetric(ctx().settings.metric()); });

    setMenus(workspace.makeMenuBar(MenuBarKind::TransactionList, this));
    finishFields();

    BusyCursor busy;
    FillFilterCombo();
    requery();
    // The list is what the screen is for: the arrow keys move through its rows, rather than
    // change the filter above it unseen.
    m_grid->setFocus();
}

bool Log::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_grid || event->type() != QEvent::KeyPress)
        return ChildScreen::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Delete && modifiers == Qt::NoModifier) {
        deleteSelected();
        return true;
    }
    // The grid itself moves there, once every row is read.
    if (key->key() == Qt::Key_End && modifiers == Qt::ControlModifier) {
        BusyCursor busy;
        m_model->fetchAll();
    }
    return ChildScreen::eventFilter(watched, event);
}

void Log::FillFilterCombo()
{
    m_filter->clear();
    ctx().LogFilterAutKey = 0;
    onDatabase([&](const Database& db) {
        for (const AutomobileChoice& entry : filterEntries(db))
            m_filter->addItem(entry.name, entry.key);
    });
    m_filter->setCurrentIndex(m_filter->count() > 0 ? 0 : -1);
}

void Log::requery()
{
    BusyCursor busy;
    const int oldRow = selectedRow();
    const qint32 oldKey = oldRow >= 0 ? m_model->transaction(oldRow).logKey : 0;
    TransactionList list;
    // The first screens of rows at once; the rest when the grid scrolls past them.
    onDatabase([&](const Database& db) {
        list = loadTransactionListHead(db, ctx().LogFilterAutKey, kTransactionListFirstRows);
    });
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
    std::optional<TransactionList> list;
    onDatabase([&](const Database& db) { list = loadTransactionList(db, filterAutKey); });
    return list;
}

int Log::selectedRow() const
{
    return ui::selectedRow(m_grid);
}

void Log::selectRow(int row)
{
    ui::selectRow(m_grid, row, TransactionListModel::ColLogDate);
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

void Log::openEntryScreen(const QString& type, bool modify)
{
    BusyCursor busy;
    // Each opening procedure sets its screen's mode itself.
    if (type == kGas) {
        if (modify)
            ModifyGasTransaction(workspace(), ctx().CurrentLogKey);
        else
            AddGasTransaction(workspace());
    } else if (type == kMnt) {
        if (modify)
            ModifyMaintenanceTransaction(workspace(), ctx().CurrentLogKey, ctx().CurrentAutKey);
        else
            AddMaintenanceTransaction(workspace());
    } else if (type == kOth) {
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
    const QString type = list.logType(transaction);
    if (!onDatabase([&](const Database& db) {
            deleteTransaction(
                db, transaction.logKey, transaction.logAut, type, ctx().settings.metric());
        }))
        return;
    const bool maintenance = type == kMnt;
    emit ctx().changes.transactionsChanged();
    if (maintenance)
        emit ctx().changes.tasksChanged(transaction.logAut);
}
