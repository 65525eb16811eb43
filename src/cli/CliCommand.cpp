#include "cli/CliCommand.h"

#include "store/DatabaseFile.h"
#include "store/JetConversion.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

QTextStream& cliOut()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& cliErr()
{
    static QTextStream stream(stderr);
    return stream;
}

QTextStream& cliOutBeside(const QString& output)
{
    struct stat out { };
    struct stat written { };
    const bool same = ::fstat(STDOUT_FILENO, &out) == 0
        && ::stat(QFile::encodeName(output).constData(), &written) == 0
        && out.st_dev == written.st_dev && out.st_ino == written.st_ino;
    return same ? cliErr() : cliOut();
}

QString cliUsage()
{
    QString text;
    bool first = true;
    for (const CliCommand& command : cliCommands()) {
        const QString call = QStringLiteral("drivetally-cli %1 %2")
                                 .arg(QLatin1String(command.name), command.synopsis);
        text += (first ? QStringLiteral("Usage: ") : QStringLiteral("       ")) + call
            + QLatin1Char('\n') + QStringLiteral("           ") + QLatin1String(command.summary)
            + QLatin1Char('\n');
        first = false;
    }
    text += QStringLiteral("       drivetally-cli --help | --version\n");
    text += QStringLiteral("Each command takes --help.  Exit status: 0 done, 1 refused or failed, "
                           "2 usage error.\n");
    return text;
}

namespace {
// Qt's help names the program by its path; ours names the subcommand the user typed.
QString helpText(const QCommandLineParser& parser, const QString& command)
{
    QString text = parser.helpText();
    const QString program = QCoreApplication::arguments().value(0);
    if (!program.isEmpty() && text.contains(program))
        text.replace(text.indexOf(program), program.size(), command);
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    return text;
}
} // namespace

std::optional<int> parseCliArguments(QCommandLineParser& parser, const QStringList& arguments,
    int positional, const QString& description, int atMost)
{
    parser.setApplicationDescription(description);
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    parser.addOption(help);
    if (!parser.parse(arguments)) {
        cliErr() << "drivetally-cli: " << parser.errorText() << '\n'
                 << helpText(parser, arguments.value(0));
        return CliUsage;
    }
    if (parser.isSet(help)) {
        cliOut() << helpText(parser, arguments.value(0));
        return CliSuccess;
    }
    const qsizetype given = parser.positionalArguments().size();
    if (given < positional || given > std::max(positional, atMost)) {
        cliErr() << "drivetally-cli: wrong number of arguments.\n"
                 << helpText(parser, arguments.value(0));
        return CliUsage;
    }
    return std::nullopt;
}

void printFailure(const QString& what, const QString& reason, const QString& detail)
{
    cliErr() << "drivetally-cli: " << what << " because " << reason << ".\n";
    if (!detail.isEmpty())
        cliErr() << "drivetally-cli: detail: "
                 << QString(detail).replace(QLatin1Char('\n'), QStringLiteral("; ")) << '\n';
}

CliRefusal cliRefusal(const FileCheck& check)
{
    using Verdict = FileCheck::Verdict;
    CliRefusal refusal {check.reason, check.detail};
    if (check.verdict == Verdict::MissingTables || check.verdict == Verdict::OtherColumns) {
        // Which table or column it is goes to the detail; the reason says what it means.
        refusal.reason = QStringLiteral("its tables are not those of a Drivetally database");
        refusal.detail = check.problems.join(QStringLiteral("; "))
            + (check.detail.isEmpty() ? QString() : QLatin1Char('\n') + check.detail);
    }
    return refusal;
}

bool refuseMissingOrFolder(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        cliErr() << "drivetally-cli: " << path << " is a folder, not a database file.\n";
        return true;
    }
    if (!info.exists()) {
        // A folder on the way that may not be entered hides a file that is there.
        struct stat status { };
        const int error = ::stat(QFile::encodeName(path).constData(), &status) == 0 ? 0 : errno;
        if (error != 0 && error != ENOENT && error != ENOTDIR)
            cliErr() << "drivetally-cli: " << path << " cannot be reached ("
                     << qt_error_string(error) << ").\n";
        else
            cliErr() << "drivetally-cli: " << path << " does not exist.\n";
        return true;
    }
    return false;
}

bool toldOldEngineFile(const QString& path, bool everyRow)
{
    const std::optional<OldEngineFile> old = examineOldEngineFile(path, everyRow);
    if (!old)
        return false;
    cliErr() << "drivetally-cli: " << path << " is " << old->description();
    if (old->convertible()) {
        const QString argument
            = path.contains(QLatin1Char(' ')) ? QLatin1Char('"') + path + QLatin1Char('"') : path;
        cliErr() << "; convert it with drivetally-cli convert " << argument;
    }
    cliErr() << ".\n";
    return true;
}

namespace {

std::optional<Database> openCliDatabase(const QString& path, WorkKind kind)
{
    if (refuseMissingOrFolder(path))
        return std::nullopt;
    OpenedFile opened = openForWork(path, kind);
    if (!opened.check.sound()) {
        const CliRefusal refusal = cliRefusal(opened.check);
        printFailure(kind == WorkKind::Reading
                ? QStringLiteral("%1 is not a Drivetally database that can be read").arg(path)
                : QStringLiteral("%1 was not changed").arg(path),
            refusal.reason, refusal.detail);
        return std::nullopt;
    }
    return std::move(opened.db);
}

} // namespace

std::optional<Database> openCliDatabaseForWork(const QString& path)
{
    return openCliDatabase(path, WorkKind::Writing);
}

std::optional<Database> openCliDatabaseForReading(const QString& path)
{
    return openCliDatabase(path, WorkKind::Reading);
}

std::optional<QDate> cliDateOption(const QCommandLineParser& parser, const QString& name)
{
    const QString text = parser.value(name);
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid() || text.size() != 10) {
        cliErr() << "drivetally-cli: --" << name << " takes a date as YYYY-MM-DD, not \"" << text
                 << "\".\n";
        return std::nullopt;
    }
    return date;
}
