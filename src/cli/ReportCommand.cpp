// report: one of the Reports screen's six reports, or any layout, written as a PDF file.
#include "cli/CliCommand.h"
#include "common/Clock.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportChoice.h"
#include "reports/ReportRenderer.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/StoreError.h"
#include "transactions/TransactionList.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

struct ReportOptions {
    QString file;
    QString pdf;
    QDate printed;
};

int refused(const QString& message)
{
    cliErr() << "drivetally-cli: " << message << '\n';
    return CliFailure;
}

int usageError(const QString& message)
{
    cliErr() << "drivetally-cli: " << message << "\nSee drivetally-cli report --help.\n";
    return CliUsage;
}

int render(const Database& db, const ReportRequest& request, const QString& layoutFolder,
    const ReportOptions& options)
{
    const PreparedReport prepared = prepareReport(db, request, options.printed, layoutFolder);
    if (!prepared.report)
        return refused(prepared.error);
    QString error;
    int pages = 0;
    try {
        pages = writeReportPdf(*prepared.report, options.pdf, options.file, &error);
    } catch (const StoreError& e) {
        printFailure(
            QStringLiteral("could not write %1").arg(QDir::toNativeSeparators(options.pdf)),
            e.reason(), e.detail());
        return CliFailure;
    }
    if (pages == 0)
        return refused(QStringLiteral("could not write %1: %2.")
                           .arg(QDir::toNativeSeparators(options.pdf), error));
    cliOutBeside(options.pdf) << "Wrote " << QDir::toNativeSeparators(options.pdf) << ": "
                              << prepared.report->head().title << ", " << pages
                              << (pages == 1 ? " page" : " pages") << ".\n";
    return CliSuccess;
}

// One of the six reports, chosen and checked as the Reports screen does.
int reportOfScreen(
    const QString& name, const QCommandLineParser& parser, const ReportOptions& options)
{
    const auto kind = std::find_if(reportKinds().begin(), reportKinds().end(),
        [&](const ReportKindInfo& info) { return name == QLatin1String(info.cliName); });
    if (kind == reportKinds().end()) {
        QStringList names;
        for (const ReportKindInfo& info : reportKinds())
            names.append(QLatin1String(info.cliName));
        return usageError(QStringLiteral("REPORT is one of %1, not \"%2\".")
                              .arg(names.join(QStringLiteral(", ")), name));
    }
    ReportChoice choice;
    choice.kind = kind->kind;
    if (parser.isSet(QStringLiteral("automobile"))) {
        bool ok = false;
        choice.autKey = parser.value(QStringLiteral("automobile")).toInt(&ok);
        if (!ok || choice.autKey <= 0)
            return usageError(QStringLiteral("--automobile takes an automobile's key, a number."));
    }
    choice.start = QDate(1900, 1, 1);
    choice.end = QDate(9999, 12, 31);
    for (const auto& [option, date] : {std::pair {QStringLiteral("from"), &choice.start},
             std::pair {QStringLiteral("to"), &choice.end}}) {
        if (!parser.isSet(option))
            continue;
        const auto given = cliDateOption(parser, option);
        if (!given)
            return CliUsage;
        *date = *given;
    }
    if (parser.isSet(QStringLiteral("types"))) {
        const auto types = MaintenanceTypes::fromLetters(parser.value(QStringLiteral("types")));
        if (!types)
            return usageError(QStringLiteral("--types takes the letters A, M, O, R and S."));
        choice.types = *types;
    }
    const bool metric = parser.isSet(QStringLiteral("metric"));

    try {
        const std::optional<Database> opened = openCliDatabaseForReading(options.file);
        if (!opened)
            return CliFailure;
        const Database& db = *opened;
        // The screen offers every active automobile, and all of them when there is one.
        const QList<AutomobileChoice> entries = filterEntries(db);
        const bool offered = std::any_of(entries.begin(), entries.end(),
            [&](const AutomobileChoice& entry) { return entry.key == choice.autKey; });
        if (!offered)
            return refused(ReportText::automobileRequired());
        if (const Validation failure = checkReportChoice(choice))
            return refused(failure->message);
        // The maintenance report's rows are worked out into a table of this connection's own,
        // which the layout then reads: printing a report writes nothing into the file.
        if (choice.kind == ReportKind::Maintenance)
            useTemporaryWorkTable(db, QStringLiteral("RptMnt"));
        const ReportRun run = runReportChoice(db, options.file, choice, metric);
        if (!run.request)
            return refused(run.refusal);
        return render(db, *run.request, reportLayoutFolder(), options);
    } catch (const StoreError& e) {
        printFailure(QStringLiteral("%1 is not a Drivetally database that can be read")
                         .arg(QDir::toNativeSeparators(options.file)),
            e.reason(), e.detail());
        return CliFailure;
    }
}

