/*
 * Searches the open screens in order for the first live match; without a record the name alone
 * decides.
 */
#include "ui/Workspace.h"

#include "ui/ChildScreen.h"

ChildScreen* Workspace::findScreen(const QString& objectName, std::optional<qint32> record) const
{
    for (ChildScreen* screen : screens()) {
        if (screen->objectName() == objectName && !screen->isClosing()
            && (!record || screen->record() == record))
            return screen;
    }
    return nullptr;
}
