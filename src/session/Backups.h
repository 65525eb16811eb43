#pragma once

#include "store/Snapshots.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

struct AppContext;
class Settings;
class StoreError;
enum class OpenOutcome;

// The backups of the open database as the user meets them: kept at the start of every usage
// period and before work that removes much at once, a failure told once and the work going
// on, and File > Restore from Backup... The snapshots themselves are in store/Snapshots.h.

// Where the backups of `database` are kept: beside it, or in the folder chosen in the options.
SnapshotPlace backupPlace(const Settings& settings, const QString& database);

// What came of keeping a backup before a piece of work.
struct BackupAttempt {
    std::optional<SnapshotOutcome> outcome; // none when no backup could be kept
    QString failure; // then what the user is told
    QString detail; // and the engine's or the system's own words
    // The database itself could not be read as a Drivetally database: there is nothing to
    // keep, and the work that was to follow refuses the file with its own message.
    bool fileRefused = false;
};

// Keeps a backup of `database` (see takeSnapshot); never throws.
BackupAttempt keepBackupOf(const QString& database, const SnapshotPlace& place,
    const SnapshotOccasion& occasion, const QDateTime& now);

// Keeps a backup of the open database before `occasion`. A backup that cannot be kept is told
// once while the database is open (a warning that the work goes on without one); the work
// goes on either way.
void KeepBackup(AppContext& ctx, const SnapshotOccasion& occasion);

// File > Restore from Backup...: the open database is left (its screens give up their unsaved
// work, its usage period ends), `snapshot` is restored over it (the database as it was is
// kept as a backup first), the user is told how it went, and the database is opened again,
// restored or, when the restore failed, as it was.
OpenOutcome RestoreFromBackup(AppContext& ctx, const QString& snapshot);

// Texts of the backups, shared with the screen, drivetally-cli and the tests.
namespace BackupText {
// Why a backup could not be kept, in words about the backup folder rather than the database.
QString failureReason(const StoreError& error);
// When a backup was taken, as the restore list shows it: the date as date fields show it and
// the locale's short time ("12/15/2026 9:05 AM").
QString takenText(const QDateTime& taken, const QLocale& locale = QLocale());
// "2 automobiles and 1,204 transactions"; empty when not known.
QString contentsText(const Snapshot& snapshot, const QLocale& locale = QLocale());
// A backup that could not be kept: the reason, and that the work goes on.
QString failed(const QString& folder, const QString& reason);
// The same as told while working in the open database, and before database maintenance.
QString failedWhileOpen(const QString& failure);
QString failedBeforeMaintenance(const QString& failure);
// The question before a restore.
QString restoreQuestion(const Snapshot& snapshot);
QString restored(const Snapshot& restored, const std::optional<SnapshotOutcome>& kept);
QString restoreFailed(const QString& reason);
} // namespace BackupText
