#include "CliRun.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "sample/Version1xHousehold.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"

#include <QTest>

// drivetally-cli compact and convert, as a script uses them.
class MaintenanceCliTest : public QObject {
    Q_OBJECT

private slots:
    void compactPrintsTheOutcome()
    {
        TestEnv env;
        const QString file = env.path("cars.mdb");
        createDatabaseFile(file, env.clock.now().addDays(-90));
        const CliRun done = cli({"compact", file});
        QCOMPARE(done.exitCode, 0);
        QCOMPARE(done.out, QStringLiteral("DataBase Maintenance has completed successfully\n"));
        QCOMPARE(
            Database::open(file).scalar("SELECT count(*) FROM USysLogCmp WHERE CmpYes = 1").toInt(),
            1);

        QFile(env.path("DBMntTmp.mdb")).open(QIODevice::WriteOnly);
        const QByteArray before = fileBytes(file);
        const CliRun refused = cli({"compact", file});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY(refused.out.isEmpty());
        QVERIFY(refused.err.startsWith("DataBase Maintenance did not complete successfully\n\nA "
                                       "file named DBMntTmp.mdb is already in the folder"));
        QCOMPARE(fileBytes(file), before);

        QCOMPARE(cli({"compact"}).exitCode, 2);
    }

    void convertPrintsTheKeptFileAndTheRows()
    {
        TestEnv env;
        const QString file = env.path("cars.mdb");
        {
            Version1xFile old(file);
            old.insert("Aut", {{"AutKey", 1}, {"AutNam", "Van"}});
            old.insert("Gas", {{"GasAut", 1}, {"GasDate", "2000-01-01"}, {"GasOdo", 100}});
            old.insert("Mnt", {{"MntKey", 1}, {"MntAut", 1}, {"MntDate", "2000-01-02"}});
            for (const char* table : {"MntApp", "MntSaf", "MntMt1", "MntMt2", "MntRp1"})
                old.insert(table, {{QString(table) + "Key", 1}});
        }
        const CliRun done = cli({"convert", file});
        QCOMPARE(done.exitCode, 0);
        QVERIFY2(done.out.startsWith("Converted " + file
                     + " to version 2.0; the old database is kept as " + env.path("cars.v10")
                     + ".\nRows:\n"),
            qPrintable(done.out));
        QVERIFY(done.out.contains("\n  Log          3\n"));
        QVERIFY(done.out.contains("\n  Opt          1\n"));
        QCOMPARE(done.err,
            QStringLiteral("drivetally-cli: Error occured while processing MntRp2 records\n"));
        QCOMPARE(Database::open(file).scalar("SELECT OptDBVers FROM Opt").toDouble(), 2.0);
    }

    // Files that are not of version 1.x are refused and left as they were.
    void convertRefusesOtherFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("version 2.0") << "v2"
                                     << "it is a database of version 2.0 already.";
        QTest::newRow("not a database")
            << "text"
            << "it is not a database of version 1.x (the file is not a database).";
        QTest::newRow("no extension to keep it by") << "no extension"
                                                    << "its name has no extension";
    }

    void convertRefusesOtherFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        TestEnv env;
        QString file = env.path("cars.mdb");
        if (kind == "v2") {
            createDatabaseFile(file, env.clock.now());
        } else if (kind == "text") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a database at all");
        } else {
            file = env.path("cars");
            Version1xFile(file, 1.0);
        }
        const QByteArray before = fileBytes(file);
        const CliRun refused = cli({"convert", file});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.startsWith(
                     "drivetally-cli: " + file + " was not converted and is as it was: " + says),
            qPrintable(refused.err));
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(folderEntries(env.dir.path()).size(), 1);
    }
};

DRIVETALLY_TEST_MAIN(MaintenanceCliTest)
#include "MaintenanceCliTest.moc"
