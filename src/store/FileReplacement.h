#pragma once

#include <QString>
#include <functional>

// Replacing a database file only atomically: the new file is built under a temporary name in
// the same folder, flushed to the disk, then renamed over the old one, so that the old name
// holds one whole database at every instant, even when the power fails half-way. Every step
// goes through store/FileSteps.h.
namespace fileReplacement {

// The file behind `path` with symbolic links followed, so that a file replaced by a rename
// stays where its links point; `path` itself when it does not exist.
QString realFilePath(const QString& path);

// Writes what the system still holds of the file to the disk. Throws StoreError.
void syncFile(const QString& path, const QString& doing);

// Gives `temporary` the permissions of `target` (a private file stays private), flushes it,
// renames it over `target` and flushes the folder, so that the rename itself survives a
// power failure. Throws StoreError; `temporary` is then still there unless the failure was
// the flush of the folder, after the rename.
void replaceFile(const QString& temporary, const QString& target, const QString& doing);

// Whether the plain file `candidate` holds the file `path`: a second name of it, or a copy
// with the same bytes, such as an interrupted replacement leaves under the kept name.
bool holdsSameFile(const QString& candidate, const QString& path);

// Puts the finished new file `made` in the place of `target`, the old file being kept under
// `keptPath`: first the kept name is given (a second name of the old file, or a copy flushed
// to the disk where the file system has no hard links), then `made` is renamed over `target`.
// So the old file is under its own name or its kept name at every instant. `keptPath` must be
// free, or already hold the old file (holdsSameFile), as an interrupted replacement leaves it;
// that is then taken as it is. `kept` is told when the kept name is given.
// Throws StoreError. Before the rename, a kept name given here is removed again, and the old
// file is as it was under its own name; the flush of the folder fails after the rename, when
// the new file is in place and the old one under the kept name. A caller tells them apart by
// what is under `target` (fileSteps::identityOf).
void replaceKeepingOld(const QString& made, const QString& target, const QString& keptPath,
    const QString& doing, const std::function<void()>& kept = {});

// Gives the finished new file `made` the name `target`, which must be free: a file that
// appears under that name meanwhile is never replaced. Flushes the folder. Throws StoreError;
// `made` is then still there, unless the failure was the flush of the folder.
void placeNewFile(const QString& made, const QString& target, const QString& doing);

} // namespace fileReplacement
