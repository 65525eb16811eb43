#include "CliRun.h"
#include "DueFixture.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "tasks/DueCheck.h"
#include "tasks/DueNotice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <memory>

using fixture::Car;

namespace {

// Stands in for the desktop's notification service on a private session bus. With
// `capabilities` holding "actions" it answers each notice as `answer` says: "open" chooses the
// notice's action, "closed" closes it, an empty text leaves it standing.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit FakeNotifications(const QDBusConnection& connection)
        : m_connection(connection)
    { }

    QStringList received;
    QStringList actions;
    QStringList capabilities {QStringLiteral("body"), QStringLiteral("body-markup")};
    QString answer;

public slots:
    QStringList GetCapabilities() { return capabilities; }

    uint Notify(const QString& appName, uint, const QString&, const QString& summary,
        const QString& body, const QStringList& actionList, const QVariantMap& hints, int)
    {
        received << appName + QLatin1Char('|') + summary + QLatin1Char('|') + body
                + QLatin1Char('|') + hints.value(QStringLiteral("desktop-entry")).toString();
        actions = actionList;
        const uint id = uint(received.size()) + 40;
        if (!answer.isEmpty()) {
            // After the answer to Notify, as a desktop sends it.
            QTimer::singleShot(10, this, [this, id] {
                QDBusMessage signal = answer == QLatin1String("open")
                    ? QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                          QStringLiteral("org.freedesktop.Notifications"),
                          QStringLiteral("ActionInvoked"))
                        << id << QStringLiteral("open")
                    : QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                          QStringLiteral("org.freedesktop.Notifications"),
                          QStringLiteral("NotificationClosed"))
                        << id << 2u;
                m_connection.send(signal);
            });
        }
        return id;
    }

private:
    QDBusConnection m_connection;
};

// A session bus of the test's own with the fake service on it.
struct PrivateDesktop {
    PrivateDesktop()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        bus.start(daemon, {"--session", "--nofork", "--print-address"});
        if (!bus.waitForReadyRead(10000))
            return;
        address = QString::fromUtf8(bus.readLine()).trimmed();
        QDBusConnection connection
            = QDBusConnection::connectToBus(address, QStringLiteral("fake-desktop"));
        service = std::make_unique<FakeNotifications>(connection);
        connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"), service.get(),
            QDBusConnection::ExportAllSlots);
        connection.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~PrivateDesktop()
    {
        service.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-desktop"));
        bus.terminate();
        bus.waitForFinished(5000);
    }
    bool up() const { return !address.isEmpty() && service; }
    // Runs drivetally-cli (the one at `program`) with the event loop running meanwhile, so
    // that the service can answer.
    CliRun run(const QString& program, const QStringList& arguments,
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
    {
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        QProcess cli;
        cli.setProcessEnvironment(environment);
        QSignalSpy finished(&cli, &QProcess::finished);
        cli.start(program, arguments);
        if (!finished.wait(30000)) {
            cli.kill();
            cli.waitForFinished();
            return {};
        }
        return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
            QString::fromUtf8(cli.readAllStandardError())};
    }

    QProcess bus;
    QString address;
    std::unique_ptr<FakeNotifications> service;
};

// The user's settings for drivetally-cli (the program's own store), in a folder of the test's.
QProcessEnvironment withSettings(const TestEnv& env, const QString& lastDbOpen, bool metric)
{
    const QString config = env.path(QStringLiteral("config"));
    QSettings settings(config + QStringLiteral("/Drvtly20/Drvtly20.ini"), QSettings::IniFormat);
    if (!lastDbOpen.isEmpty())
        settings.setValue(QStringLiteral("System/LastDBOpen"), lastDbOpen);
    settings.setValue(QStringLiteral("Options/USMeas"), metric ? "1" : "0");
    settings.sync();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    return environment;
}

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
        PrivateDesktop desktop;
        if (!desktop.up())
            QSKIP("dbus-daemon is not installed");
        // A service that offers actions is offered none for a file named on the command line.
        desktop.service->capabilities = QStringList({"actions", "body", "body-markup"});
        Household h;
        for (const QStringList& options : {QStringList({"--as-of", "2026-12-15", "--notify"}),
                 QStringList({"--as-of", "2026-12-15", "--notify", "--automobile",
                     QString::number(h.wagon)})}) {
            const CliRun run = desktop.run(QStringLiteral(DRIVETALLY_CLI), h.due(options));
            QCOMPARE(run.err, QString());
        }
        QCOMPARE(desktop.service->received,
            QStringList({"Drivetally|Upkeep tasks are due|Sedan: 1 task due|drivetally"}));
        QCOMPARE(desktop.service->actions, QStringList());
    }

    // The start-up check leaves FILE out for the database used last, in the program's units.
    void startupCheckOfTheDatabaseUsedLast()
    {
        Household h;
        const QString task(10, QLatin1Char(' '));
        const QString overdue(20, QLatin1Char(' '));
        CliRun run
            = cli({"due", "--startup", "--as-of", "2026-12-15"}, withSettings(h.env, h.file, true));
        QCOMPARE(run.exitCode, 3);
        QCOMPARE(run.out,
            QStringList({"Sedan (14,250)", task + "Oil", overdue + "1,250 kilometers overdue"})
                    .join(QLatin1Char('\n'))
                + QLatin1Char('\n'));

        TestEnv fresh;
        run = cli({"due", "--startup"}, withSettings(fresh, QString(), false));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QString());
        QVERIFY2(
            run.err.contains(QStringLiteral("no database was opened last")), qPrintable(run.err));
        run = cli({"due", "--as-of", "2026-12-15"}, withSettings(h.env, h.file, false));
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("FILE is needed")), qPrintable(run.err));
    }

    // The reminder of the database used last offers the program's task check, and opens it
    // when chosen; a notice closed opens nothing. (drivetally-cli looks for the program beside
    // itself: here a stand-in that notes how it was started.)
    void notifyOffersTheTaskCheck_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("started");
        QTest::newRow("chosen") << "open"
                                << "/C\n";
        QTest::newRow("closed") << "closed" << QString();
    }

    void notifyOffersTheTaskCheck()
    {
        QFETCH(QString, answer);
        QFETCH(QString, started);
        PrivateDesktop desktop;
        if (!desktop.up())
            QSKIP("dbus-daemon is not installed");
        desktop.service->capabilities = QStringList({"actions", "body"});
        desktop.service->answer = answer;
        Household h;
        const QString bin = h.env.path(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString cliCopy = bin + QStringLiteral("/drivetally-cli");
        QVERIFY(QFile::copy(QStringLiteral(DRIVETALLY_CLI), cliCopy));
        const QString startedFile = h.env.path(QStringLiteral("started"));
        QFile program(bin + QStringLiteral("/drivetally"));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\necho \"$@\" >> '" + startedFile.toUtf8() + "'\n");
        program.close();
        program.setPermissions(program.permissions() | QFileDevice::ExeOwner);

        const CliRun run
            = desktop.run(cliCopy, {"due", "--startup", "--notify", "--as-of", "2026-12-15"},
                withSettings(h.env, h.file, false));
        QCOMPARE(run.exitCode, 3);
        QCOMPARE(run.err, QString());
        QCOMPARE(desktop.service->actions,
            QStringList({"default", "Open Task Check", "open", "Open Task Check"}));
        if (started.isEmpty()) {
            QTest::qWait(200);
            QVERIFY(!QFileInfo::exists(startedFile));
        } else {
            QTRY_COMPARE(QString::fromUtf8(fileBytes(startedFile)), started);
        }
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
