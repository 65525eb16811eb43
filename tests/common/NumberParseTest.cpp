#include "TestMain.h"

#include "common/NumberParse.h"

#include "common/Format.h"
#include "common/Rounding.h"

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
QLocale french()
{
    return QLocale(QLocale::French, QLocale::France);
}

} // namespace

class NumberParseTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(us()); }

    void accepted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("expected");
        auto row = [](const QString& text, const QLocale& locale, double expected) {
            QTest::addRow("%s %s", qPrintable(locale.name()), qPrintable(text))
                << text << locale << expected;
        };
        row("12", us(), 12);
        row(" 12 ", us(), 12);
        row("-5", us(), -5);
        row("+5", us(), 5);
        row("1,234.5", us(), 1234.5);
        row("$1,234.50", us(), 1234.5);
        row("($1,234.50)", us(), -1234.5);
        row("-$5", us(), -5);
        row("$-5", us(), -5);
        row(".5", us(), 0.5);
        row("5.", us(), 5);
        row("1,234,567", us(), 1234567);
        row("1.234,5", german(), 1234.5);
        row("1,5", german(), 1.5);
        row("1.234.567", german(), 1234567);
        row(QStringLiteral("1.234,50 €"), german(), 1234.5);
        row(QStringLiteral("-1.234,50\u00A0€"), german(), -1234.5);
        row(QStringLiteral("(€1.234,50)"), german(), -1234.5);
        // French groups with a narrow no-break space; typed with any blank.
        row(QStringLiteral("1\u202F234,5"), french(), 1234.5);
        row(QStringLiteral("1 234,5"), french(), 1234.5);
        row(QStringLiteral("1\u00A0234,5"), french(), 1234.5);
        row(QStringLiteral("(€1\u202F234,50)"), french(), -1234.5);
        row(QStringLiteral("1\u202F234,50\u202F€"), french(), 1234.5);
        row(QStringLiteral("£1,234.50"), QLocale(QLocale::English, QLocale::UnitedKingdom), 1234.5);
        // C has no currency of its own: amounts are shown, and read, with "$".
        row(QStringLiteral("$30.00"), QLocale::c(), 30);
        row(QStringLiteral("($1,500.00)"), QLocale::c(), -1500);
        row(QStringLiteral("1,234.5"), QLocale::c(), 1234.5);
        // Digits of the locale's own script.
        row(QStringLiteral("\u0661\u0662\u0663"), QLocale(QLocale::Arabic, QLocale::Egypt), 123);
    }
    void accepted()
    {
        QFETCH(QString, text);
        QFETCH(QLocale, locale);
        QFETCH(double, expected);
        const auto value = parseNumber(text, locale);
        QVERIFY(value.has_value());
        QCOMPARE(*value, expected);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QLocale>("locale");
        auto row = [](const QString& text, const QLocale& locale) {
            QTest::addRow("%s '%s'", qPrintable(locale.name()), qPrintable(text)) << text << locale;
        };
        for (const char* text : {"", "   ", "abc", "1.2.3", "--5", "1,2,3.4.5", ",5", "5,", "1e5",
                 "(-5)", "$", "()", "(5", "12abc", "1 234"})
            row(QString::fromLatin1(text), us());
        row(QString(400, QLatin1Char('9')), us()); // beyond any double
        row(QStringLiteral("5\u00B2"), us()); // a superscript is no digit
        row("1,234.5", german());
        row("5.", german());
        row("1,2,3", german());
    }
    void refused()
    {
        QFETCH(QString, text);
        QFETCH(QLocale, locale);
        const auto value = parseNumber(text, locale);
        QVERIFY2(!value, qPrintable(QStringLiteral("read as %1").arg(value.value_or(0))));
    }

    // The other convention's decimal mark, typed by habit, is read as a decimal mark where it
    // can mean nothing else; a group separator stands before three digits; where a lone mark
    // could do either, only a field that shows thousands grouped reads it as grouping, and
    // only when it is the locale's own group separator.
    void aDecimalMarkTypedByHabit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<std::optional<double>>("expected");
        const std::optional<double> no;
        const QLocale british(QLocale::English, QLocale::UnitedKingdom);
        auto row = [](const QString& text, const QLocale& locale, bool grouped,
                       std::optional<double> expected) {
            QTest::addRow(
                "%s %s%s", qPrintable(locale.name()), qPrintable(text), grouped ? " grouped" : "")
                << text << locale << grouped << expected;
        };
        row("10.5", german(), false, 10.5);
        row("10.5", german(), true, 10.5);
        row("0.659", german(), false, 0.659);
        row("12345.678", german(), false, 12345.678);
        row("-2.5", german(), false, -2.5);
        row("1,5", us(), false, 1.5);
        row("0,75", us(), true, 0.75);
        row("2,5", british, false, 2.5);
        row("1,5", QLocale::c(), false, 1.5);
        row("10.5", french(), false, 10.5);
        row("1 234.5", french(), false, 1234.5);
        // Either reading: refused, but where the field groups by the locale's separator.
        row("1.659", german(), false, no);
        row("1.659", german(), true, 1659);
        row("1,659", us(), false, no);
        row("$23,450", us(), true, 23450);
        row("2,500", QLocale::c(), false, no);
        row("1.659", french(), false, no);
        row("1.659", french(), true, no);
        // Two group separators cannot be a decimal mark.
        row("1.234.567", german(), false, 1234567);
        // Groups of anything but three.
        row("1,23,456", us(), true, no);
        row("1.2345,6", german(), true, no);
        row("0.123,5", german(), true, no);
        row("1.234.5", german(), false, no);
        row(QStringLiteral("10\u202F5"), french(), true, no);
        row("1 23", french(), true, no);
        row(".5", german(), false, no);
        row("1.5,3", german(), false, no);
        row("1.234,5", french(), false, no);
    }

    void aDecimalMarkTypedByHabit()
    {
        QFETCH(QString, text);
        QFETCH(QLocale, locale);
        QFETCH(bool, grouped);
        QFETCH(std::optional<double>, expected);
        const NumberReading reading = grouped ? NumberReading::Grouped : NumberReading::Any;
        QCOMPARE(parseNumber(text, locale, reading), expected);
    }

    void theMessageSaysHowToTypeIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("message");
        QTest::newRow("de_DE") << "1.659" << german()
                               << "1.659 could mean 1659 or 1,659.  Please type it without a "
                                  "thousands separator, and with \",\" as the decimal mark.";
        QTest::newRow("en_US, an amount") << " $1,659 " << us()
                                          << "$1,659 could mean 1659 or 1.659.  Please type it "
                                             "without a thousands separator, and with \".\" as "
                                             "the decimal mark.";
        QTest::newRow("fr_FR") << "-1.659" << french()
                               << "-1.659 could mean -1659 or -1,659.  Please type it without a "
                                  "thousands separator, and with \",\" as the decimal mark.";
        QTest::newRow("not ambiguous") << "10.5" << german() << "";
    }

    void theMessageSaysHowToTypeIt()
    {
        QFETCH(QString, text);
        QFETCH(QLocale, locale);
        QFETCH(QString, message);
        QCOMPARE(ambiguousNumberMessage(text, locale), message);
        QCOMPARE(isAmbiguousNumber(text, locale), !message.isEmpty());
    }

    // Whatever the formatter writes reads back as the value it shows, in every locale Qt knows,
    // read as a field of that pattern reads it: thousands grouped where the pattern groups them.
    void formattedNumbersReadBackInEveryLocale()
    {
        const QList<QLocale> locales = QLocale::matchingLocales(
            QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        QVERIFY(locales.size() > 100);
        const std::pair<const char*, int> patterns[]
            = {{"$#,##0.00;($#,##0.00)", 2}, {"#,##0", 0}, {"##0.000", 3}, {"$0.00", 2}};
        for (const QLocale& locale : locales) {
            for (const double value : {1234567.891, -1234.5, 0.05, -0.125}) {
                for (const auto& [pattern, decimals] : patterns) {
                    const QString text = formatPattern(value, QLatin1String(pattern), locale);
                    const NumberReading reading = QByteArrayView(pattern).contains(',')
                        ? NumberReading::Grouped
                        : NumberReading::Any;
                    QVERIFY2(parseNumber(text, locale, reading) == roundHalfEven(value, decimals),
                        qPrintable(locale.name() + QLatin1Char(' ') + text));
                }
                const QString plain = plainNumberText(value, locale);
                QVERIFY2(parseNumber(plain, locale) == value,
                    qPrintable(locale.name() + QLatin1Char(' ') + plain));
            }
        }
    }

    void emptyOrNumber()
    {
        QVERIFY(isEmptyOrNumber(QString()));
        QVERIFY(isEmptyOrNumber(QStringLiteral("3.5")));
        QVERIFY(!isEmptyOrNumber(QStringLiteral(" ")));
        QVERIFY(!isEmptyOrNumber(QStringLiteral("x")));
    }

    void missingText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("missing");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("leading blank") << " Car" << true;
        QTest::newRow("leading minus") << "-x" << true;
        QTest::newRow("leading point") << ".5" << true;
        QTest::newRow("name") << "Car" << false;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("lower case") << "car" << false;
    }
    void missingText()
    {
        QFETCH(QString, text);
        QFETCH(bool, missing);
        QCOMPARE(isMissingText(text), missing);
    }
};

DRIVETALLY_TEST_MAIN(NumberParseTest)
#include "NumberParseTest.moc"
