#include "exchange/SavedMappings.h"

#include "common/FieldChecks.h"
#include "common/Settings.h"

#include <QHash>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

const QString kMappingsSection = QStringLiteral("ImportMappings");
constexpr int kMappingNameLimit = 50;

// The settings key of a name: its bytes, every one but a letter, a digit and "-._~" written as
// %XX, so that no name can reach another section or key, whatever it holds.
QString keyOf(const QString& name)
{
    return QString::fromLatin1(name.toUtf8().toPercentEncoding());
}

template <typename T> struct Word {
    T value;
    const char* word;
};

constexpr Word<DateOrder> kDateOrders[] = {{DateOrder::DayMonthYear, "dmy"},
    {DateOrder::MonthDayYear, "mdy"}, {DateOrder::YearMonthDay, "ymd"}};
constexpr Word<DecimalMark> kDecimalMarks[]
    = {{DecimalMark::Point, "point"}, {DecimalMark::Comma, "comma"}};
constexpr Word<DistanceUnit> kDistances[]
    = {{DistanceUnit::Miles, "mi"}, {DistanceUnit::Kilometers, "km"}};
constexpr Word<VolumeUnit> kVolumes[] = {{VolumeUnit::UsGallons, "gal"}, {VolumeUnit::Liters, "l"},
    {VolumeUnit::ImperialGallons, "impgal"}};

template <typename T, size_t N> QString wordOf(const Word<T> (&words)[N], T value)
{
    for (const Word<T>& w : words) {
        if (w.value == value)
            return QLatin1String(w.word);
    }
    return {};
}

// The value of the word, or `fallback` for a word a later program may have written.
template <typename T, size_t N>
T valueOf(const Word<T> (&words)[N], const QString& word, T fallback)
{
    for (const Word<T>& w : words) {
        if (word == QLatin1String(w.word))
            return w.value;
    }
    return fallback;
}

QString encoded(const SavedMapping& saved)
{
    const ColumnMapping& m = saved.mapping;
    QJsonObject columns;
    for (const ColumnMapping::Field field : mappedFields()) {
        if (const auto& c = m.column(field))
            columns.insert(fieldKeyword(field),
                c->heading.isEmpty() ? QJsonValue(c->number) : QJsonValue(c->heading));
    }
    QJsonObject types;
    for (const RowKind kind : {RowKind::FillUp, RowKind::Service, RowKind::Expense})
        types.insert(typeValueKeyword(kind), m.typeWords[size_t(kind)]);
    QJsonObject o {{QStringLiteral("name"), m.name},
        {QStringLiteral("headings"), QJsonArray::fromStringList(saved.headings)},
        {QStringLiteral("columns"), columns}, {QStringLiteral("kind"), kindKeyword(m.kind)},
        {QStringLiteral("typeValues"), types},
        {QStringLiteral("dateOrder"), wordOf(kDateOrders, saved.choices.dateOrder)},
        {QStringLiteral("decimalMark"), wordOf(kDecimalMarks, saved.choices.decimalMark)},
        {QStringLiteral("distance"), wordOf(kDistances, saved.choices.distance)},
        {QStringLiteral("volume"), wordOf(kVolumes, saved.choices.volume)}};
    if (m.separator)
        o.insert(QStringLiteral("separator"), QString(QLatin1Char(*m.separator)));
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// No value for a text that is not a mapping (edited by hand, or damaged).
std::optional<SavedMapping> decoded(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject o = document.object();
    SavedMapping saved;
    ColumnMapping& m = saved.mapping;
    m.name = o.value(QStringLiteral("name")).toString();
    if (m.name.isEmpty())
        return std::nullopt;
    for (const QJsonValue& h : o.value(QStringLiteral("headings")).toArray())
        saved.headings.append(h.toString());
    const QJsonObject columns = o.value(QStringLiteral("columns")).toObject();
    for (auto c = columns.begin(); c != columns.end(); ++c) {
        const auto field = fieldFromKeyword(c.key());
        if (!field)
            continue;
        if (c.value().isString())
            m.column(*field) = ColumnMapping::Column {c.value().toString(), 0};
        else if (c.value().toInt() > 0)
            m.column(*field) = ColumnMapping::Column {{}, c.value().toInt()};
    }
    m.kind = kindFromKeyword(o.value(QStringLiteral("kind")).toString()).value_or(RowKind::FillUp);
    const QJsonObject types = o.value(QStringLiteral("typeValues")).toObject();
    for (const RowKind kind : {RowKind::FillUp, RowKind::Service, RowKind::Expense})
        m.typeWords[size_t(kind)] = types.value(typeValueKeyword(kind)).toString();
    const QString separator = o.value(QStringLiteral("separator")).toString();
    if (separator.size() == 1 && separator[0].unicode() < 128)
        m.separator = char(separator[0].unicode());
    ReadChoices& c = saved.choices;
    c.dateOrder
        = valueOf(kDateOrders, o.value(QStringLiteral("dateOrder")).toString(), c.dateOrder);
    c.decimalMark
        = valueOf(kDecimalMarks, o.value(QStringLiteral("decimalMark")).toString(), c.decimalMark);
    c.distance = valueOf(kDistances, o.value(QStringLiteral("distance")).toString(), c.distance);
    c.volume = valueOf(kVolumes, o.value(QStringLiteral("volume")).toString(), c.volume);
    return saved;
}

bool sameHeadings(const QStringList& a, const QStringList& b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](const QString& x, const QString& y) {
               return x.trimmed().compare(y.trimmed(), Qt::CaseInsensitive) == 0;
           });
}

} // namespace

