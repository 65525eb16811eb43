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
#include "ui/FieldWidgets.h"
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

    m_automobile = ui::choiceField("AutKey", 30, m_selection);
    m_automobile->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_start = ui::dateField("tboxDateStart", ctx().clock, m_selection);
    m_end = ui::dateField("tboxDateEnd", ctx().clock, m_selection);
    for (DateBox* box : {m_start, m_end})
        box->setFixedWidth(ui::charWidths(box, 15));
    m_start->setText(dateText(QDate(1900, 1, 1)));
    m_end->setText(dateText(QDate(9999, 12, 31)));

    ui::FormRows form(m_selection, ui::FormRows::Captions::Right);
    form.add(tr("&Automobile"), m_automobile)->setObjectName(QStringLiteral("lblAutKey"));
    form.add(tr("&Start Date"),
            ui::withBeside(m_start, ui::dateHint("lblDateStartHint", m_selection), m_selection))
        ->setObjectName(QStringLiteral("lblDateStart"));
    form.add(tr("&End Date"),
            ui::withBeside(m_end, ui::dateHint("lblDateEndHint", m_selection), m_selection))
        ->setObjectName(QStringLiteral("lblDateEnd"));
    form.grid()->setHorizontalSpacing(10);
    form.grid()->setColumnStretch(2, 1);

    QLabel* selectHeading = ui::boldLabel(tr("Select Which Graph"), m_selection);
    selectHeading->setObjectName(QStringLiteral("lblSelectHeading"));
    auto* line = new QFrame(m_selection);
    line->setObjectName(QStringLiteral("lineSelectHeading"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(ui::charWidths(m_start, 40));

    auto* selection = new QVBoxLayout(m_selection);
    selection->setContentsMargins(0, 0, 0, 0);
    selection->addWidget(heading);
    selection->addSpacing(8);
    selection->addLayout(form.grid());
    selection->addSpacing(14);
    selection->addWidget(selectHeading);
    selection->addWidget(line, 0, Qt::AlignLeft);
    for (const GraphKind kind : graphKinds()) {
        QCheckBox* box = ui::checkBox(
            graphCaption(kind, metric), qPrintable(graphControlName(kind)), m_selection);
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

    m_process = ui::button(tr("Process"), "btnProcess", this);
    m_print = ui::button(tr("Print"), "btnPrint", this);
    m_print->hide();
    m_save = ui::button(tr("Save as…"), "btnSaveAs", this);
    m_save->hide();
    m_exit = ui::leavingButton(tr("Exit"), "btnExit", this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_selection);
    layout->addWidget(m_view, 1);
    layout->addLayout(ui::buttonRow({m_process, m_print, m_save, m_exit}));
    layout->addStretch(0);
    layout->setContentsMargins(20, 12, 20, 16);

    QList<QWidget*> order {m_automobile, m_start, m_end};
    for (QCheckBox* box : std::as_const(m_boxes))
        order.append(box);
    ui::tabOrder(order << m_process << m_print << m_save << m_exit);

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
