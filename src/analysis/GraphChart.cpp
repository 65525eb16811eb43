#include "analysis/GraphChart.h"

#include "store/OutputFile.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>

namespace {

// Room between two labels, in pixels.
constexpr qreal kLabelGap = 14;
// Steps of the labels, in points: whole fractions of a year, then whole years.
constexpr int kLabelSteps[] = {1, 2, 3, 4, 6, 12, 24, 36, 48, 60, 120, 240, 600, 1200};
// Past this many points a line shows no markers: they would only blur it.
constexpr int kMarkerLimit = 60;

int labelStepFor(qreal neededPerLabel, qreal perPoint)
{
    const qreal points = std::ceil(neededPerLabel / std::max<qreal>(perPoint, 0.01));
    for (const int step : kLabelSteps) {
        if (step >= points)
            return step;
    }
    return int(std::ceil(points / 1200) * 1200);
}

// Which point carries the first label: month labels ("3/99") fall on months that divide the
// year evenly (January for whole years), point numbers on multiples of the step.
int firstLabelled(const QStringList& labels, int step)
{
    if (step == 1 || labels.isEmpty())
        return 0;
    const bool months = labels.front().contains(QLatin1Char('/'));
    for (int i = 0; i < std::min<int>(int(labels.size()), step); ++i) {
        const int value = labels[i].section(QLatin1Char('/'), 0, 0).toInt();
        if (months ? (value - 1) % std::min(step, 12) == 0 : value % step == 0)
            return i;
    }
    return 0;
}

// Decimals enough to tell the Y axis's ticks apart, and no more: wide steps show whole
// numbers.
int tickDecimals(double tick)
{
    if (tick >= 10 || std::fabs(tick - std::round(tick)) < 1e-9)
        return 0;
    return tick >= 0.1 ? 1 : 2;
}

QFont chartTitleFont()
{
    QFont font;
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    return font;
}

} // namespace

QColor paletteColour(int index)
{
    // The sixteen colours of the standard palette, by number (7 is the screens' grey face).
    static const QRgb colours[16]
        = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0, 0x808080,
            0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    return QColor(colours[std::clamp(index, 0, 15)]);
}

GraphChart::GraphChart(const GraphData& graph)
{
    setAnimationOptions(QChart::NoAnimation);
    setTitle(graph.title);
    setTitleFont(chartTitleFont());
    setBackgroundBrush(paletteColour(graph.background));
    setBackgroundRoundness(0);
    setPlotAreaBackgroundVisible(false);

    const int count = graph.pointCount();
    const bool numbered = graph.kind == GraphKind::LeaseWatch;
    for (int i = 0; i < count; ++i) {
        // The watch's points carry no labels of their own: they are the months of the term.
        const QString label
            = numbered ? QString::number(i + 1) : graph.sets.front().points[size_t(i)].label;
        m_labels.append(label);
    }

    // The chart draws each value as its height above the axis minimum, cut to the axis, and
    // labels the ticks with the values they stand for: bars then start at the axis and nothing
    // is drawn outside the plot, which a drawing (SVG) could not clip away.
    // The graphs keep their minimum below their maximum; a graph made otherwise is drawn by
    // the same rule.
    const double yMin = graph.yMin < graph.yMax ? graph.yMin : YMinBelow(graph.yMax);
    const double span = graph.yMax > yMin ? graph.yMax - yMin : 1.0;
    const auto height = [&](double value) { return std::clamp(value - yMin, 0.0, span); };
    auto* axisY = new QCategoryAxis(this);
    axisY->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axisY->setRange(0, span);
    axisY->setStartValue(0);
    const int intervals = std::max(graph.yIntervals, 1);
    const double tick = span / intervals;
    const QLocale locale;
    for (int k = 0; k <= intervals; ++k)
        axisY->append(locale.toString(yMin + k * tick, 'f', tickDecimals(tick)), k * tick);
    axisY->setGridLineColor(paletteColour(8));
    axisY->setMinorGridLineVisible(false);

    m_axisX = new QCategoryAxis(this);
    m_axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_axisX->setRange(-0.5, std::max(count, 1) - 0.5);
    m_axisX->setStartValue(-0.5);
    m_axisX->setGridLineVisible(false);
    addAxis(m_axisX, Qt::AlignBottom);
    addAxis(axisY, Qt::AlignLeft);

    const QStringList setNames
        = {tr("Allowed by the loan/lease"), tr("Highest odometer reading logged")};
    if (graph.line) {
        auto* series = new QLineSeries(this);
        const GraphSet& set = graph.sets.front();
        QPen pen(paletteColour(set.colour));
        pen.setWidthF(2);
        series->setPen(pen);
        series->setPointsVisible(count <= kMarkerLimit);
        for (int i = 0; i < count; ++i)
            series->append(i, height(set.points[size_t(i)].value));
        addSeries(series);
        series->attachAxis(m_axisX);
        series->attachAxis(axisY);
    } else {
        auto* series = new QBarSeries(this);
        series->setBarWidth(graph.sets.size() > 1 ? 0.9 : 0.7);
        for (size_t s = 0; s < graph.sets.size(); ++s) {
            const GraphSet& set = graph.sets[s];
            auto* bars = new QBarSet(numbered ? setNames.value(int(s)) : QString());
            bars->setColor(paletteColour(set.colour));
            bars->setBorderColor(paletteColour(set.colour).darker(130));
            for (const GraphPoint& point : set.points)
                bars->append(height(point.value));
            series->append(bars);
        }
        addSeries(series);
        series->attachAxis(m_axisX);
        series->attachAxis(axisY);
    }
    legend()->setVisible(graph.sets.size() > 1);
    legend()->setAlignment(Qt::AlignBottom);
    legend()->setBackgroundVisible(false);

    connect(this, &QChart::plotAreaChanged, this, &GraphChart::fitLabels);
}

