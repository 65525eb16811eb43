#include "tasks/DueCheck.h"

#include "common/DateText.h"
#include "common/FieldChecks.h"
#include "common/Format.h"
#include "common/NumberParse.h"
#include "common/Prompts.h"
#include "common/Rounding.h"
#include "store/Database.h"
#include "store/Statement.h"
#include "store/StoreError.h"
#include "tasks/Tasks.h"
#include "transactions/OdometerOffer.h"
#include "vehicles/OdometerQuestion.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kAutomobileColumns
    = QStringLiteral("AutKey, AutNam, AutOdo, AutOdoDate, AutPurDate, AutStrMile");

// RptChk holds 40 characters of the description and 50 of the overdue text.
constexpr int kRowDescriptionChars = 40;
constexpr int kRowOverdueChars = 50;

QDate dateOf(const QVariant& value)
{
    return value.isNull() ? QDate() : fromDbDate(value.toString());
}

QList<DueAutomobile> readAutomobiles(
    const Database& db, const QString& sql, const QVariantList& binds)
{
    QList<DueAutomobile> automobiles;
    QSqlQuery q = db.query(sql, binds);
    while (q.next()) {
        DueAutomobile a;
        a.key = q.value(0).toInt();
        a.name = q.value(1).toString();
        a.odometer = q.value(2);
        a.odometerDate = dateOf(q.value(3));
        a.purchaseDate = dateOf(q.value(4));
        a.startMileage = q.value(5);
        automobiles.append(a);
    }
    return automobiles;
}

// A pad field: empty, or a number of whole days or a distance within the range of a Long.
bool isPadText(const QString& text, const QLocale& locale)
{
    if (text.isEmpty())
        return true;
    const std::optional<double> value = parseNumber(text, locale, NumberReading::Grouped);
    return value && std::isfinite(*value)
        && std::fabs(roundHalfEven(*value)) <= std::numeric_limits<qint32>::max();
}

std::optional<double> padValue(const QString& text, const QLocale& locale)
{
    if (text.isEmpty())
        return std::nullopt;
    return parseNumber(text, locale, NumberReading::Grouped);
}

// The base date plus whole calendar months, the day clamped to the month's last day. No value
// past the years a date can sensibly hold (the calendar's own arithmetic would wrap round).
std::optional<QDate> addCalendarMonths(const QDate& base, qint64 months)
{
    constexpr qint64 kLastYear = 999999;
    const qint64 index = qint64(base.year()) * 12 + (base.month() - 1) + months;
    const qint64 year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    if (year < 1 || year > kLastYear)
        return std::nullopt;
    const int y = static_cast<int>(year);
    const int m = static_cast<int>(index - year * 12) + 1;
    return QDate(y, m, std::min(base.day(), QDate(y, m, 1).daysInMonth()));
}

qint64 odometerOf(const DueAutomobile& automobile)
{
    return automobile.odometer.isNull() ? 0 : automobile.odometer.toLongLong();
}

// The reference values of a run: today plus Pad Days, and the odometer plus Pad Mileage.
struct Reference {
    QDate date;
    std::optional<double> padMiles;

    qint64 distanceOf(const DueAutomobile& automobile) const
    {
        const qint64 odometer = odometerOf(automobile);
        if (!padMiles)
            return odometer;
        return static_cast<qint64>(roundHalfEven(static_cast<double>(odometer) + *padMiles));
    }
};

Reference referenceOf(const TaskCheckForm& form, const QDate& today, const QLocale& locale)
{
    Reference reference;
    reference.date = today;
    if (const auto days = padValue(form.padDays, locale))
        reference.date = today.addDays(static_cast<qint64>(roundHalfEven(*days)));
    reference.padMiles = padValue(form.padMiles, locale);
    return reference;
}

// The check reads every checked task of every active automobile and may write thousands of
// rows: Qt's value objects per field cost more than the engine's own work there.
const QString kCheckingTheTasks = QStringLiteral("Checking the tasks");

QVariant numberOrNull(const Statement& row, int column)
{
    return row.isNull(column) ? QVariant() : QVariant(row.int64At(column));
}

QList<AutomobileDue> checkAutomobiles(const Database& db, const QList<DueAutomobile>& automobiles,
    const Reference& reference, bool metric, const QLocale& locale)
{
    QList<AutomobileDue> result;
    result.reserve(automobiles.size());
    Statement tasks(db,
        "SELECT CatDesc, CatOccMths, CatOccMile, CatLstDate, CatLstMile FROM AutCat "
        "WHERE CatAut = ? AND CatChk = ? ORDER BY CatDesc, CatKey",
        kCheckingTheTasks);
    const QString checked = checkYes();
    for (const DueAutomobile& automobile : automobiles) {
        AutomobileDue due;
        due.autKey = automobile.key;
        due.name = automobile.name;
        due.referenceDistance = reference.distanceOf(automobile);
        tasks.reset();
        tasks.bind(1, automobile.key);
        tasks.bind(2, checked);
        while (tasks.next()) {
            DueTask task;
            task.months = numberOrNull(tasks, 1);
            task.miles = numberOrNull(tasks, 2);
            task.lastDate = tasks.dateAt(3);
            task.lastMile = numberOrNull(tasks, 4);
            const Overdue overdue
                = overdueBy(task, automobile.purchaseDate, reference.date, due.referenceDistance);
            if (overdue.isDue()) {
                due.items.append({tasks.textAt(0), overdueText(overdue, metric, locale)});
            }
        }
        result.append(due);
    }
    return result;
}

