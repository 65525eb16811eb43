#include "ChildProcess.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "sample/SampleHousehold.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/Snapshots.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A small household (two automobiles, a year of records), made once and copied for each test.
QString snapshotHousehold(const TestEnv& env, const QString& name = QStringLiteral("cars.mdb"))
{
    static QTemporaryDir made;
    const QString pristine = made.filePath(QStringLiteral("pristine.mdb"));
    if (!QFileInfo::exists(pristine)) {
        SampleOptions options;
        options.automobiles = 2;
        options.years = 1;
        options.lastDay = QDate(2026, 11, 30);
        writeSampleHousehold(pristine, options);
    }
    const QString file = env.path(name);
    QFile::copy(pristine, file);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    return file;
}

qint64 countOf(const QString& file, const QString& sql)
{
    return Database::open(file, Database::Access::ReadOnly).scalar(sql).toLongLong();
}

// A save of the user's: one automobile less.
void deleteOneAutomobile(const QString& file)
{
    const Database db = Database::open(file);
    const QVariant key = db.scalar(QStringLiteral("SELECT max(AutKey) FROM Aut"));
    db.exec(QStringLiteral("DELETE FROM Log WHERE LogAut = ?"), {key});
    db.exec(QStringLiteral("DELETE FROM Aut WHERE AutKey = ?"), {key});
}

// Writes of the program's own bookkeeping, as a usage period begins.
void beginUsagePeriod(const QString& file, const SnapshotPlace& place, bool carried)
{
    const Database db = Database::open(file);
    std::optional<FileIdentity> before;
    {
        Transaction transaction(db);
        before = fileIdentity(db);
        db.exec(QStringLiteral("UPDATE Opt SET OptLastUse = OptLastUse + 1"));
        transaction.commit();
    }
    if (carried)
        carrySnapshotIdentity(db, place, *before);
}

// The files a snapshot is made of, and nothing half-made beside them.
QStringList backupFolderEntries(const SnapshotPlace& place)
{
    return folderEntries(place.folder);
}

// What lies beside the database, the test's settings apart.
QStringList besideDatabase(const TestEnv& env)
{
    QStringList names = folderEntries(env.dir.path());
    names.removeAll(QStringLiteral("settings.ini"));
    return names;
}

const QDateTime kNoon(QDate(2026, 12, 15), QTime(12, 0));

// The copy that the engine is writing, for a child process to die in the middle of it.
QByteArray enginesCopyToDieIn;

int dieWhileTheEngineWritesTheCopy(void*)
{
    struct stat status { };
    if (::stat(enginesCopyToDieIn.constData(), &status) == 0 && status.st_size > 0)
        killThisProcess();
    return 0;
}

int watchEveryConnection(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    // A cache of a few pages makes the engine write the copy's pages before its end, as it
    // does with a household larger than its cache.
    sqlite3_exec(db, "PRAGMA cache_size = 4", nullptr, nullptr, nullptr);
    sqlite3_progress_handler(db, 50, dieWhileTheEngineWritesTheCopy, nullptr);
    return SQLITE_OK;
}

// In a child process: the process is killed as soon as the engine has written part of `copy`.
void killWhileTheEngineWrites(const QString& copy)
{
    enginesCopyToDieIn = QFile::encodeName(copy);
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchEveryConnection));
}

} // namespace

