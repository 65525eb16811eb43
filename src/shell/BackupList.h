#pragma once

#include "store/Snapshots.h"

#include <QAbstractTableModel>
#include <vector>

// The restore list: one backup a row, newest first, as File > Restore from Backup... shows
// them, in the user's locale.
class BackupListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColTaken, ColSize, ColAutomobiles, ColTransactions, ColOccasion, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setSnapshots(std::vector<Snapshot> snapshots);
    const Snapshot& snapshot(int row) const { return m_snapshots.at(size_t(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<Snapshot> m_snapshots;
};
