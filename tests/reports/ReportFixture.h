/*
 * Fills a test database with known rows through plain SQL, so that a report's output can be worked
 * out by hand from the calls below. writeHousehold lays the base: it uses the small add functions
 * and link, which insert rows under the keys handed to them, and then fills in details with
 * updates. writeDueRows and writeSchedule fill report work tables instead and empty them first, so
 * they can run again between tests, while the household needs a database that does not yet hold
 * its keys. The functions keep nothing themselves and share only the Database passed in.
 */
#pragma once

#include "common/Rounding.h"
#include "store/Database.h"

#include <QDate>
#include <QString>
#include <QVariant>

// A small household for report tests, written straight into the tables with fixed keys so
// that each test knows exactly which rows a report must show:
//   1 "Family Van" (active): purchase, three fill-ups, three maintenance visits (one with
//     three tasks, two on the same day and odometer reading whose tasks interleave by
//     description, one of those without a shop name), one other expense, insurance, parts;
//   2 "Commuter Sedan" (active): purchase, two fill-ups, one visit, one other expense in 2025;
//   3 "Old Pickup" (not active): purchase, a fill-up and a visit.
namespace reportfixture {

// The automobile key is also the leading digit of the keys that hang on it: tasks 11 to 15 and log
// rows 100 to 107 belong to 1, task 21 and log rows 200 to 204 to 2. A new row should keep to this
// pattern to stay clear of the others.
constexpr qint32 kVan = 1;
constexpr qint32 kSedan = 2;
constexpr qint32 kPickup = 3;

// Writes the automobile with its insurance and record rows under the same key, both empty apart
// from the key and use columns, so that later UPDATE statements find a row to change. An active
// automobile gets -1 in AutProc and AutStrChk, an inactive one 0.
inline void addAutomobile(const Database& db, qint32 key, const QString& name, bool active,
    const QString& purchased, double price, qint32 odometer)
{
    db.exec(QStringLiteral("INSERT INTO Aut (AutKey, AutUse, AutNam, AutPurDate, AutPrice, AutOdo, "
                           "AutOdoDate, AutStrMile, AutLseEndMile, AutLseMths, AutProc, AutStrChk) "
                           "VALUES (?, 1, ?, ?, ?, ?, '2026-11-30', 12, 0, 0, ?, ?)"),
        {key, name, purchased, price, odometer, active ? -1 : 0, active ? -1 : 0});
    db.exec(QStringLiteral("INSERT INTO AutIns (InsKey, InsUse) VALUES (?, 1)"), {key});
    db.exec(QStringLiteral("INSERT INTO AutRec (RecKey, RecUse) VALUES (?, 1)"), {key});
    // The purchase is a log row of its own with the key times 100, so 1 gives 100 and the fill-ups
    // can start at 101. Its odometer reading of 12 is the AutStrMile written above; the price
    // stays in Aut and the log cost is 0.
    db.exec(
        QStringLiteral("INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogOdo, "
                       "LogName, LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, LogCost) "
                       "VALUES (?, 1, 'Pur', ?, ?, 12, 'Automobile Purchased', 0, 0, 0, 0, 0, 0)"),
        {key * 100, key, purchased});
}

// The caller gives the distance since the last fill-up; it is not worked out from earlier rows. It
// has to agree with the odometer readings: 46890 less 46500 gives the 390 passed for log row 102.
// The date must be ISO text, because the month column is parsed from it.
inline void addFillUp(const Database& db, qint32 logKey, qint32 aut, const QString& date,
    qint32 odometer, const QString& station, qint32 distance, double gallons, double price,
    const QString& comment = {})
{
    // Fill-up 101 costs 14.2 * 3.099 = 44.0058, stored as 44.01.
    const double cost = roundHalfEven(gallons * price, 2);
    // A distance of 0 marks a fill-up with nothing to measure from and stores an economy of 0.
    // Otherwise 390 miles on 15.5 gallons is 25.16, stored as 25.2; gallons must not be 0 then.
    const double economy = distance > 0 ? roundHalfEven(distance / gallons, 1) : 0.0;
    db.exec(
        QStringLiteral("INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, "
                       "LogOdo, LogName, LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, LogCost, "
                       "LogComment) VALUES (?, 1, 'Gas', ?, ?, ?, ?, ?, ?, ?, ?, 87, ?, ?, ?)"),
        {logKey, aut, date, QDate::fromString(date, Qt::ISODate).month(), odometer, station,
            distance, gallons, economy, price, cost, comment.isEmpty() ? QVariant() : comment});
}

// Serves both maintenance visits ("Mnt") and other expenses ("Oth"). The fuel and distance columns
// are not named in the statement and so keep the defaults of the table. An empty comment is stored
// as NULL, as it is for a fill-up.
inline void addExpense(const Database& db, qint32 logKey, const char* type, qint32 aut,
    const QString& date, qint32 odometer, const QVariant& name, double cost,
    const QString& comment = {})
{
    db.exec(QStringLiteral(
                "INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, "
                "LogOdo, LogName, LogCost, LogComment) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {logKey, QLatin1String(type), aut, date, QDate::fromString(date, Qt::ISODate).month(),
            odometer, name, cost, comment.isEmpty() ? QVariant() : comment});
}

// Months and miles are variants so that a task can lack either interval: an empty QVariant binds
// NULL, as for "Wash and Wax", which has months but no miles. The last date and mileage work the
// same way for a task without a recorded visit.
inline void addTask(const Database& db, qint32 key, qint32 aut, const QString& description,
    const char* type, const QVariant& months, const QVariant& miles, const QVariant& lastDate = {},
    const QVariant& lastMile = {}, const char* check = "Yes")
{
    db.exec(QStringLiteral("INSERT INTO AutCat (CatKey, CatUse, CatAut, CatDesc, CatTyp, CatChk, "
                           "CatOccMths, CatOccMile, CatLstDate, CatLstMile) "
                           "VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {key, aut, description, QLatin1String(type), QLatin1String(check), months, miles, lastDate,
            lastMile});
}

// Ties one task to one log row. A visit with three tasks therefore takes three calls with the same
// logKey and a new key each time.
inline void link(const Database& db, qint32 key, qint32 aut, qint32 logKey, qint32 taskKey)
{
    db.exec(
        QStringLiteral(
            "INSERT INTO LogCat (CatKey, CatUse, CatAut, CatLog, CatCat) VALUES (?, 1, ?, ?, ?)"),
        {key, aut, logKey, taskKey});
}

// The order matters: the automobiles come first because the updates after them change only rows
// that exist, and the last keys go into Opt at the end. One transaction spans the whole household
// and is committed after the final statement.
inline void writeHousehold(const Database& db)
{
    Transaction t(db);
    addAutomobile(
        db, kVan, QStringLiteral("Family Van"), true, QStringLiteral("2024-03-15"), 28450.0, 47305);
    addAutomobile(db, kSedan, QStringLiteral("Commuter Sedan"), true, QStringLiteral("2023-06-01"),
        21990.0, 61877);
    addAutomobile(db, kPickup, QStringLiteral("Old Pickup"), false, QStringLiteral("2009-04-20"),
        17500.0, 188420);
    db.exec(QStringLiteral(
        "UPDATE Aut SET AutVinNbr = '2T3DF4EV5CW123456', AutLicNbr = 'KVX 482', "
        "AutPurDlr = 'Lakeside Motors', AutPurAdr1 = '120 Shore Road', AutPurCity = 'Madison', "
        "AutPurSt = 'WI', AutPurZip = '53703', AutPurSlsmn = 'Dana Reyes', "
        "AutPurSlsmnPh = '608-555-0142', AutLseEndMile = 60000, AutLseMths = 48 WHERE AutKey = 1"));
    db.exec(QStringLiteral(
        "UPDATE AutIns SET InsPlcyNbr = 'PA-4471-09', InsCmpName = 'Badger Mutual', "
        "InsDed = 500, InsLiab = 412.5, InsComp = 188, InsColl = 296.4, InsPropDmg = 0, "
        "InsBodInj = 0, InsMedPymt = 0, InsTowLbr = 0, InsRentCar = 0, "
        "InsUD01 = 'Roadside plus', InsUP01 = 24, InsUP02 = 0, InsUP03 = 0 WHERE InsKey = 1"));
    db.exec(QStringLiteral("UPDATE AutRec SET RecOct = '87', RecEngOil = '5W-30', "
                           "RecTireSize = '225/65R17', RecTirePrsF = '35 psi' WHERE RecKey = 1"));

    addTask(db, 11, kVan, QStringLiteral("Change Oil"), "M", 3, 3000, QStringLiteral("2026-11-15"),
        47305);
    addTask(db, 12, kVan, QStringLiteral("Rotate Tires"), "M", 6, 6000,
        QStringLiteral("2026-10-25"), 46975);
    addTask(db, 13, kVan, QStringLiteral("Wash and Wax"), "A", 1, QVariant(),
        QStringLiteral("2026-11-15"), 47305);
    addTask(db, 14, kVan, QStringLiteral("Brake Inspection"), "S", 12, 12000,
        QStringLiteral("2026-11-15"), 47305);
    addTask(db, 15, kVan, QStringLiteral("Replace Wipers"), "R", QVariant(), QVariant(), QVariant(),
        QVariant(), "No ");
    addTask(db, 21, kSedan, QStringLiteral("Change Oil"), "M", 3, 3000,
        QStringLiteral("2026-11-20"), 61877);
    addTask(db, 31, kPickup, QStringLiteral("Grease Fittings"), "M", 6, QVariant());

    addFillUp(db, 101, kVan, QStringLiteral("2026-10-01"), 46500, QStringLiteral("Corner Station"),
        0, 14.2, 3.099);
    addFillUp(db, 102, kVan, QStringLiteral("2026-10-20"), 46890,
        QStringLiteral("Highway Fuel Stop"), 390, 15.5, 3.199,
        QStringLiteral("Road trip to the lake with the whole family and the dog"));
    addExpense(db, 103, "Mnt", kVan, QStringLiteral("2026-10-25"), 46975,
        QStringLiteral("Main Street Garage and Tire Center of Madison"), 612.4);
    addExpense(db, 104, "Oth", kVan, QStringLiteral("2026-11-02"), 47100,
        QStringLiteral("Car wash"), 12.0);
    // The distance is again the step from the previous reading, 47305 less 46890. At 16.01 gallons
    // this gives an economy of 25.9 and a cost of 48.81.
    addFillUp(db, 105, kVan, QStringLiteral("2026-11-15"), 47305, QStringLiteral("Corner Station"),
        415, 16.01, 3.049);
    addExpense(db, 106, "Mnt", kVan, QStringLiteral("2026-11-15"), 47305, QString(), 35.0);
    addExpense(db, 107, "Mnt", kVan, QStringLiteral("2026-11-15"), 47305,
        QStringLiteral("Quick Lube"), 49.99);

    addFillUp(db, 201, kSedan, QStringLiteral("2026-10-05"), 61000,
        QStringLiteral("Corner Station"), 0, 12.0, 3.129);
    addFillUp(db, 202, kSedan, QStringLiteral("2026-10-28"), 61402,
        QStringLiteral("Highway Fuel Stop"), 402, 11.8, 3.159);
    addExpense(db, 203, "Oth", kSedan, QStringLiteral("2025-12-30"), 55010,
        QStringLiteral("Registration renewal"), 148.0);
    addExpense(db, 204, "Mnt", kSedan, QStringLiteral("2026-11-20"), 61877,
        QStringLiteral("Quick Lube"), 49.99);

    addFillUp(db, 301, kPickup, QStringLiteral("2026-10-10"), 188420, QStringLiteral("Farm Co-op"),
        0, 20.5, 3.519);
    addExpense(db, 302, "Mnt", kPickup, QStringLiteral("2026-10-11"), 188430,
        QStringLiteral("Farm Co-op"), 20.0);

    // 103 performed three tasks; 106 and 107 share their day and odometer reading, and
    // their tasks interleave by description (Brake, Change, Wash).
    link(db, 1, kVan, 103, 12);
    // The tasks of 103 are linked as Rotate, Change, Brake, so a report that lists them as Brake,
    // Change, Rotate cannot owe that order to the link keys.
    link(db, 2, kVan, 103, 11);
    link(db, 3, kVan, 103, 14);
    link(db, 4, kVan, 106, 14);
    link(db, 5, kVan, 106, 13);
    link(db, 6, kVan, 107, 11);
    link(db, 7, kSedan, 204, 21);
    link(db, 8, kPickup, 302, 31);
    // These are the highest keys used above for automobiles, tasks, log rows and links. Adding a
    // row with a higher key means raising the matching number here.
    db.exec(QStringLiteral("UPDATE Opt SET OptLastAut = 3, OptLastAutCat = 31, OptLastLog = 302, "
                           "OptLastLogCat = 8"));
    t.commit();
}

// The task check's rows, as the check writes them.
inline void writeDueRows(const Database& db)
{
    Transaction t(db);
    // Clearing the table first lets the keys start at 1 again on each call.
    db.exec(QStringLiteral("DELETE FROM RptChk"));
    // The task names repeat descriptions from writeHousehold, and the overdue text is stored
    // ready-made, not computed from dates. The sedan has exactly one row, so a selection on
    // automobile 2 leaves a single line.
    const struct {
        qint32 aut;
        const char* task;
        const char* diff;
    } rows[] = {{kVan, "Change Oil", "12 days overdue and 1,250 miles overdue"},
        {kVan, "Wash and Wax", "20 days overdue"}, {kSedan, "Change Oil", "500 miles overdue"}};
    qint32 key = 0;
    for (const auto& r : rows)
        db.exec(QStringLiteral("INSERT INTO RptChk (RptChkKey, RptChkAut, RptChkFld, RptChkDiff) "
                               "VALUES (?, ?, ?, ?)"),
            {++key, r.aut, QLatin1String(r.task), QLatin1String(r.diff)});
    t.commit();
}

// A payment schedule as the calculators write it: the header row, then the opening row and
// one row a month, the interest in whole cents of the balance at the yearly rate.
inline void writeSchedule(
    const Database& db, double amount, double rate, int months, double payment, double tax)
{
    // The tax alone decides the kind of schedule: 0 writes a loan, anything above it a lease.
    const bool lease = tax > 0;
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM RptLn1"));
    db.exec(QStringLiteral("DELETE FROM RptLn2"));
    db.exec(QStringLiteral("INSERT INTO RptLn1 (RptLn1Key, RptLn1Amt, RptLn1Rte, RptLn1Mths, "
                           "RptLn1Tax, RptLn1Pymt) VALUES (1, ?, ?, ?, ?, ?)"),
        {amount, rate, months, lease ? QVariant(tax) : QVariant(), payment});
    double balance = amount;
    // Row 0 is the opening row, so 36 months give 37 rows. Its interest and principal stay NULL
    // and its balance is the full amount.
    for (int i = 0; i <= months; ++i) {
        QVariant interest;
        QVariant principal;
        if (i > 0) {
            // The rate is in percent, so balance * rate / 12 is already a month's interest in
            // cents. For 10000 at 7.75 that is 6458.33, rounded to 6458 and divided back to 64.58;
            // despite its name the variable holds whole currency units.
            const double cents = roundHalfEven(balance * rate / 12) / 100;
            // What the payment leaves after interest, and after tax on a lease, pays down the
            // balance. The loan's first month gives 312.21 - 64.58 = 247.63 and a balance of
            // 9752.37; the lease's gives 540.75 - 30.61 - 88.50 = 421.64. The last payment is not
            // adjusted, so the final balance is what the sums leave.
            const double part = payment - (lease ? tax : 0) - cents;
            balance -= part;
            interest = cents;
            principal = part;
        }
        // The opening row of a loan has no month number, while a lease numbers it 0. Tax is NULL
        // throughout a loan and in the opening row of a lease.
        db.exec(QStringLiteral("INSERT INTO RptLn2 (RptLn2Key, RptLn2Ln1, RptLn2Mth, RptLn2Prnc, "
                               "RptLn2Int, RptLn2Tax, RptLn2Amt) VALUES (?, 1, ?, ?, ?, ?, ?)"),
            {i, i == 0 && !lease ? QVariant() : QVariant(double(i)), principal, interest,
                lease && i > 0 ? QVariant(tax) : QVariant(), balance});
    }
    t.commit();
}

} // namespace reportfixture
