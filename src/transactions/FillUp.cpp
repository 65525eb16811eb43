#include "transactions/FillUp.h"

#include "common/DateText.h"
#include "common/FieldChecks.h"
#include "common/Format.h"
#include "common/NumberParse.h"
#include "common/Rounding.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "transactions/FuelChain.h"
#include "transactions/OdometerOffer.h"

#include <QSqlQuery>
#include <limits>

namespace {

const QString kVolumePattern = QStringLiteral("##0.000");
const QString kCostPattern = QStringLiteral("$#,##0.00;($#,##0.00)");

// The odometer is a whole number that must fit the field.
std::optional<qint32> wholeOdometer(double value)
{
    const double whole = roundHalfEven(value);
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(whole);
}

} // namespace

FuelAmounts ScreenCalc(const FuelAmounts& typed, const QLocale& locale)
{
    FuelAmounts out = typed;
    const auto gallons = parseNumber(typed.gallons, locale);
    const auto price = parseNumber(typed.price, locale);
    auto cost = parseNumber(typed.cost, locale, NumberReading::Grouped);

    bool costComputed = false;
    if (gallons && price && *gallons != 0.0 && *price != 0.0) {
        cost = *gallons * *price; // the full product, rounded below with the typed cost
        costComputed = true;
    }
    if (gallons && *gallons > 0.0)
        out.gallons = formatPattern(roundHalfEven(*gallons, 3), kVolumePattern, locale);
    if (price && *price > 0.0)
        out.price = formatPattern(roundHalfEven(*price, 3), kVolumePattern, locale);
    if (cost && *cost > 0.0)
        out.cost = formatPattern(roundHalfEven(*cost, 2), kCostPattern, locale);
    else if (costComputed)
        // Only a cost above 0 is rounded: the display pattern would round this one to cents,
        // so it is given in full.
        out.cost = plainNumberText(*cost, locale);
    return out;
}

Validation validateFillUp(
    const FillUpForm& form, bool metric, const QDate& today, const QLocale& locale)
{
    return FieldChecks(locale)
        .chosen(
            form.automobile.has_value(), QStringLiteral("Automobile is a required field"), "LogAut")
        .filled(form.date, QStringLiteral("Date is a required field"), "LogDate")
        .date(form.date, today, QStringLiteral("Date is not a valid date"), "LogDate")
        .maxLength(
            form.station, 50, QStringLiteral("Gas Station cannot excede 50 characters"), "LogName")
        .number(form.odometer, NumberField::Long,
            metric ? QStringLiteral("Kilometers is not a valid number")
                   : QStringLiteral("Odometer is not a valid number"),
            "LogOdo")
        .number(form.gallons, NumberField::Double,
            metric ? QStringLiteral("Liters is not a valid number")
                   : QStringLiteral("Gallons is not a valid number"),
            "LogGal")
        .number(form.price, NumberField::Double,
            metric ? QStringLiteral("Price/Liter is not a valid number")
                   : QStringLiteral("Price/Gallon is not a valid number"),
            "LogPrice")
        .number(form.cost, NumberField::Double, QStringLiteral("Cost is not a valid number"),
            "LogCost", NumberReading::Grouped)
        .number(form.octane, NumberField::Double, QStringLiteral("Octane is not a valid number"),
            "LogOct")
        .maxLength(form.comment, 255, QStringLiteral("Comments cannot excede 255 characters"),
            "LogComment", TextLines::Many)
        .result();
}

FillUp fillUpFromForm(
    const FillUpForm& form, qint32 logKey, const QDate& today, const QLocale& locale)
{
    const auto number
        = [&locale](const QString& text) { return parseNumber(text, locale).value_or(0.0); };
    FillUp f;
    f.logKey = logKey;
    f.autKey = form.automobile.value_or(0);
    f.date = parseDate(form.date, today, locale).value_or(QDate());
    if (const auto typed = parseNumber(form.odometer, locale, NumberReading::Grouped))
        f.typedOdometer = wholeOdometer(*typed);
    f.odometer = f.typedOdometer.value_or(0);
    f.station = form.station;
    f.gallons = number(form.gallons);
    f.price = number(form.price);
    f.cost = parseNumber(form.cost, locale, NumberReading::Grouped).value_or(0.0);
    f.octane = number(form.octane);
    f.comment = form.comment;
    return f;
}

void saveFillUp(const Database& db, const FillUp& f, FillUpMode mode, qint32 useKey,
    bool updateOdometer, bool metric)
{
    Transaction t(db);
    std::optional<qint32> movedFrom;
    if (mode == FillUpMode::Add) {
        db.exec(QStringLiteral(
                    "INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, LogOdo, "
                    "LogName, LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, LogCost, "
                    "LogComment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, ?, ?, ?, ?)"),
            {f.logKey, useKey, QStringLiteral("Gas"), f.autKey, dbDate(f.date), f.date.month(),
                f.odometer, nullIfEmpty(f.station), f.gallons, f.octane, f.price, f.cost,
                nullIfEmpty(f.comment)});
    } else {
        const QVariant previousAut = db.scalar(
            QStringLiteral("SELECT LogAut FROM Log WHERE LogKey = ? AND LogType = 'Gas'"),
            {f.logKey});
        if (previousAut.isNull())
            throw StoreError(StoreError::Kind::Missing, QStringLiteral("Saving the fill-up"),
                QStringLiteral("the transaction was deleted meanwhile"));
        db.exec(QStringLiteral(
                    "UPDATE Log SET LogUse = ?, LogAut = ?, LogDate = ?, LogMth = ?, LogOdo = ?, "
                    "LogName = ?, LogGal = ?, LogOct = ?, LogPrice = ?, LogCost = ?, "
                    "LogComment = ? WHERE LogKey = ?"),
            {useKey, f.autKey, dbDate(f.date), f.date.month(), f.odometer, nullIfEmpty(f.station),
                f.gallons, f.octane, f.price, f.cost, nullIfEmpty(f.comment), f.logKey});
        if (previousAut.toInt() != f.autKey)
            movedFrom = previousAut.toInt();
    }
    if (mode == FillUpMode::Add && updateOdometer)
        applyOdometerUpdate(db, f.autKey, f.odometer, f.date);
    RecalcFuelEconomy(db, f.autKey, metric);
    // The automobile it left loses a link of its chain too.
    if (movedFrom)
        RecalcFuelEconomy(db, *movedFrom, metric);
    t.commit();
}

std::optional<StoredFillUp> readFillUp(const Database& db, qint32 logKey)
{
    QSqlQuery q = db.query(
        QStringLiteral("SELECT LogAut, LogDate, LogOdo, LogName, LogGal, LogPrice, LogCost, "
                       "LogOct, LogComment FROM Log WHERE LogKey = ? AND LogType = 'Gas'"),
        {logKey});
    if (!q.next())
        return std::nullopt;
    StoredFillUp s;
    s.autKey = q.value(0).toInt();
    s.date = fromDbDate(q.value(1).toString());
    s.odometer = q.value(2);
    s.station = q.value(3).toString();
    s.gallons = q.value(4);
    s.price = q.value(5);
    s.cost = q.value(6);
    s.octane = q.value(7);
    s.comment = q.value(8).toString();
    q.finish();
    return s;
}
