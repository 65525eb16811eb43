#pragma once

#include "vehicles/Automobiles.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <type_traits>

class Database;

// One line of the transaction list: plain values only, so that a hundred thousand of them
// are read, put in order and kept without an allocation or a constructor each. Its texts
// are kept by the TransactionList it belongs to.
struct TransactionRow {
    qint32 logKey;
    qint32 logAut;
    qint64 logDay; // Julian day of LogDate, when hasDate
    qint32 logTime; // seconds into the day of a date stored with a time; -1 for a bare date
    qint32 logOdo; // when hasOdo
    double logCost; // when hasCost
    quint32 textOffset; // where LogName and then LogType start in the list's text
    quint32 autIndex; // the automobile's name in the list's names
    quint16 nameBytes;
    quint8 typeBytes;
    bool hasDate;
    bool hasOdo;
    bool hasCost;
    bool autProc;

    QDate logDate() const { return hasDate ? QDate::fromJulianDay(logDay) : QDate(); }
    std::optional<qint32> odometer() const
    {
        return hasOdo ? std::optional<qint32>(logOdo) : std::nullopt;
    }
    std::optional<double> cost() const
    {
        return hasCost ? std::optional<double>(logCost) : std::nullopt;
    }
};
static_assert(std::is_trivial_v<TransactionRow>);

// The rows of the transaction list in the order shown, with their texts.
class TransactionList {
public:
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const TransactionRow& operator[](size_t row) const { return m_rows[row]; }

    QString autNam(const TransactionRow& row) const { return m_names[row.autIndex]; }
    QString logName(const TransactionRow& row) const;
    QString logType(const TransactionRow& row) const;

    // The position of that transaction, or -1.
    int indexOf(qint32 logKey) const;

    // Whether these are all the rows of the list, or only its first ones.
    bool complete() const { return m_complete; }
    // Taken as all there is (when the rest cannot be read).
    void markComplete() { m_complete = true; }

private:
    friend TransactionList loadTransactionList(const Database& db, qint32 filterAutKey);
    friend TransactionList loadTransactionListHead(
        const Database& db, qint32 filterAutKey, int rows);

    std::unique_ptr<TransactionRow[]> m_rows;
    size_t m_size = 0;
    QList<QString> m_names; // one per automobile in the list
    QByteArray m_text; // every row's LogName and LogType, UTF-8, one after another
    bool m_complete = true;
};

// The transactions shown by the list, purchases never among them, newest first, then by
// automobile name, then by odometer highest first. `filterAutKey` 0 lists every active
// automobile; any other key lists that automobile, active or not. Read with one statement
// that is finished before this returns, so that no read is left open under later saves.
TransactionList loadTransactionList(const Database& db, qint32 filterAutKey);

// The entries of the list's automobile filter: "*** All Active ***" (key 0), then each
// active automobile by name; nothing at all when no automobile is active.
QList<AutomobileChoice> filterEntries(const Database& db);
QString allActiveEntryText();

// How many rows the list reads at first: more than a screen holds, so that the first
// screens scroll without waiting.
inline constexpr int kTransactionListFirstRows = 200;

// The first `rows` rows of the same list, in the same order, reading no more than those
// from the engine; complete() tells whether there are more. What the list shows first.
TransactionList loadTransactionListHead(const Database& db, qint32 filterAutKey, int rows);

// Deletes one transaction and its task links. Runs inside the caller's transaction, which
// also holds the recomputations that the deletion calls for.
void deleteTransactionRows(const Database& db, qint32 logKey);
// Deleting a transaction as the user does: its rows, then what hangs on them recomputed (the
// fuel chain after a fill-up, the tasks' last occurrence after maintenance work), all in one
// transaction, so that both are saved or neither.
void deleteTransaction(
    const Database& db, qint32 logKey, qint32 autKey, const QString& logType, bool metric);

// The question asked before a transaction is deleted.
QString deleteTransactionQuestion(
    const QString& logType, const QDate& logDate, const QString& autNam);
