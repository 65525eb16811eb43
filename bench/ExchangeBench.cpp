// The import of a long history: 10,000 fill-ups from a tracker's CSV file into the busiest
// automobile of the household, against the least plain SQLite work that stores the same rows
// (one transaction, one prepared insert, one pass of the fuel chain); and the export of every
// transaction to a CSV file, against the same query written out by plain SQLite.
#include "BenchSupport.h"

#include "common/EconomyLimits.h"
#include "common/Rounding.h"
#include "exchange/Export.h"
#include "exchange/ImportWrite.h"
#include "store/Database.h"

#include <QByteArray>
#include <QDir>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

using namespace bench;

namespace {

constexpr int kFillUps = 10000;

struct FillUpRow {
    QDate date;
    qint32 odometer;
    double volume;
    double price;
    double cost;
};

// The fill-ups after the household's last day, one every three days, now and then a partial
// one; what the file holds and what the floor stores.
std::vector<FillUpRow> history(qint32 startOdometer)
{
    std::vector<FillUpRow> rows;
    rows.reserve(kFillUps);
    qint32 odometer = startOdometer;
    QDate date = kLastDay;
    for (int i = 0; i < kFillUps; ++i) {
        date = date.addDays(i % 2 ? 3 : 4);
        odometer += 240 + (i * 37) % 110;
        const double volume = roundHalfEven(9.5 + (i % 13) * 0.41, 3);
        const double price = roundHalfEven(3.009 + (i % 17) * 0.021, 3);
        rows.push_back({date, odometer, volume, price, roundHalfEven(volume * price, 2)});
    }
    return rows;
}

// As Fuelly writes it: price per gallon, the cost left to be worked out.
QByteArray fuellyFile(const std::vector<FillUpRow>& rows)
{
    QByteArray out = "car_name,model,mpg,odometer,miles,gallons,price,city_percentage,fuelup_date,"
                     "date_added,tags,notes,missed_fuelup,partial_fuelup,latitude,longitude,"
                     "brand\r\n";
    for (const FillUpRow& r : rows) {
        const QByteArray date = r.date.toString(QStringLiteral("M/d/yyyy")).toLatin1();
        out += "Van,Odyssey,,";
        out += QByteArray::number(r.odometer) + ",," + QByteArray::number(r.volume, 'f', 3) + ','
            + QByteArray::number(r.price, 'f', 3) + ",50," + date + ',' + date
            + ",,,0,0,,,Corner Fuel\r\n";
    }
    return out;
}

void programImport(Program& p, const QString& path, qint32 autKey, const QByteArray& csv)
{
    const SourceFile file = readImportFile(csv);
    const ChoiceGuess guess = guessChoices(file, false, QStringLiteral("Van"));
    const ImportRows rows = readImportRows(file, guess.choices, false, p.clock.today());
    Database db = Database::open(path);
    const ImportOutcome outcome
        = writeImport(db, autKey, rows.rows, p.clock.now(), false, p.ctx.CurrentUseKey);
    if (outcome.imported != kFillUps)
        throw std::runtime_error("the import did not bring in every fill-up");
}

// The floor, through the C interface.
using Stmt = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

Stmt prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return Stmt(raw, sqlite3_finalize);
}

void done(sqlite3* db, sqlite3_stmt* s)
{
    if (sqlite3_step(s) != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_reset(s);
}

void floorImport(const QString& path, qint32 autKey, const std::vector<FillUpRow>& rows)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK)
        throw std::runtime_error("cannot open");
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN IMMEDIATE",
        nullptr, nullptr, nullptr);

    Stmt keys = prepare(db,
        "UPDATE Opt SET OptLastUse = OptLastUse + 1, OptLastLog = OptLastLog + ? "
        "RETURNING OptLastUse, OptLastLog");
    sqlite3_bind_int(keys.get(), 1, kFillUps);
    sqlite3_step(keys.get());
    const qint64 use = sqlite3_column_int64(keys.get(), 0);
    qint64 key = sqlite3_column_int64(keys.get(), 1) - kFillUps + 1;
    sqlite3_reset(keys.get());
    Stmt usage = prepare(db, "INSERT INTO USysLogUse (UseKey, UseDateEnd) VALUES (?, ?)");
    sqlite3_bind_int64(usage.get(), 1, use);
    sqlite3_bind_text(usage.get(), 2, "2026-12-01 12:00:00", -1, SQLITE_STATIC);
    done(db, usage.get());

    Stmt insert = prepare(db,
        "INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, LogOdo, LogName, "
        "LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, LogCost) "
        "VALUES (?, ?, 'Gas', ?, ?, ?, ?, 'Corner Fuel', 0, ?, 0, 0, ?, ?)");
    for (const FillUpRow& r : rows) {
        const QByteArray date = r.date.toString(Qt::ISODate).toLatin1();
        sqlite3_bind_int64(insert.get(), 1, key++);
        sqlite3_bind_int64(insert.get(), 2, use);
        sqlite3_bind_int(insert.get(), 3, autKey);
        sqlite3_bind_text(insert.get(), 4, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert.get(), 5, r.date.month());
        sqlite3_bind_int(insert.get(), 6, r.odometer);
        sqlite3_bind_double(insert.get(), 7, r.volume);
        sqlite3_bind_double(insert.get(), 8, r.price);
        sqlite3_bind_double(insert.get(), 9, r.cost);
        done(db, insert.get());
    }

    // One pass of the chain: read in order, write the rows whose distance changes.
    Stmt chain = prepare(db,
        "SELECT LogKey, LogOdo, LogGal, LogMileAccr FROM Log WHERE LogAut = ? AND LogType IN "
        "('Gas', 'Pur') ORDER BY LogType DESC, LogDate, LogOdo, LogKey");
    Stmt update = prepare(db, "UPDATE Log SET LogMileAccr = ?, LogMPG = ? WHERE LogKey = ?");
    sqlite3_bind_int(chain.get(), 1, autKey);
    qint64 previous = -1;
    while (sqlite3_step(chain.get()) == SQLITE_ROW) {
        const qint64 odometer = sqlite3_column_int64(chain.get(), 1);
        if (previous >= 0) {
            qint64 distance = odometer - previous;
            if (distance < 1 || distance > kChainDistanceLimitMiles)
                distance = 0;
            if (distance != sqlite3_column_int64(chain.get(), 3)) {
                const double volume = sqlite3_column_double(chain.get(), 2);
                sqlite3_bind_int64(update.get(), 1, distance);
                sqlite3_bind_double(update.get(), 2,
                    volume > 0 ? roundHalfEven(double(distance) / volume, 1) : 0.0);
                sqlite3_bind_int64(update.get(), 3, sqlite3_column_int64(chain.get(), 0));
                done(db, update.get());
            }
        }
        previous = odometer;
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void importHistory(benchmark::State& state, const Size& size, bool floor)
{
    const Household& h = household(size);
    const std::vector<FillUpRow> rows = history(h.odometer);
    const QByteArray csv = fuellyFile(rows);
    Program p;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = workingCopy(h, QStringLiteral("import"));
        state.ResumeTiming();
        if (floor)
            floorImport(path, h.busiestFillUps, rows);
        else
            programImport(p, path, h.busiestFillUps, csv);
    }
    countPeakMemory(state, "import-10000", size, floor);
}

