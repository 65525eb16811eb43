#include "store/FileReplacement.h"

#include "store/FileSteps.h"
#include "store/HeldFile.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <optional>

namespace fileReplacement {

namespace {

using fileSteps::FileIdentity;

QString takenName(const QString& keptPath)
{
    return QStringLiteral("the name %1 for the old file is taken")
        .arg(QDir::toNativeSeparators(keptPath));
}

bool sameBytes(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly)
        || first.size() != second.size())
        return false;
    constexpr qint64 kChunk = 1 << 20;
    while (!first.atEnd()) {
        const QByteArray chunk = first.read(kChunk);
        if (chunk.isEmpty() || chunk != second.read(kChunk))
            return false;
    }
    return true;
}

// A copy of the old file under the kept name, for a file system without hard links. It is
// made whole under a name of its own, then named: a kill half-way leaves no part of a copy
// under the kept name, and the next replacement removes what it left.
FileIdentity keepCopy(const QString& path, const QString& keptPath, const QString& doing)
{
    const QString copyPath = path + QStringLiteral("-keeping");
    removeLeftover(copyPath, doing,
        QStringLiteral("another program is making a copy of the old file"),
        HeldFile::Contents::Plain);
    HeldFile copy = HeldFile::make(copyPath, doing, HeldFile::Contents::Plain);
    if (const int error = fileSteps::copyInto(path, copy.descriptor()))
        throw fileSteps::failure(doing, error);
    if (const int error = fileSteps::copyPermissions(path, copyPath))
        throw fileSteps::failure(doing, error);
    if (const int error = fileSteps::sync(copyPath))
        throw fileSteps::failure(doing, error);
    const std::optional<FileIdentity> made = fileSteps::identityOf(copy.descriptor());
    if (const int error = fileSteps::renameNoReplace(copyPath, keptPath))
        throw error == EEXIST ? StoreError(StoreError::Kind::Engine, doing, takenName(keptPath))
                              : fileSteps::failure(doing, error);
    copy.keep();
    if (const int error = fileSteps::syncFolderOf(keptPath)) {
        if (fileSteps::identityOfName(keptPath) == made)
            fileSteps::remove(keptPath);
        throw fileSteps::failure(doing, error);
    }
    return made.value_or(FileIdentity());
}

// Gives the old file its kept name, and tells what now stands under it. Throws StoreError;
// nothing given here is then left under the kept name, unless removing it failed too.
FileIdentity keepUnderSecondName(const QString& path, const QString& keptPath, const QString& doing)
{
    const int error = fileSteps::link(path, keptPath);
    if (error == 0) {
        if (const int flushError = fileSteps::syncFolderOf(keptPath)) {
            fileSteps::remove(keptPath);
            throw fileSteps::failure(doing, flushError);
        }
        return fileSteps::identityOfName(keptPath).value_or(FileIdentity());
    }
    if (error == EEXIST)
        throw StoreError(StoreError::Kind::Engine, doing, takenName(keptPath));
    // File systems without hard links (those of memory cards, some network shares) get a copy.
    if (error != EPERM && error != ENOTSUP && error != EOPNOTSUPP && error != EXDEV
        && error != EMLINK && error != ENOSYS)
        throw fileSteps::failure(doing, error);
    return keepCopy(path, keptPath, doing);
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
    if (const int error = fileSteps::sync(path))
        throw fileSteps::failure(doing, error);
}

void replaceFile(const QString& temporary, const QString& target, const QString& doing)
{
    if (QFileInfo::exists(target)) {
        if (const int error = fileSteps::copyPermissions(target, temporary))
            throw fileSteps::failure(doing, error,
                QStringLiteral("the new file cannot be given the old one's permissions"));
    }
    syncFile(temporary, doing);
    if (const int error = fileSteps::rename(temporary, target))
        throw fileSteps::failure(doing, error);
    if (const int error = fileSteps::syncFolderOf(target))
        throw fileSteps::failure(doing, error);
}

bool holdsSameFile(const QString& candidate, const QString& path)
{
    const QFileInfo info(candidate);
    if (info.isSymLink() || !info.isFile())
        return false;
    const std::optional<FileIdentity> named = fileSteps::identityOfName(candidate);
    return (named && named == fileSteps::identityOf(path)) || sameBytes(candidate, path);
}

void replaceKeepingOld(const QString& made, const QString& target, const QString& keptPath,
    const QString& doing, const std::function<void()>& kept)
{
    const std::optional<FileIdentity> old = fileSteps::identityOf(target);
    std::optional<FileIdentity> keptHere;
    if (!holdsSameFile(keptPath, target)) {
        if (QFileInfo::exists(keptPath) || QFileInfo(keptPath).isSymLink())
            throw StoreError(StoreError::Kind::Engine, doing, takenName(keptPath));
        keptHere = keepUnderSecondName(target, keptPath, doing);
    }
    if (kept)
        kept();
    try {
        replaceFile(made, target, doing);
    } catch (const StoreError&) {
        // Not replaced: the old file is still under its own name, and the kept name given
        // here goes again.
        if (keptHere && fileSteps::identityOf(target) == old
            && fileSteps::identityOfName(keptPath) == keptHere)
            fileSteps::remove(keptPath);
        throw;
    }
}

void placeNewFile(const QString& made, const QString& target, const QString& doing)
{
    if (const int error = fileSteps::renameNoReplace(made, target))
        throw error == EEXIST ? StoreError(
            StoreError::Kind::Engine, doing, QStringLiteral("a file of that name is already there"))
                              : fileSteps::failure(doing, error);
    if (const int error = fileSteps::syncFolderOf(target))
        throw fileSteps::failure(doing, error);
}

} // namespace fileReplacement
