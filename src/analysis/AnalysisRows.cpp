#include "analysis/AnalysisRows.h"

#include "common/DateText.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QByteArray>
#include <algorithm>
#include <memory>
#include <sqlite3.h>
#include <tuple>

namespace {

LogRow::Kind kindOf(const unsigned char* text, int size)
{
    // Types compare as the column does: without regard to case.
    if (size != 3 || !text)
        return LogRow::Kind::Unknown;
    const QByteArray type = QByteArray(reinterpret_cast<const char*>(text), 3).toLower();
    if (type == "gas")
        return LogRow::Kind::Gas;
    if (type == "mnt")
        return LogRow::Kind::Maintenance;
    if (type == "oth")
        return LogRow::Kind::Other;
    if (type == "pur")
        return LogRow::Kind::Purchase;
    return LogRow::Kind::Unknown;
}

// "YYYY-MM-DD", with or without a time after it; anything else is no date.
QDate dateOf(const unsigned char* text, int size)
{
    if (!text || size < 10 || text[4] != '-' || text[7] != '-')
        return QDate();
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return QDate();
            parts[p] = parts[p] * 10 + (text[i] - '0');
        }
    }
    return QDate(parts[0], parts[1], parts[2]);
}

QByteArray statementFor(const LogRowFilter& filter)
{
    QByteArray sql = "SELECT LogType, LogDate, LogOdo, LogGal, LogPrice, LogOct, LogCost, LogKey "
                     "FROM Log WHERE LogAut = ?1";
    switch (filter.types) {
    case LogRowFilter::Types::All:
        break;
    case LogRowFilter::Types::Expenses:
        sql += " AND LogType IN ('Gas', 'Mnt', 'Oth')";
        break;
    case LogRowFilter::Types::Gas:
        sql += " AND LogType = 'Gas'";
        break;
    }
    if (filter.from.isValid())
        sql += " AND LogDate >= ?2 AND LogDate <= ?3";
    // The engine walks the automobile's date index; the order within a day is settled here.
    return sql + " ORDER BY LogDate";
}

StoreError engineFailure(sqlite3* handle, const QString& doing)
{
    return StoreError(StoreError::Kind::Engine, doing, QString::fromUtf8(sqlite3_errmsg(handle)),
        sqlite3_extended_errcode(handle));
}

} // namespace

bool comesBefore(const LogRow& a, const LogRow& b)
{
    // A missing date or reading sorts first, as the engine sorts NULL.
    const auto dateKey
        = [](const LogRow& r) { return r.date.isValid() ? r.date.toJulianDay() : 0; };
    const auto odometerKey = [](const LogRow& r) { return r.odometer.has_value(); };
    return std::make_tuple(
               a.date.isValid(), dateKey(a), odometerKey(a), a.odometer.value_or(0), a.key)
        < std::make_tuple(
            b.date.isValid(), dateKey(b), odometerKey(b), b.odometer.value_or(0), b.key);
}

void sortLogRows(std::vector<LogRow>& rows)
{
    std::sort(rows.begin(), rows.end(), comesBefore);
}

std::vector<LogRow> readLogRows(const Database& db, qint32 autKey, const LogRowFilter& filter)
{
    const QString doing = QStringLiteral("Reading the transactions");
    sqlite3* handle = db.handle();
    if (!handle)
        throw StoreError(StoreError::Kind::Engine, doing, QStringLiteral("no database connection"));

    const QByteArray sql = statementFor(filter);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), -1, &raw, nullptr) != SQLITE_OK)
        throw engineFailure(handle, doing);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    sqlite3_bind_int(raw, 1, autKey);
    if (filter.from.isValid()) {
        const QByteArray from = toDbDate(filter.from).toLatin1();
        // Sorts after every date and date-and-time of the last day.
        const QByteArray to = toDbDate(filter.to).toLatin1() + " 23:59:59";
        sqlite3_bind_text(raw, 2, from.constData(), int(from.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(raw, 3, to.constData(), int(to.size()), SQLITE_TRANSIENT);
    }

    const auto integer = [raw](int c) -> std::optional<qint64> {
        if (sqlite3_column_type(raw, c) == SQLITE_NULL)
            return std::nullopt;
        return sqlite3_column_int64(raw, c);
    };
    const auto real = [raw](int c) -> std::optional<double> {
        if (sqlite3_column_type(raw, c) == SQLITE_NULL)
            return std::nullopt;
        return sqlite3_column_double(raw, c);
    };

    std::vector<LogRow> rows;
    // One allocation of the right size: a long history grown row by row spends more time
    // copying and faulting in memory than reading.
    rows.reserve(
        size_t(db.scalar(QStringLiteral("SELECT count(*) FROM Log WHERE LogAut = ?"), {autKey})
                   .toLongLong()));
    int step;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        LogRow& row = rows.emplace_back();
        row.kind = kindOf(sqlite3_column_text(raw, 0), sqlite3_column_bytes(raw, 0));
        row.date = dateOf(sqlite3_column_text(raw, 1), sqlite3_column_bytes(raw, 1));
        row.odometer = integer(2);
        row.gallons = real(3);
        row.price = real(4);
        row.octane = real(5);
        row.cost = real(6);
        row.key = sqlite3_column_int(raw, 7);
    }
    if (step != SQLITE_DONE)
        throw engineFailure(handle, doing);
    // Already by date, and within a day mostly in the order driven: sorted only when not.
    if (!std::is_sorted(rows.begin(), rows.end(), comesBefore))
        sortLogRows(rows);
    return rows;
}
