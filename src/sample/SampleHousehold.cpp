/*
 * Fills a new database file with seeded random household records. writeSampleHousehold opens the
 * file through createDatabaseFile, stores one session row and hands the connection to a Writer,
 * which first adds the automobiles and then drives them day by day inside a single transaction. A
 * Car carries the simulated state, such as the odometer and the last recorded reading, from
 * addAutomobile to drive. Random choices come from the one Dice in the Writer, so a draw added or
 * removed shifts those after it. The fuel chain and the task dates are computed last for each
 * automobile, once its rows exist.
 */
#include "sample/SampleHousehold.h"

#include "common/DateText.h"
#include "common/Rounding.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/KeyCounters.h"
#include "store/StoreError.h"
#include "tasks/StarterTasks.h"
#include "transactions/FuelChain.h"
#include "transactions/TaskLastOccurrence.h"
#include "vehicles/InsuranceRecord.h"
#include "vehicles/PartsRecord.h"
#include "vehicles/VehicleRecord.h"

#include <QSqlQuery>
#include <cmath>
#include <random>

namespace {

// Stamped on the rows written here, while writeSampleHousehold takes its session key from the Use
// counter. The two match as long as that counter starts at 1 in a new file.
constexpr qint32 kUseKey = 1;

const char* const kNames[] = {"Family Van", "Blue Sedan", "Red Hatchback", "Work Truck",
    "Station Wagon", "Little Coupe", "Green Compact", "Silver SUV", "Old Pickup", "Convertible"};
const char* const kStations[] = {"Corner Fuel", "Highway Stop", "Maple Street Gas", "Quick Fill",
    "Discount Fuel", "Riverside Station", "Travel Plaza"};
const char* const kShops[] = {"Main Street Garage", "Dealer Service", "Quick Lube", "Tire Center",
    "Brake & Muffler Shop", "Body Shop"};
const char* const kOtherExpenses[] = {"Registration", "Parking permit", "Car wash", "Tolls",
    "Inspection fee", "Floor mats", "Roadside assistance"};
// Tasks a maintenance visit most often performs, by the starter set's descriptions.
const char* const kCommonTasks[] = {"Change Oil & Filter", "Rotate Tires", "Check Tire Pressure",
    "Lube Chassis", "Inspect Brakes", "Replace Air Filter", "Check Brake Fluid", "Wash Automobile",
    "Replace Windshield Wipers", "Check Engine Coolant"};

// A random source whose numbers depend only on the seed (the standard distributions may
// differ between libraries; these few mappings do not).
class Dice {
public:
    explicit Dice(quint32 seed)
        : m_engine(seed)
    { }
    // A whole number from `low` to `high`, both included.
    int between(int low, int high)
    {
        // Takes one engine number modulo the size of the range: between(3, 9) has 7 values, so the
        // remainder 0 to 6 gives 3 to 9. `high` must not be below `low`, or the divisor could be
        // zero.
        return low + static_cast<int>(m_engine() % static_cast<quint32>(high - low + 1));
    }
    // A number from `low` to `high`.
    double real(double low, double high)
    {
        // The engine yields 32-bit numbers, so dividing by 2^32 gives a fraction from 0 up to but
        // not including 1.
        return low + (high - low) * (static_cast<double>(m_engine()) / 4294967296.0);
    }
    // Because the fraction stays below 1, a probability of 1 is certain and 0 is impossible. One
    // number is drawn either way.
    bool chance(double probability) { return real(0.0, 1.0) < probability; }
    template <typename T, std::size_t N> const T& pick(const T (&items)[N])
    {
        // N is deduced from the array, so a list can grow without touching the callers, though a
        // longer list changes what a given seed produces.
        return items[between(0, static_cast<int>(N) - 1)];
    }

private:
    std::mt19937 m_engine;
};

// Form fields take amounts as text, so the value is rounded to cents and printed with both
// decimals: 500 becomes "500.00".
QString money(double value)
{
    return QString::number(roundHalfEven(value, 2), 'f', 2);
}

// The simulated state of one automobile. What the car has really driven is kept apart from what
// its records show, because some fill-ups and readings are left out on purpose.
struct Car {
    qint32 key = 0;
    qint32 purchaseLogKey = 0;
    QDate purchased;
    qint32 odometer = 0; // the real odometer as the car drives
    qint32 lastFill = 0; // the real odometer at the last fill-up, recorded or not
    qint32 lastRecorded = 0;
    QDate lastRecordedDate;
    double dailyDistance = 0;
    double economy = 0; // distance per unit of volume when new
    QList<qint32> commonTasks;
    QList<qint32> allTasks;
};

// Writes the household through one connection. addAutomobile must come before drive for a given
// car, since drive relies on the keys, purchase date and task lists it sets. The two insert
// statements are prepared once and reused for each row.
class Writer {
public:
    Writer(const Database& db, const SampleOptions& options)
        : m_db(db)
        , m_options(options)
        , m_dice(options.seed)
        , m_insertLog(db.prepare(QStringLiteral(
              "INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, LogOdo, LogName, "
              "LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, LogCost, LogComment) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL)")))
        , m_insertLink(db.prepare(QStringLiteral("INSERT INTO LogCat (CatKey, CatUse, CatAut, "
                                                 "CatLog, CatCat) VALUES (?, ?, ?, ?, ?)")))
    { }

