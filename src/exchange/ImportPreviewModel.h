#pragma once

#include "exchange/ImportWrite.h"

#include <QAbstractTableModel>

// The import screen's preview: the file's first rows exactly as they will be stored, each
// with what will become of it (new, or a duplicate that is skipped).
class ImportPreviewModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        ColLine,
        ColType,
        ColDate,
        ColOdometer,
        ColName,
        ColVolume,
        ColPrice,
        ColCost,
        ColComment,
        ColStatus,
        ColumnCount
    };
    // Rows beyond these are counted in the summary but not shown.
    static constexpr int kPreviewRows = 200;

    // `metric` names the odometer and volume columns in kilometers and liters.
    explicit ImportPreviewModel(bool metric, QObject* parent = nullptr);

    // The rows and what will become of each.
    void setPlan(const ImportRows& rows, const ImportPlan& plan);
    void clear();
    // Rows in the plan, shown or not.
    int planRows() const { return m_total; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Shown {
        ImportRow row;
        QList<int> partialLines;
        bool duplicate = false;
    };
    bool m_metric;
    QList<Shown> m_rows;
    int m_total = 0;
};
