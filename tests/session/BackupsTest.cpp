#include "Fixture.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "session/Backups.h"
#include "session/DatabaseMaintenance.h"
#include "session/DatabaseSession.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/KeyCounters.h"
#include "store/Snapshots.h"
#include "vehicles/AutomobileChooser.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

std::vector<Snapshot> backupsOf(const TestEnv& env, const QString& file)
{
    return listSnapshots(file, backupPlace(*env.settings, file));
}

QStringList occasionsOf(const TestEnv& env, const QString& file)
{
    QStringList occasions;
    for (const Snapshot& s : backupsOf(env, file))
        occasions.append(occasionText(s.occasion));
    return occasions;
}

qint32 addAutomobileWithFillUp(const QString& file, const QString& name)
{
    const Database db = Database::open(file);
    const qint32 key = fixture::addAutomobile(db, {.name = name, .odometer = 1200});
    db.exec(QStringLiteral("INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogOdo, "
                           "LogGal, LogCost) VALUES (?, 1, 'Gas', ?, '2026-12-01', 1200, 10, 30)"),
        {takeKey(db, KeyCounter::Log), key});
    return key;
}

qint64 automobiles(const QString& file)
{
    return Database::open(file).scalar(QStringLiteral("SELECT count(*) FROM Aut")).toLongLong();
}

void reopen(TestEnv& env, const QString& file)
{
    CloseDatabase(*env.ctx);
    env.ctx->CurrentDbPath = file;
    QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Opened);
}

} // namespace

// The backups as the user meets them: at every opening, before what removes much, a failure
// told once, and the restore.
class BackupsTest : public QObject {
    Q_OBJECT

private slots:
    // Opening keeps the file as it was opened, but not again while nothing was saved: a usage
    // period begun and ended changes nothing that counts.
    void openingKeepsABackupWhenSomethingWasSaved()
    {
        TestEnv env;
        const QString file = env.createOpenDatabase();
        QCOMPARE(occasionsOf(env, file), QStringList({"opening"}));
        reopen(env, file);
        reopen(env, file);
        KeepBackup(*env.ctx, SnapshotReason::UndoingImport);
        QCOMPARE(occasionsOf(env, file), QStringList({"opening"}));

        addAutomobileWithFillUp(file, QStringLiteral("Blue Sedan"));
        KeepBackup(*env.ctx, {SnapshotReason::DeletingAutomobile, QStringLiteral("Blue Sedan")});
        reopen(env, file);
        QCOMPARE(occasionsOf(env, file), QStringList({"deleting \"Blue Sedan\"", "opening"}));
        addAutomobileWithFillUp(file, QStringLiteral("Red Wagon"));
        reopen(env, file);
        QCOMPARE(
            occasionsOf(env, file), QStringList({"opening", "deleting \"Blue Sedan\"", "opening"}));
        QCOMPARE(backupsOf(env, file).front().automobiles, std::optional<qint64>(2));
        QCOMPARE(env.prompts.messages(), QStringList());
    }

    // The option moves the backups into a folder of the user's choice, each database's in a
    // folder of its own there.
    void chosenFolderHoldsTheBackups()
    {
        TestEnv env;
        env.settings->setBackupFolder(env.path(QStringLiteral("Backups")));
        const QString file = env.createOpenDatabase();
        QCOMPARE(backupsOf(env, file).size(), size_t(1));
        QCOMPARE(QFileInfo(backupsOf(env, file).front().path).absolutePath(),
            env.path(QStringLiteral("Backups/cars.backups")));
        QVERIFY(!QFileInfo::exists(env.path(QStringLiteral("cars.backups"))));
    }

