#include "store/Statement.h"

#include "store/Database.h"
#include "store/StoreError.h"

#include <sqlite3.h>

Statement::Statement(const Database& db, QByteArrayView sql, QString doing)
    : m_handle(db.handle())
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
    throw StoreError::fromEngine(
        sqlite3_extended_errcode(m_handle), QString::fromUtf8(sqlite3_errmsg(m_handle)), m_doing);
}

void Statement::bind(int parameter, qint32 value)
{
    if (sqlite3_bind_int(m_stmt, parameter, value) != SQLITE_OK)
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

int compareNoCase(QByteArrayView a, QByteArrayView b)
{
    const qsizetype shorter = std::min(a.size(), b.size());
    const int r = sqlite3_strnicmp(a.data(), b.data(), static_cast<int>(shorter));
    return r != 0 ? r : static_cast<int>(a.size() - b.size());
}
