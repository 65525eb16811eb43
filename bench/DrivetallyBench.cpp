// The program's operations at three sizes of household, each against its floor: the least
// plain SQLite work that reads and writes the same rows (Floors.cpp), timed in the same run.
// The table at the end gives every median and its ratio to the floor.
#include "Floors.h"

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/DateText.h"
#include "common/Format.h"
#include "common/ScriptedPrompts.h"
#include "common/Settings.h"
#include "sample/SampleHousehold.h"
#include "store/Database.h"
#include "store/DatabaseFiles.h"
#include "transactions/ExpenseEntry.h"
#include "transactions/FillUp.h"
#include "transactions/FuelChain.h"
#include "transactions/Maintenance.h"
#include "transactions/OdometerOffer.h"
#include "transactions/TransactionList.h"
#include "vehicles/AutomobileChooser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

// Rows on one screen of the transaction list, and the rows it reads at first.
constexpr int kScreenRows = 40;
constexpr int kListRows = kTransactionListFirstRows;
const QDate kLastDay(2026, 12, 1);

struct Size {
    const char* name;
    int automobiles;
    int years;
};
const Size kSizes[] = {{"small", 1, 5}, {"household", 10, 30}, {"large", 100, 20}};

// One generated household, kept between runs in the data folder (the generator is
// deterministic, so a kept file is the same as a new one).
struct Household {
    QString pristine;
    qint32 busiestFillUps = 0; // the automobile with the most fill-ups
    qint32 mostRows = 0; // the automobile with the most rows
    qint32 tasks[3] = {};
    qint32 odometer = 0; // the busiest automobile's odometer
};

QString dataFolder()
{
    const QByteArray env = qgetenv("DRIVETALLY_BENCH_DATA");
    const QString folder = env.isEmpty() ? QDir(QCoreApplication::applicationDirPath())
                                               .absoluteFilePath(QStringLiteral("../bench-data"))
                                         : QString::fromLocal8Bit(env);
    QDir().mkpath(folder);
    return folder;
}

Household& household(const Size& size)
{
    static std::map<QString, Household> made;
    const QString name = QLatin1String(size.name);
    auto found = made.find(name);
    if (found != made.end())
        return found->second;

    Household h;
    h.pristine = QDir(dataFolder()).filePath(QStringLiteral("%1-v2.mdb").arg(name));
    if (!QFileInfo::exists(h.pristine)) {
        std::fprintf(stderr, "Generating the %s household (%d automobiles, %d years)...\n",
            size.name, size.automobiles, size.years);
        SampleOptions options;
        options.automobiles = size.automobiles;
        options.years = size.years;
        options.seed = 2026;
        options.lastDay = kLastDay;
        writeSampleHousehold(h.pristine, options);
    }
    Database db = Database::open(h.pristine, Database::Access::ReadOnly);
    h.busiestFillUps
        = db.scalar(QStringLiteral("SELECT LogAut FROM Log WHERE LogType = 'Gas' GROUP BY LogAut "
                                   "ORDER BY count(*) DESC, LogAut LIMIT 1"))
              .toInt();
    h.mostRows
        = db
              .scalar(QStringLiteral(
                  "SELECT LogAut FROM Log GROUP BY LogAut ORDER BY count(*) DESC, LogAut LIMIT 1"))
              .toInt();
    h.odometer
        = db.scalar(QStringLiteral("SELECT AutOdo FROM Aut WHERE AutKey = ?"), {h.busiestFillUps})
              .toInt();
    QSqlQuery q = db.query(
        QStringLiteral("SELECT CatKey FROM AutCat WHERE CatAut = ? ORDER BY CatKey LIMIT 3"),
        {h.busiestFillUps});
    for (int i = 0; i < 3 && q.next(); ++i)
        h.tasks[i] = q.value(0).toInt();
    q.finish();
    return made.emplace(name, h).first->second;
}

// A working copy of the household for one benchmark, so that writes never reach the kept file.
QString workingCopy(const Household& h, const QString& purpose)
{
    const QString copy = QDir(dataFolder()).filePath(QStringLiteral("work-%1.mdb").arg(purpose));
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-journal"));
    if (!QFile::copy(h.pristine, copy))
        throw std::runtime_error("cannot copy the household");
    return copy;
}

