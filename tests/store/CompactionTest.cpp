#include "ChildProcess.h"
#include "CraftedFiles.h"
#include "FileFaults.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "sample/SampleHousehold.h"
#include "sample/Version1xHousehold.h"
#include "store/Compaction.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A household whose file has room to give back (two years of fill-ups deleted), made once
// and copied for each test.
QString wastefulHousehold(const TestEnv& env, const QString& name = QStringLiteral("cars.mdb"))
{
    // The static folder lasts until the process ends, so the pristine file is written by whichever
    // test asks first and each test can still run alone.
    static QTemporaryDir made;
    const QString pristine = made.filePath(QStringLiteral("pristine.mdb"));
    if (!QFileInfo::exists(pristine)) {
        SampleOptions options;
        options.automobiles = 2;
        options.years = 3;
        options.lastDay = QDate(2026, 11, 30);
        writeSampleHousehold(pristine, options);
        // SQLite puts the pages of deleted rows on its free list instead of shortening the file,
        // and that is the room compaction gives back.
        Database::open(pristine).exec(
            QStringLiteral("DELETE FROM Log WHERE LogType = 'Gas' AND LogDate < '2026-01-01'"));
    }
    const QString file = env.path(name);
    // QFile::copy neither overwrites a file nor creates folders, so a test must ask for a new name
    // and make a subfolder beforehand.
    QFile::copy(pristine, file);
    return file;
}

qint64 freePages(const QString& file)
{
    return Database::open(file, Database::Access::ReadOnly)
        .scalar(QStringLiteral("PRAGMA freelist_count"))
        .toLongLong();
}

int maintenanceRows(const QString& file)
{
    return Database::open(file, Database::Access::ReadOnly)
        .scalar(QStringLiteral("SELECT count(*) FROM USysLogCmp WHERE CmpYes = 1"))
        .toInt();
}

void noteMaintenance(const Database& copy)
{
    copy.exec(QStringLiteral(
        "INSERT INTO USysLogCmp (CmpDate, CmpYes) VALUES ('2026-12-15 12:00:00', 1)"));
}

// SQLite answers with the single row "ok" for a sound file and with descriptions of the faults
// otherwise, so callers compare with "ok".
QString integrity(const QString& file)
{
    return Database::open(file, Database::Access::ReadOnly)
        .scalar(QStringLiteral("PRAGMA integrity_check"))
        .toString();
}

} // namespace

// Compacting a database file: the same data in less room, and the file whole under its name
// whatever goes wrong.
class CompactionTest : public QObject {
    Q_OBJECT

private slots:
    void compactsKeepingEveryRow()
    {
        TestEnv env;
        const QString file = wastefulHousehold(env);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray before = rowsFingerprint(file);
        const qint64 size = QFileInfo(file).size();
        QVERIFY(freePages(file) > 0);

        QList<CompactionStep> steps;
        const CompactionResult result
            = compactDatabaseFile(file, {}, [&](CompactionStep step) { steps.append(step); });

        QCOMPARE(steps,
            QList<CompactionStep>({CompactionStep::Held, CompactionStep::Copied,
                CompactionStep::Checked, CompactionStep::Replaced}));
        QCOMPARE(result.bytesBefore, size);
        QCOMPARE(result.bytesAfter, QFileInfo(file).size());
        QVERIFY(result.bytesAfter < size);
        QCOMPARE(freePages(file), 0);
        QCOMPARE(rowsFingerprint(file), before);
        QCOMPARE(integrity(file), QStringLiteral("ok"));
        QCOMPARE(folderEntries(env.dir.path()), QStringList({"cars.mdb"}));
        // A private file stays private.
        QCOMPARE(QFileInfo(file).permissions() & (QFile::ReadOther | QFile::ReadGroup),
            QFileDevice::Permissions());
    }

