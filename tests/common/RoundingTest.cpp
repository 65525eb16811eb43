/*
 * Checks rounding to a number of decimals with halves going to the even digit, including values
 * that doubles cannot hold exactly, and that zero comes back without a sign.
 */
#include "TestMain.h"

#include "common/Rounding.h"

#include <QTest>

#include <cmath>

class RoundingTest : public QObject {
    Q_OBJECT

private slots:
    void halfToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        QTest::newRow("cent half down to even") << 10.125 << 2 << 10.12;
        QTest::newRow("cent half up to even") << 10.135 << 2 << 10.14;
        QTest::newRow("whole half down") << 12.5 << 0 << 12.0;
        QTest::newRow("whole half up") << 13.5 << 0 << 14.0;
        QTest::newRow("negative whole") << -5.0 << 0 << -5.0;
        QTest::newRow("negative half") << -2.5 << 0 << -2.0;
        QTest::newRow("negative half up") << -3.5 << 0 << -4.0;
        QTest::newRow("below half") << 15.432 << 2 << 15.43;
        // The nearest double lies just below 1.015, yet it has to count as a half: 101.5 cents go
        // to the even 102.
        QTest::newRow("half a hair off in binary") << 1.015 << 2 << 1.02;
        QTest::newRow("thousandths") << 12.3456 << 3 << 12.346;
        QTest::newRow("half to zero") << 0.5 << 0 << 0.0;
        QTest::newRow("half to two") << 1.5 << 0 << 2.0;
        // The tolerance must stay small: this is close to a half but above it, so it goes up to 3,
        // not to the even 2.
        QTest::newRow("above half") << 2.5000001 << 0 << 3.0;
        QTest::newRow("large") << 123456789.125 << 2 << 123456789.12;
        // Far from a half, however large the amount: the tolerance for a half follows the
        // spacing of doubles, not the size of the value.
        QTest::newRow("large below half") << 123456789.414 << 2 << 123456789.41;
        // In cents this is 0.4 away from a half. A tolerance of 1e-11 of the value would be 0.5,
        // take it for a half and give 500000000.00.
        QTest::newRow("large above half") << 500000000.009 << 2 << 500000000.01;
        QTest::newRow("large above half, negative") << -500000000.009 << 2 << -500000000.01;
        QTest::newRow("large half a hair off") << 1234567.015 << 2 << 1234567.02;
        QTest::newRow("large whole half") << 2147483646.5 << 0 << 2147483646.0;
        QTest::newRow("thousandths half") << 12.3455 << 3 << 12.346;
    }
    void halfToEven()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        QCOMPARE(roundHalfEven(value, decimals), expected);
    }

    void noNegativeZero()
    {
        const double r = roundHalfEven(-0.4, 0);
        QCOMPARE(r, 0.0);
        // Needed besides the comparison, because -0.0 equals 0.0.
        QVERIFY(!std::signbit(r));
    }
};

DRIVETALLY_TEST_MAIN(RoundingTest)
#include "RoundingTest.moc"
