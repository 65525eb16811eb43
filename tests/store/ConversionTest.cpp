#include "ChildProcess.h"
#include "FileFaults.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "sample/Version1xHousehold.h"
#include "session/DatabaseSession.h"
#include "store/Conversion.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/StoreError.h"
#include "transactions/FuelChain.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

const QStringList kLinkTables = {"MntApp", "MntSaf", "MntMt1", "MntMt2", "MntRp1", "MntRp2"};

// A maintenance transaction of version 1.x with a row in every link table but those left out;
// `ticked` names the link columns that are true, such as "Mt1TireRotate".
void addMaintenance(Version1xFile& file, int key, int autKey, const QString& date,
    const QStringList& ticked = {}, const QStringList& withoutRowIn = {})
{
    file.insert(QStringLiteral("Mnt"),
        {{"MntKey", key}, {"MntAut", autKey}, {"MntDate", date}, {"MntOdo", 1000 * key},
            {"MntName", "Quick Lube"}, {"MntCost", 45.5}, {"MntComment", "visit"}});
    for (const QString& table : kLinkTables) {
        if (withoutRowIn.contains(table))
            continue;
        QVariantMap row {{table + "Key", key}};
        for (const QString& column : ticked) {
            if (column.startsWith(table.mid(3)))
                row.insert(column, -1);
        }
        file.insert(table, row);
    }
}

void addFillUp(Version1xFile& file, int autKey, const QString& date, int odometer)
{
    file.insert(QStringLiteral("Gas"),
        {{"GasAut", autKey}, {"GasDate", date}, {"GasOdo", odometer}, {"GasStn", "Corner Fuel"},
            {"GasGal", 10.0}, {"GasOct", 87.0}, {"GasPrice", 3.0}, {"GasCost", 30.0}});
}

// What a progress shows, recorded.
struct RecordedProgress : ConversionProgress {
    QList<int> creation;
    QList<int> copy;
    QStringList statuses;
    QStringList problems;
    std::function<void()> onReplacing;
    std::function<void(int)> onCopy;

    void creationProgress(int value) override { creation.append(value); }
    void copyProgress(int value) override
    {
        copy.append(value);
        if (onCopy)
            onCopy(value);
    }
    void status(const QString& text) override { statuses.append(text); }
    void problem(const QString& message) override { problems.append(message); }
    void replacing() override
    {
        if (onReplacing)
            onReplacing();
    }
};

Version1xOptions smallHousehold()
{
    Version1xOptions options;
    options.years = 1;
    options.lastDay = QDate(2001, 6, 30);
    return options;
}

FuelEconomyRecalc realRecalc()
{
    return [](const Database& db, qint32 autKey) { RecalcFuelEconomy(db, autKey, false); };
}

QStringList column(const Database& db, const QString& sql)
{
    QStringList values;
    QSqlQuery q = db.query(sql);
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields.append(q.isNull(i) ? QStringLiteral("null") : q.value(i).toString());
        values.append(fields.join(QLatin1Char('|')));
    }
    return values;
}

// The files in the test's folder but its settings.
QStringList filesIn(const TestEnv& env)
{
    QStringList files = folderEntries(env.dir.path());
    files.removeAll(QStringLiteral("settings.ini"));
    return files;
}

} // namespace

