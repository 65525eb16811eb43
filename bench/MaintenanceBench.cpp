// Database maintenance and the conversion of a version-1.x household, each against its floor:
// a plain VACUUM INTO and rename; the same rows copied by plain SQLite in one transaction.
#include "BenchSupport.h"
#include "Floors.h"

#include "sample/Version1xHousehold.h"
#include "session/DatabaseMaintenance.h"
#include "store/Conversion.h"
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

void floorConvert(const QString& oldPath, const QString& newPath)
{
    static const QStringList statements = floors::version1xConversionStatements();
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