    // Reserves the keys, creates the starter tasks, then saves the vehicle, insurance and parts
    // forms under the same key. The returned Car is the starting point for drive.
    Car addAutomobile(int index)
    {
        Car car;
        const AutomobileKeys keys = beginAddAutomobile(m_db, kUseKey);
        car.key = keys.autKey;
        car.purchaseLogKey = keys.purchaseLogKey;
        createStarterTasks(m_db, car.key, kUseKey);

        // The purchase falls up to 60 days after the start of the period, so the automobiles don't
        // share one first day.
        const QDate first = m_options.lastDay.addYears(-m_options.years);
        car.purchased = first.addDays(m_dice.between(0, 60));
        const bool used = m_dice.chance(0.3);
        car.odometer = used ? m_dice.between(15000, 60000) : m_dice.between(5, 60);
        // Counting from the purchase reading keeps a used car's earlier distance out of its first
        // fill-up.
        car.lastFill = car.odometer;
        // The ranges are in miles, and in miles per gallon below. The metric factors turn them
        // into kilometres and kilometres per litre, so 20 miles per gallon becomes 8.5.
        car.dailyDistance = m_dice.real(18, 55) * (m_options.metric ? 1.6 : 1.0);
        car.economy = m_dice.real(17, 34) * (m_options.metric ? 0.425 : 1.0);

        // Names repeat after the list runs out, with a number added from the second round on:
        // index 12 gives round 1 and entry 2, hence "Red Hatchback 2".
        const int round = index / static_cast<int>(std::size(kNames));
        QString name = QLatin1String(kNames[index % std::size(kNames)]);
        if (round > 0)
            name += QStringLiteral(" %1").arg(round + 1);

        VehicleForm form = newVehicleForm();
        form.AutNam = name;
        // Three fixed characters, six digits of key and eight random digits make the 17 characters
        // of a VIN. The key part keeps the numbers distinct within the file.
        form.AutVinNbr = QStringLiteral("1DT%1%2")
                             .arg(car.key, 6, 10, QLatin1Char('0'))
                             .arg(m_dice.between(10000000, 99999999));
        form.AutLicNbr = QStringLiteral("DT-%1").arg(m_dice.between(1000, 9999));
        form.AutPurDlr = QStringLiteral("Hometown Motors");
        form.AutPurAdr1 = QStringLiteral("%1 Commerce Drive").arg(m_dice.between(10, 999));
        form.AutPurCity = QStringLiteral("Springfield");
        form.AutPurSt = QStringLiteral("OH");
        form.AutPurZip = QStringLiteral("45501");
        form.AutPurSlsmn = QStringLiteral("Pat Seller");
        form.AutPurSlsmnPh = QStringLiteral("555-0101");
        form.AutPrice = money(m_dice.real(used ? 6000 : 16000, used ? 18000 : 42000));
        form.AutStrMile = QString::number(car.odometer);
        // The braced list is a temporary array and pick returns a reference into it, so the value
        // has to be turned into text within this same expression.
        form.AutLseMths
            = m_dice.chance(0.5) ? QString::number(m_dice.pick<int>({36, 48, 60})) : QString();
        // Allows 15000 a year on top of the starting reading: 36 months on a car at 20000 ends at
        // 65000. Multiplying before dividing keeps the integer arithmetic exact. Without a lease
        // term, both fields stay blank.
        form.AutLseEndMile = form.AutLseMths.isEmpty()
            ? QString()
            : QString::number(car.odometer + 15000 * form.AutLseMths.toInt() / 12);
        form.AutOdo = form.AutStrMile;
        form.AutPurDate = formatForForm(car.purchased);
        saveVehicle(m_db, form, {VehicleMode::Add, car.key, kUseKey, 0, m_options.lastDay});

        InsuranceForm insurance;
        insurance.InsPlcyNbr = QStringLiteral("POL-%1").arg(m_dice.between(100000, 999999));
        insurance.InsDed = QStringLiteral("500");
        insurance.InsCmpName = QStringLiteral("Sure Mutual Insurance");
        insurance.InsLiab = money(m_dice.real(250, 600));
        insurance.InsComp = money(m_dice.real(80, 200));
        insurance.InsColl = money(m_dice.real(150, 450));
        insurance.InsTowLbr = QStringLiteral("24");
        saveInsurance(m_db, car.key, kUseKey, insurance);

        PartsForm parts;
        parts.RecOct = m_dice.chance(0.8) ? QStringLiteral("87") : QStringLiteral("91");
        parts.RecEngOil = m_dice.chance(0.5) ? QStringLiteral("5W-30") : QStringLiteral("0W-20");
        parts.RecTireSize = QStringLiteral("P215/60R16");
        parts.RecTirePrsF = QStringLiteral("32 psi");
        parts.RecTirePrsR = QStringLiteral("30 psi");
        saveParts(m_db, car.key, kUseKey, parts);

        // Has to follow createStarterTasks, whose rows it reads back to learn their keys.
        readTasks(car);
        m_summary.automobiles++;
        return car;
    }

