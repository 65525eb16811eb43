#pragma once

#include "analysis/Graphs.h"
#include "ui/ChildScreen.h"

#include <optional>

class DateBox;
class GraphChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QPagedPaintDevice;
class QPushButton;

// "Graphs": one of six monthly charts of one automobile. In selection the user chooses the
// automobile, the range of dates and the graph; Process draws it over the whole screen
// (display), from where it is printed, saved as a picture, or left with Cancel.
class Graph final : public ChildScreen {
    Q_OBJECT
public:
    explicit Graph(Workspace& workspace, QWidget* parent = nullptr);

    // Fills the automobile box with the active automobiles, keeping the one chosen if it is
    // still there; false (the message shown) when the database could not be read.
    bool loadAutomobiles();

    void process();
    void exit();
    // Print: the printer dialog, then the chart on one landscape page.
    void print();
    // Save as: the file dialog, then the picture.
    void saveAs();
    // The chart to a given printer or file, without a dialog; false (the message shown) when
    // it could not be written. `kind` "png", "svg" or "pdf"; empty: by the file's ending.
    bool printTo(QPagedPaintDevice& device);
    bool saveTo(const QString& path, const QString& kind = {});

    // "Y" while a chart is on display, empty in selection.
    const QString& GphShown() const { return m_gphShown; }
    // The graph on display.
    const std::optional<GraphData>& shownGraph() const { return m_graph; }
    GraphChart* chart() const;

private:
    void GphDispShow(GraphData graph);
    void GphDispHide();
    void checked(QCheckBox* box, bool on);
    std::optional<GraphKind> checkedGraph() const;

    QWidget* m_selection = nullptr;
    QComboBox* m_automobile = nullptr;
    DateBox* m_start = nullptr;
    DateBox* m_end = nullptr;
    QList<QCheckBox*> m_boxes; // one for each of graphKinds(), in its order
    QPushButton* m_process = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_exit = nullptr;
    QChartView* m_view = nullptr;
    QString m_gphShown;
    std::optional<GraphData> m_graph;
};

// Opens the graphs (or brings the open screen forward).
void ShowGraphs(Workspace& workspace);
