#include "ChildProcess.h"
#include "CraftedFiles.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "store/OutputFile.h"

#include <QFile>
#include <QIODevice>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QDateTime kNow(QDate(2026, 12, 15), QTime(12, 0));

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("could not write %s", qPrintable(path));
}

// The files in a folder but the test's own settings.
QStringList namesIn(const QString& folder)
{
    QStringList names = folderEntries(folder);
    names.removeAll(QStringLiteral("settings.ini"));
    return names;
}

// Enough to pass the writers' block of 64 KiB several times.
QByteArray someOutput()
{
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += QByteArray::number(i) + ' ';
    return bytes;
}

} // namespace

// Files the user names as outputs: never a database, never half-written under their name,
// and every failure with the system's reason.
class OutputFileTest : public QObject {
    Q_OBJECT

private slots:
    void databasesAreRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the database") << "cars.mdb"
                                      << "it is the database being worked on";
        QTest::newRow("a link to it") << "link.pdf"
                                      << "it is the database being worked on, %1, under another "
                                         "name";
        QTest::newRow("a hard link to it") << "hard.pdf"
                                           << "it is the database being worked on, %1, under "
                                              "another name";
        QTest::newRow("its journal's name")
            << "cars.mdb-journal"
            << "it is the name of the journal of the database being worked on";
        QTest::newRow("another Drivetally database") << "other.mdb"
                                                     << "it is a Drivetally database";
        QTest::newRow("another program's database") << "notes.sqlite"
                                                    << "it is a database file";
        QTest::newRow("a file of the old engine") << "old.mdb"
                                                  << "it is a database file";
        QTest::newRow("an interrupted save's journal") << "other.mdb-journal"
                                                       << "it is the journal of a database";
        QTest::newRow("a folder") << "folder"
                                  << "it is a folder";
        QTest::newRow("no name") << ""
                                 << "no file was named";
    }

    void databasesAreRefused()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        TestEnv env;
        const QString database = env.path(QStringLiteral("cars.mdb"));
        crafted::makeDatabase(database, kNow);
        QVERIFY(QFile::link(database, env.path(QStringLiteral("link.pdf"))));
        QVERIFY(
            ::link(qPrintable(database), qPrintable(env.path(QStringLiteral("hard.pdf")))) == 0);
        crafted::makeDatabase(env.path(QStringLiteral("other.mdb")), kNow);
        crafted::interruptSave(env.path(QStringLiteral("other.mdb")));
        crafted::makeOtherProgramsDatabase(env.path(QStringLiteral("notes.sqlite")));
        writeBytes(env.path(QStringLiteral("old.mdb")),
            QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2028, '\0'));
        QVERIFY(QDir(env.dir.path()).mkdir(QStringLiteral("folder")));
        const auto before = crafted::folderBytes(env.dir.path());
        const QStringList entries = folderEntries(env.dir.path());

        const QString path = target.isEmpty() ? QString() : env.path(target);
        const QString expected
            = reason.contains(QLatin1String("%1")) ? reason.arg(database) : reason;
        QCOMPARE(outputRefusal(path, database), expected);
        OutputFile file(path, database);
        QVERIFY(!file.open());
        QCOMPARE(file.failure(), expected);
        QCOMPARE(writeOutputFile(path, database, "%PDF-1.4"), expected);
        QCOMPARE(crafted::folderBytes(env.dir.path()), before);
        QCOMPARE(folderEntries(env.dir.path()), entries);
        QCOMPARE(folderEntries(env.path(QStringLiteral("folder"))), QStringList());
    }

    // A file there is replaced only once the new one is whole; through a link, the file it
    // names is replaced and the link stays; a discarded output leaves everything as it was.
    void plainFilesAreReplacedWhole()
    {
        TestEnv env;
        const QString database = env.path(QStringLiteral("cars.mdb"));
        crafted::makeDatabase(database, kNow);
        const QString real = env.path(QStringLiteral("real.pdf"));
        const QString link = env.path(QStringLiteral("link.pdf"));
        writeBytes(real, "the old report");
        QVERIFY(QFile::link(real, link));
        const QByteArray output = someOutput();

        {
            OutputFile file(link, database);
            QVERIFY(file.open());
            QCOMPARE(file.device().write(output), output.size());
            QCOMPARE(fileBytes(real), QByteArray("the old report"));
            QVERIFY(file.commit());
            QCOMPARE(file.failure(), QString());
        }
        QCOMPARE(fileBytes(real), output);
        QVERIFY(QFileInfo(link).isSymLink());

        {
            OutputFile file(real, database);
            QVERIFY(file.open());
            file.device().write("half a report");
            file.discard();
        }
        QCOMPARE(fileBytes(real), output);
        const QString fresh = env.path(QStringLiteral("new.csv"));
        QCOMPARE(writeOutputFile(fresh, database, "a,b\r\n"), std::nullopt);
        QCOMPARE(fileBytes(fresh), QByteArray("a,b\r\n"));
        QCOMPARE(
            namesIn(env.dir.path()), QStringList({"cars.mdb", "link.pdf", "new.csv", "real.pdf"}));
    }

    // A full disk: the system's reason, and nothing under the name but what was there.
    void aFullDiskLeavesTheNameAsItWas()
    {
        TestEnv env;
        const QString fresh = env.path(QStringLiteral("fresh.pdf"));
        const QString kept = env.path(QStringLiteral("kept.pdf"));
        writeBytes(kept, "the old report");
        const int code = runInChild([&] {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit {16384, 16384};
            setrlimit(RLIMIT_FSIZE, &limit);
            for (const QString& path : {fresh, kept}) {
                const auto failure = writeOutputFile(path, {}, someOutput());
                if (failure != QStringLiteral("File too large"))
                    return 1;
                // Small writes that only the last flush sends to the disk fail as well.
                OutputFile file(path, {});
                if (!file.open())
                    return 2;
                for (int i = 0; i < 1000; ++i)
                    file.device().write("twenty-five bytes a line\n");
                if (file.commit() || file.failure() != QStringLiteral("File too large"))
                    return 3;
            }
            return 0;
        });
        QCOMPARE(code, 0);
        QCOMPARE(namesIn(env.dir.path()), QStringList({"kept.pdf"}));
        QCOMPARE(fileBytes(kept), QByteArray("the old report"));
    }

    // A device or a pipe is written straight, and its failures fail.
    void devicesAndPipesAreWrittenStraight()
    {
        for (const QByteArray& bytes : {QByteArray("x"), someOutput()}) {
            OutputFile full(QStringLiteral("/dev/full"), {});
            QVERIFY(full.open());
            full.device().write(bytes);
            QVERIFY(!full.commit());
            QCOMPARE(full.failure(), QStringLiteral("No space left on device"));
        }
        QVERIFY(QFileInfo(QStringLiteral("/dev/full")).isReadable());
        QVERIFY(!QFileInfo(QStringLiteral("/dev/full")).isFile());

        int ends[2];
        QCOMPARE(::pipe(ends), 0);
        for (const QString& name :
            {QStringLiteral("/dev/fd/%1"), QStringLiteral("/proc/self/fd/%1")})
            QCOMPARE(writeOutputFile(name.arg(ends[1]), {}, "through the pipe\n"), std::nullopt);
        ::close(ends[1]);
        QFile reader;
        QVERIFY(reader.open(ends[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        QCOMPARE(reader.readAll(), QByteArray("through the pipe\nthrough the pipe\n"));
    }

    // A descriptor onto a plain file (a shell's ">>") adds to it, and one onto the database is
    // refused like the database itself.
    void descriptorsOntoFiles()
    {
        TestEnv env;
        const QString database = env.path(QStringLiteral("cars.mdb"));
        crafted::makeDatabase(database, kNow);
        const QByteArray before = fileBytes(database);
        const QString log = env.path(QStringLiteral("log.csv"));
        writeBytes(log, "kept\n");
        QFile appended(log);
        QVERIFY(appended.open(QIODevice::WriteOnly | QIODevice::Append));
        QCOMPARE(writeOutputFile(
                     QStringLiteral("/dev/fd/%1").arg(appended.handle()), database, "added\n"),
            std::nullopt);
        QCOMPARE(fileBytes(log), QByteArray("kept\nadded\n"));

        QFile onDatabase(database);
        QVERIFY(onDatabase.open(QIODevice::ReadOnly));
        QCOMPARE(outputRefusal(QStringLiteral("/dev/fd/%1").arg(onDatabase.handle()), database),
            QStringLiteral("it is the database being worked on, %1, under another name")
                .arg(database));
        QCOMPARE(fileBytes(database), before);
    }

    // Killed while it writes: nothing under the name, or what was there before.
    void aKillMidWriteLeavesTheNameAsItWas()
    {
        TestEnv env;
        const QString fresh = env.path(QStringLiteral("fresh.pdf"));
        const QString kept = env.path(QStringLiteral("kept.pdf"));
        writeBytes(kept, "the old report");
        for (const QString& path : {fresh, kept}) {
            const int code = runInChild([&] {
                OutputFile file(path, {});
                if (!file.open())
                    return 1;
                file.device().write(someOutput());
                killThisProcess();
                return 2;
            });
            QCOMPARE(code, -SIGKILL);
        }
        QVERIFY(!QFileInfo::exists(fresh));
        QCOMPARE(fileBytes(kept), QByteArray("the old report"));
        // What a killed writer leaves is its temporary file, under a name of its own.
        for (const QString& name : namesIn(env.dir.path()))
            QVERIFY2(name == QLatin1String("kept.pdf")
                    || name.startsWith(QLatin1String("fresh.pdf."))
                    || name.startsWith(QLatin1String("kept.pdf.")),
                qPrintable(name));
    }

    // A folder the user may not write to: the system's reason. Root may write anything, so the
    // write is tried as an ordinary user in a child process.
    void anUnwritableFolderSaysSo()
    {
        TestEnv env;
        const QString locked = env.path(QStringLiteral("locked"));
        QVERIFY(QDir(env.dir.path()).mkdir(QStringLiteral("locked")));
        QFile::setPermissions(env.dir.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                | QFile::ExeOther);
        QFile::setPermissions(
            locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        const int code = runInChild([&] {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                return 2;
            const auto failure = writeOutputFile(locked + QStringLiteral("/out.pdf"), {}, "x");
            return failure == QStringLiteral("Permission denied") ? 0 : 1;
        });
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(code, 0);
        QCOMPARE(folderEntries(locked), QStringList());
    }
};

DRIVETALLY_TEST_MAIN(OutputFileTest)
#include "OutputFileTest.moc"
