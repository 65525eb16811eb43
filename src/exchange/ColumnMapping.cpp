#include "exchange/ColumnMapping.h"

#include <QIODevice>
#include <algorithm>
#include <vector>

namespace {

using Field = ColumnMapping::Field;

struct FieldNames {
    Field field;
    const char* keyword;
    const char* name; // in a sentence
};

// Every field with its names, in the order of ColumnMapping::Field.
constexpr FieldNames kFieldNames[] = {
    {Field::Date, "date", "the date"},
    {Field::Odometer, "odometer", "the odometer reading"},
    {Field::Trip, "trip", "the trip distance"},
    {Field::Volume, "volume", "the volume"},
    {Field::Price, "price", "the price per unit"},
    {Field::Cost, "cost", "the total cost"},
    {Field::Full, "full", "whether the tank was filled"},
    {Field::Partial, "partial", "whether it was a partial fill-up"},
    {Field::Missed, "missed", "whether a fill-up before was missed"},
    {Field::Name, "name", "the station or shop"},
    {Field::Notes, "notes", "the notes"},
    {Field::Type, "type", "the type of each row"},
};

struct KindNames {
    RowKind kind;
    const char* keyword;
    const char* typeValue;
};

constexpr KindNames kKindNames[] = {
    {RowKind::FillUp, "fuel", "gas"},
    {RowKind::Service, "service", "mnt"},
    {RowKind::Expense, "expense", "oth"},
};

QString sentenceName(Field field)
{
    return QLatin1String(kFieldNames[int(field)].name);
}

// A heading as words ("FuelConsumed", "fuel_consumed" and "Fuel consumed" alike), each with a
// blank before it, so that a word is looked for at the start of one: "sum" is not in
// "consumed".
QString headingWords(const QString& heading)
{
    QString words = QStringLiteral(" ");
    QChar previous;
    for (const QChar c : heading) {
        if (c.isUpper() && previous.isLower())
            words += QLatin1Char(' ');
        words += c.isLetterOrNumber() ? c.toLower() : QLatin1Char(' ');
        previous = c;
    }
    return words.simplified().prepend(QLatin1Char(' '));
}

bool holdsAny(const QString& words, const std::vector<const char*>& wanted)
{
    return std::any_of(wanted.begin(), wanted.end(),
        [&](const char* w) { return words.contains(QLatin1Char(' ') + QLatin1String(w)); });
}

} // namespace

const QList<ColumnMapping::Field>& mappedFields()
{
    static const QList<Field> fields = [] {
        QList<Field> all;
        for (const FieldNames& f : kFieldNames)
            all.append(f.field);
        return all;
    }();
    return fields;
}

QString fieldKeyword(ColumnMapping::Field field)
{
    return QLatin1String(kFieldNames[int(field)].keyword);
}

std::optional<ColumnMapping::Field> fieldFromKeyword(const QString& keyword)
{
    for (const FieldNames& f : kFieldNames) {
        if (keyword.compare(QLatin1String(f.keyword), Qt::CaseInsensitive) == 0)
            return f.field;
    }
    return std::nullopt;
}

QStringList fieldKeywords()
{
    QStringList words;
    for (const FieldNames& f : kFieldNames)
        words.append(QLatin1String(f.keyword));
    return words;
}

QString kindKeyword(RowKind kind)
{
    return QLatin1String(kKindNames[int(kind)].keyword);
}

std::optional<RowKind> kindFromKeyword(const QString& keyword)
{
    for (const KindNames& k : kKindNames) {
        if (keyword.compare(QLatin1String(k.keyword), Qt::CaseInsensitive) == 0)
            return k.kind;
    }
    return std::nullopt;
}

QString typeValueKeyword(RowKind kind)
{
    return QLatin1String(kKindNames[int(kind)].typeValue);
}

std::optional<RowKind> kindFromTypeValueKeyword(const QString& keyword)
{
    for (const KindNames& k : kKindNames) {
        if (keyword.compare(QLatin1String(k.typeValue), Qt::CaseInsensitive) == 0)
            return k.kind;
    }
    return std::nullopt;
}

