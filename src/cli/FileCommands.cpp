// create, info, sample: making and describing database files.
#include "cli/CliCommand.h"
#include "common/Clock.h"
#include "common/Format.h"
#include "sample/SampleHousehold.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/FileExamination.h"
#include "store/JetReader.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace {

int create(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (QFileInfo::exists(absolute)) {
        cliErr() << "drivetally-cli: " << absolute << " already exists; nothing was changed.\n";
        return CliFailure;
    }
    try {
        SystemClock clock;
        createDatabaseFile(absolute, clock.now());
    } catch (const StoreError& e) {
        printFailure(QStringLiteral("could not create %1").arg(absolute), e.reason(), e.detail());
        return CliFailure;
    }
    cliOut() << "Created " << absolute << '\n';
    return CliSuccess;
}

int sample(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (QFileInfo::exists(absolute)) {
        cliErr() << "drivetally-cli: " << absolute << " already exists; nothing was changed.\n";
        return CliFailure;
    }
    SampleOptions options;
    options.automobiles = 2;
    options.years = 3;
    options.lastDay = SystemClock().today();
    try {
        const SampleSummary made = writeSampleHousehold(absolute, options);
        cliOut() << "Created " << absolute << " with " << made.automobiles << " automobiles, "
                 << made.fillUps << " fill-ups, " << made.maintenance << " maintenance visits and "
                 << made.otherExpenses << " other expenses.\n";
    } catch (const StoreError& e) {
        printFailure(QStringLiteral("could not create %1").arg(absolute), e.reason(), e.detail());
        return CliFailure;
    }
    return CliSuccess;
}

// The version record and its counters, as far as the file lets them be read.
void printVersionRecord(const Database& db)
{
    try {
        QSqlQuery opt = db.query(QStringLiteral("SELECT OptDBVers, OptLastUse, OptLastAut, "
                                                "OptLastAutCat, OptLastLog, OptLastLogCat "
                                                "FROM Opt WHERE OptKey = ?"),
            {schema::kVersionKey});
        if (!opt.next()) {
            cliOut() << "Version: no version record\n";
            return;
        }
        cliOut() << "Version: " << formatPattern(opt.value(0).toDouble(), QStringLiteral("0.0"))
                 << '\n';
        static const char* const counters[]
            = {"OptLastUse", "OptLastAut", "OptLastAutCat", "OptLastLog", "OptLastLogCat"};
        for (int i = 0; i < 5; ++i)
            cliOut() << counters[i] << ": " << opt.value(i + 1).toLongLong() << '\n';
        opt.finish();
    } catch (const StoreError& e) {
        cliOut() << "Version: the version record cannot be read (" << e.reason() << ")\n";
    }
}

// Every row the engine's full check reports, and every value that does not fit its field
// (which the engine tests only on a connection that may write); true when nothing is wrong.
bool printIntegrityCheck(const Database& db)
{
    QSqlQuery q = db.query(QStringLiteral("PRAGMA integrity_check"));
    QStringList found;
    while (q.next()) {
        // A row may hold several problems, one a line, after a heading of the engine's.
        for (const QString& line : q.value(0).toString().split(QLatin1Char('\n'))) {
            if (!line.isEmpty() && !line.startsWith(QLatin1String("*** ")))
                found.append(line);
        }
    }
    q.finish();
    if (const QStringList misfits = valuesThatDoNotFit(db); !misfits.isEmpty()) {
        found.removeAll(QStringLiteral("ok"));
        found += misfits;
    }
    if (found == QStringList({QStringLiteral("ok")})) {
        cliOut() << "Integrity check: ok\n";
        return true;
    }
    cliOut() << "Integrity check: " << found.size()
             << (found.size() == 1 ? " problem\n" : " problems\n");
    for (const QString& line : found)
        cliOut() << "  " << line << '\n';
    return false;
}

// A file of the old engine: its engine and its tables with the rows their definitions count,
// then what it is.
int oldEngineInfo(const QString& path)
{
    try {
        const jet::Snapshot contents = jet::Snapshot::read(path);
        cliOut() << "Database: " << QFileInfo(path).absoluteFilePath() << '\n'
                 << "Engine: " << jet::engineName(contents.engine()) << '\n'
                 << "Rows:\n";
        for (const jet::Table& t : contents.tables())
            cliOut() << "  " << t.name.leftJustified(12) << ' ' << t.storedRows << '\n';
    } catch (const StoreError& e) {
        printFailure(QStringLiteral("%1 could not be read").arg(path), e.reason(), e.detail());
    }
    toldOldEngineFile(path, true);
    return CliFailure;
}

