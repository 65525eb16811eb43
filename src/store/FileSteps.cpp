#include "store/FileSteps.h"

#include "store/StoreError.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fileSteps {

namespace {

Fault& installedFault()
{
    static Fault fault;
    return fault;
}

int injected(Step step, const QString& path)
{
    const Fault& fault = installedFault();
    return fault ? fault(step, path) : 0;
}

int syncOpened(const QByteArray& name, int flags)
{
    const int fd = ::open(name.constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    return synced == 0 ? 0 : error;
}

int lastError()
{
    return errno == 0 ? EIO : errno;
}

std::optional<FileIdentity> identityFrom(int result, const struct stat& info)
{
    if (result != 0)
        return std::nullopt;
    return FileIdentity {quint64(info.st_dev), quint64(info.st_ino)};
}

} // namespace

void setFault(Fault fault)
{
    installedFault() = std::move(fault);
}

int create(const QString& path, int& fd)
{
    fd = -1;
    if (const int error = injected(Step::Create, path))
        return error;
    fd = ::open(QFile::encodeName(path).constData(),
        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    return fd < 0 ? lastError() : 0;
}

int copyPermissions(const QString& from, const QString& to)
{
    if (const int error = injected(Step::Permissions, to))
        return error;
    struct stat info { };
    if (::stat(QFile::encodeName(from).constData(), &info) != 0)
        return lastError();
    return ::chmod(QFile::encodeName(to).constData(), info.st_mode & 07777) == 0 ? 0 : lastError();
}

int sync(const QString& path)
{
    if (const int error = injected(Step::Sync, path))
        return error;
    return syncOpened(QFile::encodeName(path), O_RDONLY);
}

int syncFolderOf(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (const int error = injected(Step::SyncFolder, folder))
        return error;
    return syncOpened(QFile::encodeName(folder), O_RDONLY | O_DIRECTORY);
}

int link(const QString& from, const QString& to)
{
    if (const int error = injected(Step::Link, to))
        return error;
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0
        ? 0
        : lastError();
}

int copyInto(const QString& from, int fd)
{
    if (const int error = injected(Step::Copy, from))
        return error;
    const int source = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return lastError();
    char buffer[1 << 16];
    int error = 0;
    for (;;) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = lastError();
            break;
        }
        for (ssize_t done = 0; done < got && error == 0;) {
            const ssize_t put = ::write(fd, buffer + done, size_t(got - done));
            if (put < 0 && errno != EINTR)
                error = lastError();
            else if (put > 0)
                done += put;
        }
        if (error != 0)
            break;
    }
    ::close(source);
    return error;
}

int rename(const QString& from, const QString& to)
{
    if (const int error = injected(Step::Rename, to))
        return error;
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0
        ? 0
        : lastError();
}

int renameNoReplace(const QString& from, const QString& to)
{
    if (const int error = injected(Step::Rename, to))
        return error;
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE)
        == 0)
        return 0;
    const int error = lastError();
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        return error;
    // A file system that cannot rename without replacing: a second name, then the first one
    // goes; one without hard links gets a look before the rename.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return 0;
    }
    const int linkError = lastError();
    if (linkError != EPERM && linkError != ENOTSUP && linkError != EOPNOTSUPP
        && linkError != ENOSYS)
        return linkError;
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return EEXIST;
    return std::rename(source.constData(), target.constData()) == 0 ? 0 : lastError();
}

int remove(const QString& path)
{
    if (const int error = injected(Step::Remove, path))
        return error;
    if (::unlink(QFile::encodeName(path).constData()) == 0)
        return 0;
    const int error = lastError();
    return error == ENOENT ? 0 : error;
}

std::optional<FileIdentity> identityOf(const QString& path)
{
    struct stat info { };
    return identityFrom(::stat(QFile::encodeName(path).constData(), &info), info);
}

std::optional<FileIdentity> identityOfName(const QString& path)
{
    struct stat info { };
    return identityFrom(::lstat(QFile::encodeName(path).constData(), &info), info);
}

std::optional<FileIdentity> identityOf(int fd)
{
    struct stat info { };
    return identityFrom(::fstat(fd, &info), info);
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

StoreError failure(const QString& doing, int error, const QString& what)
{
    const QString words = errorText(error);
    if (!what.isEmpty())
        return StoreError(
            StoreError::Kind::Engine, doing, what + QStringLiteral(" (%1)").arg(words));
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return StoreError(StoreError::Kind::ReadOnly, doing + QStringLiteral(" (%1)").arg(words));
    case ENOENT:
        return StoreError(StoreError::Kind::NotFound, doing + QStringLiteral(" (%1)").arg(words));
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return StoreError(StoreError::Kind::Disk, doing + QStringLiteral(" (%1)").arg(words));
    case EIO:
        return StoreError(StoreError::Kind::Disk, doing,
            QStringLiteral("the disk reported an error (%1)").arg(words));
    default:
        return StoreError(StoreError::Kind::Engine, doing,
            QStringLiteral("the file system refused the change (%1)").arg(words));
    }
}

} // namespace fileSteps
