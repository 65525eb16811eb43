#include "transactions/TransactionListModel.h"

#include "common/Format.h"

TransactionListModel::TransactionListModel(bool metric, QObject* parent)
    : QAbstractTableModel(parent)
    , m_metric(metric)
{ }

void TransactionListModel::setList(TransactionList list)
{
    beginResetModel();
    m_list = std::move(list);
    endResetModel();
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
    case ColLogKey:
        return row.logKey;
    case ColLogAut:
        return row.logAut;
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
    case ColAutProc:
        return row.autProc ? -1 : 0;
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
    case ColLogKey:
        return QStringLiteral("LogKey");
    case ColLogAut:
        return QStringLiteral("LogAut");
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
    case ColAutProc:
        return QStringLiteral("AutProc");
    default:
        return {};
    }
}
