#pragma once

#include <QDateTime>
#include <QString>

struct AppContext;

// Creating, opening and closing database files, and the usage periods. These procedures
// work on the process-wide values (CurrentDbPath, CurrentUseKey, ...) and the settings, and
// speak to the user only through Prompts. The main window reads the outcome and the values
// to set its caption, its File > Close item and the transaction list.

enum class OpenOutcome {
    Cancelled, // the user chose no file, or the choice was refused before anything changed
    Opened, // the database is open and a usage period has started
    Failed, // the user was told why; no database is open
};

OpenOutcome CreateNewDatabase(AppContext& ctx);
OpenOutcome OpenExistingDatabase(AppContext& ctx);
// Opens CurrentDbPath: checks it, starts the usage period and may remind of maintenance.
OpenOutcome OpenDatabase(AppContext& ctx);
void CloseDatabase(AppContext& ctx);

void StartUsage(AppContext& ctx);
// Stamps the end of the usage period and empties the report work tables. A database that
// can no longer be reached (removed while open) is passed over quietly: there is nothing
// left to stamp, and the caller goes on closing.
void EndUsage(AppContext& ctx);

// Makes a new database file with the full schema under `path`, creating missing folders.
// Refuses a path under which anything exists; on any failure removes what it made and
// throws StoreError.
void createDatabaseFile(const QString& path, const QDateTime& now);

// The main window's caption for the database at `path` (empty: none open).
QString SetMainCaption(const QString& path);

// Where an older-version file is kept while it is converted: the path less its ".MDB" (any
// case) or less its last extension; empty when the file name has no extension.
QString keptFileBase(const QString& path);
// The first free name among base.v10, base.001, base.002, ...
QString keptFileName(const QString& base);

// Texts of the program, shared with the tests.
namespace DatabaseFilesText {
QString couldNotOpen(const QString& path);
QString readOnly(const QString& path);
QString conversionNotAvailable(const QString& path, double version);
} // namespace DatabaseFilesText