int info(const QString& path)
{
    if (refuseMissingOrFolder(path))
        return CliFailure;
    if (jet::engineOf(path))
        return oldEngineInfo(path);
    // The engine reads such a file only with files of its own beside it.
    if (inWriteAheadLogMode(path)) {
        const FileCheck check = checkDatabaseFile(path);
        printFailure(QStringLiteral("%1 is not a Drivetally database that can be read").arg(path),
            check.reason, check.detail);
        return CliFailure;
    }
    // The file as it is to be read: an interrupted save is rolled back first, when that leaves
    // a sound database.
    if (hasInterruptedSave(path)) {
        const FileCheck after = rollBackInterruptedSave(path);
        if (!after.sound()) {
            printFailure(
                QStringLiteral("%1 holds an interrupted save, which was left as it was,").arg(path),
                QStringLiteral("rolling it back would leave a database that is not sound: ")
                    + after.problems.join(QStringLiteral("; ")),
                after.detail);
            return CliFailure;
        }
        cliOut() << "An interrupted save was rolled back: the database is as it was before it.\n";
    }
    const FileCheck check = checkDatabaseFile(path);
    if (check.verdict == FileCheck::Verdict::CannotOpen) {
        printFailure(QStringLiteral("%1 is not a Drivetally database that can be read").arg(path),
            check.reason, check.detail);
        return CliFailure;
    }
    bool intact = false;
    try {
        Database db = Database::open(path, Database::Access::ReadOnly);
        cliOut() << "Database: " << QFileInfo(path).absoluteFilePath() << '\n';
        printVersionRecord(db);
        cliOut() << "Rows:\n";
        for (const schema::Table& t : schema::tables()) {
            const QString name = QLatin1String(t.name);
            if (!db.hasTable(name)) {
                cliOut() << "  " << name.leftJustified(12) << " missing\n";
                continue;
            }
            try {
                // The name comes from our own schema, never from outside.
                const qlonglong rows
                    = db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(name))
                          .toLongLong();
                cliOut() << "  " << name.leftJustified(12) << ' ' << rows << '\n';
            } catch (const StoreError& e) {
                // A damaged table is one problem among others: the rest is still told.
                cliOut() << "  " << name.leftJustified(12) << " cannot be read (" << e.reason()
                         << ")\n";
            }
        }
        intact = printIntegrityCheck(db);
    } catch (const StoreError& e) {
        printFailure(
            QStringLiteral("%1 could not be read to the end").arg(path), e.reason(), e.detail());
        return CliFailure;
    }
    for (const QString& problem : check.problems)
        cliErr() << "drivetally-cli: " << path << ": " << problem << ".\n";
    if (!check.sound() || !intact) {
        cliErr() << "drivetally-cli: " << path << " is not a sound Drivetally database.\n";
        return CliFailure;
    }
    return CliSuccess;
}

// The one positional argument FILE of the three commands below.
std::optional<QString> fileArgument(const QStringList& arguments, const QString& description)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The database file."));
    if (const auto done = parseCliArguments(parser, arguments, 1, description)) {
        // --help ends the run well, a usage error badly; both are told by the status.
        return *done == CliSuccess ? std::optional<QString>(QString()) : std::nullopt;
    }
    return parser.positionalArguments().constFirst();
}

int runWithFile(
    const QStringList& arguments, const QString& description, int (*work)(const QString&))
{
    const std::optional<QString> file = fileArgument(arguments, description);
    if (!file)
        return CliUsage;
    if (file->isEmpty())
        return CliSuccess;
    return work(*file);
}

} // namespace

int runCreateCommand(const QStringList& arguments)
{
    return runWithFile(arguments,
        QStringLiteral("Makes a new, empty Drivetally database; missing folders are made."),
        create);
}

int runInfoCommand(const QStringList& arguments)
{
    return runWithFile(arguments,
        QStringLiteral("Prints the version, the key counters, the rows of every table and every "
                       "problem of a full integrity check of a Drivetally database. A save that "
                       "was interrupted is rolled back first, when that leaves a sound database. "
                       "Exits 1 when the database is not sound."),
        info);
}

int runSampleCommand(const QStringList& arguments)
{
    return runWithFile(arguments,
        QStringLiteral("Makes a database with a small sample household (two automobiles, three "
                       "years), for trying the program."),
        sample);
}
