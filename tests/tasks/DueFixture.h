/*
 * Puts automobiles and tasks for the due checks into the store and reads the report table back as
 * text. The two add functions work in two steps: a TaskFixture helper inserts the row and returns
 * its key, then an UPDATE by that key fills in the columns the helper does not take. An automobile
 * is added before its tasks, because its key goes into addDueTask.
 */
#pragma once

#include "TaskFixture.h"

#include "common/DateText.h"

// Automobiles and tasks for the due checks: purchase, odometer and last occurrence as stated.
namespace fixture {

struct Car {
    Car(QString name, QVariant odometer = 0, QDate odometerDate = {}, QDate purchased = {},
        QVariant startMileage = {}, bool active = true, bool startupCheck = true)
        : name(std::move(name))
        , odometer(std::move(odometer))
        , odometerDate(odometerDate)
        , purchased(purchased)
        , startMileage(std::move(startMileage))
        , active(active)
        , startupCheck(startupCheck)
    { }
    QString name;
    QVariant odometer;
    QDate odometerDate;
    QDate purchased;
    QVariant startMileage;
    bool active;
    bool startupCheck;
};

inline qint32 addCar(const Database& db, const Car& car)
{
    const qint32 key = addAutomobile(db, car.name);
    // addAutomobile passes an odometer date of 2026-01-01, so a Car without a date needs this
    // UPDATE to replace it. True goes in as -1 and false as 0.
    db.exec(QStringLiteral("UPDATE Aut SET AutOdo = ?, AutOdoDate = ?, AutPurDate = ?, "
                           "AutStrMile = ?, AutProc = ?, AutStrChk = ? WHERE AutKey = ?"),
        {car.odometer, dbDate(car.odometerDate), dbDate(car.purchased), car.startMileage,
            car.active ? -1 : 0, car.startupCheck ? -1 : 0, key});
    return key;
}

// A checked task with its last occurrence (null values where not given).
inline qint32 addDueTask(const Database& db, qint32 autKey, const QString& description,
    const QVariant& months, const QVariant& miles, const QDate& lastDate = {},
    const QVariant& lastMile = {})
{
    const qint32 key = addTask(db, autKey, description, months, miles);
    db.exec(QStringLiteral("UPDATE AutCat SET CatLstDate = ?, CatLstMile = ? WHERE CatKey = ?"),
        {dbDate(lastDate), lastMile, key});
    return key;
}

// RptChk as "key|automobile|description|overdue" lines, in key order.
inline QStringList reportRows(const Database& db)
{
    QStringList rows;
    QSqlQuery q = db.query(QStringLiteral(
        "SELECT RptChkKey, RptChkAut, RptChkFld, RptChkDiff FROM RptChk ORDER BY RptChkKey"));
    while (q.next()) {
        // A single arg call with four values substitutes in one pass, so a description that holds
        // %1 stays as it is. A null column becomes empty text, as in "5|2|Wax|".
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toString());
    }
    return rows;
}

} // namespace fixture
