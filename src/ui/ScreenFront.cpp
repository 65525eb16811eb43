#include "ui/ScreenFront.h"

#include "ui/ChildScreen.h"
#include "ui/Workspace.h"

#include <QMdiArea>
#include <QMdiSubWindow>

bool bringOpenScreenToFront(Workspace& workspace, const QString& objectName)
{
    ChildScreen* open = workspace.findScreen(objectName);
    if (!open)
        return false;
    auto* window = qobject_cast<QMdiSubWindow*>(open->parentWidget());
    if (window && window->mdiArea())
        window->mdiArea()->setActiveSubWindow(window);
    else
        open->activateWindow();
    open->setFocus();
    return true;
}
