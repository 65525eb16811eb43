#include "shell/StartupCheckWindow.h"

#include "common/Prompts.h"
#include "reports/ReportPreview.h"
#include "tasks/Chk.h"
#include "ui/ChildScreen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

StartupCheckWindow::StartupCheckWindow(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("MainMenu"));
    setWindowTitle(programTitle());
}

void StartupCheckWindow::start()
{
    resize(442, 372);
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_check = new Chk(*this);
    connect(m_check, &Chk::programEndRequested, this, &StartupCheckWindow::programEnded);
    openScreen(m_check, Size::Maximized);
    show();
}

Chk* StartupCheckWindow::check() const
{
    return m_check;
}

void StartupCheckWindow::openScreen(ChildScreen* screen, Size)
{
    setCentralWidget(screen);
    menuBar()->clear();
    for (QMenu* menu : screen->menus())
        menuBar()->addMenu(menu);
}

QList<ChildScreen*> StartupCheckWindow::screens() const
{
    auto* screen = qobject_cast<ChildScreen*>(centralWidget());
    return screen ? QList<ChildScreen*> {screen} : QList<ChildScreen*> {};
}

void StartupCheckWindow::previewReport(const ReportRequest& request)
{
    ::previewReport(*this, request);
}

void StartupCheckWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit programEnded();
}
