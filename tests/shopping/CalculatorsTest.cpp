#include "TestEnv.h"
#include "TestMain.h"

#include "shopping/Calculators.h"
#include "shopping/ScheduleTables.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QSqlQuery>
#include <QTest>

Q_DECLARE_METATYPE(FieldNumber)
Q_DECLARE_METATYPE(ScheduleInput)

namespace {

const FieldNumber bad; // a field whose text is not a number

QString failureOf(const Validation& v)
{
    return v ? v->message + QStringLiteral(" @") + v->field : QString();
}

// RptLn2 as "key|month|interest|principal|tax|balance" lines; "-" for no value.
QStringList scheduleRows(const Database& db)
{
    QStringList rows;
    QSqlQuery q = db.query(QStringLiteral("SELECT RptLn2Key, RptLn2Ln1, RptLn2Mth, RptLn2Int, "
                                          "RptLn2Prnc, RptLn2Tax, RptLn2Amt FROM RptLn2 "
                                          "ORDER BY RptLn2Key"));
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < 7; ++i) {
            const QVariant v = q.value(i);
            fields << (v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble(), 'f', 2));
        }
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

QString header(const Database& db)
{
    return db
        .scalar(QStringLiteral("SELECT RptLn1Key || '|' || RptLn1Amt || '|' || RptLn1Rte || '|' || "
                               "RptLn1Mths || '|' || coalesce(RptLn1Tax, '-') || '|' || "
                               "RptLn1Pymt FROM RptLn1"))
        .toString();
}

// A schedule worked out apart from the program, in integer cents: the yearly rate in
// thousandths of a percent, so that a month's interest is balance x rate / 1,200,000, rounded
// half to even by integer division. Rows as "month: interest principal balance".
QStringList centsSchedule(
    qint64 amount, qint64 rateThousandths, int months, qint64 payment, qint64 residual)
{
    QStringList rows {QStringLiteral("0: 0 0 %1").arg(amount + residual)};
    qint64 balance = amount;
    for (int month = 1; month <= months; ++month) {
        const qint64 scaled = balance * rateThousandths;
        qint64 interest = scaled / 1200000;
        const qint64 rest = scaled % 1200000;
        if (2 * rest > 1200000 || (2 * rest == 1200000 && interest % 2 == 1))
            ++interest;
        const qint64 principal = payment - interest;
        balance -= principal;
        rows << QStringLiteral("%1: %2 %3 %4")
                    .arg(month)
                    .arg(interest)
                    .arg(principal)
                    .arg(balance + residual);
    }
    return rows;
}

} // namespace

