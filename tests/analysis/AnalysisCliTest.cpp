#include "AnalysisFixture.h"
#include "TestEnv.h"
#include "TestMain.h"

#include <QProcess>
#include <QTest>
#include <QtEndian>

using namespace analysis;

namespace {

struct Run {
    int exitCode;
    QString out;
    QString err;
};

// Runs drivetally-cli as a script would, with no display of any kind.
Run cli(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(DRIVETALLY_CLI), arguments);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError())};
}

// The worked example's sedan with two fill-ups 300 miles apart, a camper at its purchase
// mileage with one expense, and a van without a lease.
QString household(TestEnv& env)
{
    const QString path = env.createOpenDatabase();
    const Database db = Database::open(path);
    addAutomobile(db, Automobile {});
    addEntry(db, 1, gas(11, QDate(2026, 2, 1), 11000, 10));
    addEntry(db, 1, gas(12, QDate(2026, 3, 3), 11300, 10, 3.5));
    Automobile camper;
    camper.key = 2;
    camper.name = QStringLiteral("Camper");
    camper.odometer = 10;
    camper.termMonths = 0;
    addAutomobile(db, camper);
    addEntry(db, 2, other(21, QStringLiteral("Oth"), QDate(2026, 4, 1), 10, 25));
    Automobile van;
    van.key = 3;
    van.name = QStringLiteral("Van");
    van.termMonths = QVariant();
    addAutomobile(db, van);
    return path;
}

QStringList args(const char* command, const QString& file, std::initializer_list<const char*> rest)
{
    QStringList list = {QLatin1String(command), file};
    for (const char* a : rest)
        list.append(QLatin1String(a));
    return list;
}

} // namespace

// drivetally-cli analysis and graph: the screens' texts and figures on standard output, the
// pictures written without a display, and the screens' refusals with exit status 1.
class AnalysisCliTest : public QObject {
    Q_OBJECT

private slots:
    void analysisPrintsWhatTheScreenShows()
    {
        TestEnv env;
        const QString file = household(env);
        const QByteArray before = fileBytes(file);
        const Run run = cli(args("analysis", file, {"--automobile", "1", "--as-of", "2026-12-15"}));
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out,
            QStringLiteral(
                "Loan/Lease Analysis\n"
                "You have averaged 1,000 miles/month (32.9 miles/day or 12,000 miles/year) and "
                "will have at this rate 36,010 miles on the automobile when the 36 month "
                "loan/lease ends.  At loan/lease end at your current rate you will be below your "
                "ending amount by 0 miles.  At this time, you are currently below your expected "
                "mileage by 3 miles.  To make your mark, you need to maintain an average of 1,000 "
                "miles/month (32.9 miles/day or 12,000 miles/year) from now until then.\n\n"
                "Gasoline Fill-ups Analysis\n"
                "You have averaged 30.0 miles/gallon.  At the gas pump you have averaged $3.250 "
                "per gallon.  Also, you have averaged 87.0 octane per fill-up.  From the start of "
                "your gasoline data on your automobile you have averaged 20.3 gallons/month.  "
                "Your last fill-up average was 30.0 miles/gallon which is below your automobile "
                "lifetime average by 0.0 miles/gallon.\n\n"
                "Cost Analysis\n"
                "\tTotal Cost\tCost/Mile\tCost/Week\tCost/Month\tCost/Year\n"
                "Total\t$65.00\t$0.005\t$1.247\t$5.420\t$65.045\n"
                "Gasoline\t$65.00\t$0.005\t$1.247\t$5.420\t$65.045\n"
                "Maintenance\t$0.00\t$0.000\t$0.000\t$0.000\t$0.000\n"
                "Other\t$0.00\t$0.000\t$0.000\t$0.000\t$0.000\n"));
        QCOMPARE(fileBytes(file), before); // no question, nothing written

