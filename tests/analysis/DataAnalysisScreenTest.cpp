/*
 * Drives the data analysis screen through its widgets and checks the labels, the prompts and the
 * database row it leaves behind. Each test body builds its own fixture and opens the screen; those
 * that need figures pick an automobile by name and click Process. The odometer question that
 * follows is answered by the scripted prompts, and the outcome is read from the labels or from a
 * newly opened database. Controls are found by object name, so renaming one in the screen breaks
 * these tests at run time, not at compile time.
 */
#include "AnalysisFixture.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "TestWorkspace.h"

#include "analysis/DataAnalysis.h"
#include "common/Format.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace analysis;

// The data analysis screen as a user meets it: its controls, Process with the odometer
// question, what a failure leaves on the screen, and the answer typed in each locale.
class DataAnalysisScreenTest : public QObject {
    Q_OBJECT

private:
    // The sedan with two fill-ups, the camper with a maintenance visit, and an automobile left
    // out of processing.
    struct Fixture {
        // The workspace is built from the context inside env, so env has to stay declared above
        // it: members are constructed in declaration order, whatever the initialiser list says.
        Fixture()
            : workspace(*env.ctx)
        {
            const Database db = openSedanAndCamper(env);
            // Key 3 keeps clear of the sedan (1) and the camper (2). Being inactive, it must be
            // missing from the screen's list.
            Automobile old;
            old.key = 3;
            old.name = QStringLiteral("Old Pickup");
            old.active = false;
            addAutomobile(db, old);
            // The two fill-ups are 300 miles apart at 10 gallons each, which gives the expected
            // 300 / 10 = 30.0 miles a gallon. The distance before the first one takes no part in
            // it.
            addEntry(db, 1, gas(11, QDate(2026, 2, 1), 11000, 10));
            addEntry(db, 1, gas(12, QDate(2026, 3, 3), 11300, 10));
            addEntry(db, 2, other(21, QStringLiteral("Mnt"), QDate(2026, 5, 1), 400, 80));
        }

        DataAnalysis* open()
        {
            ShowDataAnalysis(workspace);
            return workspace.find<DataAnalysis>(QStringLiteral("DataAnalysis"));
        }
        // Searches the open screen's children by object name and type, afresh on each call. A
        // misspelt name or a wrong widget type ends the whole run through qFatal instead of
        // handing a null to the caller. open() must have been called, since the screen found is
        // dereferenced at once.
        template <typename W = QLabel> W* field(const char* name) const
        {
            W* w = workspace.find<DataAnalysis>(QStringLiteral("DataAnalysis"))
                       ->findChild<W*>(QLatin1String(name));
            if (!w)
                qFatal("no control %s", name);
            return w;
        }
        QString text(const char* name) const { return field(name)->text(); }
        // findText gives -1 for a name not in the list, and index -1 clears the choice, so a
        // misspelt automobile shows up as nothing chosen.
        void choose(const QString& automobile)
        {
            auto* box = field<QComboBox>("AutKey");
            box->setCurrentIndex(box->findText(automobile));
        }
        // The click is handled before this returns, the odometer question included. An answer
        // other than the offered reading must therefore be queued beforehand, and the labels can
        // be read straight after.
        void process() { field<QPushButton>("btnProcess")->click(); }
        // Reads the sedan's row from the database, not from the screen, as reading and date in one
        // string: "12010 -" is a reading of 12010 whose date is NULL.
        QString odometer() const
        {
            const Database db = Database::open(env.ctx->CurrentDbPath);
            return db
                .scalar(QStringLiteral(
                    "SELECT AutOdo || ' ' || ifnull(AutOdoDate, '-') FROM Aut WHERE AutKey = 1"))
                .toString();
        }

        TestEnv env;
        TestWorkspace workspace;
    };

private slots:
    void controlsBeforeProcess()
    {
        Fixture f;
        DataAnalysis* screen = f.open();
        QVERIFY(screen);
        QCOMPARE(f.text("lblHeading"), QStringLiteral("Automobile Data Analysis"));
        auto* automobiles = f.field<QComboBox>("AutKey");
        // Index -1 means nothing is chosen on opening, which processWithoutAnAutomobileIsRefused
        // relies on.
        QCOMPARE(automobiles->currentIndex(), -1);
        QCOMPARE(automobiles->count(), 2); // active ones only, by name
        QCOMPARE(automobiles->itemText(0), QStringLiteral("Camper"));
        QCOMPARE(automobiles->itemText(1), QStringLiteral("Family Sedan"));
        QCOMPARE(f.field<QPushButton>("btnProcess")->text(), QStringLiteral("Process"));
        QCOMPARE(f.field<QPushButton>("btnExit")->text(), QStringLiteral("Exit"));
        // The padding spaces belong to the caption and are compared exactly; the metric caption in
        // metricUnits has none.
        QCOMPARE(f.text("lblCostMile"), QStringLiteral("    Cost/Mile   "));
        for (const char* name :
            {"lblLoan", "lblGas", "lblTtlCost", "lblFuelMile", "lblMntWk", "lblOthMth", "lblTtlYr"})
            QCOMPARE(f.text(name), QString());

        // The menu's one item opens the screen's help topic.
        QAction* topic = screen->menus().constLast()->actions().constFirst();
        QCOMPARE(topic->shortcut(), QKeySequence(Qt::Key_F1));
        topic->trigger();
        QCOMPARE(f.workspace.helpRequests.size(), 1);
        QCOMPARE(f.workspace.helpRequests.front().context, 80);
        QCOMPARE(f.workspace.helpRequests.front().section, QStringLiteral("DataAnalysis"));

        // A second opening brings the same screen forward.
        ShowDataAnalysis(f.workspace);
        QCOMPARE(f.workspace.area().subWindowList().size(), 1);
    }