// The calculators' arithmetic and checks in their order, the schedules, and the work tables
// the print fills.
class CalculatorsTest : public QObject {
    Q_OBJECT

private slots:
    void loanPayment_data()
    {
        QTest::addColumn<FieldNumber>("amount");
        QTest::addColumn<FieldNumber>("rate");
        QTest::addColumn<FieldNumber>("months");
        QTest::addColumn<double>("payment");
        QTest::addColumn<QString>("failure");
        QTest::newRow("10,000 at 7.75 for 36")
            << FieldNumber(10000) << FieldNumber(7.75) << FieldNumber(36) << 312.21 << "";
        QTest::newRow("a rate of 0.2 is taken")
            << FieldNumber(10000) << FieldNumber(0.2) << FieldNumber(12) << 834.24 << "";
        QTest::newRow("a rate of 0.1")
            << FieldNumber(10000) << FieldNumber(0.1) << FieldNumber(12) << 0.0
            << "Interest Rate should be typed as [7.75] for [7.75%] "
               "@LoanIntRate";
        QTest::newRow("a rate of 0")
            << FieldNumber(10000) << FieldNumber(0) << FieldNumber(12) << 0.0
            << "Interest Rate should be typed as [7.75] for [7.75%] "
               "@LoanIntRate";
        QTest::newRow("every field wrong: the amount first")
            << bad << bad << bad << 0.0 << "Loan Amount is not a numeric field @LoanAmt";
        QTest::newRow("the rate next") << FieldNumber(1) << bad << bad << 0.0
                                       << "Interest Rate is not a numeric field @LoanIntRate";
        QTest::newRow("then the months") << FieldNumber(1) << FieldNumber(0.1) << bad << 0.0
                                         << "Months is not a numeric field @LoanMths";
        QTest::newRow("0 months") << FieldNumber(10000) << FieldNumber(7.75) << FieldNumber(0)
                                  << 0.0 << CalculatorText::monthsRange() + " @LoanMths";
        QTest::newRow("a month and a half")
            << FieldNumber(1000) << FieldNumber(5) << FieldNumber(1.5) << 0.0
            << CalculatorText::monthsRange() + " @LoanMths";
        QTest::newRow("negative months")
            << FieldNumber(10000) << FieldNumber(7.75) << FieldNumber(-12) << 0.0
            << CalculatorText::monthsRange() + " @LoanMths";
        QTest::newRow("more months than a schedule holds")
            << FieldNumber(10000) << FieldNumber(7.75) << FieldNumber(32768) << 0.0
            << CalculatorText::monthsRange() + " @LoanMths";
        QTest::newRow("an amount past cents")
            << FieldNumber(1e14) << FieldNumber(5) << FieldNumber(12) << 0.0
            << CalculatorText::tooLarge() + " @LoanAmt";
        QTest::newRow("a payment beyond numbers")
            << FieldNumber(1e308) << FieldNumber(1e6) << FieldNumber(12) << 0.0
            << CalculatorText::tooLarge() + " @LoanAmt";
    }

    void loanPayment()
    {
        QFETCH(FieldNumber, amount);
        QFETCH(FieldNumber, rate);
        QFETCH(FieldNumber, months);
        QFETCH(double, payment);
        QFETCH(QString, failure);
        const PaymentResult result = CalculateLoanPayment({amount, rate, months, {}});
        QCOMPARE(failureOf(result.failure), failure);
        if (failure.isEmpty())
            QCOMPARE(result.payment, payment);
    }

    // The tax is there once its fields pass, even when a later field is refused.
    void loanAmount_data()
    {
        QTest::addColumn<QList<FieldNumber>>("fields");
        QTest::addColumn<FieldNumber>("tax");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("failure");
        using F = QList<FieldNumber>;
        QTest::newRow("the example")
            << F {20000, 5000, 6, 50, 25, 1000} << FieldNumber(900) << 14975.0 << "";
        QTest::newRow("tax to the even cent")
            << F {100.25, 0, 5, 0, 0, 0} << FieldNumber(5.01) << 105.26 << "";
        QTest::newRow("deal refused: no tax") << F {bad, 5000, 6, 50, 25,
            1000} << FieldNumber() << 0.0 << "Deal/Sticker is not a numeric field @LoanDeal";
        QTest::newRow("trade-in") << F {1, bad, bad, 50, 25, 1000} << FieldNumber() << 0.0
                                  << "Trade-in is not a numeric field @LoanTradein";
        QTest::newRow("sales tax") << F {1, 1, bad, bad, 25, 1000} << FieldNumber() << 0.0
                                   << "Sales Tax is not a numeric field @LoanSalesTax1";
        QTest::newRow("title refused after the tax") << F {20000, 5000, 6, bad, bad,
            bad} << FieldNumber(900) << 0.0 << "Title Cost is not a numeric field @LoanTitleCost";
        QTest::newRow("tags") << F {20000, 5000, 6, 50, bad, bad} << FieldNumber(900) << 0.0
                              << "Tags is not a numeric field @LoanTags";
        QTest::newRow("downpayment") << F {20000, 5000, 6, 50, 25, bad} << FieldNumber(900) << 0.0
                                     << "Downpayment is not a numeric field @LoanDwnpymt";
    }

