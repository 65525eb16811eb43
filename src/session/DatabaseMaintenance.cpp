#include "session/DatabaseMaintenance.h"

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/DateText.h"
#include "common/Prompts.h"
#include "session/Backups.h"
#include "store/Compaction.h"
#include "store/Database.h"
#include "store/FileReplacement.h"
#include "store/FileSteps.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFileInfo>

namespace MaintenanceText {

QString question()
{
    return QStringLiteral(
        "Before continuing with DataBase Maintenance please make sure that you have a backup "
        "copy of the database file.  This process may take a few minutes depending on "
        "database size.  Do you wish to continue?");
}

QString closeFirst()
{
    return QStringLiteral("Please close the current database before performing DataBase "
                          "Maintenance");
}

QString dialogTitle()
{
    return QStringLiteral("Select Database for Maintenance");
}

QString completed()
{
    return QStringLiteral("DataBase Maintenance has completed successfully");
}

QString failed()
{
    return QStringLiteral("DataBase Maintenance did not complete successfully");
}

QString failedBecause(const QString& reason, const MaintenanceLeft& left)
{
    QString sentence = reason;
    if (!sentence.isEmpty())
        sentence[0] = sentence[0].toUpper();
    QString message = failed() + QStringLiteral("\n\n") + sentence
        + (left.compacted
                ? QStringLiteral(".  The database was compacted all the same, and the maintenance "
                                 "is noted in it.")
                : QStringLiteral(".  The database was left as it was."));
    if (left.temporaryFile)
        message += QStringLiteral("  The temporary file DBMntTmp.mdb could not be removed; the "
                                  "next maintenance in that folder removes it.");
    return message;
}

} // namespace MaintenanceText

MaintenanceOutcome maintainDatabaseFile(const QString& path, const QDateTime& now)
{
    // What a failure left is read from the disk: which file is under the name, and whether a
    // temporary file of this run stayed.
    const QString file = fileReplacement::realFilePath(path);
    const QString temporary = maintenanceTemporaryPath(file);
    const std::optional<fileSteps::FileIdentity> before = fileSteps::identityOf(file);
    const bool temporaryBefore = QFileInfo::exists(temporary);
    try {
        compactDatabaseFile(file, [&](const Database& copy) {
            copy.exec(QStringLiteral("INSERT INTO USysLogCmp (CmpDate, CmpYes) VALUES (?, 1)"),
                {toDbDateTime(now)});
        });
    } catch (const StoreError& e) {
        MaintenanceLeft left;
        // Only the compacted copy, with its maintenance row, ever takes the file's name.
        const std::optional<fileSteps::FileIdentity> after = fileSteps::identityOf(file);
        left.compacted = before && after && *after != *before;
        left.temporaryFile = !temporaryBefore && QFileInfo::exists(temporary);
        return {false, MaintenanceText::failedBecause(e.reason(), left), e.detail()};
    }
    return {true, MaintenanceText::completed(), {}};
}

void DatabaseMaintenance(AppContext& ctx)
{
    using Icon = Prompts::Icon;
    if (!ctx.prompts.askYesNo(MaintenanceText::question(), Icon::Information, Prompts::Answer::Yes))
        return;
    // The file must be the maintenance's alone, and the open one is in this program's hands.
    if (ctx.databaseOpen()) {
        ctx.prompts.inform(MaintenanceText::closeFirst(), Icon::Information);
        return;
    }
    const QString chosen = ctx.prompts.chooseOpenFile(MaintenanceText::dialogTitle());
    if (chosen.isEmpty())
        return;
    const QString path = QDir::toNativeSeparators(chosen);
    // The compaction rewrites the whole file: it is kept as it was first. A file that is not a
    // database of ours is refused by the compaction itself.
    const BackupAttempt backup = keepBackupOf(
        path, backupPlace(ctx.settings, path), SnapshotReason::Compaction, ctx.clock.now());
    if (!backup.outcome && !backup.fileRefused)
        ctx.prompts.inform(
            BackupText::failedBeforeMaintenance(backup.failure), Icon::Warning, backup.detail);
    const MaintenanceOutcome outcome = maintainDatabaseFile(path, ctx.clock.now());
    ctx.prompts.inform(outcome.message, Icon::Information, outcome.detail);
}
