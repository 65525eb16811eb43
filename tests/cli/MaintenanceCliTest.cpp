#include "ChildProcess.h"
#include "CliRun.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "sample/SampleHousehold.h"
#include "sample/Version1xHousehold.h"
#include "store/Compaction.h"
#include "store/Conversion.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"

#include <QTest>

namespace {

// Starts drivetally-cli and kills it `afterMs` into its run, as a crash or a power cut would
// end it; it may have finished by then.
void killCliAfter(const QStringList& arguments, int afterMs)
{
    QProcess process;
    process.start(QStringLiteral(DRIVETALLY_CLI), arguments);
    QVERIFY(process.waitForStarted());
    if (!process.waitForFinished(afterMs))
        process.kill();
    process.waitForFinished();
}

} // namespace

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

    // What a compaction that was killed left (its temporary file and the lock file that marks
    // it as ours) never blocks the next one, which leaves nothing beside the file.
    void compactAfterAKilledCompaction_data()
    {
        QTest::addColumn<int>("afterMs");
        QTest::newRow("killed before its rename") << 0;
        for (const int ms : {10, 20, 30, 40})
            QTest::addRow("drivetally-cli killed after %d ms", ms) << ms;
    }

    void compactAfterAKilledCompaction()
    {
        QFETCH(int, afterMs);
        TestEnv env;
        const QString file = env.path("cars.mdb");
        SampleOptions options;
        options.lastDay = QDate(2026, 11, 30);
        writeSampleHousehold(file, options);
        if (afterMs == 0) {
            runInChild([&] {
                compactDatabaseFile(file, {}, [](CompactionStep reached) {
                    if (reached == CompactionStep::Checked)
                        killThisProcess();
                });
                return 0;
            });
            QCOMPARE(folderEntries(env.dir.path()),
                QStringList({"DBMntTmp.mdb", "DBMntTmp.mdb-lock", "cars.mdb"}));
        } else {
            killCliAfter({"compact", file}, afterMs);
        }
        QVERIFY(checkDatabaseFile(file).sound());

        const CliRun done = cli({"compact", file});
        QCOMPARE(done.exitCode, 0);
        QCOMPARE(done.out, QStringLiteral("DataBase Maintenance has completed successfully\n"));
        // Nothing of the killed run: the file and the folder of its backups.
        QCOMPARE(folderEntries(env.dir.path()), QStringList({"cars.backups", "cars.mdb"}));
        QCOMPARE(folderEntries(env.path("cars.backups")).filter("creating"), QStringList());
    }

    // A conversion killed at any point, the next one keeps the old file under the same kept
    // name: once, never also under cars.001.
    void convertAfterAKilledConversion_data()
    {
        QTest::addColumn<int>("afterMs");
        QTest::newRow("killed between the kept name and the rename") << 0;
        for (const int ms : {15, 30, 45, 60})
            QTest::addRow("drivetally-cli killed after %d ms", ms) << ms;
    }

    void convertAfterAKilledConversion()
    {
        QFETCH(int, afterMs);
        TestEnv env;
        const QString file = env.path("cars.mdb");
        Version1xOptions options;
        options.lastDay = QDate(2001, 6, 30);
        writeVersion1xHousehold(file, options);
        const QByteArray before = fileBytes(file);
        if (afterMs == 0) {
            runInChild([&] {
                struct KillOnReplacing final : ConversionProgress {
                    void creationProgress(int) override { }
                    void copyProgress(int) override { }
                    void status(const QString&) override { }
                    void problem(const QString&) override { }
                    void replacing() override { killThisProcess(); }
                } progress;
                convertVersion1xFile(
                    file, env.path("cars.v10"), env.clock.now(), [](const Database&, qint32) {},
                    &progress);
                return 0;
            });
            QCOMPARE(folderEntries(env.dir.path()),
                QStringList({"cars.mdb", "cars.mdb-converting", "cars.v10"}));
        } else {
            killCliAfter({"convert", file}, afterMs);
        }

        if (version1xVersion(file)) {
            QCOMPARE(fileBytes(file), before);
            const CliRun done = cli({"convert", file});
            QCOMPARE(done.exitCode, 0);
            QVERIFY2(done.out.startsWith("Converted " + file
                         + " to version 2.0; the old database is kept as " + env.path("cars.v10")
                         + ".\n"),
                qPrintable(done.out + done.err));
        }
        QCOMPARE(folderEntries(env.dir.path()), QStringList({"cars.mdb", "cars.v10"}));
        QCOMPARE(fileBytes(env.path("cars.v10")), before);
        QVERIFY(checkDatabaseFile(file).sound());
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
