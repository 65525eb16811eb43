// drivetally-cli: the database files without a window, for scripts and schedulers.
#include "cli/CliCommand.h"

#include <QGuiApplication>
#include <cstring>
#include <memory>

int main(int argc, char* argv[])
{
    // Drawing report pages needs Qt's fonts, which only a GUI application has; its offscreen
    // platform needs no display.
    const bool draws = argc > 1 && std::strcmp(argv[1], "report") == 0;
    if (draws)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app = draws
        ? std::make_unique<QGuiApplication>(argc, argv)
        : std::make_unique<QCoreApplication>(argc, argv);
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
