#include "CraftedFiles.h"
#include "ExchangeFixture.h"
#include "TestMain.h"
#include "TrackerFiles.h"

#include "exchange/SavedMappings.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace exchange;

namespace {

struct Run {
    int exitCode;
    QString out;
    QString err;
};

// The settings of the test's drivetally-cli runs (US units unless `metric`), in the test's own
// folder.
QProcessEnvironment cliEnvironment(const TestEnv& env, bool metric)
{
    const QString config = env.path(QStringLiteral("config"));
    QDir().mkpath(config + QStringLiteral("/Drvtly20"));
    QFile ini(config + QStringLiteral("/Drvtly20/Drvtly20.ini"));
    if (ini.open(QIODevice::WriteOnly))
        ini.write(metric ? "[Options]\nUSMeas=1\n" : "[Options]\nUSMeas=0\n");
    ini.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    return environment;
}

void startCli(
    QProcess& process, const QProcessEnvironment& environment, const QStringList& arguments)
{
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(DRIVETALLY_CLI), arguments);
}

Run finished(QProcess& process)
{
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError())};
}

// Runs drivetally-cli with its settings in the test's own folder.
Run cli(const TestEnv& env, const QStringList& arguments, bool metric = false)
{
    QProcess process;
    startCli(process, cliEnvironment(env, metric), arguments);
    return finished(process);
}

QString writeFile(const TestEnv& env, const QString& name, const QByteArray& bytes)
{
    QFile f(env.path(name));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    return f.fileName();
}

// Drivvo's layout: decimal commas, day-first dates, ";" between fields, and one row that
// cannot be read.
QByteArray drivvoFile()
{
    return fileText({"##Refuelling",
        "Date;Odometer;Fuel type;Fuel amount;Volume price;Total price;Full fillup;Notes",
        "14/03/2024 08:10;10300;Gasoline;10,00;3,459;34,59;1;",
        "28/03/2024 18:00;10600;Gasoline;10,00;3,000;30,00;1;",
        "30/03/2024 18:00;kaputt;Gasoline;10,00;3,000;30,00;1;"});
}

// A household's own table, "|" between fields, decimal commas, fill-ups, a repair and an
// expense told apart by the "What" column.
QByteArray householdSheet()
{
    return fileText({"Day|Km|Litres|Paid|Where|What|Remarks",
        "02.03.2024|10300|40,5|74,36|Aral|Fuel|", "16.03.2024|10800|40,0|74,80|Shell|Fuel|full",
        "20.03.2024|10850||89,90|ATU|Repair|oil change", "01.04.2024|||420,00|Allianz|Other|policy",
        "05.04.2024|11300|36,0|66,00|Aral|Tanken|"});
}

// Years of fill-ups in our own export's shape, one every three days.
QByteArray longHistory(int rows)
{
    QByteArray out = "Automobile,Type,Date,Odometer (mi),Name,Volume (gal),Price (per gal),Cost,"
                     "Octane,Comments\r\n";
    QDate date(2000, 1, 1);
    for (int i = 0; i < rows; ++i) {
        out += "Family Van,Gas," + date.toString(Qt::ISODate).toLatin1() + ','
            + QByteArray::number(10100 + 300 * i) + ",Corner Fuel,10.5,3.1,32.55,87,\r\n";
        date = date.addDays(3);
    }
    return out;
}

} // namespace

// drivetally-cli import, export and undo-import as a script uses them.
class ExchangeCliTest : public QObject {
    Q_OBJECT

private:
    TestEnv m_env;
    QString m_db;
    int m_databases = 0;

private slots:
    void init()
    {
        m_db = m_env.createOpenDatabase(QStringLiteral("cars-%1.mdb").arg(++m_databases));
        Database db = Database::open(m_db);
        addAutomobile(db, 1, QStringLiteral("Family Van"), 10000);
    }

