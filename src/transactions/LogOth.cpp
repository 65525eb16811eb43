#include "transactions/LogOth.h"

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "transactions/OdometerOffer.h"
#include "transactions/OtherExpense.h"
#include "ui/BusyCursor.h"
#include "ui/FieldWidgets.h"
#include "ui/ScreenFront.h"
#include "ui/ScreenLook.h"
#include "ui/Workspace.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

LogOth::LogOth(Workspace& workspace, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("LogOth"), parent)
    , m_adding(ctx().OthMode != 2)
    , m_logKey(ctx().CurrentLogKey)
    , m_metric(ctx().settings.metric())
{
    setRecord(m_adding ? 0 : m_logKey);
    setWindowTitle(tr("Other"));
    applyScreenFace(this);

    m_fields = std::make_unique<ExpenseFieldsForm>(this, ctx().clock, tr("D&escription"), m_metric);
    m_save = ui::button(tr("Save"), "btnSave", this);
    m_cancel = ui::leavingButton(tr("Cancel"), "btnCancel", this);
    ui::tabOrder({m_fields->comments, m_save, m_cancel});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeHeading(tr("Other"), this));
    layout->addSpacing(8);
    layout->addLayout(m_fields->layout());
    layout->addSpacing(12);
    layout->addLayout(ui::buttonRow({m_save, m_cancel}));
    layout->addStretch();
    layout->setContentsMargins(20, 12, 20, 16);

    connect(m_save, &QPushButton::clicked, this, &LogOth::save);
    connect(m_cancel, &QPushButton::clicked, this, &LogOth::cancel);
    addHelpTopicMenu(50);
    finishFields();
}

LogOth::~LogOth() = default;

bool LogOth::load()
{
    if (!onDatabase([&](const Database& db) {
            m_fields->begin(db, m_adding, m_logKey, QStringLiteral("Oth"), ctx().clock.today());
            ctx().CurrentLogKey = m_logKey;
        }))
        return false;
    return true;
}

void LogOth::save()
{
    BusyCursor busy;
    OtherForm form;
    static_cast<ExpenseFields&>(form) = m_fields->read();
    const QDate today = ctx().clock.today();
    if (refuse(validateOther(form, m_metric, today)))
        return;
    if (!onDatabase([&](const Database& db) {
            // The question comes before the save, so that no write waits on the user.
            const bool updateOdometer = m_adding
                && decideOdometerUpdate(
                    db, ctx().prompts, form.autKey, expenseValues(form, today).typedOdometer);
            saveOther(db, m_adding, m_logKey, ctx().CurrentUseKey, form, today, updateOdometer);
        }))
        return;
    AppContext& context = ctx();
    closeScreen();
    emit context.changes.transactionsChanged();
}

void LogOth::cancel()
{
    BusyCursor busy;
    closeScreen();
}

namespace {

void openOther(Workspace& workspace)
{
    BusyCursor busy;
    const AppContext& ctx = workspace.context();
    if (ui::bringForward(
            workspace, QStringLiteral("LogOth"), ctx.OthMode == 2 ? ctx.CurrentLogKey : 0))
        return;
    auto* screen = new LogOth(workspace);
    if (!screen->load()) {
        delete screen;
        return;
    }
    workspace.openScreen(screen, Workspace::Size::Maximized);
}

} // namespace

void AddOtherTransaction(Workspace& workspace)
{
    workspace.context().OthMode = 1;
    openOther(workspace);
}

void ModifyOtherTransaction(Workspace& workspace, qint32 logKey)
{
    AppContext& ctx = workspace.context();
    ctx.OthMode = 2;
    ctx.CurrentLogKey = logKey;
    openOther(workspace);
}
