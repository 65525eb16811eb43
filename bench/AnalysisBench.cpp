// The data analysis and the six graphs of the busiest automobile of the large household, over
// all its dates (the work behind the screens, without drawing), each against its floor: plain
// SQLite opening the file and reading the same rows.
#include "BenchSupport.h"

#include "analysis/AutomobileAnalysis.h"
#include "analysis/Graphs.h"
#include "store/Database.h"

#include <memory>
#include <sqlite3.h>
#include <stdexcept>

using namespace bench;

namespace {

const char* const kAutomobile = "SELECT AutNam, AutPurDate, AutOdo, AutStrMile, AutLseEndMile, "
                                "AutLseMths FROM Aut WHERE AutKey = ?";
const char* const kColumns
    = "SELECT LogType, LogDate, LogOdo, LogGal, LogPrice, LogOct, LogCost, LogKey FROM Log ";
const char* const kExpenses
    = "WHERE LogAut = ? AND LogType IN ('Gas', 'Mnt', 'Oth') ORDER BY LogDate";
const char* const kInRange = "WHERE LogAut = ? AND LogDate >= ? AND LogDate <= ? ORDER BY LogDate";
const char* const kGasInRange
    = "WHERE LogAut = ? AND LogType = 'Gas' AND LogDate >= ? AND LogDate <= ? ORDER BY LogDate";
const char* const kEverything = "WHERE LogAut = ? ORDER BY LogDate";

using Connection = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;
using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

Statement prepare(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return Statement(raw, sqlite3_finalize);
}

// Steps through the rows, reading every column as a number or a text, as the program does.
double readRows(sqlite3_stmt* s)
{
    double sum = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            if (sqlite3_column_type(s, c) == SQLITE_TEXT)
                sum += sqlite3_column_bytes(s, c) + *sqlite3_column_text(s, c);
            else
                sum += sqlite3_column_double(s, c);
        }
    }
    return sum;
}

// Opens the file read-only and reads the automobile's row (when asked) and its transactions
// through `where`, bound to the key and, when it takes them, the whole range of dates.
void floorRead(const QString& path, qint32 autKey, bool automobile, const char* where)
{
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK)
        throw std::runtime_error("cannot open");
    const Connection db(raw, sqlite3_close);
    double sum = 0;
    if (automobile) {
        const Statement s = prepare(raw, kAutomobile);
        sqlite3_bind_int(s.get(), 1, autKey);
        sum += readRows(s.get());
    }
    const Statement s = prepare(raw, QByteArray(kColumns) + where);
    sqlite3_bind_int(s.get(), 1, autKey);
    if (sqlite3_bind_parameter_count(s.get()) == 3) {
        sqlite3_bind_text(s.get(), 2, "1900-01-01", -1, SQLITE_STATIC);
        sqlite3_bind_text(s.get(), 3, "9999-12-31 23:59:59", -1, SQLITE_STATIC);
    }
    sum += readRows(s.get());
    benchmark::DoNotOptimize(sum);
}

void analysis(benchmark::State& state, const Size& size, bool floor)
{
    const Household& h = household(size);
    const QString path = workingCopy(h, QStringLiteral("analysis"));
    const Program p;
    for (auto _ : state) {
        if (floor) {
            floorRead(path, h.busiestFillUps, true, kExpenses);
        } else {
            const DataAnalysisReport report
                = ProcessDataAnalysis(path, h.busiestFillUps, p.clock, false, nullptr);
            if (report.failed)
                throw std::runtime_error("the analysis failed");
            benchmark::DoNotOptimize(report);
        }
    }
}

// The loan/lease watch needs a lease: of the automobiles with one, the one with most rows.
qint32 busiestLeased(const Household& h)
{
    const Database db = Database::open(h.pristine, Database::Access::ReadOnly);
    return db
        .scalar(QStringLiteral("SELECT LogAut FROM Log JOIN Aut ON Aut.AutKey = Log.LogAut "
                               "WHERE Aut.AutLseMths > 0 GROUP BY LogAut "
                               "ORDER BY count(*) DESC, LogAut LIMIT 1"))
        .toInt();
}

template <GraphKind kind> void graph(benchmark::State& state, const Size& size, bool floor)
{
    const Household& h = household(size);
    const QString path = workingCopy(h, QStringLiteral("graph"));
    const bool lease = kind == GraphKind::LeaseWatch;
    const bool gas = kind == GraphKind::Economy || kind == GraphKind::Price;
    const qint32 autKey = lease ? busiestLeased(h) : h.busiestFillUps;
    const GraphRequest request {kind, autKey, QDate(1900, 1, 1), QDate(9999, 12, 31), false};
    for (auto _ : state) {
        if (floor) {
            floorRead(path, autKey, lease, lease ? kEverything : gas ? kGasInRange : kInRange);
        } else {
            const GraphOutcome outcome = ProcessGraph(path, request);
            if (!outcome.graph)
                throw std::runtime_error(outcome.message.toStdString());
            benchmark::DoNotOptimize(outcome);
        }
    }
}

const bool registered = registerOperation("analysis", analysis, {"large"})
    && registerOperation("graph-mileage-trend", graph<GraphKind::MileageTrend>, {"large"})
    && registerOperation("graph-accrued", graph<GraphKind::MileageAccrued>, {"large"})
    && registerOperation("graph-cost", graph<GraphKind::Cost>, {"large"})
    && registerOperation("graph-economy", graph<GraphKind::Economy>, {"large"})
    && registerOperation("graph-price", graph<GraphKind::Price>, {"large"})
    && registerOperation("graph-lease", graph<GraphKind::LeaseWatch>, {"large"});

} // namespace
