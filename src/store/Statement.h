#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QtGlobal>

class Database;
struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

// A statement on the engine's own interface, for the few paths that read many rows and cannot
// afford a value object per field. It is always finalized, whatever way the read ends, so no
// read stays open under a later save; failures come out as StoreError.
class Statement {
public:
    Statement(const Database& db, QByteArrayView sql, QString doing);
    // On a connection of the engine's own, such as a file opened read only beside the database.
    Statement(sqlite3* handle, QByteArrayView sql, QString doing);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, as the `?` placeholders stand.
    void bind(int parameter, qint32 value);
    void bind(int parameter, qint64 value);
    void bind(int parameter, double value);
    void bind(int parameter, const QString& text);
    // Text already in UTF-8 (a date written straight into a buffer), copied; empty is not NULL.
    void bindUtf8(int parameter, QByteArrayView text);
    // An engine value as it stands, such as a column of another statement's row.
    void bind(int parameter, sqlite3_value* value);
    void bindNull(int parameter);

    // Steps to the next row: true on a row, false when there are no more.
    bool next();
    // Runs a statement that returns no rows, then readies it for new values.
    void run();
    // Readies the statement for new values; the values bound stay until bound anew.
    void reset();

    bool isNull(int column) const;
    qint32 intAt(int column) const;
    qint64 int64At(int column) const;
    double doubleAt(int column) const;
    // The bytes of a text column, empty for no value; valid until the next step.
    QByteArrayView bytesAt(int column) const;
    QString textAt(int column) const;
    // A text as Qt's driver reads it, through the engine's own UTF-16; it differs from textAt
    // only for stored bytes that are not UTF-8.
    QString utf16TextAt(int column) const;
    // Whether the value is stored as an integer (rather than as a floating point number).
    bool isIntegerAt(int column) const;
    // A stored date; no date for no value.
    QDate dateAt(int column) const;
    // The engine's value, valid until the next step.
    sqlite3_value* valueAt(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_doing;
};

// Compares two texts as the engine's NOCASE collation does: byte by byte with ASCII letters
// folded, a shorter text first when it is the start of a longer one.
int compareNoCase(QByteArrayView a, QByteArrayView b);
