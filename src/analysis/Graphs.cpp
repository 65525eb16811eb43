#include "analysis/Graphs.h"

#include "analysis/AutomobileAnalysis.h"
#include "common/DateText.h"
#include "common/EconomyLimits.h"
#include "common/Rounding.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {

struct GraphNames {
    GraphKind kind;
    const char* control;
    const char* caption;
    const char* metricCaption;
    const char* command;
    const char* title;
    const char* metricTitle;
};

// Every graph, in the order the screen offers them: its check box, its captions in either
// units, its name on the command line and its titles. A new graph is a row here, its kind in
// Graphs.h and its month rule in MonthlyGraph below (the switches there name every kind).
const GraphNames kGraphNames[] = {
    {GraphKind::MileageTrend, "cboxMileTrnd", "Mileage Trend", "Kilometer Trend", "mileage-trend",
        "Mileage By Month Trend", "Kilometers By Month Trend"},
    {GraphKind::MileageAccrued, "cboxMileAccr", "Mileage Accrued", "Kilometers Accrued",
        "mileage-accrued", "Mileage Accrued by Month", "Kilometers Accrued by Month"},
    {GraphKind::Cost, "cboxCost", "Combined Transactions (Cost)", "Combined Transactions (Cost)",
        "cost", "Cost by Month", "Cost by Month"},
    {GraphKind::Economy, "cboxGasMPG", "Gasoline Miles-per-Gallon", "Gasoline Kilometers-per-Liter",
        "economy", "Miles-per-Gallon By Month", "Kilometers-per-Liter By Month"},
    {GraphKind::Price, "cboxGasPPG", "Gasoline Price-per-Gallon", "Gasoline Price-per-Liter",
        "price", "Weighted Average Price-per-Gallon By Month (Cents)",
        "Weighted Average Price-per-Liter By Month (Cents)"},
    {GraphKind::LeaseWatch, "cboxLease", "Loan/Lease Watch", "Loan/Lease Watch", "lease",
        " Loan/Lease Watch", " Loan/Lease Watch"},
};

const GraphNames& namesOf(GraphKind kind)
{
    const auto found = std::find_if(std::begin(kGraphNames), std::end(kGraphNames),
        [kind](const GraphNames& n) { return n.kind == kind; });
    Q_ASSERT(found != std::end(kGraphNames));
    return found != std::end(kGraphNames) ? *found : kGraphNames[0];
}

// A ladder of Y bounds: runs of evenly spaced steps.
struct Run {
    double from;
    double to;
    double step;
};

std::vector<double> ladder(std::initializer_list<Run> runs)
{
    std::vector<double> steps;
    for (const Run& run : runs) {
        for (double t = run.from; t <= run.to; t += run.step)
            steps.push_back(t);
    }
    return steps;
}

// Values past these are never plotted as the start of a month's readings.
constexpr qint64 kTrendLowestStart = 1000000;
constexpr qint64 kAccrualLimit = 10000;
constexpr double kMinimumStart = 9999999;

// One graph's month buckets: what a month accumulates and when its value is plotted.
class MonthlyGraph {
public:
    MonthlyGraph(GraphKind kind, const LogRow& first)
        : m_kind(kind)
        , m_previous(first.odometer)
    { }

    bool usesMinimum() const
    {
        return m_kind != GraphKind::Cost && m_kind != GraphKind::MileageAccrued;
    }
    int pointsNeeded() const { return m_kind == GraphKind::MileageAccrued ? 2 : 1; }

    void add(const LogRow& row)
    {
        switch (m_kind) {
        case GraphKind::Cost:
            if (row.cost)
                m_sum += *row.cost;
            break;
        case GraphKind::MileageAccrued:
            if (row.odometer && *row.odometer > m_highest)
                m_highest = *row.odometer;
            break;
        case GraphKind::MileageTrend:
            if (row.odometer) {
                if (*row.odometer > 0 && *row.odometer < m_lowest)
                    m_lowest = *row.odometer;
                if (*row.odometer > m_highest)
                    m_highest = *row.odometer;
            }
            break;
        case GraphKind::Economy: {
            const qint64 odometer = need(row.odometer);
            const qint64 step = odometer - need(m_previous);
            if (step > 0 && step < kGraphEconomyStepLimit) {
                m_distance += step;
                if (row.gallons)
                    m_volume += *row.gallons;
            }
            m_previous = odometer;
            break;
        }
        case GraphKind::Price:
            if (row.price && row.gallons && *row.price > 0 && *row.gallons > 0) {
                m_cents += *row.gallons * *row.price * 100;
                m_volume += *row.gallons;
            }
            break;
        case GraphKind::LeaseWatch:
            break;
        }
    }

