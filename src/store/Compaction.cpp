#include "store/Compaction.h"

#include "store/Database.h"
#include "store/FileExamination.h"
#include "store/FileReplacement.h"
#include "store/FileSteps.h"
#include "store/HeldFile.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>
#include <cerrno>
#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const QString kTemporaryName = QStringLiteral("DBMntTmp.mdb");

constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADb = 26;

// A table or index name read from the file is an identifier, which cannot be bound: it is
// quoted with its own quotes doubled, so that no name can end the identifier early.
QString quotedIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

StoreError damaged(const QString& doing, const QString& what)
{
    return StoreError(StoreError::Kind::NotADatabase, doing,
        QStringLiteral("the database file is damaged (%1)").arg(what));
}

// Runs a piece of the check; the engine finding a page it cannot read means a damaged file.
// The engine's words go with what was being done, for the detail.
template <typename Work> auto checking(const QString& doing, Work work)
{
    try {
        return work();
    } catch (const StoreError& e) {
        const int code = e.code() & 0xff;
        if (code == kSqliteCorrupt || code == kSqliteNotADb)
            throw StoreError(StoreError::Kind::NotADatabase,
                doing + QStringLiteral(" (%1)").arg(e.engineText()),
                QStringLiteral("the database file is damaged"));
        throw;
    }
}

// Every page is read once from end to end: mapped, the pages are read without a copy each.
// Nothing else writes to the file meanwhile (the compaction holds it), so it cannot shrink
// under the map.
void readThroughMemoryMap(const Database& db)
{
    db.exec(QStringLiteral("PRAGMA mmap_size = 1073741824"));
}

// The schema as the engine keeps it, and its stamps: the copy must have the same.
QStringList schemaOf(const Database& db)
{
    QStringList schema;
    QSqlQuery q = db.query(QStringLiteral(
        "SELECT type, name, tbl_name, coalesce(sql, '') FROM sqlite_master ORDER BY type, name"));
    while (q.next()) {
        schema.append(q.value(0).toString() + QLatin1Char('|') + q.value(1).toString()
            + QLatin1Char('|') + q.value(2).toString() + QLatin1Char('|') + q.value(3).toString());
    }
    q.finish();
    schema.append(db.scalar(QStringLiteral("PRAGMA application_id")).toString());
    schema.append(db.scalar(QStringLiteral("PRAGMA user_version")).toString());
    return schema;
}

// The rows of every table.
std::vector<std::pair<QString, qint64>> tableRows(const Database& db)
{
    std::vector<std::pair<QString, qint64>> rows;
    QSqlQuery q
        = db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                  "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    QStringList tables;
    while (q.next())
        tables.append(q.value(0).toString());
    q.finish();
    for (const QString& table : tables) {
        rows.emplace_back(table,
            db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quotedIdentifier(table)))
                .toLongLong());
    }
    return rows;
}

// The original's part of the check, after the copy has read every row of its tables: every
// index of the file holds one entry per row of its table, as the rebuilt copy counts them.
void checkIndexes(const Database& original, const std::vector<std::pair<QString, qint64>>& rows,
    const QString& doing)
{
    QSqlQuery q = original.query(QStringLiteral(
        "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' ORDER BY name"));
    std::vector<std::pair<QString, QString>> indexes;
    while (q.next())
        indexes.emplace_back(q.value(0).toString(), q.value(1).toString());
    q.finish();
    for (const auto& [index, table] : indexes) {
        const qint64 entries
            = original
                  .scalar(QStringLiteral("SELECT count(*) FROM %1 INDEXED BY %2")
                              .arg(quotedIdentifier(table), quotedIdentifier(index)))
                  .toLongLong();
        for (const auto& [name, count] : rows) {
            if (name == table && count != entries)
                throw damaged(doing,
                    QStringLiteral("the index %1 does not match the table %2").arg(index, table));
        }
    }
}

