#include "tasks/AutChk.h"

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "store/Database.h"
#include "tasks/DueCheck.h"
#include "tasks/DueList.h"
#include "ui/BusyCursor.h"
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

    m_automobile = new QComboBox(this);
    m_automobile->setObjectName(QStringLiteral("AutKey"));
    m_automobile->setEditable(false);
    m_automobile->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_automobile->setMinimumContentsLength(24);
    m_mileagePrompt = new QCheckBox(tr("Mileage &Prompt"), this);
    m_mileagePrompt->setObjectName(QStringLiteral("cboxMileChk"));
    m_mileagePrompt->setLayoutDirection(Qt::RightToLeft); // the caption stands left of the box
    m_padDays = new QLineEdit(this);
    m_padDays->setObjectName(QStringLiteral("tboxPadDays"));
    m_padDays->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_padMiles = new FormattedEdit(QStringLiteral("#,##0"), this);
    m_padMiles->setObjectName(QStringLiteral("tboxPadMiles"));
    const int padWidth = m_padDays->fontMetrics().averageCharWidth() * 12;
    m_padDays->setFixedWidth(padWidth);
    m_padMiles->setFixedWidth(padWidth);
    m_process = new QPushButton(tr("P&rocess"), this);
    m_process->setObjectName(QStringLiteral("btnProcess"));
    m_list = makeDueList(this);
    m_print = new QPushButton(tr("Print Pre&view"), this);
    m_print->setObjectName(QStringLiteral("btnPrint"));
    m_print->setVisible(false); // until the first run
    m_exit = new QPushButton(tr("E&xit"), this);
    m_exit->setObjectName(QStringLiteral("btnExit"));

    const auto caption = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    auto* form = new QGridLayout;
    form->addWidget(caption(tr("&Automobile"), m_automobile), 0, 0);
    form->addWidget(m_automobile, 0, 1, Qt::AlignLeft);
    form->addWidget(m_mileagePrompt, 1, 0, 1, 2, Qt::AlignLeft | Qt::AlignAbsolute);
    form->addWidget(caption(tr("Pad &Days"), m_padDays), 2, 0);
    form->addWidget(m_padDays, 2, 1, Qt::AlignLeft);
    form->addWidget(
        caption(m_metric ? tr("Pad &Kilometers") : tr("Pad &Mileage"), m_padMiles), 3, 0);
    form->addWidget(m_padMiles, 3, 1, Qt::AlignLeft);
    form->addWidget(m_process, 4, 0, Qt::AlignLeft);
    form->setHorizontalSpacing(12);
    form->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_print);
    buttons->addWidget(m_exit);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeHeading(tr("Automotive Task Check"), this));
    layout->addSpacing(4);
    layout->addLayout(form);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    layout->setContentsMargins(16, 12, 16, 12);

    setTabOrder(m_automobile, m_mileagePrompt);
    setTabOrder(m_mileagePrompt, m_padDays);
    setTabOrder(m_padDays, m_padMiles);
    setTabOrder(m_padMiles, m_process);
    setTabOrder(m_process, m_list);
    setTabOrder(m_list, m_print);
    setTabOrder(m_print, m_exit);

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
