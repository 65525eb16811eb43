#include "analysis/Graphs.h"
#include "cli/CliCommand.h"
#include "exchange/TrackerFormats.h"

// Each subcommand's entry point, defined in its own file.
int runCreateCommand(const QStringList& arguments);
int runInfoCommand(const QStringList& arguments);
int runCheckCommand(const QStringList& arguments);
int runSampleCommand(const QStringList& arguments);
int runCompactCommand(const QStringList& arguments);
int runConvertCommand(const QStringList& arguments);
int runDueCommand(const QStringList& arguments);
int runLoanCommand(const QStringList& arguments);
int runLeaseCommand(const QStringList& arguments);
int runReportCommand(const QStringList& arguments);
int runAnalysisCommand(const QStringList& arguments);
int runGraphCommand(const QStringList& arguments);
bool graphCommandDraws(int argc, char* argv[]);
int runImportCommand(const QStringList& arguments);
int runExportCommand(const QStringList& arguments);
int runUndoImportCommand(const QStringList& arguments);
int runBackupCommand(const QStringList& arguments);
int runBackupsCommand(const QStringList& arguments);
int runRestoreCommand(const QStringList& arguments);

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
        {"due",
            "FILE [--automobile KEY] [--pad-days N] [--pad-distance N] [--as-of YYYY-MM-DD] "
            "[--metric] [--notify] | [FILE] --startup [--as-of YYYY-MM-DD] [--metric] [--notify]",
            "the upkeep tasks that are due (exit status 3 when something is)", runDueCommand},
        {"loan", "--amount A --rate R --months N [--schedule]",
            "the monthly payment of a loan, and its payment schedule", runLoanCommand},
        {"lease", "--amount A --rate R --months N --tax T --residual V [--schedule]",
            "the monthly payment of a lease with its sales tax, and its payment schedule",
            runLeaseCommand},
        {"report",
            "FILE REPORT --pdf OUT.pdf [--automobile KEY] [--from DATE] [--to DATE] "
            "[--types AMORS] [--metric] | FILE --layout NAME.rpt [--formula TEXT] --pdf OUT.pdf",
            "one of the six reports, or any layout, as a PDF file", runReportCommand,
            [](int, char*[]) { return true; }},
        {"analysis", "FILE --automobile KEY [--as-of YYYY-MM-DD] [--metric]",
            "the loan/lease, fuel and cost analysis of one automobile", runAnalysisCommand},
        {"graph",
            QStringLiteral("FILE --automobile KEY --graph %1 [--from YYYY-MM-DD] [--to YYYY-MM-DD] "
                           "[--metric] [--png|--svg|--pdf OUT]")
                .arg(graphCommandNames().join(QLatin1Char('|'))),
            "one monthly graph of one automobile as figures, and as a picture when asked",
            runGraphCommand, graphCommandDraws},
        {"import",
            QStringLiteral("FILE CSV --automobile KEY [--format %1 | --columns "
                           "FIELD=COLUMN[,FIELD=COLUMN...] [--kind fuel|service|expense] "
                           "[--type-values gas=WORD,mnt=WORD,oth=WORD]] [--separator CHAR] "
                           "[--date-order dmy|mdy|ymd] [--decimal-comma] [--dry-run]")
                .arg(formatKeywords().join(QLatin1Char('|'))),
            "one automobile's history from another tracker's CSV export, or from any CSV file "
            "by its columns",
            runImportCommand},
        {"export", "FILE OUT.csv [--automobile KEY] [--from YYYY-MM-DD] [--to YYYY-MM-DD]",
            "transactions to CSV (UTF-8, units in the header, ISO dates)", runExportCommand},
        {"undo-import", "FILE", "remove the last import while nothing newer was saved",
            runUndoImportCommand},
        {"backup", "FILE [--to DIR]",
            "keep a checked backup of a database, unless the newest one already holds it",
            runBackupCommand},
        {"backups", "FILE [--in DIR]",
            "the backups of a database: path, date, automobiles, transactions, reason",
            runBackupsCommand},
        {"restore", "FILE SNAPSHOT [--to DIR]",
            "restore a backup, keeping the database as it was as a backup first",
            runRestoreCommand},
    };
    return commands;
}
