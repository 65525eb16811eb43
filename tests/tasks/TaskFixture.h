#pragma once

#include "Fixture.h"
#include "store/Database.h"
#include "store/KeyCounters.h"

#include <QDate>
#include <QSqlQuery>
#include <QVariant>

// Small rows for task and maintenance tests, written straight into the tables so that each
// test states exactly what the database holds before the action.
namespace fixture {

inline qint32 addAutomobile(const Database& db, const QString& name, qint32 odometer = 0)
{
    return addAutomobile(db,
        Automobile {.name = name,
            .odometer = odometer,
            .startupCheck = true,
            .odometerDate = QStringLiteral("2026-01-01")});
}

// A task as stored; a null interval is given as QVariant().
inline qint32 addTask(const Database& db, qint32 autKey, const QString& description,
    const QVariant& months = {}, const QVariant& miles = {}, const QString& type = "M")
{
    const qint32 key = takeKey(db, KeyCounter::AutCat);
    db.exec(QStringLiteral(
                "INSERT INTO AutCat (CatKey, CatUse, CatAut, CatDesc, CatTyp, CatChk, CatOccMths, "
                "CatOccMile) VALUES (?, 1, ?, ?, ?, 'Yes', ?, ?)"),
        {key, autKey, description, type, months, miles});
    return key;
}

inline QVariant value(const Database& db, const QString& sql, const QVariantList& binds = {})
{
    return db.scalar(sql, binds);
}

// CatLstDate and CatLstMile of a task, as "YYYY-MM-DD/mileage" ("-/-" when empty).
inline QString lastOccurrence(const Database& db, qint32 taskKey)
{
    QSqlQuery q = db.query(
        QStringLiteral("SELECT CatLstDate, CatLstMile FROM AutCat WHERE CatKey = ?"), {taskKey});
    if (!q.next())
        return QStringLiteral("no task");
    const auto text
        = [](const QVariant& v) { return v.isNull() ? QStringLiteral("-") : v.toString(); };
    return text(q.value(0)) + QLatin1Char('/') + text(q.value(1));
}

} // namespace fixture
