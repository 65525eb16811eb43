#include "session/Backups.h"

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/DateText.h"
#include "common/Format.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "session/DatabaseSession.h"
#include "store/StoreError.h"

#include <QDir>
#include <QRegularExpression>

namespace {

QString backupCountText(qint64 count, const char* one, const char* many, const QLocale& locale)
{
    return formatPattern(double(count), QStringLiteral("#,##0"), locale) + QLatin1Char(' ')
        + QLatin1String(count == 1 ? one : many);
}

// "taken when the database was opened", "taken before deleting "Blue Sedan"", ...
QString backupTakenWhy(const SnapshotOccasion& occasion)
{
    switch (occasion.reason) {
    case SnapshotReason::Unknown:
        return {};
    case SnapshotReason::Opening:
        return QStringLiteral(", taken when the database was opened,");
    case SnapshotReason::Request:
        return QStringLiteral(", taken on request,");
    default:
        return QStringLiteral(", taken before ") + occasionText(occasion) + QLatin1Char(',');
    }
}

} // namespace

namespace BackupText {

QString failureReason(const StoreError& error)
{
    switch (error.kind()) {
    case StoreError::Kind::ReadOnly:
        return QStringLiteral("the backup folder cannot be written to");
    case StoreError::Kind::Disk:
        return QStringLiteral("the disk could not be written to (it may be full)");
    default:
        return error.reason();
    }
}

QString takenText(const QDateTime& taken, const QLocale& locale)
{
    // The locale's short time to the minute: C's keeps the seconds, which say nothing here.
    QString time = locale.timeFormat(QLocale::ShortFormat);
    time.remove(QRegularExpression(QStringLiteral("[:.]ss?")));
    return dateFieldText(taken.date(), locale) + QLatin1Char(' ')
        + locale.toString(taken.time(), time);
}

QString contentsText(const Snapshot& snapshot, const QLocale& locale)
{
    if (!snapshot.automobiles || !snapshot.transactions)
        return {};
    return backupCountText(*snapshot.automobiles, "automobile", "automobiles", locale)
        + QStringLiteral(" and ")
        + backupCountText(*snapshot.transactions, "transaction", "transactions", locale);
}

QString failed(const QString& folder, const QString& reason)
{
    return QStringLiteral("A backup of the database could not be kept in ")
        + QDir::toNativeSeparators(folder) + QStringLiteral(" because ") + reason
        + QStringLiteral(".  The work goes on and is saved as usual, but without a backup to go "
                         "back to.");
}

QString failedWhileOpen(const QString& failure)
{
    return failure
        + QStringLiteral("  File > Options chooses the folder for backups.  You are told this "
                         "once while the database is open.");
}

QString failedBeforeMaintenance(const QString& failure)
{
    return failure + QStringLiteral("  File > Options chooses the folder for backups.");
}

QString restoreQuestion(const Snapshot& snapshot)
{
    QString question = QStringLiteral("Restore the backup of ") + takenText(snapshot.taken)
        + backupTakenWhy(snapshot.occasion);
    if (const QString contents = contentsText(snapshot); !contents.isEmpty())
        question += QStringLiteral(" with ") + contents;
    if (question.endsWith(QLatin1Char(',')))
        question.chop(1);
    return question
        + QStringLiteral("?  It takes the place of everything in the database now; the database "
                         "as it is now is kept as a backup first, so that you can come back to "
                         "it.");
}

QString restored(const Snapshot& restored, const std::optional<SnapshotOutcome>& kept)
{
    QString text = QStringLiteral("The database was restored from the backup of ")
        + takenText(restored.taken) + QStringLiteral(".");
    if (kept) {
        text += (kept->taken ? QStringLiteral("  The database as it was is kept as the backup of ")
                             : QStringLiteral("  The database as it was is already kept as the "
                                              "backup of "))
            + takenText(kept->snapshot.taken) + QStringLiteral(".");
    }
    return text;
}

QString restoreFailed(const QString& reason)
{
    return QStringLiteral("The backup could not be restored because ") + reason
        + QStringLiteral(".  The database was left as it was.");
}

} // namespace BackupText

SnapshotPlace backupPlace(const Settings& settings, const QString& database)
{
    return snapshotPlace(database, settings.backupFolder());
}

BackupAttempt keepBackupOf(const QString& database, const SnapshotPlace& place,
    const SnapshotOccasion& occasion, const QDateTime& now)
{
    BackupAttempt attempt;
    try {
        attempt.outcome = takeSnapshot(database, place, occasion, now);
    } catch (const StoreError& e) {
        attempt.failure = BackupText::failed(place.folder, BackupText::failureReason(e));
        attempt.detail = e.detail();
        const StoreError::Kind kind = e.kind();
        attempt.fileRefused = kind == StoreError::Kind::NotADatabase
            || kind == StoreError::Kind::NotFound || kind == StoreError::Kind::Damaged;
    }
    return attempt;
}

void KeepBackup(AppContext& ctx, const SnapshotOccasion& occasion)
{
    if (!ctx.databaseOpen())
        return;
    const BackupAttempt attempt = keepBackupOf(
        ctx.CurrentDbPath, backupPlace(ctx.settings, ctx.CurrentDbPath), occasion, ctx.clock.now());
    if (attempt.outcome || ctx.backupFailureTold)
        return;
    ctx.backupFailureTold = true;
    ctx.prompts.inform(
        BackupText::failedWhileOpen(attempt.failure), Prompts::Icon::Warning, attempt.detail);
}

OpenOutcome RestoreFromBackup(AppContext& ctx, const QString& snapshot)
{
    if (!ctx.databaseOpen())
        return OpenOutcome::Cancelled;
    const QString path = ctx.CurrentDbPath;
    const SnapshotPlace place = backupPlace(ctx.settings, path);
    // What the user chose, as the list showed it.
    Snapshot chosen;
    chosen.path = snapshot;
    for (const Snapshot& s : listSnapshots(path, place)) {
        if (QFileInfo(s.path).absoluteFilePath() == QFileInfo(snapshot).absoluteFilePath())
            chosen = s;
    }

    if (ctx.beforeLeavingDatabase)
        ctx.beforeLeavingDatabase();
    EndUsage(ctx);
    ctx.CurrentUseKey = 0;
    try {
        const RestoreOutcome outcome = restoreSnapshot(path, place, snapshot, ctx.clock.now());
        ctx.prompts.inform(BackupText::restored(chosen, outcome.kept), Prompts::Icon::Information);
    } catch (const StoreError& e) {
        ctx.prompts.inform(
            BackupText::restoreFailed(e.reason()), Prompts::Icon::Information, e.detail());
    }
    ctx.CurrentDbPath = path;
    return OpenDatabase(ctx);
}
