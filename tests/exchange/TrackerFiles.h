#pragma once

// Exports of other trackers in the shape the trackers write them: their headings exactly,
// blanks, units, quotes and languages included, and the quirks of each. The values are made
// up; several files tell the same history (a van at 20,000 km: 40 L, then 15 L partial and
// 25 L, then 40 L after a missed fill-up), so that the economy they give can be compared.

#include "ExchangeFixture.h"

namespace exchange {

// Fuelio's backup of a vehicle in kilometres and litres: every field quoted, the units in the
// log's headings after a blank, the log newest first with times, cost categories, a cost that
// is only a template of a reminder and one that is an income.
inline QByteArray fuelioMetricBackup()
{
    return fileText(
        {"\"## Vehicle\"",
            "\"Name\",\"Description\",\"DistUnit\",\"FuelUnit\",\"ConsumptionUnit\","
            "\"ImportCSVDateFormat\",\"VIN\",\"Insurance\",\"Plate\",\"Make\",\"Model\",\"Year\","
            "\"TankCount\",\"Tank1Type\",\"Tank2Type\",\"Active\",\"Tank1Capacity\","
            "\"Tank2Capacity\",\"FuelUnitTank2\",\"FuelConsumptionTank2\"",
            "\"Kombi\",\"\",\"0\",\"0\",\"0\",\"yyyy-MM-dd\",\"\",\"\",\"B-KO 123\",\"VW\",\"T5\","
            "\"2015\",\"1\",\"100\",\"0\",\"1\",\"70.0\",\"0.0\",\"0\",\"0\"",
            "\"## Log\"",
            "\"Data\",\"Odo (km)\",\"Fuel (litres)\",\"Full\",\"Price (optional)\","
            "\"l/100km (optional)\",\"latitude (optional)\",\"longitude (optional)\","
            "\"City (optional)\",\"Notes (optional)\",\"Missed\",\"TankNumber\",\"FuelType\","
            "\"VolumePrice\",\"StationID (optional)\",\"ExcludeDistance\",\"UniqueId\","
            "\"TankCalc\",\"Weather\"",
            "\"2024-04-20 12:00\",\"22800.0\",\"40.0\",\"1\",\"75.0\",\"0.0\",\"0.0\",\"0.0\","
            "\"Berlin\",\"\",\"1\",\"1\",\"110\",\"1.875\",\"0\",\"0.0\",\"4\",\"0.0\",\"\"",
            "\"2024-03-16 18:30\",\"21000.0\",\"25.0\",\"1\",\"46.6\",\"8.0\",\"52.52\",\"13.40\","
            "\"Berlin\",\"Notes with a comma, and",
            "a second line\",\"0\",\"1\",\"110\",\"1.864\",\"0\",\"0.0\",\"3\",\"0.0\",\"\"",
            "\"2024-03-09 09:00\",\"20700.0\",\"15.0\",\"0\",\"28.2\",\"0.0\",\"0.0\",\"0.0\","
            "\"Potsdam\",\"half "
            "tank\",\"0\",\"1\",\"110\",\"1.88\",\"0\",\"0.0\",\"2\",\"0.0\",\"\"",
            "\"2024-03-02 10:15\",\"20500.0\",\"40.0\",\"1\",\"74.36\",\"0.0\",\"0.0\",\"0.0\","
            "\"Berlin\",\"\",\"0\",\"1\",\"110\",\"1.859\",\"0\",\"0.0\",\"1\",\"0.0\",\"\"",
            "\"## CostCategories\"", "\"CostTypeID\",\"Name\",\"priority\",\"color\"",
            "\"1\",\"Service\",\"0\",\"#FF0000\"", "\"31\",\"Insurance\",\"0\",\"\"",
            "\"## Costs\"",
            "\"CostTitle\",\"Date\",\"Odo\",\"CostTypeID\",\"Notes\",\"Cost\",\"flag\",\"idR\","
            "\"read\",\"RemindOdo\",\"RemindDate\",\"isTemplate\",\"RepeatOdo\","
            "\"RepeatMonths\",\"isIncome\",\"UniqueId\"",
            "\"Oil change\",\"2024-03-20 09:00\",\"21100\",\"1\",\"5W-30\",\"89.9\",\"0\",\"0\","
            "\"1\",\"0\",\"2011-01-01\",\"0\",\"0\",\"0\",\"0\",\"1\"",
            "\"Yearly policy\",\"2024-01-05 10:00\",\"0\",\"31\",\"\",\"420.0\",\"0\",\"0\",\"1\","
            "\"0\",\"2011-01-01\",\"0\",\"0\",\"0\",\"0\",\"2\"",
            "\"Inspection\",\"2024-06-01 00:00\",\"0\",\"1\",\"\",\"0.0\",\"0\",\"0\",\"0\",\"0\","
            "\"2024-07-19\",\"1\",\"0\",\"12\",\"0\",\"3\"",
            "\"Sold the roof box\",\"2024-02-01 12:00\",\"0\",\"31\",\"\",\"50.0\",\"0\",\"0\","
            "\"1\",\"0\",\"2011-01-01\",\"0\",\"0\",\"0\",\"1\",\"4\"",
            "\"## FavStations\"",
            "\"NameBrand\",\"Latitude\",\"Longitude\",\"StationID\",\"Description\","
            "\"CountryCode\"",
            "\"Aral\",\"52.52\",\"13.40\",\"208772\",\"Berlin\",\"DEU\""},
        false, true);
}

// Fuelio in miles and US gallons (DistUnit 1, FuelUnit 1): "Odo (mi)", "Fuel (us gallons)",
// "mpg (optional)".
inline QByteArray fuelioUsBackup()
{
    return fileText({"\"## Vehicle\"",
        "\"Name\",\"Description\",\"DistUnit\",\"FuelUnit\",\"ConsumptionUnit\","
        "\"ImportCSVDateFormat\",\"VIN\",\"Insurance\",\"Plate\",\"Make\",\"Model\",\"Year\","
        "\"TankCount\",\"Tank1Type\",\"Tank2Type\",\"Active\",\"Tank1Capacity\",\"Tank2Capacity\"",
        "\"Family Van\",\"\",\"1\",\"1\",\"1\",\"yyyy-MM-dd\",\"\",\"\",\"\",\"Honda\",\"Odyssey\","
        ",\"1\",\"100\",\"0\",\"1\",\"21.0\",\"0.0\"",
        "\"## Log\"",
        "\"Data\",\"Odo (mi)\",\"Fuel (us gallons)\",\"Full\",\"Price (optional)\","
        "\"mpg (optional)\",\"latitude (optional)\",\"longitude (optional)\",\"City (optional)\","
        "\"Notes (optional)\",\"Missed\",\"TankNumber\",\"FuelType\",\"VolumePrice\","
        "\"StationID (optional)\",\"ExcludeDistance\",\"UniqueId\",\"TankCalc\"",
        "\"2024-03-16 08:00\",\"10600.0\",\"8.0\",\"1\",\"27.2\",\"25.0\",,,\"Shell\",\"\","
        "\"0\",\"1\",\"110\",\"3.4\",\"0\",\"0.0\",\"3\",\"0.0\"",
        "\"2024-03-09 08:00\",\"10450.0\",\"4.0\",\"0\",\"14.0\",\"0.0\",,,\"Exxon\",\"\",\"0\","
        "\"1\",\"110\",\"3.5\",\"0\",\"0.0\",\"2\",\"0.0\"",
        "\"2024-03-02 08:00\",\"10300.0\",\"10.0\",\"1\",\"34.59\",\"30.0\",,,\"Shell\",\"\","
        "\"0\",\"1\",\"110\",\"3.459\",\"0\",\"0.0\",\"1\",\"0.0\""});
}

// Fuelio in miles with litres (DistUnit 1, FuelUnit 0), as British drivers keep it.
inline QByteArray fuelioMilesAndLitresBackup()
{
    return fileText({"\"## Vehicle\"",
        "\"Name\",\"Description\",\"DistUnit\",\"FuelUnit\",\"ConsumptionUnit\","
        "\"ImportCSVDateFormat\",\"VIN\",\"Insurance\",\"Plate\",\"Make\",\"Model\",\"Year\","
        "\"TankCount\",\"Tank1Type\",\"Tank2Type\",\"Active\",\"Tank1Capacity\","
        "\"Tank2Capacity\",\"FuelUnitTank2\",\"FuelConsumptionTank2\"",
        "\"Family Van\",\"\",\"1\",\"0\",\"2\",\"yyyy-MM-dd\",\"\",\"\",\"AB12CDE\",\"BMW\",\"Z3\","
        "\"1997\",\"1\",\"100\",\"0\",\"1\",\"51.0\",\"0.0\",\"0\",\"0\"",
        "\"## Log\"",
        "\"Data\",\"Odo (mi)\",\"Fuel (litres)\",\"Full\",\"Price (optional)\",\"mpg (optional)\","
        "\"latitude (optional)\",\"longitude (optional)\",\"City (optional)\","
        "\"Notes (optional)\",\"Missed\",\"TankNumber\",\"FuelType\",\"VolumePrice\","
        "\"StationID (optional)\",\"ExcludeDistance\",\"UniqueId\",\"TankCalc\"",
        "\"2024-03-16 16:01\",\"10600.0\",\"45.425\",\"1\",\"72.68\",\"30.0\",\"51.16514\","
        "\"-2.99017\",\"Somerset - Sun all Service Station\",\"\",\"0\",\"1\",\"-1\",\"1.6\","
        "\"496456\",\"0.0\",\"2\",\"0.0\"",
        "\"2024-03-02 16:01\",\"10300.0\",\"37.854\",\"1\",\"62.46\",\"36.0\",\"51.16514\","
        "\"-2.99017\",\"Somerset - Sun all Service Station\",\"\",\"0\",\"1\",\"-1\",\"1.65\","
        "\"496456\",\"0.0\",\"1\",\"0.0\""});
}

// Drivvo in Portuguese: the section titles in English, the headings in the app's language,
// every heading quoted and the repeated ones of the second and third fuel written with the
// number after the closing quote; "Sim" and "Não"; one fill-up of petrol and ethanol at one
// stop. Its services in Portuguese too.
inline QByteArray drivvoPortuguese()
{
    const QString block = QStringLiteral(",,,,,,,,,,,,,,,,,,,,,,,,,,,,,");
    return fileText(
        {"##Refuelling" + block,
            "\"Odômetro (km)\",\"Data\",\"Combustível\",\"Preço / L\",\"Valor total\","
            "\"Volume\",\"Completou o tanque\",\"Segundo combustível\",\"Preço / L\","
            "\"Valor total\",\"Volume\",\"Completou o tanque\" 2,\"Terceiro combustível\","
            "\"Preço / L\",\"Valor total\",\"Volume\",\"Completou o tanque\" 3,\"Média\","
            "\"Distância\",\"Tipo de recarga\",\"Bateria inicial (%)\",\"Bateria final (%)\","
            "\"Duração (min)\",\"Posto de combustível\",\"Motorista\",\"Motivo\","
            "\"Forma de pagamento\",\"Observação\",\"Desconto\",\"Veiculo\"",
            "21000,2024-03-28 18:00,Gasolina,5.900,147.50,25.00,Sim,Etanol,3.900,58.50,15.00,Sim,"
            ",0,0,0,Não,9.1 km/L,500.0,,,,,Posto Ipiranga,Ana,,Crédito,\"cheio, com etanol\",0,"
            "Gol",
            "20700,2024-03-21 9:00,Gasolina,5.800,87.00,15.00,Não,,0,0,0,Não,,0,0,0,Não,,200.0,,,,,"
            "Shell,Ana,,Dinheiro,,0,Gol",
            "20500,2024-03-14 8:10,Gasolina,5.800,232.00,40.00,Sim,,0,0,0,Não,,0,0,0,Não,,,,,,,"
            "Shell,Ana,,Crédito,,0,Gol",
            "##Service" + block,
            "\"Odômetro (km)\",\"Data\",\"Valor total\",\"Tipo de serviço\",\"Motorista\","
            "\"Forma de pagamento\",\"Observação\",\"Desconto\",\"Veiculo\"",
            "21100,2024-04-02 9:05,189.90,Troca de óleo,Ana,Crédito,5W-30,0,Gol"},
        true, true);
}

// Drivvo in English, as its export of a few years ago wrote it: CRLF, ";" between fields with
// decimal commas, times with seconds, "Yes" and "No", and the Service and Expense sections.
inline QByteArray drivvoEnglish()
{
    return fileText(
        {"##Refuelling",
            "\"Odometer (km)\";\"Date\";\"Fuel\";\"Price / L\";\"Total cost\";\"Volume\";"
            "\"Filled tank completely\";\"Second fuel\";\"Price / L\";\"Total cost\";\"Volume\";"
            "\"Filled tank completely\" 2;\"Third fuel\";\"Price / L\";\"Total cost\";\"Volume\";"
            "\"Filled tank completely\" 3;\"Fuel efficiency\";\"Gas station\";\"Reason\";"
            "\"Notes\"",
            "21000;2024-03-28 18:00:00;Gasoline;1,864;46,60;25,00;Yes;;0;0;0;No;;0;0;0;No;;"
            "Aral;;\"Note; with a semicolon\"",
            "20700;2024-03-21 09:00:00;Gasoline;1,880;28,20;15,00;No;;0;0;0;No;;0;0;0;No;;Shell;"
            ";",
            "20500;2024-03-14 08:10:00;Gasoline;1,859;74,36;40,00;Yes;;0;0;0;No;;0;0;0;No;;Aral;"
            ";",
            "", "##Service",
            "\"Odometer (km)\";\"Date\";\"Total cost\";\"Type of service\";\"Service location\";"
            "\"Driver\";\"Payment method\";\"Notes\";\"Title\";\"Discount\"",
            "21100;2024-04-02 09:00:00;89,90;Oil change;ATU;;;5W-30;;0", "##Expense",
            "\"Odometer (km)\";\"Date\";\"Total cost\";\"Type of expense\";\"Location\";"
            "\"Driver\";\"Payment method\";\"Notes\"",
            "20000;2024-01-05 10:00:00;420,00;Insurance;;;;"},
        true);
}

// Drivvo in a language whose headings no table knows: read by the positions of Drivvo's layout
// (30 columns), the full-tank mark learnt from the fuels not filled.
inline QByteArray drivvoUnknownLanguage()
{
    QStringList heading;
    for (int i = 0; i < 30; ++i)
        heading << QStringLiteral("\"C%1\"").arg(i);
    const QString row = QStringLiteral(
        "%1,%2,Essence,1.859,%3,%4,%5,,0,0,0,Non,,0,0,0,Non,,,,,,,Total,Marie,,Carte,%6,0,Clio");
    return fileText({"##Refuelling", heading.join(QLatin1Char(',')),
        row.arg(QStringLiteral("20500"), QStringLiteral("2024-03-14 8:10"), QStringLiteral("74.36"),
            QStringLiteral("40.00"), QStringLiteral("Oui"), QString()),
        row.arg(QStringLiteral("20700"), QStringLiteral("2024-03-21 9:00"), QStringLiteral("28.20"),
            QStringLiteral("15.00"), QStringLiteral("Non"), QStringLiteral("demi-plein")),
        row.arg(QStringLiteral("21000"), QStringLiteral("2024-03-28 18:00"),
            QStringLiteral("46.60"), QStringLiteral("25.00"), QStringLiteral("Oui"), QString()),
        "##Expense", "\"C0\",\"C1\",\"C2\",\"C3\",\"C4\",\"C5\",\"C6\"",
        "20000,2024-01-05 10:00,420.00,Assurance,,,"});
}

// Spritmonitor's fuelings export: ";" between fields, days first, decimal commas, the currency
// and the texts quoted, a quote in a note escaped with a backslash, a note over two lines, the
// fill-up type (1 full, 2 partial, 3 first after a gap), newest first.
inline QByteArray spritmonitorFuelings()
{
    return fileText({"Date;Odometer;Trip;Quantity;Total price;Currency;Type;Tires;Roads;"
                     "Driving style;Fuel;Note;Consumption;BC-Consumption;BC-Quantity;BC-Speed;"
                     "Company;Country;Area;Location;Latitude;Longitude",
        "20.04.2024;22800,00;1800,00;40,00;75,00;\"EUR\";3;1;0;2;7;\"after the holidays\";;0,00;"
        "0,00;0,00;\"Aral\";\"D\";\"\";\"Berlin\";52,520008;13,404954",
        "16.03.2024;21000,00;300,00;25,00;46,60;\"EUR\";1;1;10;2;7;\"Autobahn \\\"A9\\\"",
        "second line\";8,00;0,00;0,00;0,00;\"Aral\";\"D\";\"\";\"Berlin\";52,520008;13,404954",
        "09.03.2024;20700,00;200,00;15,00;28,20;\"EUR\";2;1;4;2;7;\"\";;0,00;0,00;0,00;"
        "\"Shell\";\"D\";\"\";\"Potsdam\";;",
        "02.03.2024;20500,00;500,00;40,00;74,36;\"EUR\";1;1;8;2;7;\"\";8,00;0,00;0,00;0,00;"
        "\"Aral\";\"D\";\"\";\"Berlin\";;"});
}

// Spritmonitor's costs export: the cost type in English words, a refund as a negative amount,
// and the purchase of the automobile.
inline QByteArray spritmonitorCosts()
{
    return fileText({"Date;Odometer;Cost type;Total price;Currency;Note;Repetition",
        "20.03.2024;21100,00;Change oil;89,90;\"EUR\";\"5W-30, \\\"longlife\\\"\";0",
        "15.02.2024;;Insurance;-35,50;\"EUR\";\"refund\";0",
        "05.01.2024;;Insurance;420,00;\"EUR\";\"\";12",
        "01.06.2023;20000,00;Purchase price;18500,00;\"EUR\";\"\";0"});
}

// Simply Auto's Fuel_Log.csv: every kind of record in one table, told by its Record Type
// (0 fill-up, 1 service, 2 expense), the date in three columns, "Fuel Record" as every
// fill-up's description, and a description whose comma went unquoted.
inline QByteArray simplyAutoFuelLog()
{
    return fileText(
        {"Row ID,Vehicle ID,Odometer,Qty,Partial Tank,Missed Fill Up,Total Cost,"
         "Distance Travelled,Eff,Octane,Fuel Brand,Filling Station,Notes,Day,Month,Year,"
         "Receipt Path,Latitude,Longitude,Record Type,Record Desc",
            "1,Kombi,20500,40,0,0,74.36,500,12.5,95,Aral,Aral Berlin,,2,3,2024,,0,0,0,Fuel Record",
            "2,Kombi,20700,15,1,0,28.2,200,0,95,Shell,,half tank,9,3,2024,,0,0,0,Fuel Record",
            "3,Kombi,21000,25,0,1,46.6,300,12.5,95,Aral,Aral Berlin,,16,3,2024,,0,0,0,Fuel Record",
            "4,Kombi,21100,0,0,0,89.9,0,0,0,,,5W-30,20,3,2024,,0,0,1,Oil change, filter",
            "5,Kombi,0,0,0,0,420,0,0,0,,,,5,1,2024,,0,0,2,Insurance",
            "6,Kombi,21150,0,0,0,0,0,0,0,,,,22,3,2024,,0,0,4,"},
        true);
}

// The same file as Simply Auto's iPhone app heads it.
inline QByteArray simplyAutoIphoneFuelLog()
{
    return QByteArray(simplyAutoFuelLog())
        .replace("Row ID,", "Row ID (For System Use),")
        .replace("Missed Fill Up", "Missed Previous Fill up");
}

} // namespace exchange