// Converting a database file of version 1.x: what the new database holds, and what is on disk
// after a success, a failure or a crash.
class ConversionTest : public QObject {
    Q_OBJECT

private slots:
    void taskSlotsBecomeTasksAndLinks()
    {
        TestEnv env;
        const QString file = env.path("cars.mdb");
        {
            Version1xFile old(file);
            old.insert("Aut", {{"AutKey", 3}, {"AutNam", "Wagon"}});
            old.insert("AutMt1",
                {{"AutMt1Key", 3}, {"Mt1ODTireRotate", 6}, {"Mt1OMTireRotate", 5000},
                    {"Mt1LDTireRotate", "2001-04-02"}, {"Mt1LMTireRotate", 0},
                    {"Mt1D02", "Clean Seats"}});
            old.insert("AutApp", {{"AutAppKey", 3}});
            addMaintenance(old, 7, 3, "2001-04-02", {"Mt1TireRotate", "App03", "Mt103"});
            old.database().exec("UPDATE Opt SET OptLastAut = 3");
        }
        convertVersion1xFile(file, env.path("cars.v10"), env.clock.now(), realRecalc());

        Database db = Database::open(file);
        // Slot 40 of automobile 3 is task 96 x 2 + 40; intervals and last occurrence are copied
        // as they are, a 0 included.
        QCOMPARE(column(db,
                     "SELECT CatKey, CatUse, CatAut, CatDesc, CatTyp, CatChk, CatOccMths, "
                     "CatOccMile, CatLstDate, CatLstMile FROM AutCat WHERE CatKey = 232"),
            QStringList({"232|0|3|Rotate Tires|M|Yes|6|5000|2001-04-02|0"}));
        QCOMPARE(column(db, "SELECT CatKey, CatUse, CatAut, CatLog, CatCat FROM LogCat"),
            QStringList({"1|0|3|1|202", "2|0|3|1|232", "3|0|3|1|238"}));
        // Automobile 3 owns the task keys 193 to 288: its AutApp and AutMt1 rows give slots
        // 1 to 10 and 27 to 46. Of the user tasks, the unnamed and unused ones are gone; a named
        // one stays under its name, a used one under its default name.
        QCOMPARE(db.scalar("SELECT count(*) FROM AutCat WHERE CatKey BETWEEN 193 AND 288").toInt(),
            30 - 3);
        QCOMPARE(column(db,
                     "SELECT CatKey || ' ' || CatDesc FROM AutCat WHERE CatKey IN (200, 201, "
                     "202, 236, 237, 238) ORDER BY CatKey"),
            QStringList(
                {"202 Appearance - User 3", "237 Clean Seats", "238 Minor Maint - User 3"}));
        QCOMPARE(
            column(db, "SELECT DISTINCT CatTyp FROM AutCat ORDER BY 1"), QStringList({"A", "M"}));
        QCOMPARE(column(db, "SELECT OptLastAut, OptLastAutCat, OptLastLogCat FROM Opt"),
            QStringList({"3|288|3"}));
    }

    // The task counter is never below a task key made, whatever order the old rows come in.
    void taskCounterCoversEveryTaskMade()
    {
        TestEnv env;
        const QString file = env.path("cars.mdb");
        {
            Version1xFile old(file);
            for (int key : {5, 2}) {
                old.insert("Aut", {{"AutKey", key}, {"AutNam", QString("Car %1").arg(key)}});
                old.insert("AutRp2", {{"AutRp2Key", key}});
            }
            old.insert("AutApp", {{"AutAppKey", 9}});
        }
        convertVersion1xFile(file, env.path("cars.v10"), env.clock.now(), realRecalc());
        Database db = Database::open(file);
        QCOMPARE(db.scalar("SELECT max(CatKey) FROM AutCat").toInt(), 96 * 8 + 7);
        QCOMPARE(db.scalar("SELECT OptLastAutCat FROM Opt").toInt(), 96 * 9);
    }

