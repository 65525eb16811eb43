#include "store/Database.h"

#include "common/DateText.h"
#include "store/JetConversion.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <QtEndian>
#include <atomic>
#include <sqlite3.h>

namespace {

std::atomic<int> g_connectionCounter {0};
std::atomic<std::chrono::milliseconds::rep> g_lockWaitMs {5000};

QString connectionName()
{
    return QStringLiteral("drivetally-%1").arg(++g_connectionCounter);
}

// A URI in mode "rw" (or "ro"): SQLite then never creates a missing file.
QString uriFor(const QString& path, Database::Access access)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(absolute, "/"))
        + (access == Database::Access::ReadOnly ? QStringLiteral("?mode=ro")
                                                : QStringLiteral("?mode=rw"));
}

// The header's write and read versions: 2 in write-ahead log mode, 1 in the journal modes.
bool isWriteAheadLogHeader(const QByteArray& header)
{
    return header.size() >= 20 && (header[18] == 2 || header[19] == 2);
}

// Reads the 100-byte file header and refuses what is not one of our databases before the
// engine ever sees the file, so that a refused file is not touched at all.
void checkHeader(const QString& path)
{
    const QString doing = QStringLiteral("Opening %1").arg(path);
    const QFileInfo info(path);
    if (!info.exists())
        throw StoreError(StoreError::Kind::NotFound, doing, QStringLiteral("no such file"));
    if (!info.isFile())
        throw StoreError(StoreError::Kind::NotADatabase, doing, QStringLiteral("not a file"));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(StoreError::Kind::NotFound, doing, file.errorString());
    const QByteArray header = file.read(100);
    const qint64 size = file.size();
    file.close();

    const auto refuse = [&](const char* why) {
        return StoreError(StoreError::Kind::NotADatabase, doing, QString::fromLatin1(why));
    };
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0"))) {
        // A file of the old engine is told for what it is: most of them can be converted.
        if (const std::optional<OldEngineFile> old = examineOldEngineFile(path))
            throw StoreError(StoreError::Kind::NotADatabase, doing, old->refusal());
        throw refuse("file is not a database");
    }
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    if (qFromBigEndian<qint32>(bytes + 68) != Database::kApplicationId)
        throw refuse("not a Drivetally database");
    if (isWriteAheadLogHeader(header))
        throw StoreError(StoreError::Kind::NotADatabase, doing,
            QStringLiteral("the file is kept in write-ahead log mode"));

    // A file cut short: the header's page count (when it is valid) must fit in the file.
    // With a journal beside it the engine will first roll back an interrupted write.
    const bool hotJournal = QFileInfo::exists(path + QStringLiteral("-journal"));
    qint64 pageSize = qFromBigEndian<quint16>(bytes + 16);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 changeCounter = qFromBigEndian<quint32>(bytes + 24);
    const quint32 pageCount = qFromBigEndian<quint32>(bytes + 28);
    const quint32 validFor = qFromBigEndian<quint32>(bytes + 92);
    if (!hotJournal && pageCount > 0 && validFor == changeCounter
        && size < pageSize * static_cast<qint64>(pageCount))
        throw refuse("the file is truncated");
}

} // namespace

Database::Database(QString path, QString name)
    : m_path(std::move(path))
    , m_connectionName(std::move(name))
{ }

Database::Database(Database&& other) noexcept
    : m_path(std::move(other.m_path))
    , m_connectionName(std::move(other.m_connectionName))
    , m_db(std::move(other.m_db))
{
    other.m_connectionName.clear();
    other.m_db = QSqlDatabase();
}

Database::~Database()
{
    close();
}

void Database::close() noexcept
{
    if (m_connectionName.isEmpty())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

Database Database::open(const QString& path, Access access)
{
    checkHeader(path);
    Database db(path, connectionName());
    db.openConnection(access);

    const QString doing = QStringLiteral("Opening %1").arg(path);
    // The header looked right; make the engine read the schema to be sure.
    db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!db.hasTable(QStringLiteral("Opt")))
        throw StoreError(StoreError::Kind::NotADatabase, doing, QStringLiteral("no version table"));
    if (access == Access::ReadOnly)
        return db;
    // Every later save would fail on a file or folder we cannot write (the folder holds
    // the journal while a change is written).
    if (db.readOnly() || !QFileInfo(QFileInfo(path).absolutePath()).isWritable())
        throw StoreError(
            StoreError::Kind::ReadOnly, doing, QStringLiteral("the file is read-only"));
    db.applyConnectionSettings();
    return db;
}

