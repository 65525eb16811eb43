#include "store/Snapshots.h"

#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/FileExamination.h"
#include "store/FileReplacement.h"
#include "store/FileSteps.h"
#include "store/HeldFile.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQuery>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The newest ten, and one a month for a year.
constexpr int kNewestKept = 10;
constexpr int kMonthsKept = 12;

// The date and time in a snapshot's name.
const QString kSnapshotTime = QStringLiteral("yyyy-MM-dd HHmmss");

QString nativeSnapshotPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// How the snapshots of one database are named: "<base> YYYY-MM-DD HHMMSS<extension>", with
// " (2)", " (3)", ... after the time when two are taken in the same second. The extension is
// the database's own, so that a snapshot copied out opens like any database.
struct SnapshotNames {
    QString base;
    QString extension;
    QRegularExpression pattern;

    QString fileName(const QDateTime& taken, int counter) const
    {
        QString name = base + QLatin1Char(' ') + taken.toString(kSnapshotTime);
        if (counter > 1)
            name += QStringLiteral(" (%1)").arg(counter);
        return name + extension;
    }
};

SnapshotNames snapshotNamesFor(const QString& database)
{
    const QString name = QFileInfo(database).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    SnapshotNames names;
    names.base = dot > 0 ? name.left(dot) : name;
    names.extension = dot > 0 ? name.mid(dot) : QStringLiteral(".mdb");
    names.pattern = QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(names.base)
        + QStringLiteral(" (\\d{4}-\\d{2}-\\d{2} \\d{6})(?: \\((\\d+)\\))?")
        + QRegularExpression::escape(names.extension) + QLatin1Char('$'));
    return names;
}

QString snapshotRecordPath(const QString& snapshot)
{
    return snapshot + QStringLiteral(".json");
}

// The note of which snapshot the file was last known to equal, and the file's identity then.
QString latestSnapshotNotePath(const QString& folder, const QString& database)
{
    return QDir(folder).filePath(
        QLatin1Char('.') + QFileInfo(database).fileName() + QStringLiteral(".latest.json"));
}

std::optional<QJsonObject> readSnapshotJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(64 * 1024));
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// A record is flushed to the disk with its snapshot. The note of the newest snapshot is
// written at every opening and closing, so it is only renamed into place: lost in a power
// failure, it costs one snapshot more, never one less.
enum class SnapshotFlush { ToDisk, NotNeeded };

void writeSnapshotJson(const QString& path, const QJsonObject& object, const QString& doing,
    SnapshotFlush flush = SnapshotFlush::ToDisk)
{
    QSaveFile file(path);
    const QByteArray text = QJsonDocument(object).toJson();
    bool written = false;
    if (flush == SnapshotFlush::ToDisk) {
        written
            = file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
    } else {
        const QString temporary = path + QStringLiteral(".new");
        QFile quick(temporary);
        written = quick.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && quick.write(text) == text.size();
        quick.close();
        written = written
            && std::rename(
                   QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData())
                == 0;
        if (!written)
            QFile::remove(temporary);
    }
    if (!written)
        throw StoreError(StoreError::Kind::Disk, doing,
            QStringLiteral("%1 cannot be written (%2)")
                .arg(nativeSnapshotPath(path), file.errorString()));
}

// Whether the record of a snapshot in `place` is one of `database`'s (see snapshotEntries).
bool namesDatabase(const QJsonObject& record, const SnapshotPlace& place, const QString& database)
{
    const QString named = record.value(QStringLiteral("database")).toString();
    return place.shared ? named == database
                        : QFileInfo(named).fileName() == QFileInfo(database).fileName();
}

// One snapshot file of the folder.
struct SnapshotEntry {
    QString fileName;
    QDateTime taken;
    int counter = 1;
    std::optional<QJsonObject> record;
};