    // At the main window's first size the texts wrap within the window; only the cost table,
    // wider than the window, scrolls sideways, on its own.
    void aNarrowWindowWrapsTheTextsAndScrollsOnlyTheTable()
    {
        Fixture f;
        f.workspace.area().resize(640, 460);
        DataAnalysis* screen = f.open();
        f.choose(QStringLiteral("Family Sedan"));
        // Empty labels would fit any width, so they are filled before measuring. The event pass
        // that follows lets the layout catch up with the new texts.
        f.process();
        QCoreApplication::processEvents();
        auto* page = screen->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
        QVERIFY(page);
        for (const char* name : {"lblLoan", "lblGas"}) {
            QLabel* text = f.field(name);
            // The label's right edge in the viewport's coordinates; beyond the viewport's width,
            // part of the text would be out of sight.
            const int right = text->mapTo(page->viewport(), QPoint(text->width(), 0)).x();
            QVERIFY2(right <= page->viewport()->width(), name);
        }
        // A maximum of 0 leaves a scroll bar nowhere to go, so the page cannot move sideways; the
        // strip below must have a maximum above 0.
        QCOMPARE(page->horizontalScrollBar()->maximum(), 0);
        auto* strip = screen->findChild<QScrollArea*>(QStringLiteral("costScroll"));
        QVERIFY(strip);
        QVERIFY(strip->horizontalScrollBar()->maximum() > 0);
        // The strip is tall enough for every row.
        QLabel* lastRow = f.field("lblOthYr");
        QVERIFY(lastRow->mapTo(strip->widget(), QPoint(0, lastRow->height())).y()
            <= strip->viewport()->height());
    }

    void processWithoutAnAutomobileIsRefused()
    {
        Fixture f;
        DataAnalysis* screen = f.open();
        f.process();
        // Comparing the whole list also rules out a second message after the refusal.
        QCOMPARE(f.env.prompts.messages(),
            QStringList {QStringLiteral("Automobile is a required field for data analysis")});
        QCOMPARE(screen->focusWidget(), f.field<QComboBox>("AutKey"));
        QCOMPARE(f.text("lblLoan"), QString());
    }

    void processShowsEveryLabel()
    {
        Fixture f;
        f.open();
        f.choose(QStringLiteral("Family Sedan"));
        f.process(); // the question is answered with the reading unchanged
        QCOMPARE(f.env.prompts.shown().size(), 1);
        QCOMPARE(f.env.prompts.shown().front().kind, ScriptedPrompts::Shown::Kind::TextEntry);
        QCOMPARE(f.odometer(), QStringLiteral("12010 -"));
        QVERIFY(
            f.text("lblLoan").startsWith(QStringLiteral("You have averaged 1,000 miles/month")));
        QVERIFY(
            f.text("lblGas").startsWith(QStringLiteral("You have averaged 30.0 miles/gallon.")));
        // The figures agree with 60 spent over 12,000 miles (12,010 less 10) and 365 days: 60 /
        // 12000 = 0.005 a mile, 60 x 7 / 365 = 1.151 a week, 60 x 365.25 / 365 = 60.041 a year,
        // and a twelfth of that, 5.003, a month.
        const QStringList fuel = {f.text("lblFuelCost"), f.text("lblFuelMile"), f.text("lblFuelWk"),
            f.text("lblFuelMth"), f.text("lblFuelYr")};
        QCOMPARE(fuel,
            (QStringList {QStringLiteral("$60.00"), QStringLiteral("$0.005"),
                QStringLiteral("$1.151"), QStringLiteral("$5.003"), QStringLiteral("$60.041")}));
        // No maintenance shows as a zero amount, not as an empty label.
        QCOMPARE(f.text("lblMntCost"), QStringLiteral("$0.00"));
    }