void writeReportRows(const Database& db, const QList<AutomobileDue>& result, int& rowsWritten)
{
    db.exec(QStringLiteral("DELETE FROM RptChk"));
    Statement insert(db,
        "INSERT INTO RptChk (RptChkKey, RptChkAut, RptChkFld, RptChkDiff) VALUES (?, ?, ?, ?)",
        kCheckingTheTasks);
    int number = 0;
    for (const AutomobileDue& automobile : result) {
        for (const DueItem& item : automobile.items) {
            insert.bind(1, ++number);
            insert.bind(2, automobile.autKey);
            insert.bind(3, leftCharacters(item.description, kRowDescriptionChars));
            insert.bind(4, leftCharacters(item.overdue, kRowOverdueChars));
            insert.run();
        }
    }
    rowsWritten = number;
}

} // namespace

Overdue overdueBy(const DueTask& task, const QDate& purchaseDate, const QDate& referenceDate,
    qint64 referenceDistance)
{
    Overdue overdue;
    if (!task.months.isNull()) {
        const QDate base = task.lastDate.isValid() ? task.lastDate : purchaseDate;
        if (base.isValid() && referenceDate.isValid()) {
            const std::optional<QDate> due = addCalendarMonths(base, task.months.toLongLong());
            if (due && *due < referenceDate)
                overdue.days = due->daysTo(referenceDate);
        }
    }
    if (!task.miles.isNull()) {
        // Without a last occurrence the interval counts from odometer 0.
        const qint64 from = task.lastMile.isNull() ? 0 : task.lastMile.toLongLong();
        const qint64 dueAt = from + task.miles.toLongLong();
        if (dueAt < referenceDistance)
            overdue.distance = referenceDistance - dueAt;
    }
    return overdue;
}

QString overdueText(const Overdue& overdue, bool metric, const QLocale& locale)
{
    QStringList parts;
    if (overdue.days) {
        parts << formatPattern(static_cast<double>(*overdue.days), QStringLiteral("#,##0"), locale)
                + QStringLiteral(" days overdue");
    }
    if (overdue.distance) {
        parts << formatPattern(
                     static_cast<double>(*overdue.distance), QStringLiteral("#,###,##0"), locale)
                + (metric ? QStringLiteral(" kilometers overdue")
                          : QStringLiteral(" miles overdue"));
    }
    return parts.join(QStringLiteral(" and "));
}

QList<DueAutomobile> automobilesToCheck(const Database& db, qint32 autKey)
{
    if (autKey != 0) {
        return readAutomobiles(db,
            QStringLiteral("SELECT %1 FROM Aut WHERE AutKey = ?").arg(kAutomobileColumns),
            {autKey});
    }
    return readAutomobiles(db,
        QStringLiteral("SELECT %1 FROM Aut WHERE AutProc = -1 ORDER BY AutNam, AutKey")
            .arg(kAutomobileColumns),
        {});
}

QList<DueAutomobile> automobilesForStartupCheck(const Database& db)
{
    return readAutomobiles(db,
        QStringLiteral("SELECT %1 FROM Aut WHERE AutStrChk = -1 ORDER BY AutNam, AutKey")
            .arg(kAutomobileColumns),
        {});
}

QStringList dueListLines(
    const QList<AutomobileDue>& result, DueListStyle style, const QLocale& locale)
{
    const QString taskIndent(10, QLatin1Char(' '));
    const QString overdueIndent(20, QLatin1Char(' '));
    QStringList lines;
    for (const AutomobileDue& automobile : result) {
        if (style == DueListStyle::StartUp) {
            lines << automobile.name + QStringLiteral(" (")
                    + formatPattern(static_cast<double>(automobile.referenceDistance),
                        QStringLiteral("#,##0"), locale)
                    + QLatin1Char(')');
        } else {
            lines << automobile.name;
        }
        for (const DueItem& item : automobile.items)
            lines << taskIndent + item.description << overdueIndent + item.overdue;
        if (automobile.items.isEmpty())
            lines << DueCheckText::noneNeeded();
    }
    return lines;
}

bool anythingDue(const QList<AutomobileDue>& result)
{
    return std::any_of(result.begin(), result.end(),
        [](const AutomobileDue& automobile) { return !automobile.items.isEmpty(); });
}

Validation validateTaskCheck(const TaskCheckForm& form, bool metric, const QLocale& locale)
{
    if (!form.automobileChosen)
        return ValidationFailure {DueCheckText::automobileRequired(), QStringLiteral("AutKey")};
    if (!isPadText(form.padDays, locale))
        return ValidationFailure {DueCheckText::padDaysInvalid(), QStringLiteral("tboxPadDays")};
    if (!isPadText(form.padMiles, locale)) {
        return ValidationFailure {
            DueCheckText::padMilesInvalid(metric), QStringLiteral("tboxPadMiles")};
    }
    return std::nullopt;
}

