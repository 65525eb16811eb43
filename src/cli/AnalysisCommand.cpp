// analysis: the data analysis of one automobile, as the screen shows it, without the
// odometer question and without writing anything.
#include "analysis/AutomobileAnalysis.h"
#include "cli/AutomobileOption.h"
#include "cli/CliCommand.h"
#include "common/Clock.h"

#include <QDate>

namespace {

const char* const kRowCaptions[CostRowCount] = {"Total", "Gasoline", "Maintenance", "Other"};

void printReport(const DataAnalysisReport& report, bool metric)
{
    QTextStream& out = cliOut();
    out << "Loan/Lease Analysis\n" << report.loan.value_or(QString()) << "\n\n";
    out << "Gasoline Fill-ups Analysis\n" << report.gas.value_or(QString()) << "\n\n";
    out << "Cost Analysis\n";
    out << "\tTotal Cost\t" << (metric ? "Cost/Kilometer" : "Cost/Mile")
        << "\tCost/Week\tCost/Month\tCost/Year\n";
    for (int r = 0; r < CostRowCount; ++r) {
        out << kRowCaptions[r];
        for (int c = 0; c < CostColumnCount; ++c)
            out << '\t' << report.cost[r][c].value_or(QString());
        out << '\n';
    }
}

} // namespace

int runAnalysisCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The database file."));
    const QCommandLineOption automobile = automobileOption();
    const QCommandLineOption asOf(QStringLiteral("as-of"),
        QStringLiteral("Analyse as on this day instead of today."), QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption metric(QStringLiteral("metric"),
        QStringLiteral("Kilometers and liters instead of miles and gallons."));
    parser.addOptions({automobile, asOf, metric});
    if (const auto done = parseCliArguments(parser, arguments, 1,
            QStringLiteral("Prints the loan/lease analysis, the gasoline fill-ups analysis and the "
                           "cost table of one automobile, as the Data Analysis screen shows them. "
                           "The current odometer is taken as it is stored; nothing is written.")))
        return *done;

    QDate today = SystemClock().today();
    if (parser.isSet(asOf)) {
        const std::optional<QDate> date = cliDateOption(parser, QStringLiteral("as-of"));
        if (!date)
            return CliUsage;
        today = *date;
    }

    const QString path = parser.positionalArguments().constFirst();
    int status = CliSuccess;
    const std::optional<qint32> autKey = cliAutomobile(parser, path, status);
    if (!autKey)
        return status;

    const FixedClock clock(today);
    const DataAnalysisReport report
        = ProcessDataAnalysis(path, *autKey, clock, parser.isSet(metric), nullptr);
    if (report.failed) {
        cliErr() << analysisFailureMessage() << '\n';
        return CliFailure;
    }
    printReport(report, parser.isSet(metric));
    return CliSuccess;
}
