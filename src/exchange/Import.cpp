#include "exchange/Import.h"

#include "common/DateText.h"
#include "common/FieldChecks.h"
#include "common/Format.h"
#include "common/Rounding.h"
#include "store/Database.h"
#include "store/KeyCounters.h"
#include "store/Statement.h"
#include "store/StoreError.h"
#include "transactions/FuelChain.h"
#include "transactions/OdometerOffer.h"
#include "transactions/TaskLastOccurrence.h"

#include <QHash>
#include <QLocale>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double kKilometersPerMile = 1.609344;
constexpr double kLitersPerUsGallon = 3.785411784;
constexpr double kLitersPerImperialGallon = 4.54609;

constexpr int kNameLimit = 50;
constexpr int kCommentLimit = 255;

double litersPer(VolumeUnit unit)
{
    switch (unit) {
    case VolumeUnit::UsGallons:
        return kLitersPerUsGallon;
    case VolumeUnit::ImperialGallons:
        return kLitersPerImperialGallon;
    case VolumeUnit::Liters:
        break;
    }
    return 1.0;
}

QString distanceWord(DistanceUnit unit)
{
    return unit == DistanceUnit::Kilometers ? QStringLiteral("kilometers")
                                            : QStringLiteral("miles");
}

QString volumeWord(VolumeUnit unit)
{
    switch (unit) {
    case VolumeUnit::Liters:
        return QStringLiteral("liters");
    case VolumeUnit::ImperialGallons:
        return QStringLiteral("imperial gallons");
    case VolumeUnit::UsGallons:
        break;
    }
    return QStringLiteral("gallons");
}

DistanceUnit databaseDistance(bool metric)
{
    return metric ? DistanceUnit::Kilometers : DistanceUnit::Miles;
}

VolumeUnit databaseVolume(bool metric)
{
    return metric ? VolumeUnit::Liters : VolumeUnit::UsGallons;
}

// Texts are cut to the field's size in characters, as the database counts them.
QString cut(const QString& text, int limit)
{
    if (text.size() <= limit)
        return text; // never more characters than UTF-16 units
    const QList<uint> chars = text.toUcs4();
    if (chars.size() <= limit)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), limit);
}

// The locale's short date with all four digits of the year, for messages.
QString dayText(const QDate& date)
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return QLocale().toString(date, format);
}

QString orderWords(DateOrder order)
{
    return dateOrderName(order).toLower();
}

// The values of one row of the file read under the choices; the first value that cannot be
// read refuses the row.
class RowReader {
public:
    RowReader(const ReadChoices& choices, const QDate& today)
        : m_choices(choices)
        , m_today(today)
    { }

    std::optional<QString> failure() const { return m_failure; }

    QDate date(const QString& text)
    {
        if (text.isEmpty()) {
            fail(QStringLiteral("it has no date"));
            return {};
        }
        const auto date = readFileDate(text, m_choices.dateOrder, m_today);
        if (!date)
            fail(QStringLiteral("the date \"%1\" is not a date in the order %2")
                     .arg(text, orderWords(m_choices.dateOrder)));
        return date.value_or(QDate());
    }

    // No value when the text is empty.
    std::optional<double> number(const QString& text, const char* what)
    {
        if (text.isEmpty())
            return std::nullopt;
        const auto n = readFileNumber(text, m_choices.decimalMark);
        if (!n)
            fail(QStringLiteral("the %1 \"%2\" is not a number").arg(QLatin1String(what), text));
        return n;
    }

private:
    void fail(const QString& reason)
    {
        if (!m_failure)
            m_failure = reason;
    }

    const ReadChoices& m_choices;
    QDate m_today;
    std::optional<QString> m_failure;
};

