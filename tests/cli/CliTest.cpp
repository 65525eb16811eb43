#include "CliRun.h"
#include "CraftedFiles.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "session/DatabaseSession.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <sys/resource.h>

// drivetally-cli as a script or a scheduler uses it: what it makes, what it says, its exit codes.
class CliTest : public QObject {
    Q_OBJECT

private slots:
    void createMakesTheFullSchemaAndRefusesAnExistingFile()
    {
        TestEnv env;
        const QString file = env.path(QStringLiteral("new/folder/cars.mdb"));
        QCOMPARE(cli({QStringLiteral("create"), file}).exitCode, 0);
        {
            Database db = Database::open(file);
            QCOMPARE(
                db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"))
                    .toInt(),
                14);
            QCOMPARE(
                db.scalar(QStringLiteral("SELECT OptKey || '/' || OptDBVers FROM Opt")).toString(),
                QStringLiteral("9999/2.0"));
        }
        const QByteArray before = fileBytes(file);
        const CliRun again = cli({QStringLiteral("create"), file});
        QCOMPARE(again.exitCode, 1);
        QVERIFY(again.err.contains(QStringLiteral("already exists")));
        QCOMPARE(fileBytes(file), before);
    }

    void infoDescribesADatabaseAndRefusesOtherFiles()
    {
        TestEnv env;
        const QString file = env.path(QStringLiteral("cars.mdb"));
        QCOMPARE(cli({QStringLiteral("create"), file}).exitCode, 0);
        const CliRun info = cli({QStringLiteral("info"), file});
        QCOMPARE(info.exitCode, 0);
        QVERIFY(info.out.contains(QStringLiteral("Version: 2.0")));
        QVERIFY(info.out.contains(QStringLiteral("OptLastLog: 0")));
        QVERIFY(info.out.contains(QRegularExpression(QStringLiteral("Mth +12"))));
        QVERIFY(info.out.contains(QStringLiteral("Integrity check: ok")));

        const QString text = env.path(QStringLiteral("notes.txt"));
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database\n");
        f.close();
        const CliRun refused = cli({QStringLiteral("info"), text});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY(refused.err.contains(QStringLiteral("not a Drivetally database")));
        QCOMPARE(fileBytes(text), QByteArray("not a database\n"));
    }

    void sampleMakesAHouseholdTheProgramOpens()
    {
        TestEnv env;
        const QString file = env.path(QStringLiteral("sample.mdb"));
        QCOMPARE(cli({QStringLiteral("sample"), file}).exitCode, 0);
        env.ctx->CurrentDbPath = file;
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Opened);
        Database db = Database::open(file);
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT count(*) FROM Aut WHERE AutProc = -1")).toInt(), 2);
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT count(*) FROM Log WHERE LogType = 'Pur'")).toInt(), 2);
        QVERIFY(db.scalar(QStringLiteral(
                              "SELECT count(*) FROM Log WHERE LogType = 'Gas' AND LogMPG > 0"))
                    .toInt()
            > 100);
        QVERIFY(
            db.scalar(QStringLiteral("SELECT count(*) FROM AutCat WHERE CatLstDate IS NOT NULL"))
                .toInt()
            > 0);
        QCOMPARE(
            db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }

