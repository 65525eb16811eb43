#include "ReportFixture.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "reports/MaintenanceRows.h"
#include "reports/ReportChoice.h"

#include <QSqlQuery>
#include <QTest>

using namespace reportfixture;

namespace {

// Each printed row in short: the group's heading and the first cells.
QStringList printedRows(const ReportDocument& document, int cells = 3)
{
    QStringList out;
    for (const ReportSection& section : document.sections) {
        for (const ReportRecord& record : section.records)
            out.append(record.heading);
        for (const ReportGroup& group : section.groups) {
            for (const ReportRow& row : group.rows) {
                if (row.kind != ReportRow::Kind::Detail)
                    continue;
                out.append(group.heading + QStringLiteral(": ")
                    + row.cells.mid(0, cells).join(QStringLiteral(" / ")));
            }
        }
    }
    return out;
}

// RptMnt as "key aut date month odometer shop cost: tasks" lines.
QStringList maintenanceRows(const Database& db)
{
    QSqlQuery q = db.query(QStringLiteral(
        "SELECT RptMntKey, RptMntAut, RptMntDate, RptMntMth, RptMntOdo, "
        "coalesce(RptMntLoc, '(none)'), RptMntCost, RptMntTask FROM RptMnt ORDER BY RptMntKey"));
    QStringList out;
    while (q.next()) {
        out.append(QStringLiteral("%1 %2 %3 %4 %5 %6 %7: %8")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                           q.value(6).toString(), q.value(7).toString()));
    }
    return out;
}

ReportChoice choice(ReportKind kind, qint32 autKey, QDate start = QDate(1900, 1, 1),
    QDate end = QDate(9999, 12, 31), MaintenanceTypes types = {})
{
    return ReportChoice {kind, autKey, start, end, types};
}

} // namespace

// The Reports screen's core: its checks in order, the formula of every report, the rows those
// formulas select, and the maintenance report's work table.
class ReportChoiceTest : public QObject {
    Q_OBJECT

private:
    struct Household {
        Household()
        {
            path = env.createOpenDatabase();
            writeHousehold(Database::open(path));
        }
        TestEnv env;
        QString path;
    };

private slots:
    void checks_data()
    {
        QTest::addColumn<int>("autKey"); // -1: nothing chosen
        QTest::addColumn<int>("report"); // -1: none checked
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("types");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        const auto row
            = [](const char* name, int autKey, int report, const char* start, const char* end,
                  const char* types, const QString& message, const char* field) {
                  QTest::newRow(name)
                      << autKey << report << QString::fromLatin1(start) << QString::fromLatin1(end)
                      << QString::fromLatin1(types) << message << QString::fromLatin1(field);
              };
        const int info = int(ReportKind::Information);
        const int last = int(ReportKind::LastOccurrence);
        const int combined = int(ReportKind::Combined);
        const int gas = int(ReportKind::Gasoline);
        const int mnt = int(ReportKind::Maintenance);
        const int other = int(ReportKind::Other);
        const QString passes;
        row("no automobile, no report", -1, -1, "1/1/1900", "12/31/9999", "AMORS",
            ReportText::automobileRequired(), "AutKey");
        row("no automobile comes first", -1, combined, "x", "y", "",
            ReportText::automobileRequired(), "AutKey");
        row("no report: nothing happens", 0, -1, "x", "y", "", passes, "");
        row("information ignores the dates", 0, info, "not a date", "", "", passes, "");
        row("last occurrence ignores the dates", 2, last, "", "13/45/2000", "", passes, "");
        row("start not a date", 0, combined, "2/30/2000", "12/31/9999", "AMORS",
            ReportText::startDateRequired(), "tboxDateStart");
        row("end not a date", 0, gas, "1/1/1900", "", "AMORS", ReportText::endDateRequired(),
            "tboxDateEnd");
        row("start after end", 0, other, "10/1/2000", "2/1/2000", "AMORS",
            ReportText::startAfterEnd(), "tboxDateStart");
        row("start before end", 0, other, "2/1/2000", "10/1/2000", "AMORS", passes, "");
        row("equal dates", 1, gas, "2/1/2000", "2/1/2000", "AMORS", passes, "");
        row("no task type", 0, mnt, "1/1/1900", "12/31/9999", "", ReportText::typeRequired(),
            "cboxMntApp");
        row("dates before types", 0, mnt, "10/1/2000", "2/1/2000", "", ReportText::startAfterEnd(),
            "tboxDateStart");
        row("one type is enough", 0, mnt, "1/1/1900", "12/31/9999", "S", passes, "");
        row("types matter only to maintenance", 0, combined, "1/1/1900", "12/31/9999", "", passes,
            "");
    }

