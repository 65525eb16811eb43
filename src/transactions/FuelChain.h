#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

class Database;

// The longest distance one fill-up may cover in the chain (common/EconomyLimits.h).
int fuelDistanceLimit(bool metric);

// Rewrites the distance (LogMileAccr) and economy (LogMPG) of every fill-up of one automobile.
// The chain is the purchase row (the odometer at purchase) followed by the "Gas" rows by date,
// odometer and key; each fill-up's distance reaches back to the previous odometer reading.
// A distance below 1 or above the limit is 0; the economy is distance / volume to a tenth, 0
// when either is 0. Reads the chain once and writes only the rows whose values change. Runs
// inside the caller's transaction.
void RecalcFuelEconomy(const Database& db, qint32 autKey, bool metric);

// The variance warning over the economies of the fill-ups up to the saved one, in chain order
// (economies of 0, not determined, are passed over): nothing when the last counted economy
// strays from the average of all counted by no more than `mpgCoef` percent, or when fewer
// than two count.
std::optional<QString> varianceWarning(const QList<double>& economies, bool metric, int mpgCoef);
// The same, reading the automobile's fill-ups dated up to `savedDate`.
std::optional<QString> varianceWarning(
    const Database& db, qint32 autKey, const QDate& savedDate, bool metric, int mpgCoef);
