// drivetally-bench: every registered operation at its sizes, the program against its floor, as
// medians; the table at the end gives every median and its ratio to the floor.
#include "BenchSupport.h"

#include <QGuiApplication>
#include <QLocale>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace bench {
void registerAll(bool million);
}

namespace {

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
            const auto peak = run.counters.find("peak MB");
            m_ms[run.run_name.function_name]
                = {run.GetAdjustedRealTime() * toMs, run.GetAdjustedCPUTime() * toMs,
                    peak == run.counters.end() ? 0.0 : double(peak->second)};
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Wall time is what the user waits; it includes waiting for the disk to confirm each
        // commit, which a shared machine makes noisy. Processor time shows the work itself.
        std::printf("\n%-18s %-10s %11s %11s %7s %11s %11s %7s %10s %10s\n", "operation", "size",
            "program ms", "floor ms", "ratio", "program cpu", "floor cpu", "ratio", "program MB",
            "floor MB");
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
            std::printf("%-18s %-10s %11.3f %11.3f %7.2f %11.3f %11.3f %7.2f", op.c_str(),
                size.c_str(), times.real, f.real, times.real / f.real, times.cpu, f.cpu,
                times.cpu / f.cpu);
            if (times.peakMb > 0 && f.peakMb > 0)
                std::printf(" %10.1f %10.1f", times.peakMb, f.peakMb);
            std::printf("\n");
        }
    }

private:
    struct Times {
        double real;
        double cpu;
        double peakMb; // 0 when not measured
    };
    std::map<std::string, Times> m_ms;
};

} // namespace

int main(int argc, char** argv)
{
    // Report pages are drawn with Qt's fonts, which need a GUI application; offscreen, it
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // drivetally-bench --peak-memory OPERATION SIZE program|floor: the child that measures.
    if (argc == 5 && qstrcmp(argv[1], "--peak-memory") == 0)
        return bench::runPeakMemory(argv[2], argv[3], qstrcmp(argv[4], "floor") == 0);
    bool million = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--million") == 0) {
            million = true;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    }
    bench::registerAll(million);
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
