// The conversion of files of the old database engine, each against its floor: the same rows
// read with mdbtools' library in this process and inserted by plain SQLite in one
// transaction. Nothing here writes such files, so both run on the household files of the
// tests (tests/files/jet), which are of the small size: 2 automobiles and 381 transactions
// with schema 2.0, 4 automobiles and 80 fill-ups and visits of version 1.x.
#include "BenchSupport.h"
#include "Floors.h"

#include "store/Conversion.h"
#include "store/JetConversion.h"
#include "store/Schema.h"
#include "store/Version1xTables.h"
#include "transactions/FuelChain.h"
#include "transactions/TaskLastOccurrence.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cmath>
#include <sqlite3.h>
#include <stdexcept>

// glib first: mdbtools.h includes it inside extern "C", where its C++ parts cannot stand.
#include <glib.h>
#include <mdbtools.h>

using namespace bench;

namespace {

QString jetFixture(const char* name)
{
    return QDir(QStringLiteral(DRIVETALLY_JET_FIXTURES)).filePath(QLatin1String(name));
}

void run(sqlite3* db, const QString& sql)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// A Date/Time value as our engine keeps it.
QByteArray jetDate(double days)
{
    const double whole = std::trunc(days);
    const qint64 seconds = std::llround(std::fabs(days - whole) * 86400.0);
    const QDateTime at(QDate(1899, 12, 30).addDays(qint64(whole)), QTime(0, 0));
    return at.addSecs(seconds)
        .toString(
            seconds == 0 ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toUtf8();
}

// Every row of one table of the old file into `table` of `db` (in the same column order).
void copyTable(MdbHandle* mdb, const QString& name, sqlite3* db, const QString& table)
{
    QByteArray jetName = name.toUtf8();
    MdbTableDef* t = mdb_read_table_by_name(mdb, jetName.data(), MDB_TABLE);
    if (!t || !mdb_read_columns(t))
        throw std::runtime_error("cannot read the table " + name.toStdString());
    QStringList marks;
    for (unsigned c = 0; c < t->num_cols; ++c)
        marks.append(QStringLiteral("?"));
    sqlite3_stmt* add = nullptr;
    const QByteArray sql
        = QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(',')).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &add, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    mdb_rewind_table(t);
    while (mdb_fetch_row(t)) {
        for (unsigned c = 0; c < t->num_cols; ++c) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, c));
            const int i = int(c) + 1;
            const int start = col->cur_value_start;
            if (col->col_type == MDB_BOOL) {
                sqlite3_bind_int(add, i, col->cur_value_len == 0 ? -1 : 0);
            } else if (col->cur_value_len == 0) {
                sqlite3_bind_null(add, i);
            } else if (col->col_type == MDB_INT) {
                sqlite3_bind_int(add, i, std::int16_t(mdb_get_int16(mdb->pg_buf, start)));
            } else if (col->col_type == MDB_LONGINT) {
                sqlite3_bind_int(add, i, std::int32_t(mdb_get_int32(mdb->pg_buf, start)));
            } else if (col->col_type == MDB_DOUBLE) {
                sqlite3_bind_double(add, i, mdb_get_double(mdb->pg_buf, start));
            } else if (col->col_type == MDB_DATETIME) {
                const QByteArray text = jetDate(mdb_get_double(mdb->pg_buf, start));
                sqlite3_bind_text(add, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            } else {
                char* text
                    = mdb_col_to_string(mdb, mdb->pg_buf, start, col->col_type, col->cur_value_len);
                sqlite3_bind_text(add, i, text, -1, SQLITE_TRANSIENT);
                g_free(text);
            }
        }
        if (sqlite3_step(add) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(add);
    }
    sqlite3_finalize(add);
    mdb_free_tabledef(t);
}

// The new file with the schema and every row of the old one's tables, or of the version-1.x
// tables attached as "old" and converted by the engine's own INSERT ... SELECT.
void floorConvert(const QString& oldPath, const QString& newPath, bool version1x)
{
    MdbHandle* mdb = mdb_open(QFile::encodeName(oldPath).constData(), MDB_NOFLAGS);
    if (!mdb || !mdb_read_catalog(mdb, MDB_TABLE))
        throw std::runtime_error("cannot open " + oldPath.toStdString());
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(newPath).constData(), &db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK)
        throw std::runtime_error("cannot make " + newPath.toStdString());
    run(db, "PRAGMA journal_mode=DELETE");
    run(db, "PRAGMA synchronous=FULL");
    if (version1x) {
        run(db, "ATTACH ':memory:' AS old");
        run(db, "BEGIN IMMEDIATE");
        for (const version1x::Table& t : version1x::tables()) {
            QByteArray name = t.name.toUtf8();
            MdbTableDef* def = mdb_read_table_by_name(mdb, name.data(), MDB_TABLE);
            mdb_read_columns(def);
            QStringList columns;
            for (unsigned c = 0; c < def->num_cols; ++c)
                columns.append(QLatin1String(
                    static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c))->name));
            mdb_free_tabledef(def);
            run(db, QStringLiteral("CREATE TABLE old.%1 (%2)").arg(t.name, columns.join(',')));
            copyTable(mdb, t.name, db, QStringLiteral("old.") + t.name);
        }
        for (const QString& sql : floors::version1xConversionStatements())
            run(db, sql);
    } else {
        run(db, "BEGIN IMMEDIATE");
        for (const schema::Table& t : schema::tables()) {
            for (const QString& sql : schema::createStatements(t))
                run(db, sql);
            copyTable(mdb, QLatin1String(t.name), db, QLatin1String(t.name));
        }
    }
    run(db, "COMMIT");
    sqlite3_close(db);
    mdb_close(mdb);
}

ConversionRecalcs recalcs()
{
    return {[](const Database& db, qint32 autKey) { RecalcFuelEconomy(db, autKey, false); },
        RecalcTaskLastOccurrence};
}

void convert(benchmark::State& state, const char* fixture, bool floor, bool version1x)
{
    const QString pristine = jetFixture(fixture);
    const QDir folder(dataFolder());
    const QString work = folder.filePath("work-jet.mdb");
    const QString kept = folder.filePath("work-jet.v10");
    const QString built = folder.filePath("work-jet-floor.mdb");
    Program p;
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString& file : {work, kept, built})
            QFile::remove(file);
        if (!QFile::copy(pristine, work))
            throw std::runtime_error("cannot copy the household");
        state.ResumeTiming();
        if (floor)
            floorConvert(work, built, version1x);
        else if (version1x)
            convertVersion1xFile(work, kept, p.clock.now(), recalcs().fuelEconomy);
        else
            convertJetFile(work, kept, p.clock.now(), recalcs());
    }
}

void convertSchema20(benchmark::State& state, const Size&, bool floor)
{
    convert(state, "household-v20.mdb", floor, false);
}

void convertVersion1x(benchmark::State& state, const Size&, bool floor)
{
    convert(state, "household-v1x.mdb", floor, true);
}

const bool registered = registerOperation("convert-jet20", convertSchema20, {"small"})
    && registerOperation("convert-jet1x", convertVersion1x, {"small"});

} // namespace
