#include "app/ScreenshotSession.h"

#include "sample/SampleHousehold.h"
#include "shell/HelpViewer.h"
#include "shell/MainMenu.h"
#include "shell/StartupCheckWindow.h"
#include "tasks/AutChk.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QThread>

namespace {

// Lets the start-up check's timer run for a while.
void runEventsFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

} // namespace

void taskCheckScenes(ScreenshotSession& session)
{
    // A sample household whose records end two weeks before the session's today.
    const QString file = session.dir.filePath(QStringLiteral("Task Check Household.mdb"));
    SampleOptions options;
    options.automobiles = 2;
    options.years = 3;
    options.seed = 7;
    options.lastDay = session.clock.today().addDays(-14);
    writeSampleHousehold(file, options);

    MainMenu& window = session.freshWindow(false);
    session.prompts.queueFile(file);
    window.openDatabase();
    ShowTaskCheck(window);
    if (ChildScreen* check = window.findScreen(QStringLiteral("AutChk"))) {
        auto* automobile = check->findChild<QComboBox*>(QStringLiteral("AutKey"));
        automobile->setCurrentIndex(0);
        check->findChild<QLineEdit*>(QStringLiteral("tboxPadDays"))->setText(QStringLiteral("30"));
        check->findChild<QLineEdit*>(QStringLiteral("tboxPadMiles"))
            ->setText(QStringLiteral("500"));
        check->findChild<QPushButton*>(QStringLiteral("btnProcess"))->click();
        session.shoot(&window, QStringLiteral("AutChk"));
        check->findChild<QPushButton*>(QStringLiteral("btnExit"))->click();
    }

    window.showHelp(1, 80, QStringLiteral("AutChk"));
    if (HelpViewer* help = window.helpViewer()) {
        help->resize(900, 650);
        session.shoot(help, QStringLiteral("AutChk-help"));
        window.showHelp(1, 80, QStringLiteral("Chk"));
        session.shoot(help, QStringLiteral("Chk-help"));
        help->close();
    }

    // "/C": the last database is the sample household.
    session.settings->setLastDbOpen(file);
    StartupCheckWindow startup(*session.ctx);
    startup.start();
    runEventsFor(400);
    session.shoot(&startup, QStringLiteral("Chk"));
}
