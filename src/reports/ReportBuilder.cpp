#include "reports/ReportBuilder.h"

#include "common/DateText.h"
#include "common/Format.h"
#include "common/Prompts.h"
#include "reports/ReportDates.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <optional>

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

// One row of a result, by the selection's positions.
using Values = std::vector<QVariant>;

double numberOf(const QVariant& v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

class ValueFormatter {
public:
    ValueFormatter(const Selection& selection, const QLocale& locale)
        : m_selection(selection)
        , m_locale(locale)
    { }

    // The number a value stands for (its sum, or its field), or none when it has no value.
    std::optional<double> number(const LayoutValue& value, const Values& row) const
    {
        if (value.field) {
            const QVariant& v = row[size_t(m_selection.indexOf(*value.field))];
            if (v.isNull() || !value.field->numeric())
                return std::nullopt;
            return v.toDouble();
        }
        double sum = 0;
        for (const LayoutField& f : value.sum)
            sum += numberOf(row[size_t(m_selection.indexOf(f))]);
        return sum;
    }

    QString text(const LayoutValue& value, const Values& row) const
    {
        QString out;
        if (value.field && !value.field->numeric()) {
            out = plain(*value.field, row[size_t(m_selection.indexOf(*value.field))]);
        } else if (const auto n = number(value, row)) {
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

    QString field(const LayoutField& field, const Values& row) const
    {
        const QVariant& v = row[size_t(m_selection.indexOf(field))];
        if (field.numeric())
            return v.isNull() ? QString()
                              : formatPattern(v.toDouble(), QStringLiteral("0"), m_locale);
        return plain(field, v);
    }

private:
    QString plain(const LayoutField& field, const QVariant& v) const
    {
        if (v.isNull())
            return {};
        switch (field.type) {
        case schema::FieldType::DateTime:
            return reportDateText(fromDbDate(v.toString()), m_locale);
        case schema::FieldType::YesNo:
            return v.toInt() != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
        default:
            return v.toString();
        }
    }

    const Selection& m_selection;
    const QLocale& m_locale;
};

// The running totals of one group, or of the whole report.
class Totals {
public:
    explicit Totals(const std::vector<LayoutColumn>& columns)
        : m_columns(columns)
        , m_sums(columns.size(), 0.0)
        , m_denominators(columns.size(), 0.0)
    { }

    void add(const Values& row, const ValueFormatter& values, const Selection& selection)
    {
        ++m_rows;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const LayoutTotal& total = m_columns[i].total;
            if (total.kind == LayoutTotal::Kind::Sum) {
                m_sums[i] += values.number(m_columns[i].value, row).value_or(0.0);
            } else if (total.kind == LayoutTotal::Kind::Ratio) {
                const double top = numberOf(row[size_t(selection.indexOf(*total.numerator))]);
                const double bottom = numberOf(row[size_t(selection.indexOf(*total.denominator))]);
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

// Reads a section's rows one at a time and hands them on.
class SectionReader {
public:
    SectionReader(const Database& db, const LayoutSection& section, const SqlCondition& condition)
        : m_selection(sectionSelection(section))
        , m_query(db.query(sectionStatement(section, m_selection, condition),
              section.selection ? condition.binds : QVariantList()))
        , m_row(m_selection.fields().size())
    { }
    ~SectionReader() { m_query.finish(); }
    SectionReader(const SectionReader&) = delete;
    SectionReader& operator=(const SectionReader&) = delete;

    const Selection& selection() const { return m_selection; }
    const Values* next()
    {
        if (!m_query.next())
            return nullptr;
        for (size_t i = 0; i < m_row.size(); ++i)
            m_row[i] = m_query.value(int(i));
        return &m_row;
    }

private:
    Selection m_selection;
    QSqlQuery m_query;
    Values m_row;
};

// Asks for progress now and then: every call would cost more than the work it reports.
class ProgressTicker {
public:
    explicit ProgressTicker(const ReportProgress& progress)
        : m_progress(progress)
    { }
    bool tick()
    {
        ++m_done;
        if (!m_progress || m_done % 512 != 0)
            return true;
        return m_progress(m_done, 0);
    }

private:
    const ReportProgress& m_progress;
    int m_done = 0;
};

bool buildTable(const Database& db, const LayoutSection& layout, const SqlCondition& condition,
    const QLocale& locale, ProgressTicker& ticker, ReportSection& out)
{
    SectionReader reader(db, layout, condition);
    const ValueFormatter values(reader.selection(), locale);
    for (const LayoutColumn& column : layout.columns) {
        out.columns.push_back({column.caption,
            column.align == LayoutAlign::Right        ? ReportAlign::Right
                : column.align == LayoutAlign::Center ? ReportAlign::Center
                                                      : ReportAlign::Left,
            column.width, column.wrap});
    }

    Totals grand(layout.columns);
    std::optional<Totals> group;
    QString groupKey;
    const auto closeGroup = [&] {
        if (!group || out.groups.empty())
            return;
        ReportGroup& last = out.groups.back();
        if (layout.subtotals && hasTotals(layout)) {
            const QString label = last.heading.isEmpty()
                ? QStringLiteral("Total")
                : QStringLiteral("Total for ") + last.heading;
            last.rows.push_back({ReportRow::Kind::Subtotal,
                countedLabel(label, layout, group->rows()), group->cells(values)});
        }
    };

    while (const Values* row = reader.next()) {
        const QString key = layout.groupBy ? values.field(*layout.groupBy, *row) : QString();
        if (out.groups.empty() || (layout.groupBy && key != groupKey)) {
            closeGroup();
            ReportGroup next;
            if (layout.groupHeading) {
                next.heading = values.field(*layout.groupHeading, *row);
                if (next.heading.isEmpty())
                    next.heading = layout.groupEmptyHeading;
            }
            out.groups.push_back(std::move(next));
            group.emplace(layout.columns);
            groupKey = key;
        }
        QStringList cells;
        cells.reserve(qsizetype(layout.columns.size()));
        for (const LayoutColumn& column : layout.columns)
            cells.append(values.text(column.value, *row));
        out.groups.back().rows.push_back({ReportRow::Kind::Detail, QString(), std::move(cells)});
        group->add(*row, values, reader.selection());
        grand.add(*row, values, reader.selection());
        if (!ticker.tick())
            return false;
    }
    closeGroup();

    // One automobile's subtotal already says what a grand total would.
    const bool repeatsSubtotal = layout.groupBy && layout.subtotals && out.groups.size() < 2;
    if (!layout.grandTotal.isEmpty() && grand.rows() > 0 && !repeatsSubtotal)
        out.grandTotal = ReportRow {ReportRow::Kind::GrandTotal,
            countedLabel(layout.grandTotal, layout, grand.rows()), grand.cells(values)};
    return true;
}

bool buildRecords(const Database& db, const LayoutSection& layout, const SqlCondition& condition,
    const QLocale& locale, ProgressTicker& ticker, ReportSection& out)
{
    SectionReader reader(db, layout, condition);
    const ValueFormatter values(reader.selection(), locale);
    out.newPagePerRecord = layout.newPagePerRecord;
    while (const Values* row = reader.next()) {
        ReportRecord record;
        if (layout.recordHeading)
            record.heading = values.field(*layout.recordHeading, *row);
        for (const LayoutBlock& block : layout.blocks) {
            ReportBlock printed {block.caption, block.columns, {}};
            for (const LayoutRecordField& field : block.fields) {
                const QString caption
                    = field.captionField ? values.field(*field.captionField, *row) : field.caption;
                const QString value = values.text(field.value, *row);
                if (field.omitEmpty) {
                    const auto n = values.number(field.value, *row);
                    const bool nothing = value.isEmpty() || (n && *n == 0.0);
                    if (nothing || caption.isEmpty())
                        continue;
                }
                printed.fields.push_back({caption, value});
            }
            if (!printed.fields.empty())
                record.blocks.push_back(std::move(printed));
        }
        out.records.push_back(std::move(record));
        if (!ticker.tick())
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

int ReportDocument::entries() const
{
    int n = 0;
    for (const ReportSection& section : sections) {
        n += int(section.records.size());
        for (const ReportGroup& group : section.groups) {
            for (const ReportRow& row : group.rows)
                n += row.kind == ReportRow::Kind::Detail ? 1 : 0;
        }
    }
    return n;
}

QString reportTitle(const QString& suffix)
{
    return programTitle() + suffix;
}

std::optional<ReportDocument> buildReportDocument(const Database& db, const ReportLayout& layout,
    const SqlCondition& condition, const ReportHeader& header, const QLocale& locale,
    const ReportProgress& progress)
{
    ReportDocument document;
    document.title = reportTitle(header.titleSuffix);
    document.databaseName = QFileInfo(header.databasePath).fileName();
    document.printed = QStringLiteral("Printed ") + reportDateText(header.printed, locale);
    document.units = unitsText(layout.units);
    document.landscape = layout.landscape;

    ProgressTicker ticker(progress);
    for (const LayoutSection& section : layout.sections) {
        ReportSection out;
        out.kind = section.kind == LayoutSection::Kind::Table ? ReportSection::Kind::Table
                                                              : ReportSection::Kind::Record;
        out.emptyText = section.emptyText;
        const bool finished = section.kind == LayoutSection::Kind::Table
            ? buildTable(db, section, condition, locale, ticker, out)
            : buildRecords(db, section, condition, locale, ticker, out);
        if (!finished)
            return std::nullopt;
        document.sections.push_back(std::move(out));
    }
    return document;
}

namespace {

// The layout and the formula are checked before the database is opened: `db`, or when there
// is none a read-only connection of its own.
PreparedReport prepareReportOn(const Database* db, const ReportRequest& request,
    const QDate& printed, const ReportProgress& progress, const QString& layoutFolder)
{
    PreparedReport prepared;
    const LayoutLoad load = loadReportLayout(QDir(layoutFolder).filePath(request.layout));
    if (!load.layout) {
        prepared.error = load.error;
        return prepared;
    }
    const FormulaCondition condition
        = selectionCondition(request.formula, load.layout->selectionTables());
    if (condition.error) {
        prepared.error = condition.error->message();
        return prepared;
    }
    try {
        std::optional<Database> own;
        if (!db)
            db = &own.emplace(Database::open(request.dataFile, Database::Access::ReadOnly));
        // A layout printed on its own (drivetally-cli --layout) carries its own title.
        const QString suffix
            = request.titleSuffix.isEmpty() ? load.layout->title : request.titleSuffix;
        const ReportHeader header {suffix, request.dataFile, printed};
        prepared.document = buildReportDocument(
            *db, *load.layout, condition.condition, header, QLocale(), progress);
        prepared.cancelled = !prepared.document;
    } catch (const StoreError& e) {
        prepared.error = e.userMessage();
    }
    return prepared;
}

} // namespace

PreparedReport prepareReport(const ReportRequest& request, const QDate& printed,
    const ReportProgress& progress, const QString& layoutFolder)
{
    return prepareReportOn(nullptr, request, printed, progress, layoutFolder);
}

PreparedReport prepareReport(const Database& db, const ReportRequest& request, const QDate& printed,
    const ReportProgress& progress, const QString& layoutFolder)
{
    return prepareReportOn(&db, request, printed, progress, layoutFolder);
}