// The snapshots of `database` in the folder, newest first, no more than `wanted` of them.
// Only those whose record names this database (or that have lost their record) count: in a
// shared folder by its path; beside it by its file name, so that the folder moves with the
// database, while "cars" and "cars.mdb", whose snapshots share a folder and a name, stay apart.
std::vector<SnapshotEntry> snapshotEntries(const SnapshotNames& names, const SnapshotPlace& place,
    const QString& database, size_t wanted = std::numeric_limits<size_t>::max())
{
    std::vector<SnapshotEntry> named;
    const QDir folder(place.folder);
    const QStringList files = folder.entryList(QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QRegularExpressionMatch match = names.pattern.match(file);
        if (!match.hasMatch())
            continue;
        SnapshotEntry entry;
        entry.fileName = file;
        entry.taken = QDateTime::fromString(match.captured(1), kSnapshotTime);
        if (!entry.taken.isValid())
            continue;
        entry.counter = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
        named.push_back(std::move(entry));
    }
    std::sort(named.begin(), named.end(), [](const SnapshotEntry& a, const SnapshotEntry& b) {
        if (a.taken != b.taken)
            return a.taken > b.taken;
        return a.counter > b.counter;
    });
    std::vector<SnapshotEntry> entries;
    for (SnapshotEntry& entry : named) {
        if (entries.size() >= wanted)
            break;
        entry.record = readSnapshotJson(snapshotRecordPath(folder.filePath(entry.fileName)));
        if (entry.record && !namesDatabase(*entry.record, place, database))
            continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

const char* const kReasonKeys[]
    = {"", "opening", "deleting-automobile", "undoing-import", "compaction", "restore", "request"};

QString reasonKey(SnapshotReason reason)
{
    return QLatin1String(kReasonKeys[static_cast<int>(reason)]);
}

SnapshotReason reasonOfKey(const QString& key)
{
    for (int i = 1; i < int(std::size(kReasonKeys)); ++i) {
        if (key == QLatin1String(kReasonKeys[i]))
            return static_cast<SnapshotReason>(i);
    }
    return SnapshotReason::Unknown;
}

// The automobiles and the transactions the user entered (a purchase is part of its
// automobile, not a transaction of its own). The transactions are counted only when the
// snapshot is first listed: the count reads every row, which would make each snapshot a
// tenth slower.
std::optional<qint64> countAutomobiles(const Database& db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM Aut")).toLongLong();
}

std::optional<qint64> countTransactions(const Database& db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM Log WHERE LogType <> 'Pur'"))
        .toLongLong();
}

std::optional<qint64> snapshotRecordCount(const QJsonObject& record, const char* key)
{
    const QJsonValue value = record.value(QLatin1String(key));
    if (!value.isDouble())
        return std::nullopt;
    return qint64(value.toDouble());
}

enum class SnapshotCounting { AsRecorded, Complete };

Snapshot describeSnapshot(const SnapshotEntry& entry, const SnapshotPlace& place,
    SnapshotCounting counting = SnapshotCounting::Complete)
{
    Snapshot snapshot;
    snapshot.path = QDir(place.folder).filePath(entry.fileName);
    snapshot.taken = entry.taken;
    snapshot.bytes = QFileInfo(snapshot.path).size();
    if (entry.record) {
        const QJsonObject& record = *entry.record;
        snapshot.occasion.reason = reasonOfKey(record.value(QStringLiteral("occasion")).toString());
        snapshot.occasion.automobile = record.value(QStringLiteral("automobile")).toString();
        snapshot.automobiles = snapshotRecordCount(record, "automobiles");
        snapshot.transactions = snapshotRecordCount(record, "transactions");
    }
    if (counting == SnapshotCounting::AsRecorded || (snapshot.automobiles && snapshot.transactions))
        return snapshot;
    try {
        const Database db = Database::open(snapshot.path, Database::Access::ReadOnly);
        snapshot.automobiles = countAutomobiles(db);
        snapshot.transactions = countTransactions(db);
    } catch (const StoreError&) {
        // Not readable: the list shows it without its counts, and restoring it refuses.
        return snapshot;
    }
    // Counted once: the record keeps the counts for the next list.
    if (entry.record) {
        QJsonObject record = *entry.record;
        record.insert(QStringLiteral("automobiles"), double(*snapshot.automobiles));
        record.insert(QStringLiteral("transactions"), double(*snapshot.transactions));
        try {
            writeSnapshotJson(snapshotRecordPath(snapshot.path), record,
                QStringLiteral("Noting what %1 holds").arg(snapshot.path));
        } catch (const StoreError&) {
            // Counted again next time.
        }
    }
    return snapshot;
}

QJsonObject identityJson(const FileIdentity& identity)
{
    // 64-bit numbers as text: a JSON number keeps only 53 bits.
    return {{QStringLiteral("device"), QString::number(identity.device)},
        {QStringLiteral("inode"), QString::number(identity.inode)},
        {QStringLiteral("size"), QString::number(identity.size)},
        {QStringLiteral("changedNs"), QString::number(identity.changedNs)},
        {QStringLiteral("saves"), QString::number(identity.saves)}};
}

std::optional<FileIdentity> identityOfJson(const QJsonObject& object)
{
    bool ok[5] = {};
    FileIdentity identity;
    identity.device = object.value(QStringLiteral("device")).toString().toLongLong(&ok[0]);
    identity.inode = object.value(QStringLiteral("inode")).toString().toLongLong(&ok[1]);
    identity.size = object.value(QStringLiteral("size")).toString().toLongLong(&ok[2]);
    identity.changedNs = object.value(QStringLiteral("changedNs")).toString().toLongLong(&ok[3]);
    identity.saves = object.value(QStringLiteral("saves")).toString().toUInt(&ok[4]);
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
        return std::nullopt;
    return identity;
}

struct LatestSnapshot {
    QString fileName;
    FileIdentity identity;
};

std::optional<LatestSnapshot> readLatestSnapshot(const QString& folder, const QString& database)
{
    const std::optional<QJsonObject> note
        = readSnapshotJson(latestSnapshotNotePath(folder, database));
    if (!note || note->value(QStringLiteral("database")).toString() != database)
        return std::nullopt;
    const std::optional<FileIdentity> identity
        = identityOfJson(note->value(QStringLiteral("identity")).toObject());
    const QString fileName = note->value(QStringLiteral("snapshot")).toString();
    if (!identity || fileName.isEmpty())
        return std::nullopt;
    return LatestSnapshot {fileName, *identity};
}

void writeLatestSnapshot(const QString& folder, const QString& database, const QString& fileName,
    const FileIdentity& identity)
{
    writeSnapshotJson(latestSnapshotNotePath(folder, database),
        {{QStringLiteral("database"), database}, {QStringLiteral("snapshot"), fileName},
            {QStringLiteral("identity"), identityJson(identity)}},
        QStringLiteral("Noting the newest backup of %1").arg(database), SnapshotFlush::NotNeeded);
}

void removeLatestSnapshot(const QString& folder, const QString& database)
{
    QFile::remove(latestSnapshotNotePath(folder, database));
}

// The newest snapshot, when it holds the file as it is now.
// The snapshot last taken, when it is still there and holds the file as it is now. (The last
// taken rather than the one of the latest name: a clock set back must not make every
// opening take another.)
std::optional<Snapshot> newestHolding(const SnapshotNames& names, const SnapshotPlace& place,
    const QString& database, const FileIdentity& identity)
{
    const std::optional<LatestSnapshot> latest = readLatestSnapshot(place.folder, database);
    if (!latest || !(latest->identity == identity))
        return std::nullopt;
    const QRegularExpressionMatch match = names.pattern.match(latest->fileName);
    const QString path = QDir(place.folder).filePath(latest->fileName);
    if (!match.hasMatch() || !QFileInfo(path).isFile())
        return std::nullopt;
    SnapshotEntry entry;
    entry.fileName = latest->fileName;
    entry.taken = QDateTime::fromString(match.captured(1), kSnapshotTime);
    entry.record = readSnapshotJson(snapshotRecordPath(path));
    if (!entry.taken.isValid() || (entry.record && !namesDatabase(*entry.record, place, database)))
        return std::nullopt;
    return describeSnapshot(entry, place, SnapshotCounting::AsRecorded);
}

// A read transaction: nobody saves to the file while it is held.
class SnapshotReadHold {
public:
    explicit SnapshotReadHold(const Database& db)
        : m_db(db)
    {
        m_db.exec(QStringLiteral("BEGIN"));
        m_db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    }
    ~SnapshotReadHold()
    {
        try {
            m_db.exec(QStringLiteral("COMMIT"));
        } catch (const StoreError&) {
            // A read transaction has nothing to lose.
        }
    }
    SnapshotReadHold(const SnapshotReadHold&) = delete;
    SnapshotReadHold& operator=(const SnapshotReadHold&) = delete;

private:
    const Database& m_db;
};

// A copy made under a temporary name, held while it is made (HeldFile), so that one that a
// stopped run left is told from one that another run is making now, and removed at the next
// run. It is private from the start, so that a private database is never readable to
// others, not even while it is copied.
HeldFile makeCopy(const QString& path, const QString& doing, const QString& whenHeld)
{
    removeLeftover(path, doing, whenHeld);
    HeldFile copy = HeldFile::make(path, doing);
    if (::fchmod(copy.descriptor(), S_IRUSR | S_IWUSR) != 0)
        throw fileSteps::failure(doing, errno);
    return copy;
}

// The engine's check of every page of the copy. Its rows are the database's own, which met
// every constraint when they were saved and were checked when the database was opened; what
// the check must find is a page the copy got wrong.
void checkSnapshotCopy(const QString& path, const QString& doing)
{
    const Database copy = Database::open(path, Database::Access::ReadOnly);
    copy.exec(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    copy.exec(QStringLiteral("PRAGMA mmap_size = 1073741824"));
    const QString verdict = copy.scalar(QStringLiteral("PRAGMA quick_check")).toString();
    if (verdict != QLatin1String("ok"))
        throw StoreError(StoreError::Kind::Damaged, doing + QStringLiteral(" (%1)").arg(verdict),
            QStringLiteral("the copy failed its check"));
}

void removeSnapshotFiles(const QString& path)
{
    QFile::remove(path);
    QFile::remove(snapshotRecordPath(path));
}

// The name for a snapshot taken at `taken`: a second one of the same second counts on from
// the last one, so that the latest of a second is always the one with the highest number.
QString freeSnapshotPath(
    const SnapshotNames& names, const SnapshotPlace& place, const QDateTime& taken)
{
    int counter = 1;
    const QDir folder(place.folder);
    const QStringList files = folder.entryList(QDir::Files);
    for (const QString& file : files) {
        const QRegularExpressionMatch match = names.pattern.match(file);
        if (match.hasMatch() && QDateTime::fromString(match.captured(1), kSnapshotTime) == taken)
            counter = std::max(
                counter, (match.captured(2).isEmpty() ? 1 : match.captured(2).toInt()) + 1);
    }
    for (;; ++counter) {
        const QString path = folder.filePath(names.fileName(taken, counter));
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()
            && !QFileInfo::exists(snapshotRecordPath(path)))
            return path;
    }
}

// Takes the snapshot through `source`, a connection to the database that the caller may go
// on using. `heldIdentity` gets the identity of the file that the returned snapshot holds,
// when it is known.
SnapshotOutcome takeSnapshotOf(const Database& source, const SnapshotPlace& place,
    const SnapshotOccasion& occasion, const QDateTime& now,
    const std::function<void(SnapshotStep)>& reached, const QString& protect,
    std::optional<FileIdentity>* heldIdentity = nullptr)
{
    const auto pass = [&](SnapshotStep step) {
        if (reached)
            reached(step);
    };
    const QString database = fileReplacement::realFilePath(source.path());
    const QString doing = QStringLiteral("Keeping a backup of %1 in %2")
                              .arg(nativeSnapshotPath(database), nativeSnapshotPath(place.folder));
    const SnapshotNames names = snapshotNamesFor(source.path());

    // What the file is now, and what it holds, read under one hold.
    FileIdentity before;
    std::optional<qint64> automobiles;
    {
        SnapshotReadHold hold(source);
        before = fileIdentity(source);
        automobiles = countAutomobiles(source);
    }
    if (std::optional<Snapshot> newest = newestHolding(names, place, database, before)) {
        if (heldIdentity)
            *heldIdentity = before;
        return {false, *newest};
    }

    if (!QDir().mkpath(place.folder))
        throw StoreError(StoreError::Kind::ReadOnly, doing,
            QStringLiteral("the folder %1 cannot be made").arg(nativeSnapshotPath(place.folder)));
    if (!QFileInfo(place.folder).isWritable())
        throw StoreError(StoreError::Kind::ReadOnly, doing,
            QStringLiteral("the folder %1 cannot be written to")
                .arg(nativeSnapshotPath(place.folder)));

    struct stat status { };
    if (::stat(QFile::encodeName(database).constData(), &status) != 0)
        throw fileSteps::failure(doing, errno);
    HeldFile copy = makeCopy(QDir(place.folder)
                                 .filePath(QLatin1Char('.') + QFileInfo(database).fileName()
                                     + QStringLiteral(".snapshot-creating")),
        doing, QStringLiteral("another program is keeping a backup of the database now"));
    // Every page is read once from end to end, mapped rather than copied.
    source.exec(QStringLiteral("PRAGMA mmap_size = 1073741824"));
    // The copy reaches the disk once, whole, after its check.
    source.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    source.exec(QStringLiteral("VACUUM INTO ?"), {copy.path()});
    source.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    source.exec(QStringLiteral("PRAGMA mmap_size = 0"));
    FileIdentity after;
    {
        SnapshotReadHold hold(source);
        after = fileIdentity(source);
    }
    pass(SnapshotStep::Copied);

    checkSnapshotCopy(copy.path(), doing);
    // Readable as the database is, writable by nobody: opening a snapshot by mistake changes
    // nothing in it.
    const mode_t readable = (status.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) | S_IRUSR;
    if (::chmod(QFile::encodeName(copy.path()).constData(), readable) != 0)
        throw fileSteps::failure(doing, errno);
    fileReplacement::syncFile(copy.path(), doing);
    pass(SnapshotStep::Checked);

    Snapshot made;
    made.taken
        = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    made.occasion = occasion;
    made.automobiles = automobiles;
    made.path = freeSnapshotPath(names, place, made.taken);
    // Never over another file: one that appears under the name meanwhile is a failure.
    fileReplacement::placeNewFile(copy.path(), made.path, doing);
    copy.keep();
    made.bytes = QFileInfo(made.path).size();
    try {
        writeSnapshotJson(snapshotRecordPath(made.path),
            {{QStringLiteral("database"), database},
                {QStringLiteral("occasion"), reasonKey(occasion.reason)},
                {QStringLiteral("automobile"), occasion.automobile},
                {QStringLiteral("automobiles"), double(*automobiles)}},
            doing);
    } catch (const StoreError&) {
        // A snapshot is there with its record or not at all.
        QFile::remove(made.path);
        throw;
    }
    pass(SnapshotStep::Placed);

    // The copy holds the file as it was before it; when a save came in meanwhile, it is not
    // known which of the two it holds, and the next snapshot is taken whatever happens.
    const QString fileName = QFileInfo(made.path).fileName();
    try {
        if (after == before) {
            writeLatestSnapshot(place.folder, database, fileName, before);
            if (heldIdentity)
                *heldIdentity = before;
        } else {
            removeLatestSnapshot(place.folder, database);
        }
        // The one just taken stays whatever its name says, and so does the one being restored.
        rotateSnapshots(source.path(), place, now, {made.path, protect});
    } catch (const StoreError&) {
        // The snapshot is whole: a missing note costs one more snapshot, a missed rotation
        // waits for the next one.
    }
    return {true, made};
}

} // namespace

SnapshotPlace snapshotPlace(const QString& database, const QString& chosenFolder)
{
    const QString folderName = snapshotNamesFor(database).base + QStringLiteral(".backups");
    if (chosenFolder.trimmed().isEmpty())
        return {QFileInfo(database).absoluteDir().filePath(folderName), false};
    return {QDir(QDir(chosenFolder).absolutePath()).filePath(folderName), true};
}

QString occasionText(const SnapshotOccasion& occasion)
{
    switch (occasion.reason) {
    case SnapshotReason::Opening:
        return QStringLiteral("opening");
    case SnapshotReason::DeletingAutomobile:
        return QStringLiteral("deleting \"%1\"").arg(occasion.automobile);
    case SnapshotReason::UndoingImport:
        return QStringLiteral("undoing an import");
    case SnapshotReason::Compaction:
        return QStringLiteral("compacting");
    case SnapshotReason::Restore:
        return QStringLiteral("restoring a backup");
    case SnapshotReason::Request:
        return QStringLiteral("on request");
    case SnapshotReason::Unknown:
        break;
    }
    return {};
}

FileIdentity fileIdentity(const Database& db)
{
    const QString doing = QStringLiteral("Reading the state of %1").arg(db.path());
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK
        || !file || !file->pMethods)
        throw StoreError(StoreError::Kind::Engine, doing, QStringLiteral("no file is open"));
    // The header's count of saves, which every save that changes the file increments.
    unsigned char counter[4] = {};
    const int read = file->pMethods->xRead(file, counter, sizeof counter, 24);
    if (read != SQLITE_OK)
        throw StoreError::fromEngine(read, QStringLiteral("the header cannot be read"), doing);
    struct stat status { };
    if (::stat(QFile::encodeName(db.path()).constData(), &status) != 0)
        throw fileSteps::failure(doing, errno);
    FileIdentity identity;
    identity.device = static_cast<qint64>(status.st_dev);
    identity.inode = static_cast<qint64>(status.st_ino);
    identity.size = static_cast<qint64>(status.st_size);
    identity.changedNs
        = static_cast<qint64>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    identity.saves = (quint32(counter[0]) << 24) | (quint32(counter[1]) << 16)
        | (quint32(counter[2]) << 8) | quint32(counter[3]);
    return identity;
}

