#include "AnalysisFixture.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "TestWorkspace.h"

#include "analysis/Graph.h"
#include "analysis/GraphChart.h"
#include "common/DateText.h"
#include "common/Format.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

using namespace analysis;

// The Graphs screen as a user meets it: choosing, the checks, the two states, the chart it
// draws (as data), printing and saving, and the date boxes in each locale.
class GraphScreenTest : public QObject {
    Q_OBJECT

private:
    // The sedan with a fill-up in each of January to April 2026 (300 miles apart, the month's
    // number in dollars a gallon), and the camper without a lease.
    struct Fixture {
        Fixture()
            : workspace(*env.ctx)
        {
            const Database db = openSedanAndCamper(env);
            for (int m = 1; m <= 4; ++m)
                addEntry(db, 1, gas(10 + m, QDate(2026, m, 5), 10000 + 300 * m, 10, m));
        }

        Graph* open()
        {
            ShowGraphs(workspace);
            return screen();
        }
        Graph* screen() const { return workspace.find<Graph>(QStringLiteral("Graph")); }
        template <typename W = QWidget> W* field(const QString& name) const
        {
            W* w = screen()->findChild<W*>(name);
            if (!w)
                qFatal("no control %s", qPrintable(name));
            return w;
        }
        void choose(const QString& automobile)
        {
            auto* box = field<QComboBox>(QStringLiteral("AutKey"));
            box->setCurrentIndex(box->findText(automobile));
        }
        void check(GraphKind kind) { field<QCheckBox>(graphControlName(kind))->setChecked(true); }
        void type(const char* name, const QString& text)
        {
            auto* edit = field<QLineEdit>(QLatin1String(name));
            edit->clear();
            QTest::keyClicks(edit, text);
        }
        void press(const char* name) { field<QPushButton>(QLatin1String(name))->click(); }
        // "label=value" of the points on display.
        QStringList shownPoints() const
        {
            QStringList shown;
            for (const GraphSet& set : screen()->shownGraph()->sets) {
                for (const GraphPoint& p : set.points)
                    shown.append(p.label + QLatin1Char('=') + QString::number(p.value));
            }
            return shown;
        }

        TestEnv env;
        TestWorkspace workspace;
    };

    static QStringList selectionControls()
    {
        return {QStringLiteral("lblFormHeading"), QStringLiteral("lblAutKey"),
            QStringLiteral("AutKey"), QStringLiteral("lblDateStart"),
            QStringLiteral("tboxDateStart"), QStringLiteral("lblDateEnd"),
            QStringLiteral("tboxDateEnd"), QStringLiteral("lblSelectHeading"),
            QStringLiteral("lineSelectHeading"), QStringLiteral("cboxMileTrnd"),
            QStringLiteral("cboxMileAccr"), QStringLiteral("cboxCost"),
            QStringLiteral("cboxGasMPG"), QStringLiteral("cboxGasPPG"), QStringLiteral("cboxLease"),
            QStringLiteral("btnProcess")};
    }

private slots:
    void selectionState_data()
    {
        QTest::addColumn<bool>("metric");
        QTest::newRow("US") << false;
        QTest::newRow("metric") << true;
    }

    // The graphs' check boxes show their captions in the user's units, in the order of the
    // table of graphs (whose names GraphsTest pins down).
    void selectionState()
    {
        QFETCH(bool, metric);
        Fixture f;
        f.env.settings->setValue(QStringLiteral("Options"), QStringLiteral("USMeas"),
            metric ? QStringLiteral("1") : QStringLiteral("0"));
        Graph* screen = f.open();
        QVERIFY(screen);
        QCOMPARE(
            f.field<QLabel>(QStringLiteral("lblFormHeading"))->text(), QStringLiteral("Graphs"));
        QCOMPARE(f.field<QLabel>(QStringLiteral("lblSelectHeading"))->text(),
            QStringLiteral("Select Which Graph"));
        QCOMPARE(
            f.field<QLabel>(QStringLiteral("lblDateStartHint"))->text(), QStringLiteral("(+/-)"));
        QCOMPARE(f.field<QLineEdit>(QStringLiteral("tboxDateStart"))->text(),
            QStringLiteral("1/1/1900"));
        QCOMPARE(f.field<QLineEdit>(QStringLiteral("tboxDateEnd"))->text(),
            QStringLiteral("12/31/9999"));
        QCOMPARE(f.field<QComboBox>(QStringLiteral("AutKey"))->currentIndex(), -1);
        QStringList shown, captions;
        for (const GraphKind kind : graphKinds()) {
            auto* box = f.field<QCheckBox>(graphControlName(kind));
            shown.append(box->text());
            captions.append(graphCaption(kind, metric));
            QVERIFY(!box->isChecked());
        }
        QCOMPARE(shown, captions);
        const QList<QCheckBox*> boxes = f.screen()->findChildren<QCheckBox*>();
        QCOMPARE(boxes.size(), graphKinds().size());
        QVERIFY(!f.field(QStringLiteral("btnPrint"))->isVisible());
        QVERIFY(!f.field(QStringLiteral("Graph1"))->isVisible());
        QCOMPARE(f.field<QPushButton>(QStringLiteral("btnExit"))->text(), QStringLiteral("Exit"));
        QCOMPARE(screen->GphShown(), QString());

        screen->menus().constLast()->actions().constFirst()->trigger();
        QCOMPARE(f.workspace.helpRequests.front().context, 100);
        QCOMPARE(f.workspace.helpRequests.front().section, QStringLiteral("Graph"));
    }