    // Closes the month: its value when the graph's rule plots it. `last` for the last month
    // of the range; `plotted` points came before it.
    std::optional<double> close(bool last, int plotted, double gphMax)
    {
        std::optional<double> value;
        switch (m_kind) {
        case GraphKind::Cost:
            if (!last || gphMax > 0)
                value = m_sum;
            break;
        case GraphKind::MileageAccrued:
            if (m_highest > 0) {
                const double accrued = double(m_highest - need(m_previous));
                if (last || accrued < kAccrualLimit)
                    value = accrued;
            }
            // Plotted or not, the next month is measured from this one's highest reading.
            m_previous = m_highest;
            break;
        case GraphKind::MileageTrend:
            if (m_highest > 0 && m_lowest < kTrendLowestStart && (!last || plotted > 0))
                value = double(m_lowest + m_highest) / 2;
            break;
        case GraphKind::Economy:
            if (m_distance > 0 && m_volume > 0 && (!last || plotted > 0))
                value = double(m_distance) / m_volume;
            break;
        case GraphKind::Price:
            if (m_cents > 0 && m_volume > 0 && (!last || plotted > 0))
                value = roundHalfEven(m_cents / m_volume, 1);
            break;
        case GraphKind::LeaseWatch:
            break;
        }
        m_sum = 0;
        m_highest = 0;
        m_lowest = kTrendLowestStart;
        m_distance = 0;
        m_volume = 0;
        m_cents = 0;
        return value;
    }

private:
    GraphKind m_kind;
    std::optional<qint64> m_previous; // the reading the next distance reaches back to
    double m_sum = 0;
    qint64 m_highest = 0;
    qint64 m_lowest = kTrendLowestStart;
    qint64 m_distance = 0;
    double m_volume = 0;
    double m_cents = 0;
};

void plot(GraphData& graph, GraphSet& set, const QString& label, double value, bool minimum)
{
    set.points.push_back({label, value});
    graph.gphMax = std::max(graph.gphMax, value);
    if (minimum)
        graph.gphMin = std::min(graph.gphMin, value);
}

} // namespace

const QList<GraphKind>& graphKinds()
{
    static const QList<GraphKind> kinds = [] {
        QList<GraphKind> all;
        for (const GraphNames& n : kGraphNames)
            all.append(n.kind);
        return all;
    }();
    return kinds;
}

QString graphControlName(GraphKind kind)
{
    return QLatin1String(namesOf(kind).control);
}

QString graphCaption(GraphKind kind, bool metric)
{
    const GraphNames& n = namesOf(kind);
    return QLatin1String(metric ? n.metricCaption : n.caption);
}

QString graphCommandName(GraphKind kind)
{
    return QLatin1String(namesOf(kind).command);
}

QStringList graphCommandNames()
{
    QStringList names;
    for (const GraphNames& n : kGraphNames)
        names.append(QLatin1String(n.command));
    return names;
}

std::optional<GraphKind> graphFromCommandName(const QString& name)
{
    for (const GraphNames& n : kGraphNames) {
        if (name == QLatin1String(n.command))
            return n.kind;
    }
    return std::nullopt;
}

QString graphTitle(GraphKind kind, bool metric, const QString& autNam)
{
    const GraphNames& n = namesOf(kind);
    const QString title = QLatin1String(metric ? n.metricTitle : n.title);
    return kind == GraphKind::LeaseWatch ? autNam + title : title;
}

QString graphNeedsDataMessage()
{
    return QStringLiteral("Graphing process needs at least one month of data to plot on the graph");
}

QString leaseIncompleteMessage()
{
    return QStringLiteral("Information not complete to process.  On the Automobile screen, please "
                          "update the purchase date, purchase mileage, loan/lease months and "
                          "loan/lease ending mileage.");
}

QString graphPointLabel(const QDate& month)
{
    const int year = month.year() - (month.year() >= 2000 ? 2000 : 1900);
    const QString digits = QStringLiteral("%1").arg(std::abs(year), 2, 10, QLatin1Char('0'));
    return QString::number(month.month()) + QLatin1Char('/')
        + (year < 0 ? QStringLiteral("-") : QString()) + digits;
}

