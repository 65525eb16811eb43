// drivetally-cli: the database files without a window, for scripts and schedulers.
#include "cli/CliCommand.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        cliErr() << cliUsage();
        return CliUsage;
    }
    for (const CliCommand& command : cliCommands()) {
        if (args[1] == QLatin1String(command.name)) {
            QStringList forCommand = args.mid(2);
            forCommand.prepend(QStringLiteral("drivetally-cli ") + args[1]);
            return command.run(forCommand);
        }
    }
    if (args[1] == QStringLiteral("--help") || args[1] == QStringLiteral("-h")) {
        cliOut() << cliUsage();
        return CliSuccess;
    }
    cliErr() << cliUsage();
    return CliUsage;
}
