#include "ui/ScreenFront.h"

#include "ui/ChildScreen.h"
#include "ui/Workspace.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace ui {

void bringForward(ChildScreen* screen)
{
    auto* window = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
    if (window && window->mdiArea())
        window->mdiArea()->setActiveSubWindow(window);
    else
        screen->activateWindow();
    // Activation puts the focus back on the field that had it; only a screen that never had
    // one takes the focus itself.
    if (!screen->isAncestorOf(QApplication::focusWidget())) {
        QWidget* last = screen->focusWidget();
        (last ? last : screen)->setFocus();
    }
}

bool bringForward(Workspace& workspace, const QString& objectName, std::optional<qint32> record)
{
    ChildScreen* open = workspace.findScreen(objectName, record);
    if (!open)
        return false;
    bringForward(open);
    return true;
}

} // namespace ui
