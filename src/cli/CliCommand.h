#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>
#include <vector>

struct FileCheck;

// One subcommand of drivetally-cli: its name, a line for the usage text, and the function that
// runs it. Each subcommand lives in a file of its own and adds one row to cliCommands().
struct CliCommand {
    const char* name;
    QString synopsis; // the arguments, as the usage text shows them
    const char* summary; // what it does, in a few words
    // Runs the subcommand on its arguments: the first is "drivetally-cli NAME", as a parser
    // expects the program's name.
    int (*run)(const QStringList& arguments);
    // Whether this run draws (a picture of a chart): it then gets the widgets' application on
    // the offscreen platform instead of the plain one. None: it never draws.
    bool (*draws)(int argc, char* argv[]) = nullptr;
};

const std::vector<CliCommand>& cliCommands();

// Exit statuses every subcommand keeps to.
enum CliExit {
    CliSuccess = 0,
    CliFailure = 1, // refused or failed; the reason is on stderr and nothing was changed
    CliUsage = 2, // the arguments were wrong
    CliDue = 3, // `due`: something is due
};

QTextStream& cliOut();
QTextStream& cliErr();
// Where a subcommand says what it did beside the output file it writes: stdout, or stderr when
// that file is standard output itself (drivetally-cli export FILE /dev/stdout), which then
// holds the output alone.
QTextStream& cliOutBeside(const QString& output);

// The usage text of every subcommand.
QString cliUsage();

// Parses a subcommand's arguments with `--help` added. Returns the exit status when the run
// ends here: 0 after printing the help, 2 after printing what was wrong. `positional` is how
// many positional arguments the subcommand takes, exactly, or at least when `atMost` is more.
std::optional<int> parseCliArguments(QCommandLineParser& parser, const QStringList& arguments,
    int positional, const QString& description, int atMost = -1);

// Prints on stderr why the work failed: "drivetally-cli: <what> because <reason>." and, on a
// second line, the detail (the engine's own words) when there is one.
void printFailure(const QString& what, const QString& reason, const QString& detail = {});

// Opens a database for a subcommand that changes it, after every check the program's own
// opening makes (an interrupted save is rolled back only when that leaves a sound file). When
// the file is not sound, prints why, changes nothing and returns no connection.
std::optional<class Database> openCliDatabaseForWork(const QString& path);
// Opens a database for a subcommand that only reads it, after the same checks, on a connection
// that cannot write: a file that cannot be written to is read all the same, and nothing is
// changed (an interrupted save or a file in write-ahead log mode is refused with how to mend
// it). When the file is not sound, prints why and returns no connection.
std::optional<class Database> openCliDatabaseForReading(const QString& path);

// Why a file that is not there, is a folder, or that the checks refuse cannot be worked in, in
// the words of a refusal: what fits after "because", and the detail for a second line.
struct CliRefusal {
    QString reason;
    QString detail;
};
CliRefusal cliRefusal(const FileCheck& check);
// Prints the complaint when `path` names nothing or a folder; true when it did.
bool refuseMissingOrFolder(const QString& path);

// When `path` is a file of the old database engine: prints on stderr what it is ("... is a
// database of the old engine (Jet 4) with schema 2.0; convert it with drivetally-cli convert
// ...") and returns true. `everyRow`: reads every row a conversion would read, to tell a
// damaged file.
bool toldOldEngineFile(const QString& path, bool everyRow);

// Reads an ISO date option (YYYY-MM-DD); prints the complaint and returns no value when it is
// not one.
std::optional<class QDate> cliDateOption(const QCommandLineParser& parser, const QString& name);
