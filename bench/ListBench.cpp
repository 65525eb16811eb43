// The transaction list and the entry screens' saves at three sizes of household, each against
// its floor (Floors.cpp): the least plain SQLite work that reads and writes the same rows.
#include "BenchSupport.h"
#include "Floors.h"

#include "common/DateText.h"
#include "common/Format.h"
#include "session/DatabaseSession.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "transactions/ExpenseEntry.h"
#include "transactions/FillUp.h"
#include "transactions/FuelChain.h"
#include "transactions/Maintenance.h"
#include "transactions/OdometerOffer.h"
#include "transactions/TransactionList.h"
#include "vehicles/AutomobileChooser.h"

#include <stdexcept>

using namespace bench;

namespace {

// Rows on one screen of the transaction list, and the rows it reads at first.
constexpr int kScreenRows = 40;
constexpr int kListRows = kTransactionListFirstRows;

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
    deleteAutomobile(db, autKey);
}

// Opening alone: the checks before any work, the look for rows without their automobile, the
// maintenance date and the usage period.
void openOp(benchmark::State& state, const Size& size, bool floor)
{
    const QString path = workingCopy(household(size), QStringLiteral("open"));
    Program p;
    // Opened once before, as a household's file is: its newest backup holds it (opening a
    // file changed since is open+snapshot).
    p.ctx.CurrentDbPath = path;
    if (!floor && OpenDatabase(p.ctx) != OpenOutcome::Opened)
        throw std::runtime_error("the household did not open");
    for (auto _ : state) {
        if (floor) {
            floors::openChecked(path);
        } else {
            p.ctx.CurrentDbPath = path;
            if (OpenDatabase(p.ctx) != OpenOutcome::Opened)
                throw std::runtime_error("the household did not open");
        }
    }
}

// What each action that writes pays before its work: the checks of opening once more, for the
// file may have been changed since it was opened.
void checkedAction(benchmark::State& state, const Size& size, bool floor)
{
    const QString path = workingCopy(household(size), QStringLiteral("checked"));
    for (auto _ : state) {
        if (floor)
            floors::checkBeforeWork(path);
        else
            benchmark::DoNotOptimize(openDatabaseForWork(path, WorkKind::Writing).path());
    }
}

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

void recomputeChain(benchmark::State& state, const Size& size, bool floor)
{
    const Household& h = household(size);
    const QString path = workingCopy(h, QStringLiteral("chain"));
    for (auto _ : state) {
        if (floor) {
            floors::recomputeChain(path, h.busiestFillUps);
        } else {
            Database db = Database::open(path);
            Transaction t(db);
            RecalcFuelEconomy(db, h.busiestFillUps, false);
            t.commit();
        }
    }
}

const bool registered = registerOperation("open", openOp)
    && registerOperation("checked-action", checkedAction)
    && registerOperation("open+list", openAndList) && registerOperation("filter", filterOneAndBack)
    && registerOperation("save-fillup", saveFillUp)
    && registerOperation("save-maintenance", saveMaintenance)
    && registerOperation("delete-automobile", deleteAutomobileOp)
    && registerOperation("recompute-chain", recomputeChain);

} // namespace
