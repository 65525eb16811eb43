#include "AnalysisFixture.h"
#include "ChildProcess.h"
#include "CraftedFiles.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "analysis/AutomobileAnalysis.h"
#include "common/Prompts.h"
#include "vehicles/OdometerQuestion.h"

#include <QTest>
#include <deque>

using namespace analysis;

Q_DECLARE_METATYPE(AnalysisAutomobile)
Q_DECLARE_METATYPE(std::vector<LogRow>)
Q_DECLARE_METATYPE(QList<std::optional<QString>>)

namespace {

using Kind = LogRow::Kind;

LogRow fill(const QDate& date, qint64 odometer, double gallons)
{
    return logRow(Kind::Gas, date, odometer, gallons);
}

// The automobile of the worked example: 10 at purchase, 36 months to 36,010, now at 12,010,
// bought 365 days before the test's today (12/15/2026).
AnalysisAutomobile workedExample()
{
    AnalysisAutomobile a;
    a.key = 1;
    a.name = QStringLiteral("Family Sedan");
    a.purchaseDate = QDate(2025, 12, 15);
    a.odometer = 12010;
    a.startMileage = 10;
    a.endMileage = 36010;
    a.termMonths = 36;
    return a;
}

const QDateTime kNow(QDate(2026, 12, 15), QTime(12, 0));

// Prompts that keep what each input box offered, and answer from a queue (then Cancel).
class InputBoxes final : public Prompts {
public:
    struct Asked {
        QString question;
        QString suggested;
    };
    std::deque<std::optional<QString>> answers;
    QList<Asked> asked;
    QStringList notices;

    void inform(const QString& text, Icon, const QString&) override { notices.append(text); }
    bool askYesNo(const QString&, Icon, Answer) override { return false; }
    std::optional<QString> askText(const QString& question, const QString& suggested) override
    {
        asked.append({question, suggested});
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QString chooseOpenFile(const QString&) override { return {}; }
    QString chooseSaveFile(const QString&) override { return {}; }
};

} // namespace

// The loan/lease text, the fuel text and the cost table of the data analysis, the failures
// that stop it, and the odometer question before it.
class AutomobileAnalysisTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void loanTextOfTheWorkedExample()
    {
        QCOMPARE(loanLeaseText(workedExample(), kNow, false),
            QStringLiteral(
                "You have averaged 1,000 miles/month (32.9 miles/day or 12,000 miles/year) and "
                "will have at this rate 36,010 miles on the automobile when the 36 month "
                "loan/lease ends.  At loan/lease end at your current rate you will be below your "
                "ending amount by 0 miles.  At this time, you are currently below your expected "
                "mileage by 3 miles.  To make your mark, you need to maintain an average of 1,000 "
                "miles/month (32.9 miles/day or 12,000 miles/year) from now until then."));
        const QString metric = loanLeaseText(workedExample(), kNow, true);
        QVERIFY(metric.startsWith(QStringLiteral(
            "You have averaged 1,000 kilometers/month (32.9 kilometers/day or 12,000 "
            "kilometers/year)")));
        QVERIFY(metric.contains(QStringLiteral("below your expected kilometers by 3 kilometers.")));
    }