void importHistoryOnce(const Size& size, bool floor)
{
    const Household& h = household(size);
    const QString path = workingCopy(h, QStringLiteral("import"));
    const std::vector<FillUpRow> rows = history(h.odometer);
    if (floor) {
        floorImport(path, h.busiestFillUps, rows);
    } else {
        Program p;
        programImport(p, path, h.busiestFillUps, fuellyFile(rows));
    }
}

QString exportFile(bool floor)
{
    return QDir(dataFolder())
        .filePath(floor ? QStringLiteral("export-floor.csv") : QStringLiteral("export.csv"));
}

// As drivetally-cli export does it: every transaction of the active automobiles.
void programExport(const QString& path, const QString& csv)
{
    const Database db = Database::open(path, Database::Access::ReadOnly);
    const ExportResult result = exportToFile(csv, db, {}, false);
    if (result.failure)
        throw std::runtime_error(result.failure->toStdString());
}

// The same query, each value written as the engine gives its text, quoted where it must be,
// through the C library's buffered writes into a file flushed to the disk and renamed into
// place.
void floorExport(const QString& path, const QString& csv)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open the household");
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
    Stmt rows = prepare(db,
        "SELECT Aut.AutNam, Log.LogType, Log.LogDate, Log.LogOdo, Log.LogName, Log.LogGal, "
        "Log.LogPrice, Log.LogCost, Log.LogOct, Log.LogComment, Log.LogMileAccr, Log.LogMPG "
        "FROM Log INNER JOIN Aut ON Log.LogAut = Aut.AutKey WHERE Log.LogType <> 'Pur' "
        "AND Aut.AutProc = -1 ORDER BY Log.LogDate, Aut.AutNam, Log.LogOdo, Log.LogKey");
    const QByteArray temporary = (csv + QStringLiteral(".new")).toUtf8();
    std::FILE* out = std::fopen(temporary.constData(), "wb");
    if (!out)
        throw std::runtime_error("cannot write the floor's file");
    std::fputs("Automobile,Type,Date,Odometer (mi),Name,Volume (gal),Price (per gal),Cost,"
               "Octane,Comments,Distance (mi),Economy (mi/gal)\r\n",
        out);
    while (sqlite3_step(rows.get()) == SQLITE_ROW) {
        for (int c = 0; c < 12; ++c) {
            if (c > 0)
                std::fputc(',', out);
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), c));
            const int bytes = sqlite3_column_bytes(rows.get(), c);
            if (!text)
                continue;
            const bool quote = std::strpbrk(text, ",\"\r\n") != nullptr;
            if (!quote) {
                std::fwrite(text, 1, size_t(bytes), out);
                continue;
            }
            std::fputc('"', out);
            for (int i = 0; i < bytes; ++i) {
                if (text[i] == '"')
                    std::fputc('"', out);
                std::fputc(text[i], out);
            }
            std::fputc('"', out);
        }
        std::fputs("\r\n", out);
    }
    if (std::fflush(out) != 0 || fsync(fileno(out)) != 0 || std::fclose(out) != 0
        || std::rename(temporary.constData(), csv.toUtf8().constData()) != 0)
        throw std::runtime_error("cannot write the floor's file");
}

void exportAll(benchmark::State& state, const Size& size, bool floor)
{
    const QString path = household(size).pristine;
    const QString csv = exportFile(floor);
    for (auto _ : state) {
        if (floor)
            floorExport(path, csv);
        else
            programExport(path, csv);
    }
    countPeakMemory(state, "export", size, floor);
}

void exportAllOnce(const Size& size, bool floor)
{
    if (floor)
        floorExport(household(size).pristine, exportFile(true));
    else
        programExport(household(size).pristine, exportFile(false));
}

const bool registered = registerOperation("import-10000", importHistory, {"household", "large"})
    && registerPeakMemory("import-10000", importHistoryOnce)
    && registerOperation("export", exportAll, {"household", "large", "million"})
    && registerPeakMemory("export", exportAllOnce);

} // namespace
