#pragma once

#include "analysis/AnalysisRows.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

class Clock;
class Database;
class Prompts;

// The automobile's fields the analysis reads. A field without a value holds none here.
struct AnalysisAutomobile {
    qint32 key = 0;
    QString name;
    QDate purchaseDate; // invalid when missing
    std::optional<qint64> odometer;
    std::optional<qint64> startMileage; // the odometer at purchase
    std::optional<qint64> endMileage; // the odometer allowed at the end of the loan or lease
    std::optional<qint64> termMonths;
};

// A computation that cannot go on: a division by zero, or a value that is needed and
// missing. The user sees analysisFailureMessage().
class AnalysisFailure : public std::runtime_error {
public:
    AnalysisFailure()
        : std::runtime_error("analysis failed")
    { }
};

// The value, or AnalysisFailure when it is missing.
template <typename T> T need(const std::optional<T>& value)
{
    if (!value)
        throw AnalysisFailure();
    return *value;
}

// The one message every failure of the analysis and of the graphs shows.
QString analysisFailureMessage();

// The words the texts use for distance and volume.
struct UnitWords {
    QString distanceUnit; // "miles"
    QString distanceNoun; // "mileage"
    QString volumeUnit; // "gallon"
    QString volumePlural; // "gallons"
};
UnitWords unitWords(bool metric);

// The loan/lease text for `now`. Throws AnalysisFailure.
QString loanLeaseText(const AnalysisAutomobile& automobile, const QDateTime& now, bool metric);

// What the fuel text and the cost table are made of, summed over the transactions in order.
struct FuelSums {
    bool anyTransaction = false;
    QDate startDate; // of the first transaction
    qint64 countedDistance = 0; // fill-ups within kAnalysisCountedDistanceLimit of the one before
    double countedVolume = 0.0;
    double totalVolume = 0.0;
    double priceSum = 0.0;
    int prices = 0;
    qint64 octaneSum = 0; // a whole number, rounded after each addition
    int octanes = 0;
    bool anyFillUp = false;
    QDate lastFillUpDate;
    qint64 lastDistance = 0;
    double lastVolume = 0.0;
    // Total, fuel, maintenance, other: the rows of the cost table.
    std::array<double, 4> costs = {0.0, 0.0, 0.0, 0.0};
};

// Sums the transactions ("Gas", "Mnt" and "Oth", in the order readLogRows gives). Throws
// AnalysisFailure when a fill-up's odometer is needed and missing.
FuelSums sumTransactions(const std::vector<LogRow>& rows);

// The fuel text over the sums; empty when no sentence applies. Throws AnalysisFailure.
QString fuelText(const FuelSums& sums, bool metric);

// The cost table's cells: rows Total, Gasoline, Maintenance, Other; columns Total Cost, cost
// per distance, per week, per month, per year. A cell without a value was not written.
enum CostRow { CostTotal, CostGasoline, CostMaintenance, CostOther, CostRowCount };
enum CostColumn {
    ColTotalCost,
    ColPerDistance,
    ColPerWeek,
    ColPerMonth,
    ColPerYear,
    CostColumnCount
};
using CostCells = std::array<std::array<std::optional<QString>, CostColumnCount>, CostRowCount>;

// Fills `cells` column by column, as the screen writes them: a failure (AnalysisFailure)
// leaves the cells written so far and no others.
void fillCostTable(CostCells& cells, const std::array<double, 4>& costs,
    const AnalysisAutomobile& automobile, const QDate& today);

// What one press of Process shows. A label without a value keeps what it showed before: the
// processing stopped at a failure (`failed`) before it came to that label.
struct DataAnalysisReport {
    std::optional<QString> loan;
    std::optional<QString> gas;
    CostCells cost;
    bool failed = false;
};

// The analysis over data already read, in the screen's order; stops at the first failure.
DataAnalysisReport analyse(const AnalysisAutomobile& automobile, const std::vector<LogRow>& rows,
    const QDateTime& now, bool metric);

// Reads the automobile's row; no value when there is none. Throws StoreError.
std::optional<AnalysisAutomobile> readAnalysisAutomobile(const Database& db, qint32 autKey);

// What the confirmation says when the new reading cannot be written (`reason` fits after
// "because").
QString analysisOdometerNotSaved(const QString& reason);

// Asks the user to confirm or correct the automobile's current odometer (askCurrentOdometer): a
// new reading is written at once into the database at `dbPath` (with the reading's date and
// time, in one transaction of its own, after the checks of opening) and taken for the rest of
// the analysis. When it cannot be written (a file that cannot be written to, or that the checks
// refuse), the user is told why and the analysis goes on with the stored reading. Throws
// AnalysisFailure.
void confirmAnalysisOdometer(const QString& dbPath, Prompts& prompts, const QDateTime& now,
    AnalysisAutomobile& automobile, bool metric);

// The whole of Process once an automobile is chosen: reads the automobile, confirms its
// odometer through `prompts` (none: no question, nothing written), then the loan/lease text,
// the fuel text and the cost table. Any failure ends it with `failed` set; what was worked out
// before the failure is in the report.
DataAnalysisReport ProcessDataAnalysis(
    const QString& dbPath, qint32 autKey, const Clock& clock, bool metric, Prompts* prompts);
