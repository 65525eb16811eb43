#include "CraftedFiles.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "session/DatabaseSession.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/StoreError.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

// What opening a database for work checks before anything is written to it, and what it
// tidies once the file has passed.
class OpeningChecksTest : public QObject {
    Q_OBJECT

private slots:
    // Files with our stamps that must not be worked in: refused by opening, with the reason,
    // and by the check, each leaving the file and everything beside it byte for byte as it was.
    void craftedFilesAreRefusedUnchanged_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString& kind : crafted::kinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }

    void craftedFilesAreRefusedUnchanged()
    {
        QFETCH(QString, kind);
        TestEnv env;
        const QString file = env.path(QStringLiteral("cars.mdb"));
        const QString problem = crafted::make(file, kind, env.clock.now());
        const QString folder = env.dir.path();
        const QMap<QString, QByteArray> before = crafted::folderBytes(folder);

        const FileCheck check = checkDatabaseFile(file);
        QVERIFY(!check.sound());
        QVERIFY2(check.problems.contains(problem), qPrintable(check.problems.join(" | ")));
        QCOMPARE(crafted::folderBytes(folder), before);

        env.ctx->CurrentDbPath = file;
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Failed);
        QCOMPARE(
            env.prompts.messages(), QStringList({SessionText::couldNotOpenBecause(file, problem)}));
        QVERIFY(env.ctx->CurrentDbPath.isEmpty());
        QCOMPARE(env.ctx->CurrentUseKey, 0);
        QVERIFY(env.settings->lastDbOpen().isEmpty());
        QCOMPARE(crafted::folderBytes(folder), before);
    }

    // A save cut short by a crash: the check only tells of it; opening rolls it back, as the
    // engine is made to, since what that leaves is sound.
    void interruptedSaveIsRolledBackByOpening()
    {
        TestEnv env;
        const QString file = env.path(QStringLiteral("cars.mdb"));
        crafted::makeDatabase(file, env.clock.now());
        crafted::interruptSave(file);
        QVERIFY(hasInterruptedSave(file));
        const QMap<QString, QByteArray> before = crafted::folderBytes(env.dir.path());

        const FileCheck check = checkDatabaseFile(file);
        QCOMPARE(check.verdict, FileCheck::Verdict::InterruptedSave);
        QCOMPARE(check.problems.size(), 1);
        QCOMPARE(crafted::folderBytes(env.dir.path()), before);

        env.ctx->CurrentDbPath = file;
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Opened);
        QCOMPARE(env.prompts.messages(), QStringList());
        QVERIFY(!hasInterruptedSave(file));
        Database db = Database::open(file);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Log")).toInt(), 1);
        QCOMPARE(
            db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QVERIFY(checkDatabaseFile(file).sound());
    }

    // An add of an automobile cut short writes its purchase, insurance, parts and tasks
    // before the automobile: opening removes rows whose automobile is not there.
    void rowsWithoutTheirAutomobileAreRemovedOnOpening()
    {
        TestEnv env;
        const QString file = env.path(QStringLiteral("cars.mdb"));
        crafted::makeDatabase(file, env.clock.now());
        {
            Database db = Database::open(file);
            for (const qint32 aut : {1, 7}) {
                db.exec(QStringLiteral("INSERT INTO AutIns (InsKey) VALUES (?)"), {aut});
                db.exec(
                    QStringLiteral("INSERT INTO AutRec (RecKey, RecOct) VALUES (?, '87')"), {aut});
                db.exec(QStringLiteral("INSERT INTO AutCat (CatKey, CatAut, CatTyp, CatChk) VALUES "
                                       "(?, ?, 'M', 'Yes')"),
                    {aut * 10, aut});
                db.exec(QStringLiteral("INSERT INTO Log (LogKey, LogType, LogAut) VALUES (?, "
                                       "'Pur', ?)"),
                    {aut * 10, aut});
                db.exec(QStringLiteral("INSERT INTO LogCat (CatKey, CatAut, CatLog, CatCat) VALUES "
                                       "(?, ?, ?, ?)"),
                    {aut, aut, aut * 10, aut * 10});
            }
            // A row that names no automobile at all has none either.
            db.exec(QStringLiteral("INSERT INTO Log (LogKey, LogType) VALUES (99, 'Oth')"));
        }
        env.ctx->CurrentDbPath = file;
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Opened);

        Database db = Database::open(file);
        QCOMPARE(db.scalar(QStringLiteral(
                               "SELECT group_concat(k) FROM (SELECT 'Log ' || LogKey AS k FROM Log "
                               "UNION ALL SELECT 'AutCat ' || CatKey FROM AutCat UNION ALL SELECT "
                               "'AutIns ' || InsKey FROM AutIns UNION ALL SELECT 'AutRec ' || "
                               "RecKey FROM AutRec UNION ALL SELECT 'LogCat ' || CatKey FROM "
                               "LogCat)"))
                     .toString(),
            QStringLiteral("Log 1,Log 10,AutCat 10,AutIns 1,AutRec 1,LogCat 1"));
    }

    // Whatever a file holds runs with no trust: no function of the schema may do harm, and no
    // statement may rewrite the schema's records behind the engine's back.
    void everyConnectionDistrustsTheFile()
    {
        TestEnv env;
        const QString file = env.path(QStringLiteral("cars.mdb"));
        crafted::makeDatabase(file, env.clock.now());
        Database db = Database::open(file);
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA trusted_schema")).toInt(), 0);
        db.exec(QStringLiteral("PRAGMA writable_schema = ON"));
        QVERIFY_THROWS_EXCEPTION(StoreError,
            db.exec(QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE TABLE Log (x)' WHERE "
                                   "name = 'Log'")));
    }
};

DRIVETALLY_TEST_MAIN(OpeningChecksTest)
#include "OpeningChecksTest.moc"
