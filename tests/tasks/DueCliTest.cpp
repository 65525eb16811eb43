#include "CliRun.h"
#include "DueFixture.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "tasks/DueCheck.h"
#include "tasks/DueNotice.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using fixture::Car;

namespace {

// Stands in for the desktop's notification service on a private session bus.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList received;

public slots:
    QStringList GetCapabilities()
    {
        return {QStringLiteral("body"), QStringLiteral("body-markup")};
    }
    uint Notify(const QString& appName, uint, const QString&, const QString& summary,
        const QString& body, const QStringList&, const QVariantMap& hints, int)
    {
        received << appName + QLatin1Char('|') + summary + QLatin1Char('|') + body
                + QLatin1Char('|') + hints.value(QStringLiteral("desktop-entry")).toString();
        return 1;
    }
};

} // namespace

// drivetally-cli due as a scheduler runs it: the task check's lines, nothing written, and an
// exit status that tells whether something is due.
class DueCliTest : public QObject {
    Q_OBJECT

private:
    struct Household {
        Household()
        {
            file = env.createOpenDatabase();
            Database db = Database::open(file);
            sedan = fixture::addCar(db, {"Sedan", 14250, QDate(2026, 11, 1), QDate(2026, 1, 1)});
            wagon = fixture::addCar(
                db, {"Wagon", 3000, QDate(2026, 11, 1), QDate(2026, 8, 1), 1000, true, false});
            fixture::addDueTask(db, sedan, QStringLiteral("Oil"), {}, 3000, {}, 10000);
            fixture::addDueTask(db, wagon, QStringLiteral("Wash"), 1, {}, QDate(2026, 11, 25));
        }
        QStringList due(const QStringList& options) const
        {
            return QStringList({QStringLiteral("due"), file}) + options;
        }
        TestEnv env;
        QString file;
        qint32 sedan = 0;
        qint32 wagon = 0;
    };

private slots:
    // The same lines as the screen, for each choice; nothing is written.
    void printsTheScreensLines_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("lines");
        const QString task(10, QLatin1Char(' '));
        const QString overdue(20, QLatin1Char(' '));
        const QStringList sedanDue {"Sedan", task + "Oil", overdue + "1,250 miles overdue"};
        QTest::newRow("all active")
            << QStringList({"--as-of", "2026-12-15"}) << 3
            << sedanDue + QStringList({"Wagon", DueCheckText::noneNeeded()});
        QTest::newRow("one automobile, nothing due")
            << QStringList({"--as-of", "2026-12-15", "--automobile", "WAGON"}) << 0
            << QStringList({"Wagon", DueCheckText::noneNeeded()});
        QTest::newRow("looking ahead")
            << QStringList({"--as-of", "2026-12-15", "--automobile", "WAGON", "--pad-days", "30"})
            << 3 << QStringList({"Wagon", task + "Wash", overdue + "20 days overdue"});
        QTest::newRow("as of another day")
            << QStringList({"--as-of", "2027-01-04", "--automobile", "WAGON"}) << 3
            << QStringList({"Wagon", task + "Wash", overdue + "10 days overdue"});
        QTest::newRow("kilometers ahead")
            << QStringList({"--as-of", "2026-12-15", "--automobile", "SEDAN", "--metric",
                   "--pad-distance", "1000.5"})
            << 3 << QStringList({"Sedan", task + "Oil", overdue + "2,250 kilometers overdue"});
        QTest::newRow("start-up check at the estimate")
            << QStringList({"--as-of", "2026-12-15", "--startup"}) << 3
            << QStringList({"Sedan (14,250)", task + "Oil", overdue + "1,250 miles overdue"});
    }

    void printsTheScreensLines()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QStringList, lines);
        Household h;
        options.replaceInStrings(QStringLiteral("WAGON"), QString::number(h.wagon));
        options.replaceInStrings(QStringLiteral("SEDAN"), QString::number(h.sedan));
        const QByteArray before = fileBytes(h.file);
        const CliRun run = cli(h.due(options));
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        QCOMPARE(fileBytes(h.file), before);
    }

    void refusalsAndUsageErrors_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // A number the check refuses is a refusal; text that is no number, a usage error.
        QTest::newRow("pad days too many")
            << QStringList({"--pad-days", "3000000000"}) << 1 << "Pad Days is not a valid number";
        QTest::newRow("pad kilometers too many")
            << QStringList({"--pad-distance", "3000000000", "--metric"}) << 1
            << "Pad Kilometers is not a valid number";
        QTest::newRow("pad days with a comma") << QStringList({"--pad-days", "7,5"}) << 2
                                               << "--pad-days takes a number written plainly";
        QTest::newRow("pad distance")
            << QStringList({"--pad-distance", "far"}) << 2 << "--pad-distance takes a number";
        QTest::newRow("pad distance with --startup")
            << QStringList({"--startup", "--pad-distance", "far"}) << 2
            << "--pad-distance takes a number";
        QTest::newRow("no such automobile")
            << QStringList({"--automobile", "999"}) << 1 << "has no automobile with the key 999";
        QTest::newRow("a key that is not one")
            << QStringList({"--automobile", "x"}) << 2 << "--automobile takes";
        QTest::newRow("a date that is not one")
            << QStringList({"--as-of", "2026-13-01"}) << 2 << "--as-of takes a date as YYYY-MM-DD";
        QTest::newRow("start-up with a look-ahead")
            << QStringList({"--startup", "--pad-days", "3"}) << 2 << "do not go with it";
        QTest::newRow("an unknown option") << QStringList({"--soon"}) << 2 << "Unknown option";
    }

    void refusalsAndUsageErrors()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        Household h;
        const QByteArray before = fileBytes(h.file);
        const CliRun run = cli(h.due(options));
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.out, QString());
        QCOMPARE(fileBytes(h.file), before);
    }

    void filesThatCannotBeChecked_data()
    {
        QTest::addColumn<bool>("startup");
        QTest::newRow("on demand") << false;
        QTest::newRow("start-up") << true;
    }

    void filesThatCannotBeChecked()
    {
        QFETCH(bool, startup);
        TestEnv env;
        const QString text = env.path(QStringLiteral("notes.txt"));
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database\n");
        f.close();
        for (const QString& file : {text, env.path(QStringLiteral("gone.mdb"))}) {
            QStringList arguments {QStringLiteral("due"), file};
            if (startup)
                arguments << QStringLiteral("--startup");
            const CliRun run = cli(arguments);
            QCOMPARE(run.exitCode, 1);
            QVERIFY(run.err.contains(QStringLiteral("drivetally-cli: ")));
        }
        QCOMPARE(fileBytes(text), QByteArray("not a database\n"));
        QCOMPARE(cli({QStringLiteral("due")}).exitCode, 2);
    }

    // Without a desktop to tell, the check still answers as it would.
    void notifyWithoutASessionBus()
    {
        Household h;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
            QStringLiteral("unix:path=") + h.env.path(QStringLiteral("no-bus")));
        const CliRun run = cli(h.due({"--as-of", "2026-12-15", "--notify"}), environment);
        QCOMPARE(run.exitCode, 3);
        QVERIFY(run.out.startsWith(QStringLiteral("Sedan\n")));
        QVERIFY2(run.err.contains(QStringLiteral("no desktop notification was shown")),
            qPrintable(run.err));
    }

    // One notification listing the automobiles with due tasks; none when nothing is due.
    void notifyTellsTheDesktop()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        QProcess bus;
        bus.start(daemon, {"--session", "--nofork", "--print-address"});
        QVERIFY(bus.waitForReadyRead(10000));
        const QString address = QString::fromUtf8(bus.readLine()).trimmed();
        {
            QDBusConnection connection
                = QDBusConnection::connectToBus(address, QStringLiteral("fake-desktop"));
            QVERIFY(connection.isConnected());
            FakeNotifications service;
            QVERIFY(connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                &service, QDBusConnection::ExportAllSlots));
            QVERIFY(connection.registerService(QStringLiteral("org.freedesktop.Notifications")));

            Household h;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
            for (const QStringList& options : {QStringList({"--as-of", "2026-12-15", "--notify"}),
                     QStringList({"--as-of", "2026-12-15", "--notify", "--automobile",
                         QString::number(h.wagon)})}) {
                QProcess cli;
                cli.setProcessEnvironment(environment);
                QSignalSpy finished(&cli, &QProcess::finished);
                cli.start(QStringLiteral(DRIVETALLY_CLI), h.due(options));
                // The event loop runs meanwhile, so that the service can answer.
                QVERIFY(finished.wait(30000));
                QCOMPARE(QString::fromUtf8(cli.readAllStandardError()), QString());
            }
            QCOMPARE(service.received,
                QStringList({"Drivetally|Upkeep tasks are due|Sedan: 1 task due|drivetally"}));
            connection.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-desktop"));
        bus.terminate();
        bus.waitForFinished(5000);
    }

    // Names reach the desktop as typed: escaped where the service reads markup in bodies
    // (where "Tom & <b>Van</b>" would show bold, or make the service refuse the notice), left
    // as they are where it does not, and a "%2" in a name is no placeholder.
    void notificationTextIsPlainText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("markup");
        QTest::addColumn<QString>("body");
        QTest::newRow("markup in a name")
            << "<b>Van</b>" << true << "&lt;b&gt;Van&lt;/b&gt;: 2 tasks due\nSedan: 1 task due";
        QTest::newRow("ampersand and quotes") << "Tom & \"Jo's\" Van" << true
                                              << "Tom &amp; &quot;Jo&apos;s&quot; Van: 2 tasks "
                                                 "due\nSedan: 1 task due";
        QTest::newRow("a service without markup")
            << "Tom & <b>Van</b>" << false << "Tom & <b>Van</b>: 2 tasks due\nSedan: 1 task due";
        QTest::newRow("a placeholder in a name")
            << "Van %2" << true << "Van %2: 2 tasks due\nSedan: 1 task due";
    }

    void notificationTextIsPlainText()
    {
        QFETCH(QString, name);
        QFETCH(bool, markup);
        QFETCH(QString, body);
        AutomobileDue van;
        van.name = name;
        van.items = {{QStringLiteral("Oil"), {}}, {QStringLiteral("Wash"), {}}};
        AutomobileDue idle;
        idle.name = QStringLiteral("Idle");
        AutomobileDue sedan;
        sedan.name = QStringLiteral("Sedan");
        sedan.items = {{QStringLiteral("Tires"), {}}};

        const QVariantList arguments = notifyArguments(dueNotice({van, idle, sedan}), markup);
        QCOMPARE(arguments.size(), 8);
        QCOMPARE(arguments[0].toString(), QStringLiteral("Drivetally"));
        QCOMPARE(arguments[1].metaType(), QMetaType::fromType<uint>());
        QCOMPARE(arguments[3].toString(), QStringLiteral("Upkeep tasks are due"));
        QCOMPARE(arguments[4].toString(), body);
        QCOMPARE(arguments[6].toMap(),
            QVariantMap({{QStringLiteral("desktop-entry"), QStringLiteral("drivetally")}}));
        QCOMPARE(arguments[7].toInt(), -1);
    }
};

DRIVETALLY_TEST_MAIN(DueCliTest)
#include "DueCliTest.moc"
