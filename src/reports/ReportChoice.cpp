#include "reports/ReportChoice.h"

#include "common/DateText.h"
#include "store/Database.h"

namespace ReportText {
QString automobileRequired()
{
    return QStringLiteral("Automobile is a required field for all reports");
}
QString startDateRequired()
{
    return QStringLiteral("Starting Date is a required field for this report");
}
QString endDateRequired()
{
    return QStringLiteral("Ending Date is a required field for this report");
}
QString startAfterEnd()
{
    return QStringLiteral("Starting Date needs to be before the Ending Date");
}
QString typeRequired()
{
    return QStringLiteral("Maintenance Type is a required field for this report");
}
QString noMaintenance()
{
    return QStringLiteral("There are no maintenance transactions to report for this automobile");
}
QString allActive()
{
    return QStringLiteral("*** All Active ***");
}
} // namespace ReportText

const std::vector<ReportKindInfo>& reportKinds()
{
    static const std::vector<ReportKindInfo> kinds = {
        {ReportKind::Information, "cboxAutInf", "Automobile Information", "Automobile",
            "rptaut.rpt", "rptautc.rpt", " - Automobile Information", "information"},
        {ReportKind::LastOccurrence, "cboxAutLstOcc", "Automobile Last Occurance", "Automobile",
            "rptlst.rpt", "rptlstc.rpt", " - Automobile Last Occurences", "last-occurrence"},
        {ReportKind::Combined, "cboxCost", "Combined Transactions (Cost)",
            "Automobile, Start Date & End Date", "rptcst.rpt", "rptcstc.rpt",
            " - Combined Transactions", "combined"},
        {ReportKind::Gasoline, "cboxGas", "Gasoline Transactions",
            "Automobile, Start Date & End Date", "rptgas.rpt", "rptgasc.rpt",
            " - Gasoline Transactions", "gasoline"},
        {ReportKind::Maintenance, "cboxMnt", "Maintenance Transactions",
            "Automobile, Start Date, End Date & Maintenance Type", "rptmnt.rpt", "rptmntc.rpt",
            " - Maintenance Performed", "maintenance"},
        {ReportKind::Other, "cboxOth", "Other Transactions", "Automobile, Start Date & End Date",
            "rptoth.rpt", "rptothc.rpt", " - Other Transactions", "other"},
    };
    return kinds;
}

const ReportKindInfo& reportKindInfo(ReportKind kind)
{
    return reportKinds()[size_t(kind)];
}

bool usesDateRange(ReportKind kind)
{
    return kind == ReportKind::Combined || kind == ReportKind::Gasoline
        || kind == ReportKind::Maintenance || kind == ReportKind::Other;
}

Validation checkReportChoice(const ReportChoice& choice)
{
    if (usesDateRange(choice.kind) && choice.start > choice.end)
        return ValidationFailure {ReportText::startAfterEnd(), QStringLiteral("tboxDateStart")};
    if (choice.kind == ReportKind::Maintenance && !choice.types.any())
        return ValidationFailure {ReportText::typeRequired(), QStringLiteral("cboxMntApp")};
    return std::nullopt;
}

ReportCheck checkReportForm(const ReportForm& form, const QDate& today, const QLocale& locale)
{
    ReportCheck check;
    if (!form.autKey) {
        check.failure
            = ValidationFailure {ReportText::automobileRequired(), QStringLiteral("AutKey")};
        return check;
    }
    if (!form.report)
        return check;

    ReportChoice choice;
    choice.kind = *form.report;
    choice.autKey = *form.autKey;
    choice.types = form.types;
    if (usesDateRange(choice.kind)) {
        const auto start = parseDate(form.dateStart, today, locale);
        if (!start) {
            check.failure = ValidationFailure {
                ReportText::startDateRequired(), QStringLiteral("tboxDateStart")};
            return check;
        }
        const auto end = parseDate(form.dateEnd, today, locale);
        if (!end) {
            check.failure
                = ValidationFailure {ReportText::endDateRequired(), QStringLiteral("tboxDateEnd")};
            return check;
        }
        choice.start = *start;
        choice.end = *end;
    }
    check.failure = checkReportChoice(choice);
    if (!check.failure)
        check.choice = choice;
    return check;
}

namespace {

QString dateLiteral(const QDate& date)
{
    return QStringLiteral("%1,%2,%3").arg(date.year()).arg(date.month()).arg(date.day());
}

} // namespace

QString reportFormula(const ReportChoice& choice)
{
    const bool all = choice.autKey <= 0;
    const QString key = QString::number(choice.autKey);
    const QString range = dateLiteral(choice.start) + QStringLiteral(") And {Log.LogDate} <= Date(")
        + dateLiteral(choice.end) + QStringLiteral(")");
    const QString whose = all ? QStringLiteral("{Aut.AutProc} = True and ")
                              : QStringLiteral("{Log.LogAut} = ") + key + QStringLiteral(" and ");
    switch (choice.kind) {
    case ReportKind::Information:
    case ReportKind::LastOccurrence:
    case ReportKind::Maintenance:
        return all ? QStringLiteral("{Aut.AutProc} = True")
                   : QStringLiteral("{Aut.AutKey} = ") + key;
    case ReportKind::Combined:
        return whose + QStringLiteral("{Log.LogType} <> 'Pur' and {Log.LogDate} >= Date(") + range;
    case ReportKind::Gasoline:
        return whose + QStringLiteral("{Log.LogType} = 'Gas' and {Log.LogDate} >= Date(") + range;
    case ReportKind::Other:
        return whose + QStringLiteral("{Log.LogType} = 'Oth' and {Log.LogDate} >= Date(") + range;
    }
    return {};
}

ReportRun runReportChoice(
    const Database& db, const QString& dataFile, const ReportChoice& choice, bool metric)
{
    ReportRun run;
    if (choice.kind == ReportKind::Maintenance
        && RptMnt(db, choice.autKey, choice.start, choice.end, choice.types) == 0) {
        run.refusal = ReportText::noMaintenance();
        return run;
    }
    const ReportKindInfo& info = reportKindInfo(choice.kind);
    run.request = ReportRequest {QLatin1String(info.titleSuffix), dataFile, reportFormula(choice),
        QLatin1String(metric ? info.metricLayout : info.layout)};
    return run;
}
