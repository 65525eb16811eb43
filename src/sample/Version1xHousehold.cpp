/*
 * Creates a database with the version 1.x tables and fills it with a seeded random household.
 * Version1xFile builds the schema from the version1x descriptions and offers insert, which checks
 * column names and reuses prepared statements. HouseholdWriter goes through the automobiles in key
 * order and writes each one's own rows, then its task intervals, then its fill-ups with the
 * maintenance visits among them. writeVersion1xHousehold ties the two together in one transaction
 * and removes the file on a StoreError.
 */
#include "sample/Version1xHousehold.h"

#include "common/DateText.h"
#include "common/Rounding.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "store/Version1xTables.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <stdexcept>

namespace {

// Yes/no values are stored as integers and dates as text. The return after the switch is reached
// only by a value outside the listed kinds.
QString sqlType(version1x::Kind kind)
{
    switch (kind) {
    case version1x::Kind::Integer:
    case version1x::Kind::YesNo:
        return QStringLiteral("INTEGER");
    case version1x::Kind::Double:
        return QStringLiteral("REAL");
    case version1x::Kind::Text:
    case version1x::Kind::Date:
        return QStringLiteral("TEXT");
    }
    return QStringLiteral("TEXT");
}

// Puts an identifier in double quotes for SQL. A double quote inside the name is not doubled, so
// names have to come from the table descriptions.
QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

Version1xFile::Version1xFile(const QString& path, double version)
    : m_db(std::make_unique<Database>(Database::createNew(path)))
{
    try {
        // Declared inside the try block, so it is already gone when the handler closes the
        // connection it refers to.
        Transaction transaction(*m_db);
        for (const version1x::Table& t : version1x::tables()) {
            QStringList columns;
            for (const version1x::Column& c : t.columns)
                columns.append(quoted(c.name) + QLatin1Char(' ') + sqlType(c.kind));
            // Passing both texts in one call replaces the markers in a single pass, so a percent
            // sign in a name is not taken for another marker.
            m_db->exec(QStringLiteral("CREATE TABLE %1 (%2)")
                           .arg(quoted(t.name), columns.join(QStringLiteral(", "))));
            // The index takes the name of its column. SQLite wants index names to be unique within
            // a database, so two tables can't use the same key column name. The index is not
            // unique and would accept duplicate keys.
            if (!t.keyColumn.isEmpty())
                m_db->exec(QStringLiteral("CREATE INDEX %1 ON %2 (%1)")
                               .arg(quoted(t.keyColumn), quoted(t.name)));
        }
        // The one settings row. Its last automobile stays 0 until HouseholdWriter has written them
        // and updates it.
        m_db->exec(
            QStringLiteral("INSERT INTO Opt (OptKey, OptDBVers, OptLastAut) VALUES (9999, ?, 0)"),
            {version});
        transaction.commit();
    } catch (const StoreError&) {
        // Closes the connection before the file is removed, since some platforms refuse to delete
        // an open file.
        m_db.reset();
        QFile::remove(path);
        throw;
    }
}

Version1xFile::~Version1xFile()
{
    m_inserts.clear(); // every statement finished before the connection goes
}

// Adds one row from a map of column names to values. Columns left out of the map are NULL. The map
// must hold at least one entry, because an empty column list is not valid SQL.
void Version1xFile::insert(const QString& table, const QVariantMap& values)
{
    const version1x::Table& t = version1x::table(table);
    const QStringList known = t.columnNames();
    // A QVariantMap is sorted by key, so the same set of columns gives the same order however the
    // caller listed them.
    const QStringList names = values.keys();
    // Statements are cached by table and column set, such as
    // "Ins|InsCmpName|InsDed|InsKey|InsLiab". A row with other columns gets a statement of its
    // own.
    const QString key = table + QLatin1Char('|') + names.join(QLatin1Char('|'));
    auto found = m_inserts.find(key);
    if (found == m_inserts.end()) {
        QStringList columns;
        QStringList marks;
        for (const QString& name : names) {
            // Checked when a column set is first seen; later rows with that set reuse the
            // statement without another check.
            if (!known.contains(name))
                throw std::invalid_argument(
                    "no column " + name.toStdString() + " in " + table.toStdString());
            columns.append(quoted(name));
            marks.append(QStringLiteral("?"));
        }
        found = m_inserts.insert(key,
            m_db->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(quoted(table), columns.join(QStringLiteral(", ")),
                                  marks.join(QStringLiteral(", ")))));
    }
    // values() follows the same sorted order as keys(), which is what matches each value to its
    // marker.
    Database::run(*found, values.values(), QStringLiteral("Writing %1").arg(table));
}

