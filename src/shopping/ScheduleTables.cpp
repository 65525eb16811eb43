#include "shopping/ScheduleTables.h"

#include "store/Database.h"

#include <QSqlQuery>

namespace {
// The one header row every month row belongs to.
constexpr int kHeaderKey = 1;
} // namespace

Validation writeSchedule(const Database& db, const ScheduleInput& input)
{
    const bool lease = input.leaseSalesTax.has_value();
    const PaymentSchedule schedule = paymentSchedule(input);
    if (schedule.failure)
        return schedule.failure;
    const QVariant noValue;
    const auto money = [](Cents cents) { return QVariant(double(cents) / 100); };

    Transaction transaction(db);
    db.exec(QStringLiteral("DELETE FROM RptLn1"));
    db.exec(QStringLiteral("DELETE FROM RptLn2"));
    db.exec(QStringLiteral("INSERT INTO RptLn1 (RptLn1Key, RptLn1Amt, RptLn1Rte, RptLn1Mths, "
                           "RptLn1Tax, RptLn1Pymt) VALUES (?, ?, ?, ?, ?, ?)"),
        {kHeaderKey, input.amount, input.rate, input.months,
            lease ? QVariant(*input.leaseSalesTax) : noValue, input.payment});
    QSqlQuery insert = db.prepare(
        QStringLiteral("INSERT INTO RptLn2 (RptLn2Key, RptLn2Ln1, RptLn2Mth, RptLn2Prnc, "
                       "RptLn2Int, RptLn2Tax, RptLn2Amt) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const ScheduleRow& row : schedule.rows) {
        const bool opening = row.month == 0;
        // The loan's opening row has no month; the lease's has month 0. Tax is paid from the
        // first month on.
        const QVariant month = (opening && !lease) ? noValue : QVariant(row.month);
        const QVariant tax = (lease && !opening) ? QVariant(*input.leaseSalesTax) : noValue;
        Database::run(insert,
            {row.month, kHeaderKey, month, money(row.principal), money(row.interest), tax,
                money(row.balance)},
            QStringLiteral("Writing the payment schedule"));
    }
    transaction.commit();
    return std::nullopt;
}

ReportRequest loanPrintRequest(const QString& databasePath)
{
    return {QStringLiteral(" - Loan Payment Schedule"), databasePath, QString(),
        QStringLiteral("rptln1.rpt")};
}

ReportRequest leasePrintRequest(const QString& databasePath)
{
    return {QStringLiteral(" - Lease Payment Schedule"), databasePath, QString(),
        QStringLiteral("rptln2.rpt")};
}
