#pragma once

#include "store/Database.h"

#include <QDateTime>
#include <QString>
#include <optional>

// A database file on disk, below any dialogue with the user: made, checked before work, made
// ready for work, and the names of the files kept beside it. Nothing here asks or tells the
// user anything; failures come out as StoreError or as the verdict of a check.

// Makes a new database file with the full schema under `path`, creating missing folders.
// Refuses a path under which anything exists; on any failure removes what it made and throws
// StoreError.
void createDatabaseFile(const QString& path, const QDateTime& now);

// What a look at a file finds before any work is done in it. The file is not changed.
struct FileCheck {
    enum class Verdict {
        Sound, // a Drivetally database of this version, ready for work
        CannotOpen, // missing, not a file, not a database, or another program's
        ReadOnly, // a database that cannot be written to
        NoVersionRecord, // no version record in the Opt table
        OtherVersion, // the version record names another version (see `version`)
        MissingTables, // a table of the schema is not there
    };
    Verdict verdict = Verdict::CannotOpen;
    double version = 0; // the version record's, when there is one
    QString reason; // what is wrong, in plain words; empty when sound
};
FileCheck checkDatabaseFile(const QString& path);

// Checks the file as above and, when it is sound, brings it up to date for work in one
// transaction (the program's own indexes for speed, which files made before them lack) and
// hands over the open connection. A failure of that last step leaves the file sound and is
// passed over.
struct OpenedFile {
    FileCheck check;
    std::optional<Database> db; // only when the file is sound
};
OpenedFile openForWork(const QString& path);

// The position of the last folder separator in `path` ("/" or the platform's own), -1 if none.
qsizetype lastPathSeparator(const QString& path);

// Where an older-version file is kept while it is converted: the path less its ".MDB" (any
// case) or less its last extension; empty when the file name has no extension.
QString keptFileBase(const QString& path);
// The first free name among base.v10, base.001, base.002, ...
QString keptFileName(const QString& base);