// Any layout with any selection formula; nothing is written to the database.
int reportOfLayout(const QString& layout, const QString& formula, const ReportOptions& options)
{
    if (!layout.endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive))
        return usageError(QStringLiteral("--layout takes a layout file such as rptgas.rpt."));
    // A bare name is one of the program's layouts; a path names a layout of one's own.
    const bool ownFile = layout.contains(QLatin1Char('/'));
    const QFileInfo info(layout);
    const QString folder = ownFile ? info.absolutePath() : reportLayoutFolder();
    const ReportRequest request {QString(), options.file, formula, info.fileName()};
    const std::optional<Database> db = openCliDatabaseForReading(options.file);
    if (!db)
        return CliFailure;
    return render(*db, request, folder, options);
}

} // namespace

int runReportCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The database file."));
    parser.addPositionalArgument(QStringLiteral("REPORT"),
        QStringLiteral("information, last-occurrence, combined, gasoline, maintenance or other "
                       "(not with --layout)."));
    const QCommandLineOption pdf(QStringLiteral("pdf"),
        QStringLiteral("The PDF file to write (required)."), QStringLiteral("OUT.pdf"));
    const QCommandLineOption automobile(QStringLiteral("automobile"),
        QStringLiteral("Only this active automobile, by its key; without it, every active one."),
        QStringLiteral("KEY"));
    const QCommandLineOption from(QStringLiteral("from"),
        QStringLiteral("First day of the transactions listed (default 1900-01-01)."),
        QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption to(QStringLiteral("to"),
        QStringLiteral("Last day of the transactions listed (default 9999-12-31)."),
        QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption types(QStringLiteral("types"),
        QStringLiteral("Maintenance report: the task types, A Appearance, M Maintenance, O Other, "
                       "R Repair, S Safety (default AMORS)."),
        QStringLiteral("AMORS"));
    const QCommandLineOption metric(QStringLiteral("metric"),
        QStringLiteral("Kilometers and liters instead of miles and gallons."));
    const QCommandLineOption layout(QStringLiteral("layout"),
        QStringLiteral("Render this layout (one of the program's, or a path) instead of a REPORT."),
        QStringLiteral("NAME.rpt"));
    const QCommandLineOption formula(QStringLiteral("formula"),
        QStringLiteral("With --layout: the selection formula (default: every row)."),
        QStringLiteral("TEXT"));
    const QCommandLineOption asOf(QStringLiteral("as-of"),
        QStringLiteral("The date printed on the pages instead of today."),
        QStringLiteral("YYYY-MM-DD"));
    parser.addOptions({pdf, automobile, from, to, types, metric, layout, formula, asOf});

    const bool byLayout = std::any_of(arguments.begin(), arguments.end(), [](const QString& a) {
        return a == QLatin1String("--layout") || a.startsWith(QLatin1String("--layout="));
    });
    if (const auto done = parseCliArguments(parser, arguments, byLayout ? 1 : 2,
            QStringLiteral("Writes a report of a Drivetally database as a PDF file: one of the "
                           "Reports screen's six, chosen as on the screen, or any layout with a "
                           "selection formula.")))
        return *done;

    ReportOptions options;
    options.file = QFileInfo(parser.positionalArguments().constFirst()).absoluteFilePath();
    if (!parser.isSet(pdf))
        return usageError(QStringLiteral("--pdf OUT.pdf is required."));
    options.pdf = QFileInfo(parser.value(pdf)).absoluteFilePath();
    options.printed = SystemClock().today();
    if (parser.isSet(asOf)) {
        const auto date = cliDateOption(parser, QStringLiteral("as-of"));
        if (!date)
            return CliUsage;
        options.printed = *date;
    }
    if (refuseMissingOrFolder(options.file))
        return CliFailure;

    if (byLayout) {
        for (const QCommandLineOption* screenOnly : {&automobile, &from, &to, &types, &metric}) {
            if (parser.isSet(*screenOnly))
                return usageError(QStringLiteral("--%1 goes with a REPORT, not with --layout.")
                                      .arg(screenOnly->names().constFirst()));
        }
        return reportOfLayout(parser.value(layout), parser.value(formula), options);
    }
    if (parser.isSet(formula))
        return usageError(QStringLiteral("--formula goes with --layout."));
    return reportOfScreen(parser.positionalArguments().at(1), parser, options);
}