    void transactionsTakeKeysInTheirOrder()
    {
        TestEnv env;
        const QString file = env.path("cars.mdb");
        {
            Version1xFile old(file);
            old.insert("Aut",
                {{"AutKey", 1}, {"AutNam", "Zephyr"}, {"AutPurDate", "1999-03-01"},
                    {"AutLseStrMile", 12000}, {"AutOdo", 14000}, {"AutLseMths", 36},
                    {"AutPrice", 9500.0}});
            old.insert("Aut", {{"AutKey", 2}, {"AutNam", "Alpha"}});
            old.insert("AutRec", {{"AutRecKey", 1}, {"RecOct", 87}, {"RecEngOil", "10W-30"}});
            old.insert("AutRec", {{"AutRecKey", 2}});
            old.insert("Ins", {{"InsKey", 1}, {"InsCmpName", "Mutual"}, {"InsUP03", 12.5}});
            addFillUp(old, 1, "1999-04-10", 12300);
            addFillUp(old, 2, "1999-03-20", 500);
            addFillUp(old, 1, "1999-03-15", 12100);
            addFillUp(old, 1, "1999-05-01", 12700);
            old.insert("Gas", {{"GasAut", 2}, {"GasDate", "1999-06-30"}, {"GasOdo", 900}});
            addMaintenance(old, 3, 2, "1999-08-01");
            addMaintenance(old, 1, 1, "1999-02-01");
            addMaintenance(old, 2, 1, "1999-05-05");
            old.database().exec("UPDATE Opt SET OptLastAut = 2");
        }
        QStringList recalculated;
        const FuelEconomyRecalc recalc = [&](const Database& db, qint32 autKey) {
            // Each automobile's fuel chain is worked out once its purchase row heads it.
            recalculated.append(QString::number(autKey) + " purchases "
                + db.scalar(
                        "SELECT count(*) FROM Log WHERE LogType = 'Pur' AND LogAut = ?", {autKey})
                      .toString());
            RecalcFuelEconomy(db, autKey, false);
        };
        const ConversionResult result
            = convertVersion1xFile(file, env.path("cars.v10"), env.clock.now(), recalc);
        QCOMPARE(recalculated, QStringList({"2 purchases 1", "1 purchases 1"}));
        QCOMPARE(result.keptPath, env.path("cars.v10"));
        QVERIFY(result.problems.isEmpty());

        Database db = Database::open(file);
        // Fill-ups 1 to 5 by date, maintenance 6 to 8 by date, purchases 9 and 10 by name. The
        // first fill-up of each automobile is measured from its purchase mileage (0 when none).
        const char* transactions = "SELECT LogKey, LogUse, LogType, LogAut, LogDate, LogMth, "
                                   "LogOdo, LogMileAccr, LogMPG, LogCost FROM Log ORDER BY LogKey";
        QCOMPARE(column(db, transactions),
            QStringList({"1|0|Gas|1|1999-03-15|3|12100|100|10|30",
                "2|0|Gas|2|1999-03-20|3|500|500|50|30", "3|0|Gas|1|1999-04-10|4|12300|200|20|30",
                "4|0|Gas|1|1999-05-01|5|12700|400|40|30", "5|0|Gas|2|1999-06-30|6|900|400|0|null",
                "6|0|Mnt|1|1999-02-01|2|1000|null|null|45.5",
                "7|0|Mnt|1|1999-05-05|5|2000|null|null|45.5",
                "8|0|Mnt|2|1999-08-01|8|3000|null|null|45.5", "9|0|Pur|2|null|null|0|0|0|0",
                "10|0|Pur|1|1999-03-01|null|12000|0|0|0"}));
        // The converted file is what a later recomputation would make of it.
        const QStringList converted = column(db, transactions);
        for (const qint32 autKey : {1, 2})
            RecalcFuelEconomy(db, autKey, false);
        QCOMPARE(column(db, transactions), converted);
        QCOMPARE(column(db, "SELECT LogName, LogGal, LogOct, LogPrice FROM Log WHERE LogKey = 10"),
            QStringList({"Automobile Purchased|0|0|0"}));
        QCOMPARE(column(db, "SELECT LogName, LogComment FROM Log WHERE LogKey = 6"),
            QStringList({"Quick Lube|visit"}));
        // Every automobile is active and in the start-up check, without an odometer date.
        QCOMPARE(column(db,
                     "SELECT AutKey, AutUse, AutNam, AutPurDate, AutPrice, AutOdo, AutOdoDate, "
                     "AutStrMile, AutLseMths, AutProc, AutStrChk FROM Aut ORDER BY AutKey"),
            QStringList({"1|0|Zephyr|1999-03-01|9500|14000|null|12000|36|-1|-1",
                "2|0|Alpha|null|null|null|null|null|null|-1|-1"}));
        QCOMPARE(column(db,
                     "SELECT RecKey, RecUse, '[' || RecOct || ']', RecEngOil, RecWipeB FROM "
                     "AutRec ORDER BY RecKey"),
            QStringList({"1|0|[ 87]|10W-30|null", "2|0|null|null|null"}));
        QCOMPARE(column(db, "SELECT InsKey, InsUse, InsCmpName, InsRentCar, InsUP03 FROM AutIns"),
            QStringList({"1|0|Mutual|null|12.5"}));
        QCOMPARE(column(db,
                     "SELECT OptKey, OptDBVers, OptLastUse, OptLastAut, OptLastAutCat, "
                     "OptLastLog, OptLastLogCat FROM Opt"),
            QStringList({"9999|2|0|2|0|10|0"}));
        QCOMPARE(db.scalar("SELECT count(*) FROM USysLogCmp").toInt(), 1);
        QCOMPARE(db.scalar("SELECT count(*) FROM Mth").toInt(), 12);
        QCOMPARE(db.scalar("PRAGMA application_id").toInt(), Database::kApplicationId);
    }

