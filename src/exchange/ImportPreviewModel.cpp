#include "exchange/ImportPreviewModel.h"

#include "common/Format.h"

#include <algorithm>

ImportPreviewModel::ImportPreviewModel(bool metric, QObject* parent)
    : QAbstractTableModel(parent)
    , m_metric(metric)
{ }

void ImportPreviewModel::setPlan(const ImportRows& rows, const ImportPlan& plan)
{
    beginResetModel();
    m_rows.clear();
    // The rows are in date order already, new and duplicates among each other.
    const qsizetype shown = std::min<qsizetype>(rows.rows.size(), kPreviewRows);
    for (qsizetype i = 0; i < shown; ++i)
        m_rows.append(
            {rows.rows[i], rows.partialLines.value(rows.rows[i].line), plan.duplicate[size_t(i)]});
    m_total = int(rows.rows.size());
    endResetModel();
}

void ImportPreviewModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_total = 0;
    endResetModel();
}

int ImportPreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ImportPreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

namespace {

QString status(const ImportRow& row, const QList<int>& partialLines, bool duplicate)
{
    QStringList parts;
    parts << (duplicate ? QStringLiteral("Already stored: skipped") : QStringLiteral("New"));
    if (!partialLines.isEmpty()) {
        QStringList lines;
        for (const int line : partialLines)
            lines << QString::number(line);
        parts << QStringLiteral("partial fill-ups of line %1 added")
                     .arg(lines.join(QStringLiteral(", ")));
    }
    if (row.missed)
        parts << QStringLiteral("a fill-up before it was missed");
    return parts.join(QStringLiteral("; "));
}

} // namespace

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Shown& shown = m_rows[index.row()];
    const ImportRow& r = shown.row;
    const bool fuel = r.kind == RowKind::FillUp;
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
        case ColLine:
        case ColOdometer:
        case ColVolume:
        case ColPrice:
        case ColCost:
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    if (role == Qt::ToolTipRole && index.column() == ColComment)
        return r.comment;
    if (role == Qt::ToolTipRole && index.column() == ColStatus)
        return status(r, shown.partialLines, shown.duplicate);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ColLine:
        return r.line;
    case ColType:
        return transactionType(r.kind);
    case ColDate:
        return shortDateText(r.date);
    case ColOdometer:
        return formatPattern(r.odometer, QStringLiteral("#,##0"));
    case ColName:
        return r.name;
    case ColVolume:
        return fuel ? formatPattern(r.volume, QStringLiteral("##0.000")) : QString();
    case ColPrice:
        return fuel ? formatPattern(r.price, QStringLiteral("##0.000")) : QString();
    case ColCost:
        return formatPattern(r.cost, QStringLiteral("$#,##0.00;($#,##0.00)"));
    case ColComment:
        return QString(r.comment).replace(QLatin1Char('\n'), QLatin1Char(' '));
    case ColStatus:
        return status(r, shown.partialLines, shown.duplicate);
    }
    return {};
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColLine:
        return QStringLiteral("Line");
    case ColType:
        return QStringLiteral("Type");
    case ColDate:
        return QStringLiteral("Date");
    case ColOdometer:
        return m_metric ? QStringLiteral("Kilometers") : QStringLiteral("Odometer");
    case ColName:
        return QStringLiteral("Station, shop or description");
    case ColVolume:
        return m_metric ? QStringLiteral("Liters") : QStringLiteral("Gallons");
    case ColPrice:
        return m_metric ? QStringLiteral("Price/Liter") : QStringLiteral("Price/Gallon");
    case ColCost:
        return QStringLiteral("Cost");
    case ColComment:
        return QStringLiteral("Comments");
    case ColStatus:
        return QStringLiteral("What happens");
    }
    return {};
}
