#pragma once

#include <QtGlobal>

class Database;

// Keys are handed out by the program from the counters of the version record: add to the
// counter, write it back, use the new value. Counters only ever grow, so a key taken by an
// add that is then cancelled is lost, not reused. Call inside the transaction that uses the
// key.
enum class KeyCounter { Use, Aut, AutCat, Log, LogCat };

// Takes the next key of that kind.
qint32 takeKey(const Database& db, KeyCounter counter);
// Takes `count` keys in one write and returns the first; the others follow it.
qint32 takeKeys(const Database& db, KeyCounter counter, int count);

struct AutomobileKeys {
    qint32 autKey;
    qint32 purchaseLogKey;
};
// A new automobile's key and its purchase transaction's key, in one edit of the record.
AutomobileKeys takeAutomobileKeys(const Database& db);

// The counter's current value, without taking a key.
qint32 lastKey(const Database& db, KeyCounter counter);