std::vector<Snapshot> listSnapshots(const QString& database, const SnapshotPlace& place)
{
    std::vector<Snapshot> snapshots;
    for (const SnapshotEntry& entry :
        snapshotEntries(snapshotNamesFor(database), place, fileReplacement::realFilePath(database)))
        snapshots.push_back(describeSnapshot(entry, place));
    return snapshots;
}

SnapshotOutcome takeSnapshot(const QString& database, const SnapshotPlace& place,
    const SnapshotOccasion& occasion, const QDateTime& now,
    const std::function<void(SnapshotStep)>& reached)
{
    // A read-only connection cannot roll the interrupted save back, and the file without it is
    // not what the user last saved.
    const QString doing
        = QStringLiteral("Keeping a backup of %1").arg(nativeSnapshotPath(database));
    if (hasInterruptedSave(database))
        throw StoreError(StoreError::Kind::Engine, doing,
            QStringLiteral("a save to the database was interrupted and waits to be rolled back"));
    // Opening it to write would take it out of that mode: a snapshot changes nothing.
    if (Database::inWriteAheadLogMode(database))
        throw StoreError(StoreError::Kind::Engine, doing,
            QStringLiteral("the database is in write-ahead log mode"));
    // The engine copies a file it may write to about three times as fast as one it may only
    // read; a file that may not be written is still kept.
    std::optional<Database> source;
    try {
        source.emplace(Database::open(database));
    } catch (const StoreError& e) {
        if (e.kind() != StoreError::Kind::ReadOnly)
            throw;
        source.emplace(Database::open(database, Database::Access::ReadOnly));
    }
    return takeSnapshotOf(*source, place, occasion, now, reached, {});
}

