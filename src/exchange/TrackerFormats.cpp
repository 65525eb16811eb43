#include "exchange/TrackerFormats.h"

#include <QHash>
#include <array>
#include <vector>

namespace {

struct FormatName {
    SourceFormat format;
    const char* name;
};

// Every format, in the order the screen and the command line offer them, with its name. A new
// format is a row here, its value in SourceFormat and its tables in tableShapes() below.
constexpr FormatName kFormatNames[] = {
    {SourceFormat::Fuelly, "Fuelly"},
    {SourceFormat::Fuelio, "Fuelio"},
    {SourceFormat::LubeLogger, "LubeLogger"},
    {SourceFormat::Drivvo, "Drivvo"},
    {SourceFormat::ACar, "aCar"},
    {SourceFormat::Drivetally, "Drivetally"},
};

enum class Field {
    Date,
    Odometer,
    Trip,
    Volume,
    Price,
    Cost,
    Octane,
    Name,
    Notes,
    Vehicle,
    Type,
    Category,
    CategoryName,
    Full,
    Partial,
    Missed,
};
constexpr int kFieldCount = int(Field::Missed) + 1;

// What the rows under a header are.
enum class Role {
    FillUps,
    Services,
    Expenses,
    Events, // services or expenses, told by a type column, the section title or a category
    Mixed, // our own export: a type column says Gas, Mnt or Oth
    Categories, // names of cost categories, for the rows that refer to them
};

// A column name as the header writes it, lower case: "name" matches exactly, "name*" any
// column that starts so, "*name" any column that holds it.
struct Column {
    Field field;
    const char* name;
};

struct TableShape {
    SourceFormat format;
    Role role;
    std::vector<const char*> required;
    std::vector<Column> columns;
    const char* section = nullptr; // the section title must hold this, when given
    std::vector<const char*> absent = {}; // a header with one of these is another table
};

// Each tracker's tables, as its exports write their headers. Tried in this order: the first
// table whose header matches a line of the file decides the format.
const std::vector<TableShape>& tableShapes()
{
    using F = Field;
    using S = SourceFormat;
    static const std::vector<TableShape> all = {
        {S::Drivetally, Role::Mixed, {"automobile", "type", "date", "odometer (*"},
            {{F::Vehicle, "automobile"}, {F::Type, "type"}, {F::Date, "date"},
                {F::Odometer, "odometer (*"}, {F::Name, "name"}, {F::Volume, "volume (*"},
                {F::Price, "price (*"}, {F::Cost, "cost"}, {F::Octane, "octane"},
                {F::Notes, "comments"}}},
        {S::Fuelly, Role::FillUps, {"fuelup_date", "odometer"},
            {{F::Vehicle, "car_name"}, {F::Odometer, "odometer"}, {F::Trip, "miles"},
                {F::Trip, "km"}, {F::Trip, "kilometers"}, {F::Volume, "gallons"},
                {F::Volume, "litres"}, {F::Volume, "liters"}, {F::Price, "price"},
                {F::Date, "fuelup_date"}, {F::Notes, "notes"}, {F::Missed, "missed_fuelup"},
                {F::Partial, "partial_fuelup"}, {F::Name, "brand"}}},
        {S::Fuelio, Role::FillUps, {"data", "odo(*", "fuel(*", "full"},
            {{F::Date, "data"}, {F::Odometer, "odo(*"}, {F::Volume, "fuel(*"}, {F::Full, "full"},
                {F::Cost, "price(*"}, {F::Price, "volumeprice"}, {F::Name, "city"},
                {F::Notes, "notes"}, {F::Missed, "missed"}}},
        {S::Fuelio, Role::Categories, {"costtypeid", "name"},
            {{F::Category, "costtypeid"}, {F::CategoryName, "name"}}, nullptr, {"costtitle"}},
        {S::Fuelio, Role::Events, {"costtitle", "date", "cost"},
            {{F::Name, "costtitle"}, {F::Date, "date"}, {F::Odometer, "odo"},
                {F::Category, "costtypeid"}, {F::Notes, "notes"}, {F::Cost, "cost"}}},
        {S::Drivvo, Role::FillUps, {"odometer", "date", "fuel amount"},
            {{F::Odometer, "odometer"}, {F::Date, "date"}, {F::Price, "volume price"},
                {F::Cost, "total price"}, {F::Cost, "total cost"}, {F::Volume, "fuel amount"},
                {F::Full, "full fillup"}, {F::Full, "full*"}, {F::Notes, "notes"},
                {F::Name, "gas station"}, {F::Name, "*station"}, {F::Missed, "*missed*"}}},
        {S::Drivvo, Role::Expenses, {"odometer", "date", "cost", "title"},
            {{F::Odometer, "odometer"}, {F::Date, "date"}, {F::Cost, "cost"}, {F::Name, "title"},
                {F::Notes, "notes"}},
            "expense"},
        {S::Drivvo, Role::Services, {"odometer", "date", "cost", "title"},
            {{F::Odometer, "odometer"}, {F::Date, "date"}, {F::Cost, "cost"}, {F::Name, "title"},
                {F::Notes, "notes"}}},
        {S::ACar, Role::FillUps, {"odometer reading", "volume"},
            {{F::Date, "date"}, {F::Odometer, "odometer reading"}, {F::Volume, "volume"},
                {F::Price, "price per unit"}, {F::Cost, "total cost"},
                {F::Partial, "partial fill-up*"}, {F::Missed, "previously missed*"},
                {F::Name, "fuel station"}, {F::Name, "*station"}, {F::Name, "place"},
                {F::Octane, "*octane*"}, {F::Notes, "notes"}}},
        {S::ACar, Role::Events, {"odometer reading", "total cost"},
            {{F::Date, "date"}, {F::Odometer, "odometer reading"}, {F::Cost, "total cost"},
                {F::Type, "type"}, {F::Type, "event type"}, {F::Type, "record type"},
                {F::Name, "services"}, {F::Name, "expenses"}, {F::Name, "description"},
                {F::Name, "title"}, {F::Name, "place"}, {F::Notes, "notes"}}},
        {S::LubeLogger, Role::FillUps, {"date", "odometer", "fuelconsumed"},
            {{F::Date, "date"}, {F::Odometer, "odometer"}, {F::Volume, "fuelconsumed"},
                {F::Cost, "cost"}, {F::Full, "isfilltofull"}, {F::Missed, "missedfuelup"},
                {F::Notes, "notes"}}},
        {S::LubeLogger, Role::Services, {"date", "description", "cost", "odometer"},
            {{F::Date, "date"}, {F::Name, "description"}, {F::Cost, "cost"}, {F::Notes, "notes"},
                {F::Odometer, "odometer"}}},
        {S::LubeLogger, Role::Expenses, {"date", "description", "cost"},
            {{F::Date, "date"}, {F::Name, "description"}, {F::Cost, "cost"}, {F::Notes, "notes"}},
            nullptr, {"odometer"}},
    };
    return all;
}

QString normalised(const QString& header)
{
    return header.simplified().toLower();
}

// Compared as written, blanks around and letter case aside: testing every row of a long file
// for a header must not copy its fields.
bool nameMatches(const QString& header, const char* pattern)
{
    const QStringView name = QStringView(header).trimmed();
    QLatin1StringView p(pattern);
    const bool prefix = p.endsWith(QLatin1Char('*'));
    const bool contains = p.startsWith(QLatin1Char('*'));
    if (prefix)
        p.chop(1);
    if (contains)
        p = p.sliced(1);
    if (contains)
        return name.contains(p, Qt::CaseInsensitive);
    if (prefix)
        return name.startsWith(p, Qt::CaseInsensitive);
    return name.compare(p, Qt::CaseInsensitive) == 0;
}

int findColumn(const QStringList& headers, const char* pattern)
{
    for (int i = 0; i < headers.size(); ++i) {
        if (nameMatches(headers[i], pattern))
            return i;
    }
    return -1;
}

bool headerMatches(const TableShape& shape, const QStringList& headers, const QString& section)
{
    if (shape.section && !section.contains(QLatin1String(shape.section)))
        return false;
    for (const char* name : shape.required) {
        if (findColumn(headers, name) < 0)
            return false;
    }
    for (const char* name : shape.absent) {
        if (findColumn(headers, name) >= 0)
            return false;
    }
    return true;
}

// A line that names the section below it ("## Log", "##Refuelling", "Fill-Up Records"): one
// text in the first field, marked with "#" or holding no digit, so that no row of values is
// taken for one.
bool isSectionTitle(const CsvRecord& record)
{
    const QString first = record.fields.value(0).trimmed();
    if (first.isEmpty())
        return false;
    for (qsizetype i = 1; i < record.fields.size(); ++i) {
        if (!record.fields[i].trimmed().isEmpty())
            return false;
    }
    return first.startsWith(QLatin1Char('#'))
        || std::none_of(first.cbegin(), first.cend(), [](QChar c) { return c.isDigit(); });
}

// The unit a column's name gives, "Odo(km)", "Volume (gal)", "miles": the words in brackets,
// or the name itself.
QString unitWords(const QString& header)
{
    const qsizetype open = header.indexOf(QLatin1Char('('));
    const qsizetype close = header.lastIndexOf(QLatin1Char(')'));
    if (open >= 0 && close > open)
        return header.sliced(open + 1, close - open - 1).simplified();
    return header;
}

std::optional<DistanceUnit> distanceFrom(const QString& header)
{
    const QString w = unitWords(normalised(header));
    if (w == QLatin1String("km") || w.startsWith(QLatin1String("kilomet")))
        return DistanceUnit::Kilometers;
    if (w == QLatin1String("mi") || w == QLatin1String("miles"))
        return DistanceUnit::Miles;
    return std::nullopt;
}

std::optional<VolumeUnit> volumeFrom(const QString& header)
{
    const QString w = unitWords(normalised(header));
    if (w.contains(QLatin1String("imp")) || w.contains(QLatin1String("uk gal")))
        return VolumeUnit::ImperialGallons;
    if (w == QLatin1String("l") || w == QLatin1String("ltr") || w.startsWith(QLatin1String("litre"))
        || w.startsWith(QLatin1String("liter")))
        return VolumeUnit::Liters;
    if (w.startsWith(QLatin1String("gal")) || w == QLatin1String("us gal"))
        return VolumeUnit::UsGallons;
    return std::nullopt;
}

RowKind kindFromWords(const QString& words, RowKind fallback)
{
    const QString w = words.toLower();
    if (w.contains(QLatin1String("expense")) || w.contains(QLatin1String("tax"))
        || w.contains(QLatin1String("cost")))
        return RowKind::Expense;
    if (w.contains(QLatin1String("service")) || w.contains(QLatin1String("repair"))
        || w.contains(QLatin1String("maint")))
        return RowKind::Service;
    return fallback;
}

// A tracker's own cost category, by its name: work on the automobile is maintenance,
// everything else (insurance, parking, tolls, a wash) another expense.
RowKind kindOfCategory(const QString& name)
{
    static const std::array<const char*, 9> workWords
        = {"service", "maint", "repair", "tire", "tyre", "oil", "inspection", "part", "brake"};
    const QString n = name.toLower();
    for (const char* word : workWords) {
        if (n.contains(QLatin1String(word)))
            return RowKind::Service;
    }
    return RowKind::Expense;
}

struct Table {
    const TableShape* shape = nullptr;
    std::array<int, kFieldCount> column {};
    QString section;
};

Table openTable(const TableShape& shape, const QStringList& headers, const QString& section)
{
    Table t;
    t.shape = &shape;
    t.section = section;
    t.column.fill(-1);
    for (const Column& c : shape.columns) {
        int& slot = t.column[size_t(c.field)];
        if (slot < 0)
            slot = findColumn(headers, c.name);
    }
    return t;
}

void noteUnits(SourceFile& file, const Table& table, const QStringList& headers)
{
    for (const Field f : {Field::Odometer, Field::Trip}) {
        const int c = table.column[size_t(f)];
        if (c >= 0 && !file.distanceUnit)
            file.distanceUnit = distanceFrom(headers[c]);
    }
    const int v = table.column[size_t(Field::Volume)];
    if (v >= 0 && !file.volumeUnit)
        file.volumeUnit = volumeFrom(headers[v]);
}

QStringList formatNames()
{
    QStringList names;
    for (const FormatName& f : kFormatNames)
        names.append(QLatin1String(f.name));
    return names;
}

} // namespace