    void theBoxesExcludeEachOther()
    {
        Fixture f;
        f.open();
        f.check(GraphKind::Cost);
        f.check(GraphKind::Price);
        QVERIFY(!f.field<QCheckBox>(QStringLiteral("cboxCost"))->isChecked());
        QVERIFY(f.field<QCheckBox>(QStringLiteral("cboxGasPPG"))->isChecked());
        // Unchecking leaves all unchecked; Process then checks but draws nothing.
        f.field<QCheckBox>(QStringLiteral("cboxGasPPG"))->setChecked(false);
        for (const GraphKind kind : graphKinds())
            QVERIFY(!f.field<QCheckBox>(graphControlName(kind))->isChecked());
        f.choose(QStringLiteral("Family Sedan"));
        f.press("btnProcess");
        QCOMPARE(f.env.prompts.shown().size(), 0);
        QCOMPARE(f.screen()->GphShown(), QString());
    }

    void checksStopAtTheFirstFailure_data()
    {
        QTest::addColumn<bool>("automobile");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const int cost = int(GraphKind::Cost);
        QTest::newRow("automobile")
            << false << cost << QStringLiteral("1/1/1900")
            << QStringLiteral("Automobile is a required field for all graphs")
            << QStringLiteral("AutKey");
        QTest::newRow("start date")
            << true << cost << QStringLiteral("1/1/19x")
            << QStringLiteral("Starting Date is a required field for this graph")
            << QStringLiteral("tboxDateStart");
        QTest::newRow("start date past the calendar")
            << true << cost << QStringLiteral("1/1/10000")
            << QStringLiteral("Starting Date is a required field for this graph")
            << QStringLiteral("tboxDateStart");
        QTest::newRow("a single month")
            << true << cost << QStringLiteral("4/1/2026")
            << QStringLiteral(
                   "Graphing process needs at least one month of data to plot on the graph")
            << QString();
    }

    void checksStopAtTheFirstFailure()
    {
        QFETCH(bool, automobile);
        QFETCH(int, kind);
        QFETCH(QString, start);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Fixture f;
        Graph* screen = f.open();
        if (automobile)
            f.choose(QStringLiteral("Family Sedan"));
        f.check(GraphKind(kind));
        f.type("tboxDateStart", start);
        f.press("btnProcess");
        QCOMPARE(f.env.prompts.messages(), QStringList {message});
        if (!focus.isEmpty())
            QCOMPARE(screen->focusWidget(), f.field(focus));
        QCOMPARE(screen->GphShown(), QString());
        QVERIFY(f.field(QStringLiteral("AutKey"))->isVisible());
    }

    void leaseWatchRefusesIncompleteTerms()
    {
        Fixture f;
        f.open();
        f.choose(QStringLiteral("Camper"));
        f.check(GraphKind::LeaseWatch);
        f.type("tboxDateStart", QStringLiteral("not a date")); // not checked for the watch
        f.press("btnProcess");
        QCOMPARE(f.env.prompts.messages(), QStringList {leaseIncompleteMessage()});
        QCOMPARE(f.screen()->GphShown(), QString());
    }