namespace {

// The index into this list is taken modulo a literal 10, and the two lists below are picked with
// between(0, 3). Changing the length of a list means changing those numbers too.
const char* const kVersion1xNames[] = {"Family Van", "Blue Sedan", "Work Truck", "Red Coupe",
    "Wagon", "Hatchback", "Pickup", "Convertible", "Minivan", "Roadster"};
const char* const kVersion1xStations[]
    = {"Corner Fuel", "Highway Gas", "Main Street Station", "Quick Stop"};
const char* const kVersion1xShops[]
    = {"Quick Lube", "Main Street Garage", "Dealer Service", "Tire Barn"};

// Writes the records of the whole household from one seeded generator. The order of the draws
// decides the result, so a new draw changes what follows it for the same seed.
class HouseholdWriter {
public:
    HouseholdWriter(Version1xFile& file, const Version1xOptions& options)
        : m_file(file)
        , m_options(options)
        , m_random(options.seed)
        , m_first(options.lastDay.addYears(-options.years))
    { }

    // Keys run from 1 upwards without gaps, so the number of automobiles is also the last key. The
    // update has no WHERE because the settings table holds a single row.
    Version1xSummary write()
    {
        for (int k = 1; k <= m_options.automobiles; ++k)
            writeAutomobile(k);
        m_file.database().exec(
            QStringLiteral("UPDATE Opt SET OptLastAut = ?"), {m_options.automobiles});
        m_summary.automobiles = m_options.automobiles;
        return m_summary;
    }

private:
    // bounded() leaves out its upper limit, so one is added to include `high`.
    int between(int low, int high) { return int(m_random.bounded(low, high + 1)); }

    void writeAutomobile(int key)
    {
        // Drawn once and used for the opening reading, the lease limits and the start of the
        // fill-ups, so that these agree.
        const int start = between(0, 40000);
        // Names repeat after ten, with the key appended from 11 on: key 11 gives entry 0 and
        // "Family Van 11".
        m_file.insert(QStringLiteral("Aut"),
            {{QStringLiteral("AutKey"), key},
                {QStringLiteral("AutNam"),
                    QString::fromLatin1(kVersion1xNames[(key - 1) % 10])
                        + (key > 10 ? QStringLiteral(" %1").arg(key) : QString())},
                {QStringLiteral("AutVinNbr"),
                    QStringLiteral("1V1X%1").arg(key, 8, 10, QLatin1Char('0'))},
                {QStringLiteral("AutPurDate"), toDbDate(m_first)},
                {QStringLiteral("AutPurDlr"), QStringLiteral("Town Motors")},
                {QStringLiteral("AutPrice"), double(between(8000, 30000))},
                {QStringLiteral("AutOdo"), start}, {QStringLiteral("AutLseStrMile"), start},
                {QStringLiteral("AutLseEndMile"), start + 60000},
                {QStringLiteral("AutLseMths"), 48}});
        m_file.insert(QStringLiteral("AutRec"),
            {{QStringLiteral("AutRecKey"), key}, {QStringLiteral("RecOct"), 87.0},
                {QStringLiteral("RecEngOil"), QStringLiteral("5W-30")},
                {QStringLiteral("RecTireSize"), QStringLiteral("P205/65R15")}});
        m_file.insert(QStringLiteral("Ins"),
            {{QStringLiteral("InsKey"), key},
                {QStringLiteral("InsCmpName"), QStringLiteral("Mutual Auto")},
                {QStringLiteral("InsDed"), 500.0}, {QStringLiteral("InsLiab"), 320.0}});
        writeTasks(key);
        writeTransactions(key, start);
    }

    // Writes one row per category, even if no slot in it is filled.
    void writeTasks(int key)
    {
        for (const version1x::Category& c : version1x::categories()) {
            QVariantMap row {{QLatin1String(c.table) + QStringLiteral("Key"), key}};
            for (const version1x::Slot* s : version1x::slotsOf(c)) {
                // About a third of the slots are skipped and their columns stay NULL. The column
                // sets therefore vary between rows, and insert prepares a statement for each new
                // set.
                if (between(0, 2) == 0)
                    continue;
                row.insert(s->taskColumn("OD"), between(1, 24));
                // Whole thousands, from 1000 to 30000.
                row.insert(s->taskColumn("OM"), between(1, 30) * 1000);
                // The second draw is made only for user tasks, and about half of those get a
                // description.
                if (s->userTask() && between(0, 1) == 0)
                    row.insert(
                        s->descriptionColumn(), QStringLiteral("Own task %1").arg(s->number));
            }
            m_file.insert(QLatin1String(c.table), row);
        }
    }

