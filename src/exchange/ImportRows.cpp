#include "exchange/ImportRows.h"

#include "exchange/ColumnMapping.h"

#include "common/FieldChecks.h"
#include "common/Format.h"
#include "common/Rounding.h"

#include <QBuffer>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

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
        const bool comma = m_choices.decimalMark == DecimalMark::Comma;
        if (!n && readFileNumber(text, comma ? DecimalMark::Point : DecimalMark::Comma))
            fail(QStringLiteral("the %1 \"%2\" is not a number with a decimal %3 (is the decimal "
                                "mark a %4?)")
                     .arg(QLatin1String(what), text,
                         comma ? QStringLiteral("comma") : QStringLiteral("point"),
                         comma ? QStringLiteral("point") : QStringLiteral("comma")));
        else if (!n)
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

QString joined(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QStringLiteral("; ") + b;
}

// What a fill-up needs until the chain is put in order: the reading before it is made whole,
// or the distance the file gives instead, and whether the tank was filled.
struct FillOrder {
    enum Flag : quint8 { Reading = 1, Trip = 2, Partial = 4 };
    double value; // the reading, or else the trip distance, in the database's units
    qint32 row; // in the rows read
    quint8 flags;
};

// Station and shop names repeat from row to row: the rows that carry one share one copy of
// it, for the first few thousand names.
class SharedNames {
public:
    QString shared(const QString& name)
    {
        if (name.isEmpty())
            return name;
        if (const auto found = m_names.constFind(name); found != m_names.cend())
            return *found;
        if (m_names.size() < kMost)
            m_names.insert(name);
        return name;
    }

private:
    static constexpr qsizetype kMost = 4096;
    QSet<QString> m_names;
};

// Partial fill-ups are added into the next full one, so that the full one's distance is
// measured against all the fuel bought since the last full tank.
void addPartials(ImportRows& out, ImportRow& full, const std::vector<qint32>& partials)
{
    QString comment;
    QList<int>& lines = out.partialLines[full.line];
    for (const qint32 index : partials) {
        const ImportRow& p = out.rows[index];
        // A second fuel of the same stop (Drivvo) is no fill-up of its own.
        if (p.line != full.line)
            lines.append(p.line);
        full.volume += p.volume;
        full.cost += p.cost;
        full.missed = full.missed || p.missed;
        if (full.name.isEmpty())
            full.name = p.name;
        comment = joined(comment, p.comment);
    }
    full.partials = quint16(std::min<qsizetype>(lines.size(), 0xFFFF));
    if (lines.isEmpty())
        out.partialLines.remove(full.line);
    full.comment = cut(joined(comment, full.comment), kCommentLimit);
    full.volume = roundHalfEven(full.volume, 3);
    full.cost = roundHalfEven(full.cost, 2);
    if (full.volume > 0 && full.cost > 0)
        full.price = roundHalfEven(full.cost / full.volume, 3);
}

bool chronological(const ImportRow& a, const ImportRow& b)
{
    return std::tie(a.date, a.odometer, a.line) < std::tie(b.date, b.odometer, b.line);
}

} // namespace

SourceFile readImportFile(
    QIODevice& device, std::optional<SourceFormat> forced, std::optional<char> separator)
{
    CsvReader records(device, separator);
    return readSourceFile(records, forced);
}

SourceFile readImportFile(QIODevice& device, const ColumnMapping& mapping)
{
    CsvReader records(device, mapping.separator);
    return readMappedFile(records, mapping);
}

SourceFile readImportFile(const QByteArray& bytes, std::optional<SourceFormat> forced)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readImportFile(buffer, forced);
}

