#include "TestMain.h"

#include "common/FieldChecks.h"

#include <QTest>

namespace {

const QDate today(2026, 12, 15);
const QString kTooLong = QStringLiteral("Name cannot excede 30 characters");

} // namespace

// The checks of the text and date fields that every entry screen shares.
class FieldChecksTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // A control character pasted into a field is refused with a message of its own; a field of
    // several lines keeps its line breaks and tabs. The length is counted first, NUL and all.
    void textFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("manyLines");
        QTest::addColumn<QString>("message"); // empty: accepted
        const QString control = controlCharacterMessage();
        QTest::newRow("plain") << "Corner Fuel" << false << "";
        QTest::newRow("accents and signs") << "Café €5 ½ 日本" << false << "";
        QTest::newRow("NUL") << QStringLiteral("Corner") + QChar(0) + "Fuel" << false << control;
        QTest::newRow("NUL and 100,000 characters")
            << QStringLiteral("x") + QChar(0) + QString(100000, 'y') << false << kTooLong;
        QTest::newRow("tab in one line") << "Corner\tFuel" << false << control;
        QTest::newRow("line break in one line") << "Corner\nFuel" << false << control;
        QTest::newRow("escape") << "Corner\x1b[31mFuel" << false << control;
        QTest::newRow("delete") << "Corner\x7f" << false << control;
        QTest::newRow("C1 control") << QStringLiteral("Corner") + QChar(0x85) << false << control;
        QTest::newRow("lines and tabs in many lines") << "Oil\r\nFilter\tdone" << true << "";
        QTest::newRow("NUL in many lines") << QStringLiteral("Oil") + QChar(0) << true << control;
        QTest::newRow("bell in many lines") << "Oil\a" << true << control;
    }

    void textFields()
    {
        QFETCH(QString, text);
        QFETCH(bool, manyLines);
        QFETCH(QString, message);
        const Validation failure = FieldChecks()
                                       .maxLength(text, 30, kTooLong, "AutNam",
                                           manyLines ? TextLines::Many : TextLines::One)
                                       .result();
        QCOMPARE(failure ? failure->message : QString(), message);
        if (failure)
            QCOMPARE(failure->field, QStringLiteral("AutNam"));
    }

    // Only days of the calendar: none of these is one, in any form the field reads.
    void impossibleDatesAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("0000-00-00") << "0000-00-00";
        QTest::newRow("2026-02-30") << "2026-02-30";
        QTest::newRow("2/30/2026") << "2/30/2026";
        QTest::newRow("2/29/2026") << "2/29/2026";
        QTest::newRow("13/1/2026") << "13/1/2026";
        QTest::newRow("1/1/0000") << "1/1/0000";
        QTest::newRow("0/0/00") << "0/0/00";
        QTest::newRow("12/32") << "12/32";
    }

    void impossibleDatesAreRefused()
    {
        QFETCH(QString, text);
        const Validation failure
            = FieldChecks()
                  .date(text, today, QStringLiteral("Date is not a valid date"), "LogDate")
                  .result();
        QVERIFY(failure);
        QCOMPARE(failure->message, QStringLiteral("Date is not a valid date"));
        // A leap day is a day.
        QVERIFY(!FieldChecks().date(QStringLiteral("2/29/2028"), today, {}, "LogDate").result());
    }
};

DRIVETALLY_TEST_MAIN(FieldChecksTest)
#include "FieldChecksTest.moc"