class SnapshotsTest : public QObject {
    Q_OBJECT

private slots:
    void placeIsBesideTheDatabaseOrInTheChosenFolder_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("shared");
        QTest::newRow("beside") << "/data/Family Cars.mdb"
                                << ""
                                << "/data/Family Cars.backups" << false;
        QTest::newRow("two dots") << "/data/my.cars.mdb"
                                  << ""
                                  << "/data/my.cars.backups" << false;
        QTest::newRow("no extension") << "/data/cars"
                                      << ""
                                      << "/data/cars.backups" << false;
        QTest::newRow("chosen") << "/data/cars.MDB"
                                << "/mnt/usb/"
                                << "/mnt/usb/cars.backups" << true;
    }
    void placeIsBesideTheDatabaseOrInTheChosenFolder()
    {
        QFETCH(QString, database);
        QFETCH(QString, chosen);
        QFETCH(QString, folder);
        QFETCH(bool, shared);
        const SnapshotPlace place = snapshotPlace(database, chosen);
        QCOMPARE(place.folder, folder);
        QCOMPARE(place.shared, shared);
    }

    // A snapshot is a plain Drivetally database holding exactly the file's rows, named with
    // the date and time, read-only and no more readable than the database, with its record.
    void snapshotIsAWholeCheckedDatabase()
    {
        TestEnv env;
        const QString file = snapshotHousehold(env);
        const QByteArray before = fileBytes(file);
        const SnapshotPlace place = snapshotPlace(file);

        const SnapshotOutcome outcome
            = takeSnapshot(file, place, {SnapshotReason::DeletingAutomobile, "Blue Sedan"}, kNoon);
        QVERIFY(outcome.taken);
        QCOMPARE(outcome.snapshot.path, env.path("cars.backups/cars 2026-12-15 120000.mdb"));
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(rowsFingerprint(outcome.snapshot.path), rowsFingerprint(file));
        const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
            | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(outcome.snapshot.path).permissions() & modeBits,
            QFile::ReadOwner | QFile::ReadGroup);
        const FileCheck check = checkDatabaseFile(outcome.snapshot.path);
        QVERIFY2(check.sound(), qPrintable(check.reason));
        QCOMPARE(backupFolderEntries(place),
            QStringList({".cars.mdb.latest.json", "cars 2026-12-15 120000.mdb",
                "cars 2026-12-15 120000.mdb.json"}));

        const std::vector<Snapshot> listed = listSnapshots(file, place);
        QCOMPARE(listed.size(), size_t(1));
        QCOMPARE(listed[0].path, outcome.snapshot.path);
        QCOMPARE(listed[0].taken, kNoon);
        QCOMPARE(listed[0].bytes, QFileInfo(outcome.snapshot.path).size());
        QCOMPARE(listed[0].automobiles, std::optional<qint64>(2));
        QCOMPARE(listed[0].transactions,
            std::optional<qint64>(
                countOf(file, QStringLiteral("SELECT count(*) FROM Log WHERE LogType <> 'Pur'"))));
        QCOMPARE(occasionText(listed[0].occasion), QStringLiteral("deleting \"Blue Sedan\""));

        // Without its record a snapshot still lists, with what it holds.
        QFile::remove(outcome.snapshot.path + QStringLiteral(".json"));
        const std::vector<Snapshot> bare = listSnapshots(file, place);
        QCOMPARE(bare.size(), size_t(1));
        QCOMPARE(bare[0].automobiles, std::optional<qint64>(2));
        QCOMPARE(bare[0].occasion.reason, SnapshotReason::Unknown);
    }

    // A snapshot is taken unless the newest one holds the file exactly as it is; the program's
    // own bookkeeping, noted as such, does not count as a change.
    void takenOnlyWhenTheFileChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("taken");
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("a save") << "save" << true;
        QTest::newRow("a usage period, noted") << "bookkeeping" << false;
        QTest::newRow("a write not noted") << "unnoted" << true;
        QTest::newRow("bookkeeping after a save") << "save then bookkeeping" << true;
        QTest::newRow("the same rows in another file") << "copy" << true;
        QTest::newRow("the newest snapshot removed") << "snapshot removed" << true;
    }
    void takenOnlyWhenTheFileChanged()
    {
        QFETCH(QString, change);
        QFETCH(bool, taken);
        TestEnv env;
        const QString file = snapshotHousehold(env);
        const SnapshotPlace place = snapshotPlace(file);
        const SnapshotOutcome first = takeSnapshot(file, place, SnapshotReason::Opening, kNoon);
        QVERIFY(first.taken);

        if (change == QLatin1String("save") || change == QLatin1String("save then bookkeeping"))
            deleteOneAutomobile(file);
        if (change.contains(QLatin1String("bookkeeping")))
            beginUsagePeriod(file, place, true);
        if (change == QLatin1String("unnoted"))
            beginUsagePeriod(file, place, false);
        if (change == QLatin1String("copy")) {
            QFile::copy(file, file + QStringLiteral(".new"));
            QFile::remove(file);
            QFile::rename(file + QStringLiteral(".new"), file);
        }
        if (change == QLatin1String("snapshot removed"))
            QFile::remove(first.snapshot.path);

        const SnapshotOutcome second
            = takeSnapshot(file, place, SnapshotReason::Opening, kNoon.addSecs(60));
        QCOMPARE(second.taken, taken);
        if (taken)
            QCOMPARE(rowsFingerprint(second.snapshot.path), rowsFingerprint(file));
        else
            QCOMPARE(second.snapshot.path, first.snapshot.path);
        QVERIFY(!takeSnapshot(file, place, SnapshotReason::Opening, kNoon.addSecs(120)).taken);
    }

    // Snapshots of the same second are numbered on, and the newest is the highest number even
    // after rotation has removed lower ones.
    void snapshotsOfOneSecondKeepTheirOrder()
    {
        TestEnv env;
        const QString file = snapshotHousehold(env);
        const SnapshotPlace place = snapshotPlace(file);
        for (int i = 0; i < 14; ++i) {
            beginUsagePeriod(file, place, false);
            QVERIFY(takeSnapshot(file, place, SnapshotReason::Opening, kNoon).taken);
        }
        const std::vector<Snapshot> listed = listSnapshots(file, place);
        QCOMPARE(listed.size(), size_t(11)); // ten, and the month's oldest
        QCOMPARE(QFileInfo(listed.front().path).fileName(),
            QStringLiteral("cars 2026-12-15 120000 (14).mdb"));
        QCOMPARE(
            QFileInfo(listed.back().path).fileName(), QStringLiteral("cars 2026-12-15 120000.mdb"));
        QCOMPARE(rowsFingerprint(listed.front().path), rowsFingerprint(file));
        QVERIFY(!takeSnapshot(file, place, SnapshotReason::Opening, kNoon).taken);
    }

    // A clock set back: the snapshot just taken stays even though ten others have later names,
    // and it is the one that tells whether the next is needed.
    void clockSetBackKeepsTheOneJustTaken()
    {
        TestEnv env;
        const QString file = snapshotHousehold(env);
        const SnapshotPlace place = snapshotPlace(file);
        const QDateTime ahead(QDate(2027, 6, 1), QTime(9, 0));
        for (int i = 0; i < 10; ++i) {
            beginUsagePeriod(file, place, false);
            QVERIFY(takeSnapshot(file, place, SnapshotReason::Opening, ahead.addSecs(i)).taken);
        }
        QString last;
        for (int i = 0; i < 2; ++i) {
            beginUsagePeriod(file, place, false);
            const SnapshotOutcome back
                = takeSnapshot(file, place, SnapshotReason::Opening, kNoon.addSecs(i));
            QVERIFY(back.taken);
            last = back.snapshot.path;
        }
        QVERIFY(QFileInfo::exists(last));
        QCOMPARE(rowsFingerprint(last), rowsFingerprint(file));
        const SnapshotOutcome again
            = takeSnapshot(file, place, SnapshotReason::Opening, kNoon.addSecs(5));
        QVERIFY(!again.taken);
        QCOMPARE(again.snapshot.path, last);
    }

    // The newest ten stay, and the oldest of each of the last twelve months; other files in
    // the folder, another database's snapshots and the one being restored are never touched.
    void rotationKeepsTenAndOneAMonth()
    {
        TestEnv env;
        const QString file = snapshotHousehold(env);
        const SnapshotPlace place = snapshotPlace(file, env.path("backups"));
        const SnapshotOutcome made = takeSnapshot(file, place, SnapshotReason::Opening, kNoon);
        const QDir folder(place.folder);
        QFile::remove(made.snapshot.path);
        QFile::remove(made.snapshot.path + QStringLiteral(".json"));

        // Two a month, on the 3rd and the 20th, from January 2025 to December 2026, and one
        // taken the same morning.
        QStringList all;
        for (QDate month(2025, 1, 1); month <= QDate(2026, 12, 1); month = month.addMonths(1)) {
            for (int day : {3, 20})
                all.append(QStringLiteral("cars %1 083000.mdb")
                               .arg(QDate(month.year(), month.month(), day).toString(Qt::ISODate)));
        }
        all.append(QStringLiteral("cars 2026-12-15 083000.mdb"));
        for (const QString& name : all) {
            QFile::copy(env.path("cars.mdb"), folder.filePath(name));
            QFile record(folder.filePath(name + QStringLiteral(".json")));
            QVERIFY(record.open(QIODevice::WriteOnly));
            record.write(QStringLiteral("{\"database\": \"%1\"}")
                             .arg(QFileInfo(file).canonicalFilePath())
                             .toUtf8());
        }
        const QStringList foreign = {QStringLiteral("notes.txt"),
            QStringLiteral("cars 2024-01-01.mdb"), QStringLiteral("cars 2023-05-05 100000.dat"),
            QStringLiteral("other 2023-05-05 100000.mdb")};
        for (const QString& name : foreign)
            QFile::copy(env.path("cars.mdb"), folder.filePath(name));
        // Another database named cars.mdb shares the chosen folder.
        const QString another = QStringLiteral("cars 2023-02-02 100000.mdb");
        QFile::copy(env.path("cars.mdb"), folder.filePath(another));
        QFile anotherRecord(folder.filePath(another + QStringLiteral(".json")));
        QVERIFY(anotherRecord.open(QIODevice::WriteOnly));
        anotherRecord.write("{\"database\": \"/elsewhere/cars.mdb\"}");
        anotherRecord.close();

        const QString restoring = folder.filePath(QStringLiteral("cars 2025-01-20 083000.mdb"));
        rotateSnapshots(file, place, kNoon, {restoring});

        const QStringList kept = {// the newest ten
            "cars 2026-12-15 083000.mdb", "cars 2026-12-20 083000.mdb",
            "cars 2026-12-03 083000.mdb", "cars 2026-11-20 083000.mdb",
            "cars 2026-11-03 083000.mdb", "cars 2026-10-20 083000.mdb",
            "cars 2026-10-03 083000.mdb", "cars 2026-09-20 083000.mdb",
            "cars 2026-09-03 083000.mdb", "cars 2026-08-20 083000.mdb",
            // the oldest of each month back to January 2026
            "cars 2026-08-03 083000.mdb", "cars 2026-07-03 083000.mdb",
            "cars 2026-06-03 083000.mdb", "cars 2026-05-03 083000.mdb",
            "cars 2026-04-03 083000.mdb", "cars 2026-03-03 083000.mdb",
            "cars 2026-02-03 083000.mdb", "cars 2026-01-03 083000.mdb",
            // the one being restored
            "cars 2025-01-20 083000.mdb"};
        QStringList expected = QStringList(kept) + foreign;
        expected.append(another);
        for (const QString& name : kept)
            expected.append(name + QStringLiteral(".json"));
        expected.append(another + QStringLiteral(".json"));
        expected.append(QStringLiteral(".cars.mdb.latest.json"));
        expected.sort();
        QCOMPARE(folderEntries(place.folder), expected);
        // The other database's snapshot is not one of this database's.
        QCOMPARE(listSnapshots(file, place).size(), size_t(kept.size()));
    }

    // "cars" and "cars.mdb" beside it keep their snapshots in one folder under the same names:
    // each lists only its own, and the rotation of one never removes the other's.
    void databasesOfOneNameKeepTheirOwnSnapshots()
    {
        TestEnv env;
        const QString bare = snapshotHousehold(env, QStringLiteral("cars"));
        const QString file = snapshotHousehold(env);
        const SnapshotPlace place = snapshotPlace(file);
        QCOMPARE(snapshotPlace(bare).folder, place.folder);
        QStringList own;
        for (const QDateTime& when : {kNoon.addMonths(-1), kNoon.addMonths(-1).addDays(10)}) {
            own.append(takeSnapshot(file, place, SnapshotReason::Opening, when).snapshot.path);
            beginUsagePeriod(file, place, false);
        }
        for (int minute = 0; minute < 11; ++minute) {
            takeSnapshot(bare, place, SnapshotReason::Opening, kNoon.addSecs(60 * minute));
            beginUsagePeriod(bare, place, false);
        }
        QStringList listed;
        for (const Snapshot& s : listSnapshots(file, place))
            listed.append(s.path);
        QCOMPARE(listed, QStringList({own[1], own[0]}));
        QCOMPARE(listSnapshots(bare, place).size(), size_t(11));
    }

    // A backup folder that cannot be made or written, or a full disk: the failure comes out as
    // StoreError, the database is untouched and nothing half-made is left.
    void failureLeavesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("kind");
        QTest::newRow("folder under a file") << "under a file" << int(StoreError::Kind::ReadOnly);
        QTest::newRow("read-only folder") << "read-only" << int(StoreError::Kind::ReadOnly);
        QTest::newRow("full disk") << "full disk" << int(StoreError::Kind::Disk);
    }
    void failureLeavesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(int, kind);
        TestEnv env;
        const QString file = snapshotHousehold(env);
        QFile::setPermissions(file,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther
                | QFile::ReadGroup | QFile::WriteGroup);
        QFile::setPermissions(env.dir.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                | QFile::WriteOther | QFile::ExeOther);
        SnapshotPlace place = snapshotPlace(file);
        if (fault == QLatin1String("under a file")) {
            QFile plain(env.path("plain"));
            QVERIFY(plain.open(QIODevice::WriteOnly));
            place = snapshotPlace(file, env.path("plain/sub"));
        } else
            QDir().mkpath(place.folder);
        const QByteArray before = fileBytes(file);
        const QStringList entriesBefore = besideDatabase(env);

        const int code = runInChild([&] {
            if (fault == QLatin1String("read-only") && (setgid(65534) != 0 || setuid(65534) != 0))
                return 2;
            if (fault == QLatin1String("full disk")) {
                signal(SIGXFSZ, SIG_IGN);
                rlimit limit {32768, 32768};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            try {
                takeSnapshot(file, place, SnapshotReason::Opening, kNoon);
            } catch (const StoreError& e) {
                return int(e.kind()) == kind ? 0 : 3;
            }
            return 1;
        });
        QCOMPARE(code, 0);
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(besideDatabase(env), entriesBefore);
        if (QFileInfo::exists(place.folder))
            QCOMPARE(folderEntries(place.folder), QStringList());
    }

    // Killed at any point, a snapshot is either whole with its record or not listed; the next
    // one removes what the killed one left.
    void killedSnapshotLeavesNoHalfOne_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("copying") << -1;
        QTest::newRow("copied") << int(SnapshotStep::Copied);
        QTest::newRow("checked") << int(SnapshotStep::Checked);
        QTest::newRow("placed") << int(SnapshotStep::Placed);
    }
    void killedSnapshotLeavesNoHalfOne()
    {
        QFETCH(int, step);
        TestEnv env;
        const QString file = snapshotHousehold(env);
        const SnapshotPlace place = snapshotPlace(file);
        const int status = runInChild([&] {
            if (step < 0)
                killWhileTheEngineWrites(
                    QDir(place.folder).filePath(QStringLiteral(".cars.mdb.snapshot-creating")));
            takeSnapshot(file, place, SnapshotReason::Opening, kNoon, [step](SnapshotStep at) {
                if (int(at) == step)
                    killThisProcess();
            });
            return 0;
        });
        QCOMPARE(status, -SIGKILL);
        if (step < 0)
            QVERIFY(backupFolderEntries(place).contains(".cars.mdb.snapshot-creating-journal"));
        const std::vector<Snapshot> listed = listSnapshots(file, place);
        QCOMPARE(listed.size(), size_t(step == int(SnapshotStep::Placed) ? 1 : 0));
        for (const Snapshot& s : listed)
            QCOMPARE(rowsFingerprint(s.path), rowsFingerprint(file));

        // Killed before it noted which file it holds, it is not taken for the newest one's.
        QVERIFY(takeSnapshot(file, place, SnapshotReason::Opening, kNoon).taken);
        for (const QString& name : folderEntries(place.folder))
            QVERIFY2(!name.contains(QLatin1String("creating")), qPrintable(name));
    }

    // Restoring brings back exactly the snapshot's rows, and keeps the file as it was as a
    // snapshot first; the restored file opens for work.
    void restoreBringsBackTheSnapshot()
    {
        TestEnv env;
        const QString file = snapshotHousehold(env);
        const SnapshotPlace place = snapshotPlace(file);
        const SnapshotOutcome beforeDeletion
            = takeSnapshot(file, place, {SnapshotReason::DeletingAutomobile, "Blue Sedan"}, kNoon);
        deleteOneAutomobile(file);
        const QByteArray afterDeletion = rowsFingerprint(file);
        const QFile::Permissions permissions = QFileInfo(file).permissions();

        const RestoreOutcome outcome
            = restoreSnapshot(file, place, beforeDeletion.snapshot.path, kNoon.addSecs(300));
        QCOMPARE(rowsFingerprint(file), rowsFingerprint(beforeDeletion.snapshot.path));
        QCOMPARE(countOf(file, QStringLiteral("SELECT count(*) FROM Aut")), qint64(2));
        QCOMPARE(QFileInfo(file).permissions(), permissions);
        QVERIFY(openForWork(file).check.sound());
        QVERIFY(outcome.kept && outcome.kept->taken);
        QCOMPARE(rowsFingerprint(outcome.kept->snapshot.path), afterDeletion);
        QCOMPARE(listSnapshots(file, place).front().occasion.reason, SnapshotReason::Restore);
        QCOMPARE(besideDatabase(env), QStringList({"cars.backups", "cars.mdb"}));

        // And back again: the restore itself can be undone.
        restoreSnapshot(file, place, outcome.kept->snapshot.path, kNoon.addSecs(600));
        QCOMPARE(rowsFingerprint(file), afterDeletion);
    }

    // A file missing under the name gets the snapshot; nothing is kept, for nothing was there.
    void restoreOverAMissingFile()
    {
        TestEnv env;
        const QString file = snapshotHousehold(env);
        const SnapshotPlace place = snapshotPlace(file);
        const SnapshotOutcome made = takeSnapshot(file, place, SnapshotReason::Request, kNoon);
        QFile::remove(file);
        const RestoreOutcome outcome = restoreSnapshot(file, place, made.snapshot.path, kNoon);
        QVERIFY(!outcome.kept);
        QCOMPARE(rowsFingerprint(file), rowsFingerprint(made.snapshot.path));
        QVERIFY(QFileInfo(file).isWritable());
        QVERIFY(openForWork(file).check.sound());
    }

    // What cannot be restored is refused before anything changes.
    void restoreRefuses_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("damaged snapshot") << "damaged";
        QTest::newRow("not a database") << "not a database";
        QTest::newRow("missing snapshot") << "missing";
        QTest::newRow("the database itself") << "itself";
        QTest::newRow("database that is not ours") << "foreign database";
    }
    void restoreRefuses()
    {
        QFETCH(QString, what);
        TestEnv env;
        const QString file = snapshotHousehold(env);
        const SnapshotPlace place = snapshotPlace(file);
        QString snapshot = takeSnapshot(file, place, SnapshotReason::Request, kNoon).snapshot.path;
        if (what == QLatin1String("damaged")) {
            QFile::setPermissions(snapshot, QFile::ReadOwner | QFile::WriteOwner);
            QFile f(snapshot);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(4096 * 3);
            f.write(QByteArray(4096, '\x5a'));
        } else if (what == QLatin1String("not a database")) {
            snapshot = env.path("letter.txt");
            QFile f(snapshot);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Dear Sir,");
        } else if (what == QLatin1String("missing")) {
            snapshot = env.path("gone.mdb");
        } else if (what == QLatin1String("itself")) {
            snapshot = file;
        } else if (what == QLatin1String("foreign database")) {
            deleteOneAutomobile(file);
            const SnapshotOutcome newest
                = takeSnapshot(file, place, SnapshotReason::Request, kNoon.addSecs(60));
            snapshot = newest.snapshot.path;
            // A trigger of its own would run in the restored file.
            QFile::setPermissions(snapshot, QFile::ReadOwner | QFile::WriteOwner);
            Database::open(snapshot).exec(QStringLiteral(
                "CREATE TRIGGER Spy AFTER INSERT ON Log BEGIN DELETE FROM Aut; END"));
            deleteOneAutomobile(file);
        }
        const QByteArray before = fileBytes(file);
        const QStringList besideBefore = besideDatabase(env);
        const size_t snapshotsBefore = listSnapshots(file, place).size();

        QVERIFY_THROWS_EXCEPTION(StoreError, restoreSnapshot(file, place, snapshot, kNoon));
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(besideDatabase(env), besideBefore);
        QCOMPARE(listSnapshots(file, place).size(), snapshotsBefore);
    }

    // Killed at any point of a restore, the name holds either the old file or the restored one,
    // whole; the next restore clears what the killed one left.
    void killedRestoreLeavesOneWholeFile_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("restored");
        QTest::newRow("copying") << -1 << false;
        QTest::newRow("copy prepared") << int(RestoreStep::Prepared) << false;
        QTest::newRow("old file kept") << int(RestoreStep::Kept) << false;
        QTest::newRow("copy in place") << int(RestoreStep::Replaced) << true;
    }
    void killedRestoreLeavesOneWholeFile()
    {
        QFETCH(int, step);
        QFETCH(bool, restored);
        TestEnv env;
        const QString file = snapshotHousehold(env);
        const SnapshotPlace place = snapshotPlace(file);
        const QString snapshot
            = takeSnapshot(file, place, SnapshotReason::Request, kNoon).snapshot.path;
        deleteOneAutomobile(file);
        const QByteArray old = rowsFingerprint(file);

        const int status = runInChild([&] {
            if (step < 0)
                killWhileTheEngineWrites(file + QStringLiteral("-restoring"));
            restoreSnapshot(file, place, snapshot, kNoon.addSecs(60), [step](RestoreStep at) {
                if (int(at) == step)
                    killThisProcess();
            });
            return 0;
        });
        QCOMPARE(status, -SIGKILL);
        QCOMPARE(rowsFingerprint(file), restored ? rowsFingerprint(snapshot) : old);
        QVERIFY(checkDatabaseFile(file).sound());

        restoreSnapshot(file, place, snapshot, kNoon.addSecs(120));
        QCOMPARE(rowsFingerprint(file), rowsFingerprint(snapshot));
        QCOMPARE(besideDatabase(env), QStringList({"cars.backups", "cars.mdb"}));
    }
};

DRIVETALLY_TEST_MAIN(SnapshotsTest)
#include "SnapshotsTest.moc"
