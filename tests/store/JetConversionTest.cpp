#include "ChildProcess.h"
#include "JetFiles.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "store/Conversion.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/JetConversion.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "transactions/FuelChain.h"
#include "transactions/TaskLastOccurrence.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <csignal>
#include <sqlite3.h>

namespace {

using Holds = OldEngineFile::Holds;

ConversionRecalcs jetRecalcs()
{
    return {[](const Database& db, qint32 autKey) { RecalcFuelEconomy(db, autKey, false); },
        RecalcTaskLastOccurrence};
}

// Every row of every table of a Drivetally database, in key order, as text: null and the empty
// text alike (the old engine keeps no difference), numbers as exactly as they are stored.
QStringList everyRow(const QString& file)
{
    QStringList rows;
    const Database db = Database::open(file, Database::Access::ReadOnly);
    for (const schema::Table& t : schema::tables()) {
        QSqlQuery q = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(t.name));
        while (q.next()) {
            QStringList fields {QLatin1String(t.name)};
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                if (v.isNull() || v.toString().isEmpty())
                    fields.append(QStringLiteral("null"));
                else if (v.typeId() == QMetaType::Double)
                    fields.append(QString::number(v.toDouble(), 'g', 17));
                else
                    fields.append(v.toString());
            }
            rows.append(fields.join(QLatin1Char('|')));
        }
    }
    return rows;
}

// The files in the test's folder but its settings.
QStringList filesOf(const TestEnv& env)
{
    QStringList files = folderEntries(env.dir.path());
    files.removeAll(QStringLiteral("settings.ini"));
    return files;
}

// The household of schema 2.0 as the reader copies it, changed by `edits`, and opened for a
// conversion or a look.
jet::Snapshot changedCopy(
    const TestEnv& env, const QString& fixture, const QStringList& edits, const QStringList& tables)
{
    const QString copy = env.path(QStringLiteral("changed.sqlite"));
    if (!writeReaderCopy(jetFixture(fixture), copy, tables))
        throw std::runtime_error("the reader did not copy the fixture");
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(copy).constData(), &db);
    for (const QString& sql : edits) {
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    sqlite3_close(db);
    return jet::Snapshot::openCopy(copy);
}

QStringList schemaTables()
{
    QStringList names;
    for (const schema::Table& t : schema::tables())
        names.append(QLatin1String(t.name));
    return names;
}

// A fixture with one byte changed where mdbtools' library reads astray on it (found by
// changing bytes at random until the library crashed; it reads a row's data out of bounds).
void writeFileThatCrashesTheLibrary(const QString& to)
{
    QFile file(copyJetFixture(QStringLiteral("household-v20.mdb"), to));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(344119));
    QVERIFY(file.putChar(char(63)));
}

} // namespace

