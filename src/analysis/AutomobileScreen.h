#pragma once

#include "ui/BusyCursor.h"
#include "ui/ChildScreen.h"
#include "ui/ScreenFront.h"
#include "ui/Workspace.h"

class QComboBox;
struct AppContext;

// What the screens that work on one chosen automobile share.

// Fills an automobile box with the active automobiles by name, each carrying its key, and
// keeps the one chosen if it is still there (nothing chosen otherwise). False, with the
// message shown, when the database could not be read.
bool fillAutomobileBox(QComboBox* box, AppContext& ctx);
// Fills the box again whenever an automobile is saved or deleted.
void followAutomobiles(QComboBox* box, AppContext& ctx);

// Opens the screen maximised once its automobiles are read, or brings forward the one that is
// already open: there is one of each.
template <typename Screen> void openAutomobileScreen(Workspace& workspace, const QString& name)
{
    BusyCursor busy;
    if (ui::bringForward(workspace, name))
        return;
    auto* screen = new Screen(workspace);
    if (!screen->loadAutomobiles()) {
        delete screen;
        return;
    }
    workspace.openScreen(screen, Workspace::Size::Maximized);
}
