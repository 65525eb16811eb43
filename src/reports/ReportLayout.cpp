#include "reports/ReportLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#ifndef DRIVETALLY_INSTALL_LIBDIR
#define DRIVETALLY_INSTALL_LIBDIR "lib"
#endif

namespace {

constexpr auto kFormat = "drivetally-report-layout";
constexpr int kVersion = 1;

// What is wrong with a layout, and where in it.
struct LayoutProblem {
    QString text;
};

[[noreturn]] void fail(const QString& where, const QString& what)
{
    throw LayoutProblem {where.isEmpty() ? what : where + QStringLiteral(": ") + what};
}

// Reads one object of the layout, refusing keys it does not know, so that a misspelt key
// is reported rather than silently ignored.
class ObjectReader {
public:
    ObjectReader(const QJsonValue& value, QString where, std::initializer_list<const char*> keys)
        : m_where(std::move(where))
    {
        if (!value.isObject())
            fail(m_where, QStringLiteral("an object is expected"));
        m_object = value.toObject();
        QSet<QString> known;
        for (const char* key : keys)
            known.insert(QLatin1String(key));
        for (auto it = m_object.begin(); it != m_object.end(); ++it) {
            if (!known.contains(it.key()))
                fail(m_where, QStringLiteral("unknown key \"%1\"").arg(it.key()));
        }
    }

    const QString& where() const { return m_where; }
    QString at(const char* key) const { return m_where + QLatin1Char('.') + QLatin1String(key); }
    bool has(const char* key) const { return m_object.contains(QLatin1String(key)); }
    QJsonValue value(const char* key) const { return m_object.value(QLatin1String(key)); }

