#pragma once

#include "reports/ReportDocument.h"
#include "reports/ReportLayout.h"
#include "reports/SelectionFormula.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <memory>
#include <optional>

class Database;

// What a screen hands to the report engine: the title suffix, the database, the selection
// formula (empty: every row) and the layout's file name.
struct ReportRequest {
    QString titleSuffix; // " - Gasoline Transactions"
    QString dataFile; // the database's path
    QString formula;
    QString layout; // "rptgas.rpt"

    bool operator==(const ReportRequest&) const = default;
};

// The texts over every page.
struct ReportHeader {
    QString titleSuffix;
    QString databasePath;
    QDate printed;
};

// A layout's report over a database: every play reads the rows that the layout's sections
// and the condition select, in the layout's order, groups them by automobile with their
// totals, and formats every value with the locale, one row at a time. holdStill keeps the
// plays inside one read transaction. play throws StoreError when the database fails.
class LayoutReport final : public ReportSource {
public:
    // Reads through a connection of its own.
    LayoutReport(Database&& db, ReportLayout layout, SqlCondition condition,
        const ReportHeader& header, const QLocale& locale = QLocale());
    // Reads through `db`, which the caller keeps open while the report is read.
    LayoutReport(const Database& db, ReportLayout layout, SqlCondition condition,
        const ReportHeader& header, const QLocale& locale = QLocale());
    ~LayoutReport() override;
    LayoutReport(const LayoutReport&) = delete;
    LayoutReport& operator=(const LayoutReport&) = delete;

    const ReportHead& head() const override { return m_head; }
    bool play(ReportSink& sink) const override;
    void holdStill(const std::function<void()>& passes) const override;

private:
    LayoutReport(std::unique_ptr<Database> own, const Database* borrowed, ReportLayout layout,
        SqlCondition condition, const ReportHeader& header, const QLocale& locale);

    std::unique_ptr<Database> m_own;
    const Database* m_db;
    ReportLayout m_layout;
    SqlCondition m_condition;
    QLocale m_locale;
    ReportHead m_head;
};

// A request made ready to print: its layout read, its formula checked and the database open
// for reading; the rows are read as the pages are drawn.
struct PreparedReport {
    std::unique_ptr<LayoutReport> report;
    QString error; // the message to show when there is no report
};

// Everything between a request and the pages: loads the layout from `layoutFolder`, checks
// the formula against it and opens the database for reading only. A missing or malformed
// layout, a refused formula or a database that cannot be opened gives one message; nothing
// is written.
PreparedReport prepareReport(const ReportRequest& request, const QDate& printed,
    const QString& layoutFolder = reportLayoutFolder());
// The same on a connection the caller has opened and keeps open until the report is drawn:
// one whose temporary work tables hold the rows the report reads, when the file itself is
// not to be written.
PreparedReport prepareReport(const Database& db, const ReportRequest& request, const QDate& printed,
    const QString& layoutFolder = reportLayoutFolder());

// The title every page carries: "Drivetally v2.1" and the suffix.
QString reportTitle(const QString& suffix);
