#include "DueFixture.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "store/StoreError.h"
#include "tasks/DueCheck.h"
#include "vehicles/OdometerQuestion.h"

#include <QTest>

using fixture::Car;

namespace {

const QString kTask(10, QLatin1Char(' '));
const QString kOverdue(20, QLatin1Char(' '));

QDate day(const char* iso)
{
    return QDate::fromString(QLatin1String(iso), Qt::ISODate);
}

// Keeps the text each entry box suggested; everything else goes to the scripted prompts.
class SuggestionLog final : public Prompts {
public:
    explicit SuggestionLog(ScriptedPrompts& inner)
        : m_inner(inner)
    { }
    QStringList suggested;

    void inform(const QString& text, Icon icon, const QString& detail) override
    {
        m_inner.inform(text, icon, detail);
    }
    bool askYesNo(const QString& text, Icon icon, Answer defaultAnswer) override
    {
        return m_inner.askYesNo(text, icon, defaultAnswer);
    }
    std::optional<QString> askText(const QString& question, const QString& text) override
    {
        suggested << text;
        return m_inner.askText(question, text);
    }
    QString chooseOpenFile(const QString& title) override { return m_inner.chooseOpenFile(title); }
    QString chooseSaveFile(const QString& title) override { return m_inner.chooseSaveFile(title); }

private:
    ScriptedPrompts& m_inner;
};

} // namespace

// The due rules on fixed dates, the on-demand run with its report rows and odometer prompt,
// and the start-up check with its estimate.
class DueCheckTest : public QObject {
    Q_OBJECT

private slots:
    void dueRules_data()
    {
        QTest::addColumn<QVariant>("months");
        QTest::addColumn<QVariant>("miles");
        QTest::addColumn<QDate>("lastDate");
        QTest::addColumn<QVariant>("lastMile");
        QTest::addColumn<QDate>("purchased");
        QTest::addColumn<QDate>("reference");
        QTest::addColumn<qint64>("distance");
        QTest::addColumn<bool>("metric");
        QTest::addColumn<QString>("expected"); // empty: not listed

        const QVariant none;
        const QDate noDate;
        const auto row = [&](const char* name, QVariant months, QVariant miles, QDate lastDate,
                             QVariant lastMile, QDate purchased, QDate reference, qint64 distance,
                             const char* expected, bool metric = false) {
            QTest::newRow(name) << months << miles << lastDate << lastMile << purchased << reference
                                << distance << metric << QString::fromUtf8(expected);
        };
        row("3 months after 15 January, on 20 April", 3, none, day("2026-01-15"), none, noDate,
            day("2026-04-20"), 0, "5 days overdue");
        row("on the due day itself", 3, none, day("2026-01-15"), none, noDate, day("2026-04-15"), 0,
            "");
        row("3000 after 10,000 at 13,500", none, 3000, noDate, 10000, noDate, day("2026-04-15"),
            13500, "500 miles overdue");
        row("the same in kilometers", none, 3000, noDate, 10000, noDate, day("2026-04-15"), 13500,
            "500 kilometers overdue", true);
        row("at 13,000", none, 3000, noDate, 10000, noDate, day("2026-04-15"), 13000, "");
        row("never done: from the purchase date", 6, none, noDate, none, day("2026-01-10"),
            day("2026-07-20"), 0, "10 days overdue");
        row("never done: from odometer 0", none, 5000, noDate, none, day("2026-01-10"),
            day("2026-01-11"), 5600, "600 miles overdue");
        row("never done, no purchase date", 6, none, noDate, none, noDate, day("2026-07-20"), 0,
            "");
        row("interval 0 by time", 0, none, day("2026-03-01"), none, noDate, day("2026-03-02"), 0,
            "1 days overdue");
        row("interval 0 by distance", none, 0, noDate, 100, noDate, day("2026-03-02"), 101,
            "1 miles overdue");
        row("both counts", 1, 3000, day("2026-03-01"), 10000, noDate, day("2026-04-13"), 14250,
            "12 days overdue and 1,250 miles overdue");
        row("31 January + 1 month is 28 February", 1, none, day("2026-01-31"), none, noDate,
            day("2026-03-01"), 0, "1 days overdue");
        row("and not before it", 1, none, day("2026-01-31"), none, noDate, day("2026-02-28"), 0,
            "");
        row("29 February in a leap year", 1, none, day("2028-01-31"), none, noDate,
            day("2028-03-01"), 0, "1 days overdue");
        row("thousands of days", 12, none, day("2020-01-01"), none, noDate, day("2026-01-01"), 0,
            "1,826 days overdue");
        row("an interval beyond the calendar", 2147483647, 2147483647, day("2026-01-01"),
            2147483647, noDate, day("2026-06-01"), 2147483647, "");
        row("a negative interval", -1, none, day("2026-03-31"), none, noDate, day("2026-03-01"), 0,
            "1 days overdue");
        row("no intervals", none, none, day("2020-01-01"), 0, day("2019-01-01"), day("2026-06-01"),
            999999, "");
    }