    void loanTextCases_data()
    {
        QTest::addColumn<AnalysisAutomobile>("automobile");
        QTest::addColumn<QString>("expected"); // the whole text, or a part of it

        const QString notSetUp
            = QStringLiteral("Loan/Lease information not setup completely to process");
        AnalysisAutomobile a = workedExample();
        a.termMonths.reset();
        QTest::newRow("no term")
            << a << QStringLiteral("The Family Sedan is not currently under any loans or leases.");
        a = workedExample();
        a.purchaseDate = QDate();
        QTest::newRow("no purchase date")
            << a << QStringLiteral("The Family Sedan is not currently under any loans or leases.");
        a = workedExample();
        a.termMonths = 0; // an empty term as the vehicle screen saves it
        QTest::newRow("term 0") << a << notSetUp;
        a = workedExample();
        a.termMonths = 12; // ended on 12/15/2026 at midnight
        QTest::newRow("term ended this morning") << a << notSetUp;
        a = workedExample();
        a.odometer = 0;
        QTest::newRow("odometer 0") << a << notSetUp;

        // 8,000 after 182 days of a 12,000 allowance over 12 months: 1,337 a month, 16,044
        // at the end, 4,044 over; 5,985 expected by now, 2,015 ahead; 665 a month from now.
        a = workedExample();
        a.purchaseDate = QDate(2026, 6, 16);
        a.startMileage = 0;
        a.endMileage = 12000;
        a.termMonths = 12;
        a.odometer = 8000;
        QTest::newRow("over and above")
            << a
            << QStringLiteral("You have averaged 1,337 miles/month (44.0 miles/day or 16,044 "
                              "miles/year) and will have at this rate 16,044 miles on the "
                              "automobile when the 12 month loan/lease ends.  At loan/lease end "
                              "at your current rate you will be over your ending amount by 4,044 "
                              "miles.  At this time, you are currently above your expected "
                              "mileage by 2,015 miles.  To make your mark, you need to maintain "
                              "an average of 665 miles/month (21.9 miles/day or 7,980 miles/year) "
                              "from now until then.");
        // A purchase in the future runs the months backwards, but is no failure.
        a = workedExample();
        a.purchaseDate = QDate(2027, 1, 14);
        QTest::newRow("purchase in the future")
            << a << QStringLiteral("You have averaged -12,166 miles/month");
    }

    void loanTextCases()
    {
        QFETCH(AnalysisAutomobile, automobile);
        QFETCH(QString, expected);
        const QString text = loanLeaseText(automobile, kNow, false);
        if (text != expected && !text.startsWith(expected))
            QCOMPARE(text, expected);
    }

    void loanTextFailures_data()
    {
        QTest::addColumn<AnalysisAutomobile>("automobile");
        AnalysisAutomobile a = workedExample();
        a.purchaseDate = kNow.date(); // no day has passed: no months to divide by
        QTest::newRow("purchased today, term running") << a;
        a = workedExample();
        a.odometer.reset();
        QTest::newRow("no odometer") << a;
    }

    void loanTextFailures()
    {
        QFETCH(AnalysisAutomobile, automobile);
        QVERIFY_THROWS_EXCEPTION(AnalysisFailure, loanLeaseText(automobile, kNow, false));
        // Nothing after the failure is written: every label keeps what it showed.
        const DataAnalysisReport report
            = analyse(automobile, {fill(QDate(2026, 1, 1), 100, 5)}, kNow, false);
        QVERIFY(report.failed);
        QVERIFY(!report.loan && !report.gas && !report.cost[CostTotal][ColTotalCost]);
    }