    // A maintenance transaction without its row in a link table: the message for that table,
    // once however often it happens, and the conversion goes on.
    void missingLinkRowIsReportedAndPassedOver()
    {
        TestEnv env;
        const QString file = env.path("cars.mdb");
        {
            Version1xFile old(file);
            old.insert("Aut", {{"AutKey", 1}, {"AutNam", "Van"}});
            addMaintenance(old, 1, 1, "2000-01-01", {"SafOilLvl", "Rp2Horn"}, {"MntSaf"});
            addMaintenance(old, 2, 1, "2000-02-01", {"SafOilLvl", "Rp2Horn"}, {"MntSaf"});
            addMaintenance(old, 3, 1, "2000-03-01", {"SafOilLvl"});
        }
        RecordedProgress progress;
        const ConversionResult result = convertVersion1xFile(
            file, env.path("cars.v10"), env.clock.now(), realRecalc(), &progress);
        QCOMPARE(progress.problems, QStringList({"Error occured while processing MntSaf records"}));
        QCOMPARE(result.problems, progress.problems);
        Database db = Database::open(file);
        QCOMPARE(column(db, "SELECT CatLog, CatCat FROM LogCat ORDER BY CatKey"),
            QStringList({"1|93", "2|93", "3|11"}));
    }

    void progressShowsEveryStep()
    {
        TestEnv env;
        const QString file = env.path("cars.mdb");
        Version1xFile(file).insert("Aut", {{"AutKey", 1}, {"AutNam", "Van"}});
        RecordedProgress progress;
        convertVersion1xFile(file, env.path("cars.v10"), env.clock.now(), realRecalc(), &progress);
        QCOMPARE(progress.creation, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        QCOMPARE(progress.copy, QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
        QCOMPARE(progress.statuses,
            QStringList({"Creating DB", "Copying Aut", "Copying AutApp", "Copying AutSaf",
                "Copying AutMt1", "Copying AutMt2", "Copying AutRp1", "Copying AutRp2",
                "Copying AutRec", "Copying Gas", "Copying Mnt", "Copying Ins", "Copying Opt", "",
                "Copying Opt"}));
    }

    // After a conversion the old file lies untouched under its kept name, the new database
    // opens as any other, and nothing else is left in the folder.
    void oldFileIsKeptAndTheNewOneOpens()
    {
        TestEnv env;
        const QString file = env.path("cars.mdb");
        Version1xOptions options;
        options.lastDay = QDate(2001, 6, 30);
        const Version1xSummary made = writeVersion1xHousehold(file, options);
        const QByteArray before = fileBytes(file);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);

        const ConversionResult result = convertVersion1xFile(
            file, keptFileName(keptFileBase(file)), env.clock.now(), realRecalc());

        QCOMPARE(result.keptPath, env.path("cars.v10"));
        QCOMPARE(fileBytes(env.path("cars.v10")), before);
        QCOMPARE(filesIn(env), QStringList({"cars.mdb", "cars.v10"}));
        // A private file stays private.
        QCOMPARE(QFileInfo(file).permissions() & (QFile::ReadOther | QFile::ReadGroup),
            QFileDevice::Permissions());
        const auto rowsOf = [&](const char* table) {
            for (const auto& [name, rows] : result.rows) {
                if (name == QLatin1String(table))
                    return rows;
            }
            return qint64(-1);
        };
        QCOMPARE(rowsOf("Log"), qint64(made.fillUps + made.maintenance + made.automobiles));
        QCOMPARE(rowsOf("LogCat"), qint64(made.tasksTicked));

        env.ctx->CurrentDbPath = file;
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Opened);
        QCOMPARE(env.prompts.messages(), QStringList());
        QCOMPARE(Database::open(file).scalar("SELECT OptLastUse FROM Opt").toInt(), 1);
    }