ChoiceGuess guessChoices(const SourceFile& file, bool metric, const QString& automobileName)
{
    ChoiceGuess guess;
    DateOrderEvidence dates;
    DecimalMarkEvidence numbers;
    for (const SourceRow& row : file.rows) {
        dates.add(row.date);
        for (const QString* n : {&row.odometer, &row.trip, &row.volume, &row.price, &row.cost}) {
            if (!n->isEmpty())
                numbers.add(*n);
        }
        if (!row.vehicle.isEmpty() && !guess.vehicles.contains(row.vehicle))
            guess.vehicles.append(row.vehicle);
    }

    if (file.decimalMark) {
        guess.choices.decimalMark = *file.decimalMark;
    } else {
        // Files separated by ";" come from spreadsheets that write decimal commas.
        const auto mark
            = numbers.guess(file.separator == ';' ? DecimalMark::Comma : DecimalMark::Point);
        guess.choices.decimalMark = mark.mark;
        guess.decimalMarkCertain = mark.certain;
    }
    if (file.dateOrder) {
        guess.choices.dateOrder = *file.dateOrder;
    } else {
        // Where decimal commas are written, the day comes first.
        const auto order = dates.guess(guess.choices.decimalMark == DecimalMark::Comma
                ? DateOrder::DayMonthYear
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

    // One list of every row read, grown only once; the fill-ups are put in order and their
    // partial fill-ups added in place, without a second copy of the rows.
    out.rows.reserve(file.rows.size());
    std::vector<FillOrder> fills;
    fills.reserve(size_t(file.rows.size()));
    SharedNames names;
    for (const SourceRow& source : file.rows) {
        if (!choices.vehicle.isEmpty() && !source.vehicle.isEmpty()
            && source.vehicle.compare(choices.vehicle, Qt::CaseInsensitive) != 0) {
            ++out.otherVehicleRows;
            continue;
        }
        RowReader read(choices, today);
        ImportRow row;
        row.line = source.line;
        row.kind = source.kind;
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
        row.name = names.shared(cut(source.name, kNameLimit));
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
            out.rows.append(std::move(row));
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
        FillOrder fill {0.0, qint32(out.rows.size()), 0};
        if (reading) {
            fill.value = *reading;
            fill.flags |= FillOrder::Reading;
        } else if (trip) {
            fill.value = *trip * conversion.distance;
            fill.flags |= FillOrder::Trip;
        }
        if (source.partial)
            fill.flags |= FillOrder::Partial;
        fills.push_back(fill);
        out.rows.append(std::move(row));
    }

    // Fill-ups in the order they happened, whatever order the file keeps; a fill-up without
    // a reading keeps its place in the file among those of its day.
    const auto hasReading = [](const FillOrder& f) { return f.flags & FillOrder::Reading; };
    const auto before = [&](const FillOrder& a, const FillOrder& b) {
        const QDate& first = out.rows[a.row].date;
        const QDate& second = out.rows[b.row].date;
        if (first != second)
            return first < second;
        if (hasReading(a) && hasReading(b))
            return a.value < b.value;
        return false;
    };
    // Most files are in order already, and sorting them would take a second list's memory.
    if (!std::is_sorted(fills.begin(), fills.end(), before))
        std::stable_sort(fills.begin(), fills.end(), before);
    std::vector<bool> left(size_t(out.rows.size()), false); // refused, or added into another
    std::vector<qint32> partials;
    std::optional<double> previous;
    for (const FillOrder& fill : fills) {
        ImportRow& row = out.rows[fill.row];
        // A tracker that keeps trip distances rather than readings: the reading follows from
        // the one before.
        std::optional<double> reading;
        if (hasReading(fill))
            reading = fill.value;
        else if ((fill.flags & FillOrder::Trip) && previous)
            reading = *previous + fill.value;
        const auto whole = reading ? wholeReading(*reading) : std::nullopt;
        if (!whole) {
            out.refused.append({row.line, QStringLiteral("it has no odometer reading")});
            left[size_t(fill.row)] = true;
            continue;
        }
        row.odometer = *whole;
        previous = reading;
        if (fill.flags & FillOrder::Partial) {
            partials.push_back(fill.row);
            continue;
        }
        if (!partials.empty()) {
            addPartials(out, row, partials);
            for (const qint32 index : partials)
                left[size_t(index)] = true;
            partials.clear();
        }
    }
    // Partial fill-ups after the last full one stay as they are.
    std::vector<FillOrder>().swap(fills);

    qsizetype kept = 0;
    for (qsizetype i = 0; i < out.rows.size(); ++i) {
        if (left[size_t(i)])
            continue;
        if (kept != i)
            out.rows[kept] = std::move(out.rows[i]);
        ++kept;
    }
    out.rows.resize(kept);
    // No two rows share a line, so this order is the same however the rows are sorted.
    std::sort(out.rows.begin(), out.rows.end(), chronological);
    std::stable_sort(out.refused.begin(), out.refused.end(),
        [](const RefusedRow& a, const RefusedRow& b) { return a.line < b.line; });
    return out;
}

QString transactionType(RowKind kind)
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