    void fuelText_data()
    {
        QTest::addColumn<std::vector<LogRow>>("rows");
        QTest::addColumn<QString>("expected");

        const QDate jan1(2026, 1, 1);
        QTest::newRow("no transactions")
            << std::vector<LogRow> {} << QStringLiteral("No gasoline transactions to process");
        QTest::newRow("costs without fill-ups")
            << std::vector<LogRow> {logRow(Kind::Maintenance, jan1, 1000, -1, -1, -1, 50),
                   logRow(Kind::Other, jan1.addDays(20), 1200, -1, -1, -1, 20)}
            << QString();

        // A maintenance visit first, then three fill-ups of 300 miles and one other expense:
        // every sentence.
        QTest::newRow("every sentence")
            << std::vector<LogRow> {logRow(
                                        Kind::Maintenance, jan1.addDays(4), 1000, -1, -1, -1, 50),
                   logRow(Kind::Gas, QDate(2026, 1, 10), 1300, 10, 3.00, 87, 30),
                   logRow(Kind::Gas, QDate(2026, 2, 10), 1600, 12, 3.20, 89, 38.4),
                   logRow(Kind::Other, QDate(2026, 3, 1), 1700, -1, -1, -1, 20),
                   logRow(Kind::Gas, QDate(2026, 3, 10), 1900, 10, 3.10, 87, 31)}
            << QStringLiteral(
                   "You have averaged 28.1 miles/gallon.  At the gas pump you have averaged "
                   "$3.100 per gallon.  Also, you have averaged 87.7 octane per fill-up.  From "
                   "the start of your gasoline data on your automobile you have averaged 15.2 "
                   "gallons/month.  Your last fill-up average was 30.0 miles/gallon which is "
                   "above your automobile lifetime average by 1.9 miles/gallon.");
        // The first fill-up reaches back to the maintenance visit's reading.
        QTest::newRow("first fill-up after maintenance")
            << std::vector<LogRow> {logRow(Kind::Maintenance, jan1, 1000),
                   fill(QDate(2026, 1, 15), 1250, 10)}
            << QStringLiteral(
                   "You have averaged 25.0 miles/gallon.  From the start of your gasoline "
                   "data on your automobile you have averaged 21.7 gallons/month.  Your "
                   "last fill-up average was 25.0 miles/gallon which is below your "
                   "automobile lifetime average by 0.0 miles/gallon.");
        // 900 miles: left out of the lifetime economy, its 20 gallons still in the month's.
        QTest::newRow("900 step")
            << std::vector<LogRow> {fill(jan1, 1000, 5), fill(QDate(2026, 1, 31), 1300, 10),
                   fill(QDate(2026, 3, 2), 2200, 20)}
            << QStringLiteral(
                   "You have averaged 30.0 miles/gallon.  From the start of your gasoline "
                   "data on your automobile you have averaged 17.7 gallons/month.");
        // 500 miles: counted in the lifetime economy, but no last-fill-up sentence.
        QTest::newRow("500 step")
            << std::vector<LogRow> {fill(jan1, 1000, 0), fill(QDate(2026, 1, 11), 1300, 10),
                   fill(QDate(2026, 1, 21), 1800, 20)}
            << QStringLiteral(
                   "You have averaged 26.7 miles/gallon.  From the start of your gasoline "
                   "data on your automobile you have averaged 45.6 gallons/month.");
        QTest::newRow("499 step")
            << std::vector<LogRow> {fill(jan1, 1000, 0), fill(QDate(2026, 1, 31), 1499, 20)}
            << QStringLiteral(
                   "You have averaged 25.0 miles/gallon.  From the start of your gasoline "
                   "data on your automobile you have averaged 20.3 gallons/month.  Your "
                   "last fill-up average was 25.0 miles/gallon which is below your "
                   "automobile lifetime average by 0.0 miles/gallon.");
        // The octane sum is a whole number after each fill-up: 87.5 gives 88, 88 + 87.5 gives
        // 176 (a half to the even number), so the mean is 88.0, not 87.5.
        QTest::newRow("octane rounded as it is summed")
            << std::vector<LogRow> {logRow(Kind::Gas, jan1, 1000, 0, -1, 87.5),
                   logRow(Kind::Gas, jan1, 1000, 0, -1, 87.5)}
            << QStringLiteral("Also, you have averaged 88.0 octane per fill-up.  ");
        // A fill-up saved without an octane holds 0 (or nothing): it is left out of the mean
        // and of its count, so 87, 0, none and 91 average 89.0, not 44.5.
        QTest::newRow("octane left out where none was recorded")
            << std::vector<LogRow> {logRow(Kind::Gas, jan1, 1000, 0, -1, 87),
                   logRow(Kind::Gas, jan1, 1000, 0, -1, 0), logRow(Kind::Gas, jan1, 1000, 0),
                   logRow(Kind::Gas, jan1, 1000, 0, -1, 91)}
            << QStringLiteral("Also, you have averaged 89.0 octane per fill-up.  ");
        QTest::newRow("no octane recorded at all: no octane sentence") << std::vector<LogRow> {
            logRow(Kind::Gas, jan1, 1000, 0, -1, 0),
            logRow(Kind::Gas, jan1, 1000, 0, -1, 0)} << QString();
        // A fill-up with a price of 0 (saved empty) counts in the mean with 0.
        QTest::newRow("price of 0 counts")
            << std::vector<LogRow> {logRow(Kind::Gas, jan1, 1000, 0, 3.0),
                   logRow(Kind::Gas, jan1, 1000, 0, 0)}
            << QStringLiteral("At the gas pump you have averaged $1.500 per gallon.  ");
        // A reading below the previous one counts no distance; the last fill-up then shows none.
        QTest::newRow("reading going backwards")
            << std::vector<LogRow> {fill(jan1, 1000, 0), fill(QDate(2026, 1, 31), 1300, 10),
                   fill(QDate(2026, 2, 1), 1200, 0)}
            << QStringLiteral(
                   "You have averaged 30.0 miles/gallon.  From the start of your gasoline "
                   "data on your automobile you have averaged 9.8 gallons/month.");
    }