double BuildYMax(double gphMax)
{
    static const std::vector<double> steps = ladder({{1, 50, 1}, {55, 100, 5}, {101, 150, 1},
        {200, 1000, 100}, {1250, 3000, 250}, {3500, 10000, 500}, {15000, 200000, 5000},
        {250000, 300000, 50000}, {400000, 1000000, 100000}});
    const auto found = std::lower_bound(steps.begin(), steps.end(), gphMax);
    if (found != steps.end())
        return *found;
    // Past the ladder the steps of 100,000 go on.
    return std::ceil(gphMax / 100000) * 100000;
}

namespace {

const std::vector<double>& minimumSteps()
{
    static const std::vector<double> steps = ladder({{1, 50, 1}, {55, 95, 5}, {100, 150, 1},
        {200, 900, 100}, {1000, 10000, 500}, {15000, 150000, 5000}, {200000, 1000000, 100000}});
    return steps;
}

// Both bounds from the values plotted; the minimum only where the graph uses one.
void setYBounds(GraphData& graph, bool minimum)
{
    graph.yMax = BuildYMax(graph.gphMax);
    graph.yMin = minimum ? BuildYMin(graph.gphMin) : 0.0;
    if (graph.yMin >= graph.yMax)
        graph.yMin = YMinBelow(graph.yMax);
}

} // namespace

double BuildYMin(double gphMin)
{
    const std::vector<double>& steps = minimumSteps();
    if (gphMin < 1)
        return 0;
    // The last step at or below the minimum.
    const auto above = std::upper_bound(steps.begin(), steps.end(), gphMin);
    return *(above - 1);
}

double YMinBelow(double yMax)
{
    const std::vector<double>& steps = minimumSteps();
    const auto atOrAbove = std::lower_bound(steps.begin(), steps.end(), yMax);
    return atOrAbove == steps.begin() ? 0.0 : *(atOrAbove - 1);
}

GraphOutcome buildMonthlyGraph(GraphKind kind, const std::vector<LogRow>& rows, bool metric)
{
    if (rows.empty())
        return {std::nullopt, graphNeedsDataMessage()};

    GraphData graph;
    graph.kind = kind;
    graph.line = kind == GraphKind::MileageTrend;
    MonthlyGraph buckets(kind, rows.front());
    graph.gphMin = buckets.usesMinimum() ? kMinimumStart : 0.0;
    GraphSet& set = graph.sets.emplace_back();
    set.colour = ColourLightBlue;

    // The current month as the days from its first to the first of the next, so that telling
    // whether a row falls in it compares two numbers.
    QDate month;
    QDate nextMonth;
    const auto startMonth = [&](const QDate& date) {
        month = QDate(date.year(), date.month(), 1);
        nextMonth = month.addMonths(1);
    };
    const auto closeMonth = [&](bool last) {
        const int plotted = int(set.points.size());
        if (const auto value = buckets.close(last, plotted, graph.gphMax))
            plot(graph, set, graphPointLabel(month), *value, buckets.usesMinimum());
    };
    startMonth(rows.front().date);
    for (const LogRow& row : rows) {
        if (row.date < month || row.date >= nextMonth) {
            closeMonth(false);
            startMonth(row.date);
        }
        buckets.add(row);
    }
    closeMonth(true);

    if (int(set.points.size()) < buckets.pointsNeeded())
        return {std::nullopt, graphNeedsDataMessage()};
    graph.title = graphTitle(kind, metric);
    setYBounds(graph, buckets.usesMinimum());
    return {std::move(graph), {}};
}

namespace {

bool leaseTermsComplete(const LeaseTerms& terms)
{
    // A term below one month has nothing to draw either.
    return terms.purchaseDate.isValid() && terms.startMileage && terms.termMonths
        && terms.endMileage && *terms.termMonths > 0 && *terms.endMileage != 0;
}

} // namespace

