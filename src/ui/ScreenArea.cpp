#include "ui/ScreenArea.h"

#include "ui/ChildScreen.h"

#include <QMdiSubWindow>

ScreenArea::ScreenArea(QWidget* parent)
    : QMdiArea(parent)
{
    setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // A screen of normal size stays so when it opens over a maximised one.
    setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
}

QMdiSubWindow* ScreenArea::open(ChildScreen* screen, Workspace::Size size)
{
    if (QMdiSubWindow* current = currentSubWindow())
        screen->setOpener(qobject_cast<ChildScreen*>(current->widget()));
    QMdiSubWindow* window = addSubWindow(screen);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // No close box and no system menu: a screen is left through its own buttons.
    window->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setSystemMenu(nullptr);
    window->setWindowIcon(this->window()->windowIcon());
    if (size == Workspace::Size::Maximized)
        window->showMaximized();
    else
        window->show();
    setActiveSubWindow(window);
    return window;
}

QList<ChildScreen*> ScreenArea::screens() const
{
    QList<ChildScreen*> open;
    for (QMdiSubWindow* window : subWindowList()) {
        if (auto* screen = qobject_cast<ChildScreen*>(window->widget()))
            open.append(screen);
    }
    return open;
}