    void fuelText()
    {
        QFETCH(std::vector<LogRow>, rows);
        QFETCH(QString, expected);
        QCOMPARE(::fuelText(sumTransactions(rows), false), expected);
    }

    void fuelTextInMetricUnits()
    {
        const std::vector<LogRow> rows
            = {fill(QDate(2026, 1, 1), 1000, 0), fill(QDate(2026, 1, 31), 1300, 25)};
        QCOMPARE(::fuelText(sumTransactions(rows), true),
            QStringLiteral("You have averaged 12.0 kilometers/liter.  From the start of your "
                           "gasoline data on your automobile you have averaged 25.3 liters/month.  "
                           "Your last fill-up average was 12.0 kilometers/liter which is below "
                           "your automobile lifetime average by 0.0 kilometers/liter."));
    }

    void costSumsByType()
    {
        const QDate day(2026, 1, 1);
        const FuelSums sums = sumTransactions({logRow(Kind::Maintenance, day, 10, -1, -1, -1, 50),
            logRow(Kind::Gas, day, 20, 10, 3, 87, 30.25),
            logRow(Kind::Other, day, 30, -1, -1, -1, 20), logRow(Kind::Maintenance, day, 40),
            logRow(Kind::Gas, day, 50, 1, 1, 87, 1.5)});
        QVERIFY(sums.costs == (std::array<double, 4> {101.75, 31.75, 50, 20}));
    }

    void aFillUpWithoutAnOdometerFails()
    {
        QVERIFY_THROWS_EXCEPTION(AnalysisFailure,
            sumTransactions({fill(QDate(2026, 1, 1), 100, 5), fill(QDate(2026, 1, 2), -1, 5)}));
    }

    void costTableOfTheWorkedExample()
    {
        // 3,652.50 over 730 days and 20,000 miles.
        AnalysisAutomobile a = workedExample();
        a.startMileage = 0;
        a.odometer = 20000;
        a.purchaseDate = kNow.date().addDays(-730);
        CostCells cells;
        fillCostTable(cells, {3652.50, 3652.50, 0, 0}, a, kNow.date());
        const QStringList total = {QStringLiteral("$3,652.50"), QStringLiteral("$0.183"),
            QStringLiteral("$35.024"), QStringLiteral("$152.292"), QStringLiteral("$1,827.501")};
        const QStringList none = {QStringLiteral("$0.00"), QStringLiteral("$0.000"),
            QStringLiteral("$0.000"), QStringLiteral("$0.000"), QStringLiteral("$0.000")};
        for (int c = 0; c < CostColumnCount; ++c) {
            QCOMPARE(cells[CostTotal][c].value_or(QStringLiteral("-")), total[c]);
            QCOMPARE(cells[CostGasoline][c].value_or(QStringLiteral("-")), total[c]);
            QCOMPARE(cells[CostOther][c].value_or(QStringLiteral("-")), none[c]);
        }
    }

    void costTableCases_data()
    {
        QTest::addColumn<AnalysisAutomobile>("automobile");
        QTest::addColumn<QString>("perDistance");
        QTest::addColumn<QString>("perWeek");

        AnalysisAutomobile a = workedExample(); // 12,000 miles and 365 days
        QTest::newRow("plain") << a << QStringLiteral("$0.100") << QStringLiteral("$23.014");
        a.purchaseDate = kNow.date().addDays(1);
        QTest::newRow("purchase in the future")
            << a << QStringLiteral("$0.100") << QStringLiteral("$0.000");
        a.purchaseDate = kNow.date();
        QTest::newRow("purchased today")
            << a << QStringLiteral("$0.100") << QStringLiteral("$0.000");
        a = workedExample();
        a.odometer = 0;
        QTest::newRow("odometer 0") << a << QStringLiteral("$0.000") << QStringLiteral("$23.014");
        a = workedExample();
        a.startMileage.reset();
        QTest::newRow("no purchase mileage")
            << a << QStringLiteral("$0.000") << QStringLiteral("$23.014");
        a = workedExample();
        a.startMileage = -5;
        QTest::newRow("negative purchase mileage")
            << a << QStringLiteral("$0.000") << QStringLiteral("$23.014");
    }

    void costTableCases()
    {
        QFETCH(AnalysisAutomobile, automobile);
        QFETCH(QString, perDistance);
        QFETCH(QString, perWeek);
        CostCells cells;
        fillCostTable(cells, {1200, 1200, 0, 0}, automobile, kNow.date());
        QCOMPARE(*cells[CostTotal][ColPerDistance], perDistance);
        QCOMPARE(*cells[CostTotal][ColPerWeek], perWeek);
    }