// An odometer reading in the database's units, as the whole number the field holds.
std::optional<qint32> wholeReading(double value)
{
    const double whole = roundHalfEven(value);
    if (!std::isfinite(whole) || whole < std::numeric_limits<qint32>::min()
        || whole > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(whole);
}

struct FuelRead {
    ImportRow row;
    std::optional<double> odometer; // converted, not yet whole
    std::optional<double> trip;
    bool partial = false;
};

QString typeOf(RowKind kind)
{
    switch (kind) {
    case RowKind::FillUp:
        return QStringLiteral("Gas");
    case RowKind::Service:
        return QStringLiteral("Mnt");
    case RowKind::Expense:
        return QStringLiteral("Oth");
    }
    return {};
}

QString joined(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QStringLiteral("; ") + b;
}

// Partial fill-ups are added into the next full one, so that the full one's distance is
// measured against all the fuel bought since the last full tank. Partial fill-ups after the
// last full one stay as they are.
QList<ImportRow> mergePartials(QList<ImportRow> fills, const QList<bool>& partial)
{
    QList<ImportRow> out;
    QList<ImportRow> pending;
    for (qsizetype i = 0; i < fills.size(); ++i) {
        ImportRow row = fills[i];
        if (partial[i]) {
            pending.append(row);
            continue;
        }
        if (!pending.isEmpty()) {
            QString comment;
            for (const ImportRow& p : pending) {
                row.partialLines.append(p.line);
                row.volume += p.volume;
                row.cost += p.cost;
                row.missed = row.missed || p.missed;
                if (row.name.isEmpty())
                    row.name = p.name;
                comment = joined(comment, p.comment);
            }
            row.comment = cut(joined(comment, row.comment), kCommentLimit);
            row.volume = roundHalfEven(row.volume, 3);
            row.cost = roundHalfEven(row.cost, 2);
            if (row.volume > 0 && row.cost > 0)
                row.price = roundHalfEven(row.cost / row.volume, 3);
            pending.clear();
        }
        out.append(row);
    }
    out.append(pending);
    return out;
}

bool chronological(const ImportRow& a, const ImportRow& b)
{
    return std::tie(a.date, a.odometer, a.line) < std::tie(b.date, b.odometer, b.line);
}

} // namespace

SourceFile readImportFile(const QByteArray& bytes, std::optional<SourceFormat> forced)
{
    return readSourceFile(readCsv(bytes), forced);
}

ChoiceGuess guessChoices(const SourceFile& file, bool metric, const QString& automobileName)
{
    ChoiceGuess guess;
    QStringList dates, numbers;
    for (const SourceRow& row : file.rows) {
        dates.append(row.date);
        for (const QString* n : {&row.odometer, &row.trip, &row.volume, &row.price, &row.cost}) {
            if (!n->isEmpty())
                numbers.append(*n);
        }
        if (!row.vehicle.isEmpty() && !guess.vehicles.contains(row.vehicle))
            guess.vehicles.append(row.vehicle);
    }

    if (file.decimalMark) {
        guess.choices.decimalMark = *file.decimalMark;
    } else {
        // Files separated by ";" come from spreadsheets that write decimal commas.
        const auto mark = guessDecimalMark(
            numbers, file.separator == ';' ? DecimalMark::Comma : DecimalMark::Point);
        guess.choices.decimalMark = mark.mark;
        guess.decimalMarkCertain = mark.certain;
    }
    if (file.dateOrder) {
        guess.choices.dateOrder = *file.dateOrder;
    } else {
        // Where decimal commas are written, the day comes first.
        const auto order = guessDateOrder(dates,
            guess.choices.decimalMark == DecimalMark::Comma ? DateOrder::DayMonthYear
                                                            : DateOrder::MonthDayYear);
        guess.choices.dateOrder = order.order;
        guess.dateOrderCertain = order.certain;
    }
    guess.choices.distance = file.distanceUnit.value_or(databaseDistance(metric));
    guess.choices.volume = file.volumeUnit.value_or(databaseVolume(metric));
    guess.unitsStated = file.distanceUnit.has_value() || file.volumeUnit.has_value();

    for (const QString& name : guess.vehicles) {
        if (name.compare(automobileName, Qt::CaseInsensitive) == 0)
            guess.choices.vehicle = name;
    }
    if (guess.choices.vehicle.isEmpty() && !guess.vehicles.isEmpty())
        guess.choices.vehicle = guess.vehicles.constFirst();
    return guess;
}