    // Every transaction of one automobile, day by day from its purchase to the last day.
    void drive(Car& car)
    {
        // Each kind of event keeps its own next date. The gaps are at least three days, so a date
        // set here or in the loop lies ahead of the current day and the equality tests below can't
        // step over it.
        QDate nextFill = car.purchased.addDays(m_dice.between(3, 9));
        QDate nextVisit = car.purchased.addDays(m_dice.between(30, 60));
        QDate nextOther = car.purchased.addDays(m_dice.between(40, 120));
        double carry = 0;
        for (QDate day = car.purchased.addDays(1); day <= m_options.lastDay; day = day.addDays(1)) {
            // The odometer holds whole units, so the fraction is carried to the next day. A day of
            // 34.5 adds 34 and leaves 0.5; dropping it would make the car lose distance over the
            // years.
            carry += car.dailyDistance * m_dice.real(0.4, 1.6);
            car.odometer += static_cast<qint32>(carry);
            carry -= std::floor(carry);
            // The day's distance is added before any event, so events that fall on the same day
            // share one reading.
            if (day == nextFill) {
                fillUp(car, day);
                nextFill = day.addDays(m_dice.between(4, 9));
            }
            if (day == nextVisit) {
                maintenance(car, day);
                nextVisit = day.addDays(m_dice.between(30, 60));
            }
            if (day == nextOther) {
                other(car, day);
                nextOther = day.addDays(m_dice.between(60, 120));
            }
        }
        // Stores the last reading that was written down, not car.odometer, which may have moved on
        // since.
        m_db.exec(QStringLiteral("UPDATE Aut SET AutOdo = ?, AutOdoDate = ? WHERE AutKey = ?"),
            {car.lastRecorded, dbDate(car.lastRecordedDate), car.key});
        // Both recalculations work from the stored rows, so they run after the loop has inserted
        // the last of them.
        RecalcFuelEconomy(m_db, car.key, m_options.metric);
        RecalcTaskLastOccurrence(m_db, car.key);
    }

