#pragma once

#include "tasks/Tasks.h"

#include <QAbstractTableModel>

// The task list's grid: one row per task of an automobile, by description, in the columns
// and with the headings of the task list (metric headings in metric units). A task's keys are
// its row's (rows()), not columns of the grid.
class TaskTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        ColDescription,
        ColType,
        ColCheck,
        ColMonths,
        ColMiles,
        ColLastDate,
        ColLastMile,
        ColumnCount
    };

    explicit TaskTableModel(bool metric, QObject* parent = nullptr);

    void setRows(QList<TaskRow> rows);
    const QList<TaskRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(const TaskRow& row, int column) const;

    bool m_metric;
    QList<TaskRow> m_rows;
};