    // The odometer is passed by value and grows here from the opening reading, one fill-up at a
    // time.
    void writeTransactions(int key, int odometer)
    {
        QDate nextMaintenance = m_first.addDays(between(20, 60));
        for (QDate day = m_first.addDays(between(1, 7)); day <= m_options.lastDay;
             day = day.addDays(between(5, 9))) {
            // Distance and economy as version 1.x worked them out when the fill-up was saved.
            const int distance = between(150, 350);
            odometer += distance;
            // Drawn as whole tenths, so 80 to 140 becomes 8.0 to 14.0; the price is drawn in whole
            // cents the same way.
            const double gallons = between(80, 140) / 10.0;
            const double price = between(110, 400) / 100.0;
            // Distance, economy and cost come from the same draws and agree with each other: 300
            // on 12.0 gallons at 2.50 gives 25.0 and 30.00.
            m_file.insert(QStringLiteral("Gas"),
                {{QStringLiteral("GasAut"), key}, {QStringLiteral("GasDate"), toDbDate(day)},
                    {QStringLiteral("GasOdo"), odometer}, {QStringLiteral("GasMileAccr"), distance},
                    {QStringLiteral("GasMilePerGal"), roundHalfEven(distance / gallons, 1)},
                    {QStringLiteral("GasStn"),
                        QString::fromLatin1(kVersion1xStations[between(0, 3)])},
                    {QStringLiteral("GasGal"), gallons}, {QStringLiteral("GasOct"), 87.0},
                    {QStringLiteral("GasPrice"), price},
                    {QStringLiteral("GasCost"), qRound(gallons * price * 100) / 100.0}});
            ++m_summary.fillUps;
            // A visit waits for the first fill-up on or after its due date and shares that
            // reading. If it is due on day 30 and fill-ups fall on days 27 and 34, it is written
            // on day 34 and the next gap counts from there.
            if (day >= nextMaintenance) {
                writeMaintenance(key, day, odometer);
                nextMaintenance = day.addDays(between(30, 60));
            }
        }
    }

    void writeMaintenance(int key, const QDate& day, int odometer)
    {
        // Counts across all automobiles, because visits share one table and the link rows find
        // their visit by this key.
        const int mntKey = ++m_lastMaintenance;
        // Values in a braced list are evaluated from left to right, so the shop is drawn before
        // the cost.
        m_file.insert(QStringLiteral("Mnt"),
            {{QStringLiteral("MntKey"), mntKey}, {QStringLiteral("MntAut"), key},
                {QStringLiteral("MntDate"), toDbDate(day)}, {QStringLiteral("MntOdo"), odometer},
                {QStringLiteral("MntName"), QString::fromLatin1(kVersion1xShops[between(0, 3)])},
                {QStringLiteral("MntCost"), between(2000, 40000) / 100.0}});
        ++m_summary.maintenance;
        // Each visit gets a row in every link table, with about one slot in twenty ticked, so a
        // visit may have no task at all. Unlike writeTasks, this sets each slot's column, and one
        // statement per table is enough.
        for (const version1x::Category& c : version1x::categories()) {
            QVariantMap row {{QLatin1String(c.linkTable) + QStringLiteral("Key"), mntKey}};
            for (const version1x::Slot* s : version1x::slotsOf(c)) {
                const bool ticked = between(0, 19) == 0;
                // A ticked slot is stored as -1 and an unticked one as 0.
                row.insert(s->linkColumn(), ticked ? -1 : 0);
                m_summary.tasksTicked += ticked ? 1 : 0;
            }
            m_file.insert(QLatin1String(c.linkTable), row);
        }
    }

    Version1xFile& m_file;
    const Version1xOptions& m_options;
    QRandomGenerator m_random;
    QDate m_first;
    int m_lastMaintenance = 0;
    Version1xSummary m_summary;
};

} // namespace

Version1xSummary writeVersion1xHousehold(const QString& path, const Version1xOptions& options)
{
    Version1xSummary summary;
    try {
        // Declared before the transaction, so it is destroyed after it. When the handler runs, or
        // the function returns, the database is already closed.
        Version1xFile file(path);
        Transaction transaction(file.database());
        summary = HouseholdWriter(file, options).write();
        transaction.commit();
    } catch (const StoreError&) {
        QFile::remove(path);
        // SQLite keeps its rollback journal next to the database under this name. One left behind
        // could be applied to a later file with the same path.
        QFile::remove(path + QStringLiteral("-journal"));
        throw;
    }
    return summary;
}
