#include "reports/ReportBuilder.h"

#include "common/DateText.h"
#include "common/Format.h"
#include "common/Prompts.h"
#include "reports/ReportDates.h"
#include "store/Database.h"
#include "store/Statement.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The fields a section reads, each once, and where each lands in a result row.
class Selection {
public:
    int add(const LayoutField& field)
    {
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i] == field)
                return int(i);
        }
        m_fields.push_back(field);
        return int(m_fields.size() - 1);
    }
    int indexOf(const LayoutField& field) const
    {
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i] == field)
                return int(i);
        }
        return -1;
    }
    void addValue(const LayoutValue& value)
    {
        if (value.field)
            add(*value.field);
        for (const LayoutField& f : value.sum)
            add(f);
    }
    const std::vector<LayoutField>& fields() const { return m_fields; }

private:
    std::vector<LayoutField> m_fields;
};

Selection sectionSelection(const LayoutSection& section)
{
    Selection s;
    if (section.groupBy)
        s.add(*section.groupBy);
    if (section.groupHeading)
        s.add(*section.groupHeading);
    if (section.recordHeading)
        s.add(*section.recordHeading);
    for (const LayoutColumn& column : section.columns) {
        s.addValue(column.value);
        if (column.total.numerator)
            s.add(*column.total.numerator);
        if (column.total.denominator)
            s.add(*column.total.denominator);
    }
    for (const LayoutBlock& block : section.blocks) {
        for (const LayoutRecordField& field : block.fields) {
            s.addValue(field.value);
            if (field.captionField)
                s.add(*field.captionField);
        }
    }
    return s;
}

