// The combined report of every active automobile over all its years, as the Reports screen
// makes it and saves it as a PDF file, against its floor: the same rows read by plain SQLite.
#include "BenchSupport.h"

#include "reports/ReportBuilder.h"
#include "reports/ReportChoice.h"
#include "reports/ReportRenderer.h"
#include "store/Database.h"

#include <QDir>
#include <sqlite3.h>
#include <stdexcept>

using namespace bench;

namespace {

ReportChoice combinedOfAll()
{
    return {ReportKind::Combined, 0, QDate(1900, 1, 1), QDate(9999, 12, 31), {}};
}

int programCombinedPdf(const QString& path, const QString& pdf)
{
    ReportRun run;
    {
        const Database db = Database::open(path);
        run = runReportChoice(db, path, combinedOfAll(), false);
    }
    if (!run.request)
        throw std::runtime_error("the combined report was refused");
    const PreparedReport prepared = prepareReport(*run.request, kLastDay);
    if (!prepared.report)
        throw std::runtime_error(prepared.error.toStdString());
    QString error;
    const int pages = writeReportPdf(*prepared.report, pdf, path, &error);
    if (pages == 0)
        throw std::runtime_error(error.toStdString());
    return pages;
}

// The rows and columns the combined layout prints, in its order, read and let go.
void floorCombinedRows(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open the household");
    static const char sql[]
        = "SELECT Aut.AutKey, Aut.AutNam, Log.LogDate, Log.LogType, Log.LogName, Log.LogOdo, "
          "Log.LogCost, Log.LogComment FROM Log INNER JOIN Aut ON Log.LogAut = Aut.AutKey "
          "WHERE Aut.AutProc = ? AND Log.LogType <> ? AND Log.LogDate >= ? AND Log.LogDate <= ? "
          "ORDER BY Aut.AutNam, Aut.AutKey, Log.LogDate, Log.LogOdo, Log.LogKey";
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    sqlite3_bind_int(statement, 1, -1);
    sqlite3_bind_text(statement, 2, "Pur", -1, SQLITE_STATIC);
    sqlite3_bind_text(statement, 3, "1900-01-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(statement, 4, "9999-12-31", -1, SQLITE_STATIC);
    qint64 bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < 8; ++c)
            bytes += sqlite3_column_bytes(statement, c);
    }
    benchmark::DoNotOptimize(bytes);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

void combinedReport(benchmark::State& state, const Size& size, bool floor)
{
    const QString path = workingCopy(household(size), QStringLiteral("report"));
    const QString pdf = QDir(dataFolder()).filePath(QStringLiteral("combined.pdf"));
    int pages = 0;
    for (auto _ : state) {
        if (floor)
            floorCombinedRows(path);
        else
            pages = programCombinedPdf(path, pdf);
    }
    if (!floor) {
        state.counters["pages"] = pages;
        state.counters["pages/s"] = benchmark::Counter(
            double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
    }
}

const bool registered = registerOperation("report-combined", combinedReport, {"household"});

} // namespace
