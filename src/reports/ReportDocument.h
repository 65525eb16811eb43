#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// A report as it goes on paper, before it is laid out on pages: its header texts, and for
// each section either rows (grouped, with total lines) or records of captioned fields. Every
// value is already the text that is printed.
//
// A report is read as a stream (ReportSource): its parts go to a ReportSink one after the
// other, and the renderer (ReportRenderer.h) reads the stream as often as it needs, so that
// nothing of a long report is kept but the page it is drawing. A report in a database is a
// LayoutReport (ReportBuilder.h); ReportDocument holds a whole report in memory.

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

// What a section is before its rows come.
struct ReportSectionHead {
    enum class Kind { Table, Record } kind = Kind::Table;
    QString emptyText; // printed instead when nothing was selected
    std::vector<ReportColumn> columns; // a table's
    bool newPagePerRecord = false;
};

struct ReportSection : ReportSectionHead {
    std::vector<ReportGroup> groups;
    std::optional<ReportRow> grandTotal;
    std::vector<ReportRecord> records;

    bool empty() const { return kind == Kind::Table ? groups.empty() : records.empty(); }
};

// What every page carries above and below the report.
struct ReportHead {
    QString title; // "Drivetally v2.1 - Gasoline Transactions"
    QString databaseName; // the file's name
    QString printed; // "Printed 12/15/2026"
    QString units; // "Distances in miles, fuel in gallons", or empty
    bool landscape = false;
};

// Takes a report's parts in the order they are printed: each section's head; then a table's
// groups, each with its rows (its subtotal line last) and its end, and after them the grand
// total as one more row; or a record section's records; then the section's end. row() and
// record() return false to stop the reading there.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    // Whether the sink looks at a table column's detail cells; a source may leave the cells
    // of the others empty, which spares formatting what nobody reads.
    virtual bool readsCells(const ReportColumn&) const { return true; }
    virtual void beginSection(const ReportSectionHead& head) = 0;
    virtual void beginGroup(const QString& heading) = 0;
    virtual bool row(const ReportRow& row) = 0;
    virtual void endGroup() = 0;
    virtual bool record(const ReportRecord& record) = 0;
    virtual void endSection() = 0;
};

// A report that can be read, whole, as often as asked.
class ReportSource {
public:
    virtual ~ReportSource() = default;
    virtual const ReportHead& head() const = 0;
    // Hands every part of the report to `sink`, in order; false when the sink stopped it.
    virtual bool play(ReportSink& sink) const = 0;
    // Runs `passes`, which plays the report several times, so that every play reads the same
    // rows even when the data changes meanwhile.
    virtual void holdStill(const std::function<void()>& passes) const { passes(); }
};

// A whole report in memory.
struct ReportDocument final : ReportSource {
    ReportHead heading;
    std::vector<ReportSection> sections;

    const ReportHead& head() const override { return heading; }
    bool play(ReportSink& sink) const override;
};

// Reads a report whole into memory.
ReportDocument collectReport(const ReportSource& source);

// Long work reports how far it is (done of total, total 0 when unknown) and stops when this
// returns false.
using ReportProgress = std::function<bool(int done, int total)>;
