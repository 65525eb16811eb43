#include "cli/CliCommand.h"

// Each subcommand's entry point, defined in its own file.
int runCreateCommand(const QStringList& arguments);
int runInfoCommand(const QStringList& arguments);
int runSampleCommand(const QStringList& arguments);
int runAnalysisCommand(const QStringList& arguments);
int runGraphCommand(const QStringList& arguments);
bool graphCommandDraws(int argc, char* argv[]);

// Every subcommand, in the order the usage text lists them. A new subcommand is one row here.
const std::vector<CliCommand>& cliCommands()
{
    static const std::vector<CliCommand> commands = {
        {"create", "FILE", "make a new, empty database (missing folders are made)",
            runCreateCommand},
        {"info", "FILE", "version, key counters, rows per table and an integrity check",
            runInfoCommand},
        {"sample", "FILE",
            "a database with a small sample household (two automobiles, three years)",
            runSampleCommand},
        {"analysis", "FILE --automobile KEY [--as-of YYYY-MM-DD] [--metric]",
            "the loan/lease, fuel and cost analysis of one automobile", runAnalysisCommand},
        {"graph",
            "FILE --automobile KEY --graph mileage-trend|mileage-accrued|cost|economy|price|lease "
            "[--from YYYY-MM-DD] [--to YYYY-MM-DD] [--metric] [--png|--svg|--pdf OUT]",
            "one monthly graph of one automobile as figures, and as a picture when asked",
            runGraphCommand, graphCommandDraws},
    };
    return commands;
}
