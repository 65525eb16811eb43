#include "transactions/TransactionListModel.h"

#include "common/Format.h"

#include <utility>

TransactionListModel::TransactionListModel(bool metric, QObject* parent)
    : QAbstractTableModel(parent)
    , m_metric(metric)
{ }

void TransactionListModel::setList(TransactionList list, WholeListReader readWhole)
{
    beginResetModel();
    m_list = std::move(list);
    m_readWhole = {};
    endResetModel();
    // Only now: a view that reacts to the reset must not read the rest in the middle of it.
    m_readWhole = std::move(readWhole);
}

void TransactionListModel::setMetric(bool metric)
{
    if (metric == m_metric)
        return;
    m_metric = metric;
    emit headerDataChanged(Qt::Horizontal, ColLogOdo, ColLogOdo);
}

void TransactionListModel::fetchAll()
{
    while (canFetchMore({}))
        fetchMore({});
}

bool TransactionListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_list.complete() && m_readWhole;
}

void TransactionListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // Read once: whatever the views ask while the rows go in, there is nothing more to fetch.
    const WholeListReader readWhole = std::exchange(m_readWhole, {});
    std::optional<TransactionList> whole = readWhole();
    // The whole list starts with the rows already shown: nothing was written in between,
    // since every save re-reads the list from its start.
    if (!whole || whole->size() <= m_list.size()) {
        m_list.markComplete();
        return;
    }
    beginInsertRows({}, static_cast<int>(m_list.size()), static_cast<int>(whole->size()) - 1);
    m_list = std::move(*whole);
    endInsertRows();
}

int TransactionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_list.size());
}

int TransactionListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TransactionListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == ColLogOdo || index.column() == ColLogCost)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    // Values are formatted only for the rows the grid paints, never for the whole list.
    const TransactionRow& row = transaction(index.row());
    switch (index.column()) {
    case ColLogDate:
        return row.hasDate ? shortDateText(row.logDate()) : QString();
    case ColAutNam:
        return m_list.autNam(row);
    case ColLogOdo:
        return row.hasOdo ? formatPattern(row.logOdo, QStringLiteral("#,##0")) : QString();
    case ColLogType:
        return m_list.logType(row);
    case ColLogName:
        return m_list.logName(row);
    case ColLogCost:
        return row.hasCost ? currencyText(row.logCost) : QString();
    default:
        return {};
    }
}

QVariant TransactionListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Numbers stand to the right, under captions that stand there too.
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole
        && (section == ColLogOdo || section == ColLogCost))
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The captions keep their blanks: they place the words over the columns.
    switch (section) {
    case ColLogDate:
        return QStringLiteral("Date     ");
    case ColAutNam:
        return QStringLiteral("                    Automobile");
    case ColLogOdo:
        return m_metric ? QStringLiteral("Kilometers") : QStringLiteral("Odometer ");
    case ColLogType:
        return QStringLiteral("Type");
    case ColLogName:
        return QStringLiteral("                    Description");
    case ColLogCost:
        return QStringLiteral("Cost       ");
    default:
        return {};
    }
}