    void dueRules()
    {
        QFETCH(QVariant, months);
        QFETCH(QVariant, miles);
        QFETCH(QDate, lastDate);
        QFETCH(QVariant, lastMile);
        QFETCH(QDate, purchased);
        QFETCH(QDate, reference);
        QFETCH(qint64, distance);
        QFETCH(bool, metric);
        QFETCH(QString, expected);
        const DueTask task {QStringLiteral("Task"), months, miles, lastDate, lastMile};
        const Overdue overdue = overdueBy(task, purchased, reference, distance);
        QCOMPARE(overdue.isDue(), !expected.isEmpty());
        QCOMPARE(overdueText(overdue, metric, QLocale(QLocale::English, QLocale::UnitedStates)),
            expected);
    }

    // Every active automobile by name, its checked tasks by description; the rows of RptChk
    // numbered across automobiles; an automobile with nothing due writes no row.
    void allActiveRunNumbersRowsAcrossAutomobiles()
    {
        TestEnv env;
        env.createOpenDatabase();
        const QString longName = QStringLiteral("Inspect and replace the serpentine belt if worn");
        qint32 wagon = 0;
        qint32 sedan = 0;
        {
            Database db = Database::open(env.ctx->CurrentDbPath);
            wagon = fixture::addCar(db, {"Wagon", 40000, day("2026-11-01"), day("2020-05-01")});
            sedan = fixture::addCar(db, {"Sedan", 13500, day("2026-11-01"), day("2026-01-02")});
            const qint32 idle
                = fixture::addCar(db, {"Idle", 13500, {}, day("2026-01-02"), {}, false});
            fixture::addCar(db, {"Quiet", 10, day("2026-11-01"), day("2026-11-01")});
            fixture::addDueTask(db, sedan, QStringLiteral("wash"), 1, {}, day("2026-11-10"));
            fixture::addDueTask(
                db, sedan, QStringLiteral("Oil"), 3, 3000, day("2026-08-31"), 10000);
            fixture::addDueTask(db, sedan, longName, {}, 12000);
            const qint32 unchecked
                = fixture::addDueTask(db, sedan, QStringLiteral("Ignored"), 1, 1);
            db.exec(
                QStringLiteral("UPDATE AutCat SET CatChk = 'No ' WHERE CatKey = ?"), {unchecked});
            fixture::addDueTask(db, wagon, QStringLiteral("Tires"), {}, 30000, {}, 5000);
            fixture::addDueTask(db, idle, QStringLiteral("Idle task"), 1, 1);
            // Rows of an earlier run go.
            db.exec(QStringLiteral("INSERT INTO RptChk VALUES (7, 1, 'old', 'old')"));
        }
        TaskCheckForm form;
        form.automobileChosen = true;
        Database db = Database::open(env.ctx->CurrentDbPath);
        const TaskCheckRun run = ProcessTaskCheck(db, env.prompts, form, env.clock.today(), false);
        QCOMPARE(run.lines,
            QStringList({"Quiet", DueCheckText::noneNeeded(), "Sedan", kTask + longName,
                kOverdue + "1,500 miles overdue", kTask + "Oil",
                kOverdue + "15 days overdue and 500 miles overdue", kTask + "wash",
                kOverdue + "5 days overdue", "Wagon", kTask + "Tires",
                kOverdue + "5,000 miles overdue"}));
        QCOMPARE(run.rowsWritten, 4);
        const QString s = QString::number(sedan);
        const QString w = QString::number(wagon);
        QCOMPARE(fixture::reportRows(db),
            QStringList({"1|" + s + "|" + longName.left(40) + "|1,500 miles overdue",
                "2|" + s + "|Oil|15 days overdue and 500 miles overdue",
                "3|" + s + "|wash|5 days overdue", "4|" + w + "|Tires|5,000 miles overdue"}));
        QVERIFY(env.prompts.shown().isEmpty());
    }

