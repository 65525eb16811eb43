#include "BenchSupport.h"

#include "sample/SampleHousehold.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <sys/resource.h>

namespace bench {

const Size kSizes[4]
    = {{"small", 1, 5}, {"household", 10, 30}, {"large", 100, 20}, {"million", 755, 20}};

namespace {
const char kMillion[] = "million";
}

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

QString workingCopy(const Household& h, const QString& purpose)
{
    const QString copy = QDir(dataFolder()).filePath(QStringLiteral("work-%1.mdb").arg(purpose));
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-journal"));
    if (!QFile::copy(h.pristine, copy))
        throw std::runtime_error("cannot copy the household");
    return copy;
}

Program::Program()
    : clock(QDateTime(kLastDay, QTime(12, 0)))
    , settings(Settings::inFile(dir.filePath(QStringLiteral("settings.ini"))))
    , ctx(prompts, clock, *settings)
{
    ctx.CurrentUseKey = 1;
}

namespace {
struct Registered {
    const char* name;
    Op op;
    std::vector<const char*> sizes;
};
std::vector<Registered>& registry()
{
    static std::vector<Registered> ops;
    return ops;
}
std::map<std::string, Once>& peakRegistry()
{
    static std::map<std::string, Once> ops;
    return ops;
}

// The peak resident memory so far: since the last reset where the system allows one.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Makes the peak start again from what is resident now, so that the start of the process
// does not count.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
} // namespace

bool registerOperation(const char* name, Op op, std::initializer_list<const char*> sizes)
{
    registry().push_back({name, op, sizes});
    return true;
}

bool registerPeakMemory(const char* name, Once once)
{
    peakRegistry()[name] = once;
    return true;
}

void countPeakMemory(benchmark::State& state, const char* name, const Size& size, bool floor)
{
    static std::map<std::string, double> measured;
    const std::string key = std::string(name) + '/' + size.name + (floor ? "/floor" : "");
    auto found = measured.find(key);
    if (found == measured.end()) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--peak-memory"), QLatin1String(name), QLatin1String(size.name),
                floor ? QStringLiteral("floor") : QStringLiteral("program")});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            throw std::runtime_error("the peak memory of " + key + " could not be measured");
        const QByteArray out = child.readAllStandardOutput().trimmed();
        found = measured.emplace(key, out.toDouble() / 1024.0).first;
    }
    state.counters["peak MB"] = found->second;
}

int runPeakMemory(const char* name, const char* size, bool floor)
{
    const auto op = peakRegistry().find(name);
    const Size* sized = std::find_if(std::begin(kSizes), std::end(kSizes),
        [&](const Size& s) { return std::string(s.name) == size; });
    if (op == peakRegistry().end() || sized == std::end(kSizes)) {
        std::fprintf(stderr, "no such operation or size: %s %s\n", name, size);
        return 2;
    }
    household(*sized); // made by the benchmark that asks, before it asks
    resetPeak();
    op->second(*sized, floor);
    std::printf("%ld\n", peakKilobytes());
    return 0;
}

void registerAll(bool million)
{
    for (const Size& size : kSizes) {
        const bool onDemand = std::string(size.name) == kMillion;
        if (onDemand && !million)
            continue;
        for (const Registered& r : registry()) {
            if (r.sizes.empty() ? onDemand
                                : std::none_of(r.sizes.begin(), r.sizes.end(),
                                    [&](const char* s) { return std::string(s) == size.name; }))
                continue;
            for (const bool floor : {false, true}) {
                const std::string name
                    = std::string(floor ? "floor/" : "program/") + r.name + "/" + size.name;
                benchmark::RegisterBenchmark(name.c_str(),
                    [op = r.op, &size, floor](benchmark::State& s) { op(s, size, floor); })
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
        }
    }
}

} // namespace bench
