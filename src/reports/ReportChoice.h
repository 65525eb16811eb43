#pragma once

#include "common/Validation.h"
#include "reports/MaintenanceRows.h"
#include "reports/ReportBuilder.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>

// The six reports of the Reports screen: what the screen and drivetally-cli check, the
// selection formula each report hands to the engine, and the maintenance report's work
// table, as plain functions that both share.

enum class ReportKind { Information, LastOccurrence, Combined, Gasoline, Maintenance, Other };

struct ReportKindInfo {
    ReportKind kind;
    const char* checkBox; // objectName of its box on the screen
    const char* caption;
    const char* required; // the "Required Fields" label
    const char* layout;
    const char* metricLayout;
    const char* titleSuffix;
    const char* cliName; // drivetally-cli report's REPORT
};

// In the screen's order: Information, Last Occurance, Combined, Gasoline, Maintenance, Other.
const std::vector<ReportKindInfo>& reportKinds();
const ReportKindInfo& reportKindInfo(ReportKind kind);

// Combined, Gasoline, Maintenance and Other list transactions between two dates.
bool usesDateRange(ReportKind kind);

// What the screen's fields hold when Print Preview is clicked.
struct ReportForm {
    std::optional<qint32> autKey; // the chosen list entry's key: 0 for all active; none: no choice
    QString dateStart;
    QString dateEnd;
    std::optional<ReportKind> report; // the checked report box, if any
    MaintenanceTypes types;
};

// A checked choice, ready to run.
struct ReportChoice {
    ReportKind kind = ReportKind::Information;
    qint32 autKey = 0; // 0 (or less): every active automobile
    QDate start;
    QDate end;
    MaintenanceTypes types;
};

struct ReportCheck {
    Validation failure; // the first failed check: its message and the field to focus
    std::optional<ReportChoice> choice; // none when no report is checked
};

// The checks of Print Preview in their order: an automobile chosen; for the transaction
// reports, two valid dates, the start not after the end; for the maintenance report, a task
// type. Information and Last Occurance ignore the dates, even invalid ones.
ReportCheck checkReportForm(
    const ReportForm& form, const QDate& today, const QLocale& locale = QLocale());
// The checks that follow once the dates are read (drivetally-cli reads them itself).
Validation checkReportChoice(const ReportChoice& choice);

// The record-selection formula of a choice, as the engine's formula language writes it.
QString reportFormula(const ReportChoice& choice);

// Prepares a choice for the engine: fills RptMnt for the maintenance report (one
// transaction) and gives the request, or the message when there is nothing to report.
// Throws StoreError when the database fails.
struct ReportRun {
    std::optional<ReportRequest> request;
    QString refusal;
};
ReportRun runReportChoice(
    const Database& db, const QString& dataFile, const ReportChoice& choice, bool metric);

namespace ReportText {
QString automobileRequired();
QString startDateRequired();
QString endDateRequired();
QString startAfterEnd();
QString typeRequired();
QString noMaintenance();
QString allActive(); // "*** All Active ***"
} // namespace ReportText
