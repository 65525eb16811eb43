#pragma once

#include "ui/Workspace.h"

#include <QList>

class QMenu;
class QWidget;

// Every menu item of the program is one row of one table (MenuCommands.cpp): its names on the
// two menu bars, its caption and access key, its shortcut, when it is enabled and what it does.
// Both menu bars are built from that table, so adding a screen to the menus is adding a row.

// The menus of `kind`, made as children of `owner`, each item running its command on
// `workspace`. Items that need an open database carry the property "needsDatabase".
QList<QMenu*> buildMenuBar(MenuBarKind kind, QWidget* owner, Workspace& workspace);