    // What the maintenance writes into the copy arrives with it, in one piece.
    void amendmentGoesWithTheCopy()
    {
        TestEnv env;
        const QString file = wastefulHousehold(env);
        // The callback receives the copy, not the file itself, so a row found later under the
        // file's own name must have travelled with the copy.
        compactDatabaseFile(file, [](const Database& copy) {
            copy.exec(QStringLiteral("INSERT INTO USysLogCmp (CmpDate, CmpYes) VALUES "
                                     "('2026-12-15 12:00:00', 1)"));
        });
        QCOMPARE(
            Database::open(file).scalar("SELECT count(*) FROM USysLogCmp WHERE CmpYes = 1").toInt(),
            1);

        // Taken anew because the first compaction changed the file. The insert with a bare 1 as
        // its date is expected to fail, and the error raised inside the callback must reach the
        // caller.
        const QByteArray before = fileBytes(file);
        QVERIFY_THROWS_EXCEPTION(StoreError, compactDatabaseFile(file, [](const Database& copy) {
            copy.exec(QStringLiteral("INSERT INTO USysLogCmp (CmpDate, CmpYes) VALUES (1, 1)"));
        }));
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(folderEntries(env.dir.path()), QStringList({"cars.mdb"}));
    }

    // A link to the database still finds it, compacted.
    void compactsTheFileALinkPointsTo()
    {
        TestEnv env;
        QDir(env.dir.path()).mkdir("real");
        const QString file = wastefulHousehold(env, "real/cars.mdb");
        const QString link = env.path("cars.mdb");
        QVERIFY(QFile::link(file, link));
        const qint64 size = QFileInfo(file).size();
        compactDatabaseFile(link);
        // Putting the copy at the link's own path would turn the link into a plain file and leave
        // the real one at its old size; this check and the next exclude both.
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo(file).size() < size);
        QCOMPARE(folderEntries(env.path("real")), QStringList({"cars.mdb"}));
    }

    // Refused files are left as they were.
    void refusedFilesAreLeftAlone_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<StoreError::Kind>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("damaged") << "damaged" << StoreError::Kind::NotADatabase << "damaged";
        QTest::newRow("a version-1.x file")
            << "version1" << StoreError::Kind::NotADatabase << "not a Drivetally database";
        QTest::newRow("in use by another program") << "busy" << StoreError::Kind::Busy << "locked";
        QTest::newRow("gone") << "gone" << StoreError::Kind::NotFound << "no such file";
        // Its trigger would empty Log in the copy as the maintenance row is written there.
        QTest::newRow("a trigger of its own")
            << "trigger" << StoreError::Kind::Engine
            << "it holds the trigger Wipe, which Drivetally never makes";
    }

    void refusedFilesAreLeftAlone()
    {
        QFETCH(QString, fault);
        QFETCH(StoreError::Kind, kind);
        QFETCH(QString, says);
        TestEnv env;
        const ShortLockWait shortWait;
        QString file = env.path("cars.mdb");
        std::optional<Database> other;
        if (fault == "version1") {
            Version1xFile(file).insert("Aut", {{"AutKey", 1}});
        } else if (fault == "trigger") {
            crafted::make(file, "trigger", env.clock.now());
            Database::open(file).exec(QStringLiteral(
                "CREATE TRIGGER Wipe2 AFTER INSERT ON USysLogCmp BEGIN DELETE FROM Log; END"));
        } else if (fault != "gone") {
            wastefulHousehold(env);
        }
        if (fault == "damaged") {
            // The file still opens, but fails its integrity check.
            crafted::zeroRootPage(file, QStringLiteral("LogAut"));
        } else if (fault == "busy") {
            other.emplace(Database::open(file));
            other->exec("BEGIN IMMEDIATE");
        }
        const QByteArray before = fileBytes(file);
        const QStringList entries = folderEntries(env.dir.path());

        try {
            compactDatabaseFile(file);
            QFAIL("the file was compacted");
        } catch (const StoreError& e) {
            QCOMPARE(e.kind(), kind);
            QVERIFY2(e.text().contains(says), qPrintable(e.text()));
        }
        other.reset();
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(folderEntries(env.dir.path()), entries);
    }

    // Killed at any point, the process leaves a whole database under the file's name: the old
    // one or the compacted one with the maintenance's row. What it left never stands in the way
    // of the next maintenance, which leaves nothing beside the file.
    void killedCompactionLeavesAWholeDatabase_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("fileStep");
        QTest::addColumn<int>("afterMs");
        QTest::newRow("file held") << int(CompactionStep::Held) << 0 << 0;
        QTest::newRow("copy made") << int(CompactionStep::Copied) << 0 << 0;
        QTest::newRow("copy checked") << int(CompactionStep::Checked) << 0 << 0;
        QTest::newRow("copy in place") << int(CompactionStep::Replaced) << 0 << 0;
        // Every step on the file system, as a compaction takes them.
        TestEnv dry;
        const QString file = wastefulHousehold(dry);
        FileFaults steps;
        compactDatabaseFile(file, noteMaintenance);
        for (qsizetype n = 0; n < steps.taken().size(); ++n) {
            const FileFaults::Taken& taken = steps.taken().at(n);
            QTest::addRow("before step %d, %s", int(n + 1), qPrintable(describeStep(taken)))
                << -1 << int(n + 1) << 0;
        }
        for (const int ms : {2, 8, 20, 40, 80})
            QTest::addRow("after %d ms", ms) << -1 << 0 << ms;
    }

    void killedCompactionLeavesAWholeDatabase()
    {
        QFETCH(int, step);
        QFETCH(int, fileStep);
        QFETCH(int, afterMs);
        TestEnv env;
        const QString file = wastefulHousehold(env);
        const QByteArray before = rowsFingerprint(file);

        const int status = runInChild(
            [&] {
                FileFaults faults;
                faults.killAt(fileStep);
                try {
                    compactDatabaseFile(file, noteMaintenance, [step](CompactionStep reached) {
                        if (int(reached) == step)
                            killThisProcess();
                    });
                } catch (const StoreError&) {
                    return 1;
                }
                return 0;
            },
            afterMs);
        if (afterMs == 0)
            QCOMPARE(status, -SIGKILL);

        QCOMPARE(integrity(file), QStringLiteral("ok"));
        const int noted = maintenanceRows(file);
        QVERIFY(noted == 0 || noted == 1);
        if (noted == 0)
            QCOMPARE(rowsFingerprint(file), before);
        compactDatabaseFile(file, noteMaintenance);
        QCOMPARE(maintenanceRows(file), noted + 1);
        QCOMPARE(folderEntries(env.dir.path()), QStringList({"cars.mdb"}));
    }

    // A temporary file that is not the maintenance's own, or that another maintenance is
    // working in, is never touched: the compaction is refused and the file left as it was.
    void temporaryFileNotOursIsLeftAlone_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("says");
        QTest::newRow("without a lock file")
            << "foreign"
            << "a file named DBMntTmp.mdb is already in the folder";
        QTest::newRow("its lock file marks another file")
            << "marks another"
            << "a file named DBMntTmp.mdb is already in the folder";
        QTest::newRow("a journal without a lock file")
            << "journal"
            << "a file named DBMntTmp.mdb-journal is already in the folder";
        QTest::newRow("another maintenance at work")
            << "held"
            << "another maintenance is at work in the folder";
    }

    void temporaryFileNotOursIsLeftAlone()
    {
        QFETCH(QString, left);
        QFETCH(QString, says);
        TestEnv env;
        const QString file = wastefulHousehold(env);
        const QString temporary
            = env.path(left == "journal" ? "DBMntTmp.mdb-journal" : "DBMntTmp.mdb");
        const QString lock = env.path("DBMntTmp.mdb-lock");
        {
            QFile f(temporary);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("an older maintenance's file with the user's data");
        }
        if (left != "foreign" && left != "journal") {
            // A lock file of a maintenance, marking a file that has since gone.
            QFile f(lock);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("1 1\n");
        }
        // Another maintenance's lock: one of this process's own file descriptions is not
        // shared with the one the compaction opens.
        const int held
            = left == "held" ? ::open(QFile::encodeName(lock).constData(), O_RDONLY) : -1;
        if (left == "held")
            QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
        const QByteArray bytes = fileBytes(file);
        const QByteArray temporaryBytes = fileBytes(temporary);

        try {
            compactDatabaseFile(file);
            QFAIL("the file was compacted");
        } catch (const StoreError& e) {
            QVERIFY2(e.reason().startsWith(says), qPrintable(e.reason()));
        }
        if (held >= 0)
            ::close(held);
        QCOMPARE(fileBytes(file), bytes);
        QCOMPARE(fileBytes(temporary), temporaryBytes);
        // The lock file of a maintenance that is over goes; a live one stays.
        QCOMPARE(QFileInfo::exists(lock), left == "held");
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file.
DRIVETALLY_TEST_MAIN(CompactionTest)
#include "CompactionTest.moc"