    // One automobile; the look-ahead of days and distance moves the reference values.
    void lookAhead_data()
    {
        QTest::addColumn<QString>("padDays");
        QTest::addColumn<QString>("padMiles");
        QTest::addColumn<QStringList>("overdue");
        QTest::newRow("none") << QString() << QString() << QStringList();
        QTest::newRow("30 days: due in 10")
            << "30" << QString() << QStringList({"20 days overdue"});
        QTest::newRow("a half day rounds to even") << "10.5" << QString() << QStringList();
        QTest::newRow("11.5 days") << "11.5" << QString() << QStringList({"2 days overdue"});
        QTest::newRow("500 miles: reaches 13,000") << QString() << "500" << QStringList();
        QTest::newRow("1,000 miles") << QString() << "1,000" << QStringList({"500 miles overdue"});
        QTest::newRow("a half mile to even") << QString() << "500.5" << QStringList();
        QTest::newRow("and up to even") << QString() << "501.5" << QStringList({"2 miles overdue"});
        QTest::newRow("both") << "30"
                              << "1,000" << QStringList({"20 days overdue and 500 miles overdue"});
        QTest::newRow("back in time") << "-30" << QString() << QStringList();
    }

    void lookAhead()
    {
        QFETCH(QString, padDays);
        QFETCH(QString, padMiles);
        QFETCH(QStringList, overdue);
        TestEnv env; // today is 15 December 2026
        env.createOpenDatabase();
        Database db = Database::open(env.ctx->CurrentDbPath);
        const qint32 car
            = fixture::addCar(db, {"Coupe", 12500, day("2026-11-01"), day("2026-01-01")});
        fixture::addCar(db, {"Other", 0, day("2026-11-01"), day("2020-01-01")});
        fixture::addDueTask(db, car, QStringLiteral("Tune"), 1, 3000, day("2026-11-25"), 10000);
        TaskCheckForm form {true, car, false, padDays, padMiles};
        QCOMPARE(validateTaskCheck(form, false), Validation());
        const TaskCheckRun run = ProcessTaskCheck(db, env.prompts, form, env.clock.today(), false);
        QStringList expected {"Coupe"};
        if (overdue.isEmpty())
            expected << DueCheckText::noneNeeded();
        for (const QString& text : overdue)
            expected << kTask + "Tune" << kOverdue + text;
        QCOMPARE(run.lines, expected);
        QCOMPARE(run.rowsWritten, overdue.size());
    }

