// due: the task check for schedulers, with an optional reminder on the desktop.
#include "cli/CliCommand.h"
#include "cli/CliNumber.h"
#include "cli/DesktopNotification.h"
#include "common/Clock.h"
#include "common/Settings.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "tasks/DueCheck.h"
#include "tasks/DueNotice.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>

namespace {

struct DueOptions {
    QString file;
    QDate asOf;
    bool metric = false;
    bool startup = false;
    bool notify = false;
    // The start-up check of the database the program used last: the program's own start-up
    // check (drivetally /C) shows the same, so the reminder offers it.
    bool lastUsed = false;
    qint32 autKey = 0;
    QString padDays;
    QString padDistance;
};

// How long a reminder waits for its "Open Task Check" while the desktop shows it.
constexpr std::chrono::minutes kNoticeWait {30};

// The program's start-up check, beside this program when it is there (an installed or a
// built copy), else on the PATH.
void openStartupCheck()
{
    const QFileInfo beside(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("drivetally")));
    const QString program
        = beside.isExecutable() ? beside.absoluteFilePath() : QStringLiteral("drivetally");
    if (!QProcess::startDetached(program, {QStringLiteral("/C")}))
        cliErr() << "drivetally-cli: the task check could not be opened: " << program
                 << " did not start.\n";
}

// The reminder: one line per automobile with due tasks. Checking the database used last, it
// offers to open the task check.
void notify(const QList<AutomobileDue>& result, const DueOptions& options)
{
    DesktopNotice notice = dueNotice(result);
    if (options.lastUsed)
        notice.action = QStringLiteral("Open Task Check");
    QString whyNot;
    switch (showDesktopNotice(notice, kNoticeWait, &whyNot)) {
    case NoticeAnswer::NotShown:
        cliErr() << "drivetally-cli: no desktop notification was shown: " << whyNot << '\n';
        break;
    case NoticeAnswer::Shown:
        break;
    case NoticeAnswer::ActionChosen:
        openStartupCheck();
        break;
    }
}

int finish(const QStringList& lines, const QList<AutomobileDue>& result, const DueOptions& options)
{
    for (const QString& line : lines)
        cliOut() << line << '\n';
    cliOut().flush();
    const bool due = anythingDue(result);
    if (due && options.notify)
        notify(result, options);
    return due ? CliDue : CliSuccess;
}

int runStartup(const DueOptions& options)
{
    // The start-up check passes over a file it cannot use in silence; here the user is told.
    if (!openCliDatabaseForReading(options.file))
        return CliFailure;
    const std::optional<StartupCheckResult> result
        = StartupTaskCheck(options.file, options.asOf, options.metric, QLocale::c());
    if (!result) {
        cliErr() << "drivetally-cli: " << options.file
                 << " is not a Drivetally database of version 2.0 that can be read.\n";
        return CliFailure;
    }
    return finish(result->lines, result->automobiles, options);
}

int runOnDemand(const DueOptions& options)
{
    TaskCheckForm form;
    form.automobileChosen = true;
    form.autKey = options.autKey;
    form.padDays = options.padDays;
    form.padMiles = options.padDistance;
    // Plain numbers only (checked with the options); the check reads them as the C locale
    // writes them.
    const Validation refusal = validateTaskCheck(form, options.metric, QLocale::c());
    if (refusal) {
        cliErr() << "drivetally-cli: " << refusal->message << '\n';
        return CliFailure;
    }
    try {
        const std::optional<Database> opened = openCliDatabaseForReading(options.file);
        if (!opened)
            return CliFailure;
        const Database& db = *opened;
        if (options.autKey != 0
            && db.scalar(
                     QStringLiteral("SELECT count(*) FROM Aut WHERE AutKey = ?"), {options.autKey})
                    .toInt()
                == 0) {
            cliErr() << "drivetally-cli: " << options.file << " has no automobile with the key "
                     << options.autKey << ".\n";
            return CliFailure;
        }
        const TaskCheckRun run
            = previewTaskCheck(db, form, options.asOf, options.metric, QLocale::c());
        return finish(run.lines, run.automobiles, options);
    } catch (const StoreError& e) {
        printFailure(
            QStringLiteral("%1 is not a Drivetally database that can be read").arg(options.file),
            e.reason(), e.detail());
        return CliFailure;
    }
}

} // namespace

int runDueCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"),
        QStringLiteral("The database file (with --startup: the one used last when left out)."));
    const QCommandLineOption automobile(QStringLiteral("automobile"),
        QStringLiteral("Check only the automobile with this key (all active ones without it)."),
        QStringLiteral("KEY"));
    const QCommandLineOption padDays(QStringLiteral("pad-days"),
        QStringLiteral("Look ahead this many days."), QStringLiteral("N"));
    const QCommandLineOption padDistance(QStringLiteral("pad-distance"),
        QStringLiteral("Look ahead this many miles (or kilometers)."), QStringLiteral("N"));
    const QCommandLineOption asOf(QStringLiteral("as-of"),
        QStringLiteral("Check as on this day instead of today."), QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption metric(
        QStringLiteral("metric"), QStringLiteral("Speak of kilometers instead of miles."));
    const QCommandLineOption startup(QStringLiteral("startup"),
        QStringLiteral("The start-up check instead: the automobiles marked for it, each at an "
                       "estimate of today's odometer."));
    const QCommandLineOption notifyOption(QStringLiteral("notify"),
        QStringLiteral("Also show a desktop notification when something is due."));
    parser.addOptions({automobile, padDays, padDistance, asOf, metric, startup, notifyOption});
    if (const auto done = parseCliArguments(parser, arguments, 0,
            QStringLiteral("Lists the upkeep tasks that are due, as the Task Check does, without "
                           "asking or writing anything.  With --startup FILE may be left out: "
                           "the database used last is checked, in the units of the program's "
                           "options, as drivetally /C checks it.  Exit status: 0 nothing is "
                           "due, 3 something is due, 1 failed, 2 usage error."),
            1))
        return *done;

    DueOptions options;
    options.metric = parser.isSet(metric);
    options.startup = parser.isSet(startup);
    const auto settings = Settings::forUser();
    if (!parser.positionalArguments().isEmpty()) {
        options.file = parser.positionalArguments().constFirst();
    } else if (options.startup) {
        options.file = settings->lastDbOpen();
        options.metric = options.metric || settings->metric();
    } else {
        cliErr() << "drivetally-cli: FILE is needed without --startup.\n";
        return CliUsage;
    }
    options.lastUsed = options.startup && !settings->lastDbOpen().isEmpty()
        && QFileInfo(options.file) == QFileInfo(settings->lastDbOpen());
    options.notify = parser.isSet(notifyOption);
    options.padDays = parser.value(padDays);
    options.padDistance = parser.value(padDistance);
    options.asOf = SystemClock().today();
    if (parser.isSet(asOf)) {
        const std::optional<QDate> date = cliDateOption(parser, QStringLiteral("as-of"));
        if (!date)
            return CliUsage;
        options.asOf = *date;
    }
    if (parser.isSet(automobile)) {
        bool ok = false;
        options.autKey = parser.value(automobile).toInt(&ok);
        if (!ok || options.autKey <= 0) {
            cliErr() << "drivetally-cli: --automobile takes an automobile's key, a whole number "
                        "above 0.\n";
            return CliUsage;
        }
    }
    for (const QCommandLineOption* look : {&padDays, &padDistance}) {
        const QString name = look->names().constFirst();
        if (!parser.value(name).isEmpty() && !cliNumberOption(parser, name))
            return CliUsage;
    }
    if (options.startup
        && (parser.isSet(automobile) || parser.isSet(padDays) || parser.isSet(padDistance))) {
        cliErr() << "drivetally-cli: --startup checks the automobiles marked for it with no "
                    "look-ahead; --automobile, --pad-days and --pad-distance do not go with it.\n";
        return CliUsage;
    }
    if (parser.positionalArguments().isEmpty() && options.file.isEmpty()) {
        cliErr() << "drivetally-cli: no database was opened last; there is nothing to check.\n";
        return CliSuccess;
    }
    return options.startup ? runStartup(options) : runOnDemand(options);
}
