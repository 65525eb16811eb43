#include "ChildProcess.h"
#include "FileFaults.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "session/Backups.h"
#include "session/DatabaseMaintenance.h"
#include "session/DatabaseSession.h"
#include "store/Compaction.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"

#include <QDir>
#include <QTest>
#include <cerrno>

namespace {

using Kind = ScriptedPrompts::Shown::Kind;

// A database last maintained 60 days ago, so that opening it would remind.
QString databaseDueForMaintenance(TestEnv& env, const QString& name = QStringLiteral("cars.mdb"))
{
    const QString file = env.path(name);
    createDatabaseFile(file, env.clock.now().addDays(-60));
    return file;
}

QStringList maintenanceLog(const QString& file)
{
    QStringList rows;
    Database db = Database::open(file);
    QSqlQuery q = db.query(QStringLiteral("SELECT CmpDate, CmpYes FROM USysLogCmp ORDER BY 1"));
    while (q.next())
        rows.append(q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString());
    return rows;
}

} // namespace

// Utility > Database Maintenance as the user meets it: the question, the refusal, the dialog,
// the outcome, and what is on disk afterwards.
class DatabaseMaintenanceTest : public QObject {
    Q_OBJECT

private slots:
    void noOrCancelChangesNothing_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No to the question") << false;
        QTest::newRow("dialog cancelled") << true;
    }

    void noOrCancelChangesNothing()
    {
        QFETCH(bool, yes);
        TestEnv env;
        const QString file = databaseDueForMaintenance(env);
        const QByteArray before = fileBytes(file);
        if (yes)
            env.prompts.queueYes();
        else
            env.prompts.queueNo();
        DatabaseMaintenance(*env.ctx);

        QCOMPARE(env.prompts.messages(), QStringList({MaintenanceText::question()}));
        QCOMPARE(env.prompts.shown().first().icon, Prompts::Icon::Information);
        QCOMPARE(env.prompts.shown().size(), yes ? 2 : 1);
        QCOMPARE(fileBytes(file), before);
    }

    void refusedWhileADatabaseIsOpen()
    {
        TestEnv env;
        const QString file = env.createOpenDatabase();
        env.prompts.queueYes();
        DatabaseMaintenance(*env.ctx);
        QCOMPARE(env.prompts.messages(),
            QStringList({MaintenanceText::question(),
                "Please close the current database before performing DataBase Maintenance"}));
        // No dialog: the refusal comes first.
        for (const ScriptedPrompts::Shown& shown : env.prompts.shown())
            QVERIFY(shown.kind != Kind::OpenFile);
        QCOMPARE(env.ctx->CurrentDbPath, file);
    }

    // After the maintenance the database opens without the 30-day reminder.
    void maintenanceKeepsTheReminderAway()
    {
        TestEnv env;
        const QString file = databaseDueForMaintenance(env);
        env.prompts.queueYes();
        env.prompts.queueFile(file);
        DatabaseMaintenance(*env.ctx);

        QCOMPARE(env.prompts.messages(),
            QStringList({"Before continuing with DataBase Maintenance please make sure that you "
                         "have a backup copy of the database file.  This process may take a few "
                         "minutes depending on database size.  Do you wish to continue?",
                "DataBase Maintenance has completed successfully"}));
        QCOMPARE(env.prompts.shown().at(1).text, QStringLiteral("Select Database for Maintenance"));
        QCOMPARE(env.prompts.shown().last().icon, Prompts::Icon::Information);
        QCOMPARE(
            maintenanceLog(file), QStringList({"2026-10-16 12:00:00 0", "2026-12-15 12:00:00 1"}));
        QCOMPARE(folderEntries(QFileInfo(file).path()).filter("DBMntTmp"), QStringList());

        env.prompts.clear();
        env.ctx->CurrentDbPath = file;
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Opened);
        QCOMPARE(env.prompts.messages(), QStringList());
    }

    // The temporary file belongs to the chosen file's folder: one there refuses the
    // maintenance and both files stay as they were; one elsewhere does not matter.
    void temporaryFileOfTheChosenFolder_data()
    {
        QTest::addColumn<QString>("temporaryIn");
        QTest::addColumn<bool>("completed");
        QTest::newRow("the file's folder") << "Autos" << false;
        QTest::newRow("another folder") << "" << true;
    }

    void temporaryFileOfTheChosenFolder()
    {
        QFETCH(QString, temporaryIn);
        QFETCH(bool, completed);
        TestEnv env;
        QDir(env.dir.path()).mkdir("Autos");
        const QString file = databaseDueForMaintenance(env, "Autos/cars.mdb");
        const QString older = QDir(env.path(temporaryIn)).filePath("DBMntTmp.mdb");
        QFile f(older);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("an older maintenance's file");
        f.close();
        const QByteArray before = fileBytes(file);

        env.prompts.queueYes();
        env.prompts.queueFile(file);
        DatabaseMaintenance(*env.ctx);

        const QString expected = completed
            ? MaintenanceText::completed()
            : QStringLiteral("DataBase Maintenance did not complete successfully\n\nA file named "
                             "DBMntTmp.mdb is already in the folder %1.  The database was left "
                             "as it was.")
                  .arg(env.path("Autos"));
        QCOMPARE(env.prompts.lastMessage(), expected);
        QCOMPARE(fileBytes(older), QByteArray("an older maintenance's file"));
        if (!completed)
            QCOMPARE(fileBytes(file), before);
        QCOMPARE(maintenanceLog(file).size(), completed ? 2 : 1);
    }

    // A step of the file system that fails: the message says what the disk then holds, the
    // database compacted or as it was, and the temporary file if it stayed; the next
    // maintenance completes and leaves nothing beside the file.
    void failedStepIsToldAsItLeftTheDisk_data()
    {
        using Step = FileFaults::Step;
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("leftoverBefore");
        QTest::addColumn<bool>("removeFails");
        QTest::addColumn<bool>("compacted");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QStringList>("left");
        const QString asItWas = QStringLiteral("  The database was left as it was.");
        QTest::newRow("lock file not made")
            << int(Step::Create) << EACCES << 1 << "DBMntTmp.mdb-lock" << false << false << false
            << "The temporary file %1/DBMntTmp.mdb-lock cannot be made (Permission denied)."
                + asItWas
            << QStringList();
        QTest::newRow("temporary file not made, the disk full")
            << int(Step::Create) << ENOSPC << 1 << "DBMntTmp.mdb" << false << false << false
            << "The temporary file %1/DBMntTmp.mdb cannot be made (No space left on device)."
                + asItWas
            << QStringList();
        QTest::newRow("permissions not given")
            << int(Step::Permissions) << EPERM << 1 << "" << false << false << false
            << "The new file cannot be given the old one's permissions (Operation not "
               "permitted)."
                + asItWas
            << QStringList();
        QTest::newRow("copy not flushed")
            << int(Step::Sync) << EIO << 1 << "" << false << false << false
            << "The disk reported an error (Input/output error)." + asItWas << QStringList();
        QTest::newRow("rename refused")
            << int(Step::Rename) << EBUSY << 1 << "" << false << false << false
            << "The file system refused the change (Device or resource busy)." + asItWas
            << QStringList();
        QTest::newRow("folder not flushed after the rename")
            << int(Step::SyncFolder) << EIO << 1 << "" << false << false << true
            << "The disk reported an error (Input/output error).  The database was compacted "
               "all the same, and the maintenance is noted in it."
            << QStringList();
        QTest::newRow("copy not flushed, nor removed")
            << int(Step::Sync) << EIO << 1 << "" << false << true << false
            << "The disk reported an error (Input/output error)." + asItWas
                + "  The temporary file DBMntTmp.mdb could not be removed; the next maintenance "
                  "in that folder removes it."
            << QStringList({"DBMntTmp.mdb", "DBMntTmp.mdb-lock"});
        QTest::newRow("an interrupted maintenance's file not removed")
            << int(Step::Remove) << EACCES << 0 << "DBMntTmp.mdb" << true << false << false
            << "The file DBMntTmp.mdb that an interrupted maintenance left in the folder %1 "
               "cannot be removed (Permission denied)."
                + asItWas
            << QStringList({"DBMntTmp.mdb", "DBMntTmp.mdb-lock"});
    }

    void failedStepIsToldAsItLeftTheDisk()
    {
        QFETCH(int, step);
        QFETCH(int, error);
        QFETCH(int, occurrence);
        QFETCH(QString, name);
        QFETCH(bool, leftoverBefore);
        QFETCH(bool, removeFails);
        QFETCH(bool, compacted);
        QFETCH(QString, says);
        QFETCH(QStringList, left);
        TestEnv env;
        QDir(env.dir.path()).mkdir("Autos");
        const QString file = databaseDueForMaintenance(env, "Autos/cars.mdb");
        const QString folder = env.path("Autos");
        if (leftoverBefore) {
            // What a maintenance killed before its rename leaves.
            runInChild([&] {
                compactDatabaseFile(file, {}, [](CompactionStep reached) {
                    if (reached == CompactionStep::Checked)
                        killThisProcess();
                });
                return 0;
            });
            QCOMPARE(folderEntries(folder),
                QStringList({"DBMntTmp.mdb", "DBMntTmp.mdb-lock", "cars.mdb"}));
        }
        // The backup the maintenance keeps first is kept already, elsewhere: the faults are
        // the compaction's alone.
        env.settings->setBackupFolder(env.path("Backups"));
        QVERIFY(keepBackupOf(
            file, backupPlace(*env.settings, file), SnapshotReason::Request, env.clock.now())
                    .outcome);
        {
            FileFaults faults;
            faults.fail(FileFaults::Step(step), error, occurrence, name);
            if (removeFails)
                faults.fail(FileFaults::Step::Remove, EPERM, 0, "DBMntTmp.mdb");
            env.prompts.queueYes();
            env.prompts.queueFile(file);
            DatabaseMaintenance(*env.ctx);
        }
        QCOMPARE(env.prompts.lastMessage(),
            "DataBase Maintenance did not complete successfully\n\n"
                + (says.contains("%1") ? says.arg(folder) : says));
        QCOMPARE(maintenanceLog(file).size(), compacted ? 2 : 1);
        QCOMPARE(folderEntries(folder), left + QStringList({"cars.mdb"}));

        env.prompts.clear();
        env.prompts.queueYes();
        env.prompts.queueFile(file);
        DatabaseMaintenance(*env.ctx);
        QCOMPARE(env.prompts.lastMessage(), MaintenanceText::completed());
        QCOMPARE(maintenanceLog(file).size(), compacted ? 3 : 2);
        QCOMPARE(folderEntries(folder), QStringList({"cars.mdb"}));
    }

    // A damaged or foreign file is refused with the reason, unchanged.
    void refusedFileIsLeftAsItWas_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a database") << QByteArray("my shopping list")
                                        << "The file is damaged or is not a Drivetally database "
                                           "(file is not a database).";
        QTest::newRow("empty") << QByteArray()
                               << "The file is damaged or is not a Drivetally "
                                  "database (file is not a database).";
    }

    void refusedFileIsLeftAsItWas()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        TestEnv env;
        const QString file = env.path("cars.mdb");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const MaintenanceOutcome outcome = maintainDatabaseFile(file, env.clock.now());
        QVERIFY(!outcome.completed);
        QCOMPARE(outcome.message,
            "DataBase Maintenance did not complete successfully\n\n" + reason
                + "  The database was left as it was.");
        QCOMPARE(fileBytes(file), bytes);
        QCOMPARE(folderEntries(env.dir.path()).filter("DBMntTmp"), QStringList());
    }
};

DRIVETALLY_TEST_MAIN(DatabaseMaintenanceTest)
#include "DatabaseMaintenanceTest.moc"
