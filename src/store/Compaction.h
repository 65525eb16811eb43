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
    Held, // the file is open and held against other writers
    Copied, // the compacted copy stands under the temporary name
    Checked, // file and copy agree, the copy passed its check and any amendment is in it
    Replaced, // the copy stands under the file's name
};

struct CompactionResult {
    qint64 bytesBefore = 0;
    qint64 bytesAfter = 0;
};

// Compacts the Drivetally database at `path`:
// 1. removes what an interrupted maintenance left in the folder, and refuses, leaving it alone,
//    a file of that temporary name that is not the program's, or that another maintenance is
//    working in now;
// 2. opens the file and holds it against other writers for the whole work (a file another
//    program is writing to is refused as busy), and refuses one whose stamps, schema or
//    version record opening would refuse;
// 3. writes a compacted copy under the temporary name: the engine reads every row of every
//    table, so a table it cannot read refuses the file as damaged, and rebuilds the indexes;
// 4. checks that every index of the file holds one entry per row of its table, and the copy:
//    the engine's check of its pages, the file's schema and stamps, the file's rows;
// 5. lets `amendCopy` write to the copy in one transaction, flushes the copy to the disk and
//    renames it over the file.
// Throws StoreError on any failure; the temporary file is then gone (unless it was there
// before, or cannot be removed: the next maintenance removes it). The file is as it was,
// unless the failure came after the rename (the folder could not be flushed): it is then
// compacted, which the caller can tell by the file under its name (fileSteps::identityOf).
// `reached` is told each step as it is passed.
CompactionResult compactDatabaseFile(const QString& path,
    const std::function<void(const Database& copy)>& amendCopy = {},
    const std::function<void(CompactionStep)>& reached = {});
