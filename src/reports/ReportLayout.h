#pragma once

#include "store/Schema.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A report layout as read from its file (the format is described in reports/README.md):
// which tables it reads and how they are joined, in what order, what each column or field
// shows, how rows group by automobile and what is totalled. Every table and field name in
// it has been checked against the schema, so that the statements built from it name only
// what the database defines.

// One field of the schema, with its canonical spelling.
struct LayoutField {
    QString table;
    QString field;
    schema::FieldType type = schema::FieldType::Text;

    QString qualified() const { return table + QLatin1Char('.') + field; }
    // "Table"."Field", as a statement names it. The names come from the schema, never from the
    // text of a formula.
    QString quoted() const { return QStringLiteral("\"%1\".\"%2\"").arg(table, field); }
    bool numeric() const
    {
        using T = schema::FieldType;
        return type == T::Long || type == T::Integer || type == T::Double;
    }
    bool operator==(const LayoutField& other) const
    {
        return table == other.table && field == other.field;
    }
};

enum class LayoutAlign { Left, Right, Center };

// How one value is shown: its display pattern (numbers), a text for no value, and texts that
// replace what the pattern gives ("Gas" shows as "Gasoline").
struct LayoutValue {
    std::optional<LayoutField> field; // no field: the sum of `sum`
    std::vector<LayoutField> sum;
    QString pattern;
    QString emptyText;
    QMap<QString, QString> map;
};

// A column total: the sum of the column, or the ratio of two sums taken over the rows where
// both values are above zero (distance per volume, cost per volume).
struct LayoutTotal {
    enum class Kind { None, Sum, Ratio } kind = Kind::None;
    std::optional<LayoutField> numerator;
    std::optional<LayoutField> denominator;
};

struct LayoutColumn {
    QString caption;
    LayoutValue value;
    LayoutAlign align = LayoutAlign::Left;
    double width = 10;
    bool wrap = false;
    LayoutTotal total;
};

struct LayoutRecordField {
    QString caption;
    std::optional<LayoutField> captionField; // the caption is read from this field instead
    LayoutValue value;
    bool omitEmpty = false; // left out when its value and caption are empty
};

struct LayoutBlock {
    QString caption;
    int columns = 2;
    std::vector<LayoutRecordField> fields;
};

struct LayoutJoin {
    QString table;
    LayoutField left;
    LayoutField right;
    bool outer = false; // LEFT JOIN: rows of the tables before it stay without a match
};

struct LayoutSort {
    LayoutField field;
    bool descending = false;
};

struct LayoutSection {
    enum class Kind { Table, Record } kind = Kind::Table;
    bool selection = true; // the request's selection formula applies here
    QString from;
    std::vector<LayoutJoin> joins;
    std::vector<LayoutSort> sort;
    QString emptyText; // printed when no row is selected

    // Table: rows, grouped when `groupBy` is set, with subtotals and a grand total.
    std::vector<LayoutColumn> columns;
    std::optional<LayoutField> groupBy;
    std::optional<LayoutField> groupHeading;
    QString groupEmptyHeading; // when the heading field has no value
    bool subtotals = false;
    QString rowNoun; // "fill-up": counted in the total lines
    QString rowNounPlural;
    QString grandTotal; // the grand total line's caption; empty: none

    // Record: one record per row, its heading, and blocks of captioned fields.
    std::optional<LayoutField> recordHeading;
    bool newPagePerRecord = false;
    std::vector<LayoutBlock> blocks;

    QStringList tables() const;
};

struct ReportLayout {
    QString fileName; // as asked for, e.g. "rptgas.rpt"
    QString title; // the title suffix, e.g. " - Gasoline Transactions"
    bool landscape = false;
    enum class Units { None, Us, Metric } units = Units::None;
    std::vector<LayoutSection> sections;

    // The tables a selection formula may name: those of the sections it applies to.
    QStringList selectionTables() const;
};

// A layout, or why there is none: the message names the file.
struct LayoutLoad {
    std::optional<ReportLayout> layout;
    QString error;
};

// Reads and checks the layout file at `path`.
LayoutLoad loadReportLayout(const QString& path);
// Checks a layout given as JSON text; `path` names it in the messages.
LayoutLoad parseReportLayout(const QByteArray& json, const QString& path);

// Where the program's layouts are: beside the program, or in the installed program folder
// when the program (drivetally-cli) is installed apart from it.
QString reportLayoutFolder();
QString reportLayoutPath(const QString& fileName);

// The schema field named "Table.Field" (any case), if there is one.
std::optional<LayoutField> schemaField(const QString& table, const QString& field);
std::optional<QString> schemaTableName(const QString& table);