    void costTableFailuresLeaveTheLaterCellsUnwritten_data()
    {
        QTest::addColumn<AnalysisAutomobile>("automobile");
        QTest::addColumn<int>("written"); // columns written before the failure

        AnalysisAutomobile a = workedExample();
        a.odometer = 10; // equal to the purchase mileage: no distance to divide by
        QTest::newRow("odometer at purchase mileage") << a << 1;
        a = workedExample();
        a.termMonths = 0; // otherwise the loan/lease text would stop first
        a.purchaseDate = QDate();
        QTest::newRow("no purchase date") << a << 2;
    }

    void costTableFailuresLeaveTheLaterCellsUnwritten()
    {
        QFETCH(AnalysisAutomobile, automobile);
        QFETCH(int, written);
        const DataAnalysisReport report = analyse(automobile,
            {logRow(Kind::Other, QDate(2026, 1, 1), 1000, -1, -1, -1, 25)}, kNow, false);
        QVERIFY(report.failed);
        QVERIFY(report.loan && report.gas);
        for (int r = 0; r < CostRowCount; ++r) {
            for (int c = 0; c < CostColumnCount; ++c)
                QCOMPARE(report.cost[r][c].has_value(), c < written);
        }
    }

    void costsBeforeThePurchaseStillCount()
    {
        AnalysisAutomobile a = workedExample();
        const DataAnalysisReport report = analyse(a,
            {logRow(Kind::Other, QDate(2020, 5, 1), 0, -1, -1, -1, 100),
                logRow(Kind::Maintenance, QDate(2026, 5, 1), 11000, -1, -1, -1, 20)},
            kNow, false);
        QVERIFY(!report.failed);
        QCOMPARE(*report.cost[CostTotal][ColTotalCost], QStringLiteral("$120.00"));
        QCOMPARE(*report.cost[CostOther][ColPerYear], QStringLiteral("$100.068"));
    }

    void sameDayTransactionsAreTakenByOdometerThenKey()
    {
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        addAutomobile(db, Automobile {});
        const QDate day(2026, 3, 1);
        // Entered in another order than driven: the maintenance visit at 1,000 comes first,
        // and two fill-ups with the same reading keep the order they were entered in.
        addEntry(db, 1, gas(30, day, 1300, 10));
        addEntry(db, 1, other(40, QStringLiteral("Mnt"), day, 1000, 45));
        addEntry(db, 1, gas(20, day, 1300, 2));
        addEntry(db, 1, gas(10, day.addDays(-1), 2000, 3));
        QList<qint32> keys;
        for (const LogRow& r : readLogRows(db, 1, {LogRowFilter::Types::Expenses, {}, {}}))
            keys.append(r.key);
        QCOMPARE(keys, (QList<qint32> {10, 40, 20, 30}));

        // The first fill-up of the day then reaches back to the visit's 1,000.
        QDate from = day;
        LogRowFilter range {LogRowFilter::Types::Expenses, from, from};
        const FuelSums sums = sumTransactions(readLogRows(db, 1, range));
        QCOMPARE(sums.countedDistance, qint64(300));
        QCOMPARE(sums.lastDistance, qint64(0));
        QCOMPARE(sums.lastVolume, 10.0);
    }

