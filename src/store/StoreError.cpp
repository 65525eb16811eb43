#include "store/StoreError.h"

#include <QSqlError>
#include <sqlite3.h>

namespace {
std::string describe(const QString& doing, const QString& engineText)
{
    return (engineText.isEmpty() ? doing : doing + QStringLiteral(": ") + engineText).toStdString();
}
} // namespace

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

StoreError StoreError::fromSql(const QSqlError& error, const QString& doing)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return fromEngine(ok ? code : 0, text, doing);
}

QString StoreError::text() const
{
    return QString::fromStdString(what());
}

QString StoreError::userMessage() const
{
    QString why;
    switch (m_kind) {
    case Kind::Busy:
        why = QStringLiteral("another program is using the database");
        break;
    case Kind::ReadOnly:
        why = QStringLiteral("the database cannot be written to");
        break;
    case Kind::NotFound:
        why = QStringLiteral("the database file is no longer there");
        break;
    case Kind::NotADatabase:
        why = QStringLiteral("the database file is damaged or is not a Drivetally database");
        break;
    case Kind::Damaged:
        why = QStringLiteral("the database file is damaged");
        break;
    case Kind::Disk:
        why = QStringLiteral("the disk could not be written to (it may be full)");
        break;
    case Kind::Missing:
    case Kind::Engine:
        why = m_engineText.isEmpty() ? m_doing : m_engineText;
        break;
    }
    return QStringLiteral("Drivetally could not finish this because ") + why
        + QStringLiteral(".  Nothing of it was saved.");
}
