#include "analysis/AutomobileAnalysis.h"

#include "common/Clock.h"
#include "common/DateText.h"
#include "common/EconomyLimits.h"
#include "common/Format.h"
#include "common/NumberParse.h"
#include "common/Prompts.h"
#include "common/Rounding.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/StoreError.h"
#include "vehicles/OdometerQuestion.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Days in a month, as the texts reckon them.
constexpr double kMonthDays = 30.416;
// The expected odometer reckons its months a little shorter.
constexpr double kExpectedMonthDays = 30.41;
constexpr double kWeekDays = 7.0;
constexpr double kAverageMonthDays = 30.4375;
constexpr double kYearDays = 365.25;

double divide(double dividend, double divisor)
{
    if (divisor == 0.0)
        throw AnalysisFailure();
    return dividend / divisor;
}

QString fmt(double value, const char* pattern)
{
    return formatPattern(value, QLatin1String(pattern));
}

QDate needDate(const QDate& date)
{
    if (!date.isValid())
        throw AnalysisFailure();
    return date;
}

} // namespace

QString analysisFailureMessage()
{
    return QStringLiteral("Error occured while trying to process your data");
}

UnitWords unitWords(bool metric)
{
    if (metric)
        return {QStringLiteral("kilometers"), QStringLiteral("kilometers"), QStringLiteral("liter"),
            QStringLiteral("liters")};
    return {QStringLiteral("miles"), QStringLiteral("mileage"), QStringLiteral("gallon"),
        QStringLiteral("gallons")};
}

QString loanLeaseText(const AnalysisAutomobile& aut, const QDateTime& now, bool metric)
{
    if (!aut.termMonths || !aut.startMileage || !aut.endMileage || !aut.purchaseDate.isValid())
        return QStringLiteral("The ") + aut.name
            + QStringLiteral(" is not currently under any loans or leases.");
    const qint64 term = *aut.termMonths;
    const QString notSetUp
        = QStringLiteral("Loan/Lease information not setup completely to process");
    // A term that is over, or of no months, has nothing left to watch.
    const QDate termEnd
        = aut.purchaseDate.addMonths(int(std::clamp<qint64>(term, -1000000, 1000000)));
    if (QDateTime(termEnd, QTime(0, 0)) < now)
        return notSetUp;
    const qint64 odometer = need(aut.odometer);
    if (odometer == 0)
        return notSetUp;

    const double start = double(*aut.startMileage);
    const double end = double(*aut.endMileage);
    const double days = double(aut.purchaseDate.daysTo(now.date()));
    const double months = days / kMonthDays;
    const double rate = roundHalfEven(divide(double(odometer) - start, months));
    const double projected = roundHalfEven(start + double(term) * rate);
    const double excess = roundHalfEven(projected - end);
    const double expected
        = roundHalfEven(days / kExpectedMonthDays * divide(end - start, double(term)) + start);
    const double lead = roundHalfEven(double(odometer) - expected);
    const double needed = roundHalfEven(divide(end - double(odometer), double(term) - months));

    const UnitWords w = unitWords(metric);
    const QString u = QLatin1Char(' ') + w.distanceUnit;
    // "below" carries no sign; an excess or lead of 0 is "below" by 0.
    const bool under = excess < 1;
    const bool behind = lead < 1;
    return QStringLiteral("You have averaged ") + fmt(rate, "#,##0") + u
        + QStringLiteral("/month (") + fmt(rate / kMonthDays, "#,##0.0") + u
        + QStringLiteral("/day or ") + fmt(rate * 12, "##,##0") + u
        + QStringLiteral("/year) and will have at this rate ") + fmt(projected, "#,###,##0") + u
        + QStringLiteral(" on the automobile when the ") + QString::number(term)
        + QStringLiteral(" month loan/lease ends.  ")
        + QStringLiteral("At loan/lease end at your current rate you will be ")
        + (under ? QStringLiteral("below") : QStringLiteral("over"))
        + QStringLiteral(" your ending amount by ")
        + fmt(under ? std::fabs(excess) : excess, "#,###,##0") + u + QStringLiteral(".  ")
        + QStringLiteral("At this time, you are currently ")
        + (behind ? QStringLiteral("below") : QStringLiteral("above"))
        + QStringLiteral(" your expected ") + w.distanceNoun + QStringLiteral(" by ")
        + fmt(behind ? std::fabs(lead) : lead, "#,###,##0") + u
        + QStringLiteral(".  To make your mark, you need to maintain an average of ")
        + fmt(needed, "#,###,##0") + u + QStringLiteral("/month (")
        + fmt(needed / kMonthDays, "##,##0.0") + u + QStringLiteral("/day or ")
        + fmt(needed * 12, "#,###,##0") + u + QStringLiteral("/year) from now until then.");
}