GraphOutcome buildLeaseWatch(const LeaseTerms& terms, const std::vector<LogRow>& rows)
{
    if (!leaseTermsComplete(terms))
        return {std::nullopt, leaseIncompleteMessage()};

    // A transaction without a date has no month to fall in.
    std::vector<const LogRow*> dated;
    dated.reserve(rows.size());
    for (const LogRow& row : rows) {
        if (row.date.isValid())
            dated.push_back(&row);
    }
    if (dated.empty())
        return {std::nullopt, graphNeedsDataMessage()};

    GraphData graph;
    graph.kind = GraphKind::LeaseWatch;
    graph.gphMin = double(*terms.startMileage);
    const qint64 months = *terms.termMonths;
    const double start = double(*terms.startMileage);
    const double allowance = roundHalfEven((double(*terms.endMileage) - start) / double(months));
    graph.sets.resize(2);
    GraphSet& allowed = graph.sets[0];
    allowed.colour = ColourLightBlue;
    GraphSet& logged = graph.sets[1];
    logged.colour = ColourRed;
    allowed.points.reserve(size_t(months));
    logged.points.reserve(size_t(months));

    size_t next = 0;
    qint64 highest = 0;
    for (qint64 i = 1; i <= months; ++i) {
        // QDate moves a day the target month lacks to its last day.
        const QDate boundary = terms.purchaseDate.addMonths(int(i));
        const double allowedValue = start + allowance * double(i);
        double loggedValue = graph.gphMin; // every transaction consumed: at the axis minimum
        if (next < dated.size()) {
            while (next < dated.size() && dated[next]->date <= boundary) {
                const LogRow& row = *dated[next++];
                if (row.odometer && *row.odometer > highest)
                    highest = *row.odometer;
            }
            loggedValue = double(highest);
        }
        allowed.points.push_back({QString(), allowedValue});
        logged.points.push_back({QString(), loggedValue});
        graph.gphMax = std::max({graph.gphMax, allowedValue, loggedValue});
    }
    graph.title = graphTitle(GraphKind::LeaseWatch, false, terms.autNam);
    setYBounds(graph, true);
    return {std::move(graph), {}};
}

Validation checkGraphSelection(const GraphSelection& selection, const QDate& today)
{
    if (!selection.automobileChosen)
        return ValidationFailure {QStringLiteral("Automobile is a required field for all graphs"),
            QStringLiteral("AutKey")};
    if (selection.kind == GraphKind::LeaseWatch)
        return std::nullopt;
    const std::optional<QDate> start = parseDate(selection.startDate, today);
    if (!start)
        return ValidationFailure {
            QStringLiteral("Starting Date is a required field for this graph"),
            QStringLiteral("tboxDateStart")};
    const std::optional<QDate> end = parseDate(selection.endDate, today);
    if (!end)
        return ValidationFailure {QStringLiteral("Ending Date is a required field for this graph"),
            QStringLiteral("tboxDateEnd")};
    if (*start > *end)
        return ValidationFailure {
            QStringLiteral("Starting Date needs to be before the Ending Date"),
            QStringLiteral("tboxDateStart")};
    return std::nullopt;
}

GraphOutcome buildGraph(const Database& db, const GraphRequest& request)
{
    if (request.kind != GraphKind::LeaseWatch) {
        LogRowFilter filter;
        filter.types = request.kind == GraphKind::Economy || request.kind == GraphKind::Price
            ? LogRowFilter::Types::Gas
            : LogRowFilter::Types::All;
        filter.from = request.from;
        filter.to = request.to;
        return buildMonthlyGraph(
            request.kind, readLogRows(db, request.autKey, filter), request.metric);
    }

    QSqlQuery q = db.query(QStringLiteral("SELECT AutNam, AutPurDate, AutLseMths, AutStrMile, "
                                          "AutLseEndMile FROM Aut WHERE AutKey = ?"),
        {request.autKey});
    if (!q.next())
        throw AnalysisFailure();
    const auto whole = [&q](int c) -> std::optional<qint64> {
        if (q.value(c).isNull())
            return std::nullopt;
        return q.value(c).toLongLong();
    };
    LeaseTerms terms;
    terms.autNam = q.value(0).toString();
    terms.purchaseDate = q.value(1).isNull() ? QDate() : fromDbDate(q.value(1).toString());
    terms.termMonths = whole(2);
    terms.startMileage = whole(3);
    terms.endMileage = whole(4);
    q.finish();
    if (!leaseTermsComplete(terms))
        return {std::nullopt, leaseIncompleteMessage()};
    return buildLeaseWatch(terms, readLogRows(db, request.autKey, {}));
}

GraphOutcome ProcessGraph(const QString& dbPath, const GraphRequest& request)
{
    try {
        const Database db = Database::open(dbPath, Database::Access::ReadOnly);
        return buildGraph(db, request);
    } catch (const AnalysisFailure&) {
    } catch (const StoreError&) { }
    return {std::nullopt, analysisFailureMessage()};
}
