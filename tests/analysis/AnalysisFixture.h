#pragma once

// Automobiles and transactions written straight into the tables, so that each test of the
// analysis and the graphs shows exactly the rows it is about.

#include "TestEnv.h"

#include "analysis/AnalysisRows.h"
#include "store/Database.h"

#include <QDate>
#include <QTest>
#include <QVariant>

namespace analysis {

// An automobile's analysed fields; a null QVariant() stores no value.
struct Automobile {
    qint32 key = 1;
    QString name = QStringLiteral("Family Sedan");
    QVariant purchaseDate = QDate(2025, 12, 15);
    QVariant odometer = 12010;
    QVariant startMileage = 10;
    QVariant endMileage = 36010;
    QVariant termMonths = 36;
    bool active = true;
};

inline QVariant dateValue(const QVariant& date)
{
    return date.isNull() ? QVariant() : dbDate(date.toDate());
}

inline void addAutomobile(const Database& db, const Automobile& a)
{
    db.exec(QStringLiteral("INSERT INTO Aut (AutKey, AutUse, AutNam, AutPurDate, AutOdo, "
                           "AutStrMile, AutLseEndMile, AutLseMths, AutProc, AutStrChk) "
                           "VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, 0)"),
        {a.key, a.name, dateValue(a.purchaseDate), a.odometer, a.startMileage, a.endMileage,
            a.termMonths, a.active ? -1 : 0});
    // The purchase row, as the vehicle screen keeps it.
    db.exec(QStringLiteral(
                "INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogOdo, LogName, "
                "LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, LogCost) "
                "VALUES (?, 1, 'Pur', ?, ?, ?, 'Automobile Purchased', 0, 0, 0, 0, 0, 0)"),
        {a.key + 100000, a.key, dateValue(a.purchaseDate), a.startMileage});
}

// The screens' household in a new open database: the worked example's sedan (key 1, 36 months
// from 12/15/2025, 10 to 36,010, now at 12,010) and a camper (key 2) without a loan or lease.
inline Database openSedanAndCamper(TestEnv& env)
{
    env.createOpenDatabase();
    Database db = Database::open(env.ctx->CurrentDbPath);
    addAutomobile(db, Automobile {});
    Automobile camper;
    camper.key = 2;
    camper.name = QStringLiteral("Camper");
    camper.termMonths = 0;
    addAutomobile(db, camper);
    return db;
}

// The locales every screen test of dates and numbers runs in, as a column "locale".
inline void addLocaleRows()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom);
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France);
    QTest::newRow("C") << QLocale::c();
}

// A transaction of any type; fuel fields only for "Gas".
struct Entry {
    qint32 key;
    QString type;
    QDate date;
    QVariant odometer;
    QVariant cost;
    QVariant gallons = {};
    QVariant price = {};
    QVariant octane = {};
};

inline void addEntry(const Database& db, qint32 aut, const Entry& e)
{
    db.exec(QStringLiteral("INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, "
                           "LogOdo, LogName, LogGal, LogOct, LogPrice, LogCost) "
                           "VALUES (?, 1, ?, ?, ?, ?, ?, 'Somewhere', ?, ?, ?, ?)"),
        {e.key, e.type, aut, dbDate(e.date), e.date.month(), e.odometer, e.gallons, e.octane,
            e.price, e.cost});
}

inline Entry gas(qint32 key, const QDate& date, qint64 odometer, double gallons, double price = 3.0,
    double octane = 87)
{
    return {key, QStringLiteral("Gas"), date, odometer, gallons * price, gallons, price, octane};
}

inline Entry other(qint32 key, const QString& type, const QDate& date, qint64 odometer, double cost)
{
    return {key, type, date, odometer, cost};
}

// A transaction as the analysis and the graphs read it, without a database; a negative
// figure stands for no value.
inline LogRow logRow(LogRow::Kind kind, const QDate& date, qint64 odometer, double gallons = -1,
    double price = -1, double octane = -1, double cost = -1)
{
    static qint32 key = 0;
    LogRow r;
    r.kind = kind;
    r.date = date;
    r.key = ++key;
    if (odometer >= 0)
        r.odometer = odometer;
    if (gallons >= 0)
        r.gallons = gallons;
    if (price >= 0)
        r.price = price;
    if (octane >= 0)
        r.octane = octane;
    if (cost >= 0)
        r.cost = cost;
    return r;
}

} // namespace analysis