FuelSums sumTransactions(const std::vector<LogRow>& rows)
{
    FuelSums sums;
    if (rows.empty())
        return sums;
    sums.anyTransaction = true;
    sums.startDate = rows.front().date;
    // The first transaction's reading, whatever its type, is where the first fill-up is
    // measured from.
    const std::optional<qint64> first = rows.front().odometer;
    std::optional<qint64> previous = first;
    for (const LogRow& row : rows) {
        if (row.kind == LogRow::Kind::Gas) {
            const qint64 odometer = need(row.odometer);
            const qint64 distance = odometer - need(previous);
            const double volume = row.gallons.value_or(0.0);
            if (distance >= 1 && distance <= kAnalysisCountedDistanceLimit) {
                sums.countedDistance += distance;
                sums.countedVolume += volume;
            }
            previous = odometer;
            sums.anyFillUp = true;
            sums.lastFillUpDate = row.date;
            sums.lastDistance = distance;
            sums.lastVolume = volume;
            if (row.gallons)
                sums.totalVolume += *row.gallons;
            if (row.price) {
                sums.priceSum += *row.price;
                ++sums.prices;
            }
            // A fill-up saved without an octane holds 0, which no pump sells: it is left out
            // rather than pulling the average below every grade bought.
            if (row.octane && *row.octane > 0) {
                sums.octaneSum = qint64(roundHalfEven(double(sums.octaneSum) + *row.octane));
                ++sums.octanes;
            }
        }
        if (row.cost) {
            sums.costs[CostTotal] += *row.cost;
            switch (row.kind) {
            case LogRow::Kind::Gas:
                sums.costs[CostGasoline] += *row.cost;
                break;
            case LogRow::Kind::Maintenance:
                sums.costs[CostMaintenance] += *row.cost;
                break;
            case LogRow::Kind::Other:
                sums.costs[CostOther] += *row.cost;
                break;
            default:
                break;
            }
        }
    }
    return sums;
}

QString fuelText(const FuelSums& sums, bool metric)
{
    if (!sums.anyTransaction)
        return QStringLiteral("No gasoline transactions to process");

    const UnitWords w = unitWords(metric);
    const QString perVolume = QLatin1Char(' ') + w.distanceUnit + QLatin1Char('/') + w.volumeUnit;
    const auto lifetime = [&] { return divide(double(sums.countedDistance), sums.countedVolume); };

    QString text;
    if (sums.countedDistance > 0 && sums.countedVolume > 0)
        text += QStringLiteral("You have averaged ") + fmt(lifetime(), "##0.0") + perVolume
            + QStringLiteral(".  ");
    if (sums.priceSum > 0 && sums.prices > 0)
        text += QStringLiteral("At the gas pump you have averaged ")
            + fmt(sums.priceSum / sums.prices, "$#0.000") + QStringLiteral(" per ") + w.volumeUnit
            + QStringLiteral(".  ");
    if (sums.octanes > 0 && sums.octaneSum > 0)
        text += QStringLiteral("Also, you have averaged ")
            + fmt(double(sums.octaneSum) / sums.octanes, "#00.0")
            + QStringLiteral(" octane per fill-up.  ");
    if (sums.totalVolume > 0 && sums.anyFillUp && sums.lastFillUpDate != sums.startDate
        && sums.lastFillUpDate.isValid() && sums.startDate.isValid()) {
        const double months = double(sums.startDate.daysTo(sums.lastFillUpDate)) / kMonthDays;
        text += QStringLiteral("From the start of your gasoline data on your automobile you have "
                               "averaged ")
            + fmt(divide(sums.totalVolume, months), "##,##0.0") + QLatin1Char(' ') + w.volumePlural
            + QStringLiteral("/month.");
    }
    if (sums.countedDistance > 0 && sums.lastDistance >= 1
        && sums.lastDistance <= kAnalysisLastFillUpLimit && sums.lastVolume > 0) {
        const double last = double(sums.lastDistance) / sums.lastVolume;
        const double average = lifetime();
        text += QStringLiteral("  Your last fill-up average was ") + fmt(last, "##0.0") + perVolume
            + QStringLiteral(" which is ")
            + (average < last ? QStringLiteral("above your automobile lifetime average by ")
                        + fmt(last - average, "##0.0")
                              : QStringLiteral("below your automobile lifetime average by ")
                        + fmt(average - last, "##0.0"))
            + perVolume + QLatin1Char('.');
    }
    return text;
}

