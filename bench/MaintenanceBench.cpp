// Database maintenance and the conversion of a version-1.x household, each against its floor:
// a plain VACUUM INTO and rename; the same rows copied by plain SQLite in one transaction.
#include "BenchSupport.h"

#include "sample/Version1xHousehold.h"
#include "session/DatabaseMaintenance.h"
#include "store/Conversion.h"
#include "store/Schema.h"
#include "store/Version1xTables.h"
#include "transactions/FuelChain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>

using namespace bench;

namespace {

// Plain SQLite, as the floors use it: one connection, statements run as they are.
class Plain {
public:
    explicit Plain(const QString& path, int flags = SQLITE_OPEN_READWRITE)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr)
            != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
        exec("PRAGMA journal_mode=DELETE");
        exec("PRAGMA synchronous=FULL");
    }
    ~Plain() { sqlite3_close(m_db); }
    Plain(const Plain&) = delete;
    Plain& operator=(const Plain&) = delete;

    void exec(const QString& sql)
    {
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }
    // One statement with one text bound to its only parameter.
    void execWith(const char* sql, const QString& text)
    {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray bytes = text.toUtf8();
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        sqlite3_bind_text(stmt, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }

private:
    sqlite3* m_db = nullptr;
};

void sync(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0 || ::fsync(fd) != 0)
        throw std::runtime_error("cannot flush " + path.toStdString());
    ::close(fd);
}

// VACUUM INTO a temporary file, flushed, renamed over the file.
void floorCompact(const QString& path)
{
    const QString temporary = QFileInfo(path).absoluteDir().filePath("floor-compact.tmp");
    QFile::remove(temporary);
    {
        Plain db(path);
        db.execWith("VACUUM INTO ?", temporary);
    }
    sync(temporary, O_RDONLY);
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData())
        != 0)
        throw std::runtime_error("cannot rename");
    sync(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY);
}

void compact(benchmark::State& state, const Size& size, bool floor)
{
    const QString path = workingCopy(household(size), QStringLiteral("compact"));
    Program p;
    for (auto _ : state) {
        if (floor) {
            floorCompact(path);
        } else if (!maintainDatabaseFile(path, p.clock.now()).completed) {
            throw std::runtime_error("the maintenance failed");
        }
    }
}

// The same rows as the conversion writes, copied by the engine itself from the attached old
// file: INSERT ... SELECT for every table, every task slot and every link column.
QStringList floorConversionStatements()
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

void floorConvert(const QString& oldPath, const QString& newPath)
{
    static const QStringList statements = floorConversionStatements();
    Plain db(newPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    db.execWith("ATTACH ? AS old", oldPath);
    db.exec("BEGIN IMMEDIATE");
    for (const QString& sql : statements)
        db.exec(sql);
    db.exec("COMMIT");
}

QString version1xHousehold(const Size& size)
{
    const QString path
        = QDir(dataFolder()).filePath(QStringLiteral("%1-v1.mdb").arg(QLatin1String(size.name)));
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "Generating the %s household of version 1.x...\n", size.name);
        Version1xOptions options;
        options.automobiles = size.automobiles;
        options.years = size.years;
        options.seed = 2026;
        options.lastDay = kLastDay;
        writeVersion1xHousehold(path, options);
    }
    return path;
}

void convert(benchmark::State& state, const Size& size, bool floor)
{
    const QString pristine = version1xHousehold(size);
    const QDir folder(dataFolder());
    const QString work = folder.filePath("work-convert.mdb");
    const QString kept = folder.filePath("work-convert.v10");
    const QString built = folder.filePath("work-convert-floor.mdb");
    Program p;
    const FuelEconomyRecalc recalc
        = [](const Database& db, qint32 autKey) { RecalcFuelEconomy(db, autKey, false); };
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString& file : {work, kept, built})
            QFile::remove(file);
        if (!QFile::copy(pristine, work))
            throw std::runtime_error("cannot copy the household");
        state.ResumeTiming();
        if (floor)
            floorConvert(work, built);
        else
            convertVersion1xFile(work, kept, p.clock.now(), recalc);
    }
}

const bool registered = registerOperation("compact", compact, {"large"})
    && registerOperation("convert-v1", convert, {"household"});

} // namespace
