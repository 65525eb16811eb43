#include "transactions/Maintenance.h"

#include "store/Database.h"
#include "store/KeyCounters.h"
#include "transactions/OdometerOffer.h"
#include "transactions/TaskLastOccurrence.h"

#include <QSqlQuery>

namespace {

const QString kMaintenance = QStringLiteral("Mnt");

// Every save replaces the links, so they get new keys even when the choice is unchanged.
void replaceTaskLinks(
    const Database& db, qint32 logKey, qint32 autKey, qint32 useKey, const QList<qint32>& taskKeys)
{
    db.exec(QStringLiteral("DELETE FROM LogCat WHERE CatLog = ?"), {logKey});
    if (taskKeys.isEmpty())
        return;
    qint32 key = takeKeys(db, KeyCounter::LogCat, static_cast<int>(taskKeys.size()));
    QSqlQuery insert = db.prepare(QStringLiteral(
        "INSERT INTO LogCat (CatKey, CatUse, CatAut, CatLog, CatCat) VALUES (?, ?, ?, ?, ?)"));
    for (const qint32 task : taskKeys)
        Database::run(
            insert, {key++, useKey, autKey, logKey, task}, QStringLiteral("Saving the task links"));
}

} // namespace

Validation validateMaintenance(const MaintenanceForm& form, bool metric, const QDate& today)
{
    return validateExpense(form, QStringLiteral("Shop Name"), metric, today);
}

MaintenanceSaved saveMaintenance(const Database& db, bool adding, qint32 logKey, qint32 useKey,
    const MaintenanceForm& form, const QDate& today, bool updateOdometer)
{
    const ExpenseValues values = expenseValues(form, today);
    Transaction t(db);
    const qint32 previous = writeExpenseRow(db, kMaintenance, adding, logKey, useKey, values);
    if (updateOdometer)
        applyOdometerUpdate(db, values.autKey, values.odometer, values.date);
    replaceTaskLinks(db, logKey, values.autKey, useKey, form.taskKeys);
    RecalcTaskLastOccurrence(db, values.autKey);
    // Moved to another automobile: the tasks it leaves behind lost this transaction.
    if (previous != 0 && previous != values.autKey)
        RecalcTaskLastOccurrence(db, previous);
    t.commit();
    return {values.autKey, previous};
}

TaskLists splitTasks(const Database& db, qint32 autKey, const QSet<qint32>& selectedKeys)
{
    TaskLists lists;
    QSqlQuery q = db.query(
        QStringLiteral("SELECT CatKey, CatDesc FROM AutCat WHERE CatAut = ? ORDER BY CatKey"),
        {autKey});
    while (q.next()) {
        TaskItem item {q.value(0).toInt(), q.value(1).toString()};
        (selectedKeys.contains(item.key) ? lists.selected : lists.available).append(item);
    }
    return lists;
}

TaskLists maintenanceTaskLists(const Database& db, qint32 autKey, qint32 logKey)
{
    QSet<qint32> linked;
    QSqlQuery q
        = db.query(QStringLiteral("SELECT CatCat FROM LogCat WHERE CatAut = ? AND CatLog = ?"),
            {autKey, logKey});
    while (q.next())
        linked.insert(q.value(0).toInt());
    q.finish();
    return splitTasks(db, autKey, linked);
}