// What the program needs around it: prompts that answer by default, a clock on the
// household's last day, settings in a file of their own.
struct Program {
    Program()
        : clock(QDateTime(kLastDay, QTime(12, 0)))
        , settings(Settings::inFile(dir.filePath(QStringLiteral("settings.ini"))))
        , ctx(prompts, clock, *settings)
    {
        ctx.CurrentUseKey = 1;
    }
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    FixedClock clock;
    std::unique_ptr<Settings> settings;
    AppContext ctx;
};

// Reads the first screen of the list as the grid would show it.
void showFirstScreen(const TransactionList& list)
{
    const size_t rows = std::min<size_t>(list.size(), kScreenRows);
    qsizetype chars = 0;
    for (size_t i = 0; i < rows; ++i) {
        const TransactionRow& row = list[i];
        chars += shortDateText(row.logDate()).size() + list.autNam(row).size()
            + list.logName(row).size() + list.logType(row).size()
            + formatPattern(row.odometer().value_or(0), QStringLiteral("#,##0")).size()
            + currencyText(row.cost().value_or(0)).size();
    }
    benchmark::DoNotOptimize(chars);
}

void programOpenAndList(Program& p, const QString& path)
{
    p.ctx.CurrentDbPath = path;
    if (OpenDatabase(p.ctx) != OpenOutcome::Opened)
        throw std::runtime_error("the household did not open");
    Database db = Database::open(path);
    benchmark::DoNotOptimize(filterEntries(db));
    showFirstScreen(loadTransactionListHead(db, 0, kListRows));
}

void programFilterOneAndBack(const QString& path, qint32 autKey)
{
    {
        Database db = Database::open(path);
        showFirstScreen(loadTransactionListHead(db, autKey, kListRows));
    }
    Database db = Database::open(path);
    showFirstScreen(loadTransactionListHead(db, 0, kListRows));
}

void programSaveFillUp(
    Program& p, const QString& path, qint32 autKey, const QDate& date, qint32 odometer)
{
    qint32 key = 0;
    {
        Database db = Database::open(path);
        key = reserveExpenseKey(db);
    }
    FillUpForm form;
    form.automobile = autKey;
    form.date = shortDateText(date);
    form.station = QStringLiteral("Corner Fuel");
    form.odometer = QString::number(odometer);
    form.octane = QStringLiteral("87");
    const FuelAmounts amounts
        = ScreenCalc({QStringLiteral("12.5"), QStringLiteral("3.1"), QString()});
    form.gallons = amounts.gallons;
    form.price = amounts.price;
    form.cost = amounts.cost;
    if (validateFillUp(form, false, p.clock.today()))
        throw std::runtime_error("the fill-up was refused");
    const FillUp fillUp = fillUpFromForm(form, key, p.clock.today());
    Database db = Database::open(path);
    const bool raise = decideOdometerUpdate(db, p.prompts, autKey, fillUp.odometer);
    saveFillUp(db, fillUp, FillUpMode::Add, p.ctx.CurrentUseKey, raise, false);
    benchmark::DoNotOptimize(varianceWarning(db, autKey, fillUp.date, false, 10));
}

void programSaveMaintenance(
    Program& p, const QString& path, const Household& h, const QDate& date, qint32 odometer)
{
    Database db = Database::open(path);
    const qint32 key = reserveExpenseKey(db);
    MaintenanceForm form;
    form.autKey = h.busiestFillUps;
    form.date = shortDateText(date);
    form.name = QStringLiteral("Quick Lube");
    form.odometer = QString::number(odometer);
    form.cost = QStringLiteral("89.50");
    form.taskKeys = {h.tasks[0], h.tasks[1], h.tasks[2]};
    if (validateMaintenance(form, false, p.clock.today()))
        throw std::runtime_error("the maintenance was refused");
    const bool raise = decideOdometerUpdate(db, p.prompts, form.autKey, odometer);
    saveMaintenance(db, true, key, p.ctx.CurrentUseKey, form, p.clock.today(), raise);
}

void programDeleteAutomobile(const QString& path, qint32 autKey)
{
    Database db = Database::open(path);
    Transaction t(db);
    deleteAutomobile(db, autKey);
    t.commit();
}

using Op = void (*)(benchmark::State&, const Size&, bool floor);

