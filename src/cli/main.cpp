// drivetally-cli: the database files without a window, for scripts and schedulers.
#include "cli/CliCommand.h"
#include "common/Prompts.h"
#include "common/RuntimeFolder.h"

#include <QApplication>
#include <csignal>
#include <memory>

int main(int argc, char* argv[])
{
    settleRuntimeFolder();
    // A file grown past the process's limit on file sizes fails its write, which is told as a
    // full disk, rather than ending the run half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    // A run that draws (report pages, a chart's picture) needs Qt's fonts, which only a GUI
    // application has; drawn offscreen, it needs no display. Every other run keeps to the plain
    // one.
    std::unique_ptr<QCoreApplication> app;
    for (const CliCommand& command : cliCommands()) {
        if (argc >= 2 && qstrcmp(argv[1], command.name) == 0 && command.draws
            && command.draws(argc, argv)) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            app = std::make_unique<QApplication>(argc, argv);
        }
    }
    if (!app)
        app = std::make_unique<QCoreApplication>(argc, argv);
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
    if (args[1] == QStringLiteral("--version") || args[1] == QStringLiteral("-v")) {
        cliOut() << "drivetally-cli " << programVersion() << '\n';
        return CliSuccess;
    }
    cliErr() << cliUsage();
    return CliUsage;
}
