/*
 * Hands out keys by raising counters held in one row of the table Opt. Each taking function raises
 * and reads back in a single UPDATE ... RETURNING, so no other writer can come between the two;
 * lastKey only reads. A missing row and a null counter both end in a StoreError of kind Missing.
 */
#include "store/KeyCounters.h"

#include "store/Database.h"
#include "store/StoreError.h"

#include <QSqlQuery>

namespace {

// A column name cannot be a bound parameter, so it is put into the SQL text; it comes from these
// fixed names only.
QString column(KeyCounter counter)
{
    switch (counter) {
    case KeyCounter::Use:
        return QStringLiteral("OptLastUse");
    case KeyCounter::Aut:
        return QStringLiteral("OptLastAut");
    case KeyCounter::AutCat:
        return QStringLiteral("OptLastAutCat");
    case KeyCounter::Log:
        return QStringLiteral("OptLastLog");
    case KeyCounter::LogCat:
        return QStringLiteral("OptLastLogCat");
    }
    return {};
}

// The counters live in the first row of the version table.
const QString kFirstRow = QStringLiteral("rowid = (SELECT min(rowid) FROM Opt)");

StoreError missingCounter(const QString& name)
{
    return StoreError(StoreError::Kind::Missing, QStringLiteral("Taking a key from %1").arg(name),
        QStringLiteral("the version record or its counter is missing"));
}

} // namespace

qint32 takeKeys(const Database& db, KeyCounter counter, int count)
{
    const QString name = column(counter);
    QSqlQuery q = db.query(
        QStringLiteral("UPDATE Opt SET %1 = %1 + ? WHERE %2 RETURNING %1").arg(name, kFirstRow),
        {count});
    // No row means that Opt is empty. A null counter stays null when a number is added, so it
    // shows up here too.
    if (!q.next() || q.value(0).isNull())
        throw missingCounter(name);
    const qint32 last = q.value(0).toInt();
    // Ends the statement now, so that it does not stay open under the caller's transaction.
    q.finish();
    // With the counter at 40 and a `count` of 3, the row now holds 43 and the first key is 43 - 3
    // + 1 = 41; the caller owns 41, 42 and 43.
    return last - count + 1;
}

qint32 takeKey(const Database& db, KeyCounter counter)
{
    return takeKeys(db, counter, 1);
}

AutomobileKeys takeAutomobileKeys(const Database& db)
{
    QSqlQuery q = db.query(QStringLiteral("UPDATE Opt SET OptLastAut = OptLastAut + 1, "
                                          "OptLastLog = OptLastLog + 1 WHERE %1 "
                                          "RETURNING OptLastAut, OptLastLog")
                               .arg(kFirstRow));
    if (!q.next() || q.value(0).isNull() || q.value(1).isNull())
        throw missingCounter(QStringLiteral("OptLastAut"));
    AutomobileKeys keys {q.value(0).toInt(), q.value(1).toInt()};
    q.finish();
    return keys;
}

qint32 lastKey(const Database& db, KeyCounter counter)
{
    const QVariant v
        = db.scalar(QStringLiteral("SELECT %1 FROM Opt WHERE %2").arg(column(counter), kFirstRow));
    if (v.isNull())
        throw missingCounter(column(counter));
    return v.toInt();
}
