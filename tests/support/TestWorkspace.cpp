#include "TestWorkspace.h"

#include "shell/MenuCommands.h"

#include <QMdiSubWindow>

TestWorkspace::TestWorkspace(AppContext& ctx)
    : m_ctx(ctx)
    , m_area(std::make_unique<QMdiArea>())
{
    m_area->resize(1024, 768);
    m_area->show();
}

TestWorkspace::~TestWorkspace()
{
    // Screens go with the area; make sure none outlives the context they refer to.
    for (QMdiSubWindow* w : m_area->subWindowList())
        delete w;
}

void TestWorkspace::openScreen(ChildScreen* screen, Size size)
{
    QMdiSubWindow* window = m_area->addSubWindow(screen);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (size == Size::Maximized)
        window->showMaximized();
    else
        window->show();
    m_area->setActiveSubWindow(window);
}

ChildScreen* TestWorkspace::findScreen(const QString& objectName) const
{
    for (QMdiSubWindow* w : m_area->subWindowList()) {
        auto* screen = qobject_cast<ChildScreen*>(w->widget());
        if (screen && screen->objectName() == objectName && !screen->isClosing())
            return screen;
    }
    return nullptr;
}

void TestWorkspace::showHelp(int command, int context, const QString& section)
{
    helpRequests.append({command, context, section});
}

QList<QMenu*> TestWorkspace::makeMenuBar(MenuBarKind kind, QWidget* owner)
{
    return buildMenuBar(kind, owner, *this);
}
