#include "CliRun.h"
#include "TestEnv.h"

#include "session/DatabaseSession.h"
#include "store/Database.h"

#include <QProcess>
#include <QTest>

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
};

QTEST_GUILESS_MAIN(CliTest)
#include "CliTest.moc"
