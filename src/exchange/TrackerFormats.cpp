#include "exchange/TrackerFormats.h"

#include "exchange/ColumnMapping.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <vector>

namespace {

struct FormatName {
    SourceFormat format;
    const char* name;
    const char* keyword; // the command line's
};

// Every format, in the order the screen and the command line offer them, with its names. A new
// format is a row here, its value in SourceFormat and its tables in tableShapes() below.
constexpr FormatName kFormatNames[] = {
    {SourceFormat::Fuelly, "Fuelly", "fuelly"},
    {SourceFormat::Fuelio, "Fuelio", "fuelio"},
    {SourceFormat::LubeLogger, "LubeLogger", "lubelogger"},
    {SourceFormat::Drivvo, "Drivvo", "drivvo"},
    {SourceFormat::ACar, "aCar", "acar"},
    {SourceFormat::Spritmonitor, "Spritmonitor", "spritmonitor"},
    {SourceFormat::SimplyAuto, "Simply Auto", "simplyauto"},
    {SourceFormat::Drivetally, "Drivetally", "drivetally"},
};

enum class Field {
    Date,
    Day, // a date kept in three columns
    Month,
    Year,
    Odometer,
    Trip,
    Volume,
    Price,
    Cost,
    Octane,
    Name,
    Station, // a fill-up's name, where the table keeps it apart from the rows' description
    Notes,
    Vehicle,
    Type,
    Category,
    CategoryName,
    Full,
    Partial,
    Missed,
    Template,
    Income,
    DistanceCode, // a vehicle's units as numbers
    VolumeCode,
};
constexpr int kFieldCount = int(Field::VolumeCode) + 1;

// What the rows under a header are.
enum class Role {
    FillUps,
    Services,
    Expenses,
    Events, // services or expenses, told by a type column, the section title or a category
    Typed, // a type column says what each row is: by the table's words, or a mapping's
    Categories, // names of cost categories, for the rows that refer to them
    Vehicle, // the automobile's own row, with its units
};

// A column name as the header writes it, in any letter case: "name" matches exactly, "name*"
// any column that starts so, "*name" any column that holds it; "a|b" either of the two.
class NamePattern {
public:
    NamePattern(const char* text)
    {
        for (const QString& part : QString::fromUtf8(text).split(QLatin1Char('|'))) {
            Word w;
            w.text = part;
            if (w.text.startsWith(QLatin1Char('*'))) {
                w.how = How::Contains;
                w.text.remove(0, 1);
            } else if (w.text.endsWith(QLatin1Char('*'))) {
                w.how = How::Prefix;
                w.text.chop(1);
            }
            m_words.push_back(w);
        }
    }

    // Compared as written, blanks around aside: testing every row of a long file for a header
    // must not copy its fields.
    bool matches(const QString& header) const
    {
        const QStringView name = QStringView(header).trimmed();
        for (const Word& w : m_words) {
            switch (w.how) {
            case How::Exact:
                if (name.compare(w.text, Qt::CaseInsensitive) == 0)
                    return true;
                break;
            case How::Prefix:
                if (name.startsWith(w.text, Qt::CaseInsensitive))
                    return true;
                break;
            case How::Contains:
                if (name.contains(w.text, Qt::CaseInsensitive))
                    return true;
                break;
            }
        }
        return false;
    }

private:
    enum class How { Exact, Prefix, Contains };
    struct Word {
        QString text;
        How how = How::Exact;
    };
    std::vector<Word> m_words;
};

// Where a field's values are: the column of that name, or, for a tracker whose headings come
// in the user's language, the column at that position (counted from 0), in a header of
// `width` columns when a width is given.
struct Column {
    Field field;
    std::optional<NamePattern> name;
    int position = -1;
    int width = 0;