    void displayStateAndBack()
    {
        Fixture f;
        Graph* screen = f.open();
        f.choose(QStringLiteral("Family Sedan"));
        f.check(GraphKind::Price);
        f.press("btnProcess");
        QCOMPARE(f.env.prompts.shown().size(), 0);
        QCOMPARE(screen->GphShown(), QStringLiteral("Y"));
        for (const QString& name : selectionControls())
            QVERIFY2(!f.field(name)->isVisible(), qPrintable(name));
        QVERIFY(f.field(QStringLiteral("Graph1"))->isVisible());
        QVERIFY(f.field(QStringLiteral("btnPrint"))->isVisible());
        QCOMPARE(f.field<QPushButton>(QStringLiteral("btnExit"))->text(), QStringLiteral("Cancel"));
        QCOMPARE(f.shownPoints(),
            (QStringList {QStringLiteral("1/26=100"), QStringLiteral("2/26=200"),
                QStringLiteral("3/26=300"), QStringLiteral("4/26=400")}));
        const GraphData& graph = *screen->shownGraph();
        QCOMPARE(graph.title, QStringLiteral("Weighted Average Price-per-Gallon By Month (Cents)"));
        QCOMPARE(graph.yMin, 100.0);
        QCOMPARE(graph.yMax, 400.0);

        // The chart carries the same points, colours, bounds and labels.
        GraphChart* chart = screen->chart();
        QVERIFY(chart);
        QCOMPARE(chart->title(), graph.title);
        QCOMPARE(chart->shownLabels(),
            (QStringList {QStringLiteral("1/26"), QStringLiteral("2/26"), QStringLiteral("3/26"),
                QStringLiteral("4/26")}));
        QCOMPARE(chart->backgroundBrush().color(), paletteColour(ColourLightGrey));

        f.press("btnExit"); // Cancel
        QCOMPARE(screen->GphShown(), QString());
        for (const QString& name : selectionControls())
            QVERIFY2(f.field(name)->isVisible(), qPrintable(name));
        QVERIFY(!f.field(QStringLiteral("Graph1"))->isVisible());
        QVERIFY(!f.field(QStringLiteral("btnPrint"))->isVisible());
        QCOMPARE(f.field<QPushButton>(QStringLiteral("btnExit"))->text(), QStringLiteral("Exit"));
        QCOMPARE(screen->focusWidget(), f.field(QStringLiteral("btnProcess")));
        // The choice is as it was left.
        QVERIFY(f.field<QCheckBox>(QStringLiteral("cboxGasPPG"))->isChecked());

        f.press("btnExit");
        QTRY_VERIFY(!f.workspace.findScreen(QStringLiteral("Graph")));
    }

