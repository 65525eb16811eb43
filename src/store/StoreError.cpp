#include "store/StoreError.h"

#include <QSqlError>

namespace {
// SQLite's primary result codes that we tell apart.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADb = 26;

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

StoreError StoreError::fromSql(const QSqlError& error, const QString& doing)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    Kind kind = Kind::Engine;
    switch (ok ? (code & 0xff) : 0) {
    case kSqliteBusy:
    case kSqliteLocked:
        kind = Kind::Busy;
        break;
    case kSqliteReadOnly:
        kind = Kind::ReadOnly;
        break;
    case kSqliteCantOpen:
        kind = Kind::NotFound;
        break;
    case kSqliteNotADb:
        kind = Kind::NotADatabase;
        break;
    default:
        break;
    }
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return StoreError(kind, doing, text, ok ? code : 0);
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
    case Kind::Missing:
    case Kind::Engine:
        why = m_engineText.isEmpty() ? m_doing : m_engineText;
        break;
    }
    return QStringLiteral("Drivetally could not finish this because ") + why
        + QStringLiteral(".  Nothing of it was saved.");
}
