#pragma once

#include <QtGlobal>

// How far apart two fill-ups may lie for the distance between them to count towards fuel
// economy; farther apart, a fill-up in between was most likely missed. Each rule keeps the
// limit it has always had, whatever the units unless said, and the benchmark's plain-SQLite
// floors use the same ones.

// The fuel chain (RecalcFuelEconomy): a fill-up 1 to this many units after the one before gets
// its distance and economy; any other gets 0.
inline constexpr qint64 kChainDistanceLimitMiles = 700;
inline constexpr qint64 kChainDistanceLimitKilometers = 1200;

// The data analysis: its lifetime economy counts the fill-ups 1 to this many units after the
// one before ...
inline constexpr qint64 kAnalysisCountedDistanceLimit = 899;
// ... and it speaks of the last fill-up's economy only when that one is 1 to this many after.
inline constexpr qint64 kAnalysisLastFillUpLimit = 499;

// The economy graph: a month adds the distances of 1 up to (not including) this many units.
inline constexpr qint64 kGraphEconomyStepLimit = 900;
