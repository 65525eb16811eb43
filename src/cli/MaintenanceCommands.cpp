// compact, convert: database maintenance, and the conversion of version-1.x files.
#include "cli/CliCommand.h"
#include "common/Clock.h"
#include "common/Format.h"
#include "common/Settings.h"
#include "session/Backups.h"
#include "session/DatabaseConversion.h"
#include "session/DatabaseMaintenance.h"
#include "store/Conversion.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/JetConversion.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "transactions/FuelChain.h"
#include "transactions/TaskLastOccurrence.h"

#include <QFileInfo>

namespace {

// Parses the one positional argument FILE, with the options the caller added to `parser`,
// and runs `work` on it; --help and usage errors end the run here.
template <typename Work>
int runOnFile(
    QCommandLineParser& parser, const QStringList& arguments, const QString& description, Work work)
{
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The database file."));
    if (const auto done = parseCliArguments(parser, arguments, 1, description))
        return *done;
    return work(QFileInfo(parser.positionalArguments().constFirst()).absoluteFilePath());
}

// A database of this version already: there is nothing to convert.
bool isVersion2Database(const QString& path)
{
    try {
        Database db = Database::open(path, Database::Access::ReadOnly);
        return db.scalar(QStringLiteral("SELECT OptDBVers FROM Opt WHERE OptKey = ?"),
                     {schema::kVersionKey})
                   .toDouble()
            == schema::kDatabaseVersion;
    } catch (const StoreError&) {
        return false;
    }
}

// The problems the conversion passes over, as they come.
class PrintedProblems final : public ConversionProgress {
public:
    void creationProgress(int) override { }
    void copyProgress(int) override { }
    void status(const QString&) override { }
    void problem(const QString& message) override
    {
        cliErr() << "drivetally-cli: " << message << '\n';
    }
};

int convert(const QString& path, bool metric)
{
    const QString refused
        = QStringLiteral("drivetally-cli: %1 was not converted and is as it was: ");
    const std::optional<OldEngineFile> old = examineOldEngineFile(path);
    if (old && !old->convertible()) {
        cliErr() << refused.arg(path) << "it is " << old->description() << ".\n";
        return CliFailure;
    }
    try {
        if (!old)
            readVersion1xVersion(path);
    } catch (const StoreError& e) {
        cliErr()
            << refused.arg(path)
            << (isVersion2Database(path)
                       ? QStringLiteral("it is a database of version 2.0 already")
                       : QStringLiteral("it is not a database of version 1.x (%1)").arg(e.reason()))
            << ".\n";
        return CliFailure;
    }
    const QString base = keptFileBase(path);
    if (base.isEmpty()) {
        cliErr() << refused.arg(path)
                 << "its name has no extension, from which the name of the kept old database is "
                    "made.\n";
        return CliFailure;
    }
    PrintedProblems problems;
    const ConversionOutcome outcome
        = convertDatabaseFile(path, keptFileName(base, path), SystemClock().now(),
            {[metric](const Database& db, qint32 autKey) { RecalcFuelEconomy(db, autKey, metric); },
                RecalcTaskLastOccurrence},
            &problems);
    if (!outcome.converted) {
        // What the conversion left, as the screen says it.
        cliErr() << outcome.message << '\n';
        return CliFailure;
    }
    const ConversionResult& result = outcome.result;
    cliOut() << "Converted " << path;
    if (old)
        cliOut() << ", " << old->description() << ",";
    cliOut() << " to version 2.0; the old database is kept as " << result.keptPath << ".\n";
    for (const QString& note : result.notes)
        cliOut() << note << '\n';
    cliOut() << "Rows:\n";
    for (const auto& [table, rows] : result.rows)
        cliOut() << "  " << table.leftJustified(12) << ' ' << rows << '\n';
    return CliSuccess;
}

} // namespace

int runCompactCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    return runOnFile(parser, arguments,
        QStringLiteral("Checks and compacts a Drivetally database, as Utility > Database "
                       "Maintenance does, and notes the maintenance in it. The file must not be "
                       "in use; it is a whole database under its name at every moment."),
        [](const QString& file) {
            // The compaction rewrites the whole file: it is kept as it was first.
            const BackupAttempt backup = keepBackupOf(file, backupPlace(*Settings::forUser(), file),
                SnapshotReason::Compaction, SystemClock().now());
            if (!backup.outcome && !backup.fileRefused)
                cliErr() << "drivetally-cli: warning: " << backup.failure << '\n';
            const MaintenanceOutcome outcome = maintainDatabaseFile(file, SystemClock().now());
            (outcome.completed ? cliOut() : cliErr()) << outcome.message << '\n';
            if (!outcome.detail.isEmpty())
                cliErr() << "drivetally-cli: detail: " << outcome.detail << '\n';
            return outcome.completed ? CliSuccess : CliFailure;
        });
}

int runConvertCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption metric(QStringLiteral("metric"),
        QStringLiteral("The household's distances are kilometres (for the fill-ups' economy)."));
    parser.addOption(metric);
    return runOnFile(parser, arguments,
        QStringLiteral("Converts a database of version 1.x, or a file of the old database engine "
                       "(Jet 3 or Jet 4) with schema 2.0, to version 2.0 in place, as opening it "
                       "would: the old file is kept beside it, unchanged, under the first free "
                       "name of NAME.v10, NAME.001, NAME.002, ..."),
        [&](const QString& file) { return convert(file, parser.isSet(metric)); });
}
