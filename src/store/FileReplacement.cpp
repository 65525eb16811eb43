/*
 * Moves finished files to their final names and flushes file contents and folder entries, so that
 * a completed change survives a power failure. The order is the point of replaceFile: content to
 * the disk first, then the rename, then the folder. keepUnderSecondName and placeNewFile try a
 * single system call that cannot overwrite, and take longer ways only on error codes that can mean
 * the file system lacks it. `doing` describes the caller's step and ends up in the StoreError
 * thrown on failure.
 */
#include "store/FileReplacement.h"

#include "store/StoreError.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace fileReplacement {

namespace {

// Sorts an errno value into a kind of StoreError: EROFS becomes ReadOnly, ENOSPC becomes Disk. A
// code not listed stays Engine and is the one case that gets the extra detail text.
StoreError systemError(const QString& doing, int error)
{
    StoreError::Kind kind = StoreError::Kind::Engine;
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        kind = StoreError::Kind::ReadOnly;
        break;
    case ENOENT:
        kind = StoreError::Kind::NotFound;
        break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
        kind = StoreError::Kind::Disk;
        break;
    default:
        break;
    }
    // The system's words go with what was being done; the error number is not an engine code.
    return StoreError(kind,
        doing + QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(error))),
        kind == StoreError::Kind::Engine ? QStringLiteral("the file system refused the change")
                                         : QString());
}

void syncPath(const QString& path, int flags, const QString& doing)
{
    // O_CLOEXEC keeps the descriptor from leaking into a program started while it is open.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        throw systemError(doing, errno);
    const int synced = ::fsync(fd);
    // Saved at once, because close() may overwrite errno; the value means something only when
    // fsync failed.
    const int error = errno;
    ::close(fd);
    if (synced != 0)
        throw systemError(doing, error);
}

// A rename or a new link changes the folder, not the file, so the folder needs its own flush. For
// "/data/a.db" this opens "/data"; O_DIRECTORY makes the open fail on anything but a folder.
void syncFolderOf(const QString& path, const QString& doing)
{
    syncPath(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY, doing);
}

} // namespace

QString realFilePath(const QString& path)
{
    // Qt gives an empty canonical path for a file that does not exist, hence the fallback to the
    // absolute path with its links unresolved.
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? QFileInfo(path).absoluteFilePath() : real;
}

void syncFile(const QString& path, const QString& doing)
{
    syncPath(path, O_RDONLY, doing);
}

void replaceFile(const QString& temporary, const QString& target, const QString& doing)
{
    const QFileInfo old(target);
    // Done before the rename, so that the new content never stands under the old name with other
    // permissions. Without an old file, `temporary` keeps its own.
    if (old.exists() && !QFile::setPermissions(temporary, old.permissions()))
        throw StoreError(StoreError::Kind::Engine, doing,
            QStringLiteral("the new file cannot be given the old one's permissions"));
    // Without this flush the new name could reach the disk before the content does, and a power
    // failure would leave a damaged file where a whole one stood.
    syncFile(temporary, doing);
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData())
        != 0)
        throw systemError(doing, errno);
    syncFolderOf(target, doing);
}

void keepUnderSecondName(const QString& path, const QString& keptPath, const QString& doing)
{
    // link() fails with EEXIST when `keptPath` is taken, so nothing is overwritten. Both names
    // then share one file, and a later rename over `path` leaves the old content reachable under
    // `keptPath`.
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(keptPath).constData()) == 0) {
        syncFolderOf(keptPath, doing);
        return;
    }
    const int error = errno;
    // File systems without hard links (those of memory cards, some network shares) get a copy.
    if (error != EPERM && error != ENOTSUP && error != EOPNOTSUPP && error != EXDEV
        && error != EMLINK && error != ENOSYS)
        throw systemError(doing, error);
    // exists() follows links and reports a dangling one as absent, so isSymLink() is asked as
    // well.
    if (QFileInfo::exists(keptPath) || QFileInfo(keptPath).isSymLink())
        throw systemError(doing, EEXIST);
    if (!QFile::copy(path, keptPath))
        throw StoreError(StoreError::Kind::Engine, doing,
            QStringLiteral("the old file cannot be copied to %1").arg(keptPath));
    // A copy is newly written data, so unlike the hard link it needs its content flushed as well
    // as its folder.
    syncFile(keptPath, doing);
    syncFolderOf(keptPath, doing);
}

void placeNewFile(const QString& made, const QString& target, const QString& doing)
{
    const QByteArray from = QFile::encodeName(made);
    const QByteArray to = QFile::encodeName(target);
    // RENAME_NOREPLACE lets the kernel check the name and rename in one step. Only the folder is
    // flushed afterwards, so the content of `made` must already be on the disk.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        const int error = errno;
        if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
            throw error == EEXIST ? StoreError(StoreError::Kind::Engine, doing,
                QStringLiteral("a file of that name is already there"))
                                  : systemError(doing, error);
        // A file system that cannot rename without replacing: a second name, then the first
        // one goes; one without hard links gets a look before the rename.
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
        } else {
            const int linkError = errno;
            if (linkError == EEXIST)
                throw StoreError(StoreError::Kind::Engine, doing,
                    QStringLiteral("a file of that name is already there"));
            if (linkError != EPERM && linkError != ENOTSUP && linkError != EOPNOTSUPP
                && linkError != ENOSYS)
                throw systemError(doing, linkError);
            if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
                throw StoreError(StoreError::Kind::Engine, doing,
                    QStringLiteral("a file of that name is already there"));
            if (std::rename(from.constData(), to.constData()) != 0)
                throw systemError(doing, errno);
        }
    }
    syncFolderOf(target, doing);
}

void removeDatabaseFile(const QString& path)
{
    QFile::remove(path);
    // SQLite could take a leftover journal for that of a new database under the same name and roll
    // it back into that file.
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace fileReplacement
