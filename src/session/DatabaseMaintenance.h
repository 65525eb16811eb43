#pragma once

#include <QDateTime>
#include <QString>

struct AppContext;

// Utility > Database Maintenance, in the main window's menu and the transaction list's: the
// question, the refusal while a database is open, the file dialog, the check and compaction
// of the chosen file, and the message of how it went. Run it under the busy pointer; the
// prompts show the normal one while they are up.
void DatabaseMaintenance(AppContext& ctx);

// What a failed maintenance left on disk.
struct MaintenanceLeft {
    bool compacted = false; // the compacted copy took the file's place before the failure
    bool temporaryFile = false; // the temporary file of this run could not be removed
};

struct MaintenanceOutcome {
    bool completed = false;
    QString message; // what the user is told
    QString detail; // on a failure, the engine's own words behind the message
};

// The maintenance of one file, without the dialogue (also drivetally-cli compact): the
// integrity check, the compaction, and the maintenance log's row (CmpYes 1, dated `now`),
// which keeps the 30-day reminder away. The row is written into the compacted copy before it
// takes the file's place, so the file is either as it was or compacted with its row; a failed
// maintenance's message says which, as the disk shows it afterwards.
MaintenanceOutcome maintainDatabaseFile(const QString& path, const QDateTime& now);

// Texts of database maintenance, shared with the tests.
namespace MaintenanceText {
QString question();
QString closeFirst();
QString dialogTitle();
QString completed();
QString failed();
// The failure message with the reason and what was left under it.
QString failedBecause(const QString& reason, const MaintenanceLeft& left = {});
} // namespace MaintenanceText
