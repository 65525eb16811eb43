#include "ExchangeFixture.h"
#include "TestMain.h"
#include "TrackerFiles.h"

#include "exchange/ImportRows.h"
#include "store/StoreError.h"

#include <QTest>

using namespace exchange;

namespace {

// Fuelly, US units: dates month first, price per gallon, a partial and a missed fill-up, a
// note with a comma, CRLF line ends.
QByteArray fuellyUs()
{
    return fileText(
        {"car_name,model,mpg,odometer,miles,gallons,price,city_percentage,fuelup_date,date_added,"
         "tags,notes,missed_fuelup,partial_fuelup,latitude,longitude,brand",
            "Family Van,Odyssey,30.0,10300,300,10.000,3.459,50,3/2/2024,3/2/2024,,\"Road trip, "
            "day one\",0,0,,,Shell",
            "Family Van,Odyssey,,10450,150,4.000,3.500,50,3/9/2024,3/9/2024,,,0,1,,,Exxon",
            "Family Van,Odyssey,25.0,10600,150,8.000,3.400,50,3/16/2024,3/16/2024,,,0,0,,,Shell",
            "Family Van,Odyssey,,11900,,12.000,3.300,50,3/30/2024,3/30/2024,,missed one,1,0,,,"
            "Shell"},
        true);
}

// Fuelly, metric: l/100km, km and litres, dates day first.
QByteArray fuellyMetric()
{
    return fileText({"car_name,model,l/100km,odometer,km,litres,price,city_percentage,fuelup_date,"
                     "date_added,tags,notes,missed_fuelup,partial_fuelup,latitude,longitude,brand",
        "Kombi,T5,8.0,20500,500,40.00,1.859,0,14/03/2024,14/03/2024,,,0,0,,,Aral",
        "Kombi,T5,8.0,21000,500,40.00,1.899,0,28/03/2024,28/03/2024,,,0,0,,,Aral"});
}

// Fuelio: a byte-order mark, sections, every field quoted, metric units, a partial fill-up
// (Full 0), a note over two lines, a missed fill-up, costs in two categories.
QByteArray fuelio()
{
    return fileText(
        {"\"## Vehicle\"",
            "\"Name\",\"Description\",\"DistUnit\",\"FuelUnit\",\"ConsumptionUnit\",\"VIN\"",
            "\"Kombi\",\"\",\"0\",\"0\",\"0\",\"\"", "\"## Log\"",
            "\"Data\",\"Odo(km)\",\"Fuel(litres)\",\"Full\",\"Price(optional)\","
            "\"l/100km(optional)\",\"latitude\",\"longitude\",\"City\",\"Notes\",\"Missed\","
            "\"TankNumber\",\"FuelType\",\"VolumePrice\"",
            "\"2024-03-02 10:15\",\"20500\",\"40.0\",\"1\",\"74.36\",\"8.0\",\"0\",\"0\","
            "\"Berlin\",\"\",\"0\",\"1\",\"110\",\"1.859\"",
            "\"2024-03-09 09:00\",\"20700\",\"15.0\",\"0\",\"28.20\",\"0\",\"0\",\"0\","
            "\"Potsdam\",\"half tank\",\"0\",\"1\",\"110\",\"1.88\"",
            "\"2024-03-16 18:30\",\"21000\",\"25.0\",\"1\",\"46.60\",\"0\",\"0\",\"0\","
            "\"Berlin\",\"Notes with a comma, and",
            "a second line\",\"0\",\"1\",\"110\",\"1.864\"",
            "\"2024-04-20 12:00\",\"22800\",\"40.0\",\"1\",\"75.00\",\"0\",\"0\",\"0\","
            "\"Berlin\",\"\",\"1\",\"1\",\"110\",\"1.875\"",
            "\"## CostCategories\"", "\"CostTypeID\",\"Name\",\"priority\",\"color\"",
            "\"1\",\"Service\",\"0\",\"#FF0000\"", "\"2\",\"Insurance\",\"0\",\"#00FF00\"",
            "\"## Costs\"",
            "\"CostTitle\",\"Date\",\"Odo\",\"CostTypeID\",\"Notes\",\"Cost\",\"flag\",\"idR\"",
            "\"Oil change\",\"2024-03-20\",\"21100\",\"1\",\"5W-30\",\"89.90\",\"0\",\"0\"",
            "\"Yearly policy\",\"2024-01-05\",\"20000\",\"2\",\"\",\"420.00\",\"0\",\"0\""},
        false, true);
}

QByteArray lubeLoggerFuel()
{
    return fileText({"Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,"
                     "Tags",
        "03/02/2024,10300,10,34.59,0,True,False,,", "03/09/2024,10450,4,14.00,0,False,False,,",
        "03/16/2024,10600,8,27.20,25,True,False,\"Highway, mostly\","});
}

// Drivvo: ";" between fields, decimal commas, dates day first with a time, the columns in an
// order of their own, and sections for fuel, services and expenses.
QByteArray drivvo()
{
    return fileText({"##Refuelling",
        "Date;Odometer;Fuel type;Fuel amount;Volume price;Total price;Full fillup;Gas "
        "station;Notes",
        "14/03/2024 08:10;20500;Gasoline;40,00;1,859;74,36;1;Aral;",
        "21/03/2024 09:00;20700;Gasoline;15,00;1,880;28,20;0;Shell;",
        "28/03/2024 18:00;21000;Gasoline;25,00;1,864;46,60;1;Aral;\"Notiz; mit Semikolon\"", "",
        "##Service", "Odometer;Date;Cost;Title;;Notes", "21100;02/04/2024;89,90;Ölwechsel;;5W-30",
        "##Expense", "Odometer;Date;Cost;Title;;Notes", "0;05/01/2024;420,00;Versicherung;;"});
}

// aCar: section titles, numbers with currency signs and grouping, Yes/No flags, events of two
// types.
QByteArray aCar()
{
    return fileText({"Fill-Up Records",
        "Date,Time,Odometer Reading,Volume,Price per Unit,Total Cost,Partial Fill-Up?,"
        "Previously Missed Fill-Ups?,Fuel Station,Notes",
        "03/02/2024,08:00,\"10,300\",10.000,$3.459,$34.59,No,No,Shell,",
        "03/09/2024,08:00,\"10,450\",4.000,$3.500,$14.00,Yes,No,Exxon,",
        "03/16/2024,08:00,\"10,600\",8.000,$3.400,$27.20,No,No,Shell,", "", "Event Records",
        "Type,Date,Time,Odometer Reading,Description,Total Cost,Notes",
        "Service,04/02/2024,09:00,\"10,800\",Brake pads,\"$1,234.50\",front and rear",
        "Expense,01/15/2024,10:00,\"10,000\",Registration,$148.00,"});
}

} // namespace