QStringList GraphChart::shownLabels() const
{
    QStringList shown;
    for (const QString& label : m_axisX->categoriesLabels())
        shown.append(label.trimmed());
    return shown;
}

void GraphChart::fitLabels(const QRectF& plotArea)
{
    if (m_labels.isEmpty() || plotArea.width() <= 0)
        return;
    const QFontMetricsF metrics(m_axisX->labelsFont());
    qreal widest = 0;
    for (const QString& label : m_labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    const int step = labelStepFor(widest + kLabelGap, plotArea.width() / m_labels.size());
    if (step == m_step)
        return;
    m_step = step;

    for (const QString& label : m_axisX->categoriesLabels())
        m_axisX->remove(label);
    for (int i = firstLabelled(m_labels, step); i < m_labels.size(); i += step) {
        // The axis takes each text once; a label a century later is told apart by blanks.
        QString label = m_labels[i];
        while (m_axisX->categoriesLabels().contains(label))
            label += QLatin1Char(' ');
        m_axisX->append(label, i);
    }
}

void renderGraph(const GraphData& graph, QPainter& painter, const QRectF& target, qreal layoutWidth)
{
    QGraphicsScene scene;
    auto* chart = new GraphChart(graph);
    scene.addItem(chart); // the scene owns the chart from here on
    const QSizeF size(
        layoutWidth, layoutWidth * target.height() / std::max<qreal>(target.width(), 1));
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    chart->layout()->activate();
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    scene.render(&painter, target, scene.sceneRect(), Qt::IgnoreAspectRatio);
}

bool printGraph(const GraphData& graph, QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    renderGraph(graph, painter, painter.viewport());
    return painter.end();
}

QString graphPictureFilters()
{
    return QObject::tr("PNG image (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)");
}

QString saveGraphPicture(
    const GraphData& graph, const QString& path, const QString& database, const QString& kind)
{
    const QString suffix = kind.isEmpty() ? QFileInfo(path).suffix().toLower() : kind;
    const bool png = suffix == QLatin1String("png");
    const bool svg = suffix == QLatin1String("svg");
    const bool pdf = suffix == QLatin1String("pdf");
    if (!png && !svg && !pdf)
        return QObject::tr("A picture is saved as .png, .svg or .pdf.");
    const auto failed = [&](const QString& reason) {
        return QObject::tr("The picture could not be written to %1: %2.")
            .arg(QDir::toNativeSeparators(path), reason);
    };
    OutputFile file(path, database);
    if (!file.open())
        return failed(file.failure());

    const QSize size(1200, 700);
    bool drawn = false;
    if (png) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(paletteColour(graph.background));
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            renderGraph(graph, painter, QRectF(QPointF(0, 0), size), size.width());
        }
        drawn = image.save(&file.device(), "PNG");
    } else if (svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&file.device());
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setResolution(96); // so that viewers show it at its size in pixels
        generator.setTitle(graph.title);
        QPainter painter;
        if (painter.begin(&generator)) {
            painter.fillRect(QRect(QPoint(0, 0), size), paletteColour(graph.background));
            renderGraph(graph, painter, QRectF(QPointF(0, 0), size), size.width());
            drawn = painter.end();
        }
    } else {
        QPdfWriter writer(&file.device());
        writer.setTitle(graph.title);
        writer.setCreator(QStringLiteral("Drivetally"));
        writer.setResolution(300);
        writer.setPageSize(
            QPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                 : QPageSize::A4));
        writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        writer.setPageOrientation(QPageLayout::Landscape);
        drawn = printGraph(graph, writer);
    }
    if (!drawn) {
        // The disk's own reason, when it refused the data, says more than the drawing's.
        const QString reason = file.failure();
        file.discard();
        return failed(reason.isEmpty() ? QObject::tr("the graph could not be drawn") : reason);
    }
    if (!file.commit())
        return failed(file.failure());
    return {};
}