    QString text(const char* key, const QString& fallback = {}) const
    {
        if (!has(key))
            return fallback;
        const QJsonValue v = value(key);
        if (!v.isString())
            fail(at(key), QStringLiteral("a text is expected"));
        return v.toString();
    }
    QString requiredText(const char* key) const
    {
        if (!has(key))
            fail(m_where, QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
        return text(key);
    }
    bool flag(const char* key, bool fallback) const
    {
        if (!has(key))
            return fallback;
        const QJsonValue v = value(key);
        if (!v.isBool())
            fail(at(key), QStringLiteral("true or false is expected"));
        return v.toBool();
    }
    double number(const char* key, double fallback, double low, double high) const
    {
        if (!has(key))
            return fallback;
        const QJsonValue v = value(key);
        if (!v.isDouble() || v.toDouble() < low || v.toDouble() > high)
            fail(at(key), QStringLiteral("a number from %1 to %2 is expected").arg(low).arg(high));
        return v.toDouble();
    }
    QJsonArray array(const char* key, bool required) const
    {
        if (!has(key)) {
            if (required)
                fail(m_where, QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
            return {};
        }
        const QJsonValue v = value(key);
        if (!v.isArray())
            fail(at(key), QStringLiteral("a list is expected"));
        return v.toArray();
    }

private:
    QString m_where;
    QJsonObject m_object;
};

// The fields of one section may come only from the tables that section reads.
class SectionTables {
public:
    void add(const QString& where, const QString& name)
    {
        const auto table = schemaTableName(name);
        if (!table)
            fail(where, QStringLiteral("no table \"%1\" in the database").arg(name));
        if (m_tables.contains(*table))
            fail(where, QStringLiteral("the table %1 is read twice").arg(*table));
        m_tables.append(*table);
    }
    const QStringList& names() const { return m_tables; }

    LayoutField field(const QString& where, const QJsonValue& value) const
    {
        if (!value.isString())
            fail(where, QStringLiteral("a field written Table.Field is expected"));
        const QString text = value.toString();
        const QStringList parts = text.split(QLatin1Char('.'));
        if (parts.size() != 2)
            fail(where, QStringLiteral("\"%1\" is not written Table.Field").arg(text));
        const auto found = schemaField(parts[0], parts[1]);
        if (!found)
            fail(where, QStringLiteral("no field %1 in the database").arg(text));
        if (!m_tables.contains(found->table))
            fail(where, QStringLiteral("%1 is not of a table this section reads").arg(text));
        return *found;
    }

private:
    QStringList m_tables;
};

LayoutAlign readAlign(const ObjectReader& r, LayoutAlign fallback)
{
    const QString text = r.text("align");
    if (text.isEmpty())
        return fallback;
    if (text == QLatin1String("left"))
        return LayoutAlign::Left;
    if (text == QLatin1String("right"))
        return LayoutAlign::Right;
    if (text == QLatin1String("center"))
        return LayoutAlign::Center;
    fail(r.at("align"), QStringLiteral("left, right or center is expected"));
}

// The value part shared by columns and record fields: "field" or "sum", and how it shows.
LayoutValue readValue(const ObjectReader& r, const SectionTables& tables)
{
    LayoutValue value;
    if (r.has("field") == r.has("sum"))
        fail(r.where(), QStringLiteral("either \"field\" or \"sum\" is expected"));
    if (r.has("field")) {
        value.field = tables.field(r.at("field"), r.value("field"));
    } else {
        const QJsonArray sum = r.array("sum", true);
        if (sum.isEmpty())
            fail(r.at("sum"), QStringLiteral("at least one field is expected"));
        for (qsizetype i = 0; i < sum.size(); ++i) {
            const LayoutField f
                = tables.field(r.at("sum") + QStringLiteral("[%1]").arg(i), sum.at(i));
            if (!f.numeric())
                fail(r.at("sum"), QStringLiteral("%1 is not a number").arg(f.qualified()));
            value.sum.push_back(f);
        }
    }
    value.pattern = r.text("pattern");
    const bool numeric = value.field ? value.field->numeric() : true;
    if (!value.pattern.isEmpty() && !numeric)
        fail(r.at("pattern"), QStringLiteral("a display pattern is for numbers only"));
    value.emptyText = r.text("empty");
    if (r.has("map")) {
        const QJsonValue map = r.value("map");
        if (!map.isObject())
            fail(r.at("map"), QStringLiteral("an object of texts is expected"));
        const QJsonObject object = map.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it.value().isString())
                fail(r.at("map"), QStringLiteral("a text is expected for \"%1\"").arg(it.key()));
            value.map.insert(it.key(), it.value().toString());
        }
    }
    return value;
}

bool valueIsNumeric(const LayoutValue& value)
{
    return value.field ? value.field->numeric() : true;
}

LayoutTotal readTotal(const ObjectReader& r, const SectionTables& tables, const LayoutValue& value)
{
    LayoutTotal total;
    if (!r.has("total"))
        return total;
    const QJsonValue v = r.value("total");
    if (v.isString() && v.toString() == QLatin1String("sum")) {
        if (!valueIsNumeric(value))
            fail(r.at("total"), QStringLiteral("only numbers add up"));
        total.kind = LayoutTotal::Kind::Sum;
        return total;
    }
    const ObjectReader ratio(v, r.at("total"), {"ratio"});
    const QJsonArray pair = ratio.array("ratio", true);
    if (pair.size() != 2)
        fail(ratio.at("ratio"), QStringLiteral("two fields are expected"));
    total.kind = LayoutTotal::Kind::Ratio;
    total.numerator = tables.field(ratio.at("ratio"), pair.at(0));
    total.denominator = tables.field(ratio.at("ratio"), pair.at(1));
    if (!total.numerator->numeric() || !total.denominator->numeric())
        fail(ratio.at("ratio"), QStringLiteral("both fields must be numbers"));
    return total;
}

LayoutColumn readColumn(const QJsonValue& json, const QString& where, const SectionTables& tables)
{
    const ObjectReader r(json, where,
        {"caption", "field", "sum", "pattern", "empty", "map", "align", "width", "wrap", "total"});
    LayoutColumn column;
    column.caption = r.text("caption");
    column.value = readValue(r, tables);
    column.align
        = readAlign(r, valueIsNumeric(column.value) ? LayoutAlign::Right : LayoutAlign::Left);
    column.width = r.number("width", 10, 1, 1000);
    column.wrap = r.flag("wrap", false);
    column.total = readTotal(r, tables, column.value);
    return column;
}

LayoutRecordField readRecordField(
    const QJsonValue& json, const QString& where, const SectionTables& tables)
{
    const ObjectReader r(json, where,
        {"caption", "captionField", "field", "sum", "pattern", "empty", "map", "omitEmpty"});
    LayoutRecordField field;
    field.caption = r.text("caption");
    if (r.has("captionField"))
        field.captionField = tables.field(r.at("captionField"), r.value("captionField"));
    field.value = readValue(r, tables);
    field.omitEmpty = r.flag("omitEmpty", false);
    return field;
}

LayoutBlock readBlock(const QJsonValue& json, const QString& where, const SectionTables& tables)
{
    const ObjectReader r(json, where, {"caption", "columns", "fields"});
    LayoutBlock block;
    block.caption = r.text("caption");
    block.columns = int(r.number("columns", 2, 1, 3));
    const QJsonArray fields = r.array("fields", true);
    for (qsizetype i = 0; i < fields.size(); ++i)
        block.fields.push_back(
            readRecordField(fields.at(i), r.at("fields") + QStringLiteral("[%1]").arg(i), tables));
    return block;
}

void readJoins(const ObjectReader& r, SectionTables& tables, LayoutSection& section)
{
    const QJsonArray joins = r.array("join", false);
    for (qsizetype i = 0; i < joins.size(); ++i) {
        const ObjectReader j(
            joins.at(i), r.at("join") + QStringLiteral("[%1]").arg(i), {"table", "on", "outer"});
        LayoutJoin join;
        const QStringList before = tables.names();
        tables.add(j.at("table"), j.requiredText("table"));
        join.table = tables.names().constLast();
        const QJsonArray on = j.array("on", true);
        if (on.size() != 2)
            fail(j.at("on"), QStringLiteral("two fields are expected"));
        join.left = tables.field(j.at("on"), on.at(0));
        join.right = tables.field(j.at("on"), on.at(1));
        // One side is the table joined, the other one read before it.
        if (join.left.table == join.table)
            std::swap(join.left, join.right);
        if (join.right.table != join.table || !before.contains(join.left.table))
            fail(j.at("on"),
                QStringLiteral("one field of %1 and one of a table before it are expected")
                    .arg(join.table));
        join.outer = j.flag("outer", false);
        section.joins.push_back(join);
    }
}

void readSort(const ObjectReader& r, const SectionTables& tables, LayoutSection& section)
{
    const QJsonArray sort = r.array("sort", false);
    for (qsizetype i = 0; i < sort.size(); ++i) {
        const QString where = r.at("sort") + QStringLiteral("[%1]").arg(i);
        if (!sort.at(i).isString())
            fail(where, QStringLiteral("a field is expected"));
        QString text = sort.at(i).toString().trimmed();
        LayoutSort key;
        if (text.endsWith(QLatin1String(" desc"), Qt::CaseInsensitive)) {
            key.descending = true;
            text.chop(5);
        }
        key.field = tables.field(where, text.trimmed());
        section.sort.push_back(key);
    }
}

void readGroup(const ObjectReader& r, const SectionTables& tables, LayoutSection& section)
{
    if (!r.has("group"))
        return;
    const ObjectReader g(
        r.value("group"), r.at("group"), {"by", "heading", "emptyHeading", "subtotals", "rows"});
    if (!g.has("by"))
        fail(g.where(), QStringLiteral("\"by\" is missing"));
    section.groupBy = tables.field(g.at("by"), g.value("by"));
    if (g.has("heading"))
        section.groupHeading = tables.field(g.at("heading"), g.value("heading"));
    section.groupEmptyHeading = g.text("emptyHeading");
    section.subtotals = g.flag("subtotals", false);
    const QJsonArray rows = g.array("rows", false);
    if (!rows.isEmpty()) {
        if (rows.size() != 2 || !rows.at(0).isString() || !rows.at(1).isString())
            fail(g.at("rows"), QStringLiteral("a noun and its plural are expected"));
        section.rowNoun = rows.at(0).toString();
        section.rowNounPlural = rows.at(1).toString();
    }
}

LayoutSection readSection(const QJsonValue& json, const QString& where)
{
    const ObjectReader r(json, where,
        {"kind", "selection", "from", "join", "sort", "empty", "columns", "group", "grandTotal",
            "heading", "newPage", "blocks"});
    LayoutSection section;
    const QString kind = r.requiredText("kind");
    if (kind == QLatin1String("table"))
        section.kind = LayoutSection::Kind::Table;
    else if (kind == QLatin1String("record"))
        section.kind = LayoutSection::Kind::Record;
    else
        fail(r.at("kind"), QStringLiteral("table or record is expected"));
    section.selection = r.flag("selection", true);

    SectionTables tables;
    tables.add(r.at("from"), r.requiredText("from"));
    section.from = tables.names().constFirst();
    readJoins(r, tables, section);
    readSort(r, tables, section);
    section.emptyText = r.text("empty");

    if (section.kind == LayoutSection::Kind::Table) {
        for (const char* key : {"heading", "newPage", "blocks"}) {
            if (r.has(key))
                fail(r.at(key), QStringLiteral("only a record section takes this"));
        }
        const QJsonArray columns = r.array("columns", true);
        if (columns.isEmpty())
            fail(r.at("columns"), QStringLiteral("at least one column is expected"));
        for (qsizetype i = 0; i < columns.size(); ++i)
            section.columns.push_back(
                readColumn(columns.at(i), r.at("columns") + QStringLiteral("[%1]").arg(i), tables));
        readGroup(r, tables, section);
        section.grandTotal = r.text("grandTotal");
    } else {
        for (const char* key : {"columns", "group", "grandTotal"}) {
            if (r.has(key))
                fail(r.at(key), QStringLiteral("only a table section takes this"));
        }
        if (r.has("heading"))
            section.recordHeading = tables.field(r.at("heading"), r.value("heading"));
        section.newPagePerRecord = r.flag("newPage", false);
        const QJsonArray blocks = r.array("blocks", true);
        if (blocks.isEmpty())
            fail(r.at("blocks"), QStringLiteral("at least one block is expected"));
        for (qsizetype i = 0; i < blocks.size(); ++i)
            section.blocks.push_back(
                readBlock(blocks.at(i), r.at("blocks") + QStringLiteral("[%1]").arg(i), tables));
    }
    return section;
}

ReportLayout readLayout(const QJsonValue& json, const QString& fileName)
{
    const ObjectReader r(
        json, QString(), {"format", "version", "title", "orientation", "units", "sections"});
    if (r.text("format") != QLatin1String(kFormat))
        fail(QStringLiteral("format"), QStringLiteral("\"%1\" is expected").arg(kFormat));
    if (r.number("version", 0, 0, 1e9) != kVersion)
        fail(QStringLiteral("version"), QStringLiteral("version %1 is expected").arg(kVersion));

    ReportLayout layout;
    layout.fileName = fileName;
    layout.title = r.text("title");
    const QString orientation = r.text("orientation", QStringLiteral("portrait"));
    if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
        fail(QStringLiteral("orientation"), QStringLiteral("portrait or landscape is expected"));
    layout.landscape = orientation == QLatin1String("landscape");
    const QString units = r.text("units", QStringLiteral("none"));
    if (units == QLatin1String("us"))
        layout.units = ReportLayout::Units::Us;
    else if (units == QLatin1String("metric"))
        layout.units = ReportLayout::Units::Metric;
    else if (units != QLatin1String("none"))
        fail(QStringLiteral("units"), QStringLiteral("us, metric or none is expected"));

    const QJsonArray sections = r.array("sections", true);
    if (sections.isEmpty())
        fail(QStringLiteral("sections"), QStringLiteral("at least one section is expected"));
    for (qsizetype i = 0; i < sections.size(); ++i)
        layout.sections.push_back(
            readSection(sections.at(i), QStringLiteral("sections[%1]").arg(i)));
    return layout;
}

QString cannotUse(const QString& path, const QString& why)
{
    return QStringLiteral("The report layout %1 cannot be used: %2.")
        .arg(QDir::toNativeSeparators(path), why);
}

} // namespace

