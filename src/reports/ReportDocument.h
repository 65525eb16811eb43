#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// A report as it goes on paper, before it is laid out on pages: its header texts, and for
// each section either rows (grouped, with total lines) or records of captioned fields. Every
// value is already the text that is printed. Made from a layout and the database by
// buildReportDocument (ReportBuilder.h); printed by renderReport (ReportRenderer.h).

enum class ReportAlign { Left, Right, Center };

struct ReportColumn {
    QString caption;
    ReportAlign align = ReportAlign::Left;
    double width = 10; // relative to the other columns
    bool wrap = false; // long texts run on over several lines
};

struct ReportRow {
    enum class Kind { Detail, Subtotal, GrandTotal } kind = Kind::Detail;
    QString label; // total lines: "Total for Family Van: 12 fill-ups"
    QStringList cells; // one per column; empty where a total line has no value
};

struct ReportGroup {
    QString heading; // the automobile's name; empty when the rows are not grouped
    std::vector<ReportRow> rows; // the subtotal line last, when there is one
};

struct ReportField {
    QString caption;
    QString value;
};

struct ReportBlock {
    QString caption;
    int columns = 2; // fields side by side
    std::vector<ReportField> fields;
};

struct ReportRecord {
    QString heading;
    std::vector<ReportBlock> blocks;
};

struct ReportSection {
    enum class Kind { Table, Record } kind = Kind::Table;
    QString emptyText; // printed instead when nothing was selected

    std::vector<ReportColumn> columns;
    std::vector<ReportGroup> groups;
    std::optional<ReportRow> grandTotal;

    std::vector<ReportRecord> records;
    bool newPagePerRecord = false;

    bool empty() const { return kind == Kind::Table ? groups.empty() : records.empty(); }
};

struct ReportDocument {
    QString title; // "Drivetally v2.1 - Gasoline Transactions"
    QString databaseName; // the file's name
    QString printed; // "Printed 12/15/2026"
    QString units; // "Distances in miles, fuel in gallons", or empty
    bool landscape = false;
    std::vector<ReportSection> sections;

    // Detail rows and records in all sections.
    int entries() const;
};

// Long work reports how far it is (done of total, total 0 when unknown) and stops when this
// returns false.
using ReportProgress = std::function<bool(int done, int total)>;
