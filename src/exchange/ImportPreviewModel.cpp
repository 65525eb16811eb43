#include "exchange/ImportPreviewModel.h"

#include "common/Format.h"

#include <algorithm>

ImportPreviewModel::ImportPreviewModel(bool metric, QObject* parent)
    : QAbstractTableModel(parent)
    , m_metric(metric)
{ }

void ImportPreviewModel::setPlan(const ImportPlan& plan)
{
    beginResetModel();
    m_rows.clear();
    for (const ImportRow& r : plan.toImport)
        m_rows.append({r, false});
    for (const ImportRow& r : plan.duplicates)
        m_rows.append({r, true});
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Shown& a, const Shown& b) {
        return std::tie(a.row.date, a.row.odometer, a.row.line)
            < std::tie(b.row.date, b.row.odometer, b.row.line);
    });
    m_total = int(m_rows.size());
    if (m_rows.size() > kPreviewRows)
        m_rows.resize(kPreviewRows);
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

QString status(const ImportRow& row, bool duplicate)
{
    QStringList parts;
    parts << (duplicate ? QStringLiteral("Already stored: skipped") : QStringLiteral("New"));
    if (!row.partialLines.isEmpty()) {
        QStringList lines;
        for (const int line : row.partialLines)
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
    const bool fuel = r.type == QLatin1String("Gas");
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
        return status(r, shown.duplicate);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ColLine:
        return r.line;
    case ColType:
        return r.type;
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
        return status(r, shown.duplicate);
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