void fillCostTable(CostCells& cells, const std::array<double, 4>& costs,
    const AnalysisAutomobile& aut, const QDate& today)
{
    for (int r = 0; r < CostRowCount; ++r)
        cells[r][ColTotalCost] = fmt(costs[r], "$###,##0.00");

    const QString zero = fmt(0.0, "$0.000");
    if (!aut.startMileage || !aut.odometer || *aut.odometer <= 0 || *aut.startMileage < 0) {
        for (int r = 0; r < CostRowCount; ++r)
            cells[r][ColPerDistance] = zero;
    } else {
        const double distance = double(*aut.odometer - *aut.startMileage);
        for (int r = 0; r < CostRowCount; ++r)
            cells[r][ColPerDistance] = fmt(divide(costs[r], distance), "$###,##0.000");
    }

    // Averages over the whole time since purchase, whatever the date of the first transaction.
    const qint64 days = needDate(aut.purchaseDate).daysTo(today);
    for (int r = 0; r < CostRowCount; ++r) {
        if (days > 0) {
            cells[r][ColPerWeek] = fmt(costs[r] / (double(days) / kWeekDays), "$###,##0.000");
            cells[r][ColPerMonth]
                = fmt(costs[r] / (double(days) / kAverageMonthDays), "$###,##0.000");
            cells[r][ColPerYear] = fmt(costs[r] / (double(days) / kYearDays), "$###,##0.000");
        } else {
            cells[r][ColPerWeek] = zero;
            cells[r][ColPerMonth] = zero;
            cells[r][ColPerYear] = zero;
        }
    }
}

namespace {

// The labels from the fuel text on; the loan/lease text is already in the report.
void analyseFuelAndCosts(DataAnalysisReport& report, const AnalysisAutomobile& aut,
    const std::vector<LogRow>& rows, const QDate& today, bool metric)
{
    report.gas = QString(); // emptied first, as the screen does
    const FuelSums sums = sumTransactions(rows);
    report.gas = fuelText(sums, metric);
    fillCostTable(report.cost, sums.costs, aut, today);
}

} // namespace

DataAnalysisReport analyse(const AnalysisAutomobile& aut, const std::vector<LogRow>& rows,
    const QDateTime& now, bool metric)
{
    DataAnalysisReport report;
    try {
        report.loan = loanLeaseText(aut, now, metric);
        analyseFuelAndCosts(report, aut, rows, now.date(), metric);
    } catch (const AnalysisFailure&) {
        report.failed = true;
    }
    return report;
}

std::optional<AnalysisAutomobile> readAnalysisAutomobile(const Database& db, qint32 autKey)
{
    QSqlQuery q = db.query(QStringLiteral("SELECT AutKey, AutNam, AutPurDate, AutOdo, AutStrMile, "
                                          "AutLseEndMile, AutLseMths FROM Aut WHERE AutKey = ?"),
        {autKey});
    if (!q.next())
        return std::nullopt;
    const auto whole = [&q](int c) -> std::optional<qint64> {
        const QVariant v = q.value(c);
        if (v.isNull())
            return std::nullopt;
        return v.toLongLong();
    };
    AnalysisAutomobile aut;
    aut.key = q.value(0).toInt();
    aut.name = q.value(1).toString();
    aut.purchaseDate = q.value(2).isNull() ? QDate() : fromDbDate(q.value(2).toString());
    aut.odometer = whole(3);
    aut.startMileage = whole(4);
    aut.endMileage = whole(5);
    aut.termMonths = whole(6);
    return aut;
}

QString analysisOdometerNotSaved(const QString& reason)
{
    return QStringLiteral("The new reading could not be saved because ") + reason
        + QStringLiteral(".  The analysis goes on with the reading the database holds.");
}

void confirmAnalysisOdometer(const QString& dbPath, Prompts& prompts, const QDateTime& now,
    AnalysisAutomobile& aut, bool metric)
{
    const std::optional<qint32> reading
        = askCurrentOdometer(prompts, aut.name, metric, need(aut.odometer));
    if (!reading)
        return;
    // Opened for writing only now: a file that cannot be written still gets its analysis as
    // long as the reading is kept.
    try {
        const Database db = openDatabaseForWork(dbPath, WorkKind::Writing);
        Transaction t(db);
        db.exec(QStringLiteral("UPDATE Aut SET AutOdo = ?, AutOdoDate = ? WHERE AutKey = ?"),
            {*reading, toDbDateTime(now), aut.key});
        t.commit();
    } catch (const StoreError& e) {
        // The analysis stays that of the database, which still holds the old reading.
        prompts.inform(
            analysisOdometerNotSaved(e.reason()), Prompts::Icon::Information, e.detail());
        return;
    }
    aut.odometer = *reading;
}

DataAnalysisReport ProcessDataAnalysis(
    const QString& dbPath, qint32 autKey, const Clock& clock, bool metric, Prompts* prompts)
{
    DataAnalysisReport report;
    try {
        const Database db = Database::open(dbPath, Database::Access::ReadOnly);
        std::optional<AnalysisAutomobile> aut = readAnalysisAutomobile(db, autKey);
        if (!aut)
            throw AnalysisFailure();
        if (prompts)
            confirmAnalysisOdometer(dbPath, *prompts, clock.now(), *aut, metric);
        const QDateTime now = clock.now();
        report.loan = loanLeaseText(*aut, now, metric);
        const std::vector<LogRow> rows
            = readLogRows(db, autKey, {LogRowFilter::Types::Expenses, {}, {}});
        analyseFuelAndCosts(report, *aut, rows, now.date(), metric);
    } catch (const AnalysisFailure&) {
        report.failed = true;
    } catch (const StoreError&) {
        report.failed = true;
    }
    return report;
}
