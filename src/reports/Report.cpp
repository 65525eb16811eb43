#include "reports/Report.h"

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "reports/ReportChoice.h"
#include "reports/ReportDates.h"
#include "reports/ReportPreview.h"
#include "store/Database.h"
#include "transactions/TransactionList.h"
#include "ui/BusyCursor.h"
#include "ui/FieldWidgets.h"
#include "ui/ScreenFront.h"
#include "ui/ScreenLook.h"
#include "ui/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ReportDateBox::ReportDateBox(const Clock& clock, QWidget* parent)
    : QLineEdit(parent)
    , m_clock(clock)
{ }

void ReportDateBox::keyPressEvent(QKeyEvent* event)
{
    const QString key = event->text();
    if (key == QLatin1String("+") || key == QLatin1String("-")) {
        setText(stepReportDate(text(), key == QLatin1String("+") ? 1 : -1, m_clock.today()));
        selectAll();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

Report::Report(Workspace& workspace, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("Report"), parent)
    , m_metric(ctx().settings.metric())
    , m_previewer([](Workspace& w, const ReportRequest& r) { w.previewReport(r); })
{
    setWindowTitle(tr("Reports"));
    applyScreenFace(this);

    m_automobile = ui::choiceField("AutKey", 30, this);
    m_start = new ReportDateBox(ctx().clock, this);
    m_start->setObjectName(QStringLiteral("tboxDateStart"));
    m_end = new ReportDateBox(ctx().clock, this);
    m_end->setObjectName(QStringLiteral("tboxDateEnd"));
    // The widest range there is, in the user's own way of writing dates.
    m_start->setText(reportDateText(QDate(1900, 1, 1)));
    m_end->setText(reportDateText(QDate(9999, 12, 31)));
    for (QLineEdit* box : {static_cast<QLineEdit*>(m_start), static_cast<QLineEdit*>(m_end)})
        box->setFixedWidth(ui::charWidths(box, 16));

    const struct {
        const char* name;
        const char* caption;
    } types[] = {{"cboxMntApp", "Appearance"}, {"cboxMntMnt", "Maintenance"},
        {"cboxMntRpr", "Repair"}, {"cboxMntSaf", "Safety"}, {"cboxMntOth", "Other"}};
    auto* typeRow = new QHBoxLayout;
    for (const auto& t : types) {
        QCheckBox* box = ui::checkBox(QLatin1String(t.caption), t.name, this);
        box->setChecked(true);
        m_types.append(box);
        typeRow->addWidget(box);
    }
    typeRow->addStretch();

    // The date boxes keep their column to their width: the automobile's spans the hints' too.
    ui::FormRows form(this, ui::FormRows::Captions::Left, ui::FormRows::Fields::Fill);
    form.add(tr("Automobile"), m_automobile, 2);
    form.add(tr("Start Date"), m_start, ui::dateHint("lblDateStartHint", this));
    form.add(tr("End Date"), m_end, ui::dateHint("lblDateEndHint", this));
    form.add(tr("Maintenance Type"), typeRow, nullptr, 3);
    form.grid()->setHorizontalSpacing(12);
    form.grid()->setVerticalSpacing(8);
    form.grid()->setColumnStretch(3, 1);

    // The reports, each with the fields it needs.
    auto* choices = new QGridLayout;
    choices->setHorizontalSpacing(24);
    choices->setVerticalSpacing(6);
    choices->addWidget(ui::boldLabel(tr("Select Which Report"), this), 0, 0);
    choices->addWidget(ui::boldLabel(tr("Required Fields"), this), 0, 1);
    int row = 1;
    for (const ReportKindInfo& info : reportKinds()) {
        QCheckBox* box = ui::checkBox(QLatin1String(info.caption), info.checkBox, this);
        m_reports.append(box);
        choices->addWidget(box, row, 0);
        auto* required = new QLabel(QLatin1String(info.required), this);
        required->setTextFormat(Qt::PlainText);
        choices->addWidget(required, row, 1);
        connect(box, &QCheckBox::toggled, this, [this, box](bool checked) {
            if (checked)
                reportChecked(box);
        });
        ++row;
    }
    choices->setColumnStretch(2, 1);

    m_print = ui::button(tr("Print Preview"), "btnPrint", this);
    m_exit = ui::leavingButton(tr("Exit"), "btnExit", this);
    const int buttonWidth = m_print->sizeHint().width() + 16;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeHeading(tr("Reports"), this));
    layout->addSpacing(8);
    layout->addLayout(form.grid());
    layout->addSpacing(16);
    layout->addLayout(choices);
    layout->addSpacing(16);
    layout->addLayout(ui::buttonRow({m_print, m_exit}));
    layout->addStretch();
    layout->setContentsMargins(20, 12, 20, 16);
    for (QPushButton* button : {m_print, m_exit})
        button->setMinimumWidth(buttonWidth);

    QList<QWidget*> order {m_automobile, m_start, m_end};
    for (QCheckBox* box : m_types + m_reports)
        order.append(box);
    ui::tabOrder(order << m_print << m_exit);

    connect(&ctx().changes, &ChangeNotifier::automobileSaved, this, &Report::load);
    connect(&ctx().changes, &ChangeNotifier::automobileDeleted, this, &Report::load);
    connect(m_print, &QPushButton::clicked, this, &Report::printPreview);
    connect(m_exit, &QPushButton::clicked, this, &Report::exitScreen);
    addHelpTopicMenu(100);
    finishFields();
}

bool Report::load()
{
    // Read again after an automobile was saved or deleted, the choice kept where it can be.
    const QVariant chosen = m_automobile->currentData();
    m_automobile->clear();
    if (!onDatabase([&](const Database& db) {
            for (const AutomobileChoice& entry : filterEntries(db))
                m_automobile->addItem(entry.name, entry.key);
        }))
        return false;
    m_automobile->setCurrentIndex(chosen.isValid() ? m_automobile->findData(chosen) : -1);
    return true;
}

void Report::reportChecked(QCheckBox* checked)
{
    // One report at a time; unchecking leaves the others as they are.
    for (QCheckBox* box : std::as_const(m_reports)) {
        if (box != checked)
            box->setChecked(false);
    }
}

void Report::printPreview()
{
    ReportForm form;
    if (m_automobile->currentIndex() >= 0)
        form.autKey = m_automobile->currentData().toInt();
    form.dateStart = m_start->text();
    form.dateEnd = m_end->text();
    for (int i = 0; i < m_reports.size(); ++i) {
        if (m_reports[i]->isChecked())
            form.report = reportKinds()[size_t(i)].kind;
    }
    form.types = {m_types[0]->isChecked(), m_types[1]->isChecked(), m_types[2]->isChecked(),
        m_types[3]->isChecked(), m_types[4]->isChecked()};

    const ReportCheck check = checkReportForm(form, ctx().clock.today());
    if (refuse(check.failure) || !check.choice)
        return;

    BusyCursor busy;
    ReportRun run;
    if (!onDatabase([&](const Database& db) {
            run = runReportChoice(db, ctx().CurrentDbPath, *check.choice, m_metric);
        }))
        return;
    if (!run.request) {
        ctx().prompts.inform(run.refusal, Prompts::Icon::Information);
        return;
    }
    m_previewer(workspace(), *run.request);
}

void Report::exitScreen()
{
    BusyCursor busy;
    closeScreen();
}

void ShowReport(Workspace& workspace)
{
    BusyCursor busy;
    if (ui::bringForward(workspace, QStringLiteral("Report")))
        return;
    auto* screen = new Report(workspace);
    if (!screen->load()) {
        delete screen;
        return;
    }
    workspace.openScreen(screen, Workspace::Size::Maximized);
}
