#include "ExchangeFixture.h"
#include "TestMain.h"

#include "exchange/Export.h"
#include "exchange/ImportUndo.h"
#include "exchange/ImportWrite.h"
#include "session/DatabaseSession.h"
#include "store/DatabaseFile.h"
#include "store/KeyCounters.h"
#include "store/StoreError.h"
#include "transactions/FuelChain.h"

#include <QBuffer>
#include <QTest>

using namespace exchange;

namespace {

const QDateTime kNow(QDate(2026, 12, 15), QTime(12, 0));

QByteArray lubeLoggerFuel()
{
    return fileText({"Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,"
                     "Tags",
        "03/02/2024,10300,10,34.59,0,True,False,,", "03/09/2024,10450,4,14.00,0,False,False,,",
        "03/16/2024,10600,8,27.20,25,True,False,\"Highway, mostly\",",
        "03/23/2024,10900,10,33.00,30,True,False,,"});
}

QList<ImportRow> rowsOf(const QByteArray& bytes, bool metric = false)
{
    return readWithGuess(bytes, metric).rows.rows;
}

// Everything of a database a failed or undone import must leave as it was.
QString snapshot(const Database& db)
{
    QStringList parts;
    parts << storedRows(db, 1).join(QLatin1Char('\n'));
    for (const char* sql : {"SELECT OptLastUse || '/' || OptLastLog FROM Opt",
             "SELECT group_concat(UseKey || ':' || ifnull(UseDateStr, '-') || ':' || "
             "ifnull(UseDateEnd, '-'), ' ') FROM USysLogUse",
             "SELECT AutOdo || ' ' || AutOdoDate FROM Aut WHERE AutKey = 1"})
        parts << db.scalar(QLatin1String(sql)).toString();
    return parts.join(QStringLiteral(" | "));
}

// Refuses every write, as a full disk does.
class FullDevice final : public QIODevice {
protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override
    {
        setErrorString(QStringLiteral("No space left on device"));
        return -1;
    }
};

// The export as the file would hold it.
struct ExportBytes {
    QByteArray csv;
    int rows = 0;
};
ExportBytes exportBytes(const Database& db, const ExportRange& range, bool metric)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const ExportResult result = writeExport(db, range, metric, buffer);
    return {result.failure ? QByteArray() : buffer.data(), result.rows};
}

} // namespace

// Writing an import: one transaction with a usage period of its own, the duplicates it skips,
// undoing it, and the export that reads back unchanged.
class ImportWriteTest : public QObject {
    Q_OBJECT

private slots:
    void aSecondImportOfTheSameFileAddsNothing()
    {
        TestEnv env;
        Database db = Database::open(env.createOpenDatabase());
        addAutomobile(db, 1, QStringLiteral("Family Van"), 10000);

        const ImportOutcome first = writeImport(db, 1, rowsOf(lubeLoggerFuel()), kNow, false);
        QCOMPARE(first.imported, 3);
        QCOMPARE(first.duplicates, 0);
        const QString after = snapshot(db);

        const ImportOutcome second = writeImport(db, 1, rowsOf(lubeLoggerFuel()), kNow, false);
        QCOMPARE(second.imported, 0);
        QCOMPARE(second.duplicates, 3);
        QCOMPARE(second.importUseKey, 0);
        QCOMPARE(snapshot(db), after);
    }

    // Same date and odometer, and the same volume or the same cost; each stored row stands
    // for one row of the file.
    void duplicatesAreMatchedRowForRow()
    {
        TestEnv env;
        Database db = Database::open(env.createOpenDatabase());
        addAutomobile(db, 1, QStringLiteral("Family Van"), 10000);
        ImportRow fill;
        fill.kind = RowKind::FillUp;
        fill.date = QDate(2024, 3, 2);
        fill.odometer = 10300;
        fill.volume = 10;
        fill.cost = 34.59;
        writeImport(db, 1, {fill}, kNow, false);

        ImportRow sameVolume = fill;
        sameVolume.cost = 35.00; // typed in by hand, with another cost
        ImportRow sameCost = fill;
        sameCost.volume = 10.5;
        ImportRow otherOdometer = fill;
        otherOdometer.odometer = 10301;
        ImportRow service = fill;
        service.kind = RowKind::Service;

        QCOMPARE(planImport(db, 1, {sameVolume}).duplicates, 1);
        QCOMPARE(planImport(db, 1, {sameCost}).duplicates, 1);
        QCOMPARE(planImport(db, 1, {otherOdometer}).toImport, 1);
        QCOMPARE(planImport(db, 1, {service}).toImport, 1);
        const ImportPlan twice = planImport(db, 1, {fill, fill});
        QCOMPARE(twice.duplicates, 1);
        QCOMPARE(twice.toImport, 1);
        // Another automobile's rows are no duplicates.
        addAutomobile(db, 2, QStringLiteral("Coupe"), 10000);
        QCOMPARE(planImport(db, 2, {fill}).toImport, 1);
    }

