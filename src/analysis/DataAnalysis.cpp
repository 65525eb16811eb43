#include "analysis/DataAnalysis.h"

#include "analysis/AutomobileScreen.h"

#include "common/AppContext.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "ui/BusyCursor.h"
#include "ui/FieldWidgets.h"
#include "ui/ScreenLook.h"
#include "ui/Workspace.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The titles of the analysis's sections and columns.
QLabel* titleLabel(const QString& text, QWidget* parent)
{
    return ui::underlined(ui::boldLabel(text, parent));
}

// A text area of the analysis: wrapped, and selectable so that it can be copied.
QLabel* textArea(const char* name, QWidget* parent)
{
    QLabel* label = ui::shownText(name, parent, true);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setMinimumHeight(label->fontMetrics().lineSpacing() * 3);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

// The cost table in a strip that scrolls sideways on its own when the window is narrower than
// the table, so that the texts above it still wrap to the window's width.
QScrollArea* sidewaysScrolling(QGridLayout* table, QWidget* parent)
{
    auto* inner = new QWidget(parent);
    applyScreenFace(inner);
    table->setContentsMargins(0, 0, 0, 0);
    inner->setLayout(table);
    auto* strip = new QScrollArea(parent);
    strip->setObjectName(QStringLiteral("costScroll"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidget(inner);
    // Room for the scroll bar, so that it never covers the last row.
    strip->setFixedHeight(
        inner->sizeHint().height() + strip->horizontalScrollBar()->sizeHint().height());
    return strip;
}

QString costMileCaption(bool metric)
{
    return metric ? QStringLiteral("Cost/Kilometer") : QStringLiteral("    Cost/Mile   ");
}

} // namespace

DataAnalysis::DataAnalysis(Workspace& workspace, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("DataAnalysis"), parent)
{
    setWindowTitle(tr("Data Analysis"));
    applyScreenFace(this);
    const bool metric = ctx().settings.metric();

    m_automobile = ui::choiceField("AutKey", 30, this);
    m_automobile->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_process = ui::button(tr("Process"), "btnProcess", this);
    m_process->setDefault(true);
    m_exit = ui::leavingButton(tr("Exit"), "btnExit", this);

    m_loan = textArea("lblLoan", this);
    m_gas = textArea("lblGas", this);

    QGridLayout* table = costTable(metric);

    QHBoxLayout* chooser = ui::captionedField(tr("&Automobile"), m_automobile, this);
    chooser->addSpacing(12);
    chooser->addWidget(m_process);
    chooser->addStretch();

    // The texts keep to a readable measure on a wide screen.
    auto* body = new QVBoxLayout;
    body->addLayout(chooser);
    body->addSpacing(14);
    body->addWidget(titleLabel(tr("Loan/Lease Analysis"), this));
    body->addWidget(m_loan);
    body->addSpacing(10);
    body->addWidget(titleLabel(tr("Gasoline Fill-ups Analysis"), this));
    body->addWidget(m_gas);
    body->addSpacing(10);
    body->addWidget(titleLabel(tr("Cost Analysis"), this));
    body->addWidget(sidewaysScrolling(table, this));
    body->addStretch();
    auto* measure = new QWidget(this);
    measure->setLayout(body);
    measure->setMaximumWidth(fontMetrics().averageCharWidth() * 120);
    body->setContentsMargins(0, 0, 0, 0);

    // A small window scrolls the analysis; Exit stays in view below it.
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(makeHeading(tr("Automobile Data Analysis"), content));
    layout->addSpacing(8);
    layout->addWidget(measure);
    layout->setContentsMargins(20, 12, 20, 16);
    ui::fillWithScrolling(this, content, ui::buttonRow({m_exit}));

    ui::tabOrder({m_automobile, m_process, m_exit});
    connect(m_process, &QPushButton::clicked, this, &DataAnalysis::process);
    connect(m_exit, &QPushButton::clicked, this, &DataAnalysis::exit);
    followAutomobiles(m_automobile, ctx());
    addHelpTopicMenu(80);
    finishFields();
}

// The cost table: headings over right-aligned figures, a row label before each row.
QGridLayout* DataAnalysis::costTable(bool metric)
{
    auto* table = new QGridLayout;
    table->setHorizontalSpacing(18);
    table->setVerticalSpacing(6);
    const QString headings[CostColumnCount] = {QStringLiteral("    Total Cost    "),
        costMileCaption(metric), QStringLiteral("   Cost/Week   "),
        QStringLiteral("   Cost/Month   "), QStringLiteral("   Cost/Year   ")};
    for (int c = 0; c < CostColumnCount; ++c) {
        QLabel* heading = titleLabel(headings[c], this);
        heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->addWidget(heading, 0, c + 1);
        if (c == ColPerDistance) {
            heading->setObjectName(QStringLiteral("lblCostMile"));
            m_costMile = heading;
        }
    }
    const char* const rowNames[CostRowCount] = {"Ttl", "Fuel", "Mnt", "Oth"};
    const char* const columnNames[CostColumnCount] = {"Cost", "Mile", "Wk", "Mth", "Yr"};
    const QString rowCaptions[CostRowCount]
        = {tr("Total"), tr("Gasoline"), tr("Maintenance"), tr("Other")};
    for (int r = 0; r < CostRowCount; ++r) {
        // The total's row in bold.
        QLabel* caption = r == CostTotal ? ui::boldLabel(rowCaptions[r], this)
                                         : new QLabel(rowCaptions[r], this);
        table->addWidget(caption, r + 1, 0);
        for (int c = 0; c < CostColumnCount; ++c) {
            const QByteArray name
                = QStringLiteral("lbl%1%2")
                      .arg(QLatin1String(rowNames[r]), QLatin1String(columnNames[c]))
                      .toLatin1();
            QLabel* cell = ui::shownText(name.constData(), this);
            cell->setTextFormat(Qt::PlainText);
            cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            cell->setTextInteractionFlags(Qt::TextSelectableByMouse);
            cell->setFont(caption->font());
            table->addWidget(cell, r + 1, c + 1);
            m_cells[r][c] = cell;
        }
    }
    table->setColumnStretch(CostColumnCount + 1, 1);
    // Rows a line high before any figure is in them; the strip's spare height goes below them.
    for (int r = 0; r <= CostRowCount; ++r)
        table->setRowMinimumHeight(r, fontMetrics().height());
    table->setRowStretch(CostRowCount + 1, 1);
    return table;
}

bool DataAnalysis::loadAutomobiles()
{
    return fillAutomobileBox(m_automobile, ctx());
}

void DataAnalysis::process()
{
    BusyCursor busy;
    if (m_automobile->currentIndex() < 0) {
        refuse(
            ValidationFailure {QStringLiteral("Automobile is a required field for data analysis"),
                QStringLiteral("AutKey")});
        return;
    }
    const bool metric = ctx().settings.metric();
    m_costMile->setText(costMileCaption(metric));
    const DataAnalysisReport report = ProcessDataAnalysis(ctx().CurrentDbPath,
        m_automobile->currentData().toInt(), ctx().clock, metric, &ctx().prompts);
    showReport(report);
    if (report.failed)
        ctx().prompts.inform(analysisFailureMessage(), Prompts::Icon::Information);
}

void DataAnalysis::showReport(const DataAnalysisReport& report)
{
    if (report.loan)
        m_loan->setText(*report.loan);
    if (report.gas)
        m_gas->setText(*report.gas);
    for (int r = 0; r < CostRowCount; ++r) {
        for (int c = 0; c < CostColumnCount; ++c) {
            if (const auto& text = report.cost[r][c])
                m_cells[r][c]->setText(*text);
        }
    }
}

void DataAnalysis::exit()
{
    BusyCursor busy;
    closeScreen();
}

void ShowDataAnalysis(Workspace& workspace)
{
    openAutomobileScreen<DataAnalysis>(workspace, QStringLiteral("DataAnalysis"));
}
