// drivetally-bench: every registered operation at its sizes, the program against its floor, as
// medians; the table at the end gives every median and its ratio to the floor.
#include "BenchSupport.h"

#include <QGuiApplication>
#include <QLocale>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace bench {
void registerAll();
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
    // Report pages are drawn with Qt's fonts, which need a GUI application; offscreen, it
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    bench::registerAll();
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
