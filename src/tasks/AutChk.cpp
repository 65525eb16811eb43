#include "tasks/AutChk.h"

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "store/Database.h"
#include "tasks/DueCheck.h"
#include "tasks/DueList.h"
#include "ui/BusyCursor.h"
#include "ui/FieldWidgets.h"
#include "ui/FormattedEdit.h"
#include "ui/ScreenFront.h"
#include "ui/ScreenLook.h"
#include "ui/Workspace.h"
#include "vehicles/Automobiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kMntChk = QStringLiteral("MntChk");
const QString kMileChk = QStringLiteral("MileChk");
const QString kPadDays = QStringLiteral("PadDays");
const QString kPadMiles = QStringLiteral("PadMiles");
} // namespace

AutChk::AutChk(Workspace& workspace, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("AutChk"), parent)
    , m_metric(ctx().settings.metric())
{
    setWindowTitle(tr("Automotive Task Check"));
    applyScreenFace(this);

    m_automobile = ui::choiceField("AutKey", 24, this);
    m_automobile->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_mileagePrompt
        = ui::checkBox(tr("Mileage &Prompt"), "cboxMileChk", this, ui::CheckCaption::First);
    m_padDays = ui::textField("tboxPadDays", 0, this);
    m_padDays->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_padMiles = ui::numberField("tboxPadMiles", QStringLiteral("#,##0"), 0, this);
    for (QLineEdit* pad : {m_padDays, static_cast<QLineEdit*>(m_padMiles)})
        pad->setFixedWidth(ui::charWidths(pad, 12));
    m_process = ui::button(tr("P&rocess"), "btnProcess", this);
    m_list = makeDueList(this);
    m_print = ui::button(tr("Print Pre&view"), "btnPrint", this);
    m_print->setVisible(false); // until the first run
    m_exit = ui::leavingButton(tr("E&xit"), "btnExit", this);

    ui::FormRows form(this);
    form.add(tr("&Automobile"), m_automobile);
    form.wide(m_mileagePrompt, 2, Qt::AlignLeft | Qt::AlignAbsolute);
    form.add(tr("Pad &Days"), m_padDays);
    form.add(m_metric ? tr("Pad &Kilometers") : tr("Pad &Mileage"), m_padMiles);
    // Process stands in the captions' column, which is as wide as it.
    form.wide(m_process, 1);
    form.grid()->setHorizontalSpacing(12);
    form.grid()->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeHeading(tr("Automotive Task Check"), this));
    layout->addSpacing(4);
    layout->addLayout(form.grid());
    layout->addWidget(m_list, 1);
    layout->addLayout(ui::centredButtons({m_print, m_exit}));
    layout->setContentsMargins(16, 12, 16, 12);

    ui::tabOrder(
        {m_automobile, m_mileagePrompt, m_padDays, m_padMiles, m_process, m_list, m_print, m_exit});

    connect(m_process, &QPushButton::clicked, this, &AutChk::process);
    connect(m_print, &QPushButton::clicked, this, &AutChk::printPreview);
    connect(m_exit, &QPushButton::clicked, this, &AutChk::exitScreen);
    addHelpTopicMenu(80);
    finishFields();

    Settings& settings = ctx().settings;
    if (settings.value(kMntChk, kMileChk, QStringLiteral("0")).toInt() > 0)
        m_mileagePrompt->setChecked(true);
    m_padDays->setText(settings.value(kMntChk, kPadDays));
    m_padMiles->setText(settings.value(kMntChk, kPadMiles));
}

bool AutChk::load()
{
    m_automobile->clear();
    QList<AutomobileChoice> active;
    if (!onDatabase([&](const Database& db) { active = activeAutomobiles(db); }))
        return false;
    // Without an active automobile there is nothing to choose, not even all of them.
    if (!active.isEmpty())
        m_automobile->addItem(DueCheckText::allActive(), 0);
    for (const AutomobileChoice& automobile : std::as_const(active))
        m_automobile->addItem(automobile.name, automobile.key);
    m_automobile->setCurrentIndex(-1);
    return true;
}

std::optional<qint32> AutChk::chosenAutomobile() const
{
    if (m_automobile->currentIndex() < 0)
        return std::nullopt;
    return m_automobile->currentData().toInt();
}

void AutChk::process()
{
    BusyCursor busy;
    TaskCheckForm form;
    const std::optional<qint32> chosen = chosenAutomobile();
    form.automobileChosen = chosen.has_value();
    form.autKey = chosen.value_or(0);
    form.mileagePrompt = m_mileagePrompt->isChecked();
    form.padDays = m_padDays->text();
    form.padMiles = m_padMiles->text();
    if (refuse(validateTaskCheck(form, m_metric)))
        return;

    Settings& settings = ctx().settings;
    settings.setValue(
        kMntChk, kMileChk, form.mileagePrompt ? QStringLiteral("1") : QStringLiteral("0"));
    settings.setValue(kMntChk, kPadDays, form.padDays);
    settings.setValue(kMntChk, kPadMiles, form.padMiles);
    settings.sync();

    TaskCheckRun run;
    // Nothing of a failed run is written: the list and the print stay those of the last run.
    if (!onDatabase([&](const Database& db) {
            run = ProcessTaskCheck(db, ctx().prompts, form, ctx().clock.today(), m_metric);
        }))
        return;
    m_processed = form.autKey;
    m_list->clear();
    m_list->addItems(run.lines);
    m_print->setVisible(true);
}

void AutChk::printPreview()
{
    BusyCursor busy;
    if (!m_processed || chosenAutomobile() != m_processed) {
        ctx().prompts.inform(DueCheckText::changedAutomobile(), Prompts::Icon::None);
        return;
    }
    const ReportRequest request = taskCheckPrintRequest(ctx().CurrentDbPath, *m_processed);
    emit printRequested(request);
    workspace().previewReport(request);
}

void AutChk::exitScreen()
{
    BusyCursor busy;
    closeScreen();
}

void ShowTaskCheck(Workspace& workspace)
{
    BusyCursor busy;
    if (ui::bringForward(workspace, QStringLiteral("AutChk")))
        return;
    auto* screen = new AutChk(workspace);
    if (!screen->load()) {
        delete screen;
        return;
    }
    workspace.openScreen(screen, Workspace::Size::Maximized);
}
