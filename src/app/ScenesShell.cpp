#include "app/ScreenshotSession.h"

#include "shell/About.h"
#include "shell/HelpViewer.h"
#include "shell/MainMenu.h"

#include <QDialog>
#include <QMenu>

void shellScenes(ScreenshotSession& session)
{
    MainMenu& window = session.freshWindow(false);
    session.shoot(&window, QStringLiteral("MainMenu"));

    window.showOptions();
    session.shoot(&window, QStringLiteral("Options"));

    window.showHelp(0, 0);
    if (HelpViewer* help = window.helpViewer()) {
        help->resize(900, 650);
        session.shoot(help, QStringLiteral("HelpContents"));
        help->showFinder();
        session.shoot(help, QStringLiteral("HelpFinder"));
        help->close();
    }

    MainMenu& open = session.freshWindow(true);
    session.shoot(&open, QStringLiteral("MainMenu-open"));

    // File > Open Recent, with the databases opened so far.
    open.closeDatabase();
    auto* file = open.findChild<QMenu*>(QStringLiteral("mnuFile"));
    auto* recent = open.findChild<QMenu*>(QStringLiteral("mnuFileRecent"));
    if (file && recent) {
        file->popup(open.mapToGlobal(QPoint(0, 0)));
        session.shoot(file, QStringLiteral("MainMenu-file"));
        recent->popup(file->mapToGlobal(QPoint(file->width(), 0)));
        session.shoot(recent, QStringLiteral("MainMenu-recent"));
        recent->hide();
        file->hide();
    }

    std::unique_ptr<QDialog> about(createAboutBox(nullptr));
    about->show();
    session.shoot(about.get(), QStringLiteral("About"));
    std::unique_ptr<QWidget> splash(createSplash());
    splash->show();
    session.shoot(splash.get(), QStringLiteral("Splash"));
}