QString sectionStatement(
    const LayoutSection& section, const Selection& selection, const SqlCondition& condition)
{
    QStringList columns;
    for (const LayoutField& f : selection.fields())
        columns.append(f.quoted());
    QString sql = QStringLiteral("SELECT %1 FROM \"%2\"")
                      .arg(columns.join(QStringLiteral(", ")), section.from);
    for (const LayoutJoin& join : section.joins) {
        sql += QStringLiteral(" %1 JOIN \"%2\" ON %3 = %4")
                   .arg(join.outer ? QStringLiteral("LEFT") : QStringLiteral("INNER"), join.table,
                       join.left.quoted(), join.right.quoted());
    }
    if (section.selection && !condition.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition.sql;
    QStringList order;
    for (const LayoutSort& key : section.sort)
        order.append(key.field.quoted() + (key.descending ? QStringLiteral(" DESC") : QString()));
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return sql;
}

// One row of a section's result, read straight from the engine: a long report reads every
// row more than once, and a value object per field would cost more than the rest of the
// reading.
class SectionRow {
public:
    SectionRow(const Database& db, const LayoutSection& section, const SqlCondition& condition)
        : m_selection(sectionSelection(section))
        , m_statement(db, sectionStatement(section, m_selection, condition).toUtf8(),
              QStringLiteral("reading the report's rows"))
    {
        if (!section.selection)
            return;
        int parameter = 1;
        for (const QVariant& value : condition.binds) {
            switch (value.typeId()) {
            case QMetaType::Double:
                m_statement.bind(parameter, value.toDouble());
                break;
            case QMetaType::LongLong:
            case QMetaType::Int:
                m_statement.bind(parameter, value.toLongLong());
                break;
            default:
                m_statement.bind(parameter, value.toString());
                break;
            }
            ++parameter;
        }
    }

    const Selection& selection() const { return m_selection; }
    bool next() { return m_statement.next(); }

    int at(const LayoutField& field) const { return m_selection.indexOf(field); }
    bool isNull(int column) const { return m_statement.isNull(column); }
    // The tables are strict: a number column holds numbers only.
    double number(int column) const { return m_statement.doubleAt(column); }
    QString text(int column) const { return m_statement.utf16TextAt(column); }
    // A stored date as the program reads one: "YYYY-MM-DD", with or without a time after it.
    QDate date(int column) const
    {
        if (const auto day = storedDay(m_statement.bytesAt(column)))
            return *day;
        return fromDbDate(text(column));
    }

private:
    Selection m_selection;
    Statement m_statement;
};

double numberOf(const SectionRow& row, int column)
{
    return row.isNull(column) ? 0.0 : row.number(column);
}

class ValueFormatter {
public:
    ValueFormatter(const SectionRow& row, const QLocale& locale)
        : m_row(row)
        , m_locale(locale)
        , m_dates(locale)
    { }

    // The number a value stands for (its sum, or its field), or none when it has no value.
    std::optional<double> number(const LayoutValue& value) const
    {
        if (value.field) {
            const int column = m_row.at(*value.field);
            if (m_row.isNull(column) || !value.field->numeric())
                return std::nullopt;
            return m_row.number(column);
        }
        double sum = 0;
        for (const LayoutField& f : value.sum)
            sum += numberOf(m_row, m_row.at(f));
        return sum;
    }

    QString text(const LayoutValue& value) const
    {
        QString out;
        if (value.field && !value.field->numeric()) {
            out = plain(*value.field);
        } else if (const auto n = number(value)) {
            out = formatNumber(*n, value);
        }
        if (out.isEmpty())
            return value.emptyText;
        return value.map.value(out, out);
    }

    QString formatNumber(double n, const LayoutValue& value) const
    {
        QString pattern = value.pattern;
        if (pattern.isEmpty())
            pattern = value.field && value.field->type != schema::FieldType::Double
                ? QStringLiteral("#,##0")
                : QStringLiteral("#,##0.00");
        return formatPattern(n, pattern, m_locale);
    }

    QString field(const LayoutField& field) const
    {
        const int column = m_row.at(field);
        if (field.numeric())
            return m_row.isNull(column)
                ? QString()
                : formatPattern(m_row.number(column), QStringLiteral("0"), m_locale);
        return plain(field);
    }

private:
    QString plain(const LayoutField& field) const
    {
        const int column = m_row.at(field);
        if (m_row.isNull(column))
            return {};
        switch (field.type) {
        case schema::FieldType::DateTime:
            return m_dates.text(m_row.date(column));
        case schema::FieldType::YesNo:
            return m_row.number(column) != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
        default:
            return m_row.text(column);
        }
    }

    const SectionRow& m_row;
    const QLocale& m_locale;
    ReportDateFormat m_dates;
};

// The running totals of one group, or of the whole report.
class Totals {
public:
    explicit Totals(const std::vector<LayoutColumn>& columns)
        : m_columns(columns)
        , m_sums(columns.size(), 0.0)
        , m_denominators(columns.size(), 0.0)
    { }

    void add(const SectionRow& row, const ValueFormatter& values)
    {
        ++m_rows;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const LayoutTotal& total = m_columns[i].total;
            if (total.kind == LayoutTotal::Kind::Sum) {
                m_sums[i] += values.number(m_columns[i].value).value_or(0.0);
            } else if (total.kind == LayoutTotal::Kind::Ratio) {
                const double top = numberOf(row, row.at(*total.numerator));
                const double bottom = numberOf(row, row.at(*total.denominator));
                // Only rows that have both count: the first fill-up has no distance yet.
                if (top > 0 && bottom > 0) {
                    m_sums[i] += top;
                    m_denominators[i] += bottom;
                }
            }
        }
    }

    int rows() const { return m_rows; }

    QStringList cells(const ValueFormatter& values) const
    {
        QStringList out;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const LayoutColumn& column = m_columns[i];
            switch (column.total.kind) {
            case LayoutTotal::Kind::None:
                out.append(QString());
                break;
            case LayoutTotal::Kind::Sum:
                out.append(values.formatNumber(m_sums[i], column.value));
                break;
            case LayoutTotal::Kind::Ratio:
                out.append(m_denominators[i] > 0
                        ? values.formatNumber(m_sums[i] / m_denominators[i], column.value)
                        : QString());
                break;
            }
        }
        return out;
    }

private:
    const std::vector<LayoutColumn>& m_columns;
    std::vector<double> m_sums;
    std::vector<double> m_denominators;
    int m_rows = 0;
};

bool hasTotals(const LayoutSection& section)
{
    for (const LayoutColumn& column : section.columns) {
        if (column.total.kind != LayoutTotal::Kind::None)
            return true;
    }
    return !section.rowNoun.isEmpty();
}

QString countedLabel(const QString& label, const LayoutSection& section, int rows)
{
    if (section.rowNoun.isEmpty())
        return label;
    return QStringLiteral("%1: %2 %3")
        .arg(label, formatPattern(rows, QStringLiteral("#,##0")),
            rows == 1 ? section.rowNoun : section.rowNounPlural);
}

