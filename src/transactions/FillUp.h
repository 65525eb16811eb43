#pragma once

#include "common/Validation.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

class Database;

// Volume, price and cost of a fill-up as typed.
struct FuelAmounts {
    QString gallons;
    QString price;
    QString cost;

    bool operator==(const FuelAmounts&) const = default;
};

// Run when the user leaves Gallons, Price or Cost, and first on Save: with both volume and
// price given (numbers other than 0) the cost becomes their full product; then the volume and
// the price above 0 are rounded to thousandths and the cost above 0 to cents, a half going to
// the even neighbour. A text that is not a number, or a number not above 0, stays as typed;
// a changed number is given back in the field's display form, except a computed cost not above
// 0, which is given in full (the display form would round it). Nothing is derived the other way.
FuelAmounts ScreenCalc(const FuelAmounts& typed, const QLocale& locale = QLocale());

// The fuel screen's fields as typed, with the chosen automobile.
struct FillUpForm {
    std::optional<qint32> automobile; // none while the drop-down is empty
    QString date;
    QString station;
    QString odometer;
    QString gallons;
    QString price;
    QString cost;
    QString octane;
    QString comment;
};

// The checks of Save, in their order: the first failure with the control to focus.
Validation validateFillUp(
    const FillUpForm& form, bool metric, const QDate& today, const QLocale& locale = QLocale());

// A fill-up as it is written: empty numbers are 0, the odometer a whole number.
struct FillUp {
    qint32 logKey = 0;
    qint32 autKey = 0;
    QDate date;
    qint32 odometer = 0;
    std::optional<qint32> typedOdometer; // none when the field was left empty
    QString station;
    double gallons = 0.0;
    double price = 0.0;
    double cost = 0.0;
    double octane = 0.0;
    QString comment;
};

// Reads a form that passed validateFillUp.
FillUp fillUpFromForm(
    const FillUpForm& form, qint32 logKey, const QDate& today, const QLocale& locale = QLocale());

// The fuel screen adds a fill-up (GasMode 1) or changes one (GasMode 2).
enum class FillUpMode : qint16 { Add = 1, Modify = 2 };

// Writes the fill-up in one transaction: the Log row (a new row enters the chain with distance
// and economy 0), the automobile's odometer when `updateOdometer` (decided beforehand, see
// decideOdometerUpdate), and the recomputed fuel chain of the automobile, and of the one it was
// moved from when a changed fill-up changes automobile. Throws StoreError; then nothing is
// written. Changing a fill-up that is no longer there is refused.
void saveFillUp(const Database& db, const FillUp& fillUp, FillUpMode mode, qint32 useKey,
    bool updateOdometer, bool metric);

// A stored fill-up, as the screen shows it for changing; null values stay null.
struct StoredFillUp {
    qint32 autKey = 0;
    QDate date;
    QVariant odometer;
    QString station;
    QVariant gallons;
    QVariant price;
    QVariant cost;
    QVariant octane;
    QString comment;
};

// The fill-up of that key; no value when there is none.
std::optional<StoredFillUp> readFillUp(const Database& db, qint32 logKey);
