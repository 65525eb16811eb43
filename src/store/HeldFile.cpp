#include "store/HeldFile.h"

#include "store/FileSteps.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const QByteArray kSqliteHeader("SQLite format 3\0", 16);

QString journalOf(const QString& path)
{
    return path + QStringLiteral("-journal");
}

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// What the engine leaves of a database it was writing from empty when it is stopped before the
// end: pages spilt to the file while its first page, written last, is still zeros, and beside
// it a journal whose header says the file held nothing when the writing began.
bool isUnfinishedNewDatabase(const QByteArray& head, const QString& path)
{
    if (head.count('\0') != head.size())
        return false;
    QFile journal(journalOf(path));
    if (!journal.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = journal.read(20);
    static const QByteArray kJournalMagic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    return header.size() == 20 && header.startsWith(kJournalMagic)
        && header.mid(16, 4) == QByteArray(4, '\0');
}

} // namespace

HeldFile::HeldFile(QString path, int fd)
    : m_path(std::move(path))
    , m_fd(fd)
{ }

HeldFile::HeldFile(HeldFile&& other) noexcept
    : m_path(std::move(other.m_path))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_removeAtEnd(std::exchange(other.m_removeAtEnd, false))
    , m_withJournal(other.m_withJournal)
{ }

HeldFile::~HeldFile()
{
    if (m_removeAtEnd)
        tryRemove();
    if (m_fd >= 0)
        ::close(m_fd);
}

HeldFile HeldFile::make(const QString& path, const QString& doing, Contents contents)
{
    int fd = -1;
    if (const int error = fileSteps::create(path, fd))
        throw fileSteps::failure(doing, error,
            QStringLiteral("the temporary file %1 cannot be made").arg(shownPath(path)));
    HeldFile made(path, fd);
    made.m_removeAtEnd = true;
    made.m_withJournal = contents == Contents::Database;
    // Nobody else can hold a file this new; a file system without locks marks nothing.
    ::flock(fd, LOCK_EX | LOCK_NB);
    return made;
}

std::optional<HeldFile> HeldFile::claimLeftover(
    const QString& path, const QString& doing, const QString& whenHeld, Contents contents)
{
    // Open for writing where it may be: a network file system locks only such a file. Never
    // waiting on whatever stands there (a pipe).
    const QByteArray name = QFile::encodeName(path);
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(name.constData(), O_RDWR | kFlags);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EISDIR))
        fd = ::open(name.constData(), O_RDONLY | kFlags);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return std::nullopt;
        if (error == ELOOP)
            throw StoreError(StoreError::Kind::Engine, doing,
                QStringLiteral("the link %1 is in the way").arg(shownPath(path)));
        throw fileSteps::failure(
            doing, error, QStringLiteral("the file %1 cannot be opened").arg(shownPath(path)));
    }
    HeldFile left(path, fd);
    left.m_withJournal = contents == Contents::Database;
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw StoreError(StoreError::Kind::Engine, doing,
            QStringLiteral("%1, which is not a file, is in the way").arg(shownPath(path)));
    // Where no lock can be taken, nobody can be told apart from a running program.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        throw StoreError(StoreError::Kind::Engine, doing, whenHeld);
    // Another run removed it and made its own meanwhile: that one is not a leftover.
    if (!left.stillNamed())
        throw StoreError(StoreError::Kind::Engine, doing, whenHeld);
    return left;
}

QByteArray HeldFile::head(int bytes) const
{
    QByteArray head(bytes, '\0');
    const ssize_t read = ::pread(m_fd, head.data(), size_t(bytes), 0);
    head.truncate(read < 0 ? 0 : int(read));
    return head;
}

bool HeldFile::stillNamed() const
{
    const std::optional<fileSteps::FileIdentity> named = fileSteps::identityOfName(m_path);
    return named && named == fileSteps::identityOf(m_fd);
}

int HeldFile::tryRemove()
{
    m_removeAtEnd = false;
    // Only the file held: one that has taken the name since is not ours.
    if (stillNamed()) {
        if (const int error = fileSteps::remove(m_path))
            return error;
    }
    // A journal without its file would be played back into the next file of that name.
    if (m_withJournal && !fileSteps::identityOfName(m_path))
        return fileSteps::remove(journalOf(m_path));
    return 0;
}

void removeLeftover(
    const QString& path, const QString& doing, const QString& whenHeld, HeldFile::Contents contents)
{
    const bool database = contents == HeldFile::Contents::Database;
    std::optional<HeldFile> left = HeldFile::claimLeftover(path, doing, whenHeld, contents);
    if (!left) {
        if (const int error = database ? fileSteps::remove(journalOf(path)) : 0)
            throw fileSteps::failure(doing, error,
                QStringLiteral("the file %1 cannot be removed").arg(shownPath(journalOf(path))));
        return;
    }
    if (database) {
        const QByteArray head = left->head(kSqliteHeader.size());
        if (!head.isEmpty() && head != kSqliteHeader && !isUnfinishedNewDatabase(head, path))
            throw StoreError(StoreError::Kind::Engine, doing,
                QStringLiteral("the file %1, which is not a database, is in the way")
                    .arg(shownPath(path)));
    }
    if (const int error = left->tryRemove())
        throw fileSteps::failure(doing, error,
            QStringLiteral("the file %1 that an interrupted run left cannot be removed")
                .arg(shownPath(path)));
}