    void importPrintsTheSummaryAndADryRunWritesNothing()
    {
        const QString csv = writeFile(m_env, QStringLiteral("drivvo.csv"), drivvoFile());
        const QByteArray before = fileBytes(m_db);
        const Run dry = cli(m_env, {"import", m_db, csv, "--automobile", "1", "--dry-run"});
        QCOMPARE(dry.exitCode, 0);
        QCOMPARE(fileBytes(m_db), before);
        QCOMPARE(dry.out,
            QStringLiteral("Automobile: Family Van (key 1)\n"
                           "Format: Drivvo (recognised from the header)\n"
                           "Dates: Day/Month/Year; decimal mark: comma (1.234,56)\n"
                           "Units: No conversion: the file is in miles and gallons, as this "
                           "database is.\n"
                           "To import: 2\n"
                           "Duplicates to skip: 0\n"
                           "Refused: 1\n"
                           "  line 5: the odometer reading \"kaputt\" is not a number\n"
                           "Dry run: nothing was written.\n"));

        const Run run = cli(m_env, {"import", m_db, csv, "--automobile", "1"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains(QStringLiteral("\nImported: 2\nSkipped as duplicates: 0\n")));
        QCOMPARE(storedRows(Database::open(m_db), 1),
            QStringList({"Gas 2024-03-14 10300 - 10 3.459 34.59 300 30.0",
                "Gas 2024-03-28 10600 - 10 3 30 300 30.0"}));
        const Run again = cli(m_env, {"import", m_db, csv, "--automobile", "1"});
        QVERIFY(again.out.contains(QStringLiteral("\nImported: 0\nSkipped as duplicates: 2\n")));
    }

    // The exports users have, brought in as a script would, and the economy the analysis then
    // gives, in the database's own units.
    void realExportsGiveTheirEconomyInTheAnalysis_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("format"); // empty: recognised
        QTest::addColumn<bool>("metric");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("economy");
        QTest::newRow("Drivvo in Portuguese") << drivvoPortuguese() << QString() << true
                                              << "Format: Drivvo (recognised from the header)"
                                              << "You have averaged 9.1 kilometers/liter.";
        QTest::newRow("Spritmonitor") << spritmonitorFuelings() << QString() << true
                                      << "Format: Spritmonitor (recognised from the header)"
                                      << "You have averaged 12.5 kilometers/liter.";
        QTest::newRow("Simply Auto, chosen")
            << simplyAutoFuelLog() << "simplyauto" << true << "Format: Simply Auto (as chosen)"
            << "You have averaged 12.5 kilometers/liter.";
        QTest::newRow("Fuelio in miles and litres into gallons")
            << fuelioMilesAndLitresBackup() << QString() << false
            << "Units: Volumes x 0.264172 and prices per unit / 0.264172 (liters to gallons)."
            << "You have averaged 25.0 miles/gallon.";
    }