QStringList LayoutSection::tables() const
{
    QStringList names {from};
    for (const LayoutJoin& join : joins)
        names.append(join.table);
    return names;
}

QStringList ReportLayout::selectionTables() const
{
    QStringList names;
    for (const LayoutSection& section : sections) {
        if (!section.selection)
            continue;
        for (const QString& table : section.tables()) {
            if (!names.contains(table))
                names.append(table);
        }
    }
    return names;
}

std::optional<QString> schemaTableName(const QString& table)
{
    for (const schema::Table& t : schema::tables()) {
        if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(t.name);
    }
    return std::nullopt;
}

std::optional<LayoutField> schemaField(const QString& table, const QString& field)
{
    const auto tableName = schemaTableName(table);
    if (!tableName)
        return std::nullopt;
    for (const schema::Field& f : schema::table(*tableName).fields) {
        if (field.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return LayoutField {*tableName, QString::fromLatin1(f.name), f.type};
    }
    return std::nullopt;
}

LayoutLoad parseReportLayout(const QByteArray& json, const QString& path)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return {std::nullopt,
            cannotUse(path,
                QStringLiteral("%1 at character %2").arg(error.errorString()).arg(error.offset))};
    try {
        const QJsonValue top = document.isObject() ? QJsonValue(document.object()) : QJsonValue();
        return {readLayout(top, QFileInfo(path).fileName()), QString()};
    } catch (const LayoutProblem& problem) {
        return {std::nullopt, cannotUse(path, problem.text)};
    }
}