void rotateSnapshots(const QString& database, const SnapshotPlace& place, const QDateTime& now,
    const QStringList& protect)
{
    const std::vector<SnapshotEntry> entries = snapshotEntries(
        snapshotNamesFor(database), place, fileReplacement::realFilePath(database));
    std::set<size_t> kept;
    for (size_t i = 0; i < entries.size() && i < size_t(kNewestKept); ++i)
        kept.insert(i);
    // The oldest of a month stays for its year: rotation never changes its mind about it.
    const QDate thisMonth(now.date().year(), now.date().month(), 1);
    for (int back = 0; back < kMonthsKept; ++back) {
        const QDate month = thisMonth.addMonths(-back);
        std::optional<size_t> oldest;
        for (size_t i = 0; i < entries.size(); ++i) {
            const QDate day = entries[i].taken.date();
            if (day.year() == month.year() && day.month() == month.month())
                oldest = i; // newest first: the last one met is the oldest
        }
        if (oldest)
            kept.insert(*oldest);
    }
    QStringList spared;
    for (const QString& path : protect) {
        if (!path.isEmpty())
            spared.append(QFileInfo(path).absoluteFilePath());
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString path = QDir(place.folder).filePath(entries[i].fileName);
        if (!kept.count(i) && !spared.contains(QFileInfo(path).absoluteFilePath()))
            removeSnapshotFiles(path);
    }
}