void openAndList(benchmark::State& state, const Size& size, bool floor)
{
    const QString path = workingCopy(household(size), QStringLiteral("open"));
    Program p;
    for (auto _ : state) {
        if (floor)
            floors::openAndList(path, kListRows);
        else
            programOpenAndList(p, path);
    }
}

void filterOneAndBack(benchmark::State& state, const Size& size, bool floor)
{
    const Household& h = household(size);
    const QString path = workingCopy(h, QStringLiteral("filter"));
    for (auto _ : state) {
        if (floor)
            floors::filterOneAndBack(path, h.busiestFillUps, kListRows);
        else
            programFilterOneAndBack(path, h.busiestFillUps);
    }
}

void saveFillUp(benchmark::State& state, const Size& size, bool floor)
{
    const Household& h = household(size);
    const QString path = workingCopy(h, QStringLiteral("fillup"));
    Program p;
    QDate date = kLastDay;
    qint32 odometer = h.odometer;
    for (auto _ : state) {
        date = date.addDays(1);
        odometer += 250;
        if (floor)
            floors::saveFillUp(path, h.busiestFillUps, date, odometer);
        else
            programSaveFillUp(p, path, h.busiestFillUps, date, odometer);
    }
}

void saveMaintenance(benchmark::State& state, const Size& size, bool floor)
{
    const Household& h = household(size);
    const QString path = workingCopy(h, QStringLiteral("maintenance"));
    Program p;
    QDate date = kLastDay;
    qint32 odometer = h.odometer;
    for (auto _ : state) {
        date = date.addDays(1);
        odometer += 100;
        if (floor)
            floors::saveMaintenance(path, h.busiestFillUps, h.tasks, date, odometer);
        else
            programSaveMaintenance(p, path, h, date, odometer);
    }
}

void deleteAutomobileOp(benchmark::State& state, const Size& size, bool floor)
{
    const Household& h = household(size);
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = workingCopy(h, QStringLiteral("delete"));
        state.ResumeTiming();
        if (floor)
            floors::deleteAutomobile(path, h.mostRows);
        else
            programDeleteAutomobile(path, h.mostRows);
    }
}

// Collects the medians and prints them with their ratios once every benchmark has run.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool wanted = run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median"
                                                                  : run.repetitions <= 1;
            if (!wanted)
                continue;
            const double toMs = 1000.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_ms[run.run_name.function_name]
                = {run.GetAdjustedRealTime() * toMs, run.GetAdjustedCPUTime() * toMs};
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Wall time is what the user waits; it includes waiting for the disk to confirm each
        // commit, which a shared machine makes noisy. Processor time shows the work itself.
        std::printf("\n%-18s %-10s %11s %11s %7s %11s %11s %7s\n", "operation", "size",
            "program ms", "floor ms", "ratio", "program cpu", "floor cpu", "ratio");
        for (const auto& [name, times] : m_ms) {
            if (name.rfind("program/", 0) != 0)
                continue;
            const std::string rest = name.substr(8);
            const auto floor = m_ms.find("floor/" + rest);
            const auto slash = rest.find('/');
            const std::string op = rest.substr(0, slash);
            const std::string size = rest.substr(slash + 1);
            if (floor == m_ms.end())
                continue;
            const Times& f = floor->second;
            std::printf("%-18s %-10s %11.3f %11.3f %7.2f %11.3f %11.3f %7.2f\n", op.c_str(),
                size.c_str(), times.real, f.real, times.real / f.real, times.cpu, f.cpu,
                times.cpu / f.cpu);
        }
    }

private:
    struct Times {
        double real;
        double cpu;
    };
    std::map<std::string, Times> m_ms;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::pair<const char*, Op> ops[]
        = {{"open+list", openAndList}, {"filter", filterOneAndBack}, {"save-fillup", saveFillUp},
            {"save-maintenance", saveMaintenance}, {"delete-automobile", deleteAutomobileOp}};
    for (const Size& size : kSizes) {
        for (const auto& [opName, op] : ops) {
            for (const bool floor : {false, true}) {
                const std::string name
                    = std::string(floor ? "floor/" : "program/") + opName + "/" + size.name;
                benchmark::RegisterBenchmark(
                    name.c_str(), [op, &size, floor](benchmark::State& s) { op(s, size, floor); })
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