Conversion conversionFor(const ReadChoices& choices, bool metric)
{
    Conversion c;
    if (choices.distance != databaseDistance(metric))
        c.distance = metric ? kKilometersPerMile : 1.0 / kKilometersPerMile;
    if (choices.volume != databaseVolume(metric))
        c.volume = litersPer(choices.volume) / litersPer(databaseVolume(metric));
    return c;
}

QString conversionText(const ReadChoices& choices, bool metric)
{
    const Conversion c = conversionFor(choices, metric);
    if (c.none())
        return QStringLiteral("No conversion: the file is in %1, as this database is.")
            .arg(unitsName(choices.distance, choices.volume));
    const auto factor = [](double f) { return formatPattern(f, QStringLiteral("#,##0.000000")); };
    QStringList parts;
    if (c.distance != 1.0)
        parts.append(QStringLiteral("distances x %1 (%2 to %3)")
                         .arg(factor(c.distance), distanceWord(choices.distance),
                             distanceWord(databaseDistance(metric))));
    if (c.volume != 1.0)
        parts.append(QStringLiteral("volumes x %1 and prices per unit / %1 (%2 to %3)")
                         .arg(factor(c.volume), volumeWord(choices.volume),
                             volumeWord(databaseVolume(metric))));
    QString text = parts.join(QStringLiteral("; "));
    text[0] = text[0].toUpper();
    return text + QLatin1Char('.');
}

ImportRows readImportRows(
    const SourceFile& file, const ReadChoices& choices, bool metric, const QDate& today)
{
    ImportRows out;
    out.refused = file.refused;
    const Conversion conversion = conversionFor(choices, metric);
    // Our own export is the record as stored: nothing in it is to be worked out again.
    const bool derive = file.format != SourceFormat::Drivetally;

    QList<FuelRead> fills;
    for (const SourceRow& source : file.rows) {
        if (!choices.vehicle.isEmpty() && !source.vehicle.isEmpty()
            && source.vehicle.compare(choices.vehicle, Qt::CaseInsensitive) != 0) {
            ++out.otherVehicleRows;
            continue;
        }
        RowReader read(choices, today);
        ImportRow row;
        row.line = source.line;
        row.type = typeOf(source.kind);
        row.date = read.date(source.date);
        const auto odometer = read.number(source.odometer, "odometer reading");
        const auto trip = read.number(source.trip, "distance");
        const auto volume = read.number(source.volume, "volume");
        const auto price = read.number(source.price, "price");
        const auto cost = read.number(source.cost, "cost");
        const auto octane = read.number(source.octane, "octane");
        if (const auto reason = read.failure()) {
            out.refused.append({source.line, *reason});
            continue;
        }
        // The entry screens refuse these too; a file from elsewhere may carry them.
        if (holdsControlCharacter(source.name)
            || holdsControlCharacter(source.notes, TextLines::Many)) {
            out.refused.append({source.line,
                QStringLiteral(
                    "the description or the notes hold an invisible control character")});
            continue;
        }
        row.name = cut(source.name, kNameLimit);
        row.comment = cut(source.notes, kCommentLimit);
        row.missed = source.missed;
        row.cost = cost.value_or(0.0);

        std::optional<double> reading;
        if (odometer)
            reading = *odometer * conversion.distance;
        if (reading && !wholeReading(*reading)) {
            out.refused.append({source.line,
                QStringLiteral("the odometer reading \"%1\" is too large").arg(source.odometer)});
            continue;
        }
        if (source.kind != RowKind::FillUp) {
            row.odometer = reading ? *wholeReading(*reading) : 0;
            out.rows.append(row);
            continue;
        }

        row.octane = octane.value_or(0.0);
        row.volume = volume.value_or(0.0);
        row.price = price.value_or(0.0);
        // Worked out in the file's own units, before any rounding of a conversion.
        if (derive && !price && row.volume > 0 && cost)
            row.price = roundHalfEven(row.cost / row.volume, 3);
        if (derive && !cost && row.volume > 0 && price)
            row.cost = roundHalfEven(row.volume * row.price, 2);
        if (conversion.volume != 1.0) {
            row.price = roundHalfEven(row.price / conversion.volume, 3);
            row.volume = roundHalfEven(row.volume * conversion.volume, 3);
        }
        FuelRead fill;
        fill.row = row;
        fill.odometer = reading;
        if (trip)
            fill.trip = *trip * conversion.distance;
        fill.partial = source.partial;
        fills.append(fill);
    }

    // Fill-ups in the order they happened, whatever order the file keeps; a fill-up without
    // a reading keeps its place in the file among those of its day.
    std::stable_sort(fills.begin(), fills.end(), [](const FuelRead& a, const FuelRead& b) {
        if (a.row.date != b.row.date)
            return a.row.date < b.row.date;
        if (a.odometer && b.odometer)
            return *a.odometer < *b.odometer;
        return false;
    });
    QList<ImportRow> chain;
    QList<bool> partial;
    std::optional<double> previous;
    for (FuelRead& fill : fills) {
        // A tracker that keeps trip distances rather than readings: the reading follows from
        // the one before.
        if (!fill.odometer && fill.trip && previous)
            fill.odometer = *previous + *fill.trip;
        const auto whole = fill.odometer ? wholeReading(*fill.odometer) : std::nullopt;
        if (!whole) {
            out.refused.append({fill.row.line, QStringLiteral("it has no odometer reading")});
            continue;
        }
        fill.row.odometer = *whole;
        previous = fill.odometer;
        chain.append(fill.row);
        partial.append(fill.partial);
    }
    out.rows.append(mergePartials(chain, partial));

    std::stable_sort(out.rows.begin(), out.rows.end(), chronological);
    std::stable_sort(out.refused.begin(), out.refused.end(),
        [](const RefusedRow& a, const RefusedRow& b) { return a.line < b.line; });
    return out;
}

