#include "exchange/ImportWrite.h"

#include "common/DateText.h"
#include "store/Database.h"
#include "store/KeyCounters.h"
#include "store/Statement.h"
#include "store/StoreError.h"
#include "transactions/FuelChain.h"
#include "transactions/OdometerOffer.h"
#include "transactions/TaskLastOccurrence.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>
#include <cstdio>

namespace {

struct StoredKey {
    QString type;
    QDate date;
    qint32 odometer;
    bool operator==(const StoredKey&) const = default;
};

size_t qHash(const StoredKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.type, k.date, k.odometer);
}

struct StoredAmounts {
    double volume;
    double cost;
    bool used = false;
};

bool same(double a, double b, double tolerance)
{
    return std::abs(a - b) < tolerance;
}

} // namespace

ImportPlan planImport(const Database& db, qint32 autKey, const QList<ImportRow>& rows)
{
    QHash<StoredKey, QList<StoredAmounts>> stored;
    QSqlQuery q
        = db.query(QStringLiteral("SELECT LogType, LogDate, LogOdo, LogGal, LogCost FROM Log "
                                  "WHERE LogAut = ? AND LogType <> 'Pur'"),
            {autKey});
    while (q.next()) {
        stored[StoredKey {
                   q.value(0).toString(), fromDbDate(q.value(1).toString()), q.value(2).toInt()}]
            .append({q.value(3).toDouble(), q.value(4).toDouble()});
    }
    q.finish();

    ImportPlan plan;
    for (const ImportRow& row : rows) {
        bool duplicate = false;
        const auto found = stored.find(StoredKey {row.type, row.date, row.odometer});
        if (found != stored.end()) {
            for (StoredAmounts& s : *found) {
                const bool match = same(s.cost, row.cost, 0.005)
                    || (row.type == QLatin1String("Gas") && same(s.volume, row.volume, 0.0005));
                if (!s.used && match) {
                    s.used = true;
                    duplicate = true;
                    break;
                }
            }
        }
        (duplicate ? plan.duplicates : plan.toImport).append(row);
    }
    return plan;
}

namespace {

// The rows go in through the engine's own interface: an import of years of fill-ups binds
// tens of thousands of values, and a value object per field would cost more than the writing.
void insertRows(
    const Database& db, const QList<ImportRow>& rows, qint32 firstKey, qint32 useKey, qint32 autKey)
{
    Statement insert(db,
        "INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, LogOdo, LogName, "
        "LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, LogCost, LogComment) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        QStringLiteral("Importing the transactions"));
    const auto text = [&insert](int column, const QString& value) {
        if (value.isEmpty())
            insert.bindNull(column);
        else
            insert.bind(column, value);
    };
    qint32 key = firstKey;
    char date[16];
    for (const ImportRow& r : rows) {
        const bool fuel = r.type == QLatin1String("Gas");
        insert.bind(1, key++);
        insert.bind(2, useKey);
        text(3, r.type);
        insert.bind(4, autKey);
        // The stored form, "YYYY-MM-DD", written without parsing a format for every row.
        const int dateSize = std::snprintf(
            date, sizeof date, "%04d-%02d-%02d", r.date.year(), r.date.month(), r.date.day());
        insert.bindUtf8(5, QByteArrayView(date, dateSize));
        insert.bind(6, qint32(r.date.month()));
        insert.bind(7, r.odometer);
        text(8, r.name);
        // A new fill-up enters the chain with distance and economy 0, as one typed in does;
        // maintenance and other expenses have no fuel values at all.
        if (fuel) {
            insert.bind(9, qint32(0));
            insert.bind(10, r.volume);
            insert.bind(11, 0.0);
            insert.bind(12, r.octane);
            insert.bind(13, r.price);
        } else {
            for (int column = 9; column <= 13; ++column)
                insert.bindNull(column);
        }
        insert.bind(14, r.cost);
        text(15, r.comment);
        insert.run();
    }
}

} // namespace

ImportOutcome writeImport(const Database& db, qint32 autKey, const QList<ImportRow>& rows,
    const QDateTime& now, bool metric, qint32 sessionUseKey)
{
    Transaction t(db);
    QSqlQuery aut = db.query(QStringLiteral("SELECT AutOdo FROM Aut WHERE AutKey = ?"), {autKey});
    if (!aut.next())
        throw StoreError(StoreError::Kind::Missing, QStringLiteral("Importing the transactions"),
            QStringLiteral("the automobile is no longer in the database"));
    const QVariant currentOdometer = aut.value(0);
    aut.finish();

    ImportOutcome outcome;
    outcome.plan = planImport(db, autKey, rows);
    const ImportPlan& plan = outcome.plan;
    outcome.duplicates = int(plan.duplicates.size());
    if (plan.toImport.isEmpty())
        return outcome;

    // An import is a usage period of its own with no opening: its row has no start and ends
    // when the import is written. That tells it from every working session, which always has
    // a start, and lets Undo find the last import again after the program was closed.
    const QString stamp = toDbDateTime(now);
    outcome.importUseKey = takeKey(db, KeyCounter::Use);
    db.exec(QStringLiteral("INSERT INTO USysLogUse (UseKey, UseDateStr, UseDateEnd) "
                           "VALUES (?, NULL, ?)"),
        {outcome.importUseKey, stamp});

    const qint32 firstKey = takeKeys(db, KeyCounter::Log, int(plan.toImport.size()));
    insertRows(db, plan.toImport, firstKey, outcome.importUseKey, autKey);
    const ImportRow* highest = nullptr;
    for (const ImportRow& r : plan.toImport) {
        if (!highest || r.odometer > highest->odometer)
            highest = &r;
    }
    outcome.imported = int(plan.toImport.size());

    // The automobile's odometer follows the history as it would follow a transaction typed in.
    if (highest && (currentOdometer.isNull() || highest->odometer >= currentOdometer.toInt()))
        applyOdometerUpdate(db, autKey, highest->odometer, highest->date);

    if (sessionUseKey != 0) {
        db.exec(QStringLiteral("UPDATE USysLogUse SET UseDateEnd = ? WHERE UseKey = ?"),
            {stamp, sessionUseKey});
        outcome.sessionUseKey = takeKey(db, KeyCounter::Use);
        db.exec(QStringLiteral("INSERT INTO USysLogUse (UseKey, UseDateStr) VALUES (?, ?)"),
            {outcome.sessionUseKey, stamp});
    }

    RecalcFuelEconomy(db, autKey, metric);
    RecalcTaskLastOccurrence(db, autKey);
    t.commit();
    return outcome;
}
