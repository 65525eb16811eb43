#include "ExchangeFixture.h"
#include "TestMain.h"

#include <QProcess>
#include <QTest>

using namespace exchange;

namespace {

// Fill-ups as Fuelly writes them, one a day or two, now and then a partial one with a note.
QByteArray fuellyHistory(int rows)
{
    QByteArray out = "car_name,model,mpg,odometer,miles,gallons,price,city_percentage,fuelup_date,"
                     "date_added,tags,notes,missed_fuelup,partial_fuelup,latitude,longitude,"
                     "brand\r\n";
    QDate date(1950, 1, 1);
    qint64 odometer = 1000;
    for (int i = 0; i < rows; ++i) {
        date = date.addDays(1 + i % 2);
        odometer += 240 + (i * 37) % 110;
        const QByteArray day = date.toString(QStringLiteral("M/d/yyyy")).toLatin1();
        const bool partial = i % 50 == 7;
        out += "Family Van,Odyssey,," + QByteArray::number(odometer) + ",,"
            + QByteArray::number(9.5 + (i % 13) * 0.41, 'f', 3) + ','
            + QByteArray::number(3.009 + (i % 17) * 0.021, 'f', 3) + ",50," + day + ',' + day
            + (partial ? ",,half a tank," : ",,,") + "0," + (partial ? "1" : "0")
            + ",,,Corner Fuel\r\n";
    }
    return out;
}

struct PeakRun {
    int exitCode = -1;
    qint64 peakBytes = 0;
};

// Runs drivetally-cli and reads the most memory its process ever held, as the system counted
// it for that process alone (its maximum resident set).
PeakRun runForPeak(
    const TestEnv& env, const QStringList& arguments, const QProcessEnvironment& environment)
{
    const QString out = env.path(QStringLiteral("peak.txt"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(DRIVETALLY_PEAK_MEMORY),
        QStringList {out, QStringLiteral(DRIVETALLY_CLI)} + arguments);
    process.waitForFinished(240000);
    QFile peak(out);
    if (process.exitStatus() != QProcess::NormalExit || !peak.open(QIODevice::ReadOnly))
        return {};
    return {process.exitCode(), peak.readAll().trimmed().toLongLong() * 1024};
}

} // namespace

// A long history comes in with memory that grows by little more than its rows' values: the
// file is read as a stream and its rows are kept packed.
class ImportMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void eachRowCostsLittleMemory()
    {
        TestEnv env;
        const QString config = env.path(QStringLiteral("config"));
        QDir().mkpath(config + QStringLiteral("/Drvtly20"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        // The sanitizers' quarantine holds freed memory back to catch late uses of it; counted
        // here, it would be taken for the program's own.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
            environment.value(QStringLiteral("ASAN_OPTIONS"))
                + QStringLiteral(":quarantine_size_mb=0"));

        const int small = 2000, large = 60000;
        qint64 peak[2] = {};
        for (const int rows : {small, large}) {
            const QString db = env.createOpenDatabase(QStringLiteral("cars-%1.mdb").arg(rows));
            addAutomobile(Database::open(db), 1, QStringLiteral("Family Van"), 100);
            const QString csv = env.path(QStringLiteral("history-%1.csv").arg(rows));
            QFile file(csv);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(fuellyHistory(rows));
            file.close();

            const PeakRun run
                = runForPeak(env, {"import", db, csv, "--automobile", "1"}, environment);
            QCOMPARE(run.exitCode, 0);
            QVERIFY(run.peakBytes > 0);
            peak[rows == large] = run.peakBytes;
            // Every fill-up is stored, the partial ones in the next full one.
            const qint32 stored = Database::open(db)
                                      .scalar(QStringLiteral("SELECT count(*) FROM Log WHERE "
                                                             "LogType = 'Gas'"))
                                      .toInt();
            QCOMPARE(stored, rows - (rows + 42) / 50);
        }
        const double perRow = double(peak[1] - peak[0]) / (large - small);
        qInfo("peak memory: %.1f MB for %d rows, %.1f MB for %d rows: %.0f bytes a row",
            peak[0] / 1e6, small, peak[1] / 1e6, large, perRow);
        QVERIFY2(perRow < 300, qPrintable(QStringLiteral("%1 bytes a row").arg(perRow)));
    }
};

DRIVETALLY_TEST_MAIN(ImportMemoryTest)
#include "ImportMemoryTest.moc"