// The maintenance's temporary file, marked as ours by a lock file beside it that names the
// file it marks and is held for as long as the maintenance works. A temporary file without
// its lock file is not ours (another program's, or one an older maintenance left with the
// user's data in it) and is never touched; one whose lock file nobody holds is what an
// interrupted maintenance left, and goes. The lock file is made before the temporary file and
// removed after it, so that no temporary file of ours is ever without its mark.
class MaintenanceTemporary {
public:
    MaintenanceTemporary(QString path, const QString& doing)
        : m_path(std::move(path))
        , m_lock(HeldFile::make(lockPathOf(m_path), doing, HeldFile::Contents::Plain))
    {
        int fd = -1;
        if (const int error = fileSteps::create(m_path, fd))
            throw error == EEXIST ? foreignFile(m_path, kTemporaryName, doing)
                                  : fileSteps::failure(doing, error,
                                      QStringLiteral("the temporary file %1 cannot be made")
                                          .arg(QDir::toNativeSeparators(m_path)));
        m_identity = fileSteps::identityOf(fd);
        ::close(fd);
        const QByteArray mark = markOf(m_identity);
        if (!m_identity
            || ::pwrite(m_lock.descriptor(), mark.constData(), size_t(mark.size()), 0)
                != mark.size()) {
            removeFile();
            throw StoreError(StoreError::Kind::Engine, doing,
                QStringLiteral("the temporary file %1 cannot be marked as the maintenance's")
                    .arg(QDir::toNativeSeparators(m_path)));
        }
    }
    ~MaintenanceTemporary() { removeFile(); }
    MaintenanceTemporary(const MaintenanceTemporary&) = delete;
    MaintenanceTemporary& operator=(const MaintenanceTemporary&) = delete;

    const QString& path() const { return m_path; }

    // Removes what an interrupted maintenance left beside `path`. Refuses (StoreError) a
    // temporary file that is not ours, and a maintenance at work in the folder now.
    static void clearLeftovers(const QString& path, const QString& doing)
    {
        const QString journal = path + QStringLiteral("-journal");
        std::optional<HeldFile> lock = HeldFile::claimLeftover(lockPathOf(path), doing,
            QStringLiteral("another maintenance is at work in the folder %1").arg(folderOf(path)),
            HeldFile::Contents::Plain);
        const bool there = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
        if (!lock) {
            if (there)
                throw foreignFile(path, kTemporaryName, doing);
            if (QFileInfo::exists(journal))
                throw foreignFile(path, kTemporaryName + QStringLiteral("-journal"), doing);
            return;
        }
        if (there) {
            const std::optional<fileSteps::FileIdentity> marked = identityIn(lock->head(64));
            const QFileInfo info(path);
            const bool ours = marked ? fileSteps::identityOfName(path) == marked
                                     : !info.isSymLink() && info.isFile() && info.size() == 0;
            if (!ours) {
                lock->tryRemove();
                throw foreignFile(path, kTemporaryName, doing);
            }
            removeLeft(fileSteps::remove(path), path, doing);
        }
        removeLeft(fileSteps::remove(journal), journal, doing);
        removeLeft(lock->tryRemove(), lockPathOf(path), doing);
    }

private:
    static QString lockPathOf(const QString& path) { return path + QStringLiteral("-lock"); }
    static QString folderOf(const QString& path)
    {
        return QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    }
    static StoreError foreignFile(const QString& path, const QString& name, const QString& doing)
    {
        return StoreError(StoreError::Kind::Engine, doing,
            QStringLiteral("a file named %1 is already in the folder %2")
                .arg(name, folderOf(path)));
    }
    static void removeLeft(int error, const QString& path, const QString& doing)
    {
        if (error != 0)
            throw fileSteps::failure(doing, error,
                QStringLiteral("the file %1 that an interrupted maintenance left in the folder %2 "
                               "cannot be removed")
                    .arg(QFileInfo(path).fileName(), folderOf(path)));
    }
    static QByteArray markOf(const std::optional<fileSteps::FileIdentity>& identity)
    {
        return identity ? QByteArray::number(identity->device) + ' '
                + QByteArray::number(identity->inode) + '\n'
                        : QByteArray();
    }
    static std::optional<fileSteps::FileIdentity> identityIn(const QByteArray& mark)
    {
        const QList<QByteArray> fields = mark.trimmed().split(' ');
        bool deviceRead = false;
        bool inodeRead = false;
        if (fields.size() != 2)
            return std::nullopt;
        const fileSteps::FileIdentity identity {
            fields[0].toULongLong(&deviceRead), fields[1].toULongLong(&inodeRead)};
        if (!deviceRead || !inodeRead)
            return std::nullopt;
        return identity;
    }