    Column(Field f, const char* pattern)
        : field(f)
        , name(pattern)
    { }
    Column(Field f, int at, int inWidth)
        : field(f)
        , position(at)
        , width(inWidth)
    { }
};

Column at(Field field, int position, int width = 0)
{
    return Column(field, position, width);
}

// A word of a type column and what it makes the row.
struct KindWord {
    const char* word;
    RowKind kind;
};

// A code of a fill-up type column and what it says of the fill-up.
struct FillType {
    const char* code;
    bool partial;
    bool missed;
};

// Rows that are no transaction: the value (or, without one, a yes) in that column, and why.
struct RowRule {
    Field field;
    const char* value;
    const char* reason;
};

// The words a tracker writes in its yes/no columns in the user's language, beyond 1, true
// and yes.
struct FlagWords {
    QStringList yes;
    QStringList no;
};

// Drivvo's, as its exports write them: English, Portuguese, Spanish, German, Polish.
const FlagWords& drivvoFlags()
{
    static const FlagWords words {
        {QStringLiteral("yes"), QStringLiteral("sim"), QStringLiteral("si"), QStringLiteral("sí"),
            QStringLiteral("ja"), QStringLiteral("tak")},
        {QStringLiteral("no"), QStringLiteral("não"), QStringLiteral("nao"), QStringLiteral("nein"),
            QStringLiteral("nie")}};
    return words;
}

// The words of a yes/no column of the user's own file, in the languages users write: a word
// that is neither refuses its row, rather than reading as a no.
const FlagWords& ownFileFlags()
{
    static const FlagWords words {
        {QStringLiteral("ja"), QStringLiteral("sim"), QStringLiteral("si"), QStringLiteral("sí"),
            QStringLiteral("sì"), QStringLiteral("oui"), QStringLiteral("tak")},
        {QStringLiteral("no"), QStringLiteral("n"), QStringLiteral("f"), QStringLiteral("off"),
            QStringLiteral("nein"), QStringLiteral("não"), QStringLiteral("nao"),
            QStringLiteral("non"), QStringLiteral("nie")}};
    return words;
}

// How a format writes its texts.
enum class Texts {
    AsWritten,
    SpreadsheetSafe, // our own export: no cell reads as a formula
    BackslashEscaped, // "\\" for a backslash (the quotes are mended as the file is read)
};

struct TableShape {
    SourceFormat format;
    Role role;
    std::vector<NamePattern> required; // none: the first line of its section, by position
    std::vector<Column> columns; // in order of preference where several give one field
    std::optional<NamePattern> section = {}; // the section title must match, when given
    std::vector<NamePattern> absent = {}; // a header with one of these is another table
    // Drivvo repeats the columns of a fill-up (fuel, price, total, volume, full) for a second
    // and a third fuel: where each repetition starts.
    std::vector<Column> extraFuels = {};
    std::vector<KindWord> kinds = {}; // Role::Typed
    const char* kindRefusal = nullptr; // for a word not in `kinds`, %1 the word
    std::vector<FillType> fillTypes = {};
    const char* fillTypeRefusal = nullptr;
    std::vector<RowRule> refused = {};
    bool zeroAmountIsNone = false; // a cost or price of 0 is none given
    const FlagWords* flags = nullptr; // the words of the Full column
    // The conventions the format always keeps.
    std::optional<DateOrder> dateOrder = {};
    std::optional<DecimalMark> decimalMark = {};
    Texts texts = Texts::AsWritten;
    bool lastColumnTakesTheRest = false; // a stray separator in the last column's text
};

// Each tracker's tables, as its exports write their headers. Tried in this order: the first
// table whose header matches a line of the file decides the format.
const std::vector<TableShape>& tableShapes()
{
    using F = Field;
    using S = SourceFormat;
    static const std::vector<TableShape> all = {
        {.format = S::Drivetally,
            .role = Role::Typed,
            .required = {"automobile", "type", "date", "odometer (*"},
            .columns = {{F::Vehicle, "automobile"}, {F::Type, "type"}, {F::Date, "date"},
                {F::Odometer, "odometer (*"}, {F::Name, "name"}, {F::Volume, "volume (*"},
                {F::Price, "price (*"}, {F::Cost, "cost"}, {F::Octane, "octane"},
                {F::Notes, "comments"}},
            .kinds
            = {{"gas", RowKind::FillUp}, {"mnt", RowKind::Service}, {"oth", RowKind::Expense}},
            .kindRefusal = "the type \"%1\" is not Gas, Mnt or Oth",
            .dateOrder = DateOrder::YearMonthDay,
            .decimalMark = DecimalMark::Point,
            .texts = Texts::SpreadsheetSafe},
        {.format = S::Fuelly,
            .role = Role::FillUps,
            .required = {"fuelup_date", "odometer"},
            .columns = {{F::Vehicle, "car_name"}, {F::Odometer, "odometer"}, {F::Trip, "miles"},
                {F::Trip, "km"}, {F::Trip, "kilometers"}, {F::Volume, "gallons"},
                {F::Volume, "litres"}, {F::Volume, "liters"}, {F::Price, "price"},
                {F::Date, "fuelup_date"}, {F::Notes, "notes"}, {F::Missed, "missed_fuelup"},
                {F::Partial, "partial_fuelup"}, {F::Name, "brand"}}},
        // Fuelio's backup: its headings name the units with a blank before the bracket
        // ("Odo (km)", "Fuel (us gallons)"); converters write them without. Where they name
        // none, the vehicle's row says them.
        {.format = S::Fuelio,
            .role = Role::Vehicle,
            .required = {"name", "distunit"},
            .columns = {{F::DistanceCode, "distunit"}, {F::VolumeCode, "fuelunit"}},
            .section = "## vehicle*|##vehicle*"},
        {.format = S::Fuelio,
            .role = Role::FillUps,
            .required = {"data", "odo (*|odo(*|odo", "fuel (*|fuel(*|fuel", "full"},
            .columns = {{F::Date, "data"}, {F::Odometer, "odo (*|odo(*|odo"},
                {F::Volume, "fuel (*|fuel(*|fuel"}, {F::Full, "full"},
                {F::Cost, "price (*|price(*"}, {F::Price, "volumeprice"}, {F::Name, "city*"},
                {F::Notes, "notes*"}, {F::Missed, "missed"}},
            .zeroAmountIsNone = true},
        {.format = S::Fuelio,
            .role = Role::Categories,
            .required = {"costtypeid", "name"},
            .columns = {{F::Category, "costtypeid"}, {F::CategoryName, "name"}},
            .absent = {"costtitle"}},
        {.format = S::Fuelio,
            .role = Role::Events,
            .required = {"costtitle", "date", "cost"},
            .columns = {{F::Name, "costtitle"}, {F::Date, "date"}, {F::Odometer, "odo"},
                {F::Category, "costtypeid"}, {F::Notes, "notes"}, {F::Cost, "cost"},
                {F::Template, "istemplate"}, {F::Income, "isincome"}},
            .refused = {{F::Template, nullptr, "it is a template of a cost, not a cost"},
                {F::Income, nullptr, "it is an income, not a cost"}}},
        // Drivvo: the section titles in English ("##Refuelling"; "#Reabastecimiento" and
        // "#Servicio" in Spanish), the headings and yes/no in the app's language. In English and
        // Portuguese by name; in any other language by the position the columns keep in Drivvo's
        // layout. A backup of several vehicles names each row's in its last column.
        {.format = S::Drivvo,
            .role = Role::FillUps,
            .required = {"odometer*", "date", "volume|fuel amount", "total cost|total price",
                "price /*|volume price"},
            .columns
            = {{F::Odometer, "odometer*"}, {F::Date, "date"}, {F::Price, "price /*|volume price"},
                {F::Cost, "total cost|total price"}, {F::Volume, "volume|fuel amount"},
                {F::Full, "filled tank completely|full tank*|full fillup"},
                {F::Name, "gas station|petrol station|*station"}, {F::Notes, "notes"},
                {F::Missed, "*missed*"}, {F::Vehicle, "vehicle"}},
            .extraFuels = {{F::Name, "second fuel"}, {F::Name, "third fuel"}},
            .flags = &drivvoFlags()},
        {.format = S::Drivvo,
            .role = Role::FillUps,
            .required = {"odômetro*", "data", "volume", "valor total"},
            .columns = {{F::Odometer, "odômetro*"}, {F::Date, "data"}, {F::Price, "preço /*"},
                {F::Cost, "valor total"}, {F::Volume, "volume"}, {F::Full, "completou o tanque"},
                {F::Name, "posto de combustível"}, {F::Notes, "observação"},
                {F::Vehicle, "veiculo|veículo"}},
            .extraFuels = {{F::Name, "segundo combustível"}, {F::Name, "terceiro combustível"}},
            .flags = &drivvoFlags()},
        {.format = S::Drivvo,
            .role = Role::FillUps,
            .required = {},
            .columns = {at(F::Odometer, 0), at(F::Date, 1), at(F::Price, 3), at(F::Cost, 4),
                at(F::Volume, 5), at(F::Full, 6), at(F::Name, 23, 30), at(F::Notes, 27, 30),
                {F::Vehicle, "vehicle|veiculo|veículo"}, at(F::Vehicle, 29, 30)},
            .section = "##refuelling*|#reabastecimiento*|##reabastecimiento*",
            .extraFuels = {at(F::Name, 7), at(F::Name, 12)},
            .flags = &drivvoFlags()},
        {.format = S::Drivvo,
            .role = Role::Expenses,
            .required = {"odometer*", "date", "total cost|cost", "type of expense|title"},
            .columns = {{F::Odometer, "odometer*"}, {F::Date, "date"}, {F::Cost, "total cost|cost"},
                {F::Name, "title"}, {F::Name, "type of expense"}, {F::Notes, "notes"},
                {F::Vehicle, "vehicle"}},
            .section = "##expense*"},
        {.format = S::Drivvo,
            .role = Role::Services,
            .required = {"odometer*", "date", "total cost|cost", "type of service|title"},
            .columns = {{F::Odometer, "odometer*"}, {F::Date, "date"}, {F::Cost, "total cost|cost"},
                {F::Name, "title"}, {F::Name, "type of service"}, {F::Notes, "notes"},
                {F::Vehicle, "vehicle"}},
            .section = "##service*|#servicio*|##servicio*"},
        {.format = S::Drivvo,
            .role = Role::Services,
            .required = {"odômetro*", "data", "valor total", "tipo de serviço"},
            .columns = {{F::Odometer, "odômetro*"}, {F::Date, "data"}, {F::Cost, "valor total"},
                {F::Name, "tipo de serviço"}, {F::Notes, "observação"},
                {F::Vehicle, "veiculo|veículo"}},
            .section = "##service*|#servicio*|##servicio*"},
        {.format = S::Drivvo,
            .role = Role::Expenses,
            .required = {},
            .columns = {at(F::Odometer, 0), at(F::Date, 1), at(F::Cost, 2), at(F::Name, 3),
                {F::Notes, "notes|observação"}, {F::Vehicle, "vehicle|veiculo|veículo"}},
            .section = "##expense*"},
        {.format = S::Drivvo,
            .role = Role::Services,
            .required = {},
            .columns = {at(F::Odometer, 0), at(F::Date, 1), at(F::Cost, 2), at(F::Name, 3),
                {F::Notes, "notes|observação"}, {F::Vehicle, "vehicle|veiculo|veículo"}},
            .section = "##service*|#servicio*|##servicio*"},
        {.format = S::ACar,
            .role = Role::FillUps,
            .required = {"odometer reading", "volume"},
            .columns = {{F::Date, "date"}, {F::Odometer, "odometer reading"}, {F::Volume, "volume"},
                {F::Price, "price per unit"}, {F::Cost, "total cost"},
                {F::Partial, "partial fill-up*"}, {F::Missed, "previously missed*"},
                {F::Name, "fuel station|*station|place"}, {F::Octane, "*octane*"},
                {F::Notes, "notes"}}},
        {.format = S::ACar,
            .role = Role::Events,
            .required = {"odometer reading", "total cost"},
            .columns = {{F::Date, "date"}, {F::Odometer, "odometer reading"},
                {F::Cost, "total cost"}, {F::Type, "type|event type|record type"},
                {F::Name, "services|expenses|description|title|place"}, {F::Notes, "notes"}}},
        {.format = S::LubeLogger,
            .role = Role::FillUps,
            .required = {"date", "odometer", "fuelconsumed"},
            .columns = {{F::Date, "date"}, {F::Odometer, "odometer"}, {F::Volume, "fuelconsumed"},
                {F::Cost, "cost"}, {F::Full, "isfilltofull"}, {F::Missed, "missedfuelup"},
                {F::Notes, "notes"}}},
        {.format = S::LubeLogger,
            .role = Role::Services,
            .required = {"date", "description", "cost", "odometer"},
            .columns = {{F::Date, "date"}, {F::Name, "description"}, {F::Cost, "cost"},
                {F::Notes, "notes"}, {F::Odometer, "odometer"}}},
        {.format = S::LubeLogger,
            .role = Role::Expenses,
            .required = {"date", "description", "cost"},
            .columns
            = {{F::Date, "date"}, {F::Name, "description"}, {F::Cost, "cost"}, {F::Notes, "notes"}},
            .absent = {"odometer"}},
        // Spritmonitor: two exports, fuelings and costs, ";" between fields, day first, texts
        // in quotes.
        {.format = S::Spritmonitor,
            .role = Role::FillUps,
            .required = {"date", "odometer", "trip", "quantity", "total price", "type"},
            .columns = {{F::Date, "date"}, {F::Odometer, "odometer"}, {F::Trip, "trip"},
                {F::Volume, "quantity"}, {F::Cost, "total price"}, {F::Type, "type"},
                {F::Name, "company"}, {F::Name, "location"}, {F::Notes, "note"}},
            .fillTypes
            = {{"1", false, false}, {"2", true, false}, {"3", false, true}, {"0", false, true}},
            .fillTypeRefusal = "the fill-up type \"%1\" is not 0, 1, 2 or 3",
            .dateOrder = DateOrder::DayMonthYear,
            .texts = Texts::BackslashEscaped},
        {.format = S::Spritmonitor,
            .role = Role::Events,
            .required = {"date", "odometer", "cost type", "total price"},
            .columns
            = {{F::Date, "date"}, {F::Odometer, "odometer"}, {F::CategoryName, "cost type"},
                {F::Name, "cost type"}, {F::Cost, "total price"}, {F::Notes, "note"}},
            .refused = {{F::CategoryName, "purchase price",
                "it is the price the automobile was bought for, which its own record keeps"}},
            .dateOrder = DateOrder::DayMonthYear,
            .texts = Texts::BackslashEscaped},
        // Simply Auto writes every kind of record into one file, its date in three columns, and
        // "Fuel Record" as the description of every fill-up (its iPhone app names the missed
        // mark "Missed Previous Fill up").
        {.format = S::SimplyAuto,
            .role = Role::Typed,
            .required = {"vehicle id", "odometer", "qty", "record type"},
            .columns = {{F::Vehicle, "vehicle id"}, {F::Odometer, "odometer"}, {F::Volume, "qty"},
                {F::Partial, "partial tank"}, {F::Missed, "missed fill up|missed previous fill up"},
                {F::Cost, "total cost"}, {F::Trip, "distance travelled|distance traveled"},
                {F::Octane, "octane"}, {F::Station, "filling station"}, {F::Station, "fuel brand"},
                {F::Name, "record desc"}, {F::Name, "filling station"}, {F::Notes, "notes"},
                {F::Day, "day"}, {F::Month, "month"}, {F::Year, "year"}, {F::Type, "record type"}},
            .kinds = {{"0", RowKind::FillUp}, {"1", RowKind::Service}, {"2", RowKind::Expense}},
            .kindRefusal = "the record type \"%1\" is not 0 (a fill-up), 1 (a service) or 2 (an "
                           "expense)",
            .dateOrder = DateOrder::YearMonthDay,
            .lastColumnTakesTheRest = true},
    };
    return all;
}

QString normalised(const QString& header)
{
    return header.simplified().toLower();
}

int findColumn(const QStringList& headers, const NamePattern& pattern)
{
    for (int i = 0; i < headers.size(); ++i) {
        if (pattern.matches(headers[i]))
            return i;
    }
    return -1;
}

bool headerMatches(const TableShape& shape, const QStringList& headers, const QString& section)
{
    if (shape.section && !shape.section->matches(section))
        return false;
    for (const NamePattern& name : shape.required) {
        if (findColumn(headers, name) < 0)
            return false;
    }
    for (const NamePattern& name : shape.absent) {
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

// No header begins with a digit; most rows of values do (a date, a reading), and need not be
// tried against every table.
bool beginsWithDigit(const CsvRecord& record)
{
    const QStringView first = QStringView(record.fields.value(0)).trimmed();
    return !first.isEmpty() && first.front().isDigit();
}

// The unit a column's name gives, "Odo (km)", "Volume (gal)", "Preço / L", "miles": the words
// in brackets, after a slash, or the name itself.
QString unitWords(const QString& header)
{
    const qsizetype open = header.indexOf(QLatin1Char('('));
    const qsizetype close = header.lastIndexOf(QLatin1Char(')'));
    if (open >= 0 && close > open)
        return header.sliced(open + 1, close - open - 1).simplified();
    const qsizetype slash = header.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        return header.sliced(slash + 1).simplified();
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
    if (w.startsWith(QLatin1String("gal")) || w.startsWith(QLatin1String("us gal")))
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
// everything else (insurance, parking, tolls, a wash) another expense. The inspection is
// work too: "MOT" in Britain, the "Supervisory board" of Spritmonitor's English.
RowKind kindOfCategory(const QString& name)
{
    static const std::array<const char*, 10> workWords = {"service", "maint", "repair", "tire",
        "tyre", "oil", "inspection", "part", "brake", "supervisory"};
    const QString n = name.toLower();
    if (n.trimmed() == QLatin1String("mot"))
        return RowKind::Service;
    for (const char* word : workWords) {
        if (n.contains(QLatin1String(word)))
            return RowKind::Service;
    }
    return RowKind::Expense;
}

enum class Flag { Yes, No, Unknown };

Flag flagOf(const QString& text, const FlagWords* words)
{
    if (readFileFlag(text))
        return Flag::Yes;
    if (!words)
        return Flag::No;
    if (words->yes.contains(text, Qt::CaseInsensitive))
        return Flag::Yes;
    if (text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0
        || words->no.contains(text, Qt::CaseInsensitive))
        return Flag::No;
    return Flag::Unknown;
}

// "0", "0.00", "0,0" or nothing: a repeated block of columns left unused.
bool isNothing(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('.') || c == QLatin1Char(',')
            || c.isSpace();
    });
}

constexpr int kColumnsPerField = 3;

struct Table {
    const TableShape* shape = nullptr;
    std::array<std::array<int, kColumnsPerField>, kFieldCount> columns {};
    std::vector<int> extraFuels; // the first column of each repeated block
    QStringList extraFuelHeadings;
    qsizetype width = 0;

    bool has(Field f) const { return columns[size_t(f)][0] >= 0; }
};

int columnIndex(const Column& c, const QStringList& headers)
{
    if (c.name)
        return findColumn(headers, *c.name);
    if (c.width > 0 && headers.size() != c.width)
        return -1;
    return c.position < headers.size() ? c.position : -1;
}

Table openTable(const TableShape& shape, const QStringList& headers)
{
    Table t;
    t.shape = &shape;
    t.width = headers.size();
    for (auto& fieldColumns : t.columns)
        fieldColumns.fill(-1);
    for (const Column& c : shape.columns) {
        const int index = columnIndex(c, headers);
        if (index < 0)
            continue;
        auto& fieldColumns = t.columns[size_t(c.field)];
        for (int& slot : fieldColumns) {
            if (slot == index)
                break;
            if (slot < 0) {
                slot = index;
                break;
            }
        }
    }
    for (const Column& c : shape.extraFuels) {
        const int index = columnIndex(c, headers);
        if (index >= 0) {
            t.extraFuels.push_back(index);
            t.extraFuelHeadings.append(headers[index].trimmed());
        }
    }
    return t;
}

// A mapping's fields, as the table's.
constexpr std::pair<ColumnMapping::Field, Field> kMappedFields[] = {
    {ColumnMapping::Field::Date, Field::Date},
    {ColumnMapping::Field::Odometer, Field::Odometer},
    {ColumnMapping::Field::Trip, Field::Trip},
    {ColumnMapping::Field::Volume, Field::Volume},
    {ColumnMapping::Field::Price, Field::Price},
    {ColumnMapping::Field::Cost, Field::Cost},
    {ColumnMapping::Field::Full, Field::Full},
    {ColumnMapping::Field::Partial, Field::Partial},
    {ColumnMapping::Field::Missed, Field::Missed},
    {ColumnMapping::Field::Name, Field::Name},
    {ColumnMapping::Field::Notes, Field::Notes},
    {ColumnMapping::Field::Type, Field::Type},
};
static_assert(std::size(kMappedFields) == ColumnMapping::kFieldCount);

// The table a mapping makes of the file's first line: the shape of a format the user defines,
// its columns at the places the mapping gives rather than found by their names. Throws
// CsvError when the file lacks one of them.
TableShape mappedShape(const ColumnMapping& mapping, const QStringList& headers)
{
    if (const QString missing = missingColumns(mapping, headers); !missing.isEmpty())
        throw CsvError(0, missing);
    Role role = Role::Typed;
    if (!mapping.column(ColumnMapping::Field::Type)) {
        role = mapping.kind == RowKind::FillUp ? Role::FillUps
            : mapping.kind == RowKind::Service ? Role::Services
                                               : Role::Expenses;
    }
    TableShape shape {.format = SourceFormat::Mapped,
        .role = role,
        .required = {},
        .columns = {},
        .flags = &ownFileFlags()};
    for (const auto& [mapped, field] : kMappedFields) {
        if (const auto& column = mapping.column(mapped))
            shape.columns.push_back(at(field, columnIndex(*column, headers)));
    }
    return shape;
}

// The kind the word of a mapping's type column gives, compared as the user reads it.
std::optional<RowKind> mappedKind(const ColumnMapping& mapping, const QString& word)
{
    for (const RowKind kind : {RowKind::FillUp, RowKind::Service, RowKind::Expense}) {
        const QString mine = mapping.typeWords[size_t(kind)].trimmed();
        if (!mine.isEmpty() && word.compare(mine, Qt::CaseInsensitive) == 0)
            return kind;
    }
    return std::nullopt;
}

// Put together rather than filled in, so that no word of the user's reads as a placeholder.
QString mappedKindRefusal(const ColumnMapping& mapping, const QString& word)
{
    QStringList words;
    for (const QString& w : mapping.typeWords) {
        if (!w.trimmed().isEmpty())
            words.append(w.trimmed());
    }
    return QStringLiteral("the type \"") + word + QStringLiteral("\" is not ")
        + listedWithOr(words);
}

// One pass over the file's records: each header opens its table, and the rows under it become
// SourceRows. With a mapping of columns, the first line is the one header.
class SourceReading {
public:
    SourceReading(char separator, std::optional<SourceFormat> forced, const ColumnMapping* mapping)
        : m_separator(separator)
        , m_format(forced)
        , m_forced(forced.has_value())
        , m_mapping(mapping)
    { }

    void read(const CsvRecord& record);
    SourceFile finish();

private:
    QString cell(const CsvRecord& record, int c) const
    {
        if (c < 0)
            return {};
        if (m_table.shape->lastColumnTakesTheRest && c == m_table.width - 1
            && record.fields.size() > m_table.width)
            // The blank after the separator, which the reading of the line took away.
            return record.fields.sliced(c)
                .join(QString(QLatin1Char(m_separator)) + QLatin1Char(' '))
                .trimmed();
        return record.fields.value(c).trimmed();
    }
    QString value(const CsvRecord& record, Field f) const
    {
        for (const int c : m_table.columns[size_t(f)]) {
            if (c < 0)
                break;
            QString text = cell(record, c);
            if (!text.isEmpty())
                return text;
        }
        return {};
    }
    const TableShape* matchingShape(const CsvRecord& record, bool sectionStart) const;
    void openHeader(const TableShape& shape, const QStringList& headers);
    void readVehicle(const CsvRecord& record);
    void readRow(const CsvRecord& record);
    bool readFillUp(const CsvRecord& record, SourceRow& row);
    std::optional<RowKind> kindOf(const CsvRecord& record);
    QString text(const QString& written) const;

    // A fill-up whose full-tank mark is no word we know: settled at the end, by the word the
    // file writes where it fills no second fuel.
    struct UnsettledFlag {
        qsizetype row; // the fill-up, after the rows of its other fuels
        qsizetype extraRows;
        QStringList words;
    };

    char m_separator;
    std::optional<SourceFormat> m_format;
    bool m_forced;
    const ColumnMapping* m_mapping;
    TableShape m_mappedShape {};
    SourceFile m_file;
    bool m_headerFound = false;
    Table m_table;
    QString m_section;
    bool m_sectionStart = false;
    QHash<QString, QString> m_categories; // id -> name
    std::vector<std::pair<qsizetype, QString>> m_categorised; // row index -> category id
    bool m_vehicleRead = false;
    std::optional<DistanceUnit> m_vehicleDistance;
    std::optional<VolumeUnit> m_vehicleVolume;
    QSet<QString> m_unusedFuelFlags; // the full-tank marks of fuels not filled
    std::vector<UnsettledFlag> m_unsettled;
};

const TableShape* SourceReading::matchingShape(const CsvRecord& record, bool sectionStart) const
{
    if (m_table.shape && beginsWithDigit(record))
        return nullptr;
    for (const TableShape& shape : tableShapes()) {
        if (m_format && shape.format != *m_format)
            continue;
        if (shape.required.empty() && !sectionStart)
            continue;
        if (headerMatches(shape, record.fields, m_section))
            return &shape;
    }
    return nullptr;
}

void SourceReading::openHeader(const TableShape& shape, const QStringList& headers)
{
    m_format = shape.format;
    m_headerFound = true;
    m_table = openTable(shape, headers);
    const auto header = [&](Field f) {
        const int c = m_table.columns[size_t(f)][0];
        return c >= 0 ? headers[c] : QString();
    };
    for (const Field f : {Field::Odometer, Field::Trip}) {
        if (!m_file.distanceUnit && m_table.has(f))
            m_file.distanceUnit = distanceFrom(header(f));
    }
    if (!m_file.volumeUnit && m_table.has(Field::Volume))
        m_file.volumeUnit = volumeFrom(header(Field::Volume));
    // Drivvo names the unit in the price per unit only: "Preço / L".
    if (!m_file.volumeUnit && m_table.has(Field::Price))
        m_file.volumeUnit = volumeFrom(header(Field::Price));
    if (shape.dateOrder)
        m_file.dateOrder = shape.dateOrder;
    if (shape.decimalMark)
        m_file.decimalMark = shape.decimalMark;
}

// Fuelio's units as numbers: distance 0 kilometres, 1 miles; fuel 0 litres, 1 US gallons,
// 2 imperial gallons.
void SourceReading::readVehicle(const CsvRecord& record)
{
    if (m_vehicleRead)
        return;
    m_vehicleRead = true;
    const QString distance = value(record, Field::DistanceCode);
    if (distance == QLatin1String("0"))
        m_vehicleDistance = DistanceUnit::Kilometers;
    else if (distance == QLatin1String("1"))
        m_vehicleDistance = DistanceUnit::Miles;
    const QString volume = value(record, Field::VolumeCode);
    if (volume == QLatin1String("0"))
        m_vehicleVolume = VolumeUnit::Liters;
    else if (volume == QLatin1String("1"))
        m_vehicleVolume = VolumeUnit::UsGallons;
    else if (volume == QLatin1String("2"))
        m_vehicleVolume = VolumeUnit::ImperialGallons;
}

QString SourceReading::text(const QString& written) const
{
    switch (m_table.shape->texts) {
    case Texts::SpreadsheetSafe:
        return fromSpreadsheetSafeText(written);
    case Texts::BackslashEscaped:
        if (written.contains(QLatin1Char('\\')))
            return QString(written).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        break;
    case Texts::AsWritten:
        break;
    }
    return written;
}

void SourceReading::read(const CsvRecord& record)
{
    if (m_mapping) {
        if (!m_headerFound) {
            m_mappedShape = mappedShape(*m_mapping, record.fields);
            openHeader(m_mappedShape, record.fields);
        } else {
            readRow(record);
        }
        return;
    }
    if (isSectionTitle(record)) {
        m_section = normalised(record.fields.value(0));
        m_table = {};
        m_sectionStart = true;
        return;
    }
    const bool sectionStart = m_sectionStart;
    m_sectionStart = false;
    if (const TableShape* shape = matchingShape(record, sectionStart)) {
        openHeader(*shape, record.fields);
        return;
    }
    if (!m_table.shape)
        return; // a line of a section we do not read (the vehicle, metadata)

    switch (m_table.shape->role) {
    case Role::Categories:
        m_categories.insert(value(record, Field::Category), value(record, Field::CategoryName));
        return;
    case Role::Vehicle:
        readVehicle(record);
        return;
    default:
        readRow(record);
    }
}

std::optional<RowKind> SourceReading::kindOf(const CsvRecord& record)
{
    const TableShape& shape = *m_table.shape;
    switch (shape.role) {
    case Role::FillUps:
        return RowKind::FillUp;
    case Role::Services:
        return RowKind::Service;
    case Role::Expenses:
        return RowKind::Expense;
    case Role::Events:
        if (m_table.has(Field::CategoryName))
            return kindOfCategory(value(record, Field::CategoryName));
        return kindFromWords(
            value(record, Field::Type), kindFromWords(m_section, RowKind::Service));
    case Role::Typed: {
        const QString type = value(record, Field::Type);
        if (m_mapping) {
            if (const auto kind = mappedKind(*m_mapping, type))
                return kind;
            m_file.refused.append({record.line, mappedKindRefusal(*m_mapping, type)});
            return std::nullopt;
        }
        for (const KindWord& k : shape.kinds) {
            if (type.compare(QLatin1String(k.word), Qt::CaseInsensitive) == 0)
                return k.kind;
        }
        m_file.refused.append({record.line, QString::fromUtf8(shape.kindRefusal).arg(type)});
        return std::nullopt;
    }
    case Role::Categories:
    case Role::Vehicle:
        break;
    }
    return std::nullopt;
}

void SourceReading::readRow(const CsvRecord& record)
{
    const TableShape& shape = *m_table.shape;
    for (const RowRule& rule : shape.refused) {
        const QString v = value(record, rule.field);
        const bool applies = rule.value
            ? v.compare(QString::fromUtf8(rule.value), Qt::CaseInsensitive) == 0
            : readFileFlag(v);
        if (applies) {
            m_file.refused.append({record.line, QString::fromUtf8(rule.reason)});
            return;
        }
    }
    const auto kind = kindOf(record);
    if (!kind)
        return;

    SourceRow row;
    row.line = record.line;
    row.kind = *kind;
    row.vehicle = text(value(record, Field::Vehicle));
    row.date = value(record, Field::Date);
    if (row.date.isEmpty() && m_table.has(Field::Year)) {
        const QString year = value(record, Field::Year), month = value(record, Field::Month),
                      day = value(record, Field::Day);
        if (!year.isEmpty() && !month.isEmpty() && !day.isEmpty())
            row.date = year + QLatin1Char('-') + month + QLatin1Char('-') + day;
    }
    row.odometer = value(record, Field::Odometer);
    row.trip = value(record, Field::Trip);
    row.volume = value(record, Field::Volume);
    row.price = value(record, Field::Price);
    row.cost = value(record, Field::Cost);
    row.octane = value(record, Field::Octane);
    row.name = text(value(record,
        row.kind == RowKind::FillUp && m_table.has(Field::Station) ? Field::Station : Field::Name));
    row.notes = text(value(record, Field::Notes));
    if (shape.zeroAmountIsNone) {
        for (QString* amount : {&row.cost, &row.price}) {
            if (isNothing(*amount))
                amount->clear();
        }
    }

    if (row.kind == RowKind::FillUp) {
        if (!readFillUp(record, row))
            return;
    } else if (m_table.has(Field::Category)) {
        m_categorised.emplace_back(m_file.rows.size(), value(record, Field::Category));
    }
    m_file.rows.append(row);
}

// The fill-up's partial and missed marks; false when the row is refused. A second and third
// fuel bought at the same stop go in before it as partial fill-ups of their own, so that the
// fill-up adds up the fuel and the money of all of them.
bool SourceReading::readFillUp(const CsvRecord& record, SourceRow& row)
{
    const TableShape& shape = *m_table.shape;
    if (shape.format == SourceFormat::Mapped) {
        for (const auto& [field, what] : {std::pair(Field::Partial, "partial fill-up"),
                 std::pair(Field::Missed, "missed fill-up")}) {
            const QString mark = value(record, field);
            if (!mark.isEmpty() && flagOf(mark, shape.flags) == Flag::Unknown) {
                m_file.refused.append({record.line,
                    QStringLiteral("the %1 mark \"%2\" is not a yes or a no that Drivetally knows")
                        .arg(QLatin1String(what), mark)});
                return false;
            }
        }
    }
    row.missed = flagOf(value(record, Field::Missed), shape.flags) == Flag::Yes;
    if (!shape.fillTypes.empty()) {
        const QString type = value(record, Field::Type);
        const auto found = std::find_if(shape.fillTypes.begin(), shape.fillTypes.end(),
            [&](const FillType& t) { return type == QLatin1String(t.code); });
        if (found == shape.fillTypes.end()) {
            m_file.refused.append(
                {record.line, QString::fromUtf8(shape.fillTypeRefusal).arg(type)});
            return false;
        }
        row.partial = found->partial;
        row.missed = row.missed || found->missed;
        return true;
    }
    if (!m_table.has(Field::Full)) {
        row.partial = flagOf(value(record, Field::Partial), shape.flags) == Flag::Yes;
        return true;
    }

    QList<Flag> flags;
    QStringList unknown;
    const auto mark = [&](const QString& written) {
        if (written.isEmpty())
            return;
        const Flag f = flagOf(written, shape.flags);
        flags.append(f);
        if (f == Flag::Unknown)
            unknown.append(written);
    };
    mark(value(record, Field::Full));
    qsizetype extraRows = 0;
    for (size_t b = 0; b < m_table.extraFuels.size(); ++b) {
        const int start = m_table.extraFuels[b];
        const QString fuel = cell(record, start), price = cell(record, start + 1),
                      cost = cell(record, start + 2), volume = cell(record, start + 3),
                      full = cell(record, start + 4);
        if (fuel.isEmpty() && isNothing(volume) && isNothing(cost)) {
            if (!full.isEmpty())
                m_unusedFuelFlags.insert(full.toLower());
            continue;
        }
        SourceRow extra = row;
        extra.volume = volume;
        extra.price = price;
        extra.cost = cost;
        extra.partial = true;
        extra.notes = fuel.isEmpty()
            ? QString()
            : m_table.extraFuelHeadings[qsizetype(b)] + QStringLiteral(": ") + fuel;
        m_file.rows.append(extra);
        ++extraRows;
        mark(full);
    }
    if (flags.contains(Flag::Yes) || flags.isEmpty())
        row.partial = false;
    else if (unknown.isEmpty())
        row.partial = true;
    else
        m_unsettled.push_back({m_file.rows.size(), extraRows, unknown});
    return true;
}

SourceFile SourceReading::finish()
{
    if (!m_headerFound && m_mapping)
        throw CsvError(0, QStringLiteral("The file is empty."));
    if (!m_headerFound) {
        QStringList names;
        for (const FormatName& f : kFormatNames)
            names.append(QLatin1String(f.name));
        throw CsvError(0,
            m_forced ? QStringLiteral("The file has none of the column headings of a %1 export.")
                           .arg(formatName(*m_format))
                     : QStringLiteral("Drivetally does not recognise the columns of this file: "
                                      "it is not an export of %1.")
                           .arg(listedWithOr(names)));
    }
    m_file.format = *m_format;
    m_file.recognised = !m_forced && !m_mapping;
    if (m_mapping)
        m_file.mappingName = m_mapping->name;
    m_file.separator = m_separator;
    if (!m_file.distanceUnit)
        m_file.distanceUnit = m_vehicleDistance;
    if (!m_file.volumeUnit)
        m_file.volumeUnit = m_vehicleVolume;
    for (const auto& [index, id] : m_categorised) {
        if (m_categories.contains(id))
            m_file.rows.setKind(index, kindOfCategory(m_categories.value(id)));
    }

    // Where the file fills no second fuel, its full-tank mark says no: any other word is yes.
    const std::optional<QString> no = m_unusedFuelFlags.size() == 1
        ? std::optional<QString>(*m_unusedFuelFlags.cbegin())
        : std::nullopt;
    QSet<qsizetype> dropped;
    for (const UnsettledFlag& u : m_unsettled) {
        if (!no) {
            m_file.refused.append({m_file.rows.lineAt(u.row),
                QStringLiteral("the full-tank mark \"%1\" is not a yes or a no that Drivetally "
                               "knows")
                    .arg(u.words.constFirst())});
            for (qsizetype i = u.row - u.extraRows; i <= u.row; ++i)
                dropped.insert(i);
            continue;
        }
        const bool anyYes = std::any_of(
            u.words.cbegin(), u.words.cend(), [&](const QString& w) { return w.toLower() != *no; });
        m_file.rows.setPartial(u.row, !anyYes);
    }
    m_file.rows.remove(dropped);
    // The reading ends here: its rows are handed over, not copied.
    return std::move(m_file);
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
    for (const FormatName& f : kFormatNames) {
        if (f.format == format)
            return QLatin1String(f.keyword);
    }
    return {};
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

namespace {

SourceFile readRecords(
    CsvReader& csv, std::optional<SourceFormat> forced, const ColumnMapping* mapping)
{
    // The separator is known once the first record is read.
    const CsvRecord* record = csv.next();
    SourceReading reading(csv.separator(), forced, mapping);
    for (; record; record = csv.next())
        reading.read(*record);
    return reading.finish();
}

} // namespace

SourceFile readSourceFile(CsvReader& records, std::optional<SourceFormat> forced)
{
    return readRecords(records, forced, nullptr);
}

SourceFile readMappedFile(CsvReader& records, const ColumnMapping& mapping)
{
    return readRecords(records, std::nullopt, &mapping);
}