    // A conversion that fails leaves the old file under its own name, byte for byte, and no
    // other file.
    void failureLeavesTheOldFileAlone_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a text too long for the new field") << "long name"
                                                           << "CHECK constraint";
        QTest::newRow("a date that is not a date") << "bad date"
                                                   << "CHECK constraint";
        QTest::newRow("two automobiles of one key") << "same key"
                                                    << "UNIQUE constraint";
        QTest::newRow("no version record") << "no options"
                                           << "Option table";
        QTest::newRow("kept name taken") << "kept taken"
                                         << "is taken";
        QTest::newRow("a trigger") << "trigger"
                                   << "triggers";
        QTest::newRow("a missing column") << "column"
                                          << "has no column GasMemo";
        QTest::newRow("version 2 already") << "version 2"
                                           << "version 2.0, not 1.x";
    }

    void failureLeavesTheOldFileAlone()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        TestEnv env;
        const QString file = env.path("cars.mdb");
        const QString kept = env.path("cars.v10");
        {
            Version1xFile old(file);
            old.insert("Aut", {{"AutKey", 1}, {"AutNam", "Van"}});
            addFillUp(old, 1, "2000-01-01", 100);
            const Database& db = old.database();
            if (fault == "long name")
                db.exec("UPDATE Aut SET AutNam = ?", {QString(31, 'x')});
            else if (fault == "bad date")
                db.exec("UPDATE Gas SET GasDate = '1/2/2000'");
            else if (fault == "same key")
                old.insert("Aut", {{"AutKey", 1}, {"AutNam", "Twin"}});
            else if (fault == "no options")
                db.exec("DELETE FROM Opt");
            else if (fault == "trigger")
                db.exec("CREATE TRIGGER t AFTER INSERT ON Aut BEGIN DELETE FROM Gas; END");
            else if (fault == "column")
                db.exec("ALTER TABLE Gas DROP COLUMN GasMemo");
            else if (fault == "version 2")
                db.exec("UPDATE Opt SET OptDBVers = 2");
        }
        if (fault == "kept taken")
            QFile(kept).open(QIODevice::WriteOnly);
        const QByteArray before = fileBytes(file);
        const QStringList entries = filesIn(env);

        RecordedProgress progress;
        try {
            convertVersion1xFile(file, kept, env.clock.now(), realRecalc(), &progress);
            QFAIL("the conversion went through");
        } catch (const StoreError& e) {
            QVERIFY2(e.text().contains(reason), qPrintable(e.text()));
        }
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(filesIn(env), entries);
    }

    // A conversion killed at any point: the old file, untouched, is under its own name or its
    // kept name (under both for a moment, as one file), and never a half-built database under
    // the user's name. The next run removes what the killed one left and keeps the old file
    // once, under the same kept name; a run killed after the rename left nothing to do.
    void killedConversionLeavesTheOldFileOnce_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("hardLinks");
        QTest::addColumn<int>("fileStep");
        QTest::addColumn<int>("afterMs");
        QTest::newRow("copying the maintenance") << "Mnt" << true << 0 << 0;
        QTest::newRow("old file kept, before the new takes its place")
            << "replacing" << true << 0 << 0;
        // Every step on the file system, with hard links and on a file system without them.
        for (const bool hardLinks : {true, false}) {
            TestEnv dry;
            const QString file = dry.path("cars.mdb");
            writeVersion1xHousehold(file, smallHousehold());
            FileFaults steps;
            if (!hardLinks)
                steps.fail(FileFaults::Step::Link, EPERM, 0);
            convertVersion1xFile(file, dry.path("cars.v10"), dry.clock.now(), realRecalc());
            for (qsizetype n = 0; n < steps.taken().size(); ++n) {
                const FileFaults::Taken& taken = steps.taken().at(n);
                QTest::addRow("%s, before step %d, %s", hardLinks ? "hard links" : "no hard links",
                    int(n + 1), qPrintable(describeStep(taken)))
                    << "" << hardLinks << int(n + 1) << 0;
            }
        }
        for (const int ms : {5, 20, 60, 150})
            QTest::addRow("after %d ms", ms) << "" << true << 0 << ms;
    }

    void killedConversionLeavesTheOldFileOnce()
    {
        QFETCH(QString, when);
        QFETCH(bool, hardLinks);
        QFETCH(int, fileStep);
        QFETCH(int, afterMs);
        TestEnv env;
        const QString file = env.path("cars.mdb");
        const QString kept = env.path("cars.v10");
        const Version1xSummary made = writeVersion1xHousehold(file, smallHousehold());
        const QByteArray before = fileBytes(file);
        const auto withoutHardLinks = [hardLinks](FileFaults& faults) {
            if (!hardLinks)
                faults.fail(FileFaults::Step::Link, EPERM, 0);
        };

        const int status = runInChild(
            [&] {
                FileFaults faults;
                withoutHardLinks(faults);
                faults.killAt(fileStep);
                RecordedProgress progress;
                if (when == "replacing")
                    progress.onReplacing = killThisProcess;
                else if (when == "Mnt")
                    progress.onCopy = [&](int step) {
                        if (step == 10)
                            killThisProcess();
                    };
                try {
                    convertVersion1xFile(file, kept, env.clock.now(), realRecalc(), &progress);
                } catch (const StoreError&) {
                    return 2;
                }
                return 1;
            },
            afterMs);
        if (afterMs == 0)
            QCOMPARE(status, -SIGKILL);

        const bool converted = !version1xVersion(file);
        QCOMPARE(fileBytes(converted ? kept : file), before);
        for (const QString& name : filesIn(env)) {
            QVERIFY2(QStringList({"cars.mdb", "cars.v10", "cars.mdb-converting",
                                     "cars.mdb-converting-journal", "cars.mdb-keeping"})
                         .contains(name),
                qPrintable(name));
        }
        if (!converted) {
            FileFaults faults;
            withoutHardLinks(faults);
            QCOMPARE(keptFileName(keptFileBase(file), file), kept);
            convertVersion1xFile(file, kept, env.clock.now(), realRecalc());
        }
        QCOMPARE(filesIn(env), QStringList({"cars.mdb", "cars.v10"}));
        QCOMPARE(fileBytes(kept), before);
        const Database db = Database::open(file, Database::Access::ReadOnly);
        QCOMPARE(db.scalar("SELECT OptDBVers FROM Opt").toDouble(), 2.0);
        QCOMPARE(db.scalar("SELECT count(*) FROM Log").toInt(),
            made.fillUps + made.maintenance + made.automobiles);
    }

    // Which files are genuine version-1.x files; telling never changes a file.
    void tellingVersion1xFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("version");
        QTest::newRow("version 1.0") << "1.0" << 1.0;
        QTest::newRow("version 1.1") << "1.1" << 1.1;
        QTest::newRow("version 2.0 database") << "v2" << -1.0;
        QTest::newRow("a view") << "view" << -1.0;
        QTest::newRow("no version record") << "no record" << -1.0;
        QTest::newRow("a table missing") << "no table" << -1.0;
        QTest::newRow("a text file") << "text" << -1.0;
    }

    void tellingVersion1xFiles()
    {
        QFETCH(QString, kind);
        QFETCH(double, version);
        TestEnv env;
        const QString file = env.path("old.mdb");
        if (kind == "v2") {
            createDatabaseFile(file, env.clock.now());
        } else if (kind == "text") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("SQLite format 2, or so it says");
        } else {
            Version1xFile old(file, kind == "1.1" ? 1.1 : 1.0);
            if (kind == "view")
                old.database().exec("CREATE VIEW Cars AS SELECT AutNam FROM Aut");
            else if (kind == "no record")
                old.database().exec("UPDATE Opt SET OptKey = 1");
            else if (kind == "no table")
                old.database().exec("DROP TABLE MntRp2");
        }
        const QByteArray before = fileBytes(file);
        const std::optional<double> told = version1xVersion(file);
        QCOMPARE(told.value_or(-1.0), version);
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(filesIn(env), QStringList({"old.mdb"}));
    }
};

DRIVETALLY_TEST_MAIN(ConversionTest)
#include "ConversionTest.moc"