bool Database::inWriteAheadLogMode(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(100);
    return header.startsWith(QByteArrayLiteral("SQLite format 3\0"))
        && isWriteAheadLogHeader(header);
}

Database Database::createNew(const QString& path)
{
    const QString doing = QStringLiteral("Creating %1").arg(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw StoreError(StoreError::Kind::Engine, doing, file.errorString());
    file.close();

    try {
        return openMade(path);
    } catch (const StoreError&) {
        QFile::remove(path);
        throw;
    }
}

std::chrono::milliseconds Database::lockWait()
{
    return std::chrono::milliseconds(g_lockWaitMs.load());
}

void Database::setLockWait(std::chrono::milliseconds wait)
{
    g_lockWaitMs = wait.count();
}

Database Database::openMade(const QString& path)
{
    Database db(path, connectionName());
    db.openConnection(Access::ReadWrite);
    db.applyConnectionSettings();
    return db;
}

void Database::openConnection(Access access)
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(uriFor(m_path, access));
    m_db.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(lockWait().count()));
    if (!m_db.open())
        throw StoreError::fromSql(m_db.lastError(), QStringLiteral("Opening %1").arg(m_path));
    // Whatever a file's schema holds runs with no more than built-in, harmless functions, and
    // no statement may rewrite the schema's own records or switch the journal off.
    sqlite3* engine = handle();
    if (!engine
        || sqlite3_db_config(engine, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) != SQLITE_OK
        || sqlite3_db_config(engine, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) != SQLITE_OK)
        throw StoreError(StoreError::Kind::Engine, QStringLiteral("Opening %1").arg(m_path),
            QStringLiteral("the engine's safety settings could not be made"));
}

void Database::applyConnectionSettings()
{
    // A closed database must be one self-contained file: no write-ahead log beside it.
    exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    exec(QStringLiteral("PRAGMA synchronous=FULL"));
}

QSqlQuery Database::prepare(const QString& sql) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw StoreError::fromSql(q.lastError(), QStringLiteral("Preparing: %1").arg(sql));
    return q;
}

void Database::run(QSqlQuery& prepared, const QVariantList& binds, const QString& doing)
{
    for (qsizetype i = 0; i < binds.size(); ++i)
        prepared.bindValue(static_cast<int>(i), binds[i]);
    if (!prepared.exec())
        throw StoreError::fromSql(prepared.lastError(), doing);
}

QSqlQuery Database::query(const QString& sql, const QVariantList& binds) const
{
    QSqlQuery q = prepare(sql);
    run(q, binds, sql);
    return q;
}

int Database::exec(const QString& sql, const QVariantList& binds) const
{
    QSqlQuery q = query(sql, binds);
    const int changed = q.numRowsAffected();
    q.finish();
    return changed;
}

QVariant Database::scalar(const QString& sql, const QVariantList& binds) const
{
    QSqlQuery q = query(sql, binds);
    QVariant value;
    if (q.next())
        value = q.value(0);
    q.finish();
    return value;
}

bool Database::hasTable(const QString& table) const
{
    return scalar(QStringLiteral(
                      "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
               {table})
               .toInt()
        > 0;
}

bool Database::readOnly() const
{
    return sqlite3_db_readonly(handle(), "main") != 0;
}

sqlite3* Database::handle() const
{
    const QVariant v = m_db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.constData());
    return nullptr;
}

bool Database::inTransaction() const
{
    sqlite3* engine = handle();
    return engine && !sqlite3_get_autocommit(engine);
}

Transaction::Transaction(const Database& db)
    : m_db(db)
{
    m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_db.exec(QStringLiteral("ROLLBACK"));
    } catch (const StoreError&) {
        // The engine may already have rolled back on its own (a full disk does that).
    }
}

void Transaction::commit()
{
    m_db.exec(QStringLiteral("COMMIT"));
    m_done = true;
}

QVariant nullIfEmpty(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant dbDate(const QDate& date)
{
    return date.isValid() ? QVariant(toDbDate(date)) : QVariant();
}
