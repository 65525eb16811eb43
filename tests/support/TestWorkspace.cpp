/*
 * Opens real screens in a shown 1024 by 768 area and appends help requests to a list for tests to
 * read.
 */
#include "TestWorkspace.h"

#include "shell/MenuCommands.h"

#include <QMdiSubWindow>

TestWorkspace::TestWorkspace(AppContext& ctx)
    : m_ctx(ctx)
    , m_area(std::make_unique<ScreenArea>())
{
    m_area->resize(1024, 768);
    m_area->show();
}

// The loop runs over the list returned by value, so deleting the windows does not disturb it.
TestWorkspace::~TestWorkspace()
{
    // Screens go with the area; make sure none outlives the context they refer to.
    for (QMdiSubWindow* w : m_area->subWindowList())
        delete w;
}

void TestWorkspace::openScreen(ChildScreen* screen, Size size)
{
    m_area->open(screen, size);
}

void TestWorkspace::showHelp(int command, int context, const QString& section)
{
    helpRequests.append({command, context, section});
}

QList<QMenu*> TestWorkspace::makeMenuBar(MenuBarKind kind, QWidget* owner)
{
    return buildMenuBar(kind, owner, *this);
}