namespace {

struct StoredKey {
    QString type;
    QDate date;
    qint32 odometer;
    bool operator==(const StoredKey&) const = default;
};

size_t qHash(const StoredKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.type, k.date, k.odometer);
}

struct StoredAmounts {
    double volume;
    double cost;
    bool used = false;
};

bool same(double a, double b, double tolerance)
{
    return std::abs(a - b) < tolerance;
}

} // namespace

ImportPlan planImport(const Database& db, qint32 autKey, const QList<ImportRow>& rows)
{
    QHash<StoredKey, QList<StoredAmounts>> stored;
    QSqlQuery q
        = db.query(QStringLiteral("SELECT LogType, LogDate, LogOdo, LogGal, LogCost FROM Log "
                                  "WHERE LogAut = ? AND LogType <> 'Pur'"),
            {autKey});
    while (q.next()) {
        stored[StoredKey {
                   q.value(0).toString(), fromDbDate(q.value(1).toString()), q.value(2).toInt()}]
            .append({q.value(3).toDouble(), q.value(4).toDouble()});
    }
    q.finish();

    ImportPlan plan;
    for (const ImportRow& row : rows) {
        bool duplicate = false;
        const auto found = stored.find(StoredKey {row.type, row.date, row.odometer});
        if (found != stored.end()) {
            for (StoredAmounts& s : *found) {
                const bool match = same(s.cost, row.cost, 0.005)
                    || (row.type == QLatin1String("Gas") && same(s.volume, row.volume, 0.0005));
                if (!s.used && match) {
                    s.used = true;
                    duplicate = true;
                    break;
                }
            }
        }
        (duplicate ? plan.duplicates : plan.toImport).append(row);
    }
    return plan;
}