// Files of the old database engine: what one holds, and converting one into a Drivetally
// database, with the old file never written.
class JetConversionTest : public QObject {
    Q_OBJECT

private slots:
    // Each fixture converted gives what its twin of our engine gives: the twin itself for schema
    // 2.0, the twin converted by the version-1.x conversion for version 1.x. The old file lies
    // under its kept name, as it was.
    void fixturesConvertAsTheirTwins_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("twin");
        QTest::addColumn<bool>("twinIsVersion1x");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("schema 2.0, Access 2000")
            << "household-v20.mdb"
            << "household-v20.sqlite" << false << QStringList();
        QTest::newRow("schema 2.0, Access 2002-2003")
            << "household-v20-2003.mdb"
            << "household-v20.sqlite" << false << QStringList();
        QTest::newRow("version 1.x household")
            << "household-v1x.mdb"
            << "household-v1x.sqlite" << true
            << QStringList({"Error occured while processing MntMt1 records"});
        QTest::newRow("version 1.x edge cases") << "edge-v1x.mdb"
                                                << "edge-v1x.sqlite" << true << QStringList();
    }

    void fixturesConvertAsTheirTwins()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, twin);
        QFETCH(bool, twinIsVersion1x);
        QFETCH(QStringList, problems);
        TestEnv env;
        const QString file = copyJetFixture(fixture, env.path("cars.mdb"));
        const FileStamp before = stampOf(file);

        QString expected = copyJetFixture(twin, env.path("twin.mdb"));
        if (twinIsVersion1x) {
            const ConversionResult twinResult = convertVersion1xFile(
                expected, env.path("twin.v10"), env.clock.now(), jetRecalcs().fuelEconomy);
            QCOMPARE(twinResult.problems, problems);
        }
        const ConversionResult result = convertOlderDatabaseFile(
            file, keptFileName(keptFileBase(file)), env.clock.now(), jetRecalcs());

        QCOMPARE(result.keptPath, env.path("cars.v10"));
        QCOMPARE(stampOf(env.path("cars.v10")), before);
        QCOMPARE(result.problems, problems);
        if (!twinIsVersion1x)
            QCOMPARE(result.notes,
                QStringList({"The fuel economy and the tasks' last occurrences agree with the "
                             "transactions: nothing was recomputed."}));
        const QStringList converted = everyRow(file);
        const QStringList wanted = everyRow(expected);
        QCOMPARE(converted.size(), wanted.size());
        for (qsizetype i = 0; i < converted.size(); ++i)
            QCOMPARE(converted[i], wanted[i]);
        QVERIFY(checkDatabaseFile(file).sound());
        QCOMPARE(filesOf(env).filter("cars"), QStringList({"cars.mdb", "cars.v10"}));
    }

    // What a file of the old engine holds, told from its tables, columns and version record.
    void tellingWhatAFileHolds_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<int>("holds");
        QTest::addColumn<QString>("description");
        const QString v20 = QStringLiteral("household-v20.mdb");
        const QString v1x = QStringLiteral("household-v1x.mdb");
        const QString other = QStringLiteral(
            "a database of the old engine (Jet 4) that is not a Drivetally database (%1)");
        QTest::newRow("schema 2.0") << v20 << QStringList() << int(Holds::Schema20)
                                    << "a database of the old engine (Jet 4) with schema 2.0";
        QTest::newRow("version 1.x") << v1x << QStringList() << int(Holds::Version1x)
                                     << "a database of the old engine (Jet 4) with schema 1.0";
        QTest::newRow("another program's tables")
            << v20 << QStringList({"DELETE FROM \"jet.tables\" WHERE name <> 'Mth'"})
            << int(Holds::Other) << other.arg("it has no table Opt");
        QTest::newRow("a table of version 2.0 missing")
            << v20 << QStringList({"DELETE FROM \"jet.tables\" WHERE name = 'AutCat'"})
            << int(Holds::Other) << other.arg("it lacks the table AutCat");
        QTest::newRow("a table of version 1.x missing")
            << v1x << QStringList({"DELETE FROM \"jet.tables\" WHERE name = 'MntRp2'"})
            << int(Holds::Other) << other.arg("it lacks the table MntRp2 of version 1.x");
        QTest::newRow("a column missing")
            << v20
            << QStringList({"DELETE FROM \"jet.columns\" WHERE tbl = 'Log' AND name = 'LogMPG'"})
            << int(Holds::Other) << other.arg("its table Log has no column LogMPG");
        QTest::newRow("a column of version 1.x missing")
            << v1x
            << QStringList({"DELETE FROM \"jet.columns\" WHERE tbl = 'Gas' AND name = 'GasMemo'"})
            << int(Holds::Other) << other.arg("its table Gas has no column GasMemo");
        QTest::newRow("a column of another type")
            << v20
            << QStringList({"UPDATE \"jet.columns\" SET type = 'Text' WHERE tbl = 'Log' AND "
                            "name = 'LogDate'"})
            << int(Holds::Other)
            << other.arg("the column LogDate of its table Log is of the type Text, where "
                         "Drivetally keeps a date");
        QTest::newRow("no version record")
            << v20 << QStringList({"DELETE FROM Opt"}) << int(Holds::Other)
            << other.arg("its table Opt has no version record");
        QTest::newRow("a later version")
            << v20 << QStringList({"UPDATE Opt SET OptDBVers = 3"}) << int(Holds::Other)
            << other.arg("its version record names version 3.0");
        QTest::newRow("version 1.1")
            << v1x << QStringList({"UPDATE Opt SET OptDBVers = 1.1"}) << int(Holds::Version1x)
            << "a database of the old engine (Jet 4) with schema 1.1";
    }

    void tellingWhatAFileHolds()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, edits);
        QFETCH(int, holds);
        QFETCH(QString, description);
        TestEnv env;
        const OldEngineFile told
            = examineOldEngineSnapshot(changedCopy(env, fixture, edits, {"Opt"}));
        QCOMPARE(int(told.holds), holds);
        QCOMPARE(told.description(), description);
    }

    // Files as they lie on disk: only a file of the old engine is told as one, a damaged one
    // as damaged; none is changed by the look.
    void tellingFilesOnDisk_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("everyRow");
        QTest::addColumn<int>("holds"); // -1: not a file of the old engine
        QTest::addColumn<QString>("reason");
        QTest::newRow("a text file") << "text" << false << -1 << "";
        QTest::newRow("a Drivetally database") << "ours" << false << -1 << "";
        // The reader's reason alone, without the library's own lines about the pages.
        QTest::newRow("cut short") << "cut" << false << int(Holds::Unreadable)
                                   << "the file is damaged: the table AutIns cannot be read";
        QTest::newRow("damaged where the library reads astray, looked at quickly")
            << "crash" << false << int(Holds::Schema20) << "";
        QTest::newRow("damaged where the library reads astray, every row read")
            << "crash" << true << int(Holds::Unreadable) << "the file is damaged";
        QTest::newRow("sound, every row read") << "sound" << true << int(Holds::Schema20) << "";
    }

    void tellingFilesOnDisk()
    {
        QFETCH(QString, kind);
        QFETCH(bool, everyRow);
        QFETCH(int, holds);
        QFETCH(QString, reason);
        TestEnv env;
        const QString file = env.path("cars.mdb");
        if (kind == "text") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Standard Jet DB, or so it says");
        } else if (kind == "ours") {
            createDatabaseFile(file, env.clock.now());
        } else if (kind == "cut") {
            QFile f(copyJetFixture("household-v20.mdb", file));
            QVERIFY(f.resize(200000));
        } else if (kind == "crash") {
            writeFileThatCrashesTheLibrary(file);
        } else {
            copyJetFixture("household-v20.mdb", file);
        }
        const FileStamp before = stampOf(file);
        const std::optional<OldEngineFile> told = examineOldEngineFile(file, everyRow);
        QCOMPARE(told ? int(told->holds) : -1, holds);
        if (told)
            QVERIFY2(told->reason.left(reason.size()) == reason, qPrintable(told->reason));
        QCOMPARE(stampOf(file), before);
        QCOMPARE(filesOf(env), QStringList({"cars.mdb"}));
    }

    // A value that Drivetally's schema does not take stops the conversion, named by its table,
    // key and field; nothing is converted and the old file stays as it was.
    void refusedValuesStopTheConversion_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a text too long")
            << "UPDATE Log SET LogName = printf('%.51c', 'x') WHERE LogKey = 17"
            << "the field LogName of the row of the table Log with the key 17 holds a text of 51 "
               "characters, longer than the 50 it takes";
        QTest::newRow("a number out of its range")
            << "UPDATE AutCat SET CatAut = 40000 WHERE CatKey = 5"
            << "the field CatAut of the row of the table AutCat with the key 5 holds 40000, "
               "outside the range -32768 to 32767 that it takes";
        QTest::newRow("a fraction for a whole number")
            << "UPDATE Log SET LogOdo = 3.5 WHERE LogKey = 17"
            << "the field LogOdo of the row of the table Log with the key 17 holds 3.5, which is "
               "not a whole number";
        QTest::newRow("a date outside the calendar")
            << "UPDATE Log SET LogDate = 'not a date: 10000000' WHERE LogKey = 17"
            << "the field LogDate of the row of the table Log with the key 17 holds no day of the "
               "calendar (not a date: 10000000)";
        QTest::newRow("a number that is not finite")
            << "UPDATE LogCat SET CatLog = 'not a number: inf' WHERE CatKey = 1"
            << "the field CatLog of the row of the table LogCat with the key 1 holds a number "
               "that is not finite";
        QTest::newRow("a yes or no that is neither")
            << "UPDATE Aut SET AutProc = 1 WHERE AutKey = 2"
            << "the field AutProc of the row of the table Aut with the key 2 holds 1, which is "
               "neither yes nor no";
        QTest::newRow("two rows of one key") << "UPDATE Log SET LogKey = 3 WHERE LogKey = 17"
                                             << "the table Log holds two rows with the key 3";
        QTest::newRow("a row without its key")
            << "UPDATE Log SET LogKey = NULL WHERE LogKey = 17"
            << "the row 17 of the table Log has no key (LogKey is empty)";
    }

    void refusedValuesStopTheConversion()
    {
        QFETCH(QString, edit);
        QFETCH(QString, reason);
        TestEnv env;
        const QString file = copyJetFixture("household-v20.mdb", env.path("cars.mdb"));
        const jet::Snapshot changed = changedCopy(env, "household-v20.mdb", {edit}, schemaTables());
        QFile::remove(env.path("changed.sqlite"));
        const FileStamp before = stampOf(file);
        try {
            convertJetSnapshot(changed, file, env.path("cars.v10"), env.clock.now(), jetRecalcs());
            QFAIL("the conversion went through");
        } catch (const StoreError& e) {
            QCOMPARE(e.reason(), reason);
        }
        QCOMPARE(stampOf(file), before);
        QCOMPARE(filesOf(env), QStringList({"cars.mdb"}));
    }

    // The summary says what was recomputed and what of the old file was left out: copied
    // values that disagree with the transactions are recomputed, a counter below its keys is
    // raised, and tables and columns that are not Drivetally's stay in the kept file only.
    void notesSayWhatWasChanged()
    {
        TestEnv env;
        const QString file = copyJetFixture("household-v20.mdb", env.path("cars.mdb"));
        const QString twin = copyJetFixture("household-v20.sqlite", env.path("twin.mdb"));
        const qint64 task = Database::open(twin, Database::Access::ReadOnly)
                                .scalar("SELECT min(CatKey) FROM AutCat WHERE CatAut = 2 AND "
                                        "CatLstDate IS NOT NULL")
                                .toLongLong();
        QVERIFY(task > 0);
        const jet::Snapshot changed = changedCopy(env, "household-v20.mdb",
            {"UPDATE Log SET LogMPG = 99, LogMileAccr = 1 WHERE LogKey = 3",
                QStringLiteral("UPDATE AutCat SET CatLstDate = NULL, CatLstMile = NULL WHERE "
                               "CatKey = %1")
                    .arg(task),
                "UPDATE Opt SET OptLastLog = 5",
                "INSERT INTO \"jet.tables\" VALUES (99, 'Extras', 0, NULL)",
                "INSERT INTO \"jet.columns\" VALUES ('Log', 99, 'LogExtra', 'Text', 20)"},
            schemaTables());
        const ConversionResult result = convertJetSnapshot(
            changed, file, env.path("cars.v10"), env.clock.now(), jetRecalcs());
        QCOMPARE(result.notes,
            QStringList({"The column LogExtra of the table Log is not one of Drivetally's and was "
                         "not copied; the kept old file still holds it.",
                "The table Extras is not one of Drivetally's and was not copied; the kept old "
                "file still holds it.",
                "The key counter OptLastLog (5) was below the highest key of the table Log and "
                "now holds 381.",
                "The distance and fuel economy of 1 fill-up of Family Van (automobile 1) "
                "disagreed with its odometer readings and were recomputed.",
                "The last occurrence of 1 task of Blue Sedan (automobile 2) disagreed with its "
                "maintenance and was recomputed."}));
        // What was recomputed is what the old file held before it was changed.
        QCOMPARE(everyRow(file), everyRow(twin));
    }

    // A file that the reader cannot read to its end is refused and left as it was.
    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("cut short") << "cut";
        QTest::newRow("a byte that makes the library read astray") << "crash";
    }

    void damagedFilesAreRefused()
    {
        QFETCH(QString, damage);
        TestEnv env;
        const QString file = env.path("cars.mdb");
        if (damage == "cut") {
            QFile f(copyJetFixture("household-v20.mdb", file));
            QVERIFY(f.resize(245760));
        } else {
            writeFileThatCrashesTheLibrary(file);
        }
        const FileStamp before = stampOf(file);
        try {
            convertOlderDatabaseFile(file, env.path("cars.v10"), env.clock.now(), jetRecalcs());
            QFAIL("the conversion went through");
        } catch (const StoreError& e) {
            QVERIFY2(e.reason().startsWith("the file is"), qPrintable(e.reason()));
        }
        QCOMPARE(stampOf(file), before);
        QCOMPARE(filesOf(env), QStringList({"cars.mdb"}));
    }

    // A conversion killed half-way leaves the old file under its own name, untouched, and
    // perhaps under its kept name too; never a half-built database under the user's name.
    void killedHalfWayLeavesTheOldFile_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("when");
        QTest::newRow("schema 2.0, copying") << "household-v20.mdb"
                                             << "copying";
        QTest::newRow("schema 2.0, replacing") << "household-v20.mdb"
                                               << "replacing";
        QTest::newRow("version 1.x, copying") << "household-v1x.mdb"
                                              << "copying";
        QTest::newRow("version 1.x, replacing") << "household-v1x.mdb"
                                                << "replacing";
    }

    void killedHalfWayLeavesTheOldFile()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, when);
        TestEnv env;
        const QString file = copyJetFixture(fixture, env.path("cars.mdb"));
        const FileStamp before = stampOf(file);
        struct Killing : ConversionProgress {
            QString when;
            void creationProgress(int) override { }
            void copyProgress(int step) override
            {
                if (when == "copying" && step == 8)
                    killThisProcess();
            }
            void status(const QString&) override { }
            void problem(const QString&) override { }
            void replacing() override
            {
                if (when == "replacing")
                    killThisProcess();
            }
        } killing;
        killing.when = when;

        const int status = runInChild([&] {
            try {
                convertOlderDatabaseFile(
                    file, env.path("cars.v10"), env.clock.now(), jetRecalcs(), &killing);
            } catch (const StoreError&) {
                return 2;
            }
            return 1;
        });
        QCOMPARE(status, -SIGKILL);
        QCOMPARE(stampOf(file), before);
        QCOMPARE(QFileInfo::exists(env.path("cars.v10")), when == "replacing");
        if (when == "replacing")
            QCOMPARE(stampOf(env.path("cars.v10")), before);
        for (const QString& name : filesOf(env)) {
            QVERIFY2(QStringList({"cars.mdb", "cars.v10", "cars.mdb-converting",
                                     "cars.mdb-converting-journal"})
                         .contains(name),
                qPrintable(name));
        }
        // The file can be converted as before; what the killed run left goes, and the old file
        // is kept once, under the same name.
        QCOMPARE(keptFileName(keptFileBase(file), file), env.path("cars.v10"));
        convertOlderDatabaseFile(
            file, keptFileName(keptFileBase(file), file), env.clock.now(), jetRecalcs());
        QVERIFY(checkDatabaseFile(file).sound());
        QCOMPARE(filesOf(env), QStringList({"cars.mdb", "cars.v10"}));
        QCOMPARE(stampOf(env.path("cars.v10")), before);
    }
};

DRIVETALLY_TEST_MAIN(JetConversionTest)
#include "JetConversionTest.moc"
