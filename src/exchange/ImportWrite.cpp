#include "exchange/ImportWrite.h"

#include "common/DateText.h"
#include "store/Database.h"
#include "store/KeyCounters.h"
#include "store/Statement.h"
#include "store/StoreError.h"
#include "transactions/FuelChain.h"
#include "transactions/OdometerOffer.h"
#include "transactions/TaskLastOccurrence.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A stored row, as the look for duplicates compares it: the type, day and odometer in one
// number, so that the automobile's whole history is one sorted list of small records.
struct StoredRow {
    quint64 key;
    double volume;
    double cost;
};

quint64 duplicateKey(RowKind kind, const QDate& date, qint32 odometer)
{
    return (quint64(kind) << 62) | (quint64(date.toJulianDay() & 0x3FFFFFFF) << 32)
        | quint32(odometer);
}

std::optional<RowKind> kindOfType(QByteArrayView type)
{
    if (compareNoCase(type, "Gas") == 0)
        return RowKind::FillUp;
    if (compareNoCase(type, "Mnt") == 0)
        return RowKind::Service;
    if (compareNoCase(type, "Oth") == 0)
        return RowKind::Expense;
    return std::nullopt;
}

bool same(double a, double b, double tolerance)
{
    return std::abs(a - b) < tolerance;
}

} // namespace

ImportPlan planImport(const Database& db, qint32 autKey, const QList<ImportRow>& rows)
{
    std::vector<StoredRow> stored;
    Statement q(db, "SELECT LogType, LogDate, LogOdo, LogGal, LogCost FROM Log WHERE LogAut = ?",
        QStringLiteral("Looking for transactions already stored"));
    q.bind(1, autKey);
    while (q.next()) {
        const auto kind = kindOfType(q.bytesAt(0));
        if (!kind)
            continue; // the purchase row
        stored.push_back(
            {duplicateKey(*kind, q.dateAt(1), q.intAt(2)), q.doubleAt(3), q.doubleAt(4)});
    }
    const auto byKey = [](const StoredRow& a, const StoredRow& b) { return a.key < b.key; };
    std::stable_sort(stored.begin(), stored.end(), byKey);
    std::vector<bool> used(stored.size(), false);

    ImportPlan plan;
    plan.duplicate.resize(size_t(rows.size()), false);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ImportRow& row = rows[i];
        const StoredRow wanted {duplicateKey(row.kind, row.date, row.odometer), 0, 0};
        const auto [from, to] = std::equal_range(stored.begin(), stored.end(), wanted, byKey);
        for (auto s = from; s != to; ++s) {
            const size_t at = size_t(s - stored.begin());
            const bool match = same(s->cost, row.cost, 0.005)
                || (row.kind == RowKind::FillUp && same(s->volume, row.volume, 0.0005));
            if (!used[at] && match) {
                used[at] = true;
                plan.duplicate[size_t(i)] = true;
                break;
            }
        }
        ++(plan.duplicate[size_t(i)] ? plan.duplicates : plan.toImport);
    }
    return plan;
}

namespace {

// The rows go in through the engine's own interface: an import of years of fill-ups binds
// tens of thousands of values, and a value object per field would cost more than the writing.
void insertRows(const Database& db, const QList<ImportRow>& rows, const ImportPlan& plan,
    qint32 firstKey, qint32 useKey, qint32 autKey)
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
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (plan.duplicate[size_t(i)])
            continue;
        const ImportRow& r = rows[i];
        const bool fuel = r.kind == RowKind::FillUp;
        insert.bind(1, key++);
        insert.bind(2, useKey);
        text(3, transactionType(r.kind));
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
    outcome.duplicates = outcome.plan.duplicates;
    if (outcome.plan.toImport == 0)
        return outcome;

    // An import is a usage period of its own with no opening: its row has no start and ends
    // when the import is written. That tells it from every working session, which always has
    // a start, and lets Undo find the last import again after the program was closed.
    const QString stamp = toDbDateTime(now);
    outcome.importUseKey = takeKey(db, KeyCounter::Use);
    db.exec(QStringLiteral("INSERT INTO USysLogUse (UseKey, UseDateStr, UseDateEnd) "
                           "VALUES (?, NULL, ?)"),
        {outcome.importUseKey, stamp});

    const qint32 firstKey = takeKeys(db, KeyCounter::Log, outcome.plan.toImport);
    insertRows(db, rows, outcome.plan, firstKey, outcome.importUseKey, autKey);
    const ImportRow* highest = nullptr;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!outcome.plan.duplicate[size_t(i)]
            && (!highest || rows[i].odometer > highest->odometer))
            highest = &rows[i];
    }
    outcome.imported = outcome.plan.toImport;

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