TaskCheckRun ProcessTaskCheck(const Database& db, Prompts& prompts, const TaskCheckForm& form,
    const QDate& today, bool metric, const QLocale& locale)
{
    QList<DueAutomobile> automobiles = automobilesToCheck(db, form.autKey);
    // Every question comes before the transaction, so that no write waits on the user.
    QList<QPair<qint32, qint32>> odometers;
    if (form.mileagePrompt) {
        for (DueAutomobile& automobile : automobiles) {
            if (const auto odometer = askCurrentOdometer(
                    prompts, automobile.name, metric, odometerOf(automobile), locale)) {
                automobile.odometer = *odometer;
                odometers.append({automobile.key, *odometer});
            }
        }
    }

    TaskCheckRun run;
    Transaction transaction(db);
    for (const auto& [autKey, odometer] : odometers)
        applyOdometerUpdate(db, autKey, odometer, today);
    run.automobiles
        = checkAutomobiles(db, automobiles, referenceOf(form, today, locale), metric, locale);
    writeReportRows(db, run.automobiles, run.rowsWritten);
    transaction.commit();
    run.lines = dueListLines(run.automobiles, DueListStyle::OnDemand, locale);
    return run;
}

TaskCheckRun previewTaskCheck(const Database& db, const TaskCheckForm& form, const QDate& today,
    bool metric, const QLocale& locale)
{
    TaskCheckRun run;
    run.automobiles = checkAutomobiles(
        db, automobilesToCheck(db, form.autKey), referenceOf(form, today, locale), metric, locale);
    run.lines = dueListLines(run.automobiles, DueListStyle::OnDemand, locale);
    return run;
}

qint64 estimatedOdometer(const DueAutomobile& automobile, const QDate& today)
{
    const qint64 recorded = odometerOf(automobile);
    if (automobile.odometer.isNull() || automobile.startMileage.isNull()
        || !automobile.odometerDate.isValid() || !automobile.purchaseDate.isValid()
        || recorded <= 0)
        return recorded;
    const qint64 measuredDays = automobile.purchaseDate.daysTo(automobile.odometerDate);
    // A reading taken on the day of purchase tells no distance per day.
    if (measuredDays == 0)
        return recorded;
    const double start = automobile.startMileage.toDouble();
    const double estimate = start
        + static_cast<double>(automobile.purchaseDate.daysTo(today))
            * (static_cast<double>(recorded) - start) / static_cast<double>(measuredDays);
    return static_cast<qint64>(roundHalfEven(estimate));
}

std::optional<StartupCheckResult> StartupTaskCheck(
    const QString& path, const QDate& today, bool metric, const QLocale& locale)
{
    if (path.isEmpty())
        return std::nullopt;
    try {
        const Database db = Database::open(path, Database::Access::ReadOnly);
        const QVariant version = db.scalar(QStringLiteral("SELECT OptDBVers FROM Opt"));
        if (version.isNull() || version.toDouble() != 2.0)
            return std::nullopt;
        QList<DueAutomobile> automobiles = automobilesForStartupCheck(db);
        for (DueAutomobile& automobile : automobiles)
            automobile.odometer = estimatedOdometer(automobile, today);
        Reference reference;
        reference.date = today;
        StartupCheckResult result;
        result.automobiles = checkAutomobiles(db, automobiles, reference, metric, locale);
        result.lines = dueListLines(result.automobiles, DueListStyle::StartUp, locale);
        result.anythingDue = anythingDue(result.automobiles);
        return result;
    } catch (const StoreError&) {
        return std::nullopt;
    }
}

ReportRequest taskCheckPrintRequest(const QString& databasePath, qint32 processedAutKey)
{
    ReportRequest request;
    request.titleSuffix = QStringLiteral(" - Maintenance and Upkeep Due");
    request.dataFile = databasePath;
    request.layout = QStringLiteral("rptchk.rpt");
    if (processedAutKey != 0)
        request.formula
            = QStringLiteral("{RptChk.RptChkAut} = ") + QString::number(processedAutKey);
    return request;
}

namespace DueCheckText {

QString allActive()
{
    return QStringLiteral("*** All Active ***");
}

QString noneNeeded()
{
    return QStringLiteral("          None needed at this time");
}

QString automobileRequired()
{
    return QStringLiteral("Automobile is a required field");
}

QString padDaysInvalid()
{
    return QStringLiteral("Pad Days is not a valid number");
}

QString padMilesInvalid(bool metric)
{
    return metric ? QStringLiteral("Pad Kilometers is not a valid number")
                  : QStringLiteral("Pad Mileage is not a valid number");
}

QString changedAutomobile()
{
    return QStringLiteral("You have changed the automobile and not processed that auto.  To "
                          "print the current auto you must process it first.");
}

} // namespace DueCheckText
