#pragma once

#include "common/Validation.h"

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <optional>

class Database;

// The fields the maintenance and other-expense screens share, as typed.
struct ExpenseFields {
    qint32 autKey = 0; // 0 while no automobile is chosen
    QString date;
    QString name; // shop name or description
    QString odometer;
    QString cost;
    QString comments;
};

// The same fields as they are stored: an empty odometer or cost is 0.
struct ExpenseValues {
    qint32 autKey = 0;
    QDate date;
    QString name;
    qint32 odometer = 0;
    std::optional<qint32> typedOdometer; // none when the field was left empty
    double cost = 0;
    QString comments;
};

// The shared checks, in order; `nameCaption` is how the screen calls its name field
// ("Shop Name", "Description").
Validation validateExpense(
    const ExpenseFields& fields, const QString& nameCaption, bool metric, const QDate& today);
// Call with fields that passed validateExpense.
ExpenseValues expenseValues(const ExpenseFields& fields, const QDate& today);

// The key of a transaction about to be added, taken in a small transaction of its own: it is
// used up even when the add is cancelled.
qint32 reserveExpenseKey(const Database& db);

// A stored transaction of the given type ("Mnt", "Oth") as its screen shows it; none when
// there is no such transaction.
std::optional<ExpenseFields> readExpense(const Database& db, qint32 logKey, const QString& type);

// Writes the transaction row of type `type` (inside the caller's transaction), stamped with
// the usage period. Returns the automobile the transaction belonged to before (0 when adding).
qint32 writeExpenseRow(const Database& db, const QString& type, bool adding, qint32 logKey,
    qint32 useKey, const ExpenseValues& values);
