#include "CliRun.h"
#include "PdfText.h"
#include "ReportFixture.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "reports/ReportChoice.h"

#include <QTest>

using namespace reportfixture;

// drivetally-cli report as a script uses it: the six reports chosen as on the screen, any
// layout with a formula, the screen's refusals, and a hostile formula that changes nothing.
class ReportCliTest : public QObject {
    Q_OBJECT

private:
    struct Household {
        Household()
        {
            path = env.createOpenDatabase(QStringLiteral("Family Cars.mdb"));
            writeHousehold(Database::open(path));
        }
        QString pdf(const QString& name) const { return env.path(name + QStringLiteral(".pdf")); }
        QString text(const QString& name) const
        {
            QString problem;
            const QString text = pdftext::read(pdf(name), &problem);
            if (!problem.isEmpty())
                QTest::qFail(qPrintable(problem), __FILE__, __LINE__);
            return text;
        }
        TestEnv env;
        QString path;
    };

private slots:
    // The same report as the screen's Save as PDF: the gasoline report of one automobile in
    // metric units, for a range.
    void aReportOfTheScreenAsAPdfFile()
    {
        Household h;
        const CliRun run = cli({QStringLiteral("report"), h.path, QStringLiteral("gasoline"),
            QStringLiteral("--automobile"), QStringLiteral("1"), QStringLiteral("--from"),
            QStringLiteral("2026-10-20"), QStringLiteral("--metric"), QStringLiteral("--pdf"),
            h.pdf(QStringLiteral("gas")), QStringLiteral("--as-of"), QStringLiteral("2026-12-15")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out,
            QStringLiteral("Wrote %1: Drivetally v2.1 - Gasoline Transactions, 1 page.\n")
                .arg(h.pdf(QStringLiteral("gas"))));
        const QString text = h.text(QStringLiteral("gas"));
        QVERIFY(text.startsWith(QStringLiteral("Drivetally v2.1 - Gasoline Transactions Printed "
                                               "12/15/2026\nFamily Cars.mdb Distances in "
                                               "kilometers, fuel in liters\nFamily Van\n")));
        QVERIFY(text.contains(QStringLiteral("Date Station Odometer Kilometers Liters")));
        QVERIFY(text.contains(QStringLiteral("10/20/2026 Highway Fuel Stop 46,890 390")));
        QVERIFY(text.contains(QStringLiteral("11/15/2026 Corner Station 47,305 415")));
        QVERIFY(!text.contains(QStringLiteral("10/1/2026")));
        QVERIFY(!text.contains(QStringLiteral("Commuter Sedan")));
    }

    // The maintenance report works its rows out as the screen does, into a work table of its
    // connection's own: printing writes nothing into the database, and leaves the rows a
    // running program put in the file's own table as they were.
    void theMaintenanceReportWritesNothingIntoTheFile()
    {
        Household h;
        Database::open(h.path).exec(QStringLiteral(
            "INSERT INTO RptMnt (RptMntKey, RptMntAut, RptMntLoc) VALUES (1, 1, 'the screen''s')"));
        const QByteArray before = fileBytes(h.path);
        const CliRun run = cli({QStringLiteral("report"), h.path, QStringLiteral("maintenance"),
            QStringLiteral("--types"), QStringLiteral("as"), QStringLiteral("--pdf"),
            h.pdf(QStringLiteral("mnt"))});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(fileBytes(h.path), before);
        const QString text = h.text(QStringLiteral("mnt"));
        QVERIFY(text.contains(QStringLiteral("Total for Family Van: 2 visits")));
        QVERIFY(text.contains(QStringLiteral("Brake Inspection, Wash and Wax")));
        QVERIFY(!text.contains(QStringLiteral("the screen's")));
    }

    void refusalsAreTheScreensMessages_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("inactive automobile")
            << QStringList {"information", "--automobile", "3"} << ReportText::automobileRequired();
        QTest::newRow("unknown automobile")
            << QStringList {"combined", "--automobile", "99"} << ReportText::automobileRequired();
        QTest::newRow("start after end") << QStringList {"other", "--from", "2000-10-01", "--to",
            "2000-02-01"} << ReportText::startAfterEnd();
        QTest::newRow("no task type")
            << QStringList {"maintenance", "--types="} << ReportText::typeRequired();
        QTest::newRow("no maintenance in the range") << QStringList {"maintenance", "--automobile",
            "2", "--to", "2026-01-01"} << ReportText::noMaintenance();
    }