int columnIndex(const ColumnMapping::Column& column, const QStringList& headings)
{
    if (column.heading.isEmpty())
        return column.number >= 1 && column.number <= headings.size() ? column.number - 1 : -1;
    const QString wanted = column.heading.trimmed();
    for (qsizetype i = 0; i < headings.size(); ++i) {
        if (headings[i].trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

ColumnMapping::Column columnAt(const QStringList& headings, int index)
{
    const QString heading = headings.value(index).trimmed();
    const bool alone = !heading.isEmpty()
        && std::count_if(headings.begin(), headings.end(),
               [&](const QString& h) {
                   return h.trimmed().compare(heading, Qt::CaseInsensitive) == 0;
               })
            == 1;
    return alone ? ColumnMapping::Column {heading, 0} : ColumnMapping::Column {{}, index + 1};
}

QString columnText(const ColumnMapping::Column& column)
{
    return column.heading.isEmpty() ? QStringLiteral("column %1").arg(column.number)
                                    : QStringLiteral("the column \"%1\"").arg(column.heading);
}

QString missingColumns(const ColumnMapping& mapping, const QStringList& headings)
{
    for (const Field field : mappedFields()) {
        const auto& column = mapping.column(field);
        if (!column || columnIndex(*column, headings) >= 0)
            continue;
        if (column->heading.isEmpty())
            return QStringLiteral("The file has no column %1 for %2: it has %3 columns.")
                .arg(column->number)
                .arg(sentenceName(field))
                .arg(headings.size());
        return QStringLiteral("The file has no column \"%1\" for %2.")
            .arg(column->heading, sentenceName(field));
    }
    return {};
}

QString mappingProblem(const ColumnMapping& mapping)
{
    const auto has = [&](Field f) { return mapping.column(f).has_value(); };
    const auto say = [](const QString& what) {
        return QStringLiteral("Say which column holds %1.").arg(what);
    };
    const bool typed = has(Field::Type);
    const auto kindPossible = [&](RowKind kind) {
        return typed ? !mapping.typeWords[size_t(kind)].trimmed().isEmpty() : mapping.kind == kind;
    };
    if (!has(Field::Date))
        return say(sentenceName(Field::Date));
    if (typed
        && std::all_of(mapping.typeWords.begin(), mapping.typeWords.end(),
            [](const QString& w) { return w.trimmed().isEmpty(); }))
        return QStringLiteral("Say which words of the type column mean a fill-up, a service and "
                              "another expense.");
    if (kindPossible(RowKind::FillUp)) {
        if (!has(Field::Odometer) && !has(Field::Trip))
            return say(QStringLiteral("the odometer reading or the trip distance"));
        if (!has(Field::Volume))
            return say(sentenceName(Field::Volume));
        if (!has(Field::Cost) && !has(Field::Price))
            return say(QStringLiteral("the total cost or the price per unit"));
    } else if (!has(Field::Cost)) {
        return say(sentenceName(Field::Cost));
    }
    if (has(Field::Full) && has(Field::Partial))
        return QStringLiteral("Say either whether the tank was filled or whether it was a partial "
                              "fill-up, not both.");
    return {};
}

FileColumns readFileColumns(QIODevice& device, std::optional<char> separator, int rows)
{
    CsvReader reader(device, separator);
    FileColumns columns;
    if (const CsvRecord* header = reader.next()) {
        columns.headings = header->fields;
        for (int i = 0; i < rows; ++i) {
            const CsvRecord* record = reader.next();
            if (!record)
                break;
            columns.rows.append(record->fields);
        }
    }
    columns.separator = reader.separator();
    return columns;
}

ColumnMapping suggestedMapping(const FileColumns& columns)
{
    // Tried in this order, so that "Total price" is the cost and "Partial fill" no full tank.
    struct FieldWords {
        Field field;
        std::vector<const char*> words;
    };
    static const FieldWords words[] = {
        {Field::Date, {"date", "datum", "fecha", "data"}},
        {Field::Odometer, {"odo", "mileage", "kilometerstand"}},
        {Field::Trip, {"trip", "distance"}},
        {Field::Cost, {"total", "cost", "amount", "sum"}},
        {Field::Price, {"price", "per unit", "per l", "per gal"}},
        {Field::Volume, {"volume", "litre", "liter", "gallon", "quantity", "qty"}},
        {Field::Partial, {"partial"}},
        {Field::Missed, {"missed", "skipped"}},
        {Field::Full, {"full"}},
        {Field::Notes, {"note", "comment", "memo", "remark"}},
        {Field::Type, {"type", "kind", "category"}},
        {Field::Name,
            {"station", "shop", "vendor", "place", "location", "brand", "garage", "description",
                "title"}},
    };
    ColumnMapping mapping;
    mapping.separator = columns.separator;
    std::vector<bool> taken(size_t(columns.headings.size()), false);
    for (const auto& [field, fieldWords] : words) {
        for (qsizetype i = 0; i < columns.headings.size(); ++i) {
            const QString heading = headingWords(columns.headings[i]);
            if (taken[size_t(i)] || heading.trimmed().isEmpty() || !holdsAny(heading, fieldWords))
                continue;
            mapping.column(field) = columnAt(columns.headings, int(i));
            taken[size_t(i)] = true;
            break;
        }
    }
    return mapping;
}
