#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

class Database;

// One automobile as the vehicle chooser lists it.
struct AutomobileListRow {
    qint32 autKey = 0;
    QString autNam;
    QString autVinNbr;
    QString autLicNbr;
    std::optional<qint32> autOdo;
    bool autProc = false;
    bool autStrChk = false;
};

// Every automobile, active or not, by name.
QList<AutomobileListRow> listAllAutomobiles(const Database& db);

// Deletes the automobile and everything that hangs on it: its tasks, insurance and
// recommended parts, every transaction of every type (the purchase too) and the task links
// of those transactions. The counters are not given back. Runs inside the caller's
// transaction, so that the whole cascade is saved or nothing of it.
void deleteAutomobileRows(const Database& db, qint32 autKey);
// Deleting an automobile as the user does: every row that hangs on it, in one transaction.
void deleteAutomobile(const Database& db, qint32 autKey);

// The question asked before an automobile is deleted.
QString deleteAutomobileQuestion(const QString& autNam);

// The chooser's grid: the documented columns in order; the key is the row's (automobile()), not
// a column.
class AutomobileListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        ColAutNam,
        ColAutVinNbr,
        ColAutLicNbr,
        ColAutOdo,
        ColAutProc,
        ColAutStrChk,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<AutomobileListRow> rows);
    const AutomobileListRow& automobile(int row) const { return m_rows.at(row); }
    int rowOf(qint32 autKey) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<AutomobileListRow> m_rows;
};
