#include "ui/ScreenArea.h"

#include "ui/ChildScreen.h"

#include <QMdiSubWindow>
#include <algorithm>

namespace {

// The field a screen opens on: the first in reading order (top row first, then from the left)
// that Tab reaches. The order the widgets were made in may say otherwise (buttons made before
// the scrolled form they stand under).
QWidget* firstFieldOf(ChildScreen* screen)
{
    const auto takesTab = [screen](const QWidget* w) {
        return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(screen);
    };
    QWidget* first = nullptr;
    QPoint firstAt;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (!takesTab(w) || w->focusProxy())
            continue;
        // A container of fields (the scrolling area) is no field itself.
        const QList<QWidget*> inside = w->findChildren<QWidget*>();
        if (std::any_of(inside.begin(), inside.end(), takesTab))
            continue;
        const QPoint at = w->mapTo(screen, QPoint(0, 0));
        // Fields of one row may stand a few pixels higher or lower than each other.
        const int sameRow = w->fontMetrics().height() / 2;
        if (!first || at.y() < firstAt.y() - sameRow
            || (at.y() <= firstAt.y() + sameRow && at.x() < firstAt.x())) {
            first = w;
            firstAt = at;
        }
    }
    return first;
}

} // namespace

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
    // Tab goes round the screen's own fields and buttons, never to the frame around them.
    window->setFocusPolicy(Qt::NoFocus);
    // A screen that has not put the focus on a field of its choice opens on its first one,
    // found once it is laid out.
    const bool focusChosen = screen->focusWidget() != nullptr;
    if (size == Workspace::Size::Maximized)
        window->showMaximized();
    else
        window->show();
    if (!focusChosen) {
        if (QWidget* first = firstFieldOf(screen))
            first->setFocus();
    }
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
