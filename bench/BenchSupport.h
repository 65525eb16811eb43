#pragma once

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/ScriptedPrompts.h"
#include "common/Settings.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

// What every benchmark of the program shares: the three sizes of household, the generated
// households kept between runs, working copies, and the program's surroundings. Each area's
// benchmarks live in a file of their own and register their operations with registerOperation;
// the table printed at the end pairs each program figure with its floor.
namespace bench {

const QDate kLastDay(2026, 12, 1);

struct Size {
    const char* name;
    int automobiles;
    int years;
};
// small, household, large, and million (about a million transactions), which runs only when
// drivetally-bench is given --million.
extern const Size kSizes[4];

// One generated household, kept between runs in the data folder (the generator is
// deterministic, so a kept file is the same as a new one).
struct Household {
    QString pristine;
    qint32 busiestFillUps = 0; // the automobile with the most fill-ups
    qint32 mostRows = 0; // the automobile with the most rows
    qint32 tasks[3] = {};
    qint32 odometer = 0; // the busiest automobile's odometer
};

QString dataFolder();
Household& household(const Size& size);
// A working copy of the household for one benchmark, so that writes never reach the kept file.
QString workingCopy(const Household& h, const QString& purpose);

// What the program needs around it: prompts that answer by default, a clock on the
// household's last day, settings in a file of their own.
struct Program {
    Program();
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    FixedClock clock;
    std::unique_ptr<Settings> settings;
    AppContext ctx;
};

// One operation, timed as the program does it (floor false) and as its floor does it
// (floor true), at one size.
using Op = void (*)(benchmark::State& state, const Size& size, bool floor);
// Registers the operation at every size whose name is in `sizes` (small, household and large
// when empty). Call it from a static initialiser of the area's file.
bool registerOperation(const char* name, Op op, std::initializer_list<const char*> sizes = {});

// Peak memory: an operation run once, as the program does it (floor false) or as its floor
// does, for a process of its own to measure. Register it under the operation's name.
using Once = void (*)(const Size& size, bool floor);
bool registerPeakMemory(const char* name, Once once);
// Sets the "peak MB" counter of `state`: the most resident memory of a new process of this
// program that runs the operation once (measured once per run of the benchmark).
void countPeakMemory(benchmark::State& state, const char* name, const Size& size, bool floor);
// What such a process does: runs the operation and prints its peak; the exit status.
int runPeakMemory(const char* name, const char* size, bool floor);

} // namespace bench