    void refusalsAreTheScreensMessages()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        Household h;
        const CliRun run = cli(QStringList {QStringLiteral("report"), h.path} + arguments
            + QStringList {QStringLiteral("--pdf"), h.pdf(QStringLiteral("refused"))});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err.trimmed().split(QLatin1Char('\n')).constLast(),
            QStringLiteral("drivetally-cli: ") + message);
        QVERIFY(!QFile::exists(h.pdf(QStringLiteral("refused"))));
    }

    void anyLayoutWithAFormula()
    {
        Household h;
        writeDueRows(Database::open(h.path));
        const CliRun run = cli({QStringLiteral("report"), h.path, QStringLiteral("--layout"),
            QStringLiteral("rptchk.rpt"), QStringLiteral("--formula"),
            QStringLiteral("{RptChk.RptChkAut} = 2"), QStringLiteral("--pdf"),
            h.pdf(QStringLiteral("due"))});
        QCOMPARE(run.exitCode, 0);
        const QString text = h.text(QStringLiteral("due"));
        QVERIFY(text.startsWith(QStringLiteral("Drivetally v2.1 - Maintenance and Upkeep Due ")));
        QVERIFY(text.contains(
            QStringLiteral("Commuter Sedan\nTask Overdue\nChange Oil 500 miles overdue\n")));
        QVERIFY(!text.contains(QStringLiteral("Family Van")));
    }

    // A formula that tries to reach the database is refused before anything is read or
    // written: the file stays byte for byte as it was and no PDF appears.
    void aHostileFormulaChangesNothing_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("message");
        QTest::newRow("second statement")
            << "{Log.LogType} = 'Gas'; DELETE FROM Log"
            << "Selection formula error at position 22: \";\" has no place in a selection formula.";
        QTest::newRow("quote breaking out")
            << "{Log.LogName} = '' OR 1=1 --'"
            << "Selection formula error at position 27: \"-\" has no place in a selection formula.";
        QTest::newRow("table outside the layout")
            << "{Opt.OptKey} = 9999"
            << "Selection formula error at position 1: this report does not read the table Opt.";
    }

    void aHostileFormulaChangesNothing()
    {
        QFETCH(QString, formula);
        QFETCH(QString, message);
        Household h;
        const QByteArray before = fileBytes(h.path);
        const CliRun run = cli({QStringLiteral("report"), h.path, QStringLiteral("--layout"),
            QStringLiteral("rptgas.rpt"), QStringLiteral("--formula"), formula,
            QStringLiteral("--pdf"), h.pdf(QStringLiteral("hostile"))});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err.trimmed().split(QLatin1Char('\n')).constLast(),
            QStringLiteral("drivetally-cli: ") + message);
        QCOMPARE(fileBytes(h.path), before);
        QVERIFY(!QFile::exists(h.pdf(QStringLiteral("hostile"))));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown report") << QStringList {"costs", "--pdf", "x.pdf"};
        QTest::newRow("no PDF") << QStringList {"combined"};
        QTest::newRow("not a date")
            << QStringList {"combined", "--from", "1/1/2000", "--pdf", "x.pdf"};
        QTest::newRow("no such type")
            << QStringList {"maintenance", "--types", "AX", "--pdf", "x.pdf"};
        QTest::newRow("a formula without a layout")
            << QStringList {"combined", "--formula", "{Aut.AutKey} = 1", "--pdf", "x.pdf"};
        QTest::newRow("screen options with a layout")
            << QStringList {"--layout", "rptgas.rpt", "--metric", "--pdf", "x.pdf"};
        QTest::newRow("not a layout") << QStringList {"--layout", "notes.txt", "--pdf", "x.pdf"};
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        Household h;
        const CliRun run = cli(QStringList {QStringLiteral("report"), h.path} + arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(!run.err.isEmpty());
    }
};

DRIVETALLY_TEST_MAIN(ReportCliTest)
#include "ReportCliTest.moc"
