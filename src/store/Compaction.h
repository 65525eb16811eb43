#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class Database;

// Database maintenance on the file itself: check, compact, and put the compacted copy in the
// file's place. The file under its own name is a whole database at every instant.

// The maintenance's temporary file: "DBMntTmp.mdb" in the folder of the database.
QString maintenanceTemporaryPath(const QString& databasePath);

// The points the compaction passes, in order.
enum class CompactionStep {
    Checked, // the file passed its integrity check and is held against other writers
    Copied, // the compacted copy stands under the temporary name
    CopyChecked, // the copy passed its checks and any amendment is written to it
    Replaced, // the copy stands under the file's name
};

struct CompactionResult {
    qint64 bytesBefore = 0;
    qint64 bytesAfter = 0;
};

// Compacts the Drivetally database at `path`:
// 1. refuses, leaving it alone, a file of that temporary name already in the folder;
// 2. opens the file and holds it against other writers for the whole work (a file another
//    program is writing to is refused as busy);
// 3. refuses a file that fails the engine's integrity check;
// 4. writes a compacted copy under the temporary name, checks it (integrity, the same schema
//    and stamps, the same number of rows in every table), lets `amendCopy` write to it in one
//    transaction, flushes it to the disk and renames it over the file.
// Throws StoreError on any failure; the file is then as it was and the temporary file is gone
// (unless it was there before). `reached` is told each step as it is passed.
CompactionResult compactDatabaseFile(const QString& path,
    const std::function<void(const Database& copy)>& amendCopy = {},
    const std::function<void(CompactionStep)>& reached = {});