LayoutLoad loadReportLayout(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return {std::nullopt,
            QStringLiteral("The report layout %1 was not found.")
                .arg(QDir::toNativeSeparators(path))};
    // A layout is a few kilobytes; anything far larger is not one of ours.
    constexpr qint64 kLargest = 1 << 20;
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, cannotUse(path, file.errorString())};
    if (file.size() > kLargest)
        return {std::nullopt, cannotUse(path, QStringLiteral("the file is too large"))};
    return parseReportLayout(file.readAll(), path);
}

QString reportLayoutFolder()
{
    const QDir program(QCoreApplication::applicationDirPath());
    // An installed drivetally-cli lives in bin/, the layouts with the program in lib/drivetally.
    const QString installed = program.absoluteFilePath(
        QStringLiteral("../%1/drivetally").arg(QLatin1String(DRIVETALLY_INSTALL_LIBDIR)));
    if (!QFileInfo::exists(program.filePath(QStringLiteral("rptaut.rpt")))
        && QFileInfo::exists(QDir(installed).filePath(QStringLiteral("rptaut.rpt"))))
        return QDir::cleanPath(installed);
    return program.absolutePath();
}

QString reportLayoutPath(const QString& fileName)
{
    return QDir(reportLayoutFolder()).filePath(fileName);
}