namespace {

// The rows go in through the engine's own interface: an import of years of fill-ups binds
// tens of thousands of values, and a value object per field would cost more than the writing.
void insertRows(
    const Database& db, const QList<ImportRow>& rows, qint32 firstKey, qint32 useKey, qint32 autKey)
{
    Statement insert(db,
        "INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, LogOdo, LogName, "
        "LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, LogCost, LogComment) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        QStringLiteral("Importing the transactions"));
    const auto text = [&insert](int column, const QString& value) {
        if (value.isEmpty())
            insert.bindNull(column);
        else
            insert.bind(column, value);
    };
    qint32 key = firstKey;
    char date[16];
    for (const ImportRow& r : rows) {
        const bool fuel = r.type == QLatin1String("Gas");
        insert.bind(1, key++);
        insert.bind(2, useKey);
        text(3, r.type);
        insert.bind(4, autKey);
        // The stored form, "YYYY-MM-DD", written without parsing a format for every row.
        const int dateSize = std::snprintf(
            date, sizeof date, "%04d-%02d-%02d", r.date.year(), r.date.month(), r.date.day());
        insert.bindUtf8(5, QByteArrayView(date, dateSize));
        insert.bind(6, qint32(r.date.month()));
        insert.bind(7, r.odometer);
        text(8, r.name);
        // A new fill-up enters the chain with distance and economy 0, as one typed in does;
        // maintenance and other expenses have no fuel values at all.
        if (fuel) {
            insert.bind(9, qint32(0));
            insert.bind(10, r.volume);
            insert.bind(11, 0.0);
            insert.bind(12, r.octane);
            insert.bind(13, r.price);
        } else {
            for (int column = 9; column <= 13; ++column)
                insert.bindNull(column);
        }
        insert.bind(14, r.cost);
        text(15, r.comment);
        insert.run();
    }
}

} // namespace

ImportOutcome writeImport(const Database& db, qint32 autKey, const QList<ImportRow>& rows,
    const QDateTime& now, bool metric, qint32 sessionUseKey)
{
    Transaction t(db);
    QSqlQuery aut = db.query(QStringLiteral("SELECT AutOdo FROM Aut WHERE AutKey = ?"), {autKey});
    if (!aut.next())
        throw StoreError(StoreError::Kind::Missing, QStringLiteral("Importing the transactions"),
            QStringLiteral("the automobile is no longer in the database"));
    const QVariant currentOdometer = aut.value(0);
    aut.finish();

    const ImportPlan plan = planImport(db, autKey, rows);
    ImportOutcome outcome;
    outcome.duplicates = int(plan.duplicates.size());
    if (plan.toImport.isEmpty())
        return outcome;

    // An import is a usage period of its own with no opening: its row has no start and ends
    // when the import is written. That tells it from every working session, which always has
    // a start, and lets Undo find the last import again after the program was closed.
    const QString stamp = toDbDateTime(now);
    outcome.importUseKey = takeKey(db, KeyCounter::Use);
    db.exec(QStringLiteral("INSERT INTO USysLogUse (UseKey, UseDateStr, UseDateEnd) "
                           "VALUES (?, NULL, ?)"),
        {outcome.importUseKey, stamp});

    const qint32 firstKey = takeKeys(db, KeyCounter::Log, int(plan.toImport.size()));
    insertRows(db, plan.toImport, firstKey, outcome.importUseKey, autKey);
    const ImportRow* highest = nullptr;
    for (const ImportRow& r : plan.toImport) {
        if (!highest || r.odometer > highest->odometer)
            highest = &r;
    }
    outcome.imported = int(plan.toImport.size());

    // The automobile's odometer follows the history as it would follow a transaction typed in.
    if (highest && (currentOdometer.isNull() || highest->odometer >= currentOdometer.toInt()))
        applyOdometerUpdate(db, autKey, highest->odometer, highest->date);

    if (sessionUseKey != 0) {
        db.exec(QStringLiteral("UPDATE USysLogUse SET UseDateEnd = ? WHERE UseKey = ?"),
            {stamp, sessionUseKey});
        outcome.sessionUseKey = takeKey(db, KeyCounter::Use);
        db.exec(QStringLiteral("INSERT INTO USysLogUse (UseKey, UseDateStr) VALUES (?, ?)"),
            {outcome.sessionUseKey, stamp});
    }

    RecalcFuelEconomy(db, autKey, metric);
    RecalcTaskLastOccurrence(db, autKey);
    t.commit();
    return outcome;
}

std::optional<LastImport> findLastImport(const Database& db)
{
    QSqlQuery q = db.query(QStringLiteral("SELECT UseKey, UseDateEnd FROM USysLogUse "
                                          "WHERE UseDateStr IS NULL ORDER BY UseKey DESC LIMIT 1"));
    if (!q.next())
        return std::nullopt;
    LastImport last;
    last.useKey = q.value(0).toInt();
    last.when = fromDbDateTime(q.value(1).toString());
    q.finish();

    QSqlQuery rows
        = db.query(QStringLiteral("SELECT Log.LogAut, count(*), Aut.AutNam FROM Log "
                                  "LEFT JOIN Aut ON Aut.AutKey = Log.LogAut "
                                  "WHERE Log.LogUse = ? AND Log.LogType IN ('Gas', 'Mnt', 'Oth') "
                                  "GROUP BY Log.LogAut"),
            {last.useKey});
    if (rows.next()) {
        last.autKey = rows.value(0).toInt();
        last.rows = rows.value(1).toInt();
        last.automobile = rows.value(2).toString();
    }
    rows.finish();

    // Every save stamps its record with the session's usage period, and every period after
    // the import has a higher number.
    last.newerSaved = db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Log WHERE LogUse > ?) "
                                               "OR EXISTS (SELECT 1 FROM Aut WHERE AutUse > ?) "
                                               "OR EXISTS (SELECT 1 FROM AutIns WHERE InsUse > ?) "
                                               "OR EXISTS (SELECT 1 FROM AutRec WHERE RecUse > ?) "
                                               "OR EXISTS (SELECT 1 FROM AutCat WHERE CatUse > ?) "
                                               "OR EXISTS (SELECT 1 FROM LogCat WHERE CatUse > ?)"),
                            QVariantList(6, last.useKey))
                          .toBool();
    return last;
}

