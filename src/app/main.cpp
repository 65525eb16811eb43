// Drivetally: the running costs and upkeep of a household's automobiles.
#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/Prompts.h"
#include "common/RuntimeFolder.h"
#include "common/Settings.h"
#include "shell/MainMenu.h"
#include "shell/QtTranslations.h"
#include "shell/RunningInstance.h"
#include "shell/StartUp.h"
#include "shell/StartupCheckWindow.h"
#include "ui/QtPrompts.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLocale>
#include <csignal>
#include <cstdio>
#include <optional>

namespace {

// --help and --version are answered before Qt is asked for a display, so that they work
// without one.
std::optional<int> answerWithoutWindow(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ProgramArguments asked = parseProgramArguments(arguments, QDir::currentPath());
    QString text;
    if (asked.mode == ProgramArguments::Mode::Help)
        text = StartUpText::usage();
    else if (asked.mode == ProgramArguments::Mode::Version)
        text = StartUpText::version();
    else
        return std::nullopt;
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    settleRuntimeFolder();
    // A file grown past the process's limit on file sizes fails its write, which is told as a
    // full disk, rather than ending the program with the user's work.
    std::signal(SIGXFSZ, SIG_IGN);
    if (const std::optional<int> answered = answerWithoutWindow(argc, argv))
        return *answered;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Drivetally"));
    QApplication::setApplicationVersion(programVersion());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/drivetally.svg")));
    // The desktop entry's name, so that the desktop groups the window with its launcher.
    QGuiApplication::setDesktopFileName(QStringLiteral("drivetally"));
    loadQtTranslations(QLocale::system());

    QtPrompts prompts;
    SystemClock clock;
    const auto settings = Settings::forUser();
    AppContext ctx(prompts, clock, *settings);

    // Qt's own options (-platform, -style, ...) are gone from these.
    const ProgramArguments asked
        = parseProgramArguments(QApplication::arguments().mid(1), QDir::currentPath());

    // "/C": the start-up task check only, which ends the program by itself when nothing is
    // due. It may run beside a normal instance.
    if (asked.mode == ProgramArguments::Mode::StartupCheck) {
        StartupCheckWindow window(ctx);
        prompts.setParent(&window);
        QObject::connect(
            &window, &StartupCheckWindow::programEnded, &app, [] { QApplication::exit(0); },
            Qt::QueuedConnection);
        window.start();
        return QApplication::exec();
    }

    RunningInstance instance;
    if (!instance.acquire()) {
        // A file is the running program's to open; without one, this start is refused.
        if (!asked.file.isEmpty() && instance.handOver(asked.file))
            return 0;
        prompts.inform(StartUpText::secondInstance(), Prompts::Icon::Information);
        return 0;
    }

    MainMenu window(ctx);
    prompts.setParent(&window);
    QObject::connect(&window, &MainMenu::exitRequested, &app, [] { QApplication::exit(0); });
    QObject::connect(
        &instance, &RunningInstance::fileHandedOver, &window, &MainMenu::openHandedOverFile);
    window.startUp({QApplication::applicationDirPath(), true, asked.file});
    return QApplication::exec();
}