        const Run metric = cli(
            args("analysis", file, {"--automobile", "1", "--as-of", "2026-12-15", "--metric"}));
        QCOMPARE(metric.exitCode, 0);
        QVERIFY(metric.out.contains(QStringLiteral("You have averaged 30.0 kilometers/liter.")));
        QVERIFY(metric.out.contains(QStringLiteral("\tTotal Cost\tCost/Kilometer\t")));
    }

    void analysisRefusals_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("a failure of the analysis")
            << QStringList {QStringLiteral("--automobile"), QStringLiteral("2")} << 1
            << QStringLiteral("Error occured while trying to process your data\n");
        QTest::newRow("no such automobile") << QStringList {QStringLiteral("--automobile"),
            QStringLiteral("9")} << 1 << QStringLiteral("holds no automobile with the key 9");
        QTest::newRow("no automobile given")
            << QStringList {} << 2 << QStringLiteral("--automobile");
        QTest::newRow("a day that is not ISO")
            << QStringList {QStringLiteral("--automobile"), QStringLiteral("1"),
                   QStringLiteral("--as-of"), QStringLiteral("12/15/2026")}
            << 2 << QStringLiteral("--as-of takes a date as YYYY-MM-DD");
    }

    void analysisRefusals()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        TestEnv env;
        const QString file = household(env);
        const Run run = cli(QStringList {QStringLiteral("analysis"), file} + options);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }

    void graphPrintsItsFigures()
    {
        TestEnv env;
        const QString file = household(env);
        const Run run = cli(args("graph", file, {"--automobile", "1", "--graph", "cost"}));
        QCOMPARE(run.exitCode, 0);
        // The purchase month costs nothing; the last month is plotted after a month above 0.
        QCOMPARE(run.out,
            QStringLiteral("Cost by Month\nY: 0 35\n1\t12/25\t0\n1\t2/26\t30\n1\t3/26\t35\n"));

        const Run range = cli(args("graph", file,
            {"--automobile", "1", "--graph", "economy", "--from", "2026-02-01", "--to",
                "2026-03-03", "--metric"}));
        QCOMPARE(range.exitCode, 1);
        QCOMPARE(range.err,
            QStringLiteral(
                "Graphing process needs at least one month of data to plot on the graph\n"));

        const Run lease = cli(args("graph", file, {"--automobile", "1", "--graph", "lease"}));
        QCOMPARE(lease.exitCode, 0);
        const QStringList lines = lease.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2 + 72);
        QCOMPARE(lines[0], QStringLiteral("Family Sedan Loan/Lease Watch"));
        QCOMPARE(lines[1], QStringLiteral("Y: 10 40000"));
        QCOMPARE(lines[2], QStringLiteral("1\t\t1010"));
        QCOMPARE(lines[2 + 36], QStringLiteral("2\t\t10"));
        QCOMPARE(lines[2 + 37], QStringLiteral("2\t\t11000"));
        QCOMPARE(lines[2 + 38], QStringLiteral("2\t\t11300"));
        QCOMPARE(lines[2 + 39], QStringLiteral("2\t\t10"));
    }

    // 30 mpg in every month: the minimum stands a step below, on the line and in the picture.
    void graphOfEqualMonths()
    {
        TestEnv env;
        const QString file = env.createOpenDatabase();
        {
            const Database db = Database::open(file);
            addAutomobile(db, Automobile {});
            for (int m = 1; m <= 4; ++m)
                addEntry(db, 1, gas(10 + m, QDate(2026, m, 5), 10000 + 300 * m, 10));
        }
        const Run run = cli(args("graph", file, {"--automobile", "1", "--graph", "economy"}));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out,
            QStringLiteral("Miles-per-Gallon By Month\nY: 29 30\n1\t2/26\t30\n1\t3/26\t30\n"
                           "1\t4/26\t30\n"));
    }

    void graphWritesPicturesWithoutADisplay()
    {
        TestEnv env;
        const QString file = household(env);
        const QString png = env.path(QStringLiteral("cost.png"));
        const Run run
            = cli(args("graph", file, {"--automobile", "1", "--graph", "cost", "--png"}) << png);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith(QStringLiteral("Cost by Month\n")));
        // A PNG file of 1200 by 700 pixels, by its header.
        const QByteArray picture = fileBytes(png);
        QVERIFY(picture.startsWith("\x89PNG\r\n\x1a\n"));
        const auto* header = reinterpret_cast<const uchar*>(picture.constData()) + 16;
        QCOMPARE(qFromBigEndian<quint32>(header), 1200u);
        QCOMPARE(qFromBigEndian<quint32>(header + 4), 700u);

        // The option names the kind: a name without it gets it.
        const QString svg = env.path(QStringLiteral("trend"));
        QCOMPARE(cli(args("graph", file, {"--automobile", "1", "--graph", "lease", "--svg"}) << svg)
                     .exitCode,
            0);
        QVERIFY(fileBytes(svg + QStringLiteral(".svg")).contains("<svg"));
        const QString pdf = env.path(QStringLiteral("lease.pdf"));
        QCOMPARE(cli(args("graph", file, {"--automobile", "1", "--graph", "lease", "--pdf"}) << pdf)
                     .exitCode,
            0);
        QVERIFY(fileBytes(pdf).startsWith("%PDF"));

        // A folder that is not there: the figures are printed, the picture is not.
        const Run missing
            = cli(args("graph", file, {"--automobile", "1", "--graph", "cost", "--png"})
                << env.path(QStringLiteral("none/cost.png")));
        QCOMPARE(missing.exitCode, 1);
        QVERIFY(missing.err.contains(QStringLiteral("could not be written")));
    }

    void graphRefusals_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const auto opts = [](std::initializer_list<const char*> list) {
            QStringList l;
            for (const char* a : list)
                l.append(QLatin1String(a));
            return l;
        };
        QTest::newRow("lease not set up")
            << opts({"--automobile", "3", "--graph", "lease"}) << 1
            << QStringLiteral("Information not complete to process.  On the Automobile screen, "
                              "please update the purchase date, purchase mileage, loan/lease "
                              "months and loan/lease ending mileage.\n");
        QTest::newRow("start after end")
            << opts({"--automobile", "1", "--graph", "cost", "--from", "2026-03-02", "--to",
                   "2026-03-01"})
            << 1 << QStringLiteral("Starting Date needs to be before the Ending Date\n");
        QTest::newRow("no such graph") << opts({"--automobile", "1", "--graph", "pie"}) << 2
                                       << QStringLiteral("--graph takes one of");
        QTest::newRow("two pictures")
            << opts({"--automobile", "1", "--graph", "cost", "--png", "a.png", "--pdf", "a.pdf"})
            << 2 << QStringLiteral("give one of --png, --svg and --pdf");
        QTest::newRow("no such automobile") << opts({"--automobile", "7", "--graph", "cost"}) << 1
                                            << QStringLiteral("holds no automobile with the key 7");
    }

    void graphRefusals()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        TestEnv env;
        const QString file = household(env);
        const Run run = cli(QStringList {QStringLiteral("graph"), file} + options);
        QCOMPARE(run.exitCode, exitCode);
        if (exitCode == 1 && !message.startsWith(QLatin1String("holds")))
            QCOMPARE(run.err, message);
        else
            QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }
};

DRIVETALLY_TEST_MAIN(AnalysisCliTest)
#include "AnalysisCliTest.moc"