    void theImportIsStampedWithAUsagePeriodOfItsOwn()
    {
        TestEnv env;
        const QString file = env.createOpenDatabase();
        Database db = Database::open(file);
        addAutomobile(db, 1, QStringLiteral("Family Van"), 10000);
        const qint32 session = env.ctx->CurrentUseKey;

        const ImportOutcome outcome
            = writeImport(db, 1, rowsOf(lubeLoggerFuel()), kNow.addSecs(60), false, session);
        QCOMPARE(outcome.importUseKey, session + 1);
        QCOMPARE(outcome.sessionUseKey, session + 2);
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(DISTINCT LogUse) FROM Log WHERE "
                                          "LogType <> 'Pur'"))
                     .toInt(),
            outcome.importUseKey);
        // The session ends where the import is, and goes on in a period of its own.
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(UseKey || ':' || ifnull(UseDateStr, "
                                          "'-') || ':' || ifnull(UseDateEnd, '-'), ' ') FROM "
                                          "USysLogUse"))
                     .toString(),
            QStringLiteral("1:2026-12-15 12:00:00:2026-12-15 12:01:00 2:-:2026-12-15 12:01:00 "
                           "3:2026-12-15 12:01:00:-"));
        QCOMPARE(lastKey(db, KeyCounter::Log), 4); // the purchase row and the three imported
    }

    // A failure halfway leaves nothing of the import: no rows, no usage period, no key taken.
    void aFailureHalfwayWritesNothing()
    {
        TestEnv env;
        Database db = Database::open(env.createOpenDatabase());
        addAutomobile(db, 1, QStringLiteral("Family Van"), 10000);
        const QString before = snapshot(db);
        db.exec(QStringLiteral("CREATE TRIGGER fail AFTER INSERT ON Log WHEN NEW.LogOdo = 10600 "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        QVERIFY_THROWS_EXCEPTION(
            StoreError, writeImport(db, 1, rowsOf(lubeLoggerFuel()), kNow, false, 1));
        QCOMPARE(snapshot(db), before);

        // An automobile deleted meanwhile is refused the same way.
        QVERIFY_THROWS_EXCEPTION(
            StoreError, writeImport(db, 7, rowsOf(lubeLoggerFuel()), kNow, false));
        QCOMPARE(snapshot(db), before);
    }

    void undoRemovesExactlyTheImport()
    {
        TestEnv env;
        Database db = Database::open(env.createOpenDatabase());
        addAutomobile(db, 1, QStringLiteral("Family Van"), 10000);
        // A fill-up typed in before the import, whose distance the import changes.
        db.exec(QStringLiteral("INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, "
                               "LogOdo, LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, LogCost) "
                               "VALUES (40, 1, 'Gas', 1, '2024-04-01', 4, 11200, 0, 10, 0, 0, 3, "
                               "30)"));
        db.exec(QStringLiteral("UPDATE Aut SET AutOdo = 11200, AutOdoDate = '2024-04-01'"));
        RecalcFuelEconomy(db, 1, false);
        const QString before = snapshot(db);
        const QStringList rowsBefore = storedRows(db, 1);
        QCOMPARE(rowsBefore, QStringList({"Gas 2024-04-01 11200 - 10 3 30 0 0.0"}));

        writeImport(db, 1, rowsOf(lubeLoggerFuel()), kNow, false, env.ctx->CurrentUseKey);
        QCOMPARE(storedRows(db, 1).size(), 4);
        QCOMPARE(
            storedRows(db, 1).last(), QStringLiteral("Gas 2024-04-01 11200 - 10 3 30 300 30.0"));
        const std::optional<LastImport> last = findLastImport(db);
        QVERIFY(last);
        QCOMPARE(last->rows, 3);
        QCOMPARE(last->automobile, QStringLiteral("Family Van"));
        QVERIFY(!last->newerSaved);
        QCOMPARE(undoRefusal(last), QString());
        QCOMPARE(undoQuestion(*last),
            QStringLiteral("Remove the 3 transactions imported into Family Van on 12/15/2026?"));

        QCOMPARE(undoLastImport(db, false), 3);
        QCOMPARE(storedRows(db, 1), rowsBefore);
        // The keys and usage periods it took stay spent; the odometer it did not move stays.
        QCOMPARE(snapshot(db).section(QStringLiteral(" | "), 3),
            before.section(QStringLiteral(" | "), 3));
        QCOMPARE(undoRefusal(findLastImport(db)), QStringLiteral("There is no import to undo."));
        QCOMPARE(undoLastImport(db, false), 0);
    }

    void undoPutsBackTheOdometerTheImportMoved()
    {
        TestEnv env;
        Database db = Database::open(env.createOpenDatabase());
        addAutomobile(db, 1, QStringLiteral("Family Van"), 10000);
        const QString odometer = QStringLiteral("SELECT AutOdo || ' ' || AutOdoDate FROM Aut");
        QCOMPARE(db.scalar(odometer).toString(), QStringLiteral("10000 2023-06-01"));
        writeImport(db, 1, rowsOf(lubeLoggerFuel()), kNow, false);
        QCOMPARE(db.scalar(odometer).toString(), QStringLiteral("10900 2024-03-23"));
        undoLastImport(db, false);
        QCOMPARE(db.scalar(odometer).toString(), QStringLiteral("10000 2023-06-01"));
    }

    void undoIsRefusedOnceSomethingNewerWasSaved_data()
    {
        QTest::addColumn<QString>("save");
        QTest::newRow("a transaction")
            << "UPDATE Log SET LogUse = LogUse + 1, LogCost = 1 WHERE LogOdo = 10300";
        QTest::newRow("an automobile") << "UPDATE Aut SET AutUse = 99, AutOdo = AutOdo + 1";
        QTest::newRow("a task") << "INSERT INTO AutCat (CatKey, CatUse, CatAut, CatTyp, CatChk) "
                                   "VALUES (1, 99, 1, 'M', 'Yes')";
    }

    void undoIsRefusedOnceSomethingNewerWasSaved()
    {
        QFETCH(QString, save);
        TestEnv env;
        Database db = Database::open(env.createOpenDatabase());
        addAutomobile(db, 1, QStringLiteral("Family Van"), 10000);
        writeImport(db, 1, rowsOf(lubeLoggerFuel()), kNow, false, env.ctx->CurrentUseKey);
        db.exec(save);
        const QString before = snapshot(db);
        const auto last = findLastImport(db);
        QVERIFY(last && last->newerSaved);
        QCOMPARE(undoRefusal(last),
            QStringLiteral("The import into Family Van on 12/15/2026 can no longer be undone: "
                           "something was saved after it."));
        QCOMPARE(undoLastImport(db, false), 0);
        QCOMPARE(snapshot(db), before);
    }

    // A working session is never taken for an import, even one that saved transactions.
    void sessionsAreNoImports()
    {
        TestEnv env;
        const QString file = env.createOpenDatabase();
        Database db = Database::open(file);
        addAutomobile(db, 1, QStringLiteral("Family Van"), 10000);
        EndUsage(*env.ctx); // started and ended at the same moment of the test's clock
        QVERIFY(!findLastImport(db));
    }

    void exportReadsBackUnchanged_data()
    {
        QTest::addColumn<bool>("metric");
        QTest::newRow("US") << false;
        QTest::newRow("metric") << true;
    }

    void exportReadsBackUnchanged()
    {
        QFETCH(bool, metric);
        TestEnv env;
        Database from = Database::open(env.createOpenDatabase());
        addAutomobile(from, 1, QStringLiteral("Family Van"), 10000);
        addAutomobile(from, 2, QStringLiteral("Coupe"), 500);
        writeImport(from, 1, rowsOf(lubeLoggerFuel(), metric), kNow, metric);
        // Rows as the entry screens write them, with texts that need quoting and odd numbers.
        from.exec(QStringLiteral(
            "INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, LogOdo, LogName, "
            "LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, LogCost, LogComment) VALUES "
            "(50, 1, 'Gas', 1, '2024-05-01', 5, 11150, 'Corner \"24/7\", Main St', 0, 12.345, 0, "
            "91, 3.999, 49.37, 'two' || char(10) || 'lines'), "
            "(51, 1, 'Mnt', 1, '2024-05-02', 5, 11200, 'Quick Lube', NULL, NULL, NULL, NULL, "
            "NULL, 0.1, NULL), "
            "(52, 1, 'Oth', 1, '2024-05-03', 5, 0, NULL, NULL, NULL, NULL, NULL, NULL, 1e6, "
            "'Ölwechsel; €'), "
            "(53, 2, 'Oth', 2, '2024-05-03', 5, 600, 'Coupe only', NULL, NULL, NULL, NULL, NULL, "
            "12, NULL)"));
        RecalcFuelEconomy(from, 1, metric);

        const ExportBytes all = exportBytes(from, {}, metric);
        QCOMPARE(all.rows, 7);
        QVERIFY(all.csv.startsWith(csvLine(exportHeader(metric))));
        QCOMPARE(QString::fromUtf8(all.csv.left(all.csv.indexOf('\r'))),
            metric ? QStringLiteral("Automobile,Type,Date,Odometer (km),Name,Volume (L),Price (per "
                                    "L),Cost,Octane,Comments,Distance (km),Economy (km/L)")
                   : QStringLiteral("Automobile,Type,Date,Odometer (mi),Name,Volume (gal),Price "
                                    "(per gal),Cost,Octane,Comments,Distance (mi),Economy "
                                    "(mi/gal)"));

        Database to = Database::open(env.createOpenDatabase(QStringLiteral("second.mdb")));
        addAutomobile(to, 1, QStringLiteral("Family Van"), 10000);
        const Read r = readWithGuess(all.csv, metric, QStringLiteral("Family Van"));
        QCOMPARE(r.file.format, SourceFormat::Drivetally);
        QVERIFY(r.guess.dateOrderCertain && r.guess.decimalMarkCertain);
        QCOMPARE(r.rows.otherVehicleRows, 1);
        QCOMPARE(conversionFor(r.guess.choices, metric).none(), true);
        QCOMPARE(writeImport(to, 1, r.rows.rows, kNow, metric).imported, 6);

        const auto everything = [](const Database& db) {
            QSqlQuery q = db.query(QStringLiteral(
                "SELECT LogType, LogDate, LogMth, LogOdo, LogName, LogMileAccr, LogGal, LogMPG, "
                "LogOct, LogPrice, LogCost, LogComment FROM Log WHERE LogAut = 1 AND LogType <> "
                "'Pur' ORDER BY LogDate, LogOdo"));
            QStringList rows;
            while (q.next()) {
                QStringList f;
                for (int c = 0; c < 12; ++c)
                    f << (q.value(c).isNull() ? QStringLiteral("null") : q.value(c).toString());
                rows << f.join(QLatin1Char('|'));
            }
            return rows;
        };
        QCOMPARE(everything(to), everything(from));
        // And the same file again brings in nothing.
        QCOMPARE(writeImport(from, 1, r.rows.rows, kNow, metric).duplicates, 6);
    }

    // A name or comment that a spreadsheet would take for a formula is written as text, with a
    // leading "'"; numbers stay numbers; our own import gives back the text as it was stored.
    void exportTextCannotBecomeAFormula_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::newRow("equals") << "=HYPERLINK(\"http://x\";\"y\")"
                                << "\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\"";
        QTest::newRow("plus") << "+49 151 0000"
                              << "'+49 151 0000";
        QTest::newRow("minus") << "-20% off"
                               << "'-20% off";
        QTest::newRow("at") << "@SUM(A1:A9)"
                            << "'@SUM(A1:A9)";
        QTest::newRow("tab") << "\tcmd"
                             << "'\tcmd";
        QTest::newRow("an apostrophe of its own") << "'93 model"
                                                  << "''93 model";
        QTest::newRow("a formula sign further in") << "Main St = best"
                                                   << "Main St = best";
        QTest::newRow("nothing") << ""
                                 << "";
    }

    void exportTextCannotBecomeAFormula()
    {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        TestEnv env;
        // A name holds no tab: that goes in the comment only.
        const bool asName = !text.isEmpty() && !text.contains(QLatin1Char('\t'));
        const QString name = asName ? text : QStringLiteral("Van");
        Database from = Database::open(env.createOpenDatabase());
        addAutomobile(from, 1, name, 100);
        from.exec(
            QStringLiteral("INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, "
                           "LogOdo, LogName, LogCost, LogComment) VALUES (50, 1, 'Oth', 1, "
                           "'2024-05-03', 5, 0, ?, -5, ?)"),
            {name, text});

        const ExportBytes exported = exportBytes(from, {}, false);
        const QString line = QString::fromUtf8(exported.csv).split(QStringLiteral("\r\n")).at(1);
        const QString nameCell = asName ? cell : name;
        QCOMPARE(line, nameCell + ",Oth,2024-05-03,0," + nameCell + ",,,-5,," + cell + ",,");

        Database to = Database::open(env.createOpenDatabase(QStringLiteral("second.mdb")));
        addAutomobile(to, 1, QStringLiteral("Van"), 100);
        const Read r = readWithGuess(exported.csv, false, name);
        QCOMPARE(r.guess.choices.vehicle, name);
        QCOMPARE(r.rows.otherVehicleRows, 0);
        QCOMPARE(writeImport(to, 1, r.rows.rows, kNow, false).imported, 1);
        QCOMPARE(to.scalar(QStringLiteral("SELECT LogName || '|' || LogCost || '|' || "
                                          "ifnull(LogComment, '') FROM Log WHERE LogType = 'Oth'"))
                     .toString(),
            name + "|-5.0|" + text);
    }

    // Every kind of stored value, byte for byte: texts quoted where they must be, numbers in
    // their shortest exact form, dates as stored (a time after one left off), no value empty.
    void exportWritesEveryStoredValueExactly()
    {
        TestEnv env;
        Database db = Database::open(env.createOpenDatabase());
        addAutomobile(db, 1, QStringLiteral("Family Van"), 10000);
        addAutomobile(db, 2, QStringLiteral("Coupe, the \"red\" one"), 500);
        addAutomobile(db, 3, QStringLiteral(" Ölmühle "), 0);
        db.exec(QStringLiteral(
            "INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, LogOdo, LogName, "
            "LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, LogCost, LogComment) VALUES "
            "(10, 1, 'Gas', 1, '2024-05-01', 5, 11150, 'Corner \"24/7\", Main St', 310, 12.345, "
            "25.1, 91, 3.999, 49.37, 'two' || char(10) || 'lines'), "
            "(11, 1, 'Mnt', 1, '2024-05-01 10:30:00', 5, 11200, 'Quick Lube', NULL, NULL, NULL, "
            "NULL, NULL, 0.1, 'carriage' || char(13) || 'return'), "
            "(12, 1, 'Oth', 1, '2024-05-03', 5, 0, NULL, NULL, NULL, NULL, NULL, NULL, 1e6, "
            "'Ölwechsel; € and a tab' || char(9)), "
            "(13, 2, 'Oth', 2, '2024-05-03', 5, 600, '', 0, 0, 0, 0, 0, -12.5, ' blank first'), "
            "(14, 2, 'Gas', 2, '2024-06-30', 6, 650, 'Halves', 50, 1e-7, 123456789.125, "
            "87.0, 1.5, 1e20, 'blank last '), "
            "(15, 3, 'Gas', 3, '0001-01-01', 1, -5, 'Tiny Fuel', -1, 2.5e-3, "
            "1.0000000000000002, 100, 0.30000000000000004, 33, 'comma, and \"quotes\"')"));

        const QByteArray expected = QByteArray(
            "Automobile,Type,Date,Odometer (mi),Name,Volume (gal),Price (per "
            "gal),Cost,Octane,Comments,Distance (mi),Economy (mi/gal)\r\n"
            "\" Ölmühle \",Gas,0001-01-01,-5,Tiny Fuel,0.0025,0.30000000000000004,33,100,\"comma, "
            "and \"\"quotes\"\"\",-1,1.0000000000000002\r\n"
            "Family Van,Gas,2024-05-01,11150,\"Corner \"\"24/7\"\", Main "
            "St\",12.345,3.999,49.37,91,\"two\nlines\",310,25.1\r\n"
            "Family Van,Mnt,2024-05-01,11200,Quick Lube,,,0.1,,\"carriage\rreturn\",,\r\n"
            "\"Coupe, the \"\"red\"\" one\",Oth,2024-05-03,600,,0,0,-12.5,0,\" blank "
            "first\",0,0\r\n"
            "Family Van,Oth,2024-05-03,0,,,,1000000,,Ölwechsel; € and a tab\t,,\r\n"
            "\"Coupe, the \"\"red\"\" "
            "one\",Gas,2024-06-30,650,Halves,0.0000001,1.5,100000000000000000000,87,\"blank last "
            "\",50,123456789.125\r\n");
        const ExportBytes all = exportBytes(db, {0, {}, {}}, false);
        QCOMPARE(all.rows, 6);
        QCOMPARE(all.csv, expected);
    }

    void exportTakesTheFilterAndTheDates()
    {
        TestEnv env;
        Database db = Database::open(env.createOpenDatabase());
        addAutomobile(db, 1, QStringLiteral("Family Van"), 10000);
        addAutomobile(db, 2, QStringLiteral("Stored Car"), 100);
        db.exec(QStringLiteral("UPDATE Aut SET AutProc = 0 WHERE AutKey = 2"));
        writeImport(db, 1, rowsOf(lubeLoggerFuel()), kNow, false);
        db.exec(QStringLiteral("INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogOdo, "
                               "LogCost) VALUES (60, 1, 'Oth', 2, '2024-03-05', 0, 9)"));

        QCOMPARE(exportBytes(db, {}, false).rows, 3); // the stored car is not active
        QCOMPARE(exportBytes(db, {2, {}, {}}, false).rows, 1);
        const ExportBytes march
            = exportBytes(db, {1, QDate(2024, 3, 2), QDate(2024, 3, 16)}, false);
        QCOMPARE(march.rows, 2);
        QVERIFY(march.csv.contains("Family Van,Gas,2024-03-16,10600,,12,3.433,41.2,0,"
                                   "\"Highway, mostly\",300,25\r\n"));
    }

    void exportFilesAreWrittenWholeOrNotAtAll()
    {
        TestEnv env;
        Database db = Database::open(env.createOpenDatabase());
        addAutomobile(db, 1, QStringLiteral("Family Van"), 10000);
        writeImport(db, 1, rowsOf(lubeLoggerFuel()), kNow, false);
        const QString path = env.path(QStringLiteral("out.csv"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the old file");
        }
        const ExportResult written = exportToFile(path, db, {}, false);
        QCOMPARE(written.failure, std::nullopt);
        QCOMPARE(written.rows, 3);
        QCOMPARE(fileBytes(path), exportBytes(db, {}, false).csv);

        const ExportResult refused
            = exportToFile(env.path(QStringLiteral("no/such/folder/x.csv")), db, {}, false);
        QVERIFY(refused.failure && !refused.failure->isEmpty());
        QCOMPARE(
            folderEntries(env.dir.path()).filter(QStringLiteral(".csv")), QStringList({"out.csv"}));

        // A device that takes no more says so, and the export stops with its reason.
        FullDevice full;
        QVERIFY(full.open(QIODevice::WriteOnly));
        const ExportResult stopped = writeExport(db, {}, false, full);
        QCOMPARE(stopped.failure, std::optional(QStringLiteral("No space left on device")));
    }
};

DRIVETALLY_TEST_MAIN(ImportWriteTest)
#include "ImportWriteTest.moc"