    // Once renamed over the database the file is no longer under the temporary name. A
    // temporary file or journal that cannot be removed keeps its mark, so that the next
    // maintenance knows it for ours.
    void removeFile()
    {
        if (m_identity && fileSteps::identityOfName(m_path) == m_identity
            && fileSteps::remove(m_path) != 0) {
            m_lock.keep();
            return;
        }
        if (!fileSteps::identityOfName(m_path)
            && fileSteps::remove(m_path + QStringLiteral("-journal")) != 0)
            m_lock.keep();
    }

    QString m_path;
    HeldFile m_lock;
    std::optional<fileSteps::FileIdentity> m_identity;
};

} // namespace

QString maintenanceTemporaryPath(const QString& databasePath)
{
    return QFileInfo(databasePath).absoluteDir().filePath(kTemporaryName);
}

CompactionResult compactDatabaseFile(const QString& path,
    const std::function<void(const Database&)>& amendCopy,
    const std::function<void(CompactionStep)>& reached)
{
    const auto pass = [&](CompactionStep step) {
        if (reached)
            reached(step);
    };
    // The real file, so that a link to it still finds it compacted.
    const QString file = fileReplacement::realFilePath(path);
    const QString doing = QStringLiteral("Compacting %1").arg(file);
    const QString temporary = maintenanceTemporaryPath(file);
    MaintenanceTemporary::clearLeftovers(temporary, doing);

    CompactionResult result;
    result.bytesBefore = QFileInfo(file).size();

    // Held to the end: no other program commits to the file between the copy and the rename,
    // and one that is writing to it now makes the compaction wait, then refuse.
    // The engine rolls back an interrupted save as it opens the file: only when what that
    // leaves passes the checks of opening.
    if (hasInterruptedSave(file)) {
        const FileCheck after = rollBackInterruptedSave(file);
        if (!after.sound())
            throw refusalError(file, after);
    }
    Database original = Database::open(file);
    Transaction hold(original);
    // A file that opening refuses is not ours to rewrite: a trigger of its own, for one, would
    // run in the copy when the maintenance row is written there.
    const FileCheck ours = examineSchema(original);
    if (!ours.sound())
        throw StoreError(StoreError::Kind::Engine,
            ours.detail.isEmpty() ? doing : doing + QStringLiteral(" (%1)").arg(ours.detail),
            ours.reason);
    const QStringList schema = checking(doing, [&] { return schemaOf(original); });
    pass(CompactionStep::Held);

    // The copy reads every row of every table: a table the engine cannot read refuses the file.
    MaintenanceTemporary copy(temporary, doing);
    checking(doing, [&] {
        Database reader = Database::open(file);
        readThroughMemoryMap(reader);
        reader.exec(QStringLiteral("VACUUM INTO ?"), {copy.path()});
    });
    pass(CompactionStep::Copied);

    {
        // On a connection that may write, the engine's check also tests every value against
        // its column's condition: a value that does not fit, copied from the file, refuses it.
        Database compacted = Database::open(copy.path());
        readThroughMemoryMap(compacted);
        const QString verdict = compacted.scalar(QStringLiteral("PRAGMA quick_check")).toString();
        if (verdict != QLatin1String("ok"))
            throw StoreError(StoreError::Kind::Engine, doing,
                QStringLiteral("the compacted copy failed its check (%1)").arg(verdict));
        if (schemaOf(compacted) != schema)
            throw StoreError(StoreError::Kind::Engine, doing,
                QStringLiteral("the compacted copy does not have the file's tables"));
        checking(doing, [&] { checkIndexes(original, tableRows(compacted), doing); });
    }
    if (amendCopy) {
        Database compacted = Database::open(copy.path());
        // The copy reaches the disk once, whole, just before the rename.
        compacted.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        Transaction transaction(compacted);
        amendCopy(compacted);
        transaction.commit();
    }
    pass(CompactionStep::Checked);

    fileReplacement::replaceFile(copy.path(), file, doing);
    result.bytesAfter = QFileInfo(file).size();
    pass(CompactionStep::Replaced);
    return result;
}
