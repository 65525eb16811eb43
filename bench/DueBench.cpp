// The task check of every active automobile, with its RptChk rows, against its floor: plain
// SQLite reading the same automobiles and tasks and writing the same rows in one transaction.
#include "BenchSupport.h"

#include "store/Database.h"
#include "tasks/DueCheck.h"

#include <QByteArray>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

using namespace bench;

namespace {

void programTaskCheck(Program& p, const QString& path)
{
    TaskCheckForm form;
    form.automobileChosen = true;
    if (validateTaskCheck(form, false))
        throw std::runtime_error("the task check was refused");
    const Database db = Database::open(path);
    const TaskCheckRun run = ProcessTaskCheck(db, p.prompts, form, p.clock.today(), false);
    benchmark::DoNotOptimize(run.lines.size());
}

// The floor's own small pieces: a date as days since the epoch, and "#,##0" grouping.
struct Civil {
    int y, m, d;
};

Civil parseDate(const unsigned char* text)
{
    Civil c {0, 0, 0};
    if (text)
        std::sscanf(reinterpret_cast<const char*>(text), "%d-%d-%d", &c.y, &c.m, &c.d);
    return c;
}

long long daysFromCivil(Civil c)
{
    const int y = c.y - (c.m <= 2);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (c.m + (c.m > 2 ? -3 : 9)) + 2) / 5 + c.d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097LL + doe - 719468;
}

int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

Civil addMonths(Civil c, long long months)
{
    const long long index = c.y * 12LL + (c.m - 1) + months;
    Civil out {static_cast<int>(index / 12), static_cast<int>(index % 12) + 1, 0};
    out.d = std::min(c.d, daysInMonth(out.y, out.m));
    return out;
}

std::string grouped(long long n)
{
    const std::string digits = std::to_string(n);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return statement;
}

void exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void floorTaskCheck(const QString& path, const QDate& today)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK)
        throw std::runtime_error("cannot open");
    exec(db, "PRAGMA journal_mode=DELETE");
    exec(db, "PRAGMA synchronous=FULL");
    const long long reference = daysFromCivil({today.year(), today.month(), today.day()});
    sqlite3_stmt* automobiles = prepare(db,
        "SELECT AutKey, AutNam, AutOdo, AutPurDate FROM Aut WHERE AutProc = -1 "
        "ORDER BY AutNam, AutKey");
    sqlite3_stmt* tasks = prepare(db,
        "SELECT CatDesc, CatOccMths, CatOccMile, CatLstDate, CatLstMile FROM AutCat "
        "WHERE CatAut = ? AND CatChk = 'Yes' ORDER BY CatDesc, CatKey");
    sqlite3_stmt* insert = prepare(db, "INSERT INTO RptChk VALUES (?, ?, substr(?, 1, 40), ?)");
    exec(db, "BEGIN IMMEDIATE");
    exec(db, "DELETE FROM RptChk");
    long long number = 0;
    while (sqlite3_step(automobiles) == SQLITE_ROW) {
        const long long autKey = sqlite3_column_int64(automobiles, 0);
        const long long odometer = sqlite3_column_int64(automobiles, 2);
        const Civil purchased = parseDate(sqlite3_column_text(automobiles, 3));
        sqlite3_bind_int64(tasks, 1, autKey);
        while (sqlite3_step(tasks) == SQLITE_ROW) {
            std::string text;
            if (sqlite3_column_type(tasks, 1) != SQLITE_NULL) {
                const Civil base = sqlite3_column_type(tasks, 3) != SQLITE_NULL
                    ? parseDate(sqlite3_column_text(tasks, 3))
                    : purchased;
                if (base.y > 0) {
                    const long long due
                        = daysFromCivil(addMonths(base, sqlite3_column_int64(tasks, 1)));
                    if (due < reference)
                        text = grouped(reference - due) + " days overdue";
                }
            }
            if (sqlite3_column_type(tasks, 2) != SQLITE_NULL) {
                const long long dueAt
                    = sqlite3_column_int64(tasks, 4) + sqlite3_column_int64(tasks, 2);
                if (dueAt < odometer) {
                    text += (text.empty() ? "" : " and ") + grouped(odometer - dueAt)
                        + " miles overdue";
                }
            }
            if (text.empty())
                continue;
            sqlite3_bind_int64(insert, 1, ++number);
            sqlite3_bind_int64(insert, 2, autKey);
            sqlite3_bind_value(insert, 3, sqlite3_column_value(tasks, 0));
            sqlite3_bind_text(
                insert, 4, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db));
            sqlite3_reset(insert);
        }
        sqlite3_reset(tasks);
    }
    exec(db, "COMMIT");
    sqlite3_finalize(insert);
    sqlite3_finalize(tasks);
    sqlite3_finalize(automobiles);
    sqlite3_close(db);
}

void taskCheck(benchmark::State& state, const Size& size, bool floor)
{
    const QString path = workingCopy(household(size), QStringLiteral("taskcheck"));
    Program p;
    for (auto _ : state) {
        if (floor)
            floorTaskCheck(path, p.clock.today());
        else
            programTaskCheck(p, path);
    }
    state.counters["rows"]
        = Database::open(path).scalar(QStringLiteral("SELECT count(*) FROM RptChk")).toDouble();
}

const bool registered = registerOperation("task-check", taskCheck);

} // namespace
