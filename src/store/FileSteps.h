#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class StoreError;

// The file-system steps by which the store makes, flushes, names and removes files. Each one
// goes through here, so that a test can make any of them fail as a disk or a file system would.
// Every step returns 0 when done, or the error number it failed with.
namespace fileSteps {

enum class Step {
    Create, // a new file made, never over an existing one
    Permissions, // a file given the permissions of another
    Sync, // a file flushed to the disk
    SyncFolder, // a folder flushed, so that the names it holds survive a power failure
    Link, // a second name given to a file
    Copy, // the bytes of a file copied into another
    Rename, // a file given another name
    Remove, // a name removed
};

// A stand-in for the file system's verdict, for tests: told of each step before it is taken
// and of the path it works on, it returns 0 to let the step go or the error number to fail it
// with. No fault is set in the program.
using Fault = std::function<int(Step step, const QString& path)>;
void setFault(Fault fault);

// Makes the file `path` for reading and writing; fails with EEXIST when anything, a link
// included, stands under that name. `fd` is the open file.
int create(const QString& path, int& fd);
int copyPermissions(const QString& from, const QString& to);
int sync(const QString& path);
int syncFolderOf(const QString& path);
// Fails with EEXIST when `to` is taken.
int link(const QString& from, const QString& to);
// Copies every byte of the file `from` into the open, empty file `fd`.
int copyInto(const QString& from, int fd);
// Replaces whatever stands under `to`.
int rename(const QString& from, const QString& to);
// Fails with EEXIST when `to` is taken, also on a file system that can only rename by
// replacing.
int renameNoReplace(const QString& from, const QString& to);
// Removes the name; one that is not there counts as removed.
int remove(const QString& path);

// Which file a name stands for (its device and number), links followed; no value when there
// is none. Two names of one file have one identity.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> identityOf(const QString& path);
// The same, of the name itself: a link is not followed.
std::optional<FileIdentity> identityOfName(const QString& path);
std::optional<FileIdentity> identityOf(int fd);

// The system's words for an error number.
QString errorText(int error);

// What a step that failed with `error` says, in plain words that fit after "because": that
// `what` failed and the system's words, or without `what`, what the error says of the disk or
// of the rights to the file.
StoreError failure(const QString& doing, int error, const QString& what = {});

} // namespace fileSteps
