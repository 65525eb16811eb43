/*
 * Checks how numbers, amounts and dates become text, by pattern, by locale and in two plain forms.
 * The tables give value and exact text, so they fix rounding, grouping, sign and currency
 * placement together. Numbers are rounded to the decimals of the pattern, halves to the even
 * digit, before sign and section are chosen. Calls without a locale use the US default set in
 * initTestCase, and the German rows show which parts of a result follow the locale.
 */
#include "TestMain.h"

#include "common/Format.h"

#include <QTest>

namespace {

QLocale us()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}
QLocale german()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

} // namespace

class FormatTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(us()); }

    void numberPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");

        // The double parameter matters: Qt Test wants data of exactly the column's type, and this
        // turns whole numbers such as 0 or 12 into doubles before they are streamed.
        auto row = [](const char* pattern, double value, const char* expected) {
            QTest::addRow("%s of %g", pattern, value)
                << QString::fromUtf8(pattern) << value << QString::fromUtf8(expected);
        };
        row("#,##0", 1234567, "1,234,567");
        row("#,##0", 0, "0");
        // A half goes to the even neighbour: 999.5 becomes 1,000, but 1234.5 in the next row stays
        // at 1,234.
        row("#,##0", 999.5, "1,000");
        row("#,##0", 1234.5, "1,234");
        row("#,##0", -1234.5, "-1,234");
        // A value that rounds to zero loses its minus sign, so "-0" is not shown.
        row("#,##0", -0.4, "0");
        row("##,##0", 12345.6, "12,346");
        row("##,##0", 5, "5");
        row("#,###,##0", 1234567.5, "1,234,568");
        row("#,###,##0", 12, "12");
        row("#,##0.0", 1234.56, "1,234.6");
        row("#,##0.0", 0.05, "0.0");
        row("#,##0.0", -12.25, "-12.2");
        row("#,##0.0", -0.04, "0.0");
        row("##,##0.0", 23456.75, "23,456.8");
        // Digits are grouped when the pattern has a comma. This one has none, so 1234.5 stays in
        // one piece.
        row("##0.0", 1234.5, "1234.5");
        row("##0.0", 0.25, "0.2");
        row("##0.0", 0.35, "0.4");
        // Zeros in the pattern are digits that must appear: 5.25 is padded to two whole digits,
        // and its half goes to the even 2, giving 05.2.
        row("#00.0", 5.25, "05.2");
        row("#00.0", 123.45, "123.4");
        row("#00.0", 0, "00.0");
        row("##0.000", 12.3456, "12.346");
        row("##0.000", 0.0005, "0.000");
        row("##0.000", 0.0015, "0.002");
        row("$#0.000", 3.4567, "$3.457");
        row("$#0.000", 0, "$0.000");
        // With no section for negatives, the minus goes in front of the currency sign, not between
        // it and the digits.
        row("$#0.000", -1.2345, "-$1.234");
        row("$0.00", 10.125, "$10.12");
        // 10.135 has no exact double, yet it counts as a half and goes to the even cent, 10.14.
        // Compare 10.125 above, which goes down to 10.12.
        row("$0.00", 10.135, "$10.14");
        row("$0.00", 0.125, "$0.12");
        row("$0.00", 1234.5, "$1234.50");
        row("$0.00", -5, "-$5.00");
        row("$0.00", -0.004, "$0.00");
        row("$0.00", 0, "$0.00");
        row("$###,##0.00", 123456.789, "$123,456.79");
        row("$###,##0.00", 0.5, "$0.50");
        // The pattern sets the least number of digits, not the most: larger values run past it and
        // keep being grouped.
        row("$###,##0.00", 1234567.891, "$1,234,567.89");
        row("$###,##0.000", 1234.5675, "$1,234.568");
        row("$###,##0.000", 2.1, "$2.100");
        row("$#,##0.00;($#,##0.00)", -1234.5, "($1,234.50)");
        row("$#,##0.00;($#,##0.00)", 1234.5, "$1,234.50");
        row("$#,##0.00;($#,##0.00)", 0, "$0.00");
        // The section is chosen by the rounded value. -0.005 rounds to zero and takes the positive
        // form; -0.015 rounds to -0.02 and gets the parentheses, which replace the minus.
        row("$#,##0.00;($#,##0.00)", -0.005, "$0.00");
        row("$#,##0.00;($#,##0.00)", -0.015, "($0.02)");
        row("0.0", 15.25, "15.2");
        row("0.0", -0.05, "0.0");
        row("0.0", -3.75, "-3.8");
        row("000", 1, "001");
        row("000", 1000, "1000");
        row("000", 0, "000");
        row("000", 12.5, "012");
        // Optional decimals and no required whole digit.
        row("0.0#", 2.5, "2.5");
        // The "#" after the point shows a second decimal when there is one: 2.567 gives 2.57,
        // while 2.5 above gets no added zero.
        row("0.0#", 2.567, "2.57");
        row("#.00", 0.5, ".50");
    }
    void numberPatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(formatPattern(value, pattern), expected);
    }

    void otherLocale_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // Comma and point in a pattern mark roles, not characters: German text gets a point for
        // grouping and a comma for decimals.
        QTest::newRow("grouping") << "#,##0.0" << 1234.5 << "1.234,5";
        // The "$" of a pattern becomes the locale's currency sign but keeps its place in front,
        // although German amounts usually carry it behind.
        QTest::newRow("no grouping") << "$0.00" << 1234.5 << QStringLiteral("€1234,50");
        QTest::newRow("negative section")
            << "$#,##0.00;($#,##0.00)" << -1234.5 << QStringLiteral("(€1.234,50)");
        QTest::newRow("minus") << "##0.000" << -0.5 << "-0,500";
    }
    void otherLocale()
    {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(formatPattern(value, pattern, german()), expected);
    }

    void datePatterns_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // Here "m" is the month. In Qt's own date formats it would be the minute, and the month
        // "M", so these patterns cannot be handed to QDate::toString as they are.
        QTest::newRow("short year") << QDate(2026, 3, 5) << "m/d/yy"
                                    << "3/5/26";
        QTest::newRow("long year") << QDate(2026, 3, 5) << "m/d/yyyy"
                                   << "3/5/2026";
        QTest::newRow("two-digit parts") << QDate(2026, 12, 15) << "m/d/yy"
                                         << "12/15/26";
        // A two-digit year keeps its leading zero, while month and day get none.
        QTest::newRow("year 2005") << QDate(2005, 1, 9) << "m/d/yy"
                                   << "1/9/05";
        QTest::newRow("no date") << QDate() << "m/d/yy"
                                 << "";
    }
    void datePatterns()
    {
        QFETCH(QDate, date);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(formatPattern(date, pattern), expected);
    }

    void localeTexts()
    {
        QCOMPARE(shortDateText(QDate(2027, 1, 1)), QStringLiteral("1/1/27"));
        QCOMPARE(shortDateText(QDate(2027, 1, 1), german()), QStringLiteral("01.01.27"));
        QCOMPARE(currencyText(1234.5), QStringLiteral("$1,234.50"));
        QCOMPARE(currencyText(10.125), QStringLiteral("$10.12"));
        QCOMPARE(currencyText(-0.001), QStringLiteral("$0.00"));
        // Unlike a "$" pattern, this follows the locale's own custom: the sign comes last, after a
        // no-break space.
        QCOMPARE(currencyText(1234.5, german()), QStringLiteral("1.234,50\u00A0€"));
        // No currency of its own: the sign goes first, as the amount pattern puts it.
        QCOMPARE(currencyText(235.47, QLocale::c()), QStringLiteral("$235.47"));
        QCOMPARE(currencyText(-1234.5, QLocale::c()), QStringLiteral("($1,234.50)"));
        QCOMPARE(
            formatPattern(30, QStringLiteral("$#,##0.00"), QLocale::c()), QStringLiteral("$30.00"));
    }

    void plainNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 36.0 << us() << "36";
        QTest::newRow("no grouping") << 1234567.5 << us() << "1234567.5";
        QTest::newRow("decimal comma") << 500.5 << german() << "500,5";
        QTest::newRow("every decimal kept") << -2.469 << us() << "-2.469";
        // The text has as many digits as it takes to read back the same double, so the tiny excess
        // of 0.1 + 0.2 over 0.3 stays visible.
        QTest::newRow("not exact in binary") << 0.1 + 0.2 << german() << "0,30000000000000004";
        QTest::newRow("negative zero") << -0.0 << us() << "0";
        QTest::newRow("C") << 89.5 << QLocale::c() << "89.5";
    }
    void plainNumbers()
    {
        QFETCH(double, value);
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        QCOMPARE(plainNumberText(value, locale), expected);
    }

    void numberToText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // A number that is not negative gets a blank where the minus would stand; negative zero
        // counts as zero and gets the blank too.
        QTest::newRow("whole") << 15000.0 << " 15000";
        QTest::newRow("negative") << -5.0 << "-5";
        QTest::newRow("fraction") << 1.5 << " 1.5";
        QTest::newRow("not exact in binary") << 1.1 << " 1.1";
        QTest::newRow("zero") << 0.0 << " 0";
        QTest::newRow("negative zero") << -0.0 << " 0";
        QTest::newRow("negative fraction") << -0.25 << "-0.25";
        QTest::newRow("large") << 123456789012.0 << " 123456789012";
        QTest::newRow("shortest round trip") << 0.1 + 0.2 << " 0.30000000000000004";
    }
    void numberToText()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        // The "::" is needed: inside the class the plain name finds this test slot, which takes no
        // arguments, and hides the function under test.
        QCOMPARE(::numberToText(value), expected);
    }
};

DRIVETALLY_TEST_MAIN(FormatTest)
#include "FormatTest.moc"
