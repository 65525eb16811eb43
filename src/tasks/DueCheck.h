#pragma once

#include "common/Validation.h"
#include "reports/ReportBuilder.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>
#include <optional>

class Database;
class Prompts;

// Which upkeep tasks are due: by time since the task was last done and by distance since then,
// measured to a reference date and a reference distance.

// One checked task, as stored: empty intervals and last occurrences are null.
struct DueTask {
    QString description;
    QVariant months;
    QVariant miles;
    QDate lastDate;
    QVariant lastMile;
};

// How far a task is overdue on each count; no value where it is not due on that count.
struct Overdue {
    std::optional<qint64> days;
    std::optional<qint64> distance;

    bool isDue() const { return days.has_value() || distance.has_value(); }
};

// The due rules. By time: the last date (or else the purchase date) plus the interval in
// calendar months, the day clamped to the month's end, earlier than the reference date. By
// distance: the last mileage (or else 0) plus the interval, less than the reference distance.
// Equality is not due.
Overdue overdueBy(const DueTask& task, const QDate& purchaseDate, const QDate& referenceDate,
    qint64 referenceDistance);

// "5 days overdue", "500 miles overdue" (or kilometers), or both joined by " and ".
QString overdueText(const Overdue& overdue, bool metric, const QLocale& locale = QLocale());

// An automobile as the checks read it.
struct DueAutomobile {
    qint32 key = 0;
    QString name;
    QVariant odometer;
    QDate odometerDate;
    QDate purchaseDate;
    QVariant startMileage; // the start-up check's estimate only
};

struct DueItem {
    QString description;
    QString overdue;
};

// One automobile's result: the distance it was measured at and its due tasks, by description.
struct AutomobileDue {
    qint32 autKey = 0;
    QString name;
    qint64 referenceDistance = 0;
    QList<DueItem> items;
};

// The automobiles of a check: one by key (0 = every active one, by name).
QList<DueAutomobile> automobilesToCheck(const Database& db, qint32 autKey);
// The automobiles marked for the start-up check, by name.
QList<DueAutomobile> automobilesForStartupCheck(const Database& db);

// The list the screens show: per automobile its line, then two lines per due task or the line
// saying none is needed. The start-up check shows the distance used after each name.
enum class DueListStyle { OnDemand, StartUp };
QStringList dueListLines(
    const QList<AutomobileDue>& result, DueListStyle style, const QLocale& locale = QLocale());
bool anythingDue(const QList<AutomobileDue>& result);

// The on-demand check's inputs as typed.
struct TaskCheckForm {
    bool automobileChosen = false;
    qint32 autKey = 0; // 0 = all active automobiles
    bool mileagePrompt = false;
    QString padDays;
    QString padMiles;
};

Validation validateTaskCheck(
    const TaskCheckForm& form, bool metric, const QLocale& locale = QLocale());

// What a run of the on-demand check shows and wrote.
struct TaskCheckRun {
    QList<AutomobileDue> automobiles;
    QStringList lines;
    int rowsWritten = 0;
};

// The on-demand check of a validated form: asks for each automobile's odometer first when the
// form says so, then in one transaction writes the odometers the user changed, empties the
// report table RptChk and fills it with one row per due task, numbered across automobiles.
TaskCheckRun ProcessTaskCheck(const Database& db, Prompts& prompts, const TaskCheckForm& form,
    const QDate& today, bool metric, const QLocale& locale = QLocale());

// The same check without prompt and without writing anything (the command line).
TaskCheckRun previewTaskCheck(const Database& db, const TaskCheckForm& form, const QDate& today,
    bool metric, const QLocale& locale = QLocale());

// The start-up check's estimate of today's odometer: the average distance per day between the
// purchase and the last reading carried forward to today, rounded half to even; the recorded
// reading when something is missing, the reading is not above 0, or it was taken on the day
// of purchase.
qint64 estimatedOdometer(const DueAutomobile& automobile, const QDate& today);

struct StartupCheckResult {
    QList<AutomobileDue> automobiles;
    QStringList lines;
    bool anythingDue = false;
};

// The start-up check of the database at `path`, read only, never asking: no value on any
// failure (no path, a missing or unreadable file, no version record, another version), which
// the caller treats as nothing due.
std::optional<StartupCheckResult> StartupTaskCheck(
    const QString& path, const QDate& today, bool metric, const QLocale& locale = QLocale());

// The print of the latest run: every row of RptChk when all active automobiles were processed
// (key 0), else that automobile's rows.
ReportRequest taskCheckPrintRequest(const QString& databasePath, qint32 processedAutKey);

// Texts of the check, shared with the tests.
namespace DueCheckText {
QString allActive();
QString noneNeeded();
QString automobileRequired();
QString padDaysInvalid();
QString padMilesInvalid(bool metric);
QString changedAutomobile();
} // namespace DueCheckText
