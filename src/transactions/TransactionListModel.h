#pragma once

#include "transactions/TransactionList.h"

#include <QAbstractTableModel>
#include <functional>
#include <optional>

// The transaction list's rows for its grid: the columns the user reads, in the documented
// order, each value in its display format. The keys a row carries (its transaction, its
// automobile, whether that is active) are the row's, read through transaction(), not columns
// a screen reader would announce.
class TransactionListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        ColLogDate,
        ColAutNam,
        ColLogOdo,
        ColLogType,
        ColLogName,
        ColLogCost,
        ColumnCount
    };

    // `metric` names the odometer column in kilometers.
    explicit TransactionListModel(bool metric, QObject* parent = nullptr);

    // Shows `list`. When it holds only the list's first rows, `readWhole` gives the whole list
    // once the view scrolls past them (or nothing when it cannot be read).
    using WholeListReader = std::function<std::optional<TransactionList>()>;
    void setList(TransactionList list, WholeListReader readWhole = {});
    const TransactionList& list() const { return m_list; }
    // Names the odometer column in kilometers (or not) from now on.
    void setMetric(bool metric);
    // Reads the rows not read yet, so that the last row is there.
    void fetchAll();
    const TransactionRow& transaction(int row) const { return m_list[static_cast<size_t>(row)]; }
    // The row showing that transaction, or -1.
    int rowOf(qint32 logKey) const { return m_list.indexOf(logKey); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    bool m_metric;
    TransactionList m_list;
    WholeListReader m_readWhole;
};
