#include "transactions/ExpenseEntry.h"

#include "common/DateText.h"
#include "common/FieldChecks.h"
#include "common/Format.h"
#include "common/NumberParse.h"
#include "common/Rounding.h"
#include "store/Database.h"
#include "store/KeyCounters.h"
#include "store/StoreError.h"

#include <QSqlQuery>
#include <limits>

namespace {

// The stored odometer is a whole number within the field's range.
std::optional<qint32> odometerValue(const QString& text)
{
    const auto number = parseNumber(text, QLocale(), NumberReading::Grouped);
    if (!number)
        return std::nullopt;
    const double whole = roundHalfEven(*number);
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(whole);
}

} // namespace

Validation validateExpense(
    const ExpenseFields& fields, const QString& nameCaption, bool metric, const QDate& today)
{
    return FieldChecks()
        .chosen(fields.autKey != 0, QStringLiteral("Automobile is a required field"), "LogAut")
        .filled(fields.date, QStringLiteral("Date is a required field"), "LogDate")
        .date(fields.date, today, QStringLiteral("Date is not a valid date"), "LogDate")
        .maxLength(fields.name, 50, nameCaption + QStringLiteral(" cannot excede 50 characters"),
            "LogName")
        .number(fields.odometer, NumberField::Long,
            metric ? QStringLiteral("Kilometers is not a valid number")
                   : QStringLiteral("Odometer is not a valid number"),
            "LogOdo")
        .number(fields.cost, NumberField::Double, QStringLiteral("Cost is not a valid number"),
            "LogCost", NumberReading::Grouped)
        .maxLength(fields.comments, 255, QStringLiteral("Comments cannot excede 255 characters"),
            "LogComment", TextLines::Many)
        .result();
}

ExpenseValues expenseValues(const ExpenseFields& fields, const QDate& today)
{
    ExpenseValues v;
    v.autKey = fields.autKey;
    v.date = parseDate(fields.date, today).value_or(QDate());
    v.name = fields.name;
    v.typedOdometer = odometerValue(fields.odometer);
    v.odometer = v.typedOdometer.value_or(0);
    v.cost = parseNumber(fields.cost, QLocale(), NumberReading::Grouped).value_or(0.0);
    v.comments = fields.comments;
    return v;
}

qint32 reserveExpenseKey(const Database& db)
{
    Transaction t(db);
    const qint32 key = takeKey(db, KeyCounter::Log);
    t.commit();
    return key;
}

std::optional<ExpenseFields> readExpense(const Database& db, qint32 logKey, const QString& type)
{
    QSqlQuery q
        = db.query(QStringLiteral("SELECT LogAut, LogDate, LogName, LogOdo, LogCost, LogComment "
                                  "FROM Log WHERE LogKey = ? AND LogType = ?"),
            {logKey, type});
    if (!q.next())
        return std::nullopt;
    ExpenseFields f;
    f.autKey = q.value(0).toInt();
    if (!q.value(1).isNull())
        f.date = dateFieldText(fromDbDate(q.value(1).toString()));
    f.name = q.value(2).toString();
    if (!q.value(3).isNull())
        f.odometer = formatPattern(q.value(3).toDouble(), QStringLiteral("#,##0"));
    if (!q.value(4).isNull())
        f.cost = formatPattern(q.value(4).toDouble(), QStringLiteral("$#,##0.00;($#,##0.00)"));
    f.comments = q.value(5).toString();
    return f;
}

qint32 writeExpenseRow(const Database& db, const QString& type, bool adding, qint32 logKey,
    qint32 useKey, const ExpenseValues& v)
{
    const QVariantList values = {useKey, v.autKey, dbDate(v.date), v.date.month(), v.odometer,
        nullIfEmpty(v.name), v.cost, nullIfEmpty(v.comments), logKey, type};
    if (adding) {
        db.exec(QStringLiteral(
                    "INSERT INTO Log (LogUse, LogAut, LogDate, LogMth, LogOdo, LogName, LogCost, "
                    "LogComment, LogKey, LogType) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            values);
        return 0;
    }
    const QVariant before = db.scalar(
        QStringLiteral("SELECT LogAut FROM Log WHERE LogKey = ? AND LogType = ?"), {logKey, type});
    if (before.isNull()) {
        throw StoreError(StoreError::Kind::Missing, QStringLiteral("Saving the transaction"),
            QStringLiteral("the transaction is no longer in the database"));
    }
    db.exec(QStringLiteral(
                "UPDATE Log SET LogUse = ?, LogAut = ?, LogDate = ?, LogMth = ?, LogOdo = ?, "
                "LogName = ?, LogCost = ?, LogComment = ? WHERE LogKey = ? AND LogType = ?"),
        values);
    return before.toInt();
}