// Each tracker's export, in the shape it writes, brought into an automobile: what is stored,
// and the economy the chain gives it.
class TrackerImportTest : public QObject {
    Q_OBJECT

private slots:
    void eachTrackerComesInWithItsEconomyRight_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("metric");
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("certain"); // the values leave no doubt of the decimal mark
        QTest::addColumn<bool>("comma"); // the decimal mark guessed
        QTest::addColumn<QStringList>("refused"); // "line: reason"

        // type date odometer name volume price cost distance economy
        const QStringList usFills = {"Gas 2024-03-02 10300 Shell 10 3.459 34.59 300 30.0",
            "Gas 2024-03-16 10600 Shell 12 3.433 41.2 300 25.0"};
        QTest::newRow("Fuelly, US") << fuellyUs() << false << int(SourceFormat::Fuelly)
                                    << (usFills
                                           + QStringList {"Gas 2024-03-30 11900 Shell 12 3.3 39.6 "
                                                          "0 0.0"})
                                    << false // "3.459", "10.000": thousands or decimals
                                    << false << QStringList();
        QTest::newRow("Fuelly, metric")
            << fuellyMetric() << true << int(SourceFormat::Fuelly)
            << QStringList {"Gas 2024-03-14 20500 Aral 40 1.859 74.36 500 12.5",
                   "Gas 2024-03-28 21000 Aral 40 1.899 75.96 500 12.5"}
            << true << false << QStringList();
        QTest::newRow("Fuelio") << fuelio() << true << int(SourceFormat::Fuelio)
                                << QStringList {"Oth 2024-01-05 20000 Yearly policy - - 420 - -",
                                       "Gas 2024-03-02 20500 Berlin 40 1.859 74.36 500 12.5",
                                       "Gas 2024-03-16 21000 Berlin 40 1.87 74.8 500 12.5",
                                       "Mnt 2024-03-20 21100 Oil change - - 89.9 - -",
                                       "Gas 2024-04-20 22800 Berlin 40 1.875 75 0 0.0"}
                                << true << false << QStringList();
        QTest::newRow("LubeLogger fuel")
            << lubeLoggerFuel() << false << int(SourceFormat::LubeLogger)
            << QStringList {"Gas 2024-03-02 10300 - 10 3.459 34.59 300 30.0",
                   "Gas 2024-03-16 10600 - 12 3.433 41.2 300 25.0"}
            << true << false << QStringList();
        QTest::newRow("Drivvo") << drivvo() << true << int(SourceFormat::Drivvo)
                                << QStringList {"Oth 2024-01-05 0 Versicherung - - 420 - -",
                                       "Gas 2024-03-14 20500 Aral 40 1.859 74.36 500 12.5",
                                       "Gas 2024-03-28 21000 Aral 40 1.87 74.8 500 12.5",
                                       "Mnt 2024-04-02 21100 Ölwechsel - - 89.9 - -"}
                                << true << true << QStringList();
        QTest::newRow("aCar") << aCar() << false << int(SourceFormat::ACar)
                              << QStringList {"Oth 2024-01-15 10000 Registration - - 148 - -",
                                     "Gas 2024-03-02 10300 Shell 10 3.459 34.59 300 30.0",
                                     "Gas 2024-03-16 10600 Shell 12 3.433 41.2 300 25.0",
                                     "Mnt 2024-04-02 10800 Brake pads - - 1234.5 - -"}
                              << true << false << QStringList();

