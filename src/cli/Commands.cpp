#include "cli/CliCommand.h"

// Each subcommand's entry point, defined in its own file.
int runCreateCommand(const QStringList& arguments);
int runInfoCommand(const QStringList& arguments);
int runSampleCommand(const QStringList& arguments);
int runReportCommand(const QStringList& arguments);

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
        {"report",
            "FILE REPORT --pdf OUT.pdf [--automobile KEY] [--from DATE] [--to DATE] "
            "[--types AMORS] [--metric] | FILE --layout NAME.rpt [--formula TEXT] --pdf OUT.pdf",
            "one of the six reports, or any layout, as a PDF file", runReportCommand},
    };
    return commands;
}
