/*
 * Checks how typed dates are read, stepped and shown, and how dates go to and from database text.
 * The tests call free functions and hand them a locale and a fixed current day where these matter,
 * so neither the clock nor the machine's settings decide a result. The main tie between the tests
 * is the round trip: what a field shows, or what a step produces, must parse back to the same day.
 * That depends on the two-digit year window, which twoDigitYear checks by itself.
 */
#include "TestMain.h"

#include "common/DateText.h"

#include <QTest>

namespace {

// Expected values that hang on the current day are worked out from this date. A text without a
// year gets 2026, a two-digit year falls between 1946 and 2045, and unreadable text steps from
// December 15. Changing it means working those rows out again.
const QDate today(2026, 12, 15);

QLocale us()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}
QLocale german()
{
    return QLocale(QLocale::German, QLocale::Germany);
}
QLocale british()
{
    return QLocale(QLocale::English, QLocale::UnitedKingdom);
}
QLocale french()
{
    return QLocale(QLocale::French, QLocale::France);
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is no test itself: it
// fills the table for the slot of the same name, which then runs once per row. Because a Q_OBJECT
// class is declared in a .cpp file, the .moc file has to be included at the end.
class DateTextTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test. Calls that name no locale then use US
    // English, whatever the machine is set to.
    void initTestCase() { QLocale::setDefault(us()); }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDate>("expected"); // invalid: no date
        // Builds the row name from locale and text, so a failure tells which input broke, and
        // blank or padded texts stay visible between the quotes.
        auto row = [](const QString& text, const QLocale& locale, QDate expected) {
            QTest::addRow("%s '%s'", qPrintable(locale.name()), qPrintable(text))
                << text << locale << expected;
        };
        const QDate march5(2026, 3, 5);
        row("3/5/26", us(), march5);
        row("3/5/2026", us(), march5);
        row("03/05/2026", us(), march5);
        row("3-5-26", us(), march5);
        row("3.5.26", us(), march5);
        row("2026-03-05", us(), march5);
        // Without a year the date takes that of today: 3/5 becomes March 5, 2026, even though that
        // day has already passed by December 15.
        row("3/5", us(), march5);
        row("  3/5/26  ", us(), march5);
        row("2/29/24", us(), QDate(2024, 2, 29));
        // These two rows sit on the edges of the window for 2026: 45 is 19 years ahead and stays
        // in this century, while 46 would be 20 ahead and so falls back to 1946.
        row("1/1/45", us(), QDate(2045, 1, 1));
        row("1/1/46", us(), QDate(1946, 1, 1));
        row("1/1/00", us(), QDate(2000, 1, 1));
        // A day the month lacks is refused, not carried over: February 30 must not turn into March
        // 2. February 29 passes above for 2024 and fails here for 2025.
        row("2/30/2025", us(), QDate());
        row("2/29/25", us(), QDate());
        row("13/1/2025", us(), QDate());
        row("0/5/26", us(), QDate());
        // A year has two or four digits, so 026 is refused. The next rows refuse mixed separators,
        // a fourth part and trailing text, so a date is not accepted on the strength of its
        // beginning.
        row("3/5/026", us(), QDate());
        row("3/5-26", us(), QDate());
        row("3/5/26/1", us(), QDate());
        row("3/5/26 x", us(), QDate());
        row("2026-02-30", us(), QDate());
        row("abc", us(), QDate());
        row("", us(), QDate());
        row("   ", us(), QDate());
        // A day-first locale reads its short date day first, and so every date of numbers.
        row("05.03.26", german(), march5);
        row("5.3.2026", german(), march5);
        row("31.12.26", german(), QDate(2026, 12, 31));
        // The locale decides the order of day and month, not the separator: slashes do not make a
        // German date month first.
        row("5/3/26", german(), march5);
        row("5.3.", german(), march5);
        row("5.3", german(), march5);
        row("2026-03-05", german(), march5);
        row("31.2.26", german(), QDate());
        row("05/03/2026", british(), march5);
        row("5/3/26", british(), march5);
        row("5-3-26", british(), march5);
        row("5/3", british(), march5);
        // There is no second try with the parts swapped. Read day first, this has month 31 and is
        // refused, though it would be a good date month first.
        row("3/31/26", british(), QDate());
        row("05/03/2026", french(), march5);
        row("5.3.26", french(), march5);
        // C names its months; dates of numbers only are month first there, as in POSIX.
        row("5 Mar 2026", QLocale::c(), march5);
        row("5 mar 26", QLocale::c(), march5);
        row("5 March 2026", QLocale::c(), march5);
        row("5Mar2026", QLocale::c(), march5);
        row("5 Mar", QLocale::c(), march5);
        row("3/5/26", QLocale::c(), march5);
        row("2026-03-05", QLocale::c(), march5);
        // Month names are those of the given locale, so a German abbreviation is not understood in
        // C.
        row("5 Mrz 2026", QLocale::c(), QDate());
        row("31 Feb 2026", QLocale::c(), QDate());
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QLocale, locale);
        QFETCH(QDate, expected);
        // An empty result becomes an invalid QDate, which equals the invalid date that the refused
        // rows expect. One comparison thus serves both kinds of row.
        QCOMPARE(parseDate(text, today, locale).value_or(QDate()), expected);
    }

    void twoDigitYear_data()
    {
        QTest::addColumn<int>("yy");
        QTest::addColumn<int>("currentYear");
        QTest::addColumn<int>("expected");
        // The window holds 100 years, from currentYear - 80 to currentYear + 19, so a two-digit
        // year has exactly one match. For 2026 that is 1946 to 2045.
        QTest::newRow("19 years ahead") << 45 << 2026 << 2045;
        QTest::newRow("80 years back") << 46 << 2026 << 1946;
        QTest::newRow("this century") << 0 << 2026 << 2000;
        QTest::newRow("last century") << 99 << 2026 << 1999;
        // For 2081 the window is 2001 to 2100. So 0 means 2100 and 1 means 2001: the century
        // cannot simply be taken from the current year.
        QTest::newRow("window over 2100") << 0 << 2081 << 2100;
        QTest::newRow("window start") << 1 << 2081 << 2001;
    }
    void twoDigitYear()
    {
        QFETCH(int, yy);
        QFETCH(int, currentYear);
        QFETCH(int, expected);
        QCOMPARE(expandTwoDigitYear(yy, currentYear), expected);
    }

    void step_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("days");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        // A stepped date shows its four-digit year.
        QTest::newRow("into a new year") << "12/31/26" << 1 << us() << "1/1/2027";
        // Shows why a stepped date needs four digits. Written as 1/1/46 it would be read as 1946
        // at the next step, and the date would jump back a hundred years.
        QTest::newRow("out of the two-digit window") << "12/31/45" << 1 << us() << "1/1/2046";
        QTest::newRow("back into the window") << "1/1/2046" << -1 << us() << "12/31/2045";
        QTest::newRow("leap day") << "3/1/24" << -1 << us() << "2/29/2024";
        // Text that is no date counts as today, and the step is still applied: December 15 plus
        // one day gives December 16.
        QTest::newRow("garbage is today") << "garbage" << 1 << us() << "12/16/2026";
        QTest::newRow("empty is today") << "" << -1 << us() << "12/14/2026";
        QTest::newRow("impossible is today") << "2/30/26" << 1 << us() << "12/16/2026";
        QTest::newRow("day first") << "31.12.45" << 1 << german() << "01.01.2046";
        QTest::newRow("slashes, day first") << "1/3/24" << -1 << german() << "29.02.2024";
        QTest::newRow("British") << "31/12/2045" << 1 << british() << "01/01/2046";
        QTest::newRow("French") << "31/12/2045" << 1 << french() << "01/01/2046";
        QTest::newRow("C") << "31 Dec 2045" << 1 << QLocale::c() << "1 Jan 2046";
    }
    void step()
    {
        QFETCH(QString, text);
        QFETCH(int, days);
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        QCOMPARE(stepDateText(text, days, today, locale), expected);
    }

    // Pressing "+" again and again must walk day by day: what the box shows has to read
    // back as the same date.
    void stepRepeatedly_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("en_US") << us();
        QTest::newRow("de_DE") << german();
        QTest::newRow("en_GB") << british();
        QTest::newRow("fr_FR") << french();
        QTest::newRow("C") << QLocale::c();
    }
    void stepRepeatedly()
    {
        QFETCH(QLocale, locale);
        const QDate start(2023, 12, 20);
        // The first text is the locale's own short date, which may have a two-digit year; later
        // texts are the output of the step before.
        QString text = locale.toString(start, QLocale::ShortFormat);
        // 400 steps from December 20, 2023 end on January 23, 2025, and so cross two year ends and
        // the leap day of 2024. The expected date is counted from the start, not from the last
        // text, so a misread date cannot carry the expectation along with it.
        for (int i = 1; i <= 400; ++i) {
            text = stepDateText(text, 1, today, locale);
            QCOMPARE(parseDate(text, today, locale).value_or(QDate()), start.addDays(i));
        }
    }

    // How a date field shows a date: the locale's short date with a four-digit year; and a new
    // record's today in the locale's own short date, two-digit year and all.
    void fieldTexts_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("todayText");
        // The year 1944 lies outside the window: with two digits it would read back as 2044. Today
        // lies inside it, so its two-digit form does no harm.
        QTest::newRow("en_US") << us() << "3/5/1944"
                               << "12/15/26";
        QTest::newRow("en_GB") << british() << "05/03/1944"
                               << "15/12/2026";
        QTest::newRow("de_DE") << german() << "05.03.1944"
                               << "15.12.26";
        QTest::newRow("fr_FR") << french() << "05/03/1944"
                               << "15/12/2026";
        QTest::newRow("C") << QLocale::c() << "5 Mar 1944"
                           << "15 Dec 2026";
    }
    void fieldTexts()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, stored);
        QFETCH(QString, todayText);
        QCOMPARE(dateFieldText(QDate(1944, 3, 5), locale), stored);
        QCOMPARE(todayFieldText(today, locale), todayText);
        // A record without a date shows an empty field.
        QCOMPARE(dateFieldText(QDate(), locale), QString());
    }

    // What a date field shows reads back as the same day, in every locale Qt knows: dates that
    // can be taken for another (day and month both 12 or less), dates outside the two-digit
    // year window, today as a new record shows it, and a year's last day.
    void fieldTextsReadBackInEveryLocale()
    {
        const QList<QDate> dates {QDate(1944, 3, 5), QDate(2046, 1, 5), QDate(2026, 12, 31),
            QDate(1901, 11, 2), QDate(2099, 2, 28)};
        const QList<QLocale> locales = QLocale::matchingLocales(
            QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        // Guards the loops below: with an empty list they would check nothing and the test would
        // pass.
        QVERIFY(locales.size() > 100);
        for (const QLocale& locale : locales) {
            for (const QDate& date : dates) {
                const QString text = dateFieldText(date, locale);
                // An empty result does not equal a date, so text that cannot be read fails here
                // just as a wrong day does.
                QVERIFY2(parseDate(text, today, locale) == date,
                    qPrintable(locale.name() + QLatin1Char(' ') + text));
            }
            const QString text = todayFieldText(today, locale);
            QVERIFY2(parseDate(text, today, locale) == today,
                qPrintable(locale.name() + QLatin1Char(' ') + text));
        }
    }

    void dbDates()
    {
        QCOMPARE(toDbDate(QDate(2026, 3, 5)), QStringLiteral("2026-03-05"));
        QCOMPARE(toDbDate(QDate()), QString());
        QCOMPARE(toDbDateTime(QDateTime(QDate(2026, 3, 5), QTime(9, 5, 7))),
            QStringLiteral("2026-03-05 09:05:07"));
        QCOMPARE(toDbDateTime(QDateTime()), QString());

        for (const QDate& d : {QDate(2026, 3, 5), QDate(1999, 12, 31), QDate(2024, 2, 29)})
            QCOMPARE(fromDbDate(toDbDate(d)), d);
        const QDateTime stamp(QDate(2026, 12, 15), QTime(23, 59, 58));
        QCOMPARE(fromDbDateTime(toDbDateTime(stamp)), stamp);

        // Either reader takes the other's form: a date drops the time of day, and a date and time
        // without a time starts at midnight.
        QCOMPARE(fromDbDate(QStringLiteral("2026-03-05 14:30:00")), QDate(2026, 3, 5));
        QCOMPARE(fromDbDateTime(QStringLiteral("2026-03-05")),
            QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
        // Database text is read strictly: parts need their leading zeros, the locale's form is not
        // accepted, and nothing may follow the date.
        for (const char* bad : {"", "2026-02-30", "2026-3-5", "3/5/2026", "2026-03-05x"})
            QVERIFY2(!fromDbDate(QString::fromLatin1(bad)).isValid(), bad);
        QVERIFY(!fromDbDateTime(QStringLiteral("2026-03-05 25:00:00")).isValid());
    }
};

DRIVETALLY_TEST_MAIN(DateTextTest)
#include "DateTextTest.moc"
