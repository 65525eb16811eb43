#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

class Database;
struct sqlite3;
struct sqlite3_stmt;

// A statement on the engine's own interface, for the few paths that read many rows and cannot
// afford a value object per field. It is always finalized, whatever way the read ends, so no
// read stays open under a later save; failures come out as StoreError.
class Statement {
public:
    Statement(const Database& db, QByteArrayView sql, QString doing);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, as the `?` placeholders stand.
    void bind(int parameter, qint32 value);

    // Steps to the next row: true on a row, false when there are no more.
    bool next();

    bool isNull(int column) const;
    qint32 intAt(int column) const;
    qint64 int64At(int column) const;
    double doubleAt(int column) const;
    // The bytes of a text column, empty for no value; valid until the next step.
    QByteArrayView bytesAt(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_doing;
};

// Compares two texts as the engine's NOCASE collation does: byte by byte with ASCII letters
// folded, a shorter text first when it is the start of a longer one.
int compareNoCase(QByteArrayView a, QByteArrayView b);