    void realExportsGiveTheirEconomyInTheAnalysis()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, format);
        QFETCH(bool, metric);
        QFETCH(QString, said);
        QFETCH(QString, economy);
        const QString db
            = m_env.createOpenDatabase(QStringLiteral("real-%1.mdb").arg(++m_databases));
        {
            Database d = Database::open(db);
            addAutomobile(d, 1, QStringLiteral("Family Van"), metric ? 20000 : 10000);
            d.exec(QStringLiteral("UPDATE Aut SET AutPurDate = '2023-06-01' WHERE AutKey = 1"));
        }
        const QString csv = writeFile(m_env, QStringLiteral("export.csv"), bytes);
        QStringList arguments = {"import", db, csv, "--automobile", "1"};
        if (!format.isEmpty())
            arguments << "--format" << format;
        const Run run = cli(m_env, arguments, metric);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(said), qPrintable(run.out));
        QStringList analysis = {"analysis", db, "--automobile", "1", "--as-of", "2024-05-01"};
        if (metric)
            analysis << "--metric";
        const Run shown = cli(m_env, analysis, metric);
        QCOMPARE(shown.exitCode, 0);
        QVERIFY2(shown.out.contains(economy), qPrintable(shown.out));
    }

    // Two imports of one file started together: the engine lets one write at a time, and the
    // one that writes second finds the other's rows inside its own writing.
    void twoImportsAtOnceTellTheTruth()
    {
        const int rows = 4000;
        const QString csv = writeFile(m_env, QStringLiteral("long.csv"), longHistory(rows));
        const QProcessEnvironment environment = cliEnvironment(m_env, false);
        QProcess first, second;
        startCli(first, environment, {"import", m_db, csv, "--automobile", "1"});
        startCli(second, environment, {"import", m_db, csv, "--automobile", "1"});
        const Run a = finished(first);
        const Run b = finished(second);
        QVERIFY2(a.exitCode == 0, qPrintable(a.err));
        QVERIFY2(b.exitCode == 0, qPrintable(b.err));
        const QString wrote
            = QStringLiteral("\nImported: %1\nSkipped as duplicates: 0\n").arg(rows);
        const QString skipped
            = QStringLiteral("\nImported: 0\nSkipped as duplicates: %1\n").arg(rows);
        QVERIFY2((a.out.contains(wrote) && b.out.contains(skipped))
                || (a.out.contains(skipped) && b.out.contains(wrote)),
            qPrintable(a.out + b.out));
        QCOMPARE(storedRows(Database::open(m_db), 1).size(), rows);
    }

    // A file of no tracker, by its columns: headings and numbers, the type column's words,
    // the separator given; the units from the headings.
    void aFileOfNoTrackerByItsColumns()
    {
        const QString csv = writeFile(m_env, QStringLiteral("sheet.csv"), householdSheet());
        const QStringList arguments
            = {"import", m_db, csv, "--automobile", "1", "--separator", "|", "--columns",
                "date=Day,odometer=2,volume=litres,cost=Paid,name=Where,type=6,notes=Remarks",
                "--type-values", "gas=Fuel,mnt=Repair,oth=Other"};
        const Run dry = cli(m_env, arguments + QStringList {"--dry-run"}, true);
        QCOMPARE(dry.exitCode, 0);
        QCOMPARE(dry.out,
            QStringLiteral("Automobile: Family Van (key 1)\n"
                           "Format: the columns as mapped\n"
                           "Dates: Day/Month/Year; decimal mark: comma (1.234,56)\n"
                           "Units: No conversion: the file is in kilometers and liters, as this "
                           "database is.\n"
                           "To import: 4\n"
                           "Duplicates to skip: 0\n"
                           "Refused: 1\n"
                           "  line 6: the type \"Tanken\" is not Fuel, Repair or Other\n"
                           "Dry run: nothing was written.\n"));
        QCOMPARE(cli(m_env, arguments, true).exitCode, 0);
        QCOMPARE(storedRows(Database::open(m_db), 1),
            QStringList({"Gas 2024-03-02 10300 Aral 40.5 1.836 74.36 300 7.4",
                "Gas 2024-03-16 10800 Shell 40 1.87 74.8 500 12.5",
                "Mnt 2024-03-20 10850 ATU - - 89.9 - -", "Oth 2024-04-01 0 Allianz - - 420 - -"}));

        // One kind of rows for all.
        const QString costs = writeFile(m_env, QStringLiteral("costs.csv"),
            fileText({"when,what,amount", "2024-05-01,Parking,12.50", "2024-05-09,Toll,4.20"}));
        const Run expenses = cli(m_env,
            {"import", m_db, costs, "--automobile", "1", "--columns", "date=1,name=2,cost=3",
                "--kind", "expense"});
        QCOMPARE(expenses.exitCode, 0);
        QVERIFY(expenses.out.contains(QStringLiteral("\nImported: 2\n")));
    }

    // A mapping saved on the screen reads a file with the same header on the command line too.
    void aSavedMappingReadsAFileWithTheSameHeader()
    {
        const QString csv = writeFile(m_env, QStringLiteral("sheet.csv"), householdSheet());
        const QProcessEnvironment environment = cliEnvironment(m_env, true);
        {
            const std::unique_ptr<Settings> settings
                = Settings::inFile(m_env.path(QStringLiteral("config/Drvtly20/Drvtly20.ini")));
            SavedMapping saved;
            saved.mapping.name = QStringLiteral("Our sheet");
            saved.mapping.separator = '|';
            using F = ColumnMapping::Field;
            saved.mapping.column(F::Date) = ColumnMapping::Column {QStringLiteral("Day"), 0};
            saved.mapping.column(F::Odometer) = ColumnMapping::Column {QStringLiteral("Km"), 0};
            saved.mapping.column(F::Volume) = ColumnMapping::Column {QStringLiteral("Litres"), 0};
            saved.mapping.column(F::Cost) = ColumnMapping::Column {QStringLiteral("Paid"), 0};
            saved.mapping.column(F::Type) = ColumnMapping::Column {QStringLiteral("What"), 0};
            saved.mapping.typeWords = {QStringLiteral("Fuel"), QStringLiteral("Repair"), {}};
            saved.headings = {"Day", "Km", "Litres", "Paid", "Where", "What", "Remarks"};
            saved.choices.dateOrder = DateOrder::DayMonthYear;
            saved.choices.decimalMark = DecimalMark::Comma;
            saved.choices.distance = DistanceUnit::Kilometers;
            saved.choices.volume = VolumeUnit::Liters;
            saveMapping(*settings, saved);
        }
        QProcess process;
        startCli(process, environment, {"import", m_db, csv, "--automobile", "1", "--dry-run"});
        const Run run = finished(process);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("Format: the columns as mapped in \"Our sheet\"\n"
                                                 "Dates: Day/Month/Year; decimal mark: comma")),
            qPrintable(run.out + run.err));
        QVERIFY(run.out.contains(QStringLiteral("To import: 3\n")));
        QVERIFY(run.out.contains(QStringLiteral("the type \"Other\" is not Fuel or Repair")));
    }

    void choicesOnTheCommandLine()
    {
        // Read as month first and decimal points, the same rows mean other things.
        const QString csv = writeFile(m_env, QStringLiteral("us.csv"),
            fileText({"Date,Odometer,FuelConsumed,Cost", "02/03/2024,10300,10,\"34,59\""}));
        const Run run = cli(m_env,
            {"import", m_db, csv, "--automobile", "1", "--date-order", "dmy", "--decimal-comma",
                "--format", "lubelogger", "--volume", "l"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains(QStringLiteral("Format: LubeLogger (as chosen)")));
        QVERIFY(run.out.contains(QStringLiteral(
            "Units: Volumes x 0.264172 and prices per unit / 0.264172 (liters to gallons).")));
        QCOMPARE(storedRows(Database::open(m_db), 1),
            QStringList({"Gas 2024-03-02 10300 - 2.642 13.094 34.59 300 113.6"}));
    }

    // A file that cannot be read, or an automobile that is not there: exit 1, the reason, and
    // the database as it was.
    void refusalsChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("automobile");
        QTest::addColumn<QString>("message");
        QTest::newRow("open quote")
            << fileText({"Date,Odometer,FuelConsumed,Cost", "02/03/2024,10300,\"10,34"}) << "1"
            << ", line 2: a quoted field that starts on line 2 is never "
               "closed; nothing was imported.";
        QTest::newRow("unknown columns") << fileText({"a,b", "1,2"}) << "1"
                                         << ": Drivetally does not recognise the columns of this "
                                            "file";
        QTest::newRow("no such automobile") << drivvoFile() << "7"
                                            << "has no automobile with the key 7; nothing was "
                                               "changed.";
        QTest::newRow("a column the file lacks")
            << fileText({"when,km,litres,paid", "2024-03-02,10300,10,30"})
            << "1 --columns "
               "date=when,odometer="
               "km,volume=liters,"
               "cost=paid"
            << ": The file has no column \"liters\" for the volume; nothing was imported.";
    }

    void refusalsChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, automobile);
        QFETCH(QString, message);
        const QString csv = writeFile(m_env, QStringLiteral("bad.csv"), bytes);
        const QByteArray before = fileBytes(m_db);
        const Run run = cli(m_env,
            QStringList {"import", m_db, csv, "--automobile"} + automobile.split(QLatin1Char(' ')));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.out, QString());
        QCOMPARE(fileBytes(m_db), before);
    }

    // The commands that write make the checks of the program's own opening first: a file with
    // a trigger of its own (which would run on the import's inserts) is left as it was.
    void writingCommandsRefuseAFileOpeningWouldRefuse()
    {
        const QString folder = m_env.path(QStringLiteral("crafted"));
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/trigger.mdb");
        const QString problem = crafted::make(
            file, QStringLiteral("trigger"), QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        const QString csv = writeFile(m_env, QStringLiteral("drivvo.csv"), drivvoFile());
        const auto before = crafted::folderBytes(folder);
        for (const QStringList& arguments : {QStringList {"import", file, csv, "--automobile", "1"},
                 QStringList {"undo-import", file}}) {
            const Run run = cli(m_env, arguments);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(QStringLiteral(" was not changed because %1.").arg(problem)),
                qPrintable(run.err));
            QCOMPARE(crafted::folderBytes(folder), before);
        }
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no automobile") << QStringList {"import", "x.mdb", "y.csv"};
        QTest::newRow("bad key") << QStringList {"import", "x.mdb", "y.csv", "--automobile", "van"};
        QTest::newRow("bad format")
            << QStringList {"import", "x.mdb", "y.csv", "--automobile", "1", "--format", "excel"};
        QTest::newRow("bad order")
            << QStringList {"import", "x.mdb", "y.csv", "--automobile", "1", "--date-order", "dym"};
        const QStringList mapped = {"import", "x.mdb", "y.csv", "--automobile", "1", "--columns"};
        QTest::newRow("unknown field") << mapped + QStringList {"date=1,litres=2"};
        QTest::newRow("a field twice") << mapped + QStringList {"date=1,date=2"};
        QTest::newRow("no column") << mapped + QStringList {"date="};
        QTest::newRow("column 0") << mapped + QStringList {"date=0,odometer=2,volume=3,cost=4"};
        QTest::newRow("what fill-ups lack") << mapped + QStringList {"date=1,odometer=2,cost=4"};
        QTest::newRow("kind and type")
            << mapped + QStringList {"date=1,cost=2,type=3", "--kind", "service"};
        QTest::newRow("unknown kind") << mapped + QStringList {"date=1,cost=2", "--kind", "repair"};
        QTest::newRow("type values without type") << mapped
                + QStringList {"date=1,cost=2", "--kind", "service", "--type-values", "gas=F"};
        QTest::newRow("bad type values")
            << mapped + QStringList {"date=1,cost=2,type=3", "--type-values", "fuel=F"};
        QTest::newRow("columns and format")
            << mapped + QStringList {"date=1,cost=2", "--kind", "expense", "--format", "fuelly"};
        QTest::newRow("kind without columns")
            << QStringList {"import", "x.mdb", "y.csv", "--automobile", "1", "--kind", "fuel"};
        QTest::newRow("a word for a separator")
            << QStringList {"import", "x.mdb", "y.csv", "--automobile", "1", "--separator", "pipe"};
        QTest::newRow("export bad date")
            << QStringList {"export", "x.mdb", "o.csv", "--from", "1/2/24"};
        QTest::newRow("export reversed range") << QStringList {
            "export", "x.mdb", "o.csv", "--from", "2024-02-01", "--to", "2024-01-01"};
        QTest::newRow("export without file") << QStringList {"export", "x.mdb"};
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QCOMPARE(cli(m_env, arguments).exitCode, 2);
    }

    void exportThenUndo()
    {
        const QString csv = writeFile(m_env, QStringLiteral("drivvo.csv"), drivvoFile());
        QCOMPARE(cli(m_env, {"import", m_db, csv, "--automobile", "1"}, true).exitCode, 0);

        const QString out = m_env.path(QStringLiteral("out.csv"));
        const Run exported
            = cli(m_env, {"export", m_db, out, "--from", "2024-03-20", "--automobile", "1"}, true);
        QCOMPARE(exported.exitCode, 0);
        QVERIFY(exported.out.startsWith(QStringLiteral("Exported 1 transactions to ")));
        QCOMPARE(fileBytes(out),
            QByteArray("Automobile,Type,Date,Odometer (km),Name,Volume (L),Price (per L),Cost,"
                       "Octane,Comments,Distance (km),Economy (km/L)\r\n"
                       "Family Van,Gas,2024-03-28,10600,,10,3,30,0,,300,30\r\n"));

        const Run undone = cli(m_env, {"undo-import", m_db});
        QCOMPARE(undone.exitCode, 0);
        // The command line's import is dated by the real clock.
        QVERIFY2(QRegularExpression(QStringLiteral("^Removed the 2 transactions imported into "
                                                   "Family Van on \\d+/\\d+/\\d{4}\\.\n$"))
                     .match(undone.out)
                     .hasMatch(),
            qPrintable(undone.out + undone.err));
        QCOMPARE(storedRows(Database::open(m_db), 1), QStringList());
        const Run nothing = cli(m_env, {"undo-import", m_db});
        QCOMPARE(nothing.exitCode, 1);
        QCOMPARE(nothing.err, QStringLiteral("drivetally-cli: There is no import to undo.\n"));
    }
};

DRIVETALLY_TEST_MAIN(ExchangeCliTest)
#include "ExchangeCliTest.moc"
