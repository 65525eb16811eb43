#pragma once

// Automobiles and fill-ups written straight into the tables, so that each test of the fuel
// chain shows exactly the rows it is about.

#include "Fixture.h"
#include "store/Database.h"

#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace fuel {

// An active automobile with its current odometer and, unless `purchaseOdometer` is invalid
// (QVariant()), its purchase row (key = automobile key + 1000) holding the odometer at
// purchase; a null odometer there is passed as QVariant(QMetaType(QMetaType::Int)).
inline void addAutomobile(const Database& db, qint32 key, const QString& name, qint32 odometer,
    const QVariant& purchaseOdometer = 10000)
{
    fixture::addAutomobile(db,
        fixture::Automobile {.key = key,
            .name = name,
            .odometer = odometer,
            .purchaseKey = purchaseOdometer.isValid() ? key + 1000 : 0,
            .purchaseDate = QStringLiteral("2025-06-01"),
            .purchaseOdometer = purchaseOdometer});
}

// A fill-up as a new one enters the chain: distance and economy 0.
inline void addFillUp(
    const Database& db, qint32 key, qint32 aut, const QDate& date, qint32 odometer, double gallons)
{
    db.exec(
        QStringLiteral("INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, LogOdo, "
                       "LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, LogCost) "
                       "VALUES (?, 1, 'Gas', ?, ?, ?, ?, 0, ?, 0, 0, 0, 0)"),
        {key, aut, dbDate(date), date.month(), odometer, gallons});
}

// "distance economy" of a fill-up, e.g. "300 30.0".
inline QString chainEntry(const Database& db, qint32 key)
{
    QSqlQuery q
        = db.query(QStringLiteral("SELECT LogMileAccr, LogMPG FROM Log WHERE LogKey = ?"), {key});
    if (!q.next())
        return QStringLiteral("missing");
    return QStringLiteral("%1 %2")
        .arg(q.value(0).toLongLong())
        .arg(q.value(1).toDouble(), 0, 'f', 1);
}

inline QVariant field(const Database& db, const QString& column, const QString& table,
    const QString& keyColumn, qint32 key)
{
    return db.scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, keyColumn), {key});
}

} // namespace fuel
