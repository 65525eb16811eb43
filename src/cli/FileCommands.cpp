// create, info, sample: making and describing database files.
#include "cli/CliCommand.h"
#include "common/Clock.h"
#include "common/Format.h"
#include "sample/SampleHousehold.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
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
        cliErr() << "drivetally-cli: could not create " << absolute << ": " << e.engineText()
                 << '\n';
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
        cliErr() << "drivetally-cli: could not create " << absolute << ": " << e.engineText()
                 << '\n';
        return CliFailure;
    }
    return CliSuccess;
}

int info(const QString& path)
{
    try {
        Database db = Database::open(path, Database::Access::ReadOnly);
        QSqlQuery opt = db.query(QStringLiteral("SELECT OptDBVers, OptLastUse, OptLastAut, "
                                                "OptLastAutCat, OptLastLog, OptLastLogCat "
                                                "FROM Opt WHERE OptKey = ?"),
            {schema::kVersionKey});
        if (!opt.next()) {
            cliErr() << "drivetally-cli: " << path << " has no version record.\n";
            return CliFailure;
        }
        cliOut() << "Database: " << QFileInfo(path).absoluteFilePath() << '\n';
        cliOut() << "Version: " << formatPattern(opt.value(0).toDouble(), QStringLiteral("0.0"))
                 << '\n';
        static const char* const counters[]
            = {"OptLastUse", "OptLastAut", "OptLastAutCat", "OptLastLog", "OptLastLogCat"};
        for (int i = 0; i < 5; ++i)
            cliOut() << counters[i] << ": " << opt.value(i + 1).toLongLong() << '\n';
        opt.finish();

        cliOut() << "Rows:\n";
        for (const schema::Table& t : schema::tables()) {
            const QString name = QLatin1String(t.name);
            if (!db.hasTable(name)) {
                cliOut() << "  " << name.leftJustified(12) << " missing\n";
                continue;
            }
            // The name comes from our own schema, never from outside.
            const qlonglong rows
                = db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(name)).toLongLong();
            cliOut() << "  " << name.leftJustified(12) << ' ' << rows << '\n';
        }
        cliOut() << "Integrity check: "
                 << db.scalar(QStringLiteral("PRAGMA integrity_check")).toString() << '\n';
    } catch (const StoreError& e) {
        cliErr() << "drivetally-cli: " << path << " is not a Drivetally database that can be read ("
                 << e.engineText() << ").\n";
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
        QStringLiteral("Prints the version, the key counters, the rows of every table and an "
                       "integrity check of a Drivetally database."),
        info);
}

int runSampleCommand(const QStringList& arguments)
{
    return runWithFile(arguments,
        QStringLiteral("Makes a database with a small sample household (two automobiles, three "
                       "years), for trying the program."),
        sample);
}