    void odometerConfirmation_data()
    {
        QTest::addColumn<QList<std::optional<QString>>>("answers");
        QTest::addColumn<QStringList>("suggested"); // what each input box offered
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<QString>("stored"); // AutOdo and AutOdoDate afterwards

        const QString unchanged = QStringLiteral("12010 2026-01-01 08:00:00");
        const QString reference = QStringLiteral(" 12010");
        const QString invalid = QStringLiteral("The value you entered is not a valid number");
        using Answers = QList<std::optional<QString>>;
        QTest::newRow("accepted unchanged")
            << Answers {reference} << QStringList {reference} << QStringList {} << unchanged;
        QTest::newRow("cancelled")
            << Answers {std::nullopt} << QStringList {reference} << QStringList {} << unchanged;
        QTest::newRow("emptied") << Answers {QString()} << QStringList {reference} << QStringList {}
                                 << unchanged;
        // The same number without its leading blank is a new reading: written with its date.
        QTest::newRow("leading blank removed")
            << Answers {QStringLiteral("12010")} << QStringList {reference} << QStringList {}
            << QStringLiteral("12010 2026-12-15 12:00:00");
        QTest::newRow("new reading with grouping")
            << Answers {QStringLiteral("13,500")} << QStringList {reference} << QStringList {}
            << QStringLiteral("13500 2026-12-15 12:00:00");
        QTest::newRow("not a number, asked again with it")
            << Answers {QStringLiteral("13.500 mi"), QStringLiteral("13500.5")}
            << QStringList {reference, QStringLiteral("13.500 mi")} << QStringList {invalid}
            << QStringLiteral("13500 2026-12-15 12:00:00");
        // The odometer is a 32-bit whole number: a reading past it is asked again as well.
        QTest::newRow("past an odometer's range, asked again")
            << Answers {QStringLiteral("9999999999"), QStringLiteral("13500")}
            << QStringList {reference, QStringLiteral("9999999999")} << QStringList {invalid}
            << QStringLiteral("13500 2026-12-15 12:00:00");
        QTest::newRow("not a number, then cancelled")
            << Answers {QStringLiteral("lots"), std::nullopt}
            << QStringList {reference, QStringLiteral("lots")} << QStringList {invalid}
            << unchanged;
    }

