#include "Floors.h"

#include "common/EconomyLimits.h"
#include "store/Schema.h"
#include "store/Version1xTables.h"

#include <QByteArray>
#include <cmath>
#include <limits>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace floors {

namespace {

class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int i, qint64 v)
    {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Statement& bind(int i, double v)
    {
        sqlite3_bind_double(m_stmt, i, v);
        return *this;
    }
    Statement& bind(int i, const QByteArray& v)
    {
        sqlite3_bind_text(m_stmt, i, v.constData(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
        return false;
    }
    void reset()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    qint64 integer(int c) const { return sqlite3_column_int64(m_stmt, c); }
    sqlite3_stmt* handle() const { return m_stmt; }
    double real(int c) const { return sqlite3_column_double(m_stmt, c); }
    int bytes(int c) const { return sqlite3_column_bytes(m_stmt, c); }
    const unsigned char* text(int c) const { return sqlite3_column_text(m_stmt, c); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

class Connection {
public:
    explicit Connection(const QString& path)
    {
        const QByteArray file = path.toUtf8();
        if (sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open");
        exec("PRAGMA journal_mode=DELETE");
        exec("PRAGMA synchronous=FULL");
    }
    ~Connection() { sqlite3_close(m_db); }
    void exec(const char* sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }
    operator sqlite3*() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

QByteArray isoDate(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
}

// Touches every column of a row, as showing it would.
qint64 readAll(Statement& s, int columns)
{
    qint64 sum = 0;
    for (int c = 0; c < columns; ++c) {
        sum += s.bytes(c);
        s.text(c);
    }
    return sum;
}

const char* const kAllActive
    = "SELECT Log.LogKey, Log.LogAut, Log.LogDate, Aut.AutNam, Log.LogOdo, Log.LogType, "
      "Log.LogName, "
      "Log.LogCost, Aut.AutProc FROM Log JOIN Aut ON Log.LogAut = Aut.AutKey "
      "WHERE Aut.AutProc = -1 AND Log.LogType <> 'Pur' "
      "ORDER BY Log.LogDate DESC, Aut.AutNam, Log.LogOdo DESC, Log.LogKey DESC LIMIT ?";
const char* const kOneAutomobile
    = "SELECT Log.LogKey, Log.LogAut, Log.LogDate, Aut.AutNam, Log.LogOdo, Log.LogType, "
      "Log.LogName, "
      "Log.LogCost, Aut.AutProc FROM Log JOIN Aut ON Log.LogAut = Aut.AutKey "
      "WHERE Log.LogAut = ? AND Log.LogType <> 'Pur' "
      "ORDER BY Log.LogDate DESC, Aut.AutNam, Log.LogOdo DESC, Log.LogKey DESC LIMIT ?";

void firstScreen(sqlite3* db, const char* sql, qint32 autKey, int rows)
{
    Statement s(db, sql);
    int i = 1;
    if (autKey)
        s.bind(i++, qint64 {autKey});
    s.bind(i, qint64 {rows + 1});
    while (s.step())
        readAll(s, 9);
}

qint64 takeKeys(sqlite3* db, const char* column, int count)
{
    const QByteArray sql
        = QByteArray("UPDATE Opt SET ") + column + " = " + column + " + ? RETURNING " + column;
    Statement s(db, sql.constData());
    s.bind(1, qint64 {count});
    s.step();
    return s.integer(0) - count + 1;
}

// The key an add screen takes when it opens, in a transaction of its own.
qint64 reserveLogKey(Connection& db)
{
    db.exec("BEGIN IMMEDIATE");
    const qint64 key = takeKeys(db, "OptLastLog", 1);
    db.exec("COMMIT");
    return key;
}

qint64 readOdometer(sqlite3* db, qint32 autKey)
{
    Statement s(db, "SELECT AutOdo FROM Aut WHERE AutKey = ?");
    s.bind(1, qint64 {autKey});
    s.step();
    return s.integer(0);
}

void setOdometer(sqlite3* db, qint32 autKey, qint32 odometer, const QDate& date)
{
    Statement s(db, "UPDATE Aut SET AutOdo = ?, AutOdoDate = ? WHERE AutKey = ?");
    s.bind(1, qint64 {odometer}).bind(2, isoDate(date)).bind(3, qint64 {autKey});
    s.step();
}

// The reads of the checks before any work: the stamps, the schema's objects, every table's
// columns, the version record and the engine's check of every page (on a connection that may
// write, that check also tests every value against its column's condition).
void checkReads(Connection& db)
{
    {
        Statement stamp(db, "PRAGMA user_version");
        stamp.step();
        Statement objects(db, "SELECT type, name, tbl_name FROM sqlite_master");
        while (objects.step())
            readAll(objects, 3);
        Statement columns(db, "SELECT name, type FROM pragma_table_info(?)");
        for (const schema::Table& t : schema::tables()) {
            columns.bind(1, QByteArray(t.name));
            while (columns.step())
                readAll(columns, 2);
            columns.reset();
        }
        Statement version(db, "SELECT OptDBVers FROM Opt WHERE OptKey = 9999");
        version.step();
        Statement pages(db, "PRAGMA quick_check");
        while (pages.step())
            readAll(pages, 1);
    }
}

// The checks before any work, and the look for rows without their automobile: each key
// column's distinct keys through its index, the links by a scan.
void checkForWork(Connection& db)
{
    checkReads(db);
    db.exec("BEGIN IMMEDIATE");
    std::vector<qint64> automobiles;
    {
        Statement aut(db, "SELECT AutKey FROM Aut");
        while (aut.step())
            automobiles.push_back(aut.integer(0));
    }
    for (const QString& sql : schema::speedIndexStatements())
        db.exec(sql.toUtf8().constData());
    for (const char* sql : {"SELECT min(LogAut) FROM Log WHERE LogAut > ?",
             "SELECT min(CatAut) FROM AutCat WHERE CatAut > ?",
             "SELECT min(InsKey) FROM AutIns WHERE InsKey > ?",
             "SELECT min(RecKey) FROM AutRec WHERE RecKey > ?"}) {
        Statement next(db, sql);
        qint64 key = std::numeric_limits<qint64>::min();
        for (;;) {
            next.bind(1, key);
            next.step();
            if (sqlite3_column_type(next.handle(), 0) == SQLITE_NULL)
                break;
            key = next.integer(0);
            next.reset();
        }
    }
    for (const char* sql :
        {"DELETE FROM Log WHERE LogAut IS NULL", "DELETE FROM AutCat WHERE CatAut IS NULL",
            "DELETE FROM AutIns WHERE InsKey IS NULL", "DELETE FROM AutRec WHERE RecKey IS NULL",
            "DELETE FROM LogCat WHERE NOT EXISTS (SELECT 1 FROM Aut WHERE AutKey = "
            "LogCat.CatAut)"})
        db.exec(sql);
    db.exec("COMMIT");
}

} // namespace

void checkBeforeWork(const QString& path)
{
    Connection db(path);
    checkReads(db);
}

void openChecked(const QString& path)
{
    Connection db(path);
    checkForWork(db);
    {
        Statement reminder(db, "SELECT CmpDate FROM USysLogCmp ORDER BY CmpDate DESC LIMIT 1");
        reminder.step();
    }
    db.exec("BEGIN IMMEDIATE");
    const qint64 use = takeKeys(db, "OptLastUse", 1);
    {
        Statement usage(
            db, "INSERT INTO USysLogUse (UseKey, UseDateStr) VALUES (?, '2026-12-01 12:00:00')");
        usage.bind(1, use);
        usage.step();
    }
    db.exec("COMMIT");
}

void openAndList(const QString& path, int screenRows)
{
    openChecked(path);
    Connection db(path);
    {
        Statement filter(db, "SELECT AutKey, AutNam FROM Aut WHERE AutProc = -1 ORDER BY AutNam");
        while (filter.step())
            readAll(filter, 2);
    }
    firstScreen(db, kAllActive, 0, screenRows);
}

void filterOneAndBack(const QString& path, qint32 autKey, int screenRows)
{
    {
        Connection db(path);
        firstScreen(db, kOneAutomobile, autKey, screenRows);
    }
    Connection db(path);
    firstScreen(db, kAllActive, 0, screenRows);
}

void saveFillUp(const QString& path, qint32 autKey, const QDate& date, qint32 odometer)
{
    Connection db(path);
    const qint64 key = reserveLogKey(db);
    const bool raise = odometer >= readOdometer(db, autKey);

    db.exec("BEGIN IMMEDIATE");
    {
        Statement insert(db,
            "INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, LogOdo, "
            "LogName, LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, LogCost) "
            "VALUES (?, 1, 'Gas', ?, ?, ?, ?, 'Corner Fuel', 0, 12.5, 0, 87, 3.1, 38.75)");
        insert.bind(1, key)
            .bind(2, qint64 {autKey})
            .bind(3, isoDate(date))
            .bind(4, qint64 {date.month()});
        insert.bind(5, qint64 {odometer});
        insert.step();
    }
    if (raise)
        setOdometer(db, autKey, odometer, date);
    {
        struct Link {
            qint64 key;
            qint64 odometer;
            double volume;
            qint64 distance;
            double economy;
        };
        std::vector<Link> chain;
        Statement read(db,
            "SELECT LogKey, LogOdo, LogGal, LogMileAccr, LogMPG FROM Log "
            "WHERE LogAut = ? AND LogType IN ('Gas', 'Pur') "
            "ORDER BY LogType DESC, LogDate, LogOdo, LogKey");
        read.bind(1, qint64 {autKey});
        while (read.step())
            chain.push_back(
                {read.integer(0), read.integer(1), read.real(2), read.integer(3), read.real(4)});
        Statement write(db, "UPDATE Log SET LogMileAccr = ?, LogMPG = ? WHERE LogKey = ?");
        for (size_t i = 1; i < chain.size(); ++i) {
            qint64 distance = chain[i].odometer - chain[i - 1].odometer;
            if (distance < 1 || distance > kChainDistanceLimitMiles)
                distance = 0;
            const double economy = distance && chain[i].volume > 0
                ? std::nearbyint(10.0 * distance / chain[i].volume) / 10.0
                : 0.0;
            if (distance != chain[i].distance || economy != chain[i].economy) {
                write.bind(1, distance).bind(2, economy).bind(3, chain[i].key);
                write.step();
                write.reset();
            }
        }
    }
    db.exec("COMMIT");
    Statement variance(db,
        "SELECT LogMPG FROM Log WHERE LogAut = ? AND LogType = 'Gas' AND LogDate <= ? "
        "ORDER BY LogDate, LogOdo, LogKey");
    variance.bind(1, qint64 {autKey}).bind(2, isoDate(date));
    double sum = 0;
    while (variance.step())
        sum += variance.real(0);
    (void)sum;
}

void saveMaintenance(const QString& path, qint32 autKey, const qint32 (&tasks)[3],
    const QDate& date, qint32 odometer)
{
    Connection db(path);
    const qint64 key = reserveLogKey(db);
    const bool raise = odometer >= readOdometer(db, autKey);

    db.exec("BEGIN IMMEDIATE");
    {
        Statement insert(db,
            "INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, LogOdo, "
            "LogName, LogCost) VALUES (?, 1, 'Mnt', ?, ?, ?, ?, 'Quick Lube', 89.5)");
        insert.bind(1, key)
            .bind(2, qint64 {autKey})
            .bind(3, isoDate(date))
            .bind(4, qint64 {date.month()});
        insert.bind(5, qint64 {odometer});
        insert.step();
    }
    if (raise)
        setOdometer(db, autKey, odometer, date);
    {
        Statement clear(db, "DELETE FROM LogCat WHERE CatLog = ?");
        clear.bind(1, key);
        clear.step();
        qint64 link = takeKeys(db, "OptLastLogCat", 3);
        Statement insert(db,
            "INSERT INTO LogCat (CatKey, CatUse, CatAut, CatLog, CatCat) VALUES (?, 1, ?, ?, ?)");
        for (const qint32 task : tasks) {
            insert.bind(1, link++).bind(2, qint64 {autKey}).bind(3, key).bind(4, qint64 {task});
            insert.step();
            insert.reset();
        }
    }
    {
        // Every link of the automobile is read; the three tasks performed are written.
        Statement read(db,
            "SELECT LogCat.CatCat, Log.LogDate, Log.LogOdo FROM Log "
            "JOIN LogCat ON LogCat.CatLog = Log.LogKey WHERE Log.LogAut = ?");
        read.bind(1, qint64 {autKey});
        while (read.step())
            readAll(read, 3);
        Statement write(db, "UPDATE AutCat SET CatLstDate = ?, CatLstMile = ? WHERE CatKey = ?");
        for (const qint32 task : tasks) {
            write.bind(1, isoDate(date)).bind(2, qint64 {odometer}).bind(3, qint64 {task});
            write.step();
            write.reset();
        }
    }
    db.exec("COMMIT");
}

void deleteAutomobile(const QString& path, qint32 autKey)
{
    Connection db(path);
    db.exec("BEGIN IMMEDIATE");
    const char* const statements[] = {
        "DELETE FROM Aut WHERE AutKey = ?",
        "DELETE FROM AutCat WHERE CatAut = ?",
        "DELETE FROM AutIns WHERE InsKey = ?",
        "DELETE FROM AutRec WHERE RecKey = ?",
        "DELETE FROM LogCat WHERE CatLog IN (SELECT LogKey FROM Log WHERE LogAut = ?)",
        "DELETE FROM Log WHERE LogAut = ?",
    };
    for (const char* sql : statements) {
        Statement s(db, sql);
        s.bind(1, qint64 {autKey});
        s.step();
    }
    db.exec("COMMIT");
}

void recomputeChain(const QString& path, qint32 autKey)
{
    Connection db(path);
    db.exec("BEGIN IMMEDIATE");
    {
        Statement read(db,
            "SELECT LogType = 'Pur', LogDate, LogOdo, LogKey, LogMileAccr, LogGal, LogMPG "
            "FROM Log WHERE LogAut = ? AND LogType IN ('Gas', 'Pur') ORDER BY LogDate, LogOdo");
        read.bind(1, qint64 {autKey});
        while (read.step())
            readAll(read, 7);
    }
    db.exec("COMMIT");
}

QStringList version1xConversionStatements()
{
    QStringList sql;
    for (const char* table : {"Aut", "AutCat", "AutRec", "AutIns", "Log", "LogCat", "Mth", "Opt",
             "RptChk", "RptMnt", "RptLn1", "RptLn2", "USysLogUse", "USysLogCmp"}) {
        for (const QString& statement : schema::createStatements(schema::table(table)))
            sql.append(statement);
    }
    sql << "INSERT INTO USysLogCmp VALUES ('2026-12-01 12:00:00', 0)"
        << "INSERT INTO Mth VALUES (1, 'January'), (2, 'February'), (3, 'March'), (4, 'April'), "
           "(5, 'May'), (6, 'June'), (7, 'July'), (8, 'August'), (9, 'September'), "
           "(10, 'October'), (11, 'November'), (12, 'December')";
    sql << "INSERT INTO Aut SELECT AutKey, 0, AutNam, AutVinNbr, AutPurDate, AutPurDlr, "
           "AutPurAdr1, AutPurCity, AutPurSt, AutPurZip, AutPurSlsmn, AutPurSlsmnPh, "
           "AutPurSlsMgr, AutPurSlsMgrPh, AutPurRepTech, AutPurRepTechPh, AutPrice, AutLicNbr, "
           "AutOdo, NULL, AutLseStrMile, AutLseEndMile, AutLseMths, -1, -1 FROM old.Aut";
    for (const version1x::Slot& s : version1x::taskSlots()) {
        const QString table = QLatin1String(s.category->table);
        const QString description = s.userTask()
            ? QStringLiteral("coalesce(nullif(%1, ''), '%2')").arg(s.descriptionColumn(), s.name)
            : QStringLiteral("'%1'").arg(s.name);
        sql << QStringLiteral("INSERT INTO AutCat SELECT 96 * (%1Key - 1) + %2, 0, %1Key, %3, "
                              "'%4', 'Yes', %5, %6, %7, %8 FROM old.%1")
                   .arg(table)
                   .arg(s.number)
                   .arg(description, QLatin1String(s.category->type), s.taskColumn("OD"),
                       s.taskColumn("OM"), s.taskColumn("LD"), s.taskColumn("LM"));
    }
    sql << "INSERT INTO AutRec SELECT AutRecKey, 0, ' ' || RecOct, RecEngOil, RecWipeL, RecWipeR, "
           "NULL, RecSprkPlg, RecTireSize, RecTirePrsF, RecTirePrsR FROM old.AutRec"
        << "INSERT INTO Log SELECT row_number() OVER (ORDER BY GasDate, GasAut, GasOdo), 0, 'Gas', "
           "GasAut, GasDate, CAST(substr(GasDate, 6, 2) AS INTEGER), GasOdo, GasStn, "
           "coalesce(GasMileAccr, 0), GasGal, coalesce(GasMilePerGal, 0), GasOct, GasPrice, "
           "GasCost, GasMemo FROM old.Gas"
        << "CREATE TEMP TABLE MntLog AS SELECT MntKey, MntAut, (SELECT count(*) FROM old.Gas) + "
           "row_number() OVER (ORDER BY MntDate, MntKey) AS LogKey FROM old.Mnt"
        << "INSERT INTO Log SELECT LogKey, 0, 'Mnt', Mnt.MntAut, MntDate, "
           "CAST(substr(MntDate, 6, 2) AS INTEGER), MntOdo, MntName, NULL, NULL, NULL, NULL, NULL, "
           "MntCost, MntComment FROM old.Mnt JOIN MntLog ON MntLog.MntKey = Mnt.MntKey";
    QStringList links;
    for (const version1x::Slot& s : version1x::taskSlots()) {
        const QString table = QLatin1String(s.category->linkTable);
        links << QStringLiteral("SELECT LogKey, MntLog.MntAut AS Aut, %1 AS Slot FROM old.%2 JOIN "
                                "MntLog ON MntLog.MntKey = %2.%2Key WHERE %3 <> 0")
                     .arg(s.number)
                     .arg(table, s.linkColumn());
    }
    sql << "INSERT INTO LogCat SELECT row_number() OVER (ORDER BY LogKey, Slot), 0, Aut, LogKey, "
           "96 * (Aut - 1) + Slot FROM ("
            + links.join(" UNION ALL ") + ")"
        << "INSERT INTO AutIns SELECT InsKey, 0, InsPlcyNbr, InsCmpName, InsCmpAdr1, InsCmpCity, "
           "InsCmpSt, InsCmpZip, InsCmpPh, InsCmpFax, InsAgtName, InsAgtAdr1, InsAgtCity, "
           "InsAgtSt, InsAgtZip, InsAgtPh, InsAgtFax, InsDed, InsLiab, InsComp, InsColl, "
           "InsPropDmg, InsBodInj, InsMedPymt, InsTowLbr, NULL, InsUD01, InsUP01, InsUD02, "
           "InsUP02, InsUD03, InsUP03 FROM old.Ins"
        << "DELETE FROM AutCat WHERE substr(CatDesc, -6) IN ('User 1', 'User 2', 'User 3') AND "
           "CatKey NOT IN (SELECT CatCat FROM LogCat)"
        << "INSERT INTO Log SELECT (SELECT max(LogKey) FROM Log) + row_number() OVER (ORDER BY "
           "AutNam, AutKey), 0, 'Pur', AutKey, AutPurDate, NULL, coalesce(AutStrMile, 0), "
           "'Automobile Purchased', 0, 0, 0, 0, 0, 0, NULL FROM Aut"
        << "INSERT INTO Opt SELECT OptKey, 2, 0, OptLastAut, (SELECT 96 * max(AutRp2Key) FROM "
           "old.AutRp2), (SELECT max(LogKey) FROM Log), (SELECT count(*) FROM LogCat) FROM old.Opt";
    return sql;
}

} // namespace floors
