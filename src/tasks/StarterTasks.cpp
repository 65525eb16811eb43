#include "tasks/StarterTasks.h"

#include "store/Database.h"
#include "store/KeyCounters.h"

#include <array>

namespace {

// Offered for every new automobile; the user removes what does not apply.
constexpr std::array<StarterTask, 88> kStarterTasks {{
    {"Adjust Valve Clearance", 'M', 24, 30000},
    {"Air Conditioner Compressor Normal Life", 'R', 0, 100000},
    {"Alternator Normal Life", 'R', 0, 100000},
    {"Apply Touch-up Paint", 'A', 0, 0},
    {"Battery Normal Life", 'M', 48, 60000},
    {"Brake Drum Shoe Normal Life", 'M', 48, 40000},
    {"Cap, Rotor & Wire Normal Life", 'M', 48, 60000},
    {"Catalytic Converter Normal Life", 'R', 0, 100000},
    {"Change Oil & Filter", 'M', 3, 3000},
    {"Check ABS Brake Fluid", 'S', 1, 1500},
    {"Check Brake Fluid", 'S', 1, 1500},
    {"Check Clutch Fluid", 'S', 1, 1500},
    {"Check Engine Coolant", 'S', 1, 1500},
    {"Check Flashlight Batteries", 'S', 1, 1500},
    {"Check for Battery Corrosion", 'S', 1, 1500},
    {"Check Head/Brake/Running Lights", 'S', 1, 1500},
    {"Check Oil Level", 'S', 1, 1500},
    {"Check Power Steering Fluid", 'S', 1, 1500},
    {"Check Tire Pressure", 'S', 1, 1500},
    {"Check Tire Tread", 'S', 1, 1500},
    {"Check Transmission Fluid", 'S', 1, 1500},
    {"Check Window Washer Fluid", 'S', 1, 1500},
    {"Clean Fuel Injectors/Carburetor", 'M', 3, 3000},
    {"Clean Engine", 'A', 0, 0},
    {"Clutch Normal Life", 'R', 0, 60000},
    {"Control Arm, Lower Ball Joint Normal Life", 'R', 0, 90000},
    {"Disc Brake Calipers Normal Life", 'R', 0, 90000},
    {"Disc Brake Pads Normal Life", 'M', 48, 40000},
    {"Drum Brake Shoes Normal Life", 'M', 48, 40000},
    {"Drum Brake Cylinders Normal Life", 'R', 0, 90000},
    {"Electronic Ignition Module Normal Life", 'R', 0, 100000},
    {"Engine Belts Normal Life", 'M', 48, 60000},
    {"Engine Tune Up", 'M', 48, 60000},
    {"Exhaust Pipes Normal Life", 'R', 0, 80000},
    {"Fuel Injectors Normal Life", 'R', 0, 100000},
    {"Fuel Pump Normal Life", 'R', 0, 90000},
    {"Heater Core Normal Life", 'R', 0, 90000},
    {"Horn Normal Life", 'R', 0, 100000},
    {"Inspect Brakes", 'M', 12, 15000},
    {"Inspect Drive Shaft Boot", 'M', 12, 15000},
    {"Inspect Engine Belts", 'M', 12, 15000},
    {"Inspect Hoses", 'M', 12, 15000},
    {"Inspect Suspension", 'M', 12, 15000},
    {"Insurance Renewal", 'O', 11, 0},
    {"Lights Normal Life", 'M', 0, 0},
    {"Lube Chassis", 'M', 3, 3000},
    {"Muffler Normal Life", 'R', 0, 80000},
    {"New Air Freshner", 'A', 0, 0},
    {"Oil Pump Normal Life", 'R', 0, 0},
    {"Oxygen Sensor Normal Life", 'M', 0, 0},
    {"PCV Valve Normal Life", 'M', 48, 40000},
    {"Power Steering Pump Normal Life", 'R', 0, 100000},
    {"Power Window Motor Normal Life", 'R', 0, 90000},
    {"Radiator Hoses Normal Life", 'R', 0, 60000},
    {"Radiator Normal Life", 'R', 0, 100000},
    {"Recharge Air Conditioner", 'M', 24, 30000},
    {"Replace Air Filter", 'M', 24, 30000},
    {"Replace Brake Fluid", 'M', 24, 30000},
    {"Replace Brake Fluid (ABS)", 'M', 24, 30000},
    {"Replace Engine Coolant", 'M', 36, 45000},
    {"Replace Fuel Filter", 'M', 36, 40000},
    {"Replace Spark Plugs", 'M', 24, 30000},
    {"Replace Tires & Balance", 'M', 36, 40000},
    {"Replace Transmission Filter", 'M', 24, 30000},
    {"Replace Transmission Fluid", 'M', 24, 30000},
    {"Replace Windshield Wipers", 'M', 12, 15000},
    {"Rotate Tires", 'M', 6, 7500},
    {"Shock Absorbers Normal Life", 'M', 0, 0},
    {"Springs Normal Life", 'R', 0, 100000},
    {"Starter Normal Life", 'R', 0, 100000},
    {"Struts Normal Life", 'R', 0, 60000},
    {"Sweep Interior", 'A', 0, 0},
    {"Thermostat Normal Life", 'R', 0, 60000},
    {"Tie Rods Normal Life", 'R', 0, 90000},
    {"Timing Belt Normal Life", 'R', 72, 100000},
    {"Timing Chain Normal Life", 'R', 0, 100000},
    {"Universal CV Joint Normal Life", 'R', 0, 90000},
    {"Valve Lifters Normal Life", 'R', 0, 0},
    {"Voltage Regulator Normal Life", 'R', 0, 100000},
    {"Warranty Expires", 'O', 36, 36000},
    {"Wash Automobile", 'A', 0, 0},
    {"Wash Power Antenna", 'A', 6, 7500},
    {"Wash Windows", 'A', 0, 0},
    {"Water Pump Normal Life", 'R', 0, 90000},
    {"Wax Exterior", 'A', 0, 0},
    {"Wheel Alignment", 'M', 18, 20000},
    {"Windshield Washer Pump Normal Life", 'R', 0, 90000},
    {"Wiper Motor Normal Life", 'R', 0, 90000},
}};

QVariant intervalValue(int interval)
{
    return interval > 0 ? QVariant(interval) : QVariant();
}

} // namespace

std::span<const StarterTask> starterTasks()
{
    return kStarterTasks;
}

void CrtAutTskU(
    QSqlQuery& insert, qint32 catKey, qint32 useKey, qint32 autKey, const StarterTask& task)
{
    Database::run(insert,
        {catKey, useKey, autKey, QString::fromUtf8(task.description),
            QString(QLatin1Char(task.type)), QStringLiteral("Yes"), intervalValue(task.months),
            intervalValue(task.miles)},
        QStringLiteral("Creating the task \"%1\"").arg(QString::fromUtf8(task.description)));
}

void CrtAutTsk(const Database& db, qint32 autKey, qint32 useKey)
{
    const std::span<const StarterTask> tasks = starterTasks();
    const qint32 firstKey = takeKeys(db, KeyCounter::AutCat, static_cast<int>(tasks.size()));
    QSqlQuery insert = db.prepare(
        QStringLiteral("INSERT INTO AutCat (CatKey, CatUse, CatAut, CatDesc, CatTyp, CatChk, "
                       "CatOccMths, CatOccMile) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    qint32 key = firstKey;
    for (const StarterTask& task : tasks)
        CrtAutTskU(insert, key++, useKey, autKey, task);
}
