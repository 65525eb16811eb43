#include "cli/CliCommand.h"

// Each subcommand's entry point, defined in its own file.
int runCreateCommand(const QStringList& arguments);
int runInfoCommand(const QStringList& arguments);
int runSampleCommand(const QStringList& arguments);
int runImportCommand(const QStringList& arguments);
int runExportCommand(const QStringList& arguments);
int runUndoImportCommand(const QStringList& arguments);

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
        {"import",
            "FILE CSV --automobile KEY [--format fuelly|fuelio|lubelogger|drivvo|acar|drivetally] "
            "[--date-order dmy|mdy|ymd] [--decimal-comma] [--dry-run]",
            "one automobile's history from another tracker's CSV export", runImportCommand},
        {"export", "FILE OUT.csv [--automobile KEY] [--from YYYY-MM-DD] [--to YYYY-MM-DD]",
            "transactions to CSV (UTF-8, units in the header, ISO dates)", runExportCommand},
        {"undo-import", "FILE", "remove the last import while nothing newer was saved",
            runUndoImportCommand},
    };
    return commands;
}
