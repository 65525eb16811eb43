#pragma once

#include <QString>
#include <QStringList>

struct AppContext;

// The open database as the user meets it: creating, opening and closing with their questions
// and messages, the usage periods, the 30-day maintenance reminder and the remembered path.
// These procedures work on the process-wide values (CurrentDbPath, CurrentUseKey, ...) and the
// settings, and speak to the user only through Prompts. The main window reads the outcome and
// the values to set its caption, its File > Close item and the transaction list.

enum class OpenOutcome {
    Cancelled, // the user chose no file, or the choice was refused before anything changed
    Opened, // the database is open and a usage period has started
    Failed, // the user was told why; no database is open
    Converting, // the user chose to convert an older database: the Conv1x screen converts it
                // (CurrentDbPath, CurrentDbBase) and opens the new one when it is done
};

OpenOutcome CreateNewDatabase(AppContext& ctx);
OpenOutcome OpenExistingDatabase(AppContext& ctx);
// Opens the database at `path` as File > Open opens the file it asks for: a file named on the
// command line, dropped on the window, picked from File > Open Recent or handed over by a
// second start.
OpenOutcome OpenDatabaseFile(AppContext& ctx, const QString& path);
// Opens CurrentDbPath: checks it, starts the usage period and may remind of maintenance. A
// file that fails a check, and one whose usage period cannot be started, is not opened: the
// user is told why, and CurrentDbPath is empty.
OpenOutcome OpenDatabase(AppContext& ctx);
void CloseDatabase(AppContext& ctx);

// Begins a usage period and sets CurrentUseKey (0 while none is begun). Throws StoreError.
void StartUsage(AppContext& ctx);
// Stamps the end of the usage period and empties the report work tables. A database that
// can no longer be reached (removed while open) is passed over quietly: there is nothing
// left to stamp, and the caller goes on closing.
void EndUsage(AppContext& ctx);

// File > Open Recent: the databases opened last that are still there, the newest first. Those
// gone are dropped from the settings.
QStringList RecentDatabases(AppContext& ctx);

// The main window's caption for the database at `path` (empty: none open).
QString SetMainCaption(const QString& path);

// Texts of the program, shared with the tests.
namespace SessionText {
QString couldNotOpen(const QString& path);
// The same with why: "... could not be opened successfully because it holds the trigger X,
// which Drivetally never makes."
QString couldNotOpenBecause(const QString& path, const QString& reason);
QString readOnly(const QString& path);
} // namespace SessionText