        // Real exports, in the shapes of TrackerFiles.h.
        const QStringList metricFills = {"Gas 2024-03-02 20500 Berlin 40 1.859 74.36 500 12.5",
            "Gas 2024-03-16 21000 Berlin 40 1.87 74.8 500 12.5"};
        QTest::newRow("Fuelio backup, metric")
            << fuelioMetricBackup() << true << int(SourceFormat::Fuelio)
            << QStringList {"Oth 2024-01-05 0 Yearly policy - - 420 - -", metricFills[0],
                   metricFills[1], "Mnt 2024-03-20 21100 Oil change - - 89.9 - -",
                   "Gas 2024-04-20 22800 Berlin 40 1.875 75 0 0.0"}
            << true << false
            << QStringList {
                   "19: it is a template of a cost, not a cost", "20: it is an income, not a cost"};
        QTest::newRow("Fuelio backup, US") << fuelioUsBackup() << false << int(SourceFormat::Fuelio)
                                           << usFills << true << false << QStringList();
        QTest::newRow("Fuelio backup, miles and litres into gallons")
            << fuelioMilesAndLitresBackup() << false << int(SourceFormat::Fuelio)
            << QStringList {"Gas 2024-03-02 10300 Somerset - Sun all Service Station 10 6.246 "
                            "62.46 300 30.0",
                   "Gas 2024-03-16 10600 Somerset - Sun all Service Station 12 6.057 72.68 300 "
                   "25.0"}
            << true << false << QStringList();
        QTest::newRow("Drivvo in Portuguese")
            << drivvoPortuguese() << true << int(SourceFormat::Drivvo)
            << QStringList {"Gas 2024-03-14 20500 Shell 40 5.8 232 500 12.5",
                   "Gas 2024-03-28 21000 Posto Ipiranga 55 5.327 293 500 9.1",
                   "Mnt 2024-04-02 21100 Troca de óleo - - 189.9 - -"}
            << true << false << QStringList();
        QTest::newRow("Drivvo in English")
            << drivvoEnglish() << true << int(SourceFormat::Drivvo)
            << QStringList {"Oth 2024-01-05 20000 Insurance - - 420 - -",
                   "Gas 2024-03-14 20500 Aral 40 1.859 74.36 500 12.5",
                   "Gas 2024-03-28 21000 Aral 40 1.87 74.8 500 12.5",
                   "Mnt 2024-04-02 21100 Oil change - - 89.9 - -"}
            << true << true << QStringList();
        QTest::newRow("Drivvo in a language of unknown headings")
            << drivvoUnknownLanguage() << true << int(SourceFormat::Drivvo)
            << QStringList {"Oth 2024-01-05 20000 Assurance - - 420 - -",
                   "Gas 2024-03-14 20500 Total 40 1.859 74.36 500 12.5",
                   "Gas 2024-03-28 21000 Total 40 1.87 74.8 500 12.5"}
            << true << false << QStringList();
        QTest::newRow("Spritmonitor fuelings")
            << spritmonitorFuelings() << true << int(SourceFormat::Spritmonitor)
            << QStringList {"Gas 2024-03-02 20500 Aral 40 1.859 74.36 500 12.5",
                   "Gas 2024-03-16 21000 Aral 40 1.87 74.8 500 12.5",
                   "Gas 2024-04-20 22800 Aral 40 1.875 75 0 0.0"}
            << true << true << QStringList();
        QTest::newRow("Spritmonitor costs")
            << spritmonitorCosts() << true << int(SourceFormat::Spritmonitor)
            << QStringList {"Oth 2024-01-05 0 Insurance - - 420 - -",
                   "Oth 2024-02-15 0 Insurance - - -35.5 - -",
                   "Mnt 2024-03-20 21100 Change oil - - 89.9 - -"}
            << true << true
            << QStringList {"5: it is the price the automobile was bought for, which its own "
                            "record keeps"};
        const QStringList simplyAutoRows = {"Oth 2024-01-05 0 Insurance - - 420 - -",
            "Gas 2024-03-02 20500 Aral Berlin 40 1.859 74.36 500 12.5",
            "Gas 2024-03-16 21000 Aral Berlin 40 1.87 74.8 500 12.5",
            "Mnt 2024-03-20 21100 Oil change, filter - - 89.9 - -"};
        const QStringList simplyAutoRefused
            = {"7: the record type \"4\" is not 0 (a fill-up), 1 (a service) or 2 (an expense)"};
        QTest::newRow("Simply Auto") << simplyAutoFuelLog() << true << int(SourceFormat::SimplyAuto)
                                     << simplyAutoRows << true << false << simplyAutoRefused;
        QTest::newRow("Simply Auto, from the iPhone")
            << simplyAutoIphoneFuelLog() << true << int(SourceFormat::SimplyAuto) << simplyAutoRows
            << true << false << simplyAutoRefused;
    }

    void eachTrackerComesInWithItsEconomyRight()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, metric);
        QFETCH(int, format);
        QFETCH(QStringList, stored);
        QFETCH(bool, certain);
        QFETCH(bool, comma);
        QFETCH(QStringList, refused);

        TestEnv env;
        const QString file = env.createOpenDatabase();
        Database db = Database::open(file);
        addAutomobile(db, 1, QStringLiteral("Family Van"), metric ? 20000 : 10000);

        const Read r = readWithGuess(bytes, metric, QStringLiteral("Family Van"));
        QCOMPARE(int(r.file.format), format);
        QVERIFY(r.file.recognised);
        QVERIFY(r.guess.dateOrderCertain);
        QCOMPARE(r.guess.decimalMarkCertain, certain);
        QCOMPARE(r.guess.choices.decimalMark, comma ? DecimalMark::Comma : DecimalMark::Point);
        QStringList refusals;
        for (const RefusedRow& row : r.rows.refused)
            refusals << QStringLiteral("%1: %2").arg(row.line).arg(row.reason);
        QCOMPARE(refusals, refused);

        const ImportOutcome outcome = importInto(db, 1, bytes, metric);
        QCOMPARE(outcome.imported, stored.size());
        QCOMPARE(storedRows(db, 1), stored);
        // The automobile's odometer follows its newest reading.
        const qint32 highest
            = db.scalar(QStringLiteral("SELECT max(LogOdo) FROM Log WHERE LogAut = 1")).toInt();
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT AutOdo FROM Aut WHERE AutKey = 1")).toInt(), highest);
    }

    void notesKeepTheirCommasAndLines()
    {
        TestEnv env;
        Database db = Database::open(env.createOpenDatabase());
        addAutomobile(db, 1, QStringLiteral("Kombi"), 20000);
        importInto(db, 1, fuelio(), true);
        // The partial fill-up's note comes first, then the full one's.
        QCOMPARE(comment(db, 1, QStringLiteral("2024-03-16")),
            QStringLiteral("half tank; Notes with a comma, and\na second line"));
        QCOMPARE(comment(db, 1, QStringLiteral("2024-03-20")), QStringLiteral("5W-30"));

        Database other = Database::open(env.createOpenDatabase(QStringLiteral("drivvo.mdb")));
        addAutomobile(other, 1, QStringLiteral("Kombi"), 20000);
        importInto(other, 1, drivvo(), true);
        QCOMPARE(comment(other, 1, QStringLiteral("2024-03-28")),
            QStringLiteral("Notiz; mit Semikolon"));
    }

    // What the real exports write beside the numbers: the second fuel of a stop, a quote
    // escaped with a backslash, a note over two lines, a text with a stray separator.
    void theRealExportsKeepTheirTexts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("comment");
        QTest::newRow("Drivvo's second fuel") << drivvoPortuguese() << "2024-03-28"
                                              << "Segundo combustível: Etanol; cheio, com etanol";
        QTest::newRow("Drivvo in an unknown language") << drivvoUnknownLanguage() << "2024-03-28"
                                                       << "demi-plein";
        QTest::newRow("Spritmonitor's note") << spritmonitorFuelings() << "2024-03-16"
                                             << "Autobahn \"A9\"\nsecond line";
        QTest::newRow("Spritmonitor's cost note") << spritmonitorCosts() << "2024-03-20"
                                                  << "5W-30, \"longlife\"";
        QTest::newRow("Fuelio's note") << fuelioMetricBackup() << "2024-03-16"
                                       << "half tank; Notes with a comma, and\na second line";
    }

    void theRealExportsKeepTheirTexts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, date);
        QFETCH(QString, comment);
        TestEnv env;
        Database db = Database::open(env.createOpenDatabase());
        addAutomobile(db, 1, QStringLiteral("Family Van"), 20000);
        importInto(db, 1, bytes, true);
        QCOMPARE(exchange::comment(db, 1, date), comment);
    }

    // The units come from the headings, and where they name none from Fuelio's vehicle row
    // (DistUnit 0 km, 1 mi; FuelUnit 0 litres, 1 US gallons, 2 imperial gallons).
    void unitsComeFromTheHeadingsOrTheVehicle_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("distance"); // -1: not said
        QTest::addColumn<int>("volume");
        const int km = int(DistanceUnit::Kilometers), mi = int(DistanceUnit::Miles);
        const int l = int(VolumeUnit::Liters), gal = int(VolumeUnit::UsGallons),
                  imp = int(VolumeUnit::ImperialGallons);
        const QByteArray bare = fileText({"\"## Vehicle\"", "\"Name\",\"DistUnit\",\"FuelUnit\"",
            "\"Van\",\"1\",\"2\"", "\"## Log\"", "\"Data\",\"Odo\",\"Fuel\",\"Full\"",
            "\"2024-03-02 10:15\",\"10300\",\"10\",\"1\""});
        QTest::newRow("Fuelio metric") << fuelioMetricBackup() << km << l;
        QTest::newRow("Fuelio US") << fuelioUsBackup() << mi << gal;
        QTest::newRow("Fuelio miles and litres") << fuelioMilesAndLitresBackup() << mi << l;
        QTest::newRow("Fuelio, units in the vehicle row only") << bare << mi << imp;
        QTest::newRow("Fuelio, the headings before the vehicle row")
            << QByteArray(bare).replace("\"Odo\"", "\"Odo (km)\"") << km << imp;
        QTest::newRow("Drivvo, the volume in the price per unit") << drivvoPortuguese() << km << l;
        QTest::newRow("Drivvo in miles and gallons")
            << QByteArray(drivvoEnglish())
                   .replace("Odometer (km)", "Odometer (mi)")
                   .replace("Price / L", "Price / gal")
            << mi << gal;
        QTest::newRow("Spritmonitor says none") << spritmonitorFuelings() << -1 << -1;
        QTest::newRow("Simply Auto says none") << simplyAutoFuelLog() << -1 << -1;
    }

    void unitsComeFromTheHeadingsOrTheVehicle()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, distance);
        QFETCH(int, volume);
        const SourceFile file = readImportFile(bytes);
        QCOMPARE(file.distanceUnit ? int(*file.distanceUnit) : -1, distance);
        QCOMPARE(file.volumeUnit ? int(*file.volumeUnit) : -1, volume);
    }

    // Fuelio writes 0 for a total or a price per unit not given: it is worked out from the
    // other two, as a missing one is.
    void fuelioWorksOutWhatItLeftAtZero()
    {
        const QByteArray bytes = fileText({"\"## Log\"",
            "\"Data\",\"Odo (km)\",\"Fuel (litres)\",\"Full\",\"Price (optional)\","
            "\"VolumePrice\"",
            "\"2024-03-02 10:15\",\"20500.0\",\"40.0\",\"1\",\"0.0\",\"1.859\"",
            "\"2024-03-16 18:30\",\"21000.0\",\"40.0\",\"1\",\"74.8\",\"0\""});
        const Read r = readWithGuess(bytes, true);
        QCOMPARE(r.rows.rows.size(), 2);
        QCOMPARE(r.rows.rows[0].cost, 74.36);
        QCOMPARE(r.rows.rows[1].price, 1.87);
    }

    // Spritmonitor's fill-up types: 1 full, 2 partial, 3 the first after a gap, 0 one it
    // leaves out of the consumption; both of the last are marked missed.
    void spritmonitorFillUpTypes()
    {
        const QByteArray bytes = fileText({"Date;Odometer;Trip;Quantity;Total "
                                           "price;Currency;Type;Tires;Roads;Driving style;"
                                           "Fuel;Note;Consumption;BC-Consumption;BC-Quantity;BC-"
                                           "Speed;Company;Country;Area;"
                                           "Location",
            "02.03.2024;20500,00;500,00;40,00;74,36;\"EUR\";1;1;8;2;7;\"\";;;;;\"\";\"\";\"\";\"\"",
            "09.03.2024;20700,00;200,00;15,00;28,20;\"EUR\";2;1;8;2;7;\"\";;;;;\"\";\"\";\"\";\"\"",
            "16.03.2024;21000,00;300,00;25,00;46,60;\"EUR\";0;1;8;2;7;\"\";;;;;\"\";\"\";\"\";\"\"",
            "20.04.2024;22800,00;1800,00;40,00;75,00;\"EUR\";3;1;8;2;7;\"\";;;;;\"\";\"\";\"\";"
            "\"\"",
            "21.04.2024;22900,00;100,00;5,00;9,00;\"EUR\";9;1;8;2;7;\"\";;;;;\"\";\"\";\"\";\"\""});
        const Read r = readWithGuess(bytes, true);
        QCOMPARE(
            r.rows.refused, QList<RefusedRow>({{6, "the fill-up type \"9\" is not 0, 1, 2 or 3"}}));
        QList<bool> missed;
        QList<QList<int>> merged;
        for (const ImportRow& row : r.rows.rows) {
            missed << row.missed;
            merged << r.rows.partialLines.value(row.line);
        }
        QCOMPARE(missed, QList<bool>({false, true, true}));
        QCOMPARE(merged, QList<QList<int>>({{}, {3}, {}}));
    }

    // A Drivvo backup of two vehicles names each row's: the rows of the other one are left out,
    // by its heading or, in a language of unknown headings, by its place.
    void drivvosBackupOfTwoVehicles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("automobile");
        QTest::addColumn<QStringList>("vehicles");
        QTest::newRow("Portuguese")
            << QByteArray(drivvoPortuguese()).replace("Dinheiro,,0,Gol", "Dinheiro,,0,Uno") << "Gol"
            << QStringList {"Gol", "Uno"};
        QTest::newRow("unknown headings")
            << QByteArray(drivvoUnknownLanguage()).replace("demi-plein,0,Clio", "demi-plein,0,Zoe")
            << "Clio" << QStringList {"Clio", "Zoe"};
    }

    void drivvosBackupOfTwoVehicles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, automobile);
        QFETCH(QStringList, vehicles);
        const Read r = readWithGuess(bytes, true, automobile);
        QCOMPARE(r.guess.vehicles, vehicles);
        QCOMPARE(r.guess.choices.vehicle, automobile);
        QCOMPARE(r.rows.otherVehicleRows, 1);
        // The partial fill-up of the other vehicle is not added into this one's next.
        QCOMPARE(r.rows.partialLines, (QHash<int, QList<int>>()));
    }

    // Simply Auto's missed fill-up, as either of its apps heads the mark.
    void simplyAutosMissedFillUp_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Android") << simplyAutoFuelLog();
        QTest::newRow("iPhone") << simplyAutoIphoneFuelLog();
    }

    void simplyAutosMissedFillUp()
    {
        QFETCH(QByteArray, bytes);
        const Read r = readWithGuess(bytes, true);
        QList<bool> missed;
        for (const ImportRow& row : r.rows.rows) {
            if (row.kind == RowKind::FillUp)
                missed << row.missed;
        }
        QCOMPARE(missed, QList<bool>({false, true}));
    }

    // Drivvo's full-tank mark in a language Drivetally does not know is learnt from the fuels
    // a stop did not fill; without them it cannot be told and the fill-up is refused.
    void drivvosUnknownFullTankMark()
    {
        const Read learnt = readWithGuess(drivvoUnknownLanguage(), true);
        QCOMPARE(learnt.rows.refused, QList<RefusedRow>());
        QCOMPARE(learnt.rows.rows.size(), 3);

        const QByteArray unlearnt
            = fileText({"##Refuelling", "\"C0\",\"C1\",\"C2\",\"C3\",\"C4\",\"C5\",\"C6\"",
                "20500,2024-03-14 8:10,Essence,1.859,74.36,40.00,Oui",
                "20700,2024-03-21 9:00,Essence,1.880,28.20,15.00,Sim"});
        const Read r = readWithGuess(unlearnt, true);
        QCOMPARE(r.rows.refused,
            QList<RefusedRow>({{3,
                "the full-tank mark \"Oui\" is not a yes or a no that "
                "Drivetally knows"}}));
        QCOMPARE(r.rows.rows.size(), 1);
    }

    // LubeLogger keeps fuel, services and taxes in three files; none says its units.
    void lubeLoggerServicesAndTaxes()
    {
        TestEnv env;
        Database db = Database::open(env.createOpenDatabase());
        addAutomobile(db, 1, QStringLiteral("Family Van"), 10000);
        const QByteArray services = fileText({"Date,Description,Cost,Notes,Odometer,Tags",
            "04/02/2024,Brake pads,\"1,234.50\",front and rear,10800,",
            "04/16/2024,Wiper blades,24.99,,10900,"});
        const QByteArray taxes
            = fileText({"Date,Description,Cost,Notes,Tags", "01/15/2024,Registration,148.00,,"});
        for (const QByteArray& bytes : {lubeLoggerFuel(), services, taxes}) {
            const Read r = readWithGuess(bytes, false);
            QCOMPARE(r.file.format, SourceFormat::LubeLogger);
            QVERIFY(!r.guess.unitsStated);
            importInto(db, 1, bytes, false);
        }
        QCOMPARE(storedRows(db, 1),
            QStringList({"Oth 2024-01-15 0 Registration - - 148 - -",
                "Gas 2024-03-02 10300 - 10 3.459 34.59 300 30.0",
                "Gas 2024-03-16 10600 - 12 3.433 41.2 300 25.0",
                "Mnt 2024-04-02 10800 Brake pads - - 1234.5 - -",
                "Mnt 2024-04-16 10900 Wiper blades - - 24.99 - -"}));
    }

    // A file in the other system of units is converted, with the factor shown.
    void unitsAreConvertedToTheDatabases()
    {
        const Read intoMetric = readWithGuess(fuellyUs(), true);
        QVERIFY(intoMetric.guess.unitsStated);
        QCOMPARE(conversionText(intoMetric.guess.choices, true),
            QStringLiteral("Distances x 1.609344 (miles to kilometers); volumes x 3.785412 and "
                           "prices per unit / 3.785412 (gallons to liters)."));
        const ImportRow& first = intoMetric.rows.rows.first();
        QCOMPARE(first.odometer, 16576); // 10,300 miles
        QCOMPARE(first.volume, 37.854); // 10 gallons
        QCOMPARE(first.price, 0.914); // 3.459 a gallon
        QCOMPARE(first.cost, 34.59); // money is not converted

        const Read intoUs = readWithGuess(fuellyMetric(), false);
        QCOMPARE(conversionText(intoUs.guess.choices, false),
            QStringLiteral("Distances x 0.621371 (kilometers to miles); volumes x 0.264172 and "
                           "prices per unit / 0.264172 (liters to gallons)."));
        QCOMPARE(intoUs.rows.rows.first().odometer, 12738); // 20,500 km

        const Read same = readWithGuess(fuellyMetric(), true);
        QCOMPARE(conversionText(same.guess.choices, true),
            QStringLiteral("No conversion: the file is in kilometers and liters, as this database "
                           "is."));

        // A file that does not say takes the user's choice: imperial gallons here.
        ReadChoices choices = readWithGuess(lubeLoggerFuel(), true).guess.choices;
        choices.volume = VolumeUnit::ImperialGallons;
        choices.distance = DistanceUnit::Miles;
        const ImportRows rows
            = readImportRows(readImportFile(lubeLoggerFuel()), choices, true, QDate(2026, 12, 15));
        QCOMPARE(rows.rows.first().volume, 45.461);
    }

    // A number that the decimal mark chosen cannot read, but the other one can, points at the
    // choice.
    void aNumberOfTheOtherDecimalMarkPointsAtTheChoice()
    {
        const Read r = readWithGuess(fileText({"Date,Odometer,FuelConsumed,Cost,FuelEconomy,"
                                               "IsFillToFull,MissedFuelUp,Notes,Tags",
                                         "02/03/2024,10300,10,12.75,0,True,False,,"}),
            false);
        ReadChoices choices = r.guess.choices;
        choices.decimalMark = DecimalMark::Comma;
        QCOMPARE(readImportRows(r.file, choices, false, QDate(2026, 12, 15)).refused,
            QList<RefusedRow>({{2,
                "the cost \"12.75\" is not a number with a decimal comma (is the decimal mark a "
                "point?)"}}));
    }

    // The user's choices decide what an ambiguous file means; what cannot be read under them
    // is refused with its line and reason, and the rest comes in.
    void choicesDecideAndBadRowsAreRefused()
    {
        const QByteArray bytes = fileText({"Date,Odometer,FuelConsumed,Cost,FuelEconomy,"
                                           "IsFillToFull,MissedFuelUp,Notes,Tags",
            "02/03/2024,10300,10,\"1,500\",0,True,False,,", "05/04/2024,10600,12,40,0,True,False,,",
            "13/13/2024,10900,11,38,0,True,False,,", "06/04/2024,abc,11,38,0,True,False,,",
            "07/04/2024,,11,38,0,True,False,,",
            "08/04/2024,11200,11,38,0,True,False,bad\x01note,"});
        const Read r = readWithGuess(bytes, false);
        QVERIFY(!r.guess.dateOrderCertain);
        QVERIFY(!r.guess.decimalMarkCertain);
        QCOMPARE(r.guess.choices.dateOrder, DateOrder::MonthDayYear);
        QCOMPARE(r.rows.rows.first().date, QDate(2024, 2, 3));
        QCOMPARE(r.rows.rows.first().cost, 1500.0);
        QCOMPARE(r.rows.refused,
            QList<RefusedRow>({{4,
                                   "the date \"13/13/2024\" is not a date in the order "
                                   "month/day/year"},
                {5, "the odometer reading \"abc\" is not a number"},
                {6, "it has no odometer reading"},
                {7, "the description or the notes hold an invisible control character"}}));

        ReadChoices choices = r.guess.choices;
        choices.dateOrder = DateOrder::DayMonthYear;
        choices.decimalMark = DecimalMark::Comma;
        const ImportRows dayFirst = readImportRows(r.file, choices, false, QDate(2026, 12, 15));
        QCOMPARE(dayFirst.rows.first().date, QDate(2024, 3, 2));
        QCOMPARE(dayFirst.rows.first().cost, 1.5);
        QCOMPARE(dayFirst.refused.size(), 4); // 13/13 is no date either way
    }

    // Fuelly lets a user log trip distances only: each reading follows from the one before.
    void tripDistancesGiveTheReadings()
    {
        const QByteArray bytes = fileText(
            {"car_name,model,mpg,odometer,miles,gallons,price,city_percentage,fuelup_date,"
             "date_added,tags,notes,missed_fuelup,partial_fuelup,latitude,longitude,brand",
                "Van,X,,,310,10,3.1,0,3/2/2024,3/2/2024,,,0,0,,,",
                "Van,X,,10300,300,10,3.1,0,3/16/2024,3/16/2024,,,0,0,,,",
                "Van,X,,,250,10,3.1,0,3/23/2024,3/23/2024,,,0,0,,,",
                "Van,X,,,280,10,3.1,0,3/30/2024,3/30/2024,,,0,0,,,"});
        const Read r = readWithGuess(bytes, false);
        QCOMPARE(r.rows.refused, QList<RefusedRow>({{2, "it has no odometer reading"}}));
        QList<qint32> readings;
        for (const ImportRow& row : r.rows.rows)
            readings << row.odometer;
        QCOMPARE(readings, QList<qint32>({10300, 10550, 10830}));
    }

    void aFileOfSeveralAutomobilesGivesOneAutomobilesRows()
    {
        QByteArray bytes = fuellyUs();
        bytes += "Old Pickup,F150,,50000,,20.000,3.000,0,3/5/2024,3/5/2024,,,0,0,,,Farm Co-op\r\n";
        const Read byName = readWithGuess(bytes, false, QStringLiteral("old pickup"));
        QCOMPARE(byName.guess.vehicles, QStringList({"Family Van", "Old Pickup"}));
        QCOMPARE(byName.guess.choices.vehicle, QStringLiteral("Old Pickup"));
        QCOMPARE(byName.rows.rows.size(), 1);
        QCOMPARE(byName.rows.otherVehicleRows, 4);

        const Read first = readWithGuess(bytes, false, QStringLiteral("Something else"));
        QCOMPARE(first.guess.choices.vehicle, QStringLiteral("Family Van"));
        QCOMPARE(first.rows.rows.size(), 3);
    }

    void filesThatAreNotExportsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("forced");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown columns")
            << fileText({"when,where,what", "1,2,3"}) << QString()
            << "Drivetally does not recognise the columns of this file: it is not an export of "
               "Fuelly, Fuelio, LubeLogger, Drivvo, aCar, Spritmonitor, Simply Auto or Drivetally.";
        QTest::newRow("not the chosen format")
            << lubeLoggerFuel() << "fuelly"
            << "The file has none of the column headings of a Fuelly export.";
        QTest::newRow("an open quote")
            << fileText({"Date,Odometer,FuelConsumed,Cost", "03/02/2024,10300,\"10,34.59",
                   "03/09/2024,10450,4,14.00"})
            << QString() << "a quoted field that starts on line 2 is never closed";
        QTest::newRow("empty") << QByteArray() << QString()
                               << "Drivetally does not recognise the columns of this file: it is "
                                  "not an export of Fuelly, Fuelio, LubeLogger, Drivvo, aCar, "
                                  "Spritmonitor, Simply Auto or Drivetally.";
    }

    void filesThatAreNotExportsAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, forced);
        QFETCH(QString, message);
        try {
            readImportFile(bytes, forced.isEmpty() ? std::nullopt : formatFromKeyword(forced));
            QFAIL("the file was read");
        } catch (const CsvError& e) {
            QCOMPARE(e.text(), message);
        }
    }

    // Drivvo's tables read by position belong to its own sections only: another tracker's
    // services are not taken for Drivvo's.
    void onlyDrivvosSectionsAreReadByPosition()
    {
        const SourceFile f = readImportFile(
            fileText({"Service Records", "Date,Time,Odometer Reading,Services,Total Cost,Notes",
                "04/02/2024,09:00,10800,Brake pads,$234.50,"}));
        QCOMPARE(f.format, SourceFormat::ACar);
        QCOMPARE(f.rows.size(), 1);
        QCOMPARE(f.rows.at(0).name, QStringLiteral("Brake pads"));
    }

    // A format chosen by the user reads a file whose header it knows.
    void aChosenFormatOverridesRecognition()
    {
        const SourceFile f = readImportFile(aCar(), SourceFormat::ACar);
        QCOMPARE(f.format, SourceFormat::ACar);
        QVERIFY(!f.recognised);
        QCOMPARE(f.rows.size(), 5);
    }
};

DRIVETALLY_TEST_MAIN(TrackerImportTest)
#include "TrackerImportTest.moc"
