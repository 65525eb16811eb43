#include "transactions/FuelChain.h"

#include "common/DateText.h"
#include "common/EconomyLimits.h"
#include "common/Format.h"
#include "common/Rounding.h"
#include "store/Database.h"
#include "store/Statement.h"
#include "store/StoreError.h"

#include <QSqlQuery>
#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

int fuelDistanceLimit(bool metric)
{
    return metric ? kChainDistanceLimitKilometers : kChainDistanceLimitMiles;
}

namespace {

struct ChainRow {
    qint64 odometer; // a missing odometer sorts first, as the engine sorts NULL
    double volume;
    double economy;
    qint32 date; // YYYYMMDD, which sorts as the text does; a missing date sorts first
    qint32 key;
    qint32 distance;
    bool purchase; // the purchase row comes first and is never rewritten
    bool hasOdometer;
    bool hasDistance;
    bool hasEconomy;

    // The purchase row first, then the fill-ups by date and odometer; the key settles two
    // fill-ups with the same date and odometer, so that the order never changes between runs.
    bool operator<(const ChainRow& other) const
    {
        return std::tie(other.purchase, date, odometer, key)
            < std::tie(purchase, other.date, other.odometer, other.key);
    }
};

// "YYYY-MM-DD" as the number YYYYMMDD, which sorts as the text does; -1 for no date.
qint32 dateNumber(const Statement& statement, int column)
{
    if (statement.isNull(column))
        return -1;
    const QByteArrayView text = statement.bytesAt(column);
    qint32 number = 0;
    for (qsizetype i = 0; i < text.size() && i < 10; ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            number = number * 10 + (text[i] - '0');
    }
    return number;
}

// Read straight from the engine and ordered here: the whole chain is read on every save of
// a fill-up, and sorting the rows in memory costs less than the engine's sorter.
std::vector<ChainRow> readChain(const Database& db, qint32 autKey)
{
    std::vector<ChainRow> rows;
    // One allocation of the right size: a long chain grown row by row spends more time
    // copying and faulting in memory than reading.
    rows.reserve(static_cast<size_t>(
        db.scalar(QStringLiteral("SELECT count(*) FROM Log WHERE LogAut = ?"), {autKey})
            .toLongLong()));
    Statement chain(db,
        "SELECT LogType = 'Pur', LogDate, LogOdo, LogKey, LogMileAccr, LogGal, LogMPG "
        "FROM Log WHERE LogAut = ? AND LogType IN ('Gas', 'Pur')",
        QStringLiteral("Reading the fill-ups"));
    chain.bind(1, autKey);
    while (chain.next()) {
        ChainRow& row = rows.emplace_back();
        row.purchase = chain.intAt(0) != 0;
        row.date = dateNumber(chain, 1);
        row.hasOdometer = !chain.isNull(2);
        row.odometer = row.hasOdometer ? chain.int64At(2) : std::numeric_limits<qint64>::min();
        row.key = chain.intAt(3);
        row.hasDistance = !chain.isNull(4);
        row.distance = chain.intAt(4);
        row.volume = chain.doubleAt(5);
        row.hasEconomy = !chain.isNull(6);
        row.economy = chain.doubleAt(6);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

QString economyPhrase(bool metric)
{
    return metric ? QStringLiteral("Kilometers/Liter of ") : QStringLiteral("Miles/Gallon of ");
}

QString tenths(double value)
{
    return formatPattern(value, QStringLiteral("#,##0.0"));
}

} // namespace

void RecalcFuelEconomy(const Database& db, qint32 autKey, bool metric)
{
    const std::vector<ChainRow> rows = readChain(db, autKey);
    if (rows.empty())
        return;
    const qint64 limit = fuelDistanceLimit(metric);

    std::optional<QSqlQuery> update;
    qint64 previous = rows.front().hasOdometer ? rows.front().odometer : 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        const ChainRow& row = rows[i];
        qint64 distance = row.hasOdometer ? row.odometer - previous : 0;
        if (distance < 1 || distance > limit)
            distance = 0;
        const double economy = distance == 0 || row.volume == 0.0
            ? 0.0
            : roundHalfEven(double(distance) / row.volume, 1);

        // Compare the economy as well as the distance: a changed volume alone changes it.
        const bool changed = !row.hasDistance || row.distance != distance || !row.hasEconomy
            || row.economy != economy;
        if (changed && !row.purchase) {
            if (!update)
                update = db.prepare(
                    QStringLiteral("UPDATE Log SET LogMileAccr = ?, LogMPG = ? WHERE LogKey = ?"));
            Database::run(*update, {distance, economy, row.key},
                QStringLiteral("Recomputing the fuel economy"));
        }
        if (row.hasOdometer)
            previous = row.odometer;
    }
}

std::optional<QString> varianceWarning(const QList<double>& economies, bool metric, int mpgCoef)
{
    int n = 0;
    double sum = 0.0;
    double last = 0.0;
    for (const double economy : economies) {
        if (economy > 0.0) {
            ++n;
            sum += economy;
            last = economy;
        }
    }
    if (n <= 1)
        return std::nullopt;

    const double average = sum / n;
    const double ratio = average / last;
    const bool below = ratio > 1.0;
    double percentage = below ? (ratio - 1.0) * 100.0 : (1.0 - ratio) * 100.0;
    // 22 against 20 is 10 percent, not 10.000000000000009: a percentage equal to the
    // setting must not warn.
    percentage = roundHalfEven(percentage, 9);
    if (!(percentage > mpgCoef))
        return std::nullopt;

    QString text = QStringLiteral("This transaction with a ") + economyPhrase(metric) + tenths(last)
        + (below ? QStringLiteral(" is below your total current average of ")
                 : QStringLiteral(" is above your total current average of "))
        + tenths(average) + QStringLiteral(" by ") + tenths(percentage) + QStringLiteral("%.");
    if (below)
        text += QStringLiteral("  This could be a sign of a possible problem ")
            + QStringLiteral("or just a change in use.");
    return text;
}

std::optional<QString> varianceWarning(
    const Database& db, qint32 autKey, const QDate& savedDate, bool metric, int mpgCoef)
{
    // The chain's order, up to the first fill-up dated after the saved one.
    QSqlQuery q
        = db.query(QStringLiteral("SELECT LogMPG FROM Log WHERE LogAut = ? AND LogType = 'Gas' "
                                  "AND (LogDate IS NULL OR LogDate <= ?) "
                                  "ORDER BY LogDate, LogOdo, LogKey"),
            {autKey, toDbDate(savedDate)});
    QList<double> economies;
    while (q.next())
        economies.append(q.value(0).toDouble());
    q.finish();
    return varianceWarning(economies, metric, mpgCoef);
}
