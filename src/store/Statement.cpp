#include "store/Statement.h"

#include "common/DateText.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <sqlite3.h>

Statement::Statement(const Database& db, QByteArrayView sql, QString doing)
    : Statement(db.handle(), sql, std::move(doing))
{ }

Statement::Statement(sqlite3* handle, QByteArrayView sql, QString doing)
    : m_handle(handle)
    , m_doing(std::move(doing))
{
    if (!m_handle)
        throw StoreError(
            StoreError::Kind::Engine, m_doing, QStringLiteral("no database connection"));
    if (sqlite3_prepare_v2(m_handle, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr)
        != SQLITE_OK)
        fail();
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::fail() const
{
    throw StoreError::fromHandle(m_handle, m_doing);
}

void Statement::bind(int parameter, qint32 value)
{
    if (sqlite3_bind_int(m_stmt, parameter, value) != SQLITE_OK)
        fail();
}

void Statement::bind(int parameter, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, parameter, value) != SQLITE_OK)
        fail();
}

void Statement::bind(int parameter, double value)
{
    if (sqlite3_bind_double(m_stmt, parameter, value) != SQLITE_OK)
        fail();
}

void Statement::bind(int parameter, const QString& text)
{
    bindUtf8(parameter, text.toUtf8());
}

void Statement::bindUtf8(int parameter, QByteArrayView text)
{
    // An empty text is a text all the same: the engine takes no pointer for NULL.
    const char* bytes = text.data() ? text.data() : "";
    if (sqlite3_bind_text(m_stmt, parameter, bytes, static_cast<int>(text.size()), SQLITE_TRANSIENT)
        != SQLITE_OK)
        fail();
}

void Statement::bind(int parameter, sqlite3_value* value)
{
    if (sqlite3_bind_value(m_stmt, parameter, value) != SQLITE_OK)
        fail();
}

void Statement::bindNull(int parameter)
{
    if (sqlite3_bind_null(m_stmt, parameter) != SQLITE_OK)
        fail();
}

bool Statement::next()
{
    const int step = sqlite3_step(m_stmt);
    if (step == SQLITE_ROW)
        return true;
    if (step != SQLITE_DONE)
        fail();
    return false;
}

void Statement::run()
{
    const int step = sqlite3_step(m_stmt);
    sqlite3_reset(m_stmt);
    if (step != SQLITE_DONE)
        fail();
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint32 Statement::intAt(int column) const
{
    return sqlite3_column_int(m_stmt, column);
}

qint64 Statement::int64At(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::doubleAt(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QByteArrayView Statement::bytesAt(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
}

QString Statement::textAt(int column) const
{
    return QString::fromUtf8(bytesAt(column));
}

QString Statement::utf16TextAt(int column) const
{
    const void* utf16 = sqlite3_column_text16(m_stmt, column);
    const int bytes = sqlite3_column_bytes16(m_stmt, column);
    return utf16 ? QString(static_cast<const QChar*>(utf16), bytes / 2) : QString();
}

bool Statement::isIntegerAt(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_INTEGER;
}

QDate Statement::dateAt(int column) const
{
    // "YYYY-MM-DD" read straight from the bytes, as a long read meets it on every row; other
    // forms through the usual reader.
    const QByteArrayView text = bytesAt(column);
    if (text.size() >= 10 && text[4] == '-' && text[7] == '-') {
        bool ok[3] = {};
        const QDate d(text.first(4).toInt(&ok[0]), text.sliced(5, 2).toInt(&ok[1]),
            text.sliced(8, 2).toInt(&ok[2]));
        if (ok[0] && ok[1] && ok[2] && d.isValid())
            return d;
    }
    return text.isEmpty() ? QDate() : fromDbDate(QString::fromUtf8(text));
}

sqlite3_value* Statement::valueAt(int column) const
{
    return sqlite3_column_value(m_stmt, column);
}

int compareNoCase(QByteArrayView a, QByteArrayView b)
{
    const qsizetype shorter = std::min(a.size(), b.size());
    const int r = sqlite3_strnicmp(a.data(), b.data(), static_cast<int>(shorter));
    return r != 0 ? r : static_cast<int>(a.size() - b.size());
}