    void checkTellsASoundDatabase()
    {
        TestEnv env;
        const QString file = env.path(QStringLiteral("cars.mdb"));
        crafted::makeDatabase(file, env.clock.now());
        const QByteArray before = fileBytes(file);
        const CliRun run = cli({QStringLiteral("check"), file});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, file + " is a sound Drivetally database of version 2.0.\n");
        QCOMPARE(run.err, QString());
        QCOMPARE(fileBytes(file), before);
    }

    // Each file that opening refuses: the check says what is wrong and changes nothing.
    void checkRefusesCraftedFilesUnchanged_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString& kind : crafted::kinds())
            QTest::newRow(qPrintable(kind)) << kind;
        QTest::newRow("missing table") << "missing table";
        QTest::newRow("not a database") << "not a database";
    }

    void checkRefusesCraftedFilesUnchanged()
    {
        QFETCH(QString, kind);
        TestEnv env;
        const QString file = env.path(QStringLiteral("cars.mdb"));
        QString problem;
        if (kind == QLatin1String("missing table")) {
            crafted::makeDatabase(file, env.clock.now());
            Database::open(file).exec(QStringLiteral("DROP TABLE RptLn2"));
            problem = QStringLiteral("the table RptLn2 is missing");
        } else if (kind == QLatin1String("not a database")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Dear diary, today I bought fuel.\n");
            problem = QStringLiteral("the file is damaged or is not a Drivetally database");
        } else {
            problem = crafted::make(file, kind, env.clock.now());
        }
        const QMap<QString, QByteArray> before = crafted::folderBytes(env.dir.path());

        const CliRun run = cli({QStringLiteral("check"), file});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(problem), qPrintable(run.err));
        QVERIFY(
            run.err.endsWith(file + " is not a sound Drivetally database; nothing was changed.\n"));
        QCOMPARE(run.out, QString());
        QCOMPARE(crafted::folderBytes(env.dir.path()), before);
    }

    // A save cut short: info rolls it back and reads the database as it was before it.
    void infoRollsBackAnInterruptedSave()
    {
        TestEnv env;
        const QString file = env.path(QStringLiteral("cars.mdb"));
        crafted::makeDatabase(file, env.clock.now());
        crafted::interruptSave(file);
        QCOMPARE(cli({QStringLiteral("check"), file}).exitCode, 1);

        const CliRun info = cli({QStringLiteral("info"), file});
        QCOMPARE(info.exitCode, 0);
        QVERIFY(info.out.startsWith(QStringLiteral(
            "An interrupted save was rolled back: the database is as it was before it.\n")));
        QVERIFY(info.out.contains(QRegularExpression(QStringLiteral("Log +1\n"))));
        QVERIFY(info.out.contains(QStringLiteral("Integrity check: ok")));
        QVERIFY(!hasInterruptedSave(file));
        QCOMPARE(cli({QStringLiteral("check"), file}).exitCode, 0);
    }

    // A file that is not sound: info prints what it can, every problem of the full check, and
    // exits 1.
    void infoOnAFileThatIsNotSound_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("damaged") << "damaged"
                                 << QStringList(
                                        {"Integrity check: ", " problems", "the file is damaged",
                                            "is not a sound Drivetally database"});
        QTest::newRow("missing table")
            << "missing table"
            << QStringList({"RptMnt       missing", "Integrity check: ok",
                   "the table RptMnt is missing", "is not a sound Drivetally database"});
    }

    void infoOnAFileThatIsNotSound()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, said);
        TestEnv env;
        const QString file = env.path(QStringLiteral("cars.mdb"));
        crafted::makeDatabase(file, env.clock.now());
        if (kind == QLatin1String("missing table")) {
            Database::open(file).exec(QStringLiteral("DROP TABLE RptMnt"));
        } else {
            // Two damaged indexes: the full check reports each.
            for (const char* index : {"LogAut", "LogDate"})
                crafted::zeroRootPage(file, QLatin1String(index));
        }
        const QByteArray before = fileBytes(file);
        const CliRun info = cli({QStringLiteral("info"), file});
        QCOMPARE(info.exitCode, 1);
        for (const QString& text : said)
            QVERIFY2((info.out + info.err).contains(text), qPrintable(info.out + info.err));
        // Every problem the full check found is printed, one a line.
        const QRegularExpressionMatch found
            = QRegularExpression(QStringLiteral("Integrity check: (\\d+) problems\n((?:  .*\n)*)"))
                  .match(info.out);
        QCOMPARE(found.hasMatch(), kind == QLatin1String("damaged"));
        if (found.hasMatch()) {
            QVERIFY(found.captured(1).toInt() >= 2);
            QCOMPARE(found.captured(2).count('\n'), found.captured(1).toInt());
        }
        QCOMPARE(fileBytes(file), before);
    }

    // A full disk (here the process's limit on the size of a file, which the program must not
    // die of) while creating a database or keeping a backup: plain words first, the engine's
    // own after them, and nothing half-made left.
    void aFullDiskIsToldPlainly_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("said"); // after "drivetally-cli: ", FILE for the database
        QTest::newRow("sample")
            << "sample"
            << "could not create FILE because the disk could not be written to (it may be full).";
        QTest::newRow("backup") << "backup"
                                << "no backup of FILE was kept in FOLDER because the disk could "
                                   "not be written to (it may be full).";
    }
    void aFullDiskIsToldPlainly()
    {
        QFETCH(QString, command);
        QFETCH(QString, said);
        TestEnv env;
        const QString file = env.path(QStringLiteral("cars.mdb"));
        const QString folder = env.path(QStringLiteral("cars.backups"));
        if (command == QLatin1String("backup"))
            QCOMPARE(cli({QStringLiteral("sample"), file}).exitCode, 0);
        const QStringList before = folderEntries(env.dir.path());
        QProcess process;
        process.setProcessEnvironment(cliEnvironment());
        process.setChildProcessModifier([] {
            rlimit limit {16384, 16384};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        process.start(QStringLiteral(DRIVETALLY_CLI), {command, file});
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        const QStringList lines
            = QString::fromUtf8(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0],
            "drivetally-cli: "
                + QString(said)
                      .replace(QLatin1String("FILE"), file)
                      .replace(QLatin1String("FOLDER"), folder));
        QVERIFY2(
            lines[1].startsWith(QStringLiteral("drivetally-cli: detail: ")), qPrintable(lines[1]));
        QStringList after = folderEntries(env.dir.path());
        if (QFileInfo::exists(folder)) {
            QCOMPARE(folderEntries(folder), QStringList());
            after.removeAll(QStringLiteral("cars.backups"));
        }
        QCOMPARE(after, before);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("unknown command") << QStringList({"explode", "x"});
        QTest::newRow("missing file") << QStringList({"create"});
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const CliRun run = cli(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains(QStringLiteral("Usage:")));
    }

    void helpAndVersion()
    {
        const CliRun help = cli({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.startsWith(QStringLiteral("Usage: drivetally-cli create FILE\n")));
        QVERIFY(help.out.contains(QStringLiteral("drivetally-cli --help | --version\n")));
        const CliRun version = cli({QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out, QStringLiteral("drivetally-cli 2.1\n"));
        QCOMPARE(version.err, QString());
    }

    // Under cron there is no XDG_RUNTIME_DIR; a run that draws (and so starts Qt's GUI part)
    // still says nothing but its own words.
    void quietWithoutARuntimeFolder()
    {
        TestEnv env;
        const QString file = env.path(QStringLiteral("sample.mdb"));
        QCOMPARE(cli({QStringLiteral("sample"), file}).exitCode, 0);
        QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
        bare.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        const QString pdf = env.path(QStringLiteral("information.pdf"));
        const CliRun run
            = cli({"report", file, "information", "--pdf", pdf, "--as-of", "2026-12-15"}, bare);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
    }
};

DRIVETALLY_TEST_MAIN(CliTest)
#include "CliTest.moc"
