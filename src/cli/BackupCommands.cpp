// backup, backups, restore: the backups of a database, as File > Restore from Backup... lists
// and restores them.
#include "cli/CliCommand.h"
#include "common/Clock.h"
#include "common/DateText.h"
#include "common/Settings.h"
#include "session/Backups.h"
#include "store/Database.h"
#include "store/Snapshots.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The folder of the user's option, unless the command line names another.
SnapshotPlace backupPlaceFor(const QString& database, const QString& folder)
{
    return folder.isEmpty() ? backupPlace(*Settings::forUser(), database)
                            : snapshotPlace(database, folder);
}

QCommandLineOption backupFolderOption(const char* name, const char* description)
{
    return QCommandLineOption(
        QLatin1String(name), QLatin1String(description), QStringLiteral("DIR"));
}

const char* const kBackupFolderText
    = "Keep the backups in DIR (each database's in a folder DIR/NAME.backups of its own) "
      "instead of the folder chosen in File > Options, or beside the database.";

int keepCliBackup(const QString& database, const SnapshotPlace& place)
{
    // A backup is of a database that opening would take: every check first, changing nothing.
    if (!openCliDatabaseForReading(database))
        return CliFailure;
    try {
        const SnapshotOutcome outcome
            = takeSnapshot(database, place, SnapshotReason::Request, SystemClock().now());
        // What it holds, as the list shows it.
        Snapshot kept = outcome.snapshot;
        for (const Snapshot& s : listSnapshots(database, place)) {
            if (s.path == kept.path)
                kept = s;
        }
        const QString contents = BackupText::contentsText(kept, QLocale::c());
        if (outcome.taken)
            cliOut() << "Kept " << QDir::toNativeSeparators(kept.path) << " (" << contents
                     << ").\n";
        else
            cliOut() << "The newest backup, " << QDir::toNativeSeparators(kept.path)
                     << ", already holds " << database << " as it is (" << contents << ").\n";
    } catch (const StoreError& e) {
        printFailure(QStringLiteral("no backup of %1 was kept in %2")
                         .arg(database, QDir::toNativeSeparators(place.folder)),
            BackupText::failureReason(e), e.detail());
        return CliFailure;
    }
    return CliSuccess;
}

QString backupCountOrBlank(const std::optional<qint64>& number)
{
    return number ? QString::number(*number) : QString();
}

int listCliBackups(const QString& database, const SnapshotPlace& place)
{
    const std::vector<Snapshot> snapshots = listSnapshots(database, place);
    if (snapshots.empty()) {
        cliErr() << "drivetally-cli: " << database << " has no backups in "
                 << QDir::toNativeSeparators(place.folder) << ".\n";
        return CliSuccess;
    }
    // One line a backup, newest first, its fields apart by tabs: the path, when it was taken,
    // the automobiles and the transactions in it, and what was about to happen.
    for (const Snapshot& s : snapshots) {
        cliOut() << QDir::toNativeSeparators(s.path) << '\t'
                 << s.taken.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << '\t'
                 << backupCountOrBlank(s.automobiles) << '\t' << backupCountOrBlank(s.transactions)
                 << '\t' << occasionText(s.occasion) << '\n';
    }
    return CliSuccess;
}

int restoreCliBackup(const QString& database, const QString& snapshot, const SnapshotPlace& place)
{
    try {
        const RestoreOutcome outcome
            = restoreSnapshot(database, place, snapshot, SystemClock().now());
        cliOut() << "Restored " << database << " from " << snapshot;
        if (outcome.kept)
            cliOut() << (outcome.kept->taken ? "; the database as it was is kept as "
                                             : "; the database as it was is already kept as ")
                     << QDir::toNativeSeparators(outcome.kept->snapshot.path);
        cliOut() << ".\n";
    } catch (const StoreError& e) {
        printFailure(QStringLiteral("%1 was not restored and is as it was").arg(database),
            e.reason(), e.detail());
        return CliFailure;
    }
    return CliSuccess;
}

QString absoluteCliPath(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

int runBackupCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The database file."));
    const QCommandLineOption to = backupFolderOption("to", kBackupFolderText);
    parser.addOption(to);
    if (const auto done = parseCliArguments(parser, arguments, 1,
            QStringLiteral("Keeps a backup of a Drivetally database, as the program keeps one "
                           "whenever it opens a database: a checked copy, named with the date "
                           "and time, in NAME.backups beside the database (or in the folder "
                           "chosen in File > Options), unless the newest backup already holds "
                           "the database as it is. The newest ten backups are kept, and one a "
                           "month for the last twelve months.")))
        return *done;
    const QString database = absoluteCliPath(parser.positionalArguments().at(0));
    return keepCliBackup(database, backupPlaceFor(database, parser.value(to)));
}

int runBackupsCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The database file."));
    const QCommandLineOption in = backupFolderOption(
        "in", "Look for the backups in DIR/NAME.backups, as backup --to DIR keeps them.");
    parser.addOption(in);
    if (const auto done = parseCliArguments(parser, arguments, 1,
            QStringLiteral("Lists the backups of a Drivetally database, newest first, as File > "
                           "Restore from Backup... lists them: one line a backup, with the "
                           "fields path, date and time, automobiles, transactions, and what was "
                           "about to happen when it was taken, separated by tabs.")))
        return *done;
    const QString database = absoluteCliPath(parser.positionalArguments().at(0));
    return listCliBackups(database, backupPlaceFor(database, parser.value(in)));
}

int runRestoreCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The database file."));
    parser.addPositionalArgument(
        QStringLiteral("SNAPSHOT"), QStringLiteral("The backup to restore, as backups lists it."));
    const QCommandLineOption to = backupFolderOption("to", kBackupFolderText);
    parser.addOption(to);
    if (const auto done = parseCliArguments(parser, arguments, 2,
            QStringLiteral("Restores a backup over a Drivetally database, as File > Restore "
                           "from Backup... does: the backup must pass every check that opening "
                           "makes, the database as it is is kept as a backup first, and the "
                           "restored copy takes the database's place in one step, so that the "
                           "file is whole at every moment. The database must not be in use.")))
        return *done;
    const QString database = absoluteCliPath(parser.positionalArguments().at(0));
    return restoreCliBackup(database, absoluteCliPath(parser.positionalArguments().at(1)),
        backupPlaceFor(database, parser.value(to)));
}
