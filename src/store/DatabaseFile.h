#pragma once

#include "store/Database.h"
#include "store/StoreError.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// A database file on disk, below any dialogue with the user: made, checked before work, made
// ready for work, and the names of the files kept beside it. Nothing here asks or tells the
// user anything; failures come out as StoreError or as the verdict of a check.

// The points that making a new database passes, in order.
enum class CreationStep {
    Started, // the temporary file is made, still empty
    Built, // the new database is whole under the temporary name and flushed to the disk
    Placed, // the new database has its name
};

// Makes a new database file with the full schema under `path`, creating missing folders.
// The file is built under a temporary name in the same folder (`path` + "-creating"), filled
// by `fill` (which may run transactions of its own), and takes its name only when it is whole,
// so that no half-built file ever lies under `path`. A temporary file left by an interrupted
// attempt is removed first, unless it is in use or is not a database. Refuses a path under
// which anything exists, or beside which the journal of an earlier database of that name
// lies; on any failure removes what it made and throws StoreError. `reached` is told each step
// as it is passed.
void createDatabaseFile(const QString& path, const QDateTime& now,
    const std::function<void(const Database&)>& fill = {},
    const std::function<void(CreationStep)>& reached = {});

// What a look at a file finds before any work is done in it.
struct FileCheck {
    enum class Verdict {
        Sound, // a Drivetally database of this version, ready for work
        CannotOpen, // missing, not a file, not a database, or another program's
        ReadOnly, // a database that cannot be written to
        NoVersionRecord, // no version record in the Opt table
        OtherVersion, // the version record names another version (see `version`)
        MissingTables, // a table of the schema is not there
        NewerVersion, // made by a newer version of the program
        NotOurSchema, // triggers, views, tables or indexes that are not the program's
        OtherColumns, // a table of the program's has columns that are not the program's
        Damaged, // the engine's check of the pages, or of the values in them, found damage
        InterruptedSave, // a save was interrupted and waits to be rolled back
        WriteAheadLog, // kept in the engine's write-ahead log mode, with files beside it
    };
    Verdict verdict = Verdict::Sound; // until a problem is noted
    double version = 0; // the version record's, when there is one
    QString reason; // the first problem, in plain words that fit after "because"
    QStringList problems; // every problem found, in the same words; empty when sound
    QString detail; // the engine's own words on what it found, for a details box or a log
    bool writable = true; // checkDatabaseFile: whether the file and its folder can be written

    bool sound() const { return verdict == Verdict::Sound; }
    // Notes a problem; the first one noted gives the verdict and the reason.
    void add(Verdict problemVerdict, const QString& problem);
    void addDetail(const QString& engineWords);
};

// Every check that opening a file for work makes, changing nothing: the file's stamps and
// version, that its schema is exactly the program's (no trigger, view, table or index of its
// own, every table with the program's columns in order), the version record, the engine's
// check of every page and every value against its field's condition (alike whether or not
// the file may be written). A file in write-ahead log mode is refused before the engine opens
// it, as that would leave files beside it. A save that was interrupted beside the file is not
// rolled back: what rolling it back would leave is checked on a private copy, and the
// interrupted save is itself a problem. Whether the file can be written to (opening for work
// needs it) is told apart from its soundness.
FileCheck checkDatabaseFile(const QString& path);

// Whether a save to the file was interrupted (a crash, a power failure) and left the engine's
// journal beside it, which the next connection that may write rolls back.
bool hasInterruptedSave(const QString& path);

// Rolls back the save that was interrupted beside `path`, but only when what that leaves
// passes every check of checkDatabaseFile (tried first on a private copy); otherwise leaves
// the file and its journal as they are. Returns the check of what the rollback leaves.
FileCheck rollBackInterruptedSave(const QString& path);

// What is to be done in a file once it is open.
enum class WorkKind {
    // Opening the database for a session of work: the file is also readied for it, in one
    // transaction: the program's own indexes for speed, which files made before them lack,
    // and the removal of rows whose automobile is gone. A failure of that step leaves the
    // file sound and is passed over.
    Opening,
    // One piece of work that writes (a save, a work table filled for a report): nothing but
    // the checks. An interrupted save is rolled back first when that leaves a sound file.
    Writing,
    // Reading only, on a connection that cannot write: the file is left byte for byte as it
    // was, and may be one that cannot be written to. An interrupted save is a refusal, since
    // rolling it back is a change; so is a file in write-ahead log mode.
    Reading,
};

// The one opening of a file for work: every check of checkDatabaseFile (but whether the file
// can be written to, for reading), then what `kind` adds, and the open connection when the
// file is sound. No statement that could fire a trigger runs before the checks.
struct OpenedFile {
    FileCheck check;
    std::optional<Database> db; // only when the file is sound
    // The engine's own failure, when the file could not be opened or read at all (missing,
    // another program's, locked by one).
    std::optional<StoreError> error;
};
OpenedFile openForWork(const QString& path, WorkKind kind = WorkKind::Opening);

// The same for code whose failures are StoreError: the connection, or the engine's own
// failure, or a StoreError whose reason() is the check's reason (refusalError).
Database openDatabaseForWork(const QString& path, WorkKind kind);

// Gives the connection an empty temporary table of the work table's name (RptChk, RptMnt,
// RptLn1 or RptLn2), with its columns, which that name then means on this connection: a report
// fills and reads its rows there without writing the file, which may be one that cannot be
// written to.
void useTemporaryWorkTable(const Database& db, const QString& table);

// The check's refusal as the one exception the store throws: a file that cannot be written, or
// is damaged, fails as the engine's own errors of those kinds do, any other as Refused.
StoreError refusalError(const QString& path, const FileCheck& check);

// Whether the file's header says it is kept in the engine's write-ahead log mode.
bool inWriteAheadLogMode(const QString& path);

// The position of the last folder separator in `path` ("/" or the platform's own), -1 if none.
qsizetype lastPathSeparator(const QString& path);

// Where an older-version file is kept while it is converted: the path less its ".MDB" (any
// case) or less its last extension; empty when the file name has no extension.
QString keptFileBase(const QString& path);
// The first free name among base.v10, base.001, base.002, ... With `oldFile`, a name that
// already holds that file (fileReplacement::holdsSameFile), as a conversion of it that was
// interrupted leaves it, is taken again rather than passed over, so that the old file is never
// kept twice.
QString keptFileName(const QString& base, const QString& oldFile = {});
