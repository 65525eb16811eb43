#include "analysis/AnalysisRows.h"

#include "common/DateText.h"
#include "store/Database.h"
#include "store/Statement.h"

#include <QByteArray>
#include <algorithm>
#include <tuple>

namespace {

LogRow::Kind kindOf(QByteArrayView text)
{
    // Types compare as the column does: without regard to case.
    if (text.size() != 3)
        return LogRow::Kind::Unknown;
    const QByteArray type = text.toByteArray().toLower();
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
QDate dateOf(QByteArrayView text)
{
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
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
    Statement read(db, statementFor(filter), QStringLiteral("Reading the transactions"));
    read.bind(1, autKey);
    if (filter.from.isValid()) {
        read.bind(2, toDbDate(filter.from));
        // Sorts after every date and date-and-time of the last day.
        read.bind(3, toDbDate(filter.to) + QStringLiteral(" 23:59:59"));
    }
    const auto integer = [&read](int c) -> std::optional<qint64> {
        if (read.isNull(c))
            return std::nullopt;
        return read.int64At(c);
    };
    const auto real = [&read](int c) -> std::optional<double> {
        if (read.isNull(c))
            return std::nullopt;
        return read.doubleAt(c);
    };

    std::vector<LogRow> rows;
    // One allocation of the right size: a long history grown row by row spends more time
    // copying and faulting in memory than reading.
    rows.reserve(
        size_t(db.scalar(QStringLiteral("SELECT count(*) FROM Log WHERE LogAut = ?"), {autKey})
                   .toLongLong()));
    while (read.next()) {
        LogRow& row = rows.emplace_back();
        row.kind = kindOf(read.bytesAt(0));
        row.date = dateOf(read.bytesAt(1));
        row.odometer = integer(2);
        row.gallons = real(3);
        row.price = real(4);
        row.octane = real(5);
        row.cost = real(6);
        row.key = read.intAt(7);
    }
    // Already by date, and within a day mostly in the order driven: sorted only when not.
    if (!std::is_sorted(rows.begin(), rows.end(), comesBefore))
        sortLogRows(rows);
    return rows;
}