void carrySnapshotIdentity(
    const Database& db, const SnapshotPlace& place, const FileIdentity& before)
{
    try {
        const QString database = fileReplacement::realFilePath(db.path());
        const std::optional<LatestSnapshot> latest = readLatestSnapshot(place.folder, database);
        if (!latest || !(latest->identity == before))
            return;
        FileIdentity after;
        {
            SnapshotReadHold hold(db);
            after = fileIdentity(db);
        }
        // The one save just committed, and no other: `before` was read while it was held.
        if (after == before || after.saves != before.saves + 1 || after.inode != before.inode
            || after.device != before.device)
            return;
        writeLatestSnapshot(place.folder, database, latest->fileName, after);
    } catch (const StoreError&) {
        // Without the note the next snapshot is taken: nothing is lost.
    }
}

RestoreOutcome restoreSnapshot(const QString& database, const SnapshotPlace& place,
    const QString& snapshot, const QDateTime& now, const std::function<void(RestoreStep)>& reached)
{
    const auto pass = [&](RestoreStep step) {
        if (reached)
            reached(step);
    };
    const QString target = fileReplacement::realFilePath(database);
    const QString doing = QStringLiteral("Restoring %1 from %2")
                              .arg(nativeSnapshotPath(target), nativeSnapshotPath(snapshot));
    if (fileReplacement::realFilePath(snapshot) == target)
        throw StoreError(StoreError::Kind::Engine, doing,
            QStringLiteral("the backup chosen is the database itself"));
    // Told as what is wrong with the backup: the words of opening would speak of the database.
    const QFileInfo chosenFile(snapshot);
    if (!chosenFile.exists())
        throw StoreError::refused(
            doing, QStringLiteral("the backup %1 is not there").arg(nativeSnapshotPath(snapshot)));
    if (chosenFile.isDir())
        throw StoreError::refused(doing,
            QStringLiteral("the backup %1 is a folder, not a database file")
                .arg(nativeSnapshotPath(snapshot)));
    if (QFileInfo(target).isDir())
        throw StoreError::refused(doing,
            QStringLiteral("%1 is a folder, not a database file").arg(nativeSnapshotPath(target)));

    // The copy beside the database, checked as opening checks a file.
    HeldFile copy = makeCopy(target + QStringLiteral("-restoring"), doing,
        QStringLiteral("another program is restoring the database now"));
    {
        const Database chosen = [&] {
            try {
                return Database::open(snapshot, Database::Access::ReadOnly);
            } catch (const StoreError& e) {
                throw StoreError::refused(doing,
                    QStringLiteral("the backup cannot be used: %1").arg(e.reason()), e.detail());
            }
        }();
        const FileCheck check = examineDatabase(chosen);
        if (!check.sound())
            throw StoreError(StoreError::Kind::NotADatabase,
                check.detail.isEmpty() ? doing : doing + QStringLiteral(" (%1)").arg(check.detail),
                QStringLiteral("the backup cannot be used: %1").arg(check.reason));
        chosen.exec(QStringLiteral("VACUUM INTO ?"), {copy.path()});
    }
    {
        const Database restored = Database::open(copy.path(), Database::Access::ReadOnly);
        const FileCheck check = examineDatabase(restored);
        if (!check.sound())
            throw StoreError(StoreError::Kind::Damaged,
                check.detail.isEmpty() ? doing : doing + QStringLiteral(" (%1)").arg(check.detail),
                QStringLiteral("the copy of the backup failed its check: %1").arg(check.reason));
    }
    pass(RestoreStep::Prepared);

    RestoreOutcome outcome;
    if (!QFileInfo::exists(target)) {
        // Nothing to keep: the restored file takes the free name.
        // Readable as the snapshot is, and writable by its owner.
        struct stat status { };
        if (::stat(QFile::encodeName(snapshot).constData(), &status) != 0
            || ::chmod(QFile::encodeName(copy.path()).constData(),
                   (status.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) | S_IRUSR | S_IWUSR)
                != 0)
            throw fileSteps::failure(doing, errno);
        fileReplacement::syncFile(copy.path(), doing);
        fileReplacement::placeNewFile(copy.path(), target, doing);
        copy.keep();
        pass(RestoreStep::Kept);
        pass(RestoreStep::Replaced);
        return outcome;
    }

    if (hasInterruptedSave(target)) {
        const FileCheck rolledBack = rollBackInterruptedSave(target);
        if (!rolledBack.sound())
            throw StoreError(StoreError::Kind::Damaged, doing,
                QStringLiteral("the database cannot be kept as a backup first: %1")
                    .arg(rolledBack.reason));
    }
    const Database current = Database::open(target);
    {
        const FileCheck ours = examineSchema(current);
        if (!ours.sound())
            throw StoreError(StoreError::Kind::NotADatabase, doing,
                QStringLiteral("the database cannot be kept as a backup first: %1")
                    .arg(ours.reason));
    }
    std::optional<FileIdentity> kept;
    outcome.kept = takeSnapshotOf(current, place, SnapshotReason::Restore, now, {},
        QFileInfo(snapshot).absoluteFilePath(), &kept);
    pass(RestoreStep::Kept);

    // Held from here to the rename: a save by another program after the database was kept
    // would be lost under the restored file.
    Transaction hold(current);
    if (!kept || !(fileIdentity(current) == *kept))
        throw StoreError(StoreError::Kind::Busy, doing,
            QStringLiteral("another program saved to the database while it was kept as a "
                           "backup"));
    fileReplacement::replaceFile(copy.path(), target, doing);
    copy.keep();
    pass(RestoreStep::Replaced);
    return outcome;
}
