#pragma once

// Rows written straight into the tables, so that each test states exactly what the database
// holds before the action. One place for them, so that a change of the schema is made once.

#include "store/Database.h"
#include "store/KeyCounters.h"

#include <QString>
#include <QVariant>

namespace fixture {

struct Automobile {
    qint32 key = 0; // 0: the next keys from the counters, for the automobile and its purchase
    QString name = {};
    qint32 odometer = 0;
    bool active = true;
    bool startupCheck = false;
    QVariant odometerDate = {}; // "YYYY-MM-DD", or none
    QString vin = {};
    QString licence = {};
    // The purchase row: with `key` given, its key (0: none); its date and odometer as stored
    // (none: QVariant()).
    qint32 purchaseKey = 0;
    QVariant purchaseDate = {};
    QVariant purchaseOdometer = {};
};

// Writes the automobile (and its purchase row) and returns its key.
inline qint32 addAutomobile(const Database& db, Automobile a)
{
    if (a.key == 0) {
        const AutomobileKeys keys = takeAutomobileKeys(db);
        a.key = keys.autKey;
        a.purchaseKey = keys.purchaseLogKey;
    }
    db.exec(QStringLiteral("INSERT INTO Aut (AutKey, AutUse, AutNam, AutVinNbr, AutLicNbr, AutOdo, "
                           "AutOdoDate, AutProc, AutStrChk) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?)"),
        {a.key, a.name, nullIfEmpty(a.vin), nullIfEmpty(a.licence), a.odometer, a.odometerDate,
            a.active ? -1 : 0, a.startupCheck ? -1 : 0});
    if (a.purchaseKey != 0)
        db.exec(QStringLiteral(
                    "INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogOdo, LogName, "
                    "LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, LogCost) VALUES (?, 1, 'Pur', "
                    "?, ?, ?, 'Automobile Purchased', 0, 0, 0, 0, 0, 0)"),
            {a.purchaseKey, a.key, a.purchaseDate, a.purchaseOdometer});
    return a.key;
}

} // namespace fixture