ReportSectionHead sectionHead(const LayoutSection& layout)
{
    ReportSectionHead head;
    head.kind = layout.kind == LayoutSection::Kind::Table ? ReportSectionHead::Kind::Table
                                                          : ReportSectionHead::Kind::Record;
    head.emptyText = layout.emptyText;
    head.newPagePerRecord = layout.newPagePerRecord;
    for (const LayoutColumn& column : layout.columns) {
        head.columns.push_back({column.caption,
            column.align == LayoutAlign::Right        ? ReportAlign::Right
                : column.align == LayoutAlign::Center ? ReportAlign::Center
                                                      : ReportAlign::Left,
            column.width, column.wrap});
    }
    return head;
}

bool playTable(const Database& db, const LayoutSection& layout,
    const std::vector<ReportColumn>& columns, const SqlCondition& condition, const QLocale& locale,
    ReportSink& sink)
{
    SectionRow row(db, layout, condition);
    const ValueFormatter values(row, locale);

    Totals grand(layout.columns);
    std::optional<Totals> group;
    QString groupKey;
    QString groupHeading;
    int groups = 0;
    // The subtotal line is made from the group's totals alone, not from any row.
    const auto closeGroup = [&] {
        if (!group)
            return true;
        if (layout.subtotals && hasTotals(layout)) {
            const QString label = groupHeading.isEmpty()
                ? QStringLiteral("Total")
                : QStringLiteral("Total for ") + groupHeading;
            if (!sink.row({ReportRow::Kind::Subtotal, countedLabel(label, layout, group->rows()),
                    group->cells(values)}))
                return false;
        }
        sink.endGroup();
        return true;
    };

    // Cells the sink does not read stay empty.
    std::vector<const LayoutColumn*> formatted;
    for (size_t i = 0; i < layout.columns.size(); ++i)
        formatted.push_back(sink.readsCells(columns[i]) ? &layout.columns[i] : nullptr);
    ReportRow detail;
    while (row.next()) {
        const QString key = layout.groupBy ? values.field(*layout.groupBy) : QString();
        if (!group || (layout.groupBy && key != groupKey)) {
            if (!closeGroup())
                return false;
            groupHeading.clear();
            if (layout.groupHeading) {
                groupHeading = values.field(*layout.groupHeading);
                if (groupHeading.isEmpty())
                    groupHeading = layout.groupEmptyHeading;
            }
            sink.beginGroup(groupHeading);
            group.emplace(layout.columns);
            groupKey = key;
            ++groups;
        }
        detail.cells.clear();
        for (const LayoutColumn* column : formatted)
            detail.cells.append(column ? values.text(column->value) : QString());
        group->add(row, values);
        grand.add(row, values);
        if (!sink.row(detail))
            return false;
    }
    if (!closeGroup())
        return false;

    // One automobile's subtotal already says what a grand total would.
    const bool repeatsSubtotal = layout.groupBy && layout.subtotals && groups < 2;
    if (!layout.grandTotal.isEmpty() && grand.rows() > 0 && !repeatsSubtotal)
        return sink.row({ReportRow::Kind::GrandTotal,
            countedLabel(layout.grandTotal, layout, grand.rows()), grand.cells(values)});
    return true;
}

bool playRecords(const Database& db, const LayoutSection& layout, const SqlCondition& condition,
    const QLocale& locale, ReportSink& sink)
{
    SectionRow row(db, layout, condition);
    const ValueFormatter values(row, locale);
    while (row.next()) {
        ReportRecord record;
        if (layout.recordHeading)
            record.heading = values.field(*layout.recordHeading);
        for (const LayoutBlock& block : layout.blocks) {
            ReportBlock printed {block.caption, block.columns, {}};
            for (const LayoutRecordField& field : block.fields) {
                const QString caption
                    = field.captionField ? values.field(*field.captionField) : field.caption;
                const QString value = values.text(field.value);
                if (field.omitEmpty) {
                    const auto n = values.number(field.value);
                    const bool nothing = value.isEmpty() || (n && *n == 0.0);
                    if (nothing || caption.isEmpty())
                        continue;
                }
                printed.fields.push_back({caption, value});
            }
            if (!printed.fields.empty())
                record.blocks.push_back(std::move(printed));
        }
        if (!sink.record(record))
            return false;
    }
    return true;
}

QString unitsText(ReportLayout::Units units)
{
    switch (units) {
    case ReportLayout::Units::Us:
        return QStringLiteral("Distances in miles, fuel in gallons");
    case ReportLayout::Units::Metric:
        return QStringLiteral("Distances in kilometers, fuel in liters");
    case ReportLayout::Units::None:
        break;
    }
    return {};
}

} // namespace