    void aFailureLeavesTheLaterLabelsAsTheyWere()
    {
        Fixture f;
        f.open();
        f.choose(QStringLiteral("Camper")); // no loan; 80 of maintenance
        f.process();
        QCOMPARE(f.text("lblMntCost"), QStringLiteral("$80.00"));
        QCOMPARE(f.text("lblMntMile"), QStringLiteral("$0.007"));
        // Kept to compare after the second press. It must not be empty, or a label that was never
        // filled would pass as unchanged.
        const QString week = f.text("lblMntWk");
        QVERIFY(!week.isEmpty());

        // Now at its purchase mileage: the cost per mile has no distance to divide by. The
        // correction is written, the texts and the first column are new, the rest as before.
        f.env.prompts.clear();
        // Answers the next press's question with 10, leaving 10 - 10 = 0 miles to divide by.
        f.env.prompts.queueText(QStringLiteral("10"));
        {
            const Database db = Database::open(f.env.ctx->CurrentDbPath);
            addEntry(db, 2, other(22, QStringLiteral("Oth"), QDate(2026, 6, 1), 500, 20));
        }
        f.process();
        QCOMPARE(f.env.prompts.lastMessage(),
            QStringLiteral("Error occured while trying to process your data"));
        QCOMPARE(f.text("lblLoan"),
            QStringLiteral("Loan/Lease information not setup completely to process"));
        // 80 + 20: the first column already counts the entry added between the presses, while the
        // maintenance cost per mile below is still the earlier one.
        QCOMPARE(f.text("lblTtlCost"), QStringLiteral("$100.00"));
        QCOMPARE(f.text("lblMntMile"), QStringLiteral("$0.007"));
        QCOMPARE(f.text("lblMntWk"), week);
        QCOMPARE(f.text("lblOthCost"), QStringLiteral("$20.00"));
        QCOMPARE(f.text("lblOthMile"), QStringLiteral("$0.000")); // from the first press
        const Database db = Database::open(f.env.ctx->CurrentDbPath);
        QCOMPARE(db.scalar(QStringLiteral("SELECT AutOdo FROM Aut WHERE AutKey = 2")).toInt(), 10);
    }

    void metricUnits()
    {
        Fixture f;
        // Set before the screen opens, because the caption is checked right after opening, without
        // a press of Process.
        f.env.settings->setValue(
            QStringLiteral("Options"), QStringLiteral("USMeas"), QStringLiteral("1"));
        f.open();
        QCOMPARE(f.text("lblCostMile"), QStringLiteral("Cost/Kilometer"));
        f.choose(QStringLiteral("Family Sedan"));
        f.process();
        QVERIFY(f.env.prompts.shown().front().text.contains(QStringLiteral("current kilometers")));
        // The same 300 / 10 as in US units: the setting changes the words, and this figure is not
        // converted.
        QVERIFY(f.text("lblGas").startsWith(
            QStringLiteral("You have averaged 30.0 kilometers/liter.")));
    }

    void exitClosesTheScreen()
    {
        Fixture f;
        f.open();
        f.field<QPushButton>("btnExit")->click();
        // Closing may finish only when the event loop runs, so the check is repeated until the
        // screen is gone or the time is up.
        QTRY_VERIFY(!f.workspace.findScreen(QStringLiteral("DataAnalysis")));
    }

    void odometerAnswerInEachLocale_data() { addLocaleRows(); }

    void odometerAnswerInEachLocale()
    {
        QFETCH(QLocale, locale);
        Fixture f;
        // The default locale is process-wide. It is set before opening so that building the
        // screen, reading the answer and formatting the figures all meet the same one.
        QLocale::setDefault(locale);
        f.open();
        f.choose(QStringLiteral("Family Sedan"));
        // The reading offered back unchanged writes nothing.
        f.process();
        QCOMPARE(f.odometer(), QStringLiteral("12010 -"));
        // A reading typed as the locale writes it, grouping and all, is taken.
        f.env.prompts.queueText(locale.toString(13500));
        // In German, for example, the queued answer reads 13.500, which a parser with a decimal
        // point would take for thirteen and a half.
        f.process();
        // A changed reading also gets a date, stored in the same year-first form whatever the
        // locale.
        QCOMPARE(f.odometer(), QStringLiteral("13500 2026-12-15 12:00:00"));
        QVERIFY(!f.env.prompts.messages().contains(
            QStringLiteral("Error occured while trying to process your data")));
        // The figures come in the locale's own separators.
        QCOMPARE(f.text("lblTtlCost"), formatPattern(60.0, QStringLiteral("$###,##0.00"), locale));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output is included here, after the
// class is complete.
DRIVETALLY_TEST_MAIN(DataAnalysisScreenTest)
#include "DataAnalysisScreenTest.moc"
