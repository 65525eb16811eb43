#include "TestEnv.h"
#include "TestMain.h"

#include "shopping/Calculators.h"
#include "shopping/ScheduleTables.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QSqlQuery>
#include <QTest>

Q_DECLARE_METATYPE(FieldNumber)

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
        QTest::newRow("negative months")
            << FieldNumber(10000) << FieldNumber(7.75) << FieldNumber(-12) << 0.0
            << CalculatorText::monthsRange() + " @LoanMths";
        QTest::newRow("more months than a schedule holds")
            << FieldNumber(10000) << FieldNumber(7.75) << FieldNumber(32768) << 0.0
            << CalculatorText::monthsRange() + " @LoanMths";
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
    }

    // Interest in whole cents of the balance, never corrected: the loan ends 5 cents over.
    void loanSchedule()
    {
        const QList<ScheduleRow> rows = paymentSchedule({10000, 7.75, 36, 312.21, {}, 0});
        QCOMPARE(rows.size(), 37);
        QCOMPARE(rows[0].month, 0);
        QCOMPARE(rows[0].balance, 10000.0);
        QCOMPARE(rows[1].interest, 64.58);
        QCOMPARE(rows[1].principal, 312.21 - 64.58);
        QCOMPARE(roundHalfEvenCents(rows[1].balance), 9752.37);
        QCOMPARE(rows[36].month, 36);
        QCOMPARE(roundHalfEvenCents(rows[36].balance), 0.05);
        // A half month rounds to the even count.
        QCOMPARE(paymentSchedule({1000, 5, 36.5, 30, {}, 0}).size(), 37);
        QCOMPARE(paymentSchedule({1000, 5, 37.5, 30, {}, 0}).size(), 39);
    }

    void leaseSchedule()
    {
        const QList<ScheduleRow> rows = paymentSchedule({12000, 6, 36, 383.31, 18.25, 9000});
        QCOMPARE(rows.size(), 37);
        QCOMPARE(rows[0].balance, 21000.0);
        QCOMPARE(rows[1].interest, 60.0);
        QCOMPARE(roundHalfEvenCents(rows[1].principal), 305.06);
        QCOMPARE(roundHalfEvenCents(rows[1].balance), 20694.94);
        QCOMPARE(roundHalfEvenCents(rows[36].balance), 9000.13);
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

    // A database without the work tables refuses the print and keeps what it had.
    void aFailedScheduleWritesNothing()
    {
        TestEnv env;
        Database db = Database::open(env.createOpenDatabase());
        writeSchedule(db, {10000, 7.75, 36, 312.21, {}, 0});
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

private:
    static double roundHalfEvenCents(double value) { return std::round(value * 100) / 100; }
};

DRIVETALLY_TEST_MAIN(CalculatorsTest)
#include "CalculatorsTest.moc"