    void validation_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("padDays");
        QTest::addColumn<QString>("padMiles");
        QTest::addColumn<bool>("metric");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        QTest::newRow("nothing chosen, bad pads too")
            << false << "x"
            << "x" << false << DueCheckText::automobileRequired() << "AutKey";
        QTest::newRow("pad days") << true << "soon"
                                  << "x" << false << "Pad Days is not a valid number"
                                  << "tboxPadDays";
        QTest::newRow("pad days beyond a Long") << true << "3,000,000,000"
                                                << "" << false << "Pad Days is not a valid number"
                                                << "tboxPadDays";
        QTest::newRow("pad mileage") << true << ""
                                     << "far" << false << "Pad Mileage is not a valid number"
                                     << "tboxPadMiles";
        QTest::newRow("pad kilometers") << true << ""
                                        << "1e5" << true << "Pad Kilometers is not a valid number"
                                        << "tboxPadMiles";
        QTest::newRow("all good") << true << " 30 "
                                  << "$1,000" << false << ""
                                  << "";
    }

    void validation()
    {
        QFETCH(bool, chosen);
        QFETCH(QString, padDays);
        QFETCH(QString, padMiles);
        QFETCH(bool, metric);
        QFETCH(QString, message);
        QFETCH(QString, field);
        TestEnv env;
        const TaskCheckForm form {chosen, 0, false, padDays, padMiles};
        const Validation failure = validateTaskCheck(form, metric);
        QCOMPARE(failure ? failure->message : QString(), message);
        QCOMPARE(failure ? failure->field : QString(), field);
    }

    // The prompt offers the reading as text with a blank for the sign; an answer left alone,
    // emptied or cancelled changes nothing; a wrong one is asked again with itself suggested;
    // a new number is written with today's date and is what the tasks are measured at.
    void mileagePrompt_data()
    {
        QTest::addColumn<QList<std::optional<QString>>>("answers");
        QTest::addColumn<int>("odometer");
        QTest::addColumn<QString>("odometerDate");
        QTest::addColumn<QStringList>("suggested");
        QTest::addColumn<int>("refusals");
        using Answers = QList<std::optional<QString>>;
        QTest::newRow("left alone") << Answers {QStringLiteral(" 15000")} << 15000 << "2026-11-01"
                                    << QStringList({" 15000"}) << 0;
        QTest::newRow("cancelled")
            << Answers {std::nullopt} << 15000 << "2026-11-01" << QStringList({" 15000"}) << 0;
        QTest::newRow("emptied") << Answers {QString()} << 15000 << "2026-11-01"
                                 << QStringList({" 15000"}) << 0;
        QTest::newRow("the same number typed anew") << Answers {QStringLiteral("15000")} << 15000
                                                    << "2026-12-15" << QStringList({" 15000"}) << 0;
        QTest::newRow("wrong, then right")
            << Answers {QStringLiteral("16k"), QStringLiteral("16,250.5")} << 16250 << "2026-12-15"
            << QStringList({" 15000", "16k"}) << 1;
        QTest::newRow("beyond a Long, then cancelled")
            << Answers {QStringLiteral("9999999999"), std::nullopt} << 15000 << "2026-11-01"
            << QStringList({" 15000", "9999999999"}) << 1;
    }

    void mileagePrompt()
    {
        QFETCH(QList<std::optional<QString>>, answers);
        QFETCH(int, odometer);
        QFETCH(QString, odometerDate);
        QFETCH(QStringList, suggested);
        QFETCH(int, refusals);
        TestEnv env;
        env.createOpenDatabase();
        Database db = Database::open(env.ctx->CurrentDbPath);
        const qint32 car
            = fixture::addCar(db, {"Truck", 15000, day("2026-11-01"), day("2026-01-01")});
        fixture::addDueTask(db, car, QStringLiteral("Oil"), {}, 1000, {}, 15000);
        for (const auto& answer : answers)
            env.prompts.queueText(answer);
        SuggestionLog prompts(env.prompts);
        const TaskCheckRun run
            = ProcessTaskCheck(db, prompts, {true, car, true, {}, {}}, env.clock.today(), false);
        QVERIFY(env.prompts.allAnswersUsed());
        QCOMPARE(prompts.suggested, suggested);
        int refused = 0;
        for (const auto& shown : env.prompts.shown()) {
            if (shown.kind == ScriptedPrompts::Shown::Kind::TextEntry) {
                QCOMPARE(shown.text, currentOdometerQuestion(QStringLiteral("Truck"), false));
            } else {
                QCOMPARE(shown.text, notAValidNumber());
                QCOMPARE(shown.icon, Prompts::Icon::Information);
                ++refused;
            }
        }
        QCOMPARE(refused, refusals);
        QCOMPARE(
            fixture::value(db, "SELECT AutOdo FROM Aut WHERE AutKey = ?", {car}).toInt(), odometer);
        QCOMPARE(
            fixture::value(db, "SELECT AutOdoDate FROM Aut WHERE AutKey = ?", {car}).toString(),
            odometerDate);
        const int over = odometer - 16000;
        QCOMPARE(run.lines.last(),
            over > 0 ? kOverdue + QStringLiteral("%1 miles overdue").arg(over)
                     : DueCheckText::noneNeeded());
    }

    void mileagePromptWordsAndSuggestion()
    {
        TestEnv env;
        env.createOpenDatabase();
        Database db = Database::open(env.ctx->CurrentDbPath);
        fixture::addCar(db, {"Van", {}, {}, {}});
        env.prompts.queueText(std::nullopt);
        SuggestionLog prompts(env.prompts);
        ProcessTaskCheck(db, prompts, {true, 0, true, {}, {}}, env.clock.today(), true);
        QCOMPARE(prompts.suggested, QStringList({" 0"}));
        QCOMPARE(env.prompts.shown().value(0).text,
            QStringLiteral("The database currently contains the kilometers stated below as your "
                           "current kilometers for the Van.  Would you like to update this "
                           "number?"));
        QCOMPARE(currentOdometerQuestion(QStringLiteral("Van"), false),
            QStringLiteral("The database currently contains the mileage stated below as your "
                           "current mileage for the Van.  Would you like to update this number?"));
    }

    // A run that cannot write its rows writes nothing: not the odometer the user gave either.
    void aFailedRunWritesNothing()
    {
        TestEnv env;
        env.createOpenDatabase();
        qint32 car = 0;
        {
            Database db = Database::open(env.ctx->CurrentDbPath);
            car = fixture::addCar(db, {"Truck", 15000, day("2026-11-01"), day("2026-01-01")});
            fixture::addDueTask(db, car, QStringLiteral("Oil"), {}, 1000);
            db.exec(QStringLiteral("DROP TABLE RptChk"));
        }
        env.prompts.queueText(QStringLiteral("17000"));
        Database db = Database::open(env.ctx->CurrentDbPath);
        QVERIFY_THROWS_EXCEPTION(StoreError,
            ProcessTaskCheck(db, env.prompts, {true, car, true, {}, {}}, env.clock.today(), false));
        QCOMPARE(fixture::value(db, "SELECT AutOdo || '/' || AutOdoDate FROM Aut").toString(),
            QStringLiteral("15000/2026-11-01"));
    }

    void previewAsksAndWritesNothing()
    {
        TestEnv env;
        env.createOpenDatabase();
        Database db = Database::open(env.ctx->CurrentDbPath);
        const qint32 car
            = fixture::addCar(db, {"Truck", 15000, day("2026-11-01"), day("2026-01-01")});
        fixture::addDueTask(db, car, QStringLiteral("Oil"), {}, 1000);
        db.exec(QStringLiteral("INSERT INTO RptChk VALUES (1, 1, 'kept', 'kept')"));
        const TaskCheckRun run
            = previewTaskCheck(db, {true, 0, true, {}, {}}, env.clock.today(), false);
        QCOMPARE(
            run.lines, QStringList({"Truck", kTask + "Oil", kOverdue + "14,000 miles overdue"}));
        QCOMPARE(fixture::reportRows(db), QStringList({"1|1|kept|kept"}));
        QVERIFY(env.prompts.shown().isEmpty());
    }

    void printRequest()
    {
        const ReportRequest all = taskCheckPrintRequest(QStringLiteral("/data/cars.mdb"), 0);
        QCOMPARE(all,
            (ReportRequest {" - Maintenance and Upkeep Due", "/data/cars.mdb", "", "rptchk.rpt"}));
        QCOMPARE(taskCheckPrintRequest(QStringLiteral("/data/cars.mdb"), 42).formula,
            QStringLiteral("{RptChk.RptChkAut} = 42"));
    }

    // An overdue text longer than RptChkDiff holds is cut in the row, whole in the list.
    void longTextsAreCutToTheirFields()
    {
        TestEnv env;
        env.createOpenDatabase();
        Database db = Database::open(env.ctx->CurrentDbPath);
        const qint32 car
            = fixture::addCar(db, {"Old", 2000000000, day("2026-01-01"), day("1950-01-01")});
        const QString emoji
            = QString(38, QLatin1Char('x')) + QStringLiteral("\U0001F697\U0001F697");
        fixture::addDueTask(db, car, emoji + QStringLiteral("tail"), 1, 1);
        const TaskCheckRun run = ProcessTaskCheck(
            db, env.prompts, {true, car, false, {}, {}}, env.clock.today(), true);
        const QString text
            = QStringLiteral("28,076 days overdue and 1,999,999,999 kilometers overdue");
        QCOMPARE(run.lines.value(2), kOverdue + text);
        QCOMPARE(fixture::reportRows(db),
            QStringList({"1|" + QString::number(car) + "|" + emoji + "|" + text.left(50)}));
    }

    void estimate_data()
    {
        QTest::addColumn<QVariant>("odometer");
        QTest::addColumn<QVariant>("start");
        QTest::addColumn<QDate>("odometerDate");
        QTest::addColumn<QDate>("purchased");
        QTest::addColumn<qint64>("expected");
        const QDate today(2026, 12, 15);
        QTest::newRow("100 days at 1,000, 3,000 50 days ago")
            << QVariant(3000) << QVariant(1000) << today.addDays(-50) << today.addDays(-100)
            << qint64(5000);
        QTest::newRow("no start mileage") << QVariant(3000) << QVariant() << today.addDays(-50)
                                          << today.addDays(-100) << qint64(3000);
        QTest::newRow("no reading date")
            << QVariant(3000) << QVariant(1000) << QDate() << today.addDays(-100) << qint64(3000);
        QTest::newRow("no purchase date")
            << QVariant(3000) << QVariant(1000) << today << QDate() << qint64(3000);
        QTest::newRow("odometer 0") << QVariant(0) << QVariant(1000) << today.addDays(-50)
                                    << today.addDays(-100) << qint64(0);
        QTest::newRow("no odometer") << QVariant() << QVariant(1000) << today.addDays(-50)
                                     << today.addDays(-100) << qint64(0);
        QTest::newRow("read on the day of purchase")
            << QVariant(3000) << QVariant(1000) << today.addDays(-100) << today.addDays(-100)
            << qint64(3000);
        QTest::newRow("half down to even") << QVariant(1) << QVariant(0) << today.addDays(-1)
                                           << today.addDays(-3) << qint64(2); // 1.5
        QTest::newRow("half up to even") << QVariant(1) << QVariant(0) << today.addDays(3)
                                         << today.addDays(-3) << qint64(0); // 0.5
        QTest::newRow("two and a half") << QVariant(1) << QVariant(0) << today.addDays(-3)
                                        << today.addDays(-5) << qint64(2); // 2.5
    }

    void estimate()
    {
        QFETCH(QVariant, odometer);
        QFETCH(QVariant, start);
        QFETCH(QDate, odometerDate);
        QFETCH(QDate, purchased);
        QFETCH(qint64, expected);
        DueAutomobile car;
        car.odometer = odometer;
        car.startMileage = start;
        car.odometerDate = odometerDate;
        car.purchaseDate = purchased;
        QCOMPARE(estimatedOdometer(car, QDate(2026, 12, 15)), expected);
    }

    // The automobiles marked for it (active or not), at the estimate, without a prompt or a
    // write; the figure after each name.
    void startupCheckListsAtTheEstimate()
    {
        TestEnv env;
        const QString file = env.createOpenDatabase();
        const QDate today = env.clock.today();
        {
            Database db = Database::open(file);
            const qint32 coupe = fixture::addCar(
                db, {"Coupe", 3000, today.addDays(-50), today.addDays(-100), 1000, false});
            fixture::addDueTask(db, coupe, QStringLiteral("Oil"), {}, 3000, {}, 1000);
            const qint32 van = fixture::addCar(db, {"Van", 1200, today, today.addDays(-400)});
            fixture::addDueTask(db, van, QStringLiteral("Wash"), 1, {}, today.addDays(-10));
            const qint32 unmarked
                = fixture::addCar(db, {"Unmarked", 1, today, today.addDays(-900), 0, true, false});
            fixture::addDueTask(db, unmarked, QStringLiteral("Anything"), 1, 1);
        }
        const QByteArray before = fileBytes(file);
        const auto result = StartupTaskCheck(file, today, false);
        QVERIFY(result);
        QVERIFY(result->anythingDue);
        QCOMPARE(result->lines,
            QStringList({"Coupe (5,000)", kTask + "Oil", kOverdue + "1,000 miles overdue",
                "Van (1,200)", DueCheckText::noneNeeded()}));
        QCOMPARE(fileBytes(file), before);
    }

    void startupCheckWithNothingDue()
    {
        TestEnv env;
        const QString file = env.createOpenDatabase();
        {
            Database db = Database::open(file);
            fixture::addCar(db, {"Van", 1200, env.clock.today(), QDate(2026, 1, 1)});
        }
        const auto result = StartupTaskCheck(file, env.clock.today(), false);
        QVERIFY(result);
        QVERIFY(!result->anythingDue);
        QCOMPARE(result->lines, QStringList({"Van (1,200)", DueCheckText::noneNeeded()}));
    }

    void startupCheckFailsQuietly_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("no database named") << "none";
        QTest::newRow("a missing file") << "missing";
        QTest::newRow("not a database") << "text";
        QTest::newRow("another version") << "version";
        QTest::newRow("no version row") << "norow";
        QTest::newRow("a table missing") << "notable";
    }

    void startupCheckFailsQuietly()
    {
        QFETCH(QString, setup);
        TestEnv env;
        QString file = env.createOpenDatabase();
        {
            Database db = Database::open(file);
            fixture::addCar(db, {"Van", 1200, env.clock.today(), QDate(2026, 1, 1)});
            if (setup == "version")
                db.exec(QStringLiteral("UPDATE Opt SET OptDBVers = 1.1"));
            if (setup == "norow")
                db.exec(QStringLiteral("DELETE FROM Opt"));
            if (setup == "notable")
                db.exec(QStringLiteral("DROP TABLE AutCat"));
        }
        if (setup == "none")
            file.clear();
        if (setup == "missing")
            file = env.path(QStringLiteral("gone.mdb"));
        if (setup == "text") {
            file = env.path(QStringLiteral("notes.txt"));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("hello");
        }
        QVERIFY(!StartupTaskCheck(file, env.clock.today(), false));
    }
};

DRIVETALLY_TEST_MAIN(DueCheckTest)
#include "DueCheckTest.moc"
