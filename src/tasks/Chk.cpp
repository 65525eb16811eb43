#include "tasks/Chk.h"

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/Settings.h"
#include "tasks/DueCheck.h"
#include "tasks/DueList.h"
#include "ui/FieldWidgets.h"
#include "ui/ScreenLook.h"
#include "ui/Workspace.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

Chk::Chk(Workspace& workspace, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("Chk"), parent)
{
    setWindowTitle(tr("Startup Task Check"));
    applyScreenFace(this);

    m_list = makeDueList(this);
    m_exit = ui::leavingButton(tr("E&xit"), "btnExit", this);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmrChk"));
    m_timer->setInterval(100);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeHeading(tr("Startup Task Check"), this));
    layout->addWidget(m_list, 1);
    layout->addLayout(ui::centredButtons({m_exit}));
    layout->setContentsMargins(12, 8, 12, 10);

    QMenu* file = addMenu(tr("&File"));
    QAction* exit = file->addAction(tr("E&xit"));
    exit->setObjectName(QStringLiteral("mnuFileExit"));
    // The menu's Exit does what the button does: a menu item that did nothing would puzzle.
    connect(exit, &QAction::triggered, this, &Chk::exitProgram);
    connect(m_exit, &QPushButton::clicked, this, &Chk::exitProgram);
    connect(m_timer, &QTimer::timeout, this, &Chk::tick);
}

void Chk::showEvent(QShowEvent* event)
{
    ChildScreen::showEvent(event);
    // Checked once: showing the window again must not run the check a second time.
    if (m_started)
        return;
    m_started = true;
    m_busy.emplace();
    m_state = State::CheckPending;
    m_timer->start();
}

void Chk::tick()
{
    if (m_state == State::CheckPending) {
        m_timer->stop();
        check();
    } else if (m_state == State::Ending) {
        m_timer->stop();
        m_busy.reset();
        emit programEndRequested();
    }
}

void Chk::check()
{
    AppContext& context = ctx();
    context.CurrentDbPath = context.settings.lastDbOpen();
    const std::optional<StartupCheckResult> result
        = StartupTaskCheck(context.CurrentDbPath, context.clock.today(), context.settings.metric());
    if (!result || !result->anythingDue) {
        endSoon();
        return;
    }
    m_list->addItems(result->lines);
    m_state = State::Idle;
    m_busy.reset();
}

void Chk::endSoon()
{
    m_state = State::Ending;
    m_timer->start();
}

void Chk::exitProgram()
{
    m_timer->stop();
    m_busy.reset();
    emit programEndRequested();
}
