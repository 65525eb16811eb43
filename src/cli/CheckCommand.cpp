// check: every check that opening a database for work makes, changing nothing.
#include "cli/CliCommand.h"
#include "common/Format.h"
#include "store/DatabaseFile.h"

#include <QFileInfo>

namespace {

int check(const QString& path)
{
    if (refuseMissingOrFolder(path) || toldOldEngineFile(path, true))
        return CliFailure;
    const FileCheck found = checkDatabaseFile(path);
    if (!found.writable)
        cliErr() << "drivetally-cli: note: " << path
                 << " or its folder cannot be written to, so Drivetally does not open it for "
                    "work.\n";
    if (found.sound()) {
        cliOut() << path << " is a sound Drivetally database of version "
                 << formatPattern(found.version, QStringLiteral("0.0")) << ".\n";
        return CliSuccess;
    }
    for (const QString& problem : found.problems)
        cliErr() << "drivetally-cli: " << path << ": " << problem << ".\n";
    if (!found.detail.isEmpty()) {
        for (const QString& line : found.detail.split(QLatin1Char('\n')))
            cliErr() << "drivetally-cli: detail: " << line << '\n';
    }
    cliErr() << "drivetally-cli: " << path
             << " is not a sound Drivetally database; nothing was changed.\n";
    return CliFailure;
}

} // namespace

int runCheckCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The database file."));
    if (const auto done = parseCliArguments(parser, arguments, 1,
            QStringLiteral("Makes every check that opening a Drivetally database for work makes, "
                           "changing nothing: its stamps and version, that its tables, columns "
                           "and indexes are Drivetally's and nothing else (no triggers or "
                           "views), and the engine's check of every page. Prints each problem "
                           "found; exits 0 only for a sound Drivetally database.")))
        return *done;
    return check(QFileInfo(parser.positionalArguments().constFirst()).absoluteFilePath());
}
