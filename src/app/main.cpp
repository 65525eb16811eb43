// Drivetally: the running costs and upkeep of a household's automobiles.
#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/Settings.h"
#include "shell/MainMenu.h"
#include "shell/StartUp.h"
#include "shell/StartupCheckWindow.h"
#include "ui/QtPrompts.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Drivetally"));
    QApplication::setApplicationVersion(QStringLiteral("2.1"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/drivetally.svg")));

    QtPrompts prompts;
    SystemClock clock;
    const auto settings = Settings::forUser();
    AppContext ctx(prompts, clock, *settings);

    // "/C": the start-up task check only, which ends the program by itself when nothing is
    // due. It may run beside a normal instance.
    if (isStartupCheckMode(QApplication::arguments().mid(1))) {
        StartupCheckWindow window(ctx);
        prompts.setParent(&window);
        QObject::connect(
            &window, &StartupCheckWindow::programEnded, &app, [] { QApplication::exit(0); },
            Qt::QueuedConnection);
        window.start();
        return QApplication::exec();
    }

    SingleInstance instance;
    if (!instance.acquire()) {
        prompts.inform(StartUpText::secondInstance(), Prompts::Icon::Information);
        return 0;
    }

    MainMenu window(ctx);
    prompts.setParent(&window);
    QObject::connect(&window, &MainMenu::exitRequested, &app, [] { QApplication::exit(0); });
    window.startUp({QApplication::applicationDirPath(), true});
    return QApplication::exec();
}
