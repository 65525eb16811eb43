#pragma once

#include "reports/ReportDocument.h"
#include "reports/ReportLayout.h"
#include "reports/SelectionFormula.h"

#include <QDate>
#include <QLocale>
#include <QString>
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

// Reads the rows that the layout's sections and the condition select, in the layout's order,
// groups them by automobile with their totals, and formats every value with the locale.
// No value when `progress` asked to stop. Throws StoreError when the database fails.
std::optional<ReportDocument> buildReportDocument(const Database& db, const ReportLayout& layout,
    const SqlCondition& condition, const ReportHeader& header, const QLocale& locale = QLocale(),
    const ReportProgress& progress = {});

// A request made ready to print: its layout read, its formula checked and its rows read.
struct PreparedReport {
    std::optional<ReportDocument> document;
    QString error; // the message to show when there is no document and it was not cancelled
    bool cancelled = false;
};

// Everything between a request and the pages: loads the layout from `layoutFolder`, checks
// the formula against it, opens the database for reading only and builds the document. A
// missing or malformed layout, a refused formula or a failing database gives one message;
// nothing is written.
PreparedReport prepareReport(const ReportRequest& request, const QDate& printed,
    const ReportProgress& progress = {}, const QString& layoutFolder = reportLayoutFolder());
// The same on a connection the caller has opened: one whose temporary work tables hold the
// rows the report reads, when the file itself is not to be written.
PreparedReport prepareReport(const Database& db, const ReportRequest& request, const QDate& printed,
    const ReportProgress& progress = {}, const QString& layoutFolder = reportLayoutFolder());

// The title every page carries: "Drivetally v2.1" and the suffix.
QString reportTitle(const QString& suffix);
