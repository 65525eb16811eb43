#include "shell/BackupList.h"

#include "common/Format.h"
#include "session/Backups.h"

#include <QLocale>

void BackupListModel::setSnapshots(std::vector<Snapshot> snapshots)
{
    beginResetModel();
    m_snapshots = std::move(snapshots);
    endResetModel();
}

int BackupListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_snapshots.size());
}

int BackupListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BackupListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Snapshot& s = snapshot(index.row());
    const bool number = index.column() == ColSize || index.column() == ColAutomobiles
        || index.column() == ColTransactions;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && index.column() == ColTaken)
        return s.path;
    if (role != Qt::DisplayRole)
        return {};
    const QLocale locale;
    const auto count = [&](const std::optional<qint64>& n) {
        return n ? formatPattern(double(*n), QStringLiteral("#,##0"), locale) : QString();
    };
    switch (index.column()) {
    case ColTaken:
        return BackupText::takenText(s.taken, locale);
    case ColSize:
        return locale.formattedDataSize(s.bytes, 1, QLocale::DataSizeTraditionalFormat);
    case ColAutomobiles:
        return count(s.automobiles);
    case ColTransactions:
        return count(s.transactions);
    case ColOccasion:
        return occasionText(s.occasion);
    default:
        return {};
    }
}

QVariant BackupListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColTaken:
        return QStringLiteral("Taken");
    case ColSize:
        return QStringLiteral("Size");
    case ColAutomobiles:
        return QStringLiteral("Automobiles");
    case ColTransactions:
        return QStringLiteral("Transactions");
    case ColOccasion:
        return QStringLiteral("Occasion");
    default:
        return {};
    }
}
