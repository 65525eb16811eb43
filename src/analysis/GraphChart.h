#pragma once

#include "analysis/Graphs.h"

#include <QChart>
#include <QStringList>
#include <memory>

class QCategoryAxis;
class QPainter;
class QPagedPaintDevice;

// A graph drawn as a chart: bars (a line for the mileage trend) in the palette's colours on a
// light grey face, the title, the program's Y bounds with their intervals and horizontal grid
// lines, and the point labels under the X axis. However many months there are, the labels
// are thinned to whole steps (every 2, 3, 6, 12, ... months) so that none overlaps another,
// again whenever the chart changes size.
class GraphChart final : public QChart {
    Q_OBJECT
public:
    explicit GraphChart(const GraphData& graph);

    // The labels under the X axis now, left to right.
    QStringList shownLabels() const;
    // Every how many points a label stands.
    int labelStep() const { return m_step; }

private:
    void fitLabels(const QRectF& plotArea);

    QStringList m_labels; // one per point
    QCategoryAxis* m_axisX = nullptr;
    int m_step = 0;
};

// The standard palette's colour of that number.
QColor paletteColour(int index);

// Draws the graph into `target` of the painter's device, laid out as a chart of about
// `layoutWidth` pixels across (fonts keep their size whatever the device).
void renderGraph(
    const GraphData& graph, QPainter& painter, const QRectF& target, qreal layoutWidth = 1100);

// Prints the graph on one page of the paged device (a printer or a PDF writer), filling the
// page's printable area; false when the device could not be drawn on.
bool printGraph(const GraphData& graph, QPagedPaintDevice& device);

// Saves the graph as a picture, whole or not at all, and never over `database` nor any other
// database (store/OutputFile.h): `kind` "png", "svg" or "pdf", or when empty by the file's
// extension. Returns an empty text, or the message saying why the file was not written.
QString saveGraphPicture(
    const GraphData& graph, const QString& path, const QString& database, const QString& kind = {});
// The file dialog's filters of the three kinds, PNG first.
QString graphPictureFilters();