QList<SavedMapping> savedMappings(const Settings& settings)
{
    QList<SavedMapping> all;
    for (const QString& key : settings.keys(kMappingsSection)) {
        if (auto saved = decoded(settings.value(kMappingsSection, key)))
            all.append(std::move(*saved));
    }
    std::sort(all.begin(), all.end(), [](const SavedMapping& a, const SavedMapping& b) {
        return a.mapping.name.localeAwareCompare(b.mapping.name) < 0;
    });
    return all;
}

QList<SavedMapping> mappingsForHeadings(const Settings& settings, const QStringList& headings)
{
    QList<SavedMapping> fitting;
    for (SavedMapping& saved : savedMappings(settings)) {
        if (sameHeadings(saved.headings, headings))
            fitting.append(std::move(saved));
    }
    return fitting;
}

std::optional<SavedMapping> savedMapping(const Settings& settings, const QString& name)
{
    if (!settings.contains(kMappingsSection, keyOf(name)))
        return std::nullopt;
    return decoded(settings.value(kMappingsSection, keyOf(name)));
}

std::optional<SavedMapping> mappingForFile(const Settings& settings, QIODevice& file)
{
    const QList<SavedMapping> all = savedMappings(settings);
    if (all.isEmpty() || file.isSequential())
        return std::nullopt;
    // The header as each separator reads it, read once for each.
    QHash<int, QStringList> headers;
    std::optional<SavedMapping> found;
    for (const SavedMapping& saved : all) {
        const int separator = saved.mapping.separator ? *saved.mapping.separator : 0;
        if (!headers.contains(separator)) {
            file.seek(0);
            try {
                headers.insert(
                    separator, readFileColumns(file, saved.mapping.separator, 0).headings);
            } catch (const CsvError&) {
                headers.insert(separator, {});
            }
        }
        if (sameHeadings(saved.headings, headers.value(separator))) {
            found = saved;
            break;
        }
    }
    file.seek(0);
    return found;
}

void saveMapping(Settings& settings, const SavedMapping& saved)
{
    SavedMapping kept = saved;
    kept.choices.vehicle.clear();
    settings.setValue(kMappingsSection, keyOf(saved.mapping.name), encoded(kept));
    settings.sync();
}

void removeMapping(Settings& settings, const QString& name)
{
    settings.remove(kMappingsSection, keyOf(name));
    settings.sync();
}

QString mappingNameProblem(const QString& name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Type a name for the mapping.");
    if (characterCount(name) > kMappingNameLimit)
        return QStringLiteral("A mapping's name has at most %1 characters.").arg(kMappingNameLimit);
    if (holdsControlCharacter(name))
        return QStringLiteral("A mapping's name holds no invisible control character.");
    return {};
}