QString undoQuestion(const LastImport& last)
{
    return QStringLiteral("Remove the %1 transactions imported into %2 on %3?")
        .arg(last.rows)
        .arg(last.automobile, dayText(last.when.date()));
}

QString undoDone(const LastImport& last)
{
    return QStringLiteral("Removed the %1 transactions imported into %2 on %3.")
        .arg(last.rows)
        .arg(last.automobile, dayText(last.when.date()));
}

QString undoRefusal(const std::optional<LastImport>& last)
{
    if (!last || last->rows == 0)
        return QStringLiteral("There is no import to undo.");
    if (last->newerSaved)
        return QStringLiteral("The import into %1 on %2 can no longer be undone: something was "
                              "saved after it.")
            .arg(last->automobile, dayText(last->when.date()));
    return {};
}

int undoLastImport(const Database& db, bool metric)
{
    Transaction t(db);
    const std::optional<LastImport> last = findLastImport(db);
    if (!undoRefusal(last).isEmpty())
        return 0;

    // The odometer goes back only when it still holds the import's highest reading.
    QSqlQuery top = db.query(QStringLiteral("SELECT LogOdo, LogDate FROM Log WHERE LogUse = ? "
                                            "AND LogType IN ('Gas', 'Mnt', 'Oth') "
                                            "ORDER BY LogOdo DESC, LogDate DESC LIMIT 1"),
        {last->useKey});
    const bool hasTop = top.next();
    const QVariant topOdometer = hasTop ? top.value(0) : QVariant();
    const QVariant topDate = hasTop ? top.value(1) : QVariant();
    top.finish();
    const bool odometerFromImport
        = db.scalar(QStringLiteral("SELECT count(*) FROM Aut WHERE AutKey = ? AND AutOdo = ? "
                                   "AND AutOdoDate IS ?"),
                {last->autKey, topOdometer, topDate})
              .toInt()
        > 0;

    db.exec(QStringLiteral("DELETE FROM LogCat WHERE CatLog IN "
                           "(SELECT LogKey FROM Log WHERE LogUse = ? AND LogType <> 'Pur')"),
        {last->useKey});
    const int removed = db.exec(
        QStringLiteral("DELETE FROM Log WHERE LogUse = ? AND LogType IN ('Gas', 'Mnt', 'Oth')"),
        {last->useKey});

    if (odometerFromImport) {
        QSqlQuery q = db.query(QStringLiteral("SELECT LogOdo, LogDate FROM Log WHERE LogAut = ? "
                                              "AND LogOdo IS NOT NULL "
                                              "ORDER BY LogOdo DESC, LogDate DESC LIMIT 1"),
            {last->autKey});
        if (q.next()) {
            const QVariant odometer = q.value(0);
            const QVariant date = q.value(1);
            q.finish();
            db.exec(QStringLiteral("UPDATE Aut SET AutOdo = ?, AutOdoDate = ? WHERE AutKey = ?"),
                {odometer, date, last->autKey});
        }
    }
    RecalcFuelEconomy(db, last->autKey, metric);
    RecalcTaskLastOccurrence(db, last->autKey);
    t.commit();
    return removed;
}