    void checks()
    {
        QFETCH(int, autKey);
        QFETCH(int, report);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, types);
        QFETCH(QString, message);
        QFETCH(QString, field);
        ReportForm form;
        if (autKey >= 0)
            form.autKey = autKey;
        if (report >= 0)
            form.report = ReportKind(report);
        form.dateStart = start;
        form.dateEnd = end;
        form.types = *MaintenanceTypes::fromLetters(types);
        const ReportCheck check = checkReportForm(form, QDate(2026, 12, 15));
        if (message.isEmpty()) {
            QVERIFY2(
                !check.failure, qPrintable(check.failure ? check.failure->message : QString()));
            QCOMPARE(check.choice.has_value(), report >= 0);
        } else {
            QVERIFY(check.failure);
            QCOMPARE(check.failure->message, message);
            QCOMPARE(check.failure->field, field);
            QVERIFY(!check.choice);
        }
    }

    void formulas_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("autKey");
        QTest::addColumn<QString>("formula");
        const auto row = [](const char* name, ReportKind kind, int autKey, const char* formula) {
            QTest::newRow(name) << int(kind) << autKey << QString::fromLatin1(formula);
        };
        row("information, all", ReportKind::Information, 0, "{Aut.AutProc} = True");
        row("information, one", ReportKind::Information, 12, "{Aut.AutKey} = 12");
        row("last occurrence, all", ReportKind::LastOccurrence, 0, "{Aut.AutProc} = True");
        row("last occurrence, one", ReportKind::LastOccurrence, 3, "{Aut.AutKey} = 3");
        row("maintenance, all", ReportKind::Maintenance, 0, "{Aut.AutProc} = True");
        row("maintenance, one", ReportKind::Maintenance, 7, "{Aut.AutKey} = 7");
        row("combined, all", ReportKind::Combined, 0,
            "{Aut.AutProc} = True and {Log.LogType} <> 'Pur' and {Log.LogDate} >= Date(2000,2,1) "
            "And {Log.LogDate} <= Date(2000,10,1)");
        row("combined, one", ReportKind::Combined, 2,
            "{Log.LogAut} = 2 and {Log.LogType} <> 'Pur' and {Log.LogDate} >= Date(2000,2,1) "
            "And {Log.LogDate} <= Date(2000,10,1)");
        row("gasoline, all", ReportKind::Gasoline, 0,
            "{Aut.AutProc} = True and {Log.LogType} = 'Gas' and {Log.LogDate} >= Date(2000,2,1) "
            "And {Log.LogDate} <= Date(2000,10,1)");
        row("gasoline, one", ReportKind::Gasoline, 15,
            "{Log.LogAut} = 15 and {Log.LogType} = 'Gas' and {Log.LogDate} >= Date(2000,2,1) "
            "And {Log.LogDate} <= Date(2000,10,1)");
        row("other, all", ReportKind::Other, 0,
            "{Aut.AutProc} = True and {Log.LogType} = 'Oth' and {Log.LogDate} >= Date(2000,2,1) "
            "And {Log.LogDate} <= Date(2000,10,1)");
        row("other, one", ReportKind::Other, 1,
            "{Log.LogAut} = 1 and {Log.LogType} = 'Oth' and {Log.LogDate} >= Date(2000,2,1) "
            "And {Log.LogDate} <= Date(2000,10,1)");
    }

    void formulas()
    {
        QFETCH(int, report);
        QFETCH(int, autKey);
        QFETCH(QString, formula);
        QCOMPARE(reportFormula(
                     choice(ReportKind(report), autKey, QDate(2000, 2, 1), QDate(2000, 10, 1))),
            formula);
    }

    // The formulas of All and One automobile against the household: inactive automobiles,
    // purchase rows and dates outside the range stay out.
    void formulasSelectTheExpectedRows_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("autKey");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QStringList>("rows");
        const QDate first(1900, 1, 1);
        const QDate last(9999, 12, 31);
        QTest::newRow("information, all") << int(ReportKind::Information) << 0 << first << last
                                          << QStringList {"Commuter Sedan", "Family Van"};
        QTest::newRow("information, one") << int(ReportKind::Information) << int(kVan) << first
                                          << last << QStringList {"Family Van"};
        QTest::newRow("last occurrence, one")
            << int(ReportKind::LastOccurrence) << int(kSedan) << first << last
            << QStringList {"Commuter Sedan: Change Oil / Maintenance / Yes"};
        QTest::newRow("last occurrence, all")
            << int(ReportKind::LastOccurrence) << 0 << first << last
            << QStringList {"Commuter Sedan: Change Oil / Maintenance / Yes",
                   "Family Van: Brake Inspection / Safety / Yes",
                   "Family Van: Change Oil / Maintenance / Yes",
                   "Family Van: Replace Wipers / Repair / No",
                   "Family Van: Rotate Tires / Maintenance / Yes",
                   "Family Van: Wash and Wax / Appearance / Yes"};
        QTest::newRow("combined, all, October")
            << int(ReportKind::Combined) << 0 << QDate(2026, 10, 1) << QDate(2026, 10, 31)
            << QStringList {"Commuter Sedan: 10/5/2026 / Gasoline / Corner Station",
                   "Commuter Sedan: 10/28/2026 / Gasoline / Highway Fuel Stop",
                   "Family Van: 10/1/2026 / Gasoline / Corner Station",
                   "Family Van: 10/20/2026 / Gasoline / Highway Fuel Stop",
                   "Family Van: 10/25/2026 / Maintenance / Main Street Garage and Tire Center of "
                   "Madison"};
        QTest::newRow("combined, one, the range's last day included")
            << int(ReportKind::Combined) << int(kSedan) << QDate(2025, 12, 30) << QDate(2026, 10, 5)
            << QStringList {"Commuter Sedan: 12/30/2025 / Other / Registration renewal",
                   "Commuter Sedan: 10/5/2026 / Gasoline / Corner Station"};
        QTest::newRow("combined of an inactive automobile by its key")
            << int(ReportKind::Combined) << int(kPickup) << first << last
            << QStringList {"Old Pickup: 10/10/2026 / Gasoline / Farm Co-op",
                   "Old Pickup: 10/11/2026 / Maintenance / Farm Co-op"};
        QTest::newRow("gasoline, all")
            << int(ReportKind::Gasoline) << 0 << first << last
            << QStringList {"Commuter Sedan: 10/5/2026 / Corner Station / 61,000",
                   "Commuter Sedan: 10/28/2026 / Highway Fuel Stop / 61,402",
                   "Family Van: 10/1/2026 / Corner Station / 46,500",
                   "Family Van: 10/20/2026 / Highway Fuel Stop / 46,890",
                   "Family Van: 11/15/2026 / Corner Station / 47,305"};
        QTest::newRow("gasoline, one, from a day on")
            << int(ReportKind::Gasoline) << int(kVan) << QDate(2026, 10, 20) << last
            << QStringList {"Family Van: 10/20/2026 / Highway Fuel Stop / 46,890",
                   "Family Van: 11/15/2026 / Corner Station / 47,305"};
        QTest::newRow("other, all")
            << int(ReportKind::Other) << 0 << first << last
            << QStringList {"Commuter Sedan: 12/30/2025 / Registration renewal / 55,010",
                   "Family Van: 11/2/2026 / Car wash / 47,100"};
        QTest::newRow("other, none in the range")
            << int(ReportKind::Other) << 0 << QDate(2026, 11, 3) << last << QStringList {};
        QTest::newRow("maintenance, one")
            << int(ReportKind::Maintenance) << int(kSedan) << first << last
            << QStringList {"Commuter Sedan: 11/20/2026 / 61,877 / Quick Lube"};
    }

    void formulasSelectTheExpectedRows()
    {
        QFETCH(int, report);
        QFETCH(int, autKey);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QStringList, rows);
        Household h;
        ReportRun run;
        {
            const Database db = Database::open(h.path);
            run = runReportChoice(
                db, h.path, choice(ReportKind(report), autKey, start, end), false);
        }
        QVERIFY(run.request);
        const PreparedReport prepared = prepareReport(*run.request, h.env.clock.today());
        QVERIFY2(prepared.report, qPrintable(prepared.error));
        QCOMPARE(printedRows(collectReport(*prepared.report)), rows);
    }

    void theRequestCarriesTheLayoutOfTheUnits()
    {
        Household h;
        const Database db = Database::open(h.path);
        const ReportRun us = runReportChoice(db, h.path, choice(ReportKind::Gasoline, 0), false);
        QCOMPARE(*us.request,
            (ReportRequest {QStringLiteral(" - Gasoline Transactions"), h.path,
                reportFormula(choice(ReportKind::Gasoline, 0)), QStringLiteral("rptgas.rpt")}));
        const ReportRun metric = runReportChoice(db, h.path, choice(ReportKind::Other, 2), true);
        QCOMPARE(metric.request->layout, QStringLiteral("rptothc.rpt"));
        QCOMPARE(metric.request->titleSuffix, QStringLiteral(" - Other Transactions"));
    }

    // One row per visit, its tasks in description order: a visit's three tasks make one row,
    // and two visits of one day and odometer reading whose tasks interleave by description
    // stay two rows. The shop name is cut to forty characters; none is stored as no value.
    void maintenanceRowsOfEveryActiveAutomobile()
    {
        Household h;
        const Database db = Database::open(h.path);
        QCOMPARE(RptMnt(db, 0, QDate(1900, 1, 1), QDate(9999, 12, 31), {}), 4);
        QCOMPARE(maintenanceRows(db),
            (QStringList {"1 2 2026-11-20 11 61877 Quick Lube 49.99: Change Oil",
                "2 1 2026-10-25 10 46975 Main Street Garage and Tire Center of Ma 612.4: "
                "Brake Inspection, Change Oil, Rotate Tires",
                "3 1 2026-11-15 11 47305 (none) 35: Brake Inspection, Wash and Wax",
                "4 1 2026-11-15 11 47305 Quick Lube 49.99: Change Oil"}));
    }

    void maintenanceRowsTakeTheTypesAndTheRange_data()
    {
        QTest::addColumn<int>("autKey");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("types");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("appearance only: only its task is listed")
            << 0 << QDate(1900, 1, 1) << "A"
            << QStringList {"1 1 2026-11-15 11 47305 (none) 35: Wash and Wax"};
        QTest::newRow("safety and repair")
            << int(kVan) << QDate(1900, 1, 1) << "RS"
            << QStringList {"1 1 2026-10-25 10 46975 Main Street Garage and Tire Center of Ma "
                            "612.4: Brake Inspection",
                   "2 1 2026-11-15 11 47305 (none) 35: Brake Inspection"};
        QTest::newRow("from a day on")
            << 0 << QDate(2026, 11, 16) << "AMORS"
            << QStringList {"1 2 2026-11-20 11 61877 Quick Lube 49.99: Change Oil"};
        QTest::newRow("an inactive automobile by its key")
            << int(kPickup) << QDate(1900, 1, 1) << "M"
            << QStringList {"1 3 2026-10-11 10 188430 Farm Co-op 20: Grease Fittings"};
    }

    void maintenanceRowsTakeTheTypesAndTheRange()
    {
        QFETCH(int, autKey);
        QFETCH(QDate, start);
        QFETCH(QString, types);
        QFETCH(QStringList, rows);
        Household h;
        const Database db = Database::open(h.path);
        QCOMPARE(
            RptMnt(db, autKey, start, QDate(9999, 12, 31), *MaintenanceTypes::fromLetters(types)),
            int(rows.size()));
        QCOMPARE(maintenanceRows(db), rows);
    }

    // Each run empties the table first; a run that finds nothing leaves it empty and refuses.
    void maintenanceRowsAreOnlyTheLatestRuns()
    {
        Household h;
        const Database db = Database::open(h.path);
        QCOMPARE(RptMnt(db, 0, QDate(1900, 1, 1), QDate(9999, 12, 31), {}), 4);
        QCOMPARE(RptMnt(db, kSedan, QDate(1900, 1, 1), QDate(9999, 12, 31), {}), 1);
        QCOMPARE(maintenanceRows(db).size(), 1);
        const ReportRun run = runReportChoice(db, h.path,
            choice(ReportKind::Maintenance, kSedan, QDate(2000, 1, 1), QDate(2000, 12, 31)), false);
        QVERIFY(!run.request);
        QCOMPARE(run.refusal, ReportText::noMaintenance());
        QCOMPARE(maintenanceRows(db), QStringList());
    }

    void shopNamesAreCutToFortyCharactersNeverInHalf()
    {
        Household h;
        const Database db = Database::open(h.path);
        // A character outside the basic plane at the fortieth place stays whole.
        const QString name = QString(39, QLatin1Char('a')) + QStringLiteral("\U0001F697bbbbbbb");
        db.exec(QStringLiteral("UPDATE Log SET LogName = ? WHERE LogKey = 204"), {name});
        QCOMPARE(RptMnt(db, kSedan, QDate(1900, 1, 1), QDate(9999, 12, 31), {}), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT RptMntLoc FROM RptMnt")).toString(),
            QString(39, QLatin1Char('a')) + QStringLiteral("\U0001F697"));
    }
};

DRIVETALLY_TEST_MAIN(ReportChoiceTest)
#include "ReportChoiceTest.moc"
