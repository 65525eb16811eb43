#include "transactions/OtherExpense.h"

#include "store/Database.h"
#include "transactions/OdometerOffer.h"

Validation validateOther(const OtherForm& form, bool metric, const QDate& today)
{
    return validateExpense(form, QStringLiteral("Description"), metric, today);
}

void saveOther(const Database& db, bool adding, qint32 logKey, qint32 useKey, const OtherForm& form,
    const QDate& today, bool updateOdometer)
{
    const ExpenseValues values = expenseValues(form, today);
    Transaction t(db);
    writeExpenseRow(db, QStringLiteral("Oth"), adding, logKey, useKey, values);
    if (updateOdometer)
        applyOdometerUpdate(db, values.autKey, values.odometer, values.date);
    t.commit();
}
