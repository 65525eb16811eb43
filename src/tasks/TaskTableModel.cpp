#include "tasks/TaskTableModel.h"

#include "common/Format.h"

namespace {

QString plainNumber(const QVariant& value)
{
    return value.isNull() ? QString() : QString::number(value.toLongLong());
}

QString groupedNumber(const QVariant& value)
{
    return value.isNull() ? QString() : formatPattern(value.toDouble(), QStringLiteral("#,##0"));
}

} // namespace

TaskTableModel::TaskTableModel(bool metric, QObject* parent)
    : QAbstractTableModel(parent)
    , m_metric(metric)
{ }

void TaskTableModel::setRows(QList<TaskRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int TaskTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TaskTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TaskTableModel::text(const TaskRow& row, int column) const
{
    switch (column) {
    case ColDescription:
        return row.description;
    case ColType:
        return row.type;
    case ColCheck:
        return row.check;
    case ColMonths:
        return plainNumber(row.months);
    case ColMiles:
        return groupedNumber(row.miles);
    case ColLastDate:
        return row.lastDate.isValid() ? shortDateText(row.lastDate) : QString();
    case ColLastMile:
        return groupedNumber(row.lastMile);
    default:
        return {};
    }
}

QVariant TaskTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TaskRow& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return text(row, index.column());
    case Qt::UserRole:
        return row.key;
    case Qt::TextAlignmentRole:
        switch (index.column()) {
        case ColMonths:
        case ColMiles:
        case ColLastMile:
        case ColLastDate:
            return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        return {};
    }
}

QVariant TaskTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) {
        const bool number = section == ColMonths || section == ColMiles || section == ColLastDate
            || section == ColLastMile;
        return static_cast<int>((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColDescription:
        return QStringLiteral("                         Description");
    case ColType:
        return QStringLiteral("Type");
    case ColCheck:
        return QStringLiteral("Check");
    case ColMonths:
        return QStringLiteral("Occur Months");
    case ColMiles:
        return m_metric ? QStringLiteral("Occur Kilometers") : QStringLiteral("Occur Miles    ");
    case ColLastDate:
        return QStringLiteral("Last Date ");
    case ColLastMile:
        return m_metric ? QStringLiteral("Last Kilometers ") : QStringLiteral("Last Mileage  ");
    default:
        return {};
    }
}
