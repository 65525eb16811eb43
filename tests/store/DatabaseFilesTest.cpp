#include "TestEnv.h"
#include "TestMain.h"

#include "common/DateText.h"
#include "session/DatabaseSession.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kReminder = QStringLiteral(
    "It has been longer than 30 days since this database has had database maintenance performed on "
    "it.  By performing database maintenance, it will defragment the database to maximize the "
    "speed "
    "of data access.  I recommend doing it every 2 weeks to keep the program as fast as possible.");
const QString kInvalidDrive = QStringLiteral("The drive or directory you typed in was not valid.  "
                                             "Please type in a valid drive and directory "
                                             "structure.");

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs `work` in a child process (so that a resource limit or another user id stays there)
// and returns its exit code.
template <typename Work> int inChild(Work work)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

} // namespace

// Creating, opening and closing database files, as File > New, Open and Close and the
// start-up do them.
class DatabaseFilesTest : public QObject {
    Q_OBJECT

private slots:
    void newDatabaseOpensAtOnce()
    {
        TestEnv env;
        const QString file = env.path(QStringLiteral("New/Sub/cars.mdb"));
        env.prompts.queueFile(file);
        QCOMPARE(CreateNewDatabase(*env.ctx), OpenOutcome::Opened);

        // Missing folders are made; no conversion question, no reminder.
        QVERIFY(QFileInfo(file).isFile());
        QCOMPARE(env.prompts.messages(), QStringList());
        QCOMPARE(env.prompts.shown().first().text, QStringLiteral("Create New Database"));
        QCOMPARE(env.ctx->CurrentDbPath, file);
        QCOMPARE(env.ctx->CurrentUseKey, 1);
        QCOMPARE(env.settings->lastDbOpen(), file);

        Database db = Database::open(file);
        QCOMPARE(db.scalar(QStringLiteral("SELECT OptLastUse FROM Opt")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT UseKey || ' ' || UseDateStr || ' ' || "
                                          "coalesce(UseDateEnd, 'open') FROM USysLogUse"))
                     .toString(),
            QStringLiteral("1 2026-12-15 12:00:00 open"));
    }

    void creatingOverAnExistingFileIsRefused()
    {
        TestEnv env;
        const QString file = env.path(QStringLiteral("cars.mdb"));
        writeFile(file, "my precious data");
        env.prompts.queueFile(file);
        QCOMPARE(CreateNewDatabase(*env.ctx), OpenOutcome::Cancelled);
        QCOMPARE(env.prompts.messages(),
            QStringList({"New Database already exists.  The database creation process cannot "
                         "replace that file."}));
        QCOMPARE(env.prompts.shown().last().icon, Prompts::Icon::None);
        QCOMPARE(fileBytes(file), QByteArray("my precious data"));
        QVERIFY(env.ctx->CurrentDbPath.isEmpty());
    }

    void dialogCancelledOrBlankChangesNothing()
    {
        TestEnv env;
        const QString open = env.createOpenDatabase();
        env.prompts.queueFile(QStringLiteral(" "));
        QCOMPARE(CreateNewDatabase(*env.ctx), OpenOutcome::Cancelled);
        QCOMPARE(OpenExistingDatabase(*env.ctx), OpenOutcome::Cancelled);
        QCOMPARE(env.ctx->CurrentDbPath, open);
        QCOMPARE(env.prompts.messages(), QStringList());
        QCOMPARE(env.prompts.shown().last().text, QStringLiteral("Open Existing Database"));
    }

    void folderThatCannotBeMadeIsReported()
    {
        TestEnv env;
        writeFile(env.path(QStringLiteral("plainfile")), "x");
        env.prompts.queueFile(env.path(QStringLiteral("plainfile/sub/cars.mdb")));
        CreateNewDatabase(*env.ctx);
        QCOMPARE(env.prompts.messages(), QStringList({kInvalidDrive}));
        QVERIFY(env.ctx->CurrentDbPath.isEmpty());
    }

    // A full disk half-way through the schema: the half-built file is removed, no database is
    // open, and the user gets the one message.
    void fullDiskWhileCreatingLeavesNothing()
    {
        TestEnv env;
        const QString file = env.path(QStringLiteral("full.mdb"));
        const int code = inChild([&] {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit {16384, 16384};
            setrlimit(RLIMIT_FSIZE, &limit);
            env.prompts.queueFile(file);
            const OpenOutcome outcome = CreateNewDatabase(*env.ctx);
            const bool ok = outcome == OpenOutcome::Failed && env.ctx->CurrentDbPath.isEmpty()
                && env.prompts.messages() == QStringList({kInvalidDrive});
            return ok ? 0 : 1;
        });
        QCOMPARE(code, 0);
        QCOMPARE(folderEntries(env.dir.path()), QStringList());
    }

    // Files that are not Drivetally databases: each refused with the one message, left byte
    // for byte as it was, with no side file made.
    void refusedFilesAreLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("text file") << "text";
        QTest::newRow("truncated database") << "truncated";
        QTest::newRow("database of another program") << "foreign";
        QTest::newRow("folder") << "folder";
    }

    void refusedFilesAreLeftAlone()
    {
        QFETCH(QString, kind);
        TestEnv env;
        const QString file = env.path(QStringLiteral("victim.mdb"));
        if (kind == QLatin1String("empty")) {
            writeFile(file, {});
        } else if (kind == QLatin1String("text")) {
            writeFile(file, "Dear diary, today I bought fuel.\n");
        } else if (kind == QLatin1String("truncated")) {
            const QString good = env.path(QStringLiteral("good/whole.mdb"));
            createDatabaseFile(good, env.clock.now());
            writeFile(file, fileBytes(good).left(4096 * 3));
            QVERIFY(QDir(env.path(QStringLiteral("good"))).removeRecursively());
        } else if (kind == QLatin1String("foreign")) {
            {
                QSqlDatabase other = QSqlDatabase::addDatabase(
                    QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
                other.setDatabaseName(file);
                QVERIFY(other.open());
                QSqlQuery(other).exec(
                    QStringLiteral("CREATE TABLE Opt (OptKey INTEGER, OptDBVers REAL)"));
                QSqlQuery(other).exec(QStringLiteral("INSERT INTO Opt VALUES (9999, 2)"));
                other.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(file));
        }
        const QByteArray before = fileBytes(file);
        const QStringList entriesBefore = folderEntries(env.dir.path());

        env.prompts.queueFile(file);
        QCOMPARE(OpenExistingDatabase(*env.ctx), OpenOutcome::Failed);

        QCOMPARE(env.prompts.messages(),
            QStringList({"The database " + file + " could not be opened successfully"}));
        QCOMPARE(env.prompts.shown().last().icon, Prompts::Icon::Information);
        QVERIFY(env.ctx->CurrentDbPath.isEmpty());
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(folderEntries(env.dir.path()), entriesBefore);
        // A failed open does not change the database remembered for the next start.
        QVERIFY(env.settings->lastDbOpen().isEmpty());
    }

    void missingTableIsRefused()
    {
        TestEnv env;
        const QString file = env.path(QStringLiteral("cars.mdb"));
        createDatabaseFile(file, env.clock.now());
        Database::open(file).exec(QStringLiteral("DROP TABLE RptMnt"));
        env.ctx->CurrentDbPath = file;
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Failed);
        QCOMPARE(env.prompts.lastMessage(),
            "The database " + file
                + " could not be opened successfully because the table RptMnt is missing.");
    }

    // A usage period that cannot begin leaves no database open, with one plain message; the
    // engine's words are kept behind it.
    void usagePeriodThatCannotBeginLeavesNothingOpen_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("engineSaid");
        QTest::newRow("no usage key left") << false
                                           << "the database refused a value that does not fit "
                                              "its field"
                                           << "CHECK constraint failed";
        QTest::newRow("full disk") << true << "the disk could not be written to (it may be full)"
                                   << "disk I/O error";
    }

    void usagePeriodThatCannotBeginLeavesNothingOpen()
    {
        QFETCH(bool, fullDisk);
        QFETCH(QString, reason);
        QFETCH(QString, engineSaid);
        TestEnv env;
        const QString file = env.path(QStringLiteral("cars.mdb"));
        createDatabaseFile(file, env.clock.now());
        if (!fullDisk)
            Database::open(file).exec(QStringLiteral("UPDATE Opt SET OptLastUse = 2147483647"));
        const QByteArray before = fileBytes(file);
        const auto open = [&] {
            env.ctx->CurrentDbPath = file;
            const bool ok = OpenDatabase(*env.ctx) == OpenOutcome::Failed
                && env.ctx->CurrentDbPath.isEmpty() && env.ctx->CurrentUseKey == 0
                && env.settings->lastDbOpen().isEmpty()
                && env.prompts.messages()
                    == QStringList({SessionText::couldNotOpenBecause(file, reason)})
                && env.prompts.shown().last().detail.contains(engineSaid);
            if (!ok)
                qWarning() << env.prompts.messages() << env.prompts.shown().last().detail;
            return ok ? 0 : 1;
        };
        if (fullDisk) {
            // Not a byte more may be written to any file.
            QCOMPARE(inChild([&] {
                signal(SIGXFSZ, SIG_IGN);
                rlimit limit {0, 0};
                setrlimit(RLIMIT_FSIZE, &limit);
                return open();
            }),
                0);
        } else {
            QCOMPARE(open(), 0);
        }
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(folderEntries(env.dir.path()), QStringList({"cars.mdb"}));
    }

    // A file made before the program's own indexes existed gets them when it is opened.
    void openingAddsTheIndexesForSpeed()
    {
        TestEnv env;
        const QString file = env.path(QStringLiteral("cars.mdb"));
        createDatabaseFile(file, env.clock.now());
        {
            Database db = Database::open(file);
            db.exec(QStringLiteral("DROP INDEX LogDate"));
            db.exec(QStringLiteral("DROP INDEX LogAutDate"));
        }
        env.ctx->CurrentDbPath = file;
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Opened);
        QCOMPARE(
            Database::open(file)
                .scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                                       "AND name IN ('LogDate', 'LogAutDate')"))
                .toInt(),
            2);
    }

    void versionRecordMissing()
    {
        TestEnv env;
        const QString file = env.path(QStringLiteral("cars.mdb"));
        createDatabaseFile(file, env.clock.now());
        Database::open(file).exec(QStringLiteral("UPDATE Opt SET OptKey = 1"));
        const QByteArray before = fileBytes(file);
        env.ctx->CurrentDbPath = file;
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Failed);
        QCOMPARE(env.prompts.messages(),
            QStringList({"Database check error.  Database version record not found."}));
        QVERIFY(env.ctx->CurrentDbPath.isEmpty());
        QCOMPARE(fileBytes(file), before);
    }

    // Another version in a file that is not one of the older program's is not ours to open;
    // the older program's own files are offered for conversion (DatabaseConversionTest).
    void otherVersionIsNotOpenedAndLeftAlone()
    {
        const QString name = QStringLiteral("cars.MDB");
        const QString expected = SessionText::couldNotOpen(QStringLiteral("%1"));
        TestEnv env;
        const QString file = env.path(name);
        createDatabaseFile(file, env.clock.now());
        Database::open(file).exec(QStringLiteral("UPDATE Opt SET OptDBVers = 1.1"));
        const QByteArray before = fileBytes(file);
        env.ctx->CurrentDbPath = file;
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Failed);
        QCOMPARE(env.prompts.messages(), QStringList({expected.arg(file)}));
        QVERIFY(env.ctx->CurrentDbPath.isEmpty());
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(folderEntries(env.dir.path()), QStringList({name}));
    }

    void maintenanceReminderAfterThirtyDays_data()
    {
        QTest::addColumn<int>("daysSince");
        QTest::addColumn<bool>("reminded");
        QTest::newRow("30 days") << 30 << false;
        QTest::newRow("31 days") << 31 << true;
    }

    void maintenanceReminderAfterThirtyDays()
    {
        QFETCH(int, daysSince);
        QFETCH(bool, reminded);
        TestEnv env;
        const QString file = env.path(QStringLiteral("cars.mdb"));
        // Made late in the evening: calendar days count, not hours.
        createDatabaseFile(file, QDateTime(env.clock.today().addDays(-daysSince), QTime(23, 59)));

        env.ctx->CurrentDbPath = file;
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Opened);
        QCOMPARE(env.prompts.messages(), reminded ? QStringList({kReminder}) : QStringList());
        Database db = Database::open(file);
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT count(*) FROM USysLogCmp")).toInt(), reminded ? 2 : 1);

        // The new row restarts the count: the next open says nothing.
        CloseDatabase(*env.ctx);
        env.prompts.clear();
        env.ctx->CurrentDbPath = file;
        OpenDatabase(*env.ctx);
        QCOMPARE(env.prompts.messages(), QStringList());
    }

    void closeEndsUsageAndForgetsTheFile()
    {
        TestEnv env;
        const QString file = env.createOpenDatabase();
        {
            Database db = Database::open(file);
            db.exec(QStringLiteral("INSERT INTO RptChk (RptChkKey) VALUES (1)"));
            db.exec(QStringLiteral("INSERT INTO RptMnt (RptMntKey, RptMntLoc) VALUES (1, 'Shop')"));
            db.exec(QStringLiteral("INSERT INTO RptLn1 (RptLn1Key) VALUES (1)"));
            db.exec(QStringLiteral("INSERT INTO RptLn2 (RptLn2Key, RptLn2Ln1) VALUES (0, 1)"));
        }
        env.clock.set(QDateTime(env.clock.today(), QTime(17, 30)));
        CloseDatabase(*env.ctx);

        QVERIFY(env.ctx->CurrentDbPath.isEmpty());
        QVERIFY(env.settings->lastDbOpen().isEmpty());
        Database db = Database::open(file);
        QCOMPARE(db.scalar(QStringLiteral("SELECT UseDateEnd FROM USysLogUse WHERE UseKey = 1"))
                     .toString(),
            QStringLiteral("2026-12-15 17:30:00"));
        QCOMPARE(db
                     .scalar(QStringLiteral(
                         "SELECT (SELECT count(*) FROM RptChk) + (SELECT count(*) FROM "
                         "RptMnt) + (SELECT count(*) FROM RptLn1) + (SELECT count(*) FROM RptLn2)"))
                     .toInt(),
            0);
    }

    void openingAnotherEndsTheFirstUsagePeriod()
    {
        TestEnv env;
        const QString first = env.createOpenDatabase(QStringLiteral("first.mdb"));
        const QString second = env.createOpenDatabase(QStringLiteral("second.mdb"));
        QVERIFY(!Database::open(first)
                     .scalar(QStringLiteral("SELECT UseDateEnd FROM USysLogUse"))
                     .isNull());

        // Opening the first again starts its second usage period.
        env.prompts.queueFile(first);
        QCOMPARE(OpenExistingDatabase(*env.ctx), OpenOutcome::Opened);
        QCOMPARE(env.ctx->CurrentUseKey, 2);
        QCOMPARE(env.settings->lastDbOpen(), first);
        QVERIFY(!Database::open(second)
                     .scalar(QStringLiteral("SELECT UseDateEnd FROM USysLogUse"))
                     .isNull());
        QVERIFY(Database::open(first)
                    .scalar(QStringLiteral("SELECT UseDateEnd FROM USysLogUse WHERE UseKey = 2"))
                    .isNull());
    }

    void endUsageOfARemovedFileIsQuiet()
    {
        TestEnv env;
        const QString file = env.createOpenDatabase();
        QVERIFY(QFile::remove(file));
        EndUsage(*env.ctx);
        CloseDatabase(*env.ctx);
        QCOMPARE(env.prompts.messages(), QStringList());
        QVERIFY(!QFileInfo::exists(file));
    }

    // A file we may not write is not opened as if all were well. Root may write anything, so
    // the check runs as an ordinary user in a child process.
    void readOnlyFileIsNotOpened()
    {
        TestEnv env;
        const QString folder = env.path(QStringLiteral("shared"));
        const QString file = folder + QStringLiteral("/cars.mdb");
        createDatabaseFile(file, env.clock.now());
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QFile::setPermissions(env.dir.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                | QFile::ExeOther);
        QFile::setPermissions(
            folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        const QByteArray before = fileBytes(file);

        const int code = inChild([&] {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                return 2;
            env.ctx->CurrentDbPath = file;
            const bool ok = OpenDatabase(*env.ctx) == OpenOutcome::Failed
                && env.prompts.messages() == QStringList({SessionText::readOnly(file)})
                && env.ctx->CurrentDbPath.isEmpty();
            return ok ? 0 : 1;
        });
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(code, 0);
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(folderEntries(folder), QStringList({"cars.mdb"}));
    }

    void caption_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::newRow("none open") << ""
                                   << "Drivetally v2.1";
        QTest::newRow("name with blanks") << "/home/ann/Autos/Family Cars.MDB"
                                          << "Drivetally v2.1 - Family Cars";
        QTest::newRow("first dot ends the name") << "/home/ann/Autos/my.cars.mdb"
                                                 << "Drivetally v2.1 - my";
        QTest::newRow("no extension") << "/data/cars"
                                      << "Drivetally v2.1 - cars";
        QTest::newRow("no folder") << "cars.mdb"
                                   << "Drivetally v2.1";
    }

    void caption()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        QCOMPARE(SetMainCaption(path), caption);
    }

    void keptFileBase_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("base");
        QTest::newRow(".MDB") << "/data/cars.MDB"
                              << "/data/cars";
        QTest::newRow(".mdb counts as .MDB") << "/data/cars.mdb"
                                             << "/data/cars";
        QTest::newRow("other extension") << "/data/cars.dat"
                                         << "/data/cars";
        QTest::newRow("last extension only") << "/data/cars.old.dat"
                                             << "/data/cars.old";
        QTest::newRow("no extension") << "/data/cars"
                                      << "";
        QTest::newRow("a dot in a folder does not count") << "/my.data/cars"
                                                          << "";
    }

    void keptFileBase()
    {
        QFETCH(QString, path);
        QFETCH(QString, base);
        QCOMPARE(::keptFileBase(path), base);
    }

    void keptFileNameTakesTheFirstFree()
    {
        TestEnv env;
        const QString base = env.path(QStringLiteral("cars"));
        QCOMPARE(keptFileName(base), base + ".v10");
        writeFile(base + ".v10", "old");
        QCOMPARE(keptFileName(base), base + ".001");
        writeFile(base + ".001", "older");
        QCOMPARE(keptFileName(base), base + ".002");
    }

    // A kept name that already holds the file, as an interrupted conversion leaves it (a
    // second name, or a whole copy on a file system without hard links), is taken again: the
    // old file is never kept twice. A link to the file is not a copy of it.
    void keptFileNameTakesTheOneThatHoldsTheFileAlready_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("kept");
        QTest::newRow("a second name") << "hard link"
                                       << "cars.001";
        QTest::newRow("a copy") << "copy"
                                << "cars.001";
        QTest::newRow("a copy cut short") << "part"
                                          << "cars.002";
        QTest::newRow("a symbolic link") << "symbolic link"
                                         << "cars.002";
    }

    void keptFileNameTakesTheOneThatHoldsTheFileAlready()
    {
        QFETCH(QString, left);
        QFETCH(QString, kept);
        TestEnv env;
        const QString file = env.path("cars.mdb");
        writeFile(file, "the old database");
        writeFile(env.path("cars.v10"), "kept by an earlier conversion");
        const QString leftover = env.path("cars.001");
        if (left == "hard link")
            QCOMPARE(::link(QFile::encodeName(file).constData(),
                         QFile::encodeName(leftover).constData()),
                0);
        else if (left == "symbolic link")
            QVERIFY(QFile::link(file, leftover));
        else
            writeFile(leftover, left == "copy" ? "the old database" : "the old");
        QCOMPARE(keptFileName(env.path("cars"), file), env.path(kept));
        QCOMPARE(keptFileName(env.path("cars")), env.path("cars.002"));
    }
};

DRIVETALLY_TEST_MAIN(DatabaseFilesTest)
#include "DatabaseFilesTest.moc"
