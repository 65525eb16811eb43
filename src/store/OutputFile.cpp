#include "store/OutputFile.h"

#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>
#include <sys/stat.h>

namespace {

std::optional<struct stat> fileStatus(const QString& path)
{
    struct stat status { };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

// The path a write under `path` reaches: its links followed (a missing file included, as the
// link would create it), in its folder's real place.
QString reachedPath(const QString& path)
{
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

// A link to a descriptor of a process (/dev/stdout, /dev/fd/1, /proc/self/fd/1): the stream
// the caller handed over, which is written as it is rather than replaced.
bool isDescriptorLink(const QString& path)
{
    static const QRegularExpression descriptor(
        QStringLiteral("^/(proc/(self|thread-self|[0-9]+)|dev)/fd/[0-9]+$"));
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    for (int depth = 0; depth < 40; ++depth) {
        if (descriptor.match(QDir::cleanPath(info.absoluteFilePath())).hasMatch())
            return true;
        if (!info.isSymLink())
            return false;
        info.setFile(info.symLinkTarget());
    }
    return false;
}

// What the first bytes of an existing file say of it: the reason it is no output's to take.
std::optional<QString> databaseByContent(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be read, so it could be a database");
    const QByteArray head = file.read(100);
    if (head.startsWith(QByteArrayView("SQLite format 3\0", 16))) {
        const bool ours = head.size() >= 72
            && qFromBigEndian<qint32>(head.constData() + 68) == Database::kApplicationId;
        return ours ? QStringLiteral("it is a Drivetally database")
                    : QStringLiteral("it is a database file");
    }
    // The old engine's files, Jet 3 and 4 and their successor.
    const QByteArray engine = head.mid(4, 15);
    if (engine == "Standard Jet DB" || engine == "Standard ACE DB")
        return QStringLiteral("it is a database file");
    // The engine's rollback journal and write-ahead log hold a database's unsaved changes.
    if (head.startsWith(QByteArrayView("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8))
        || head.startsWith(QByteArrayView("\x37\x7f\x06\x82", 4))
        || head.startsWith(QByteArrayView("\x37\x7f\x06\x83", 4)))
        return QStringLiteral("it is the journal of a database");
    return std::nullopt;
}

enum class OutputKind { File, Stream };

struct OutputTarget {
    OutputKind kind = OutputKind::File;
    bool appended = false; // a stream into a plain file
    QString path; // where to write
    std::optional<QString> refusal;
};

OutputTarget examineTarget(const QString& path, const QString& database)
{
    OutputTarget target;
    target.path = path;
    if (path.trimmed().isEmpty()) {
        target.refusal = QStringLiteral("no file was named");
        return target;
    }
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString reached = reachedPath(path);
    const std::optional<struct stat> status = fileStatus(path);

    if (!database.isEmpty()) {
        const std::optional<struct stat> open = fileStatus(database);
        if (status && open && status->st_dev == open->st_dev && status->st_ino == open->st_ino) {
            const QString named = QDir::cleanPath(QFileInfo(database).absoluteFilePath());
            target.refusal = named == absolute
                ? QStringLiteral("it is the database being worked on")
                : QStringLiteral("it is the database being worked on, %1, under another name")
                      .arg(QDir::toNativeSeparators(named));
            return target;
        }
        // A file under the journal's name would be taken for an interrupted save.
        const QString base = reachedPath(database);
        for (const char* side : {"-journal", "-wal", "-shm"}) {
            if (reached == base + QLatin1String(side)) {
                target.refusal = QStringLiteral(
                    "it is the name of the journal of the database being worked on");
                return target;
            }
        }
    }
    if (!status)
        return target; // a new file
    if (S_ISDIR(status->st_mode)) {
        target.refusal = QStringLiteral("it is a folder");
    } else if (S_ISBLK(status->st_mode)) {
        target.refusal = QStringLiteral("it is a disk");
    } else if (!S_ISREG(status->st_mode) || isDescriptorLink(path)) {
        target.kind = OutputKind::Stream;
        target.appended = S_ISREG(status->st_mode);
    } else if (const auto database = databaseByContent(path)) {
        target.refusal = *database;
    } else {
        // The file itself is replaced, not a link to it.
        target.path = QFileInfo(path).canonicalFilePath();
    }
    return target;
}

// The system's words for what went wrong, or plain ones when it gave none.
QString failureReason(const QFileDevice& file)
{
    const QString reason = file.errorString();
    if (reason.isEmpty() || reason.startsWith(QLatin1String("Unknown error")))
        return QStringLiteral("the disk did not take the data");
    return reason;
}

// Writes in blocks rather than in the many small pieces that the PDF, image and SVG writers
// hand over, onto a file opened unbuffered so that every failure comes back with its reason.
class OutputStream final : public QIODevice {
public:
    explicit OutputStream(QFileDevice& file)
        : m_file(file)
    { }

    bool isSequential() const override { return true; }

    // Writes what is held back; false once the disk refused anything (see error()).
    bool drain()
    {
        qsizetype done = 0;
        while (m_error.isEmpty() && done < m_held.size()) {
            const qint64 written = m_file.write(m_held.constData() + done, m_held.size() - done);
            if (written <= 0)
                m_error = failureReason(m_file);
            else
                done += written;
        }
        m_held.clear();
        return m_error.isEmpty();
    }
    const QString& error() const { return m_error; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (!m_error.isEmpty())
            return -1;
        m_held.append(data, size);
        if (m_held.size() >= kBlock && !drain())
            return -1;
        return size;
    }

private:
    static constexpr qsizetype kBlock = 64 * 1024;
    QFileDevice& m_file;
    QByteArray m_held;
    QString m_error;
};

} // namespace

struct OutputFile::Parts {
    QString path;
    QString database;
    std::unique_ptr<QFileDevice> file; // a QSaveFile, or a QFile for a stream
    std::unique_ptr<OutputStream> stream;
    QString failure;
    bool saved = false; // through a temporary file
};

OutputFile::OutputFile(const QString& path, const QString& database)
    : m_parts(std::make_unique<Parts>())
{
    m_parts->path = path;
    m_parts->database = database;
}

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::open()
{
    Parts& p = *m_parts;
    const OutputTarget target = examineTarget(p.path, p.database);
    if (target.refusal) {
        p.failure = *target.refusal;
        return false;
    }
    // Unbuffered: OutputStream holds the data back, and a failed write says why at once.
    if (target.kind == OutputKind::Stream) {
        // A file behind a descriptor is appended to, so that one opened to add (">>") keeps
        // what it holds.
        auto file = std::make_unique<QFile>(target.path);
        const QIODevice::OpenMode mode = target.appended
            ? QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered
            : QIODevice::WriteOnly | QIODevice::Unbuffered;
        if (!file->open(mode)) {
            p.failure = failureReason(*file);
            return false;
        }
        p.file = std::move(file);
    } else {
        auto file = std::make_unique<QSaveFile>(target.path);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            p.failure = failureReason(*file);
            return false;
        }
        p.file = std::move(file);
        p.saved = true;
    }
    p.stream = std::make_unique<OutputStream>(*p.file);
    p.stream->open(QIODevice::WriteOnly);
    return true;
}

QIODevice& OutputFile::device()
{
    Q_ASSERT(m_parts->stream);
    return *m_parts->stream;
}

bool OutputFile::commit()
{
    Parts& p = *m_parts;
    if (!p.stream)
        return false;
    const bool written = p.stream->drain();
    p.stream->close();
    if (!written) {
        p.failure = p.stream->error();
        discard();
        return false;
    }
    if (p.saved) {
        auto* file = static_cast<QSaveFile*>(p.file.get());
        if (!file->commit()) {
            p.failure = failureReason(*file);
            p.file.reset();
            p.stream.reset();
            return false;
        }
    } else {
        p.file->close();
    }
    p.stream.reset();
    p.file.reset();
    return true;
}

void OutputFile::discard()
{
    Parts& p = *m_parts;
    p.stream.reset();
    if (p.file && p.saved)
        static_cast<QSaveFile*>(p.file.get())->cancelWriting();
    // A save file closed uncommitted removes its temporary file.
    p.file.reset();
}

QString OutputFile::failure() const
{
    const Parts& p = *m_parts;
    if (p.failure.isEmpty() && p.stream)
        return p.stream->error();
    return p.failure;
}

std::optional<QString> outputRefusal(const QString& path, const QString& database)
{
    return examineTarget(path, database).refusal;
}

bool takesOutputEnding(const QString& path)
{
    const QFileInfo named(path);
    return !named.exists() || (named.isFile() && !named.isSymLink());
}

std::optional<QString> writeOutputFile(
    const QString& path, const QString& database, const QByteArray& bytes)
{
    OutputFile file(path, database);
    if (!file.open())
        return file.failure();
    file.device().write(bytes);
    if (!file.commit())
        return file.failure();
    return std::nullopt;
}
