#include "CliRun.h"
#include "JetFiles.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "store/Database.h"

#include <QTest>

// drivetally-cli on files of the old database engine: check, info and every other subcommand
// say what such a file is; convert converts it, and the converted household analyses as its
// twin does.
class JetCliTest : public QObject {
    Q_OBJECT

private slots:
    void checkAndInfoSayWhatTheFileIs_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("what");
        QTest::newRow("schema 2.0") << "household-v20.mdb"
                                    << "a database of the old engine (Jet 4) with schema 2.0";
        QTest::newRow("schema 2.0, Access 2002-2003")
            << "household-v20-2003.mdb"
            << "a database of the old engine (Jet 4) with schema 2.0";
        QTest::newRow("version 1.x") << "household-v1x.mdb"
                                     << "a database of the old engine (Jet 4) with schema 1.0";
        QTest::newRow("version 1.x edge cases")
            << "edge-v1x.mdb"
            << "a database of the old engine (Jet 4) with schema 1.0";
    }

    void checkAndInfoSayWhatTheFileIs()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, what);
        TestEnv env;
        const QString file = copyJetFixture(fixture, env.path("old cars.mdb"));
        const FileStamp before = stampOf(file);
        const QString told = "drivetally-cli: " + file + " is " + what
            + "; convert it with drivetally-cli convert \"" + file + "\".\n";

        const CliRun check = cli({"check", file});
        QCOMPARE(check.exitCode, 1);
        QCOMPARE(check.out, QString());
        QCOMPARE(check.err, told);

        const CliRun info = cli({"info", file});
        QCOMPARE(info.exitCode, 1);
        QVERIFY2(info.out.startsWith("Database: " + file + "\nEngine: Jet 4\nRows:\n"),
            qPrintable(info.out));
        QVERIFY(info.out.contains("\n  Opt          1\n"));
        QCOMPARE(info.err, told);

        const CliRun due = cli({"due", file});
        QCOMPARE(due.exitCode, 1);
        QVERIFY2(due.err.contains("because the file is " + what
                     + ", which is converted before "
                       "Drivetally works in it"),
            qPrintable(due.err));
        QCOMPARE(stampOf(file), before);
    }

    // Converted, the household gives the figures its twin of our engine gives.
    void convertedHouseholdAnalysesAsItsTwin_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("twin");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("schema 2.0")
            << "household-v20.mdb"
            << "household-v20.sqlite"
            << "Converted %1, a database of the old engine (Jet 4) with schema 2.0, to version "
               "2.0; the old database is kept as %2.\nThe fuel economy and the tasks' last "
               "occurrences agree with the transactions: nothing was recomputed.\nRows:\n";
        QTest::newRow("version 1.x")
            << "household-v1x.mdb"
            << "household-v1x.sqlite"
            << "Converted %1, a database of the old engine (Jet 4) with schema 1.0, to version "
               "2.0; the old database is kept as %2.\nRows:\n";
    }

    void convertedHouseholdAnalysesAsItsTwin()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, twin);
        QFETCH(QString, firstLine);
        TestEnv env;
        const QString file = copyJetFixture(fixture, env.path("cars.mdb"));
        const FileStamp before = stampOf(file);
        const QString expected = copyJetFixture(twin, env.path("twin.mdb"));
        if (twin.contains("v1x"))
            QCOMPARE(cli({"convert", expected}).exitCode, 0);

        const CliRun converted = cli({"convert", file});
        QCOMPARE(converted.exitCode, 0);
        QVERIFY2(converted.out.startsWith(firstLine.arg(file, env.path("cars.v10"))),
            qPrintable(converted.out));
        QCOMPARE(stampOf(env.path("cars.v10")), before);
        QCOMPARE(cli({"check", file}).exitCode, 0);

        QList<qint64> automobiles;
        {
            const Database db = Database::open(file, Database::Access::ReadOnly);
            QSqlQuery q = db.query("SELECT AutKey FROM Aut ORDER BY AutKey");
            while (q.next())
                automobiles.append(q.value(0).toLongLong());
        }
        QVERIFY(!automobiles.isEmpty());
        for (const qint64 key : automobiles) {
            const QStringList args
                = {"--automobile", QString::number(key), "--as-of", "2027-01-01"};
            const CliRun mine = cli(QStringList({"analysis", file}) + args);
            const CliRun theirs = cli(QStringList({"analysis", expected}) + args);
            QCOMPARE(mine.exitCode, 0);
            QCOMPARE(mine.out, theirs.out);
        }

        const CliRun again = cli({"convert", file});
        QCOMPARE(again.exitCode, 1);
        QVERIFY(again.err.contains("it is a database of version 2.0 already"));
    }
};

DRIVETALLY_TEST_MAIN(JetCliTest)
#include "JetCliTest.moc"
