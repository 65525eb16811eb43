#include "store/Compaction.h"

#include "store/Database.h"
#include "store/FileReplacement.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString kTemporaryName = QStringLiteral("DBMntTmp.mdb");

// What must be the same in the file and in its compacted copy.
struct Contents {
    QStringList schema; // every object's type, name, table and statement
    std::vector<std::pair<QString, qint64>> rows; // rows of every table
    qint64 applicationId = 0;
    qint64 userVersion = 0;

    bool operator==(const Contents&) const = default;
};

// A table name read from the file is an identifier, which cannot be bound: it is quoted with
// its own quotes doubled, so that no name can end the identifier early.
QString quotedIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

Contents readContents(const Database& db)
{
    Contents c;
    QStringList tables;
    QSqlQuery q = db.query(QStringLiteral(
        "SELECT type, name, tbl_name, coalesce(sql, '') FROM sqlite_master ORDER BY type, name"));
    while (q.next()) {
        c.schema.append(q.value(0).toString() + QLatin1Char('|') + q.value(1).toString()
            + QLatin1Char('|') + q.value(2).toString() + QLatin1Char('|') + q.value(3).toString());
        if (q.value(0).toString() == QLatin1String("table")
            && !q.value(1).toString().startsWith(QLatin1String("sqlite_")))
            tables.append(q.value(1).toString());
    }
    q.finish();
    for (const QString& table : tables) {
        c.rows.emplace_back(table,
            db.scalar(QStringLiteral("SELECT count(*) FROM ") + quotedIdentifier(table))
                .toLongLong());
    }
    c.applicationId = db.scalar(QStringLiteral("PRAGMA application_id")).toLongLong();
    c.userVersion = db.scalar(QStringLiteral("PRAGMA user_version")).toLongLong();
    return c;
}

void checkIntegrity(const Database& db, const QString& doing)
{
    const QString verdict = db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (verdict != QLatin1String("ok"))
        throw StoreError(StoreError::Kind::NotADatabase, doing,
            QStringLiteral("the database file is damaged (%1)").arg(verdict));
}

// The temporary file, made by us and so removed by us on any failure.
class TemporaryFile {
public:
    TemporaryFile(QString path, const QString& doing)
        : m_path(std::move(path))
    {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw StoreError(StoreError::Kind::Engine, doing,
                QStringLiteral("the temporary file %1 cannot be made (%2)")
                    .arg(m_path, file.errorString()));
    }
    ~TemporaryFile()
    {
        if (!m_kept)
            fileReplacement::removeDatabaseFile(m_path);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const QString& path() const { return m_path; }
    void renamed() { m_kept = true; }

private:
    QString m_path;
    bool m_kept = false;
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
    // Whatever stands under the temporary name is not ours: it is left alone.
    if (QFileInfo::exists(temporary) || QFileInfo(temporary).isSymLink())
        throw StoreError(StoreError::Kind::Engine, doing,
            QStringLiteral("a file named %1 is already in the folder %2")
                .arg(kTemporaryName, QDir::toNativeSeparators(QFileInfo(file).absolutePath())));

    CompactionResult result;
    result.bytesBefore = QFileInfo(file).size();

    // Held to the end: no other program commits to the file between the copy and the rename,
    // and one that is writing to it now makes the compaction wait, then refuse.
    Database original = Database::open(file);
    Transaction hold(original);
    checkIntegrity(original, doing);
    const Contents before = readContents(original);
    pass(CompactionStep::Checked);

    TemporaryFile copy(temporary, doing);
    {
        Database reader = Database::open(file, Database::Access::ReadOnly);
        reader.exec(QStringLiteral("VACUUM INTO ?"), {copy.path()});
    }
    pass(CompactionStep::Copied);

    {
        Database compacted = Database::open(copy.path(), Database::Access::ReadOnly);
        checkIntegrity(compacted, doing);
        if (readContents(compacted) != before)
            throw StoreError(StoreError::Kind::Engine, doing,
                QStringLiteral("the compacted copy does not hold the same rows as the file"));
    }
    if (amendCopy) {
        Database compacted = Database::open(copy.path());
        Transaction transaction(compacted);
        amendCopy(compacted);
        transaction.commit();
    }
    pass(CompactionStep::CopyChecked);

    fileReplacement::replaceFile(copy.path(), file, doing);
    copy.renamed();
    result.bytesAfter = QFileInfo(file).size();
    pass(CompactionStep::Replaced);
    return result;
}
