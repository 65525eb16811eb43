#pragma once

#include "common/Validation.h"

#include <QString>

class Database;

// The manufacturer's recommended parts and fluids, as typed: all free text.
struct PartsForm {
    QString RecOct;
    QString RecEngOil;
    QString RecWipeL;
    QString RecWipeR;
    QString RecWipeB;
    QString RecSprkPlg;
    QString RecTireSize;
    QString RecTirePrsF;
    QString RecTirePrsR;

    bool operator==(const PartsForm&) const = default;
};

// The first text that is too long, in the screen's order.
Validation validateParts(const PartsForm& form);

// The automobile's row as the screen shows it; empty fields when it has none.
PartsForm loadParts(const Database& db, qint32 autKey);

// Writes a validated form in one transaction, stamped with the usage period even when
// nothing changed. An empty text is stored as no value (the octane column takes no empty
// text). An automobile that lost its row (an old converted file) gets one again.
void saveParts(const Database& db, qint32 autKey, qint32 useKey, const PartsForm& form);
