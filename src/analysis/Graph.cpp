#include "analysis/Graph.h"

#include "analysis/AutomobileAnalysis.h"
#include "analysis/AutomobileScreen.h"
#include "analysis/GraphChart.h"
#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/DateText.h"
#include "common/FieldChecks.h"
#include "common/Format.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "store/Database.h"
#include "store/OutputFile.h"
#include "ui/BusyCursor.h"
#include "ui/DateBox.h"
#include "ui/ScreenLook.h"
#include "ui/Workspace.h"

#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* caption(const QString& text, const char* name, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    return label;
}

// A date box with its hint beside it.
QWidget* withHint(DateBox* box, const char* hintName, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    box->setParent(holder);
    auto* hint = new QLabel(QStringLiteral("(+/-)"), holder);
    hint->setObjectName(QLatin1String(hintName));
    row->addWidget(box);
    row->addWidget(hint);
    row->addStretch();
    return holder;
}

// How a date box shows a date: the user's short date with all four digits of the year, so
// that 1900 and 9999 read back as themselves; where the short date spells the month out,
// which the box does not read, month first ("1/1/1900"), which every box reads.
QString dateText(const QDate& date)
{
    const QString text = dateFieldText(dbDate(date));
    return parseDate(text, date) == date ? text : formatPattern(date, QStringLiteral("m/d/yyyy"));
}

} // namespace

