#include "cli/CliCommand.h"

// Each subcommand's entry point, defined in its own file.
int runCreateCommand(const QStringList& arguments);
int runInfoCommand(const QStringList& arguments);
int runCheckCommand(const QStringList& arguments);
int runSampleCommand(const QStringList& arguments);
int runCompactCommand(const QStringList& arguments);
int runConvertCommand(const QStringList& arguments);

// Every subcommand, in the order the usage text lists them. A new subcommand is one row here.
const std::vector<CliCommand>& cliCommands()
{
    static const std::vector<CliCommand> commands = {
        {"create", "FILE", "make a new, empty database (missing folders are made)",
            runCreateCommand},
        {"info", "FILE",
            "version, key counters, rows per table and every problem of an integrity check",
            runInfoCommand},
        {"check", "FILE", "every check that opening makes, changing nothing; exit 0 when sound",
            runCheckCommand},
        {"sample", "FILE",
            "a database with a small sample household (two automobiles, three years)",
            runSampleCommand},
        {"compact", "FILE", "check and compact a database, as Utility > Database Maintenance does",
            runCompactCommand},
        {"convert", "[--metric] FILE",
            "convert a database of version 1.x in place, keeping the old file beside it",
            runConvertCommand},
    };
    return commands;
}