QString reportTitle(const QString& suffix)
{
    return programTitle() + suffix;
}

LayoutReport::LayoutReport(Database&& db, ReportLayout layout, SqlCondition condition,
    const ReportHeader& header, const QLocale& locale)
    : LayoutReport(std::make_unique<Database>(std::move(db)), nullptr, std::move(layout),
        std::move(condition), header, locale)
{ }

LayoutReport::LayoutReport(const Database& db, ReportLayout layout, SqlCondition condition,
    const ReportHeader& header, const QLocale& locale)
    : LayoutReport(nullptr, &db, std::move(layout), std::move(condition), header, locale)
{ }

LayoutReport::LayoutReport(std::unique_ptr<Database> own, const Database* borrowed,
    ReportLayout layout, SqlCondition condition, const ReportHeader& header, const QLocale& locale)
    : m_own(std::move(own))
    , m_db(m_own ? m_own.get() : borrowed)
    , m_layout(std::move(layout))
    , m_condition(std::move(condition))
    , m_locale(locale)
{
    m_head.title = reportTitle(header.titleSuffix);
    m_head.databaseName = QFileInfo(header.databasePath).fileName();
    m_head.printed = QStringLiteral("Printed ") + reportDateText(header.printed, locale);
    m_head.units = unitsText(m_layout.units);
    m_head.landscape = m_layout.landscape;
}

LayoutReport::~LayoutReport() = default;

bool LayoutReport::play(ReportSink& sink) const
{
    for (const LayoutSection& section : m_layout.sections) {
        const ReportSectionHead head = sectionHead(section);
        sink.beginSection(head);
        const bool finished = section.kind == LayoutSection::Kind::Table
            ? playTable(*m_db, section, head.columns, m_condition, m_locale, sink)
            : playRecords(*m_db, section, m_condition, m_locale, sink);
        if (!finished)
            return false;
        sink.endSection();
    }
    return true;
}

void LayoutReport::holdStill(const std::function<void()>& passes) const
{
    // A read transaction keeps every pass on the same rows; one the caller opened does too.
    if (m_db->inTransaction()) {
        passes();
        return;
    }
    const QString doing = QStringLiteral("reading the report's rows");
    Statement(*m_db, "BEGIN", doing).run();
    try {
        passes();
    } catch (...) {
        try {
            Statement(*m_db, "ROLLBACK", doing).run();
        } catch (const StoreError&) {
            // The first failure is the one to tell; the connection closes after it anyway.
        }
        throw;
    }
    Statement(*m_db, "COMMIT", doing).run();
}

namespace {

// The layout and the formula are checked before the database is opened: `db`, or when there
// is none a read-only connection of the report's own.
PreparedReport prepareReportOn(const Database* db, const ReportRequest& request,
    const QDate& printed, const QString& layoutFolder)
{
    PreparedReport prepared;
    LayoutLoad load = loadReportLayout(QDir(layoutFolder).filePath(request.layout));
    if (!load.layout) {
        prepared.error = load.error;
        return prepared;
    }
    FormulaCondition condition
        = selectionCondition(request.formula, load.layout->selectionTables());
    if (condition.error) {
        prepared.error = condition.error->message();
        return prepared;
    }
    // A layout printed on its own (drivetally-cli --layout) carries its own title.
    const QString suffix = request.titleSuffix.isEmpty() ? load.layout->title : request.titleSuffix;
    const ReportHeader header {suffix, request.dataFile, printed};
    try {
        if (db)
            prepared.report = std::make_unique<LayoutReport>(
                *db, std::move(*load.layout), std::move(condition.condition), header);
        else
            prepared.report = std::make_unique<LayoutReport>(
                Database::open(request.dataFile, Database::Access::ReadOnly),
                std::move(*load.layout), std::move(condition.condition), header);
    } catch (const StoreError& e) {
        prepared.error = e.userMessage();
    }
    return prepared;
}

} // namespace

PreparedReport prepareReport(
    const ReportRequest& request, const QDate& printed, const QString& layoutFolder)
{
    return prepareReportOn(nullptr, request, printed, layoutFolder);
}

PreparedReport prepareReport(const Database& db, const ReportRequest& request, const QDate& printed,
    const QString& layoutFolder)
{
    return prepareReportOn(&db, request, printed, layoutFolder);
}