    const SampleSummary& summary() const { return m_summary; }

private:
    static QString formatForForm(const QDate& date)
    {
        return date.toString(QStringLiteral("M/d/yyyy"));
    }

    void readTasks(Car& car)
    {
        // The order by key fixes the positions in the task lists. Tasks are later picked by
        // position, so an unstable order would break the link between seed and result.
        QSqlQuery q = m_db.query(
            QStringLiteral("SELECT CatKey, CatDesc FROM AutCat WHERE CatAut = ? ORDER BY CatKey"),
            {car.key});
        while (q.next()) {
            const qint32 key = q.value(0).toInt();
            car.allTasks.append(key);
            const QString description = q.value(1).toString();
            for (const char* common : kCommonTasks) {
                // The match is on the exact description. A starter task that is reworded drops out
                // of the common list without an error, and maintenance falls back to the full list
                // if none match.
                if (description == QLatin1String(common))
                    car.commonTasks.append(key);
            }
        }
    }

    // Fuel prices drift up over the years, with a little noise from week to week.
    double priceOn(const QDate& day)
    {
        // Works backwards from the last day, where the base price is 3.40. One year earlier it is
        // 3.40 × 0.965, about 3.28, before the noise of up to 0.12 either way.
        const double yearsBack = day.daysTo(m_options.lastDay) / 365.25;
        const double price = 3.40 * std::pow(0.965, yearsBack) + m_dice.real(-0.12, 0.12);
        // A gallon is about 3.785 litres, so 3.40 a gallon becomes roughly 0.90 a litre.
        return (m_options.metric ? price / 3.785 : price);
    }

    // Adds one Log row of any type. The values are bound by position and must stay in the order of
    // the column list in the constructor. An empty QVariant is stored as NULL, which is how visits
    // and other expenses leave out volume, octane and price.
    void insertLog(qint32 key, const char* type, const Car& car, const QDate& day, qint32 odometer,
        const QString& name, const QVariant& volume, const QVariant& octane, const QVariant& price,
        double cost)
    {
        // Fuel rows start with zero distance and economy until RecalcFuelEconomy runs at the end
        // of drive; the other types hold NULL there.
        const bool fuel = qstrcmp(type, "Gas") == 0;
        Database::run(m_insertLog,
            {key, kUseKey, QLatin1String(type), car.key, toDbDate(day), day.month(), odometer, name,
                fuel ? QVariant(0) : QVariant(), volume, fuel ? QVariant(0.0) : QVariant(), octane,
                price, roundHalfEven(cost, 2)},
            QStringLiteral("Writing the sample household"));
    }

    // Notes the current reading as the latest one recorded and returns it for the row. Call it
    // only when the row really stores the reading, because drive copies the noted values to the
    // automobile.
    qint32 recordOdometer(Car& car, const QDate& day)
    {
        car.lastRecorded = std::max(car.lastRecorded, car.odometer);
        car.lastRecordedDate = day;
        return car.odometer;
    }

    void fillUp(Car& car, const QDate& day)
    {
        const double economy = car.economy * m_dice.real(0.88, 1.1);
        const double distance = car.odometer - car.lastFill;
        // Moved forward even when the fill-up is then left out. With fill-ups at 1000, 1300
        // (unrecorded) and 1600, the last one buys fuel for 300 while the records show a step of
        // 600.
        car.lastFill = car.odometer;
        // Now and then a fill-up goes unrecorded: the next one then spans too far to count.
        if (m_dice.chance(0.03))
            return;
        // At least one unit is bought, even after a very short distance. Volume and price are
        // rounded before they are multiplied, so the cost agrees with the stored figures.
        const double volume = roundHalfEven(std::max(1.0, distance / economy), 3);
        const double price = roundHalfEven(priceOn(day), 3);
        // Once in a while the odometer is not written down.
        const qint32 odometer = m_dice.chance(0.01) ? 0 : recordOdometer(car, day);
        // The second draw happens only when the first fails, giving 87 in 85% of cases and 89 or
        // 91 in 7.5% each.
        const double octane = m_dice.chance(0.85) ? 87 : (m_dice.chance(0.5) ? 89 : 91);
        insertLog(takeKey(m_db, KeyCounter::Log), "Gas", car, day, odometer,
            QLatin1String(m_dice.pick(kStations)), volume, octane, price, volume * price);
        m_summary.fillUps++;
    }

