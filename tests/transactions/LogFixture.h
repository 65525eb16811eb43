#pragma once

// Small fixtures for the transaction list and the automobile deletion, written straight
// into the tables so that each test shows exactly the rows it is about.

#include "Fixture.h"
#include "store/Database.h"

#include <QDate>
#include <QVariant>

namespace fixture {

inline void addAutomobile(const Database& db, qint32 key, const QString& name, bool active = true)
{
    addAutomobile(db,
        Automobile {.key = key,
            .name = name,
            .odometer = 1000 * key,
            .active = active,
            .startupCheck = !active,
            .vin = QStringLiteral("VIN%1").arg(key),
            .licence = QStringLiteral("LIC%1").arg(key)});
}

// A transaction; "Pur" rows are written as the vehicle screen writes them.
inline void addTransaction(const Database& db, qint32 key, qint32 aut, const QString& type,
    const QDate& date, const QVariant& odo, const QString& name = QString(),
    const QVariant& cost = 0.0)
{
    db.exec(QStringLiteral("INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, "
                           "LogOdo, LogName, LogCost) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?)"),
        {key, type, aut, dbDate(date), date.isValid() ? QVariant(date.month()) : QVariant(), odo,
            nullIfEmpty(name), cost});
}

inline void addTask(const Database& db, qint32 key, qint32 aut)
{
    db.exec(QStringLiteral("INSERT INTO AutCat (CatKey, CatUse, CatAut, CatDesc, CatTyp, CatChk) "
                           "VALUES (?, 1, ?, 'Change oil', 'M', 'Yes')"),
        {key, aut});
}

inline void addTaskLink(const Database& db, qint32 key, qint32 aut, qint32 log, qint32 task)
{
    db.exec(QStringLiteral("INSERT INTO LogCat (CatKey, CatUse, CatAut, CatLog, CatCat) "
                           "VALUES (?, 1, ?, ?, ?)"),
        {key, aut, log, task});
}

// The insurance and parts rows made with every automobile.
inline void addSatellites(const Database& db, qint32 aut)
{
    db.exec(QStringLiteral("INSERT INTO AutIns (InsKey, InsUse) VALUES (?, 1)"), {aut});
    db.exec(QStringLiteral("INSERT INTO AutRec (RecKey, RecUse) VALUES (?, 1)"), {aut});
}

inline int count(const Database& db, const QString& sql, const QVariantList& binds = {})
{
    return db.scalar(sql, binds).toInt();
}

} // namespace fixture
