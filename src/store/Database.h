#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant> // for QVariantList, whose own header would bring in Qt's JSON classes

#include <chrono>

struct sqlite3;

// One connection to one database file, for the length of one piece of work. Opening never
// creates a file and never changes one it refuses; creating is its own operation. Every
// statement binds its values. Errors come out as StoreError.
class Database {
public:
    // Opens an existing Drivetally database for reading and writing. Refuses, without
    // touching the file, a missing path, a folder, a file that is not an SQLite database
    // or is one of another program, a truncated file, one in write-ahead log mode, and one
    // without the version table.
    // A file that cannot be written is refused with StoreError::Kind::ReadOnly.
    enum class Access { ReadWrite, ReadOnly };
    static Database open(const QString& path, Access access = Access::ReadWrite);
    // Creates a new, empty database file; fails if anything exists under that name. The
    // caller builds the schema (and removes the file if that fails).
    static Database createNew(const QString& path);
    // Opens the new, empty file that the caller has just made to build a database in.
    static Database openMade(const QString& path);
    // Whether the file's header says it is kept in the engine's write-ahead log mode, which
    // open() refuses: the engine would read it only with files of its own beside it.
    static bool inWriteAheadLogMode(const QString& path);

    Database(Database&& other) noexcept;
    Database& operator=(Database&&) = delete;
    Database(const Database&) = delete;
    ~Database();

    const QString& path() const { return m_path; }

    // Runs one statement with `?` placeholders bound in order; the query is forward-only
    // and positioned before its first row.
    QSqlQuery query(const QString& sql, const QVariantList& binds = {}) const;
    // Runs one statement and returns the number of rows it changed.
    int exec(const QString& sql, const QVariantList& binds = {}) const;
    // The first column of the first row, or a null value when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& binds = {}) const;
    // The same statement prepared once and run many times.
    QSqlQuery prepare(const QString& sql) const;
    static void run(QSqlQuery& prepared, const QVariantList& binds, const QString& doing);

    bool hasTable(const QString& table) const;
    // Whether the engine opened the file read-only (asked to, or the file cannot be written).
    bool readOnly() const;
    // The engine's own handle, for the few hot paths that read many rows at once.
    sqlite3* handle() const;
    // Whether a transaction is open on this connection.
    bool inTransaction() const;

    // How long a statement waits for another program's lock before it fails as busy: five
    // seconds unless changed. Connections opened afterwards use the new wait.
    static std::chrono::milliseconds lockWait();
    static void setLockWait(std::chrono::milliseconds wait);

    // The application id stamped into every file we create.
    static constexpr int kApplicationId = 0x44725479; // "DrTy"
    static constexpr int kSchemaVersion = 2;

private:
    Database(QString path, QString connectionName);
    void openConnection(Access access);
    void applyConnectionSettings();
    void close() noexcept;

    QString m_path;
    QString m_connectionName;
    QSqlDatabase m_db;
};

// One user action = one transaction: BEGIN IMMEDIATE here, COMMIT in commit(); leaving the
// scope without commit() rolls everything back.
class Transaction {
public:
    explicit Transaction(const Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    const Database& m_db;
    bool m_done = false;
};

// Database values from and to Qt's: null stays null.
QVariant nullIfEmpty(const QString& text);
QVariant dbDate(const QDate& date);