    void maintenance(Car& car, const QDate& day)
    {
        // Kept in a variable because the task links below refer to this row.
        const qint32 logKey = takeKey(m_db, KeyCounter::Log);
        insertLog(logKey, "Mnt", car, day, recordOdometer(car, day),
            QLatin1String(m_dice.pick(kShops)), {}, {}, {}, m_dice.real(25, 650));
        const QList<qint32>& pool = car.commonTasks.isEmpty() ? car.allTasks : car.commonTasks;
        if (pool.isEmpty())
            return;
        QList<qint32> performed;
        // One to four draws, with repeats dropped, so a visit may link fewer tasks than drawn: A,
        // B, A gives two links.
        const int count = m_dice.between(1, 4);
        for (int i = 0; i < count; ++i) {
            // Mostly common tasks, with about one draw in seven from the full list. That list
            // contains the pool, so it can't be empty here.
            const QList<qint32>& from = m_dice.chance(0.85) ? pool : car.allTasks;
            const qint32 task = from[m_dice.between(0, static_cast<int>(from.size()) - 1)];
            if (!performed.contains(task))
                performed.append(task);
        }
        // Taken after the repeats are dropped, so the number of keys reserved equals the number of
        // links. The loop counts up from the first one.
        qint32 linkKey = takeKeys(m_db, KeyCounter::LogCat, static_cast<int>(performed.size()));
        for (const qint32 task : performed) {
            Database::run(m_insertLink, {linkKey++, kUseKey, car.key, logKey, task},
                QStringLiteral("Writing the sample household"));
        }
        m_summary.maintenance++;
        m_summary.taskLinks += static_cast<int>(performed.size());
    }

    // Half of these expenses carry no reading. They store 0 and leave the last recorded reading
    // and its date as they were.
    void other(Car& car, const QDate& day)
    {
        const qint32 odometer = m_dice.chance(0.5) ? recordOdometer(car, day) : 0;
        insertLog(takeKey(m_db, KeyCounter::Log), "Oth", car, day, odometer,
            QLatin1String(m_dice.pick(kOtherExpenses)), {}, {}, {}, m_dice.real(5, 180));
        m_summary.otherExpenses++;
    }

    // The connection and the options are held by reference and must outlive the Writer.
    const Database& m_db;
    const SampleOptions& m_options;
    Dice m_dice;
    QSqlQuery m_insertLog;
    QSqlQuery m_insertLink;
    SampleSummary m_summary;
};

} // namespace

SampleSummary writeSampleHousehold(const QString& path, const SampleOptions& options)
{
    // A fixed time on the last day stands in for the clock, both as the file's creation time and
    // as the start and end of the session row.
    const QDateTime made(options.lastDay, QTime(18, 0));
    SampleSummary summary;
    // Written under a temporary name that the file takes only when the household is whole.
    createDatabaseFile(path, made, [&](const Database& db) {
        // The new file is flushed to the disk once, whole, before it takes its name.
        db.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        {
            // Has its own block so that it is finished before the automobiles are added and the
            // larger transaction below begins.
            Transaction t(db);
            const qint32 use = takeKey(db, KeyCounter::Use);
            db.exec(QStringLiteral(
                        "INSERT INTO USysLogUse (UseKey, UseDateStr, UseDateEnd) VALUES (?, ?, ?)"),
                {use, toDbDateTime(made), toDbDateTime(made)});
            t.commit();
        }
        // Automobiles are all added before any is driven, so their number also affects the random
        // history of the first one. The Writer lives inside this callback, and its prepared
        // statements go with it when the callback returns.
        Writer writer(db, options);
        QList<Car> cars;
        for (int i = 0; i < options.automobiles; ++i)
            cars.append(writer.addAutomobile(i));
        // One transaction covers the daily records of the whole household. Otherwise SQLite would
        // commit each insert separately, which is far slower.
        Transaction t(db);
        for (Car& car : cars)
            writer.drive(car);
        t.commit();
        // Copied out because the Writer ends with the callback.
        summary = writer.summary();
    });
    return summary;
}
