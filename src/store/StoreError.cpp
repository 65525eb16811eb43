#include "store/StoreError.h"

#include <QSqlError>
#include <sqlite3.h>

namespace {
std::string describe(const QString& doing, const QString& engineText)
{
    return (engineText.isEmpty() ? doing : doing + QStringLiteral(": ") + engineText).toStdString();
}
} // namespace

// The base class is initialised before the members, so describe() reads both strings before they
// are moved from.
StoreError::StoreError(Kind kind, QString doing, QString engineText, int code)
    : std::runtime_error(describe(doing, engineText))
    , m_kind(kind)
    , m_doing(std::move(doing))
    , m_engineText(std::move(engineText))
    , m_code(code)
{ }

StoreError StoreError::fromEngine(int code, const QString& engineText, const QString& doing)
{
    Kind kind = Kind::Engine;
    // The low byte of an extended result code is the primary code. SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff is 5, SQLITE_BUSY. The exception still stores the whole code.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        kind = Kind::Busy;
        break;
    case SQLITE_READONLY:
        kind = Kind::ReadOnly;
        break;
    case SQLITE_CANTOPEN:
        kind = Kind::NotFound;
        break;
    case SQLITE_NOTADB:
        kind = Kind::NotADatabase;
        break;
    case SQLITE_CORRUPT:
        kind = Kind::Damaged;
        break;
    case SQLITE_FULL:
    case SQLITE_IOERR:
        kind = Kind::Disk;
        break;
    default:
        break;
    }
    return StoreError(kind, doing, engineText, code);
}

StoreError StoreError::fromHandle(sqlite3* handle, const QString& doing)
{
    return fromEngine(
        sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)), doing);
}

StoreError StoreError::fromSql(const QSqlError& error, const QString& doing)
{
    bool ok = false;
    // Qt hands the native code over as a string. One that is not a number becomes code 0, which
    // gives Kind::Engine.
    const int code = error.nativeErrorCode().toInt(&ok);
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return fromEngine(ok ? code : 0, text, doing);
}

StoreError StoreError::refused(
    const QString& doing, const QString& reason, const QString& engineText)
{
    // The checks' words lead the text of logs and details too.
    StoreError error(Kind::Refused, doing,
        engineText.isEmpty() ? reason : reason + QStringLiteral(": ") + engineText);
    error.m_reason = reason;
    return error;
}

QString StoreError::text() const
{
    return QString::fromStdString(what());
}

QString StoreError::reason() const
{
    switch (m_kind) {
    case Kind::Busy:
        return QStringLiteral("another program is using the database");
    case Kind::ReadOnly:
        return QStringLiteral("the database or its folder cannot be written to");
    case Kind::NotFound:
        return QStringLiteral("the database file is no longer there");
    case Kind::NotADatabase:
        // Our own words on what is wrong with the file say it best; the engine's stay in the
        // detail.
        if (m_code != 0)
            return QStringLiteral("the file is damaged or is not a Drivetally database");
        if (m_engineText.startsWith(QLatin1String("the ")))
            return m_engineText;
        return QStringLiteral("the file is damaged or is not a Drivetally database (%1)")
            .arg(m_engineText);
    case Kind::Damaged:
        // Our own words name what is damaged; the engine's say nothing a user can act on.
        if (m_code == 0 && m_engineText.startsWith(QLatin1String("the ")))
            return m_engineText;
        return QStringLiteral("the database file is damaged");
    case Kind::Disk:
        // An error the disk itself reported is not a full disk.
        if (m_code == 0 && m_engineText.startsWith(QLatin1String("the ")))
            return m_engineText;
        return QStringLiteral("the disk could not be written to (it may be full)");
    case Kind::Refused:
        return m_reason;
    case Kind::Missing:
    case Kind::Engine:
        break;
    }
    // Without an engine code the text is the program's own plain words; the engine's own
    // words stay in the detail.
    if (m_code == 0)
        return m_engineText.isEmpty() ? m_doing : m_engineText;
    if ((m_code & 0xff) == SQLITE_CONSTRAINT)
        return QStringLiteral("the database refused a value that does not fit its field");
    return QStringLiteral("the database reported a problem");
}

QString StoreError::detail() const
{
    return text();
}

QString StoreError::userMessage() const
{
    return QStringLiteral("Drivetally could not finish this because ") + reason()
        + QStringLiteral(".  Nothing of it was saved.");
}
