#pragma once

#include <QString>

// Replacing a database file only atomically: the new file is built under a temporary name in
// the same folder, flushed to the disk, then renamed over the old one, so that the old name
// holds one whole database at every instant, even when the power fails half-way.
namespace fileReplacement {

// The file behind `path` with symbolic links followed, so that a file replaced by a rename
// stays where its links point; `path` itself when it does not exist.
QString realFilePath(const QString& path);

// Writes what the system still holds of the file to the disk. Throws StoreError.
void syncFile(const QString& path, const QString& doing);

// Gives `temporary` the permissions of `target` (a private file stays private), flushes it,
// renames it over `target` and flushes the folder, so that the rename itself survives a
// power failure. Throws StoreError; `temporary` is then still there.
void replaceFile(const QString& temporary, const QString& target, const QString& doing);

// Gives the file at `path` a second name `keptPath` without touching it: a hard link where the
// file system has them, otherwise a copy flushed to the disk. Never replaces anything under
// `keptPath`. Throws StoreError.
void keepUnderSecondName(const QString& path, const QString& keptPath, const QString& doing);

// Gives the finished new file `made` the name `target`, which must be free: a file that
// appears under that name meanwhile is never replaced. Flushes the folder. Throws StoreError;
// `made` is then still there.
void placeNewFile(const QString& made, const QString& target, const QString& doing);

// Removes a database file we made and the journal the engine may have left beside it.
void removeDatabaseFile(const QString& path);

} // namespace fileReplacement
