#pragma once

#include <QString>
#include <stdexcept>

class QSqlError;
struct sqlite3;

// The one exception the store throws: the engine's code and text, and what the program was
// doing. Screens catch it at the handler boundary and show one message.
class StoreError : public std::runtime_error {
public:
    enum class Kind {
        Engine, // the engine refused a statement
        NotFound, // no file under that name
        NotADatabase, // the file is not a Drivetally database
        ReadOnly, // the file or its folder cannot be written
        Busy, // another program holds a lock
        Missing, // an expected row or table is not there
        Damaged, // the file's contents are damaged
        Disk, // the disk refused to write or read (full, or a file too large)
        Refused, // a check of opening refused the file before any work (see refused())
    };

    StoreError(Kind kind, QString doing, QString engineText = {}, int code = 0);
    // The one mapping of the engine's result codes to the kinds above.
    static StoreError fromEngine(int code, const QString& engineText, const QString& doing);
    // The last failure on a connection of the engine's own interface.
    static StoreError fromHandle(sqlite3* handle, const QString& doing);
    static StoreError fromSql(const QSqlError& error, const QString& doing);
    // A file that the checks of opening refused: `reason` is their own plain words, fit to
    // follow "because"; `engineText` what the engine said of the file, if anything. The text
    // and the detail carry both.
    static StoreError refused(
        const QString& doing, const QString& reason, const QString& engineText = {});

    Kind kind() const { return m_kind; }
    const QString& doing() const { return m_doing; }
    const QString& engineText() const { return m_engineText; }
    int code() const { return m_code; }
    // "doing: engine text", for logs and the command-line tool.
    QString text() const;

    // Why the work failed, in plain words that fit after "because"; never the engine's raw
    // text, which stays in detail().
    QString reason() const;
    // What the program was doing and the engine's own words, for a details box or a log.
    QString detail() const;
    // The one message a screen shows when the database refused a piece of work; nothing of
    // that work was saved.
    QString userMessage() const;

private:
    Kind m_kind;
    QString m_doing;
    QString m_engineText;
    int m_code;
    QString m_reason; // Refused: the checks' own words
};