    void odometerConfirmation()
    {
        QFETCH(QList<std::optional<QString>>, answers);
        QFETCH(QStringList, suggested);
        QFETCH(QStringList, notices);
        QFETCH(QString, stored);

        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        addAutomobile(db, Automobile {});
        db.exec(QStringLiteral("UPDATE Aut SET AutOdoDate = '2026-01-01 08:00:00'"));
        AnalysisAutomobile automobile = *readAnalysisAutomobile(db, 1);

        InputBoxes prompts;
        prompts.answers.assign(answers.begin(), answers.end());
        confirmAnalysisOdometer(db.path(), prompts, kNow, automobile, false);
        QStringList offered;
        for (const auto& asked : prompts.asked) {
            QCOMPARE(asked.question,
                QStringLiteral("The database currently contains the mileage stated below as your "
                               "current mileage for the Family Sedan.  Would you like to update "
                               "this number?"));
            offered.append(asked.suggested);
        }
        QCOMPARE(offered, suggested);
        QCOMPARE(prompts.notices, notices);
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT AutOdo || ' ' || AutOdoDate FROM Aut")).toString(),
            stored);
        // The rest of the analysis works with the reading as it now stands.
        QCOMPARE(QString::number(*automobile.odometer), stored.section(QLatin1Char(' '), 0, 0));
    }

    void odometerQuestionInMetricUnits()
    {
        QCOMPARE(currentOdometerQuestion(QStringLiteral("Van"), true),
            QStringLiteral("The database currently contains the kilometers stated below as your "
                           "current kilometers for the Van.  Would you like to update this "
                           "number?"));
    }

    void processWritesTheCorrectionEvenWhenTheAnalysisFails()
    {
        TestEnv env;
        env.createOpenDatabase();
        {
            const Database db = Database::open(env.ctx->CurrentDbPath);
            Automobile a;
            a.termMonths = 0;
            a.purchaseDate = QVariant(); // the week column will fail
            addAutomobile(db, a);
            addEntry(db, 1, other(5, QStringLiteral("Oth"), QDate(2026, 2, 1), 11000, 40));
        }
        env.prompts.queueText(QStringLiteral("12500"));
        const DataAnalysisReport report
            = ProcessDataAnalysis(env.ctx->CurrentDbPath, 1, env.clock, false, &env.prompts);
        QVERIFY(report.failed);
        QCOMPARE(*report.cost[CostOther][ColTotalCost], QStringLiteral("$40.00"));
        QCOMPARE(*report.cost[CostOther][ColPerDistance], QStringLiteral("$0.003"));
        QVERIFY(!report.cost[CostOther][ColPerWeek]);
        const Database db = Database::open(env.ctx->CurrentDbPath);
        QCOMPARE(db.scalar(QStringLiteral("SELECT AutOdo FROM Aut")).toInt(), 12500);
    }

    // A correction that cannot be written is refused in plain words, and the analysis goes on
    // with the reading the database holds: another program's lock, a file that opening would
    // refuse, and one that cannot be written to (root writes anything, so that row runs as an
    // ordinary user in a child process).
    void aCorrectionThatCannotBeWrittenIsRefusedPlainly_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("reason");
        QTest::newRow("locked") << "locked"
                                << "another program is using the database";
        QTest::newRow("trigger") << "trigger"
                                 << "it holds the trigger wipe, which Drivetally never makes";
        QTest::newRow("read-only") << "read-only"
                                   << "the database or its folder cannot be written to";
    }

    void aCorrectionThatCannotBeWrittenIsRefusedPlainly()
    {
        QFETCH(QString, cause);
        QFETCH(QString, reason);
        TestEnv env;
        const QString path = env.createOpenDatabase(QStringLiteral("shared/cars.mdb"));
        {
            const Database db = Database::open(path);
            addAutomobile(db, Automobile {});
            addEntry(db, 1, gas(5, QDate(2026, 2, 1), 11000, 10));
            addEntry(db, 1, gas(6, QDate(2026, 3, 1), 11300, 10));
        }
        std::optional<Database> other;
        const ShortLockWait shortWait;
        if (cause == QLatin1String("locked")) {
            // Another program holds the write lock past the wait for it.
            other.emplace(Database::open(path));
            other->exec(QStringLiteral("BEGIN IMMEDIATE"));
        } else if (cause == QLatin1String("trigger")) {
            Database::open(path).exec(QStringLiteral(
                "CREATE TRIGGER wipe AFTER UPDATE ON Aut BEGIN DELETE FROM Log; END"));
        } else {
            crafted::shareReadOnly(path);
        }
        const QByteArray before = fileBytes(path);
        const auto analyse = [&] {
            env.prompts.queueText(QStringLiteral("13000"));
            const DataAnalysisReport report
                = ProcessDataAnalysis(path, 1, env.clock, false, &env.prompts);
            const QString expected = analysisOdometerNotSaved(reason);
            const bool told = env.prompts.messages() == QStringList({expected});
            // 12,010 as stored: a reading of 13,000 would put it above the expected mileage.
            const bool analysed = !report.failed && report.loan
                && report.loan->contains(QStringLiteral("currently below your expected mileage"))
                && report.gas;
            return told && analysed ? 0 : 1;
        };
        if (cause == QLatin1String("read-only")) {
            QCOMPARE(runInChild([&] { return becomeOrdinaryUser() ? analyse() : 2; }), 0);
        } else {
            QCOMPARE(analyse(), 0);
            QCOMPARE(env.prompts.messages(),
                QStringList({QStringLiteral("The new reading could not be saved because %1.  The "
                                            "analysis goes on with the reading the database "
                                            "holds.")
                                 .arg(reason)}));
        }
        if (other)
            other->exec(QStringLiteral("ROLLBACK"));
        QCOMPARE(fileBytes(path), before);
    }

    void processWithoutPromptsAsksNothingAndWritesNothing()
    {
        TestEnv env;
        const QString path = env.createOpenDatabase();
        {
            const Database db = Database::open(path);
            addAutomobile(db, Automobile {});
            addEntry(db, 1, gas(5, QDate(2026, 2, 1), 11000, 10));
            addEntry(db, 1, gas(6, QDate(2026, 3, 1), 11300, 10));
        }
        const QByteArray before = fileBytes(path);
        const DataAnalysisReport report = ProcessDataAnalysis(path, 1, env.clock, false, nullptr);
        QVERIFY(!report.failed);
        QVERIFY(report.loan->startsWith(QStringLiteral("You have averaged 1,000 miles/month")));
        QVERIFY(report.gas->startsWith(QStringLiteral("You have averaged 30.0 miles/gallon.")));
        QCOMPARE(*report.cost[CostGasoline][ColTotalCost], QStringLiteral("$60.00"));
        QCOMPARE(fileBytes(path), before);

        // No such automobile, or no such file: the one failure.
        QVERIFY(ProcessDataAnalysis(path, 2, env.clock, false, nullptr).failed);
        QVERIFY(
            ProcessDataAnalysis(env.path(QStringLiteral("gone.mdb")), 1, env.clock, false, nullptr)
                .failed);
    }
};

DRIVETALLY_TEST_MAIN(AutomobileAnalysisTest)
#include "AutomobileAnalysisTest.moc"
