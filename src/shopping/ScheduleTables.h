#pragma once

#include "reports/ReportBuilder.h"
#include "shopping/Calculators.h"

class Database;

// Replaces the schedule in the work tables: RptLn1 gets the header row, RptLn2 the opening
// row and one row per month, in one transaction. A lease is told by its sales tax. A schedule
// whose numbers cannot be counted in cents is refused, and the tables keep what they had.
Validation writeSchedule(const Database& db, const ScheduleInput& input);

// The print of the schedule just written.
ReportRequest loanPrintRequest(const QString& databasePath);
ReportRequest leasePrintRequest(const QString& databasePath);
