#include "CliRun.h"
#include "TestMain.h"

#include "shopping/Calculators.h"

#include <QTest>

// drivetally-cli loan and lease: the screens' figures and refusals for scripts.
class LoanCliTest : public QObject {
    Q_OBJECT

private slots:
    void loanPaymentAndSchedule()
    {
        const QStringList loan {"loan", "--amount", "10000", "--rate", "7.75", "--months", "36"};
        const CliRun plain = cli(loan);
        QCOMPARE(plain.exitCode, 0);
        QCOMPARE(plain.out, QStringLiteral("Monthly payment: 312.21\n"));

        const CliRun scheduled = cli(loan + QStringList({"--schedule"}));
        QCOMPARE(scheduled.exitCode, 0);
        const QStringList lines = scheduled.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + 37);
        const auto fields = [&](int i) { return lines[i].simplified(); };
        QCOMPARE(fields(1), QStringLiteral("0 0.00 0.00 10000.00"));
        QCOMPARE(fields(2), QStringLiteral("1 64.58 247.63 9752.37"));
        QCOMPARE(fields(37), QStringLiteral("36 2.00 310.21 0.05"));
    }

    void leasePaymentAndSchedule()
    {
        const CliRun run = cli({"lease", "--amount", "12000", "--rate", "6", "--months", "36",
            "--tax", "5", "--residual", "9000", "--schedule"});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QStringLiteral("Sales tax per payment: 18.25"));
        QCOMPARE(lines.value(1), QStringLiteral("Monthly payment: 383.31"));
        QCOMPARE(lines.size(), 2 + 37);
        QCOMPARE(lines[2].simplified(), QStringLiteral("0 0.00 0.00 21000.00"));
        QCOMPARE(lines[3].simplified(), QStringLiteral("1 60.00 305.06 20694.94"));
        QCOMPARE(
            lines.last().simplified().section(QLatin1Char(' '), -1), QStringLiteral("9000.13"));
    }

    // The lines the audit found a cent off, and a last balance of zero printed as zero.
    void scheduleLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("line"); // counted from the opening row, 0
        QTest::addColumn<QString>("expected");
        const auto loan = [](const char* amount, const char* rate, const char* months) {
            return QStringList {
                "loan", "--amount", amount, "--rate", rate, "--months", months, "--schedule"};
        };
        QTest::newRow("month 164 takes the even cent")
            << loan("485358.31", "24", "284") << 164 << "164 8855.08 887.26 441866.99";
        QTest::newRow("and every month after it")
            << loan("485358.31", "24", "284") << 284 << "284 190.90 9551.44 -6.60";
        QTest::newRow("row 133") << loan("233073.05", "7.15", "186") << 133
                                 << "133 569.86 1506.66 94133.34";
        QTest::newRow("a zero balance")
            << loan("6031.85", "3.73", "7") << 7 << "7 2.70 869.74 0.00";
    }

    void scheduleLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, line);
        QFETCH(QString, expected);
        const CliRun run = cli(arguments);
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.value(1 + line).simplified(), expected);
        QVERIFY(!run.out.contains(QStringLiteral("-0.00")));
    }

    void refusalsAndUsageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QStringList loan {"loan", "--amount", "10000", "--months", "36"};
        const QStringList lease {"lease", "--amount", "12000", "--rate", "6", "--months", "36"};
        QTest::newRow("rate 0.1") << loan + QStringList({"--rate", "0.1"}) << 1
                                  << CalculatorText::rateTyping();
        QTest::newRow("rate 0") << loan + QStringList({"--rate", "0"}) << 1
                                << CalculatorText::rateTyping();
        QTest::newRow("a comma is not a decimal point")
            << loan + QStringList({"--rate", "7,75"}) << 2
            << "--rate takes a number written plainly (as 7.75), not \"7,75\"";
        QTest::newRow("0 months") << QStringList({"loan", "--amount", "1", "--rate", "5",
            "--months", "0"}) << 1 << CalculatorText::monthsRange();
        QTest::newRow("a month and a half") << QStringList(
            {"loan", "--amount", "1000", "--rate", "5", "--months", "1.5", "--schedule"})
                                            << 1 << CalculatorText::monthsRange();
        QTest::newRow("a lease of 36.5 months")
            << lease.mid(0, 5) + QStringList({"--months", "36.5", "--tax", "5", "--residual", "1"})
            << 1 << CalculatorText::monthsRange();
        QTest::newRow("a residual past cents") << lease
                + QStringList({"--tax", "5", "--residual", "100000000000000000000", "--schedule"})
                                               << 1 << CalculatorText::tooLarge();
        QTest::newRow("amount first")
            << QStringList({"loan", "--amount", "lots", "--rate", "x", "--months", "x"}) << 2
            << "--amount takes a number written plainly (as 7.75), not \"lots\"";
        QTest::newRow("months") << QStringList({"loan", "--amount", "1", "--rate", "5", "--months",
            "12 months"}) << 2 << "--months takes a number";
        QTest::newRow("lease tax") << lease + QStringList({"--tax", "x", "--residual", "1"}) << 2
                                   << "--tax takes a number";
        QTest::newRow("lease residual") << lease + QStringList({"--tax", "5", "--residual", "x"})
                                        << 2 << "--residual takes a number";
        QTest::newRow("a value missing") << loan << 2 << "--rate is required";
        QTest::newRow("lease residual missing")
            << lease + QStringList({"--tax", "5"}) << 2 << "--residual is required";
        QTest::newRow("a stray argument")
            << loan + QStringList({"--rate", "5", "extra"}) << 2 << "wrong number of arguments";
    }

    void refusalsAndUsageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const CliRun run = cli(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }
};

DRIVETALLY_TEST_MAIN(LoanCliTest)
#include "LoanCliTest.moc"