QString dateOrderName(DateOrder order)
{
    switch (order) {
    case DateOrder::DayMonthYear:
        return QStringLiteral("Day/Month/Year");
    case DateOrder::MonthDayYear:
        return QStringLiteral("Month/Day/Year");
    case DateOrder::YearMonthDay:
        return QStringLiteral("Year-Month-Day");
    }
    return {};
}

QString decimalMarkName(DecimalMark mark)
{
    return mark == DecimalMark::Comma ? QStringLiteral("comma (1.234,56)")
                                      : QStringLiteral("point (1,234.56)");
}

QString unitsName(DistanceUnit distance, VolumeUnit volume)
{
    return distanceWord(distance) + QStringLiteral(" and ") + volumeWord(volume);
}

QStringList importCounts(const ImportSummaryInput& in, bool done)
{
    QStringList lines;
    int merged = 0, missed = 0;
    for (const ImportRow& r : in.plan->toImport) {
        merged += int(r.partialLines.size());
        missed += r.missed ? 1 : 0;
    }
    QString imported = QStringLiteral("%1: %2")
                           .arg(done ? QStringLiteral("Imported") : QStringLiteral("To import"))
                           .arg(in.plan->toImport.size());
    QStringList notes;
    if (merged > 0)
        notes.append(
            QStringLiteral("%1 partial fill-ups added into the next full one").arg(merged));
    if (missed > 0)
        notes.append(QStringLiteral("%1 after a missed fill-up").arg(missed));
    if (!notes.isEmpty())
        imported += QStringLiteral(" (") + notes.join(QStringLiteral(", ")) + QLatin1Char(')');
    lines.append(imported);
    lines.append(QStringLiteral("%1: %2")
                     .arg(done ? QStringLiteral("Skipped as duplicates")
                               : QStringLiteral("Duplicates to skip"))
                     .arg(in.plan->duplicates.size()));
    if (in.rows->otherVehicleRows > 0)
        lines.append(QStringLiteral("Rows of other automobiles in the file, left out: %1")
                         .arg(in.rows->otherVehicleRows));
    lines.append(QStringLiteral("Refused: %1").arg(in.rows->refused.size()));
    return lines;
}

QString refusedText(const RefusedRow& row)
{
    return QStringLiteral("line %1: %2").arg(row.line).arg(row.reason);
}

QStringList importSummary(const ImportSummaryInput& in, bool done)
{
    QStringList lines;
    lines.append(QStringLiteral("Format: %1 (%2)")
                     .arg(formatName(in.file->format),
                         in.file->recognised ? QStringLiteral("recognised from the header")
                                             : QStringLiteral("as chosen")));
    lines.append(
        QStringLiteral("Dates: %1; decimal mark: %2")
            .arg(dateOrderName(in.choices.dateOrder), decimalMarkName(in.choices.decimalMark)));
    lines.append(QStringLiteral("Units: ") + conversionText(in.choices, in.metric));
    lines.append(importCounts(in, done));
    for (const RefusedRow& r : in.rows->refused)
        lines.append(QStringLiteral("  ") + refusedText(r));
    return lines;
}
