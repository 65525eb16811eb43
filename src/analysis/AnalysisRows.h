#pragma once

#include <QDate>
#include <QtGlobal>
#include <optional>
#include <vector>

class Database;

// One transaction as the analysis and the graphs read it.
struct LogRow {
    enum class Kind : quint8 { Purchase, Gas, Maintenance, Other, Unknown };

    QDate date; // invalid when the row has none
    std::optional<qint64> odometer;
    std::optional<double> gallons;
    std::optional<double> price;
    std::optional<double> octane;
    std::optional<double> cost;
    qint32 key = 0;
    Kind kind = Kind::Unknown;
};

// Which of an automobile's transactions to read.
struct LogRowFilter {
    enum class Types {
        All, // the purchase too
        Expenses, // fill-ups, maintenance and other expenses
        Gas, // fill-ups only
    } types
        = Types::All;
    // Both or neither: transactions dated from `from` to `to`, both days included. Without a
    // range, rows without a date are read too.
    QDate from;
    QDate to;
};

// The automobile's transactions, oldest first. Transactions of the same day are taken in the
// order they were driven: by odometer (a missing reading first), then in the order they were
// entered (by key). Rows without a date come first, as the engine sorts them. Throws StoreError.
std::vector<LogRow> readLogRows(const Database& db, qint32 autKey, const LogRowFilter& filter);

// The order readLogRows gives, for rows built elsewhere.
bool comesBefore(const LogRow& a, const LogRow& b);
void sortLogRows(std::vector<LogRow>& rows);