Graph::Graph(Workspace& workspace, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("Graph"), parent)
{
    setWindowTitle(tr("Graphs"));
    applyScreenFace(this);
    const bool metric = ctx().settings.metric();

    m_selection = new QWidget(this);
    m_selection->setObjectName(QStringLiteral("selection"));
    QLabel* heading = makeHeading(tr("Graphs"), m_selection);
    heading->setObjectName(QStringLiteral("lblFormHeading"));

    m_automobile = new QComboBox(m_selection);
    m_automobile->setObjectName(QStringLiteral("AutKey"));
    m_automobile->setMinimumContentsLength(30);
    m_automobile->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_start = new DateBox(ctx().clock, m_selection);
    m_start->setObjectName(QStringLiteral("tboxDateStart"));
    m_end = new DateBox(ctx().clock, m_selection);
    m_end->setObjectName(QStringLiteral("tboxDateEnd"));
    const int charWidth = m_start->fontMetrics().averageCharWidth();
    m_start->setFixedWidth(charWidth * 15);
    m_end->setFixedWidth(charWidth * 15);
    m_start->setText(dateText(QDate(1900, 1, 1)));
    m_end->setText(dateText(QDate(9999, 12, 31)));

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->addWidget(caption(tr("&Automobile"), "lblAutKey", m_automobile, m_selection), 0, 0,
        Qt::AlignRight | Qt::AlignVCenter);
    form->addWidget(m_automobile, 0, 1, Qt::AlignLeft);
    form->addWidget(caption(tr("&Start Date"), "lblDateStart", m_start, m_selection), 1, 0,
        Qt::AlignRight | Qt::AlignVCenter);
    form->addWidget(withHint(m_start, "lblDateStartHint", m_selection), 1, 1);
    form->addWidget(caption(tr("&End Date"), "lblDateEnd", m_end, m_selection), 2, 0,
        Qt::AlignRight | Qt::AlignVCenter);
    form->addWidget(withHint(m_end, "lblDateEndHint", m_selection), 2, 1);
    form->setColumnStretch(2, 1);

    auto* selectHeading = new QLabel(tr("Select Which Graph"), m_selection);
    selectHeading->setObjectName(QStringLiteral("lblSelectHeading"));
    QFont bold = selectHeading->font();
    bold.setBold(true);
    selectHeading->setFont(bold);
    auto* line = new QFrame(m_selection);
    line->setObjectName(QStringLiteral("lineSelectHeading"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(charWidth * 40);

    auto* selection = new QVBoxLayout(m_selection);
    selection->setContentsMargins(0, 0, 0, 0);
    selection->addWidget(heading);
    selection->addSpacing(8);
    selection->addLayout(form);
    selection->addSpacing(14);
    selection->addWidget(selectHeading);
    selection->addWidget(line, 0, Qt::AlignLeft);
    for (const GraphKind kind : graphKinds()) {
        auto* box = new QCheckBox(graphCaption(kind, metric), m_selection);
        box->setObjectName(graphControlName(kind));
        connect(box, &QCheckBox::toggled, this, [this, box](bool on) { checked(box, on); });
        m_boxes.append(box);
        selection->addWidget(box);
    }
    selection->addSpacing(12);

    m_view = new QChartView(this);
    m_view->setObjectName(QStringLiteral("Graph1"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->hide();

    m_process = new QPushButton(tr("Process"), this);
    m_process->setObjectName(QStringLiteral("btnProcess"));
    m_print = new QPushButton(tr("Print"), this);
    m_print->setObjectName(QStringLiteral("btnPrint"));
    m_print->hide();
    m_save = new QPushButton(tr("Save as…"), this);
    m_save->setObjectName(QStringLiteral("btnSaveAs"));
    m_save->hide();
    m_exit = new QPushButton(tr("Exit"), this);
    m_exit->setObjectName(QStringLiteral("btnExit"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_process);
    buttons->addWidget(m_print);
    buttons->addWidget(m_save);
    buttons->addWidget(m_exit);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_selection);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
    layout->addStretch(0);
    layout->setContentsMargins(20, 12, 20, 16);

    QList<QWidget*> order {m_automobile, m_start, m_end};
    for (QCheckBox* box : std::as_const(m_boxes))
        order.append(box);
    order << m_process << m_print << m_save << m_exit;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_process, &QPushButton::clicked, this, &Graph::process);
    connect(m_print, &QPushButton::clicked, this, &Graph::print);
    connect(m_save, &QPushButton::clicked, this, &Graph::saveAs);
    connect(m_exit, &QPushButton::clicked, this, &Graph::exit);
    followAutomobiles(m_automobile, ctx());
    addHelpTopicMenu(100);
    finishFields();
}

bool Graph::loadAutomobiles()
{
    return fillAutomobileBox(m_automobile, ctx());
}

void Graph::checked(QCheckBox* box, bool on)
{
    // The boxes exclude each other, yet all may be left unchecked.
    if (!on)
        return;
    for (QCheckBox* other : std::as_const(m_boxes)) {
        if (other != box)
            other->setChecked(false);
    }
}

std::optional<GraphKind> Graph::checkedGraph() const
{
    for (qsizetype i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes[i]->isChecked())
            return graphKinds()[i];
    }
    return std::nullopt;
}

void Graph::process()
{
    BusyCursor busy;
    GraphSelection selection;
    selection.automobileChosen = m_automobile->currentIndex() >= 0;
    selection.kind = checkedGraph();
    selection.startDate = m_start->text();
    selection.endDate = m_end->text();
    const QDate today = ctx().clock.today();
    if (refuse(checkGraphSelection(selection, today)) || !selection.kind)
        return;

    GraphRequest request;
    request.kind = *selection.kind;
    request.autKey = m_automobile->currentData().toInt();
    request.metric = ctx().settings.metric();
    if (request.kind != GraphKind::LeaseWatch) {
        request.from = *parseDate(selection.startDate, today);
        request.to = *parseDate(selection.endDate, today);
    }
    GraphOutcome outcome = ProcessGraph(ctx().CurrentDbPath, request);
    if (!outcome.graph) {
        ctx().prompts.inform(outcome.message, Prompts::Icon::Information);
        return;
    }
    GphDispShow(std::move(*outcome.graph));
}

GraphChart* Graph::chart() const
{
    return qobject_cast<GraphChart*>(m_view->chart());
}

void Graph::GphDispShow(GraphData graph)
{
    QChart* old = m_view->chart();
    m_view->setChart(new GraphChart(graph));
    delete old;
    m_graph = std::move(graph);
    m_selection->hide();
    m_process->hide();
    m_view->show();
    m_exit->setText(tr("Cancel"));
    m_print->show();
    m_save->show();
    m_gphShown = QStringLiteral("Y");
}

void Graph::GphDispHide()
{
    m_selection->show();
    m_process->show();
    m_process->setFocus();
    m_view->hide();
    m_print->hide();
    m_save->hide();
    m_exit->setText(tr("Exit"));
}

void Graph::exit()
{
    BusyCursor busy;
    if (m_gphShown == QLatin1String("Y")) {
        m_gphShown.clear();
        GphDispHide();
        return;
    }
    closeScreen();
}

void Graph::print()
{
    if (!m_graph)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setColorMode(QPrinter::Color);
    printer.setDocName(m_graph->title);
    {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    BusyCursor busy;
    printTo(printer);
}

bool Graph::printTo(QPagedPaintDevice& device)
{
    // The print dialog's "print to file" writes too, and never over a database.
    if (const auto* printer = dynamic_cast<const QPrinter*>(&device); printer
        && printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        if (const auto refusal = outputRefusal(printer->outputFileName(), ctx().CurrentDbPath)) {
            ctx().prompts.inform(
                tr("The graph could not be printed to %1: %2.")
                    .arg(QDir::toNativeSeparators(printer->outputFileName()), *refusal),
                Prompts::Icon::Information);
            return false;
        }
    }
    if (!m_graph || !printGraph(*m_graph, device)) {
        ctx().prompts.inform(tr("The graph could not be printed."), Prompts::Icon::Information);
        return false;
    }
    return true;
}

void Graph::saveAs()
{
    if (!m_graph)
        return;
    QString filter;
    QString path = QFileDialog::getSaveFileName(this, tr("Save the graph as"),
        m_graph->title + QStringLiteral(".png"), graphPictureFilters(), &filter);
    if (path.isEmpty())
        return;
    // A name typed without its kind takes the kind of the chosen filter, and its ending too,
    // but for a device or a link (/dev/stdout), which is written as it is named.
    QString kind;
    if (QFileInfo(path).suffix().isEmpty()) {
        kind = filter.contains(QLatin1String("*.svg")) ? QStringLiteral("svg")
            : filter.contains(QLatin1String("*.pdf"))  ? QStringLiteral("pdf")
                                                       : QStringLiteral("png");
        if (takesOutputEnding(path))
            path += QLatin1Char('.') + kind;
    }
    BusyCursor busy;
    saveTo(path, kind);
}

bool Graph::saveTo(const QString& path, const QString& kind)
{
    if (!m_graph)
        return false;
    const QString failure = saveGraphPicture(*m_graph, path, ctx().CurrentDbPath, kind);
    if (!failure.isEmpty()) {
        ctx().prompts.inform(failure, Prompts::Icon::Information);
        return false;
    }
    return true;
}

void ShowGraphs(Workspace& workspace)
{
    openAutomobileScreen<Graph>(workspace, QStringLiteral("Graph"));
}
