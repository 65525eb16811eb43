#include "shell/Conv1x.h"

#include "common/AppContext.h"
#include "common/Prompts.h"
#include "session/DatabaseConversion.h"
#include "ui/FieldWidgets.h"
#include "ui/ScreenLook.h"
#include "ui/Workspace.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QVBoxLayout>

Conv1x::Conv1x(Workspace& workspace, ConversionRecalcs recalcs, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("Conv1x"), parent)
    , m_recalcs(std::move(recalcs))
{
    setWindowTitle(tr("Converting Database"));
    applyScreenFace(this);
    QLabel* heading = makeHeading(ConversionMessages::heading(ctx().CurrentDbPath), this);
    heading->setWordWrap(true);

    m_creation = ui::progressBar("pbarCreation", kCreationSteps, this);
    m_copy = ui::progressBar("pbarCopy", kCopySteps, this);
    auto* progress = new QVBoxLayout;
    progress->addWidget(ui::caption(tr("Database Creation Progress:"), m_creation, this));
    progress->addWidget(m_creation);
    progress->addSpacing(16);
    progress->addWidget(ui::caption(tr("Database Copy Progress:"), m_copy, this));
    progress->addWidget(m_copy);
    m_status = ui::shownText("lblStatus", this);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_status->setMinimumHeight(m_status->fontMetrics().height() * 2);

    progress->addSpacing(24);
    progress->addWidget(m_status);

    // The bars keep a readable width on a wide window and shrink with a narrow one.
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addLayout(progress, 4);
    centred->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addSpacing(32);
    layout->addLayout(centred);
    layout->addStretch();
    layout->setContentsMargins(24, 16, 24, 16);

    QMenu* file = addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* exit = file->addAction(tr("E&xit"));
    exit->setObjectName(QStringLiteral("mnuFileExit"));
    connect(exit, &QAction::triggered, this, [this] { this->workspace().exitProgram(true); });

    m_timer.setObjectName(QStringLiteral("tmrReopen"));
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &Conv1x::reopen);
}

void Conv1x::showEvent(QShowEvent* event)
{
    ChildScreen::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // Once the screen has been painted: the work shows its progress on it.
    QTimer::singleShot(0, this, &Conv1x::convert);
}

void Conv1x::repaintNow()
{
    // The work runs in this one handler; the screen is repainted between its steps, while the
    // user's keys and clicks wait until it is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Conv1x::creationProgress(int value)
{
    m_creation->setValue(value);
    repaintNow();
}

void Conv1x::copyProgress(int value)
{
    m_copy->setValue(value);
    repaintNow();
}

void Conv1x::status(const QString& text)
{
    m_status->setText(text);
    repaintNow();
}

void Conv1x::problem(const QString& message)
{
    ctx().prompts.inform(message, Prompts::Icon::None);
}

void Conv1x::convert()
{
    ConversionOutcome outcome;
    {
        BusyCursor busy;
        outcome = convertCurrentDatabase(ctx(), m_recalcs, this);
        if (outcome.converted)
            status(ConversionMessages::completedStatus());
    }
    ctx().prompts.inform(outcome.message, Prompts::Icon::None);
    if (!outcome.converted) {
        closeScreen();
        emit conversionFinished(false);
        return;
    }
    m_waiting.emplace();
    m_timer.start();
}

void Conv1x::reopen()
{
    m_timer.stop();
    closeScreen();
    emit conversionFinished(true);
    m_waiting.reset();
}
