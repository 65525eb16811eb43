#include "AnalysisFixture.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "analysis/AutomobileAnalysis.h"
#include "analysis/Graphs.h"

#include <QTest>

using namespace analysis;

Q_DECLARE_METATYPE(GraphKind)
Q_DECLARE_METATYPE(std::vector<LogRow>)
Q_DECLARE_METATYPE(LeaseTerms)

namespace {

using Kind = LogRow::Kind;

LogRow spent(const QDate& date, double cost)
{
    return logRow(Kind::Other, date, 0, -1, -1, -1, cost);
}

LogRow reading(const QDate& date, qint64 odometer, double gallons = -1)
{
    return logRow(Kind::Gas, date, odometer, gallons);
}

QDate day(int year, int month, int d = 10)
{
    return QDate(year, month, d);
}

// "label=value" for every point of every set, sets one after the other.
QStringList points(const GraphOutcome& outcome)
{
    if (!outcome.graph)
        return {outcome.message};
    QStringList shown;
    for (const GraphSet& set : outcome.graph->sets) {
        for (const GraphPoint& p : set.points)
            shown.append(p.label + QLatin1Char('=') + QString::number(p.value, 'g', 12));
    }
    return shown;
}

} // namespace

// The six graphs as data: month buckets and their rules, labels, Y bounds, the loan/lease
// watch, and the checks before a graph is drawn.
class GraphsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void pointLabels()
    {
        QCOMPARE(graphPointLabel(QDate(1999, 3, 1)), QStringLiteral("3/99"));
        QCOMPARE(graphPointLabel(QDate(2003, 1, 31)), QStringLiteral("1/03"));
        QCOMPARE(graphPointLabel(QDate(2026, 12, 1)), QStringLiteral("12/26"));
        QCOMPARE(graphPointLabel(QDate(1900, 7, 4)), QStringLiteral("7/00"));
    }

    void yBounds_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("yMax");
        QTest::addColumn<double>("yMin");
        // Both ladders; where they part (1,000 to 10,000 and 150,000 to 300,000) on both sides.
        const struct {
            double value, yMax, yMin;
        } rows[] = {{0, 1, 0}, {0.5, 1, 0}, {1, 1, 1}, {18.7, 19, 18}, {26.4, 27, 26}, {50, 50, 50},
            {50.2, 55, 50}, {97, 100, 95}, {100.5, 101, 100}, {149.5, 150, 149}, {150.5, 200, 150},
            {175, 200, 150}, {950, 1000, 900}, {1100, 1250, 1000}, {1300, 1500, 1000},
            {9999, 10000, 9500}, {10001, 15000, 10000}, {160000, 160000, 150000},
            {175000, 175000, 150000}, {200001, 250000, 200000}, {250001, 300000, 200000},
            {300001, 400000, 300000}, {1000000, 1000000, 1000000}, {1234567, 1300000, 1000000}};
        for (const auto& r : rows)
            QTest::addRow("%g", r.value) << r.value << r.yMax << r.yMin;
    }

    void yBounds()
    {
        QFETCH(double, value);
        QFETCH(double, yMax);
        QFETCH(double, yMin);
        QCOMPARE(BuildYMax(value), yMax);
        QCOMPARE(BuildYMin(value), yMin);
    }

    // Where every value stands on one step of both ladders the bounds would meet and the bars
    // would have no height: the minimum comes down a step of its ladder.
    void boundsThatMeet_data()
    {
        QTest::addColumn<GraphKind>("kind");
        QTest::addColumn<std::vector<LogRow>>("rows");
        QTest::addColumn<double>("yMin");
        QTest::addColumn<double>("yMax");
        const auto everyMonth = [](qint64 step, double gallons, double price = 3) {
            std::vector<LogRow> rows;
            for (int m = 1; m <= 4; ++m)
                rows.push_back(logRow(Kind::Gas, day(2026, m), 1000 + step * m, gallons, price));
            return rows;
        };
        QTest::newRow("30 mpg every month")
            << GraphKind::Economy << everyMonth(300, 10) << 29.0 << 30.0;
        QTest::newRow("1 mpg every month: down to 0")
            << GraphKind::Economy << everyMonth(10, 10) << 0.0 << 1.0;
        QTest::newRow("100 cents a gallon: the ladder steps by 5 below 100")
            << GraphKind::Price << everyMonth(300, 10, 1) << 95.0 << 100.0;
        QTest::newRow("a trend standing at 1,000")
            << GraphKind::MileageTrend
            << std::vector<LogRow> {reading(day(2026, 1), 1000), reading(day(2026, 2), 1000)}
            << 900.0 << 1000.0;
        QTest::newRow("values on different steps keep theirs")
            << GraphKind::Economy
            << std::vector<LogRow> {reading(day(2026, 1), 1000, 10),
                   reading(day(2026, 2), 1300, 10), reading(day(2026, 3), 1610, 10)}
            << 30.0 << 31.0;
    }

    void boundsThatMeet()
    {
        QFETCH(GraphKind, kind);
        QFETCH(std::vector<LogRow>, rows);
        QFETCH(double, yMin);
        QFETCH(double, yMax);
        const GraphOutcome outcome = buildMonthlyGraph(kind, rows, false);
        QVERIFY2(outcome.graph, qPrintable(outcome.message));
        QCOMPARE(outcome.graph->yMin, yMin);
        QCOMPARE(outcome.graph->yMax, yMax);
    }

    void stepBelowTheMaximum()
    {
        // Each where the minimum's ladder changes its step, and past its end.
        const struct {
            double yMax, yMin;
        } rows[] = {{1, 0}, {2, 1}, {30, 29}, {55, 50}, {100, 95}, {150, 149}, {200, 150},
            {1000, 900}, {1500, 1000}, {15000, 10000}, {200000, 150000}, {1000000, 900000},
            {1300000, 1000000}};
        for (const auto& r : rows)
            QCOMPARE(YMinBelow(r.yMax), r.yMin);
    }

    void monthlyGraphs_data()
    {
        QTest::addColumn<GraphKind>("kind");
        QTest::addColumn<std::vector<LogRow>>("rows");
        QTest::addColumn<QStringList>("expected");

        const QString needsData = graphNeedsDataMessage();
        QTest::newRow("nothing in the range")
            << GraphKind::Cost << std::vector<LogRow> {} << QStringList {needsData};
        QTest::newRow("cost of a single month plots nothing")
            << GraphKind::Cost
            << std::vector<LogRow> {spent(day(2026, 1, 2), 30), spent(day(2026, 1, 20), 20)}
            << QStringList {needsData};
        QTest::newRow("cost of two months, the first above 0")
            << GraphKind::Cost
            << std::vector<LogRow> {spent(day(1999, 12), 30), reading(day(1999, 12, 20), 900),
                   spent(day(2000, 1), 20.5)}
            << QStringList {QStringLiteral("12/99=30"), QStringLiteral("1/00=20.5")};
        QTest::newRow("cost: a first month of 0 keeps the last one out")
            << GraphKind::Cost
            << std::vector<LogRow> {spent(day(2026, 1), 0), spent(day(2026, 2), 20)}
            << QStringList {QStringLiteral("1/26=0")};

        // From the first reading (1,000): 200, 300, then 10,500 inside the range (skipped,
        // yet the next month reaches back to it), 500, and a last month of 17,500 (plotted).
        QTest::newRow("mileage accrued")
            << GraphKind::MileageAccrued
            << std::vector<LogRow> {reading(day(2026, 1, 2), 1000), reading(day(2026, 1, 20), 1200),
                   reading(day(2026, 2), 1500), reading(day(2026, 3), 12000),
                   reading(day(2026, 4), 12500), reading(day(2026, 5), 30000)}
            << QStringList {QStringLiteral("1/26=200"), QStringLiteral("2/26=300"),
                   QStringLiteral("4/26=500"), QStringLiteral("5/26=17500")};
        QTest::newRow("mileage accrued needs two months")
            << GraphKind::MileageAccrued
            << std::vector<LogRow> {reading(day(2026, 1, 2), 1000), reading(day(2026, 1, 20), 1300)}
            << QStringList {needsData};

        // The middle of each month's lowest reading above 0 and its highest.
        QTest::newRow("mileage trend")
            << GraphKind::MileageTrend
            << std::vector<LogRow> {reading(day(2026, 1, 2), 1000), reading(day(2026, 1, 20), 1400),
                   reading(day(2026, 2, 1), 0), reading(day(2026, 2, 5), 2000),
                   reading(day(2026, 2, 9), 1601)}
            << QStringList {QStringLiteral("1/26=1200"), QStringLiteral("2/26=1800.5")};
        QTest::newRow("mileage trend of one month")
            << GraphKind::MileageTrend << std::vector<LogRow> {reading(day(2026, 1), 1000)}
            << QStringList {needsData};

        // 1,000 miles between two fill-ups is left out, but the next one reaches back to it;
        // a step of 0 is left out too.
        QTest::newRow("economy") << GraphKind::Economy
                                 << std::vector<LogRow> {reading(day(2026, 1, 2), 1000, 8),
                                        reading(day(2026, 1, 20), 1300, 10),
                                        reading(day(2026, 2, 2), 2300, 30),
                                        reading(day(2026, 2, 12), 2600, 12),
                                        reading(day(2026, 2, 13), 2600, 5)}
                                 << QStringList {
                                        QStringLiteral("1/26=30"), QStringLiteral("2/26=25")};
        QTest::newRow("economy: 899 counts")
            << GraphKind::Economy
            << std::vector<LogRow> {reading(day(2026, 1, 2), 1000),
                   reading(day(2026, 1, 20), 1899, 29), reading(day(2026, 2, 2), 2199, 10)}
            << QStringList {QStringLiteral("1/26=31"), QStringLiteral("2/26=30")};

        // 10 gallons at 1.299 and 10 at 1.319: 130.9 cents; a fill-up without a price is left out.
        QTest::newRow("price") << GraphKind::Price
                               << std::vector<LogRow> {logRow(Kind::Gas, day(2026, 1, 2), 1000, 10,
                                                           1.299),
                                      logRow(Kind::Gas, day(2026, 1, 20), 1300, 10, 1.319),
                                      logRow(Kind::Gas, day(2026, 1, 25), 1400, 10, 0),
                                      logRow(Kind::Gas, day(2026, 2), 1700, 10, 1.5)}
                               << QStringList {
                                      QStringLiteral("1/26=130.9"), QStringLiteral("2/26=150")};
        QTest::newRow("price rounded half to even")
            << GraphKind::Price
            << std::vector<LogRow> {logRow(Kind::Gas, day(2026, 1), 1000, 2, 1.0025),
                   logRow(Kind::Gas, day(2026, 2), 1700, 2, 1.0035)}
            << QStringList {QStringLiteral("1/26=100.2"), QStringLiteral("2/26=100.4")};
    }

    void monthlyGraphs()
    {
        QFETCH(GraphKind, kind);
        QFETCH(std::vector<LogRow>, rows);
        QFETCH(QStringList, expected);
        QCOMPARE(points(buildMonthlyGraph(kind, rows, false)), expected);
    }

    // Every graph in the screen's order, with its check box, its captions in either units and
    // its name on the command line.
    void namesOfEveryGraph()
    {
        const QStringList expected = {
            "cboxMileTrnd|Mileage Trend|Kilometer Trend|mileage-trend",
            "cboxMileAccr|Mileage Accrued|Kilometers Accrued|mileage-accrued",
            "cboxCost|Combined Transactions (Cost)|Combined Transactions (Cost)|cost",
            "cboxGasMPG|Gasoline Miles-per-Gallon|Gasoline Kilometers-per-Liter|economy",
            "cboxGasPPG|Gasoline Price-per-Gallon|Gasoline Price-per-Liter|price",
            "cboxLease|Loan/Lease Watch|Loan/Lease Watch|lease",
        };
        QStringList names;
        for (const GraphKind kind : graphKinds()) {
            names.append(QStringList {graphControlName(kind), graphCaption(kind, false),
                graphCaption(kind, true), graphCommandName(kind)}
                             .join(QLatin1Char('|')));
            QCOMPARE(graphFromCommandName(graphCommandName(kind)), kind);
        }
        QCOMPARE(names, expected);
        QCOMPARE(graphCommandNames().join(QLatin1Char('|')),
            QStringLiteral("mileage-trend|mileage-accrued|cost|economy|price|lease"));
        QCOMPARE(graphFromCommandName(QStringLiteral("pie")), std::nullopt);
    }

    void monthlyGraphSettings()
    {
        const std::vector<LogRow> rows = {logRow(Kind::Gas, day(2026, 1), 1000, 10, 2.5, -1, 25),
            logRow(Kind::Gas, day(2026, 2), 1250, 10, 2.6, -1, 26),
            logRow(Kind::Gas, day(2026, 3), 1500, 10, 2.7, -1, 27)};
        const struct {
            GraphKind kind;
            bool line;
            double yMin, yMax;
            const char* title;
            const char* metricTitle;
        } expected[] = {
            {GraphKind::MileageTrend, true, 1000, 1500, "Mileage By Month Trend",
                "Kilometers By Month Trend"},
            {GraphKind::MileageAccrued, false, 0, 300, "Mileage Accrued by Month",
                "Kilometers Accrued by Month"},
            {GraphKind::Cost, false, 0, 27, "Cost by Month", "Cost by Month"},
            {GraphKind::Economy, false, 24, 25, "Miles-per-Gallon By Month",
                "Kilometers-per-Liter By Month"},
            {GraphKind::Price, false, 200, 300,
                "Weighted Average Price-per-Gallon By Month (Cents)",
                "Weighted Average Price-per-Liter By Month (Cents)"},
        };
        for (const auto& e : expected) {
            const GraphOutcome us = buildMonthlyGraph(e.kind, rows, false);
            QVERIFY2(us.graph, qPrintable(us.message));
            QCOMPARE(us.graph->title, QLatin1String(e.title));
            QCOMPARE(us.graph->line, e.line);
            QCOMPARE(us.graph->yMin, e.yMin);
            QCOMPARE(us.graph->yMax, e.yMax);
            QCOMPARE(us.graph->yIntervals, 10);
            QCOMPARE(us.graph->background, int(ColourLightGrey));
            QCOMPARE(us.graph->sets.size(), size_t(1));
            QCOMPARE(us.graph->sets.front().colour, int(ColourLightBlue));
            QCOMPARE(
                buildMonthlyGraph(e.kind, rows, true).graph->title, QLatin1String(e.metricTitle));
        }
    }

    void aFillUpWithoutAReadingFailsTheEconomy()
    {
        QVERIFY_THROWS_EXCEPTION(AnalysisFailure,
            buildMonthlyGraph(GraphKind::Economy,
                {reading(day(2026, 1), 1000, 5), logRow(Kind::Gas, day(2026, 2), -1, 5)}, false));
    }

    void leaseWatchOf36MonthsWithDataEndingInMonth20()
    {
        LeaseTerms terms {QStringLiteral("Family Sedan"), QDate(2024, 1, 31), 1000, 36, 37000};
        // A reading on each month's boundary (the last day of a shorter month) counts in it.
        std::vector<LogRow> rows = {logRow(Kind::Purchase, terms.purchaseDate, 1000)};
        for (int k = 1; k <= 20; ++k)
            rows.push_back(reading(terms.purchaseDate.addMonths(k), 1000 + 900 * k));
        const GraphOutcome outcome = buildLeaseWatch(terms, rows);
        QVERIFY(outcome.graph);
        const GraphData& g = *outcome.graph;
        QCOMPARE(g.title, QStringLiteral("Family Sedan Loan/Lease Watch"));
        QCOMPARE(g.line, false);
        QCOMPARE(g.sets.size(), size_t(2));
        QCOMPARE(g.sets[0].colour, int(ColourLightBlue));
        QCOMPARE(g.sets[1].colour, int(ColourRed));
        QCOMPARE(g.pointCount(), 36);
        for (int i = 1; i <= 36; ++i) {
            QCOMPARE(g.sets[0].points[i - 1].label, QString());
            QCOMPARE(g.sets[0].points[i - 1].value, 1000.0 + 1000 * i);
            // After the last transaction the bar stays at the axis minimum.
            QCOMPARE(g.sets[1].points[i - 1].value, i <= 20 ? 1000.0 + 900 * i : 1000.0);
        }
        QCOMPARE(g.gphMax, 37000.0);
        QCOMPARE(g.gphMin, 1000.0);
        QCOMPARE(g.yMax, 40000.0);
        QCOMPARE(g.yMin, 1000.0);

        // An allowance of nothing, and every reading at the purchase mileage: the bounds would
        // meet at 1,000.
        terms.endMileage = 1000;
        const GraphOutcome still = buildLeaseWatch(terms, {reading(terms.purchaseDate, 1000)});
        QCOMPARE(still.graph->yMax, 1000.0);
        QCOMPARE(still.graph->yMin, 900.0);
    }

    void leaseWatchMonthsEndOnTheirLastDay()
    {
        // Bought on January 31st: the first month ends on February 29th, the second on
        // March 31st. Before the first reading, the highest reading is 0.
        LeaseTerms terms {QStringLiteral("Van"), QDate(2024, 1, 31), 0, 4, 4000};
        const std::vector<LogRow> rows = {reading(QDate(2024, 2, 29), 500),
            reading(QDate(2024, 3, 1), 800), reading(QDate(2024, 3, 31), 700),
            logRow(Kind::Maintenance, QDate(2024, 4, 30), -1)};
        const GraphOutcome outcome = buildLeaseWatch(terms, rows);
        QCOMPARE(points(outcome),
            (QStringList {QStringLiteral("=1000"), QStringLiteral("=2000"), QStringLiteral("=3000"),
                QStringLiteral("=4000"), QStringLiteral("=500"), QStringLiteral("=800"),
                QStringLiteral("=800"), QStringLiteral("=0")}));
        QCOMPARE(outcome.graph->yMin, 0.0);

        const std::vector<LogRow> late = {reading(QDate(2024, 4, 15), 2500)};
        QCOMPARE(points(buildLeaseWatch(terms, late)).mid(4),
            (QStringList {QStringLiteral("=0"), QStringLiteral("=0"), QStringLiteral("=2500"),
                QStringLiteral("=0")}));
    }

    void leaseWatchRefusals_data()
    {
        QTest::addColumn<LeaseTerms>("terms");
        QTest::addColumn<QString>("message");
        const LeaseTerms complete {QStringLiteral("Van"), QDate(2024, 1, 1), 0, 36, 36000};
        const QString incomplete = leaseIncompleteMessage();
        QCOMPARE(incomplete,
            QStringLiteral("Information not complete to process.  On the Automobile screen, please "
                           "update the purchase date, purchase mileage, loan/lease months and "
                           "loan/lease ending mileage."));
        LeaseTerms t = complete;
        t.purchaseDate = QDate();
        QTest::newRow("no purchase date") << t << incomplete;
        t = complete;
        t.startMileage.reset();
        QTest::newRow("no purchase mileage") << t << incomplete;
        t = complete;
        t.termMonths = 0;
        QTest::newRow("no months") << t << incomplete;
        t = complete;
        t.endMileage = 0;
        QTest::newRow("no ending mileage") << t << incomplete;
        QTest::newRow("no transactions") << complete << graphNeedsDataMessage();
    }

    void leaseWatchRefusals()
    {
        QFETCH(LeaseTerms, terms);
        QFETCH(QString, message);
        const GraphOutcome outcome = buildLeaseWatch(terms, {});
        QVERIFY(!outcome.graph);
        QCOMPARE(outcome.message, message);
    }

    void selectionChecks_data()
    {
        QTest::addColumn<bool>("automobile");
        QTest::addColumn<int>("kind"); // -1: none checked
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");

        const int cost = int(GraphKind::Cost);
        const int lease = int(GraphKind::LeaseWatch);
        const QString from = QStringLiteral("1/1/1900");
        const QString to = QStringLiteral("12/31/9999");
        QTest::newRow("no automobile")
            << false << lease << from << to
            << QStringLiteral("Automobile is a required field for all graphs")
            << QStringLiteral("AutKey");
        QTest::newRow("no start date")
            << true << cost << QString() << to
            << QStringLiteral("Starting Date is a required field for this graph")
            << QStringLiteral("tboxDateStart");
        QTest::newRow("start date not a date, none checked")
            << true << -1 << QStringLiteral("2/30/2026") << to
            << QStringLiteral("Starting Date is a required field for this graph")
            << QStringLiteral("tboxDateStart");
        QTest::newRow("no end date")
            << true << cost << from << QStringLiteral("soon")
            << QStringLiteral("Ending Date is a required field for this graph")
            << QStringLiteral("tboxDateEnd");
        QTest::newRow("start after end")
            << true << cost << QStringLiteral("3/2/2026") << QStringLiteral("3/1/2026")
            << QStringLiteral("Starting Date needs to be before the Ending Date")
            << QStringLiteral("tboxDateStart");
        QTest::newRow("equal dates pass") << true << cost << QStringLiteral("3/1/2026")
                                          << QStringLiteral("3/1/26") << QString() << QString();
        QTest::newRow("the watch takes no dates")
            << true << lease << QString() << QStringLiteral("x") << QString() << QString();
    }

    void selectionChecks()
    {
        QFETCH(bool, automobile);
        QFETCH(int, kind);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        QFETCH(QString, field);
        GraphSelection selection;
        selection.automobileChosen = automobile;
        if (kind >= 0)
            selection.kind = GraphKind(kind);
        selection.startDate = start;
        selection.endDate = end;
        const Validation failure = checkGraphSelection(selection, QDate(2026, 12, 15));
        QCOMPARE(failure.value_or(ValidationFailure {}).message, message);
        QCOMPARE(failure.value_or(ValidationFailure {}).field, field);
    }

    void graphsReadTheirRowsFromTheDatabase()
    {
        TestEnv env;
        const QString path = env.createOpenDatabase();
        {
            const Database db = Database::open(path);
            addAutomobile(db, Automobile {}); // purchased 12/15/2025 at 10 miles
            addEntry(db, 1, gas(1, QDate(2026, 1, 1), 300, 10, 2.0));
            addEntry(db, 1, other(2, QStringLiteral("Mnt"), QDate(2026, 1, 31), 400, 80));
            addEntry(db, 1, gas(3, QDate(2026, 2, 28), 700, 10, 3.0));
            addEntry(db, 1, other(4, QStringLiteral("Oth"), QDate(2026, 3, 1), 800, 15));
            addEntry(db, 1, gas(5, QDate(2026, 3, 31), 1000, 10, 3.0));
        }
        GraphRequest request {GraphKind::Cost, 1, QDate(2025, 12, 1), QDate(2026, 12, 31), false};
        // The purchase row counts (it costs 0), and both ends of the range are inside it.
        QCOMPARE(points(ProcessGraph(path, request)),
            (QStringList {QStringLiteral("12/25=0"), QStringLiteral("1/26=100"),
                QStringLiteral("2/26=30"), QStringLiteral("3/26=45")}));
        request.from = QDate(2026, 1, 31);
        request.to = QDate(2026, 3, 1);
        QCOMPARE(points(ProcessGraph(path, request)),
            (QStringList {
                QStringLiteral("1/26=80"), QStringLiteral("2/26=30"), QStringLiteral("3/26=15")}));
        // Economy and price read the fill-ups only: the visit's reading is not a step.
        request = {GraphKind::Economy, 1, QDate(1900, 1, 1), QDate(9999, 12, 31), true};
        const GraphOutcome economy = ProcessGraph(path, request);
        QCOMPARE(
            points(economy), (QStringList {QStringLiteral("2/26=40"), QStringLiteral("3/26=30")}));
        QCOMPARE(economy.graph->title, QStringLiteral("Kilometers-per-Liter By Month"));
        request.kind = GraphKind::LeaseWatch;
        QCOMPARE(ProcessGraph(path, request).graph->pointCount(), 36);
        // A failure to read is the one failure message.
        QCOMPARE(ProcessGraph(env.path(QStringLiteral("gone.mdb")), request).message,
            analysisFailureMessage());
    }
};

DRIVETALLY_TEST_MAIN(GraphsTest)
#include "GraphsTest.moc"