    // A backup that cannot be kept is told once while the database is open; the work goes on.
    void failureIsToldOnceAndTheWorkGoesOn()
    {
        TestEnv env;
        QFile plain(env.path(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        env.settings->setBackupFolder(env.path(QStringLiteral("plain/Backups")));
        const QString folder = env.path(QStringLiteral("plain/Backups/cars.backups"));
        const QString told = BackupText::failedWhileOpen(
            BackupText::failed(folder, QStringLiteral("the backup folder cannot be written to")));

        const QString file = env.path(QStringLiteral("cars.mdb"));
        env.prompts.queueFile(file);
        QCOMPARE(CreateNewDatabase(*env.ctx), OpenOutcome::Opened);
        QCOMPARE(env.prompts.messages(), QStringList({told}));
        QCOMPARE(env.prompts.shown().last().icon, Prompts::Icon::Warning);
        QVERIFY(!env.prompts.shown().last().detail.isEmpty());
        QVERIFY(env.ctx->CurrentUseKey > 0);
        addAutomobileWithFillUp(file, QStringLiteral("Blue Sedan"));
        KeepBackup(*env.ctx, {SnapshotReason::DeletingAutomobile, QStringLiteral("Blue Sedan")});
        KeepBackup(*env.ctx, SnapshotReason::UndoingImport);
        QCOMPARE(env.prompts.messages(), QStringList({told}));

        // Opened again, the user hears of it again.
        reopen(env, file);
        KeepBackup(*env.ctx, SnapshotReason::UndoingImport);
        QCOMPARE(env.prompts.messages(), QStringList({told, told}));
        QCOMPARE(automobiles(file), qint64(1));
        QVERIFY(env.ctx->databaseOpen());
    }

    // Deleted by mistake: the restore brings the automobile back with everything of it, keeps
    // the database as it was, and opens it again.
    void restoreBringsBackWhatWasDeleted()
    {
        TestEnv env;
        const QString file = env.createOpenDatabase();
        const qint32 key = addAutomobileWithFillUp(file, QStringLiteral("Blue Sedan"));
        KeepBackup(*env.ctx, {SnapshotReason::DeletingAutomobile, QStringLiteral("Blue Sedan")});
        deleteAutomobile(Database::open(file), key);
        QCOMPARE(automobiles(file), qint64(0));
        const Snapshot beforeDeletion = backupsOf(env, file).front();
        QCOMPARE(occasionText(beforeDeletion.occasion), QStringLiteral("deleting \"Blue Sedan\""));
        int left = 0;
        env.ctx->beforeLeavingDatabase = [&] { ++left; };
        const qint32 usageBefore = env.ctx->CurrentUseKey;
        env.clock.set(env.clock.now().addSecs(120));

        QCOMPARE(RestoreFromBackup(*env.ctx, beforeDeletion.path), OpenOutcome::Opened);
        QCOMPARE(left, 1);
        QCOMPARE(env.ctx->CurrentDbPath, file);
        QVERIFY(env.ctx->CurrentUseKey > 0);
        QCOMPARE(automobiles(file), qint64(1));
        const Database db = Database::open(file);
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT count(*) FROM Log WHERE LogAut = ?"), {key}).toInt(),
            2);
        const std::vector<Snapshot> after = backupsOf(env, file);
        QCOMPARE(occasionsOf(env, file),
            QStringList({"opening", "restoring a backup", "deleting \"Blue Sedan\"", "opening"}));
        QCOMPARE(after[1].automobiles, std::optional<qint64>(0));
        // The database as it was was kept with its usage period ended.
        QVERIFY(!Database::open(after[1].path, Database::Access::ReadOnly)
                     .scalar(QStringLiteral("SELECT UseDateEnd FROM USysLogUse WHERE UseKey = ?"),
                         {usageBefore})
                     .isNull());
        QCOMPARE(env.prompts.messages(),
            QStringList({BackupText::restored(beforeDeletion, SnapshotOutcome {true, after[1]})}));
        QCOMPARE(env.prompts.messages().first(),
            QStringLiteral("The database was restored from the backup of 12/15/2026 12:00 PM.  "
                           "The database as it was is kept as the backup of 12/15/2026 12:02 "
                           "PM."));
    }

    // A backup that cannot be restored leaves the database as it was, open again.
    void failedRestoreReopensTheDatabaseAsItWas()
    {
        TestEnv env;
        const QString file = env.createOpenDatabase();
        addAutomobileWithFillUp(file, QStringLiteral("Blue Sedan"));
        const QString letter = env.path(QStringLiteral("letter.mdb"));
        QFile f(letter);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Dear Sir,");
        f.close();

        QCOMPARE(RestoreFromBackup(*env.ctx, letter), OpenOutcome::Opened);
        QCOMPARE(env.prompts.messages().size(), 1);
        QVERIFY(env.prompts.messages().first().startsWith(
            QStringLiteral("The backup could not be restored because ")));
        QVERIFY(env.prompts.messages().first().endsWith(
            QStringLiteral(".  The database was left as it was.")));
        QCOMPARE(env.ctx->CurrentDbPath, file);
        QCOMPARE(automobiles(file), qint64(1));
    }

    // Database maintenance keeps the chosen file as it was before it rewrites it.
    void maintenanceKeepsTheFileFirst()
    {
        TestEnv env;
        const QString file = env.path(QStringLiteral("cars.mdb"));
        createDatabaseFile(file, env.clock.now());
        env.prompts.queueYes();
        env.prompts.queueFile(file);
        DatabaseMaintenance(*env.ctx);
        QCOMPARE(env.prompts.messages().last(), MaintenanceText::completed());
        QCOMPARE(occasionsOf(env, file), QStringList({"compacting"}));
    }

    void restoreQuestionSaysWhatTheBackupHolds_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("counted");
        QTest::addColumn<QString>("question");
        const QString after = QStringLiteral(
            "?  It takes the place of everything in the database now; the database as it is now "
            "is kept as a backup first, so that you can come back to it.");
        QTest::newRow("deleting")
            << int(SnapshotReason::DeletingAutomobile) << true
            << "Restore the backup of 12/15/2026 9:05 AM, taken before deleting \"Blue Sedan\", "
               "with 1 automobile and 1,204 transactions"
                + after;
        QTest::newRow("opening") << int(SnapshotReason::Opening) << false
                                 << "Restore the backup of 12/15/2026 9:05 AM, taken when the "
                                    "database was opened"
                + after;
        QTest::newRow("no record") << int(SnapshotReason::Unknown) << true
                                   << "Restore the backup of 12/15/2026 9:05 AM with 1 "
                                      "automobile and 1,204 transactions"
                + after;
    }
    void restoreQuestionSaysWhatTheBackupHolds()
    {
        QFETCH(int, reason);
        QFETCH(bool, counted);
        QFETCH(QString, question);
        TestEnv env;
        Snapshot s;
        s.taken = QDateTime(QDate(2026, 12, 15), QTime(9, 5));
        s.occasion = {SnapshotReason(reason), QStringLiteral("Blue Sedan")};
        if (counted) {
            s.automobiles = 1;
            s.transactions = 1204;
        }
        QCOMPARE(BackupText::restoreQuestion(s), question);
    }
};

DRIVETALLY_TEST_MAIN(BackupsTest)
#include "BackupsTest.moc"
