#pragma once

#include "analysis/AnalysisRows.h"
#include "common/Validation.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Database;

// The monthly graphs. Their names and their order are one table in Graphs.cpp.
enum class GraphKind { MileageTrend, MileageAccrued, Cost, Economy, Price, LeaseWatch };
// Every graph, in the order the screen offers them and Process tests them.
const QList<GraphKind>& graphKinds();

// The check box of each graph on the screen ("cboxMileTrnd"), its caption in the user's units,
// its name on the command line ("mileage-trend"), and the chart's title.
QString graphControlName(GraphKind kind);
QString graphCaption(GraphKind kind, bool metric);
QString graphCommandName(GraphKind kind);
QStringList graphCommandNames(); // in the order of graphKinds()
std::optional<GraphKind> graphFromCommandName(const QString& name);
QString graphTitle(GraphKind kind, bool metric, const QString& autNam = {});

// The colours of the standard 16-colour palette that the graphs use.
enum GraphColour { ColourRed = 4, ColourLightGrey = 7, ColourLightBlue = 9 };

struct GraphPoint {
    QString label; // empty for the loan/lease watch
    double value = 0.0;
};

struct GraphSet {
    int colour = ColourLightBlue;
    std::vector<GraphPoint> points;
};

// A chart ready to draw: its points numbered from 1 in each set, and the Y bounds the program
// chose (10 intervals between them).
struct GraphData {
    GraphKind kind = GraphKind::Cost;
    QString title;
    bool line = false; // a line chart; bars otherwise
    int background = ColourLightGrey;
    std::vector<GraphSet> sets;
    double gphMax = 0.0; // the largest value plotted
    double gphMin = 0.0; // the smallest (the purchase mileage for the loan/lease watch)
    double yMin = 0.0;
    double yMax = 1.0;
    int yIntervals = 10;

    int pointCount() const { return sets.empty() ? 0 : int(sets.front().points.size()); }
};

// A graph, or the message that stands in its place.
struct GraphOutcome {
    std::optional<GraphData> graph;
    QString message;
};

QString graphNeedsDataMessage(); // "Graphing process needs at least one month of data ..."
QString leaseIncompleteMessage(); // "Information not complete to process.  On the ..."

// A point's label: the month without a leading zero, "/", and the year within its century,
// at least two digits (March 1999 "3/99", January 2003 "1/03").
QString graphPointLabel(const QDate& month);

// The Y bounds: the smallest step of the maximum's ladder at or above `gphMax`, and the
// largest step of the minimum's ladder at or below `gphMin`.
double BuildYMax(double gphMax);
double BuildYMin(double gphMin);
// The largest step of the minimum's ladder below `yMax`, 0 below the first. A graph whose
// minimum would meet its maximum (every month on one step, 30 mpg each) takes it, so that its
// bars keep a height and its Y axis a span.
double YMinBelow(double yMax);

// One of the five monthly graphs over the transactions of the chosen range (every type for
// mileage and cost, fill-ups only for economy and price), in readLogRows order. Throws
// AnalysisFailure when a value it needs is missing.
GraphOutcome buildMonthlyGraph(GraphKind kind, const std::vector<LogRow>& rows, bool metric);

// What the loan/lease watch reads of the automobile.
struct LeaseTerms {
    QString autNam;
    QDate purchaseDate;
    std::optional<qint64> startMileage;
    std::optional<qint64> termMonths;
    std::optional<qint64> endMileage;
};
// The allowance month by month against the highest reading logged by each month's end, over
// every transaction of the automobile.
GraphOutcome buildLeaseWatch(const LeaseTerms& terms, const std::vector<LogRow>& rows);

// What Process checks before a graph is drawn, in its order: the automobile, then (but for the
// loan/lease watch) the two dates and their order. Field names are the screen's controls.
struct GraphSelection {
    bool automobileChosen = false;
    std::optional<GraphKind> kind;
    QString startDate;
    QString endDate;
};
Validation checkGraphSelection(const GraphSelection& selection, const QDate& today);

struct GraphRequest {
    GraphKind kind = GraphKind::Cost;
    qint32 autKey = 0;
    QDate from;
    QDate to;
    bool metric = false;
};
// Reads and builds the graph; every failure becomes the one failure message.
GraphOutcome ProcessGraph(const QString& dbPath, const GraphRequest& request);
// The same on an open database. Throws StoreError or AnalysisFailure.
GraphOutcome buildGraph(const Database& db, const GraphRequest& request);
