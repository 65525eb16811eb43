#include "shell/StartUp.h"

#include "common/Prompts.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

bool isStartupCheckMode(const QStringList& arguments)
{
    return arguments.join(QLatin1Char(' ')).toUpper() == QStringLiteral("/C");
}

ProgramArguments parseProgramArguments(const QStringList& arguments, const QString& workingFolder)
{
    using Mode = ProgramArguments::Mode;
    if (isStartupCheckMode(arguments))
        return {Mode::StartupCheck, {}};
    QStringList files;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (!optionsEnded && argument.startsWith(QLatin1Char('-'))) {
            if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h"))
                return {Mode::Help, {}};
            if (argument == QStringLiteral("--version") || argument == QStringLiteral("-v"))
                return {Mode::Version, {}};
            optionsEnded = argument == QStringLiteral("--");
            continue;
        }
        files << argument;
    }
    if (files.size() != 1 || files.constFirst().isEmpty())
        return {};
    QString file = files.constFirst();
    // A URL: file:/..., file:///... or another scheme's, which is no local file.
    static const QRegularExpression scheme(
        QStringLiteral("^(file:|[a-z][a-z0-9+.-]*://)"), QRegularExpression::CaseInsensitiveOption);
    if (scheme.match(file).hasMatch()) {
        const QUrl url(file);
        if (!url.isLocalFile())
            return {};
        file = url.toLocalFile();
    }
    return {Mode::Normal, QDir::cleanPath(QDir(workingFolder).absoluteFilePath(file))};
}

QString SingleInstance::defaultLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QString user = qEnvironmentVariable("USER", QStringLiteral("user"));
    return QDir(folder).filePath(QStringLiteral("drivetally-%1.lock").arg(user));
}

SingleInstance::SingleInstance(const QString& lockPath)
    : m_path(lockPath)
    , m_lock(std::make_unique<QLockFile>(lockPath))
{
    // Only a lock whose process is gone is stale; a live one is never taken over by age.
    m_lock->setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    return m_lock->tryLock(0);
}

namespace StartUpText {

QString secondInstance()
{
    return QStringLiteral(
        "You can only have one instance of this application running per machine.  "
        "Hit OK to shutdown this instance.");
}

QString helpFileMissing()
{
    return QStringLiteral(
        "The help file could not be initialized.  The help file is missing from the "
        "application directory and will not work if you press F1 or try to use the "
        "menubar pulldown.");
}

QString usage()
{
    return QStringLiteral(
        "Usage: drivetally [FILE]\n"
        "       drivetally /C\n"
        "Keeps the running costs and upkeep of a household's automobiles.\n"
        "\n"
        "  FILE           open this database instead of the one used last; when Drivetally\n"
        "                 is running already, the running program opens it\n"
        "  /C             only the start-up task check of the database used last: a small\n"
        "                 window lists the due tasks, or closes by itself when none is due\n"
        "  -h, --help     show this help and end\n"
        "  -v, --version  show the version and end\n"
        "\n"
        "drivetally-cli works on database files without a window (drivetally-cli --help).\n");
}

QString version()
{
    return QStringLiteral("drivetally ") + programVersion() + QLatin1Char('\n');
}

} // namespace StartUpText
