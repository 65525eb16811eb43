#pragma once

#include <QtGlobal>

class Database;

// Gives every task of the automobile the date and odometer of the latest maintenance
// transaction of that automobile that records it, or no value when none does. Of two such
// transactions on one date the one with the higher odometer, then the higher key, counts as
// the later, so the result never depends on the order the engine returns rows in.
// Runs inside the caller's transaction; writes only the tasks whose values change.
void RecalcTaskLastOccurrence(const Database& db, qint32 autKey);