    // The sedan runs 30 mpg every month: the chart stands on 29, so that its bars show.
    void equalMonthsShowTheirBars()
    {
        Fixture f;
        Graph* screen = f.open();
        f.choose(QStringLiteral("Family Sedan"));
        f.check(GraphKind::Economy);
        f.press("btnProcess");
        QCOMPARE(f.shownPoints(),
            (QStringList {
                QStringLiteral("2/26=30"), QStringLiteral("3/26=30"), QStringLiteral("4/26=30")}));
        QCOMPARE(screen->shownGraph()->yMin, 29.0);
        QCOMPARE(screen->shownGraph()->yMax, 30.0);
        GraphChart* chart = screen->chart();
        auto* axis = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Vertical).constFirst());
        QCOMPARE(axis->categoriesLabels().constFirst(), QStringLiteral("29.0"));
        QCOMPARE(axis->categoriesLabels().constLast(), QStringLiteral("30.0"));
        const auto* bars = qobject_cast<QBarSeries*>(chart->series().constFirst());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(bars->barSets().constFirst()->at(i), 1.0); // the full height of the axis
    }

    void leaseWatchOnDisplay()
    {
        Fixture f;
        Graph* screen = f.open();
        f.choose(QStringLiteral("Family Sedan"));
        f.check(GraphKind::LeaseWatch);
        f.press("btnProcess");
        const GraphData& graph = *screen->shownGraph();
        QCOMPARE(graph.title, QStringLiteral("Family Sedan Loan/Lease Watch"));
        QCOMPARE(graph.pointCount(), 36);
        // Months 1 to 4 hold the readings; after them the red bars sit at the minimum (10).
        QCOMPARE(graph.sets[1].points[3].value, 11200.0);
        QCOMPARE(graph.sets[1].points[4].value, 10.0);
        QCOMPARE(graph.yMin, 10.0);
        // The months of the term are numbered under the bars, every so many of them.
        GraphChart* chart = screen->chart();
        QCOMPARE(chart->shownLabels().constFirst(), QString::number(chart->labelStep()));
    }

    void thirtyYearsOfLabelsNeverOverlap()
    {
        Fixture f;
        {
            const Database db = Database::open(f.env.ctx->CurrentDbPath);
            Transaction t(db);
            for (int m = 0; m < 360; ++m)
                addEntry(db, 2,
                    other(1000 + m, QStringLiteral("Oth"), QDate(1996, 1, 15).addMonths(m), 100 * m,
                        20 + m % 7));
            t.commit();
        }
        Graph* screen = f.open();
        f.choose(QStringLiteral("Camper"));
        f.check(GraphKind::Cost);
        f.press("btnProcess");
        QCOMPARE(screen->shownGraph()->pointCount(), 360);
        GraphChart* chart = screen->chart();
        for (const int width : {1000, 640, 2400}) {
            f.workspace.area().resize(width, 700);
            QTRY_VERIFY(chart->plotArea().width() > 0);
            QTest::qWait(50);
            const QStringList labels = chart->shownLabels();
            QVERIFY(!labels.isEmpty());
            // Labels stand a whole number of months apart, with room for the widest.
            const QFontMetricsF metrics(chart->axes(Qt::Horizontal).constFirst()->labelsFont());
            qreal widest = 0;
            for (const QString& label : labels)
                widest = std::max(widest, metrics.horizontalAdvance(label));
            const qreal apart = chart->labelStep() * chart->plotArea().width() / 360;
            QVERIFY2(apart > widest,
                qPrintable(QStringLiteral("%1 px apart, %2 wide at %3")
                               .arg(apart)
                               .arg(widest)
                               .arg(width)));
            if (chart->labelStep() >= 12) // whole years start in January
                QVERIFY(labels.constFirst().startsWith(QStringLiteral("1/")));
        }
    }

    void printAndSave()
    {
        Fixture f;
        Graph* screen = f.open();
        f.choose(QStringLiteral("Family Sedan"));
        f.check(GraphKind::MileageTrend);
        f.press("btnProcess");
        QVERIFY(screen->shownGraph()->line);

        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(f.env.path(QStringLiteral("printed.pdf")));
        QVERIFY(screen->printTo(printer));
        QVERIFY(fileBytes(f.env.path(QStringLiteral("printed.pdf"))).startsWith("%PDF"));

        QVERIFY(screen->saveTo(f.env.path(QStringLiteral("trend.png"))));
        const QImage image(f.env.path(QStringLiteral("trend.png")));
        QCOMPARE(image.size(), QSize(1200, 700));
        QVERIFY(screen->saveTo(f.env.path(QStringLiteral("trend.SVG"))));
        QVERIFY(fileBytes(f.env.path(QStringLiteral("trend.SVG"))).contains("<svg"));
        QVERIFY(screen->saveTo(f.env.path(QStringLiteral("trend.pdf"))));
        QVERIFY(fileBytes(f.env.path(QStringLiteral("trend.pdf"))).startsWith("%PDF"));
        QVERIFY(f.env.prompts.messages().isEmpty());

        // A kind of picture it does not know, or a folder that is not there: a message.
        QVERIFY(!screen->saveTo(f.env.path(QStringLiteral("trend.bmp"))));
        QVERIFY(!screen->saveTo(f.env.path(QStringLiteral("missing/trend.png"))));
        QCOMPARE(f.env.prompts.messages().size(), 2);
        QVERIFY(!QFile::exists(f.env.path(QStringLiteral("trend.bmp"))));
        QCOMPARE(screen->GphShown(), QStringLiteral("Y")); // the chart stays on display
    }

    void datesInEachLocale_data() { addLocaleRows(); }

    void datesInEachLocale()
    {
        QFETCH(QLocale, locale);
        Fixture f;
        QLocale::setDefault(locale);
        f.open();
        const QDate today = f.env.clock.today();
        // What the boxes show on opening reads back as the same two days.
        QCOMPARE(parseDate(f.field<QLineEdit>(QStringLiteral("tboxDateStart"))->text(), today),
            std::optional<QDate>(QDate(1900, 1, 1)));
        QCOMPARE(parseDate(f.field<QLineEdit>(QStringLiteral("tboxDateEnd"))->text(), today),
            std::optional<QDate>(QDate(9999, 12, 31)));

        // A range typed in the locale's own short dates (month first where they spell the month
        // out);
        // "+" moves the end a day on.
        const auto typed = [&](const QDate& date) {
            const QString text = shortDateText(date, locale);
            return parseDate(text, today) == date ? text
                                                  : formatPattern(date, QStringLiteral("m/d/yyyy"));
        };
        f.choose(QStringLiteral("Family Sedan"));
        f.check(GraphKind::Cost);
        f.type("tboxDateStart", typed(QDate(2026, 2, 5)));
        f.type("tboxDateEnd", typed(QDate(2026, 4, 4)));
        QTest::keyClick(f.field(QStringLiteral("tboxDateEnd")), '+');
        const QString stepped = f.field<QLineEdit>(QStringLiteral("tboxDateEnd"))->text();
        if (typed(QDate(2026, 4, 5)) == shortDateText(QDate(2026, 4, 5), locale))
            QCOMPARE(parseDate(stepped, today), std::optional<QDate>(QDate(2026, 4, 5)));
        else
            f.type("tboxDateEnd", typed(QDate(2026, 4, 5)));
        f.press("btnProcess");
        QVERIFY2(f.env.prompts.messages().isEmpty(), qPrintable(f.env.prompts.lastMessage()));
        QCOMPARE(f.shownPoints(),
            (QStringList {
                QStringLiteral("2/26=20"), QStringLiteral("3/26=30"), QStringLiteral("4/26=40")}));
    }
};

DRIVETALLY_TEST_MAIN(GraphScreenTest)
#include "GraphScreenTest.moc"