const QList<SourceFormat>& allFormats()
{
    static const QList<SourceFormat> formats = [] {
        QList<SourceFormat> all;
        for (const FormatName& f : kFormatNames)
            all.append(f.format);
        return all;
    }();
    return formats;
}

QString formatName(SourceFormat format)
{
    for (const FormatName& f : kFormatNames) {
        if (f.format == format)
            return QLatin1String(f.name);
    }
    return {};
}

QString formatKeyword(SourceFormat format)
{
    return formatName(format).toLower();
}

QStringList formatKeywords()
{
    QStringList keywords;
    for (const SourceFormat f : allFormats())
        keywords.append(formatKeyword(f));
    return keywords;
}

std::optional<SourceFormat> formatFromKeyword(const QString& keyword)
{
    for (const SourceFormat f : allFormats()) {
        if (formatKeyword(f) == keyword.toLower())
            return f;
    }
    return std::nullopt;
}

QString listedWithOr(const QStringList& words)
{
    if (words.size() < 2)
        return words.join(QString());
    return words.first(words.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ")
        + words.last();
}

QString distanceHeaderUnit(DistanceUnit unit)
{
    return unit == DistanceUnit::Kilometers ? QStringLiteral("km") : QStringLiteral("mi");
}

QString volumeHeaderUnit(VolumeUnit unit)
{
    switch (unit) {
    case VolumeUnit::Liters:
        return QStringLiteral("L");
    case VolumeUnit::ImperialGallons:
        return QStringLiteral("imp gal");
    case VolumeUnit::UsGallons:
        break;
    }
    return QStringLiteral("gal");
}

SourceFile readSourceFile(const CsvTable& csv, std::optional<SourceFormat> forced)
{
    SourceFile file;
    std::optional<SourceFormat> format = forced;
    bool headerFound = false;
    Table table;
    QString section;
    QHash<QString, QString> categories; // id -> name
    std::vector<std::pair<qsizetype, QString>> categorised; // row index -> category id

    for (const CsvRecord& record : csv.records) {
        if (isSectionTitle(record)) {
            section = normalised(record.fields.value(0));
            table = {};
            continue;
        }
        const TableShape* matched = nullptr;
        for (const TableShape& shape : tableShapes()) {
            if ((!format || shape.format == *format)
                && headerMatches(shape, record.fields, section)) {
                matched = &shape;
                break;
            }
        }
        if (matched) {
            format = matched->format;
            headerFound = true;
            table = openTable(*matched, record.fields, section);
            noteUnits(file, table, record.fields);
            continue;
        }
        if (!table.shape)
            continue; // a line of a section we do not read (the vehicle, metadata)

        const auto value = [&](Field f) {
            const int c = table.column[size_t(f)];
            return c >= 0 ? record.fields.value(c).trimmed() : QString();
        };
        if (table.shape->role == Role::Categories) {
            categories.insert(value(Field::Category), value(Field::CategoryName));
            continue;
        }

        SourceRow row;
        row.line = record.line;
        row.vehicle = value(Field::Vehicle);
        row.date = value(Field::Date);
        row.odometer = value(Field::Odometer);
        row.trip = value(Field::Trip);
        row.volume = value(Field::Volume);
        row.price = value(Field::Price);
        row.cost = value(Field::Cost);
        row.octane = value(Field::Octane);
        row.name = value(Field::Name);
        row.notes = value(Field::Notes);
        if (table.shape->format == SourceFormat::Drivetally) {
            // Our own export keeps text cells from reading as formulas.
            row.vehicle = fromSpreadsheetSafeText(row.vehicle);
            row.name = fromSpreadsheetSafeText(row.name);
            row.notes = fromSpreadsheetSafeText(row.notes);
        }
        const QString full = value(Field::Full);
        row.partial = table.column[size_t(Field::Full)] >= 0
            ? !full.isEmpty() && !readFileFlag(full)
            : readFileFlag(value(Field::Partial));
        row.missed = readFileFlag(value(Field::Missed));

        switch (table.shape->role) {
        case Role::FillUps:
            row.kind = RowKind::FillUp;
            break;
        case Role::Services:
            row.kind = RowKind::Service;
            break;
        case Role::Expenses:
            row.kind = RowKind::Expense;
            break;
        case Role::Events:
            row.kind = kindFromWords(value(Field::Type), kindFromWords(section, RowKind::Service));
            if (table.column[size_t(Field::Category)] >= 0)
                categorised.emplace_back(file.rows.size(), value(Field::Category));
            break;
        case Role::Mixed: {
            const QString type = value(Field::Type).toLower();
            if (type == QLatin1String("gas")) {
                row.kind = RowKind::FillUp;
            } else if (type == QLatin1String("mnt")) {
                row.kind = RowKind::Service;
            } else if (type == QLatin1String("oth")) {
                row.kind = RowKind::Expense;
            } else {
                file.refused.append({record.line,
                    QStringLiteral("the type \"%1\" is not Gas, Mnt or Oth")
                        .arg(value(Field::Type))});
                continue;
            }
            break;
        }
        case Role::Categories:
            break;
        }
        file.rows.append(row);
    }

    if (!headerFound) {
        throw CsvError(0,
            forced ? QStringLiteral("The file has none of the column headings of a %1 export.")
                         .arg(formatName(*forced))
                   : QStringLiteral("Drivetally does not recognise the columns of this file: it is "
                                    "not an export of %1.")
                         .arg(listedWithOr(formatNames())));
    }
    file.format = *format;
    file.recognised = !forced;
    file.separator = csv.separator;
    for (const auto& [index, id] : categorised) {
        if (categories.contains(id))
            file.rows[index].kind = kindOfCategory(categories.value(id));
    }
    if (file.format == SourceFormat::Drivetally) {
        file.dateOrder = DateOrder::YearMonthDay;
        file.decimalMark = DecimalMark::Point;
    }
    return file;
}