    void loanAmount()
    {
        QFETCH(QList<FieldNumber>, fields);
        QFETCH(FieldNumber, tax);
        QFETCH(double, amount);
        QFETCH(QString, failure);
        const LoanAmountResult result = CalculateLoanAmount(
            {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
        QCOMPARE(result.salesTax, tax);
        QCOMPARE(failureOf(result.failure), failure);
        if (failure.isEmpty())
            QCOMPARE(result.loanAmount, amount);
    }

    void leaseAmount_data()
    {
        QTest::addColumn<QList<FieldNumber>>("fields");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("failure");
        using F = QList<FieldNumber>;
        QTest::newRow("rounded to the even cent")
            << F {30000, 2000, 75.5, 40.125, 1500, 12000} << 14615.62 << "";
        QTest::newRow("deal") << F {bad, bad, bad, bad, bad, bad} << 0.0
                              << "Deal/Sticker is not a numeric field @LeaseDeal";
        QTest::newRow("title") << F {1, 1, bad, bad, bad, bad} << 0.0
                               << "Title Cost is not a numeric field @LeaseTitle";
        QTest::newRow("residual") << F {1, 1, 1, 1, 1, bad} << 0.0
                                  << "Residual Value is not a numeric field @LeaseResidual";
    }

    void leaseAmount()
    {
        QFETCH(QList<FieldNumber>, fields);
        QFETCH(double, amount);
        QFETCH(QString, failure);
        const LeaseAmountResult result = CalculateLeaseAmount(
            {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
        QCOMPARE(failureOf(result.failure), failure);
        if (failure.isEmpty())
            QCOMPARE(result.leaseAmount, amount);
    }

    void leasePayment()
    {
        const PaymentResult result = CalculateLeasePayment({12000, 6, 36, 5});
        QCOMPARE(failureOf(result.failure), QString());
        QCOMPARE(result.salesTax, 18.25);
        QCOMPARE(result.payment, 383.31);
        QCOMPARE(failureOf(CalculateLeasePayment({12000, 6, 36, bad}).failure),
            QStringLiteral("Sales Tax is not a numeric field @LeaseSalesTax1"));
        // The sales tax is checked before the rate's size.
        QCOMPARE(failureOf(CalculateLeasePayment({12000, 0.1, 36, bad}).failure),
            QStringLiteral("Sales Tax is not a numeric field @LeaseSalesTax1"));
        QCOMPARE(failureOf(CalculateLeasePayment({12000, 0.1, 36, 5}).failure),
            CalculatorText::rateTyping() + QStringLiteral(" @LeaseIntRate"));
        QCOMPARE(failureOf(CalculateLeasePayment({12000, 6, 0, 5}).failure),
            CalculatorText::monthsRange() + QStringLiteral(" @LeaseMths"));
        QCOMPARE(failureOf(CalculateLeasePayment({12000, 6, 36.5, 5}).failure),
            CalculatorText::monthsRange() + QStringLiteral(" @LeaseMths"));
    }

    // Every row of a schedule against the independent one above, to the cent; the rows named
    // are where a balance kept in binary fractions went a cent astray.
    void schedulesToTheCent_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("months");
        QTest::addColumn<FieldNumber>("taxPercent"); // a lease's; none for a loan
        QTest::addColumn<double>("residual");
        QTest::addColumn<qint64>("amountCents");
        QTest::addColumn<qint64>("rateThousandths");
        QTest::addColumn<double>("payment");
        QTest::addColumn<QStringList>("named"); // "month: interest principal balance" in cents
        const FieldNumber loan;
        QTest::newRow("10,000 at 7.75 for 36 ends 5 cents over")
            << 10000.0 << 7.75 << 36 << loan << 0.0 << qint64(1000000) << qint64(7750) << 312.21
            << QStringList {"0: 0 0 1000000", "1: 6458 24763 975237", "36: 200 31021 5"};
        // 442,754.25 at 2% a month is 8,855.085: the half goes to the even cent.
        QTest::newRow("485,358.31 at 24 for 284, month 164")
            << 485358.31 << 24.0 << 284 << loan << 0.0 << qint64(48535831) << qint64(24000)
            << 9742.34
            << QStringList {"163: 887248 86986 44275425", "164: 885508 88726 44186699",
                   "284: 19090 955144 -660"};
        // 95,640.00 at 7.15% a year is 569.855 a month, a half in the decimal the user typed.
        QTest::newRow("233,073.05 at 7.15 for 186, row 133")
            << 233073.05 << 7.15 << 186 << loan << 0.0 << qint64(23307305) << qint64(7150)
            << 2076.52 << QStringList {"132: 57878 149774 9564000", "133: 56986 150666 9413334"};
        QTest::newRow("6,031.85 at 3.73 for 7 ends at zero")
            << 6031.85 << 3.73 << 7 << loan << 0.0 << qint64(603185) << qint64(3730) << 872.44
            << QStringList {"7: 270 86974 0"};
        QTest::newRow("an amount of half a cent more goes to the even cent")
            << 10000.005 << 7.75 << 36 << loan << 0.0 << qint64(1000000) << qint64(7750) << 312.21
            << QStringList {"0: 0 0 1000000"};
        QTest::newRow("a rate of three decimals")
            << 18000.0 << 5.905 << 60 << loan << 0.0 << qint64(1800000) << qint64(5905) << 347.2
            << QStringList {"1: 8858 25862 1774138"};
        // The lease pays its tax apart; its balance shows the residual on top.
        QTest::newRow("lease of 12,000 at 6 for 36, tax 5, residual 9,000")
            << 12000.0 << 6.0 << 36 << FieldNumber(5) << 9000.0 << qint64(1200000) << qint64(6000)
            << 383.31
            << QStringList {"0: 0 0 2100000", "1: 6000 30506 2069494", "36: 182 36324 900013"};
    }

    void schedulesToTheCent()
    {
        QFETCH(double, amount);
        QFETCH(double, rate);
        QFETCH(int, months);
        QFETCH(FieldNumber, taxPercent);
        QFETCH(double, residual);
        QFETCH(qint64, amountCents);
        QFETCH(qint64, rateThousandths);
        QFETCH(double, payment);
        QFETCH(QStringList, named);
        const bool lease = taxPercent.has_value();
        const PaymentInput typed {amount, rate, months, taxPercent};
        const PaymentResult worked
            = lease ? CalculateLeasePayment(typed) : CalculateLoanPayment(typed);
        QCOMPARE(failureOf(worked.failure), QString());
        QCOMPARE(worked.payment, payment);

        ScheduleInput input {amount, rate, months, worked.payment, std::nullopt, residual};
        if (lease)
            input.leaseSalesTax = worked.salesTax;
        const PaymentSchedule schedule = paymentSchedule(input);
        QCOMPARE(failureOf(schedule.failure), QString());
        const qint64 paid = std::llround((worked.payment - worked.salesTax) * 100);
        const QStringList expected = centsSchedule(
            amountCents, rateThousandths, months, paid, std::llround(residual * 100));
        QStringList rows;
        for (const ScheduleRow& row : schedule.rows)
            rows << QStringLiteral("%1: %2 %3 %4")
                        .arg(row.month)
                        .arg(row.interest)
                        .arg(row.principal)
                        .arg(row.balance);
        QCOMPARE(rows.size(), months + 1);
        QCOMPARE(rows, expected);
        for (const QString& row : named)
            QCOMPARE(rows.value(row.section(QLatin1Char(':'), 0, 0).toInt()), row);
    }

    // Numbers that cents cannot count exactly are refused rather than printed wrong.
    void schedulesTooLargeAreRefused_data()
    {
        QTest::addColumn<ScheduleInput>("input");
        QTest::addColumn<QString>("failure");
        const QString tooLarge = CalculatorText::tooLarge();
        QTest::newRow("an amount past cents")
            << ScheduleInput {1e14, 5, 12, 100, std::nullopt, 0} << tooLarge + " @LoanAmt";
        QTest::newRow("a residual past cents")
            << ScheduleInput {12000, 6, 36, 383.31, 18.25, 1e300} << tooLarge + " @LeaseAmt";
        QTest::newRow("a payment that lets the balance grow past cents")
            << ScheduleInput {1e13, 24, 1000, 0, std::nullopt, 0} << tooLarge + " @LoanAmt";
        QTest::newRow("a rate past counting")
            << ScheduleInput {0.001, 1e300, 12, 0.01, std::nullopt, 0} << tooLarge + " @LoanAmt";
        QTest::newRow("no months") << ScheduleInput {1000, 5, 0, 30, std::nullopt, 0}
                                   << CalculatorText::monthsRange() + " @LoanMths";
    }

    void schedulesTooLargeAreRefused()
    {
        QFETCH(ScheduleInput, input);
        QFETCH(QString, failure);
        const PaymentSchedule schedule = paymentSchedule(input);
        QCOMPARE(failureOf(schedule.failure), failure);
        QVERIFY(schedule.rows.isEmpty());
    }

    void plainText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale de(QLocale::German, QLocale::Germany);
        const QLocale fr(QLocale::French, QLocale::France);
        QTest::newRow("whole") << 14975.0 << us << "14975";
        QTest::newRow("a hair off whole") << 14975.000000000002 << us << "14975";
        QTest::newRow("cents") << 312.21 << us << "312.21";
        QTest::newRow("binary sum") << 0.1 + 0.2 << us << "0.3";
        QTest::newRow("negative") << -5.5 << us << "-5.5";
        QTest::newRow("minus zero") << -0.0 << us << "0";
        QTest::newRow("large") << 123456789012.5 << us << "123456789012.5";
        QTest::newRow("German") << 14975.5 << de << "14975,5";
        QTest::newRow("French") << 312.21 << fr << "312,21";
        QTest::newRow("C") << 312.21 << QLocale::c() << "312.21";
    }

    void plainText()
    {
        QFETCH(double, value);
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QCOMPARE(calculatorResultText(value, locale), text);
    }

    void printChecks_data()
    {
        QTest::addColumn<bool>("lease");
        QTest::addColumn<bool>("database");
        QTest::addColumn<QList<FieldNumber>>(
            "fields"); // amount, rate, months, tax, payment, residual
        QTest::addColumn<QString>("message");
        using F = QList<FieldNumber>;
        const F all {1, 1, 1, 1, 1, 1};
        QTest::newRow("loan without a database")
            << false << false << F {bad, bad, bad, bad, bad, bad} << CalculatorText::noDatabase();
        QTest::newRow("loan not calculated")
            << false << true << F {1, 1, 1, bad, bad, bad} << CalculatorText::calculateFirst();
        QTest::newRow("loan ready") << false << true << F {1, 1, 1, bad, 1, bad} << "";
        QTest::newRow("loan of a month and a half")
            << false << true << F {1, 1, 1.5, bad, 1, bad} << CalculatorText::monthsRange();
        QTest::newRow("lease without a database")
            << true << false << all << CalculatorText::noDatabase();
        QTest::newRow("lease without its tax")
            << true << true << F {1, 1, 1, bad, 1, 1} << CalculatorText::calculateFirst();
        QTest::newRow("lease without residual")
            << true << true << F {1, 1, 1, 1, 1, bad} << CalculatorText::residualFirst();
        QTest::newRow("lease ready") << true << true << all << "";
    }

    void printChecks()
    {
        QFETCH(bool, lease);
        QFETCH(bool, database);
        QFETCH(QList<FieldNumber>, fields);
        QFETCH(QString, message);
        SchedulePrintFields print;
        print.lease = lease;
        print.databaseOpen = database;
        print.amount = fields[0];
        print.rate = fields[1];
        print.months = fields[2];
        print.salesTax = fields[3];
        print.payment = fields[4];
        print.residual = fields[5];
        const SchedulePrint checked = checkSchedulePrint(print);
        QCOMPARE(checked.refusal ? checked.refusal->message : QString(), message);
        if (!checked.refusal) {
            QCOMPARE(checked.schedule.leaseSalesTax.has_value(), lease);
            QCOMPARE(checked.schedule.payment, 1.0);
        }
    }

    // The loan's opening row has no month and no tax; a second print replaces the first.
    void loanScheduleTables()
    {
        TestEnv env;
        Database db = Database::open(env.createOpenDatabase());
        writeSchedule(db, {5000, 6, 60, 96.66, {}, 0});
        writeSchedule(db, {10000, 7.75, 36, 312.21, {}, 0});
        QCOMPARE(header(db), QStringLiteral("1|10000.0|7.75|36|-|312.21"));
        const QStringList rows = scheduleRows(db);
        QCOMPARE(rows.size(), 37);
        QCOMPARE(rows.first(), QStringLiteral("0.00|1.00|-|0.00|0.00|-|10000.00"));
        QCOMPARE(rows[1], QStringLiteral("1.00|1.00|1.00|64.58|247.63|-|9752.37"));
        QCOMPARE(rows.last(), QStringLiteral("36.00|1.00|36.00|2.00|310.21|-|0.05"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM RptLn1")).toInt(), 1);
    }

    void leaseScheduleTables()
    {
        TestEnv env;
        Database db = Database::open(env.createOpenDatabase());
        writeSchedule(db, {12000, 6, 36, 383.31, 18.25, 9000});
        QCOMPARE(header(db), QStringLiteral("1|12000.0|6.0|36|18.25|383.31"));
        const QStringList rows = scheduleRows(db);
        QCOMPARE(rows.size(), 37);
        QCOMPARE(rows.first(), QStringLiteral("0.00|1.00|0.00|0.00|0.00|-|21000.00"));
        QCOMPARE(rows[1], QStringLiteral("1.00|1.00|1.00|60.00|305.06|18.25|20694.94"));
        QCOMPARE(rows.last().section(QLatin1Char('|'), -2), QStringLiteral("18.25|9000.13"));
    }

    // A schedule refused, or a database without the work tables, keeps what the tables had.
    void aFailedScheduleWritesNothing()
    {
        TestEnv env;
        Database db = Database::open(env.createOpenDatabase());
        QCOMPARE(failureOf(writeSchedule(db, {10000, 7.75, 36, 312.21, {}, 0})), QString());
        QCOMPARE(failureOf(writeSchedule(db, {1e14, 5, 12, 100, {}, 0})),
            CalculatorText::tooLarge() + QStringLiteral(" @LoanAmt"));
        QCOMPARE(header(db), QStringLiteral("1|10000.0|7.75|36|-|312.21"));
        QCOMPARE(scheduleRows(db).size(), 37);
        db.exec(QStringLiteral("DROP TABLE RptLn2"));
        QVERIFY_THROWS_EXCEPTION(StoreError, writeSchedule(db, {5000, 6, 60, 96.66, {}, 0}));
        QCOMPARE(header(db), QStringLiteral("1|10000.0|7.75|36|-|312.21"));
    }

    void printRequests()
    {
        QCOMPARE(loanPrintRequest(QStringLiteral("/d/cars.mdb")),
            (ReportRequest {" - Loan Payment Schedule", "/d/cars.mdb", "", "rptln1.rpt"}));
        QCOMPARE(leasePrintRequest(QStringLiteral("/d/cars.mdb")),
            (ReportRequest {" - Lease Payment Schedule", "/d/cars.mdb", "", "rptln2.rpt"}));
    }
};

DRIVETALLY_TEST_MAIN(CalculatorsTest)
#include "CalculatorsTest.moc"
