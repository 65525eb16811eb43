#include "TestEnv.h"
#include "TestMain.h"

#include "session/DatabaseSession.h"
#include "shell/MainMenu.h"
#include "shell/RunningInstance.h"
#include "shell/StartUp.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"

#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <future>

namespace {

const QString kHelpFolder = QFileInfo(QStringLiteral(DRIVETALLY_HELP_FILE)).absolutePath();

// A database file that opens, made without opening it.
QString makeDatabase(TestEnv& env, const QString& name)
{
    const QString file = env.path(name);
    createDatabaseFile(file, env.clock.now());
    return file;
}

// The entries of File > Open Recent as the menu shows them when the File menu opens.
QStringList recentEntries(MainMenu& window)
{
    auto* file = window.findChild<QMenu*>(QStringLiteral("mnuFile"));
    emit file->aboutToShow();
    QStringList entries;
    for (QAction* entry : window.findChild<QMenu*>(QStringLiteral("mnuFileRecent"))->actions())
        entries << entry->text();
    return entries;
}

// Drags `data` over the window and drops it there; true when the window took the drag.
bool dropOn(MainMenu& window, QMimeData* data)
{
    const QPoint centre = window.rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(centre, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
}

} // namespace

// A database opened the ways a desktop offers: named on the command line, dropped on the
// window, picked from File > Open Recent, or handed over by a second start.
class OpeningFilesTest : public QObject {
    Q_OBJECT

private slots:
    void commandLine_data()
    {
        using Mode = ProgramArguments::Mode;
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("file");
        QTest::newRow("nothing") << QStringList() << Mode::Normal << QString();
        QTest::newRow("/C") << QStringList({"/C"}) << Mode::StartupCheck << QString();
        QTest::newRow("/c") << QStringList({"/c"}) << Mode::StartupCheck << QString();
        QTest::newRow("/C more") << QStringList({"/C", "more"}) << Mode::Normal << QString();
        QTest::newRow("-C") << QStringList({"-C"}) << Mode::Normal << QString();
        QTest::newRow("a relative path")
            << QStringList({"cars.MDB"}) << Mode::Normal << "/home/pat/cars.MDB";
        QTest::newRow("up a folder")
            << QStringList({"../lee/./cars.mdb"}) << Mode::Normal << "/home/lee/cars.mdb";
        QTest::newRow("an absolute path")
            << QStringList({"/data/Family Cars.MDB"}) << Mode::Normal << "/data/Family Cars.MDB";
        QTest::newRow("a file URL") << QStringList({"file:///data/Family%20Cars.MDB"})
                                    << Mode::Normal << "/data/Family Cars.MDB";
        QTest::newRow("a URL of no local file")
            << QStringList({"https://example.org/cars.mdb"}) << Mode::Normal << QString();
        QTest::newRow("an unknown option is passed over")
            << QStringList({"--fullscreen", "cars.MDB"}) << Mode::Normal << "/home/pat/cars.MDB";
        QTest::newRow("a file after --")
            << QStringList({"--", "-odd.mdb"}) << Mode::Normal << "/home/pat/-odd.mdb";
        QTest::newRow("two files") << QStringList({"a.mdb", "b.mdb"}) << Mode::Normal << QString();
        QTest::newRow("--help") << QStringList({"cars.MDB", "--help"}) << Mode::Help << QString();
        QTest::newRow("-h") << QStringList({"-h"}) << Mode::Help << QString();
        QTest::newRow("--version") << QStringList({"--version"}) << Mode::Version << QString();
        QTest::newRow("-v") << QStringList({"-v"}) << Mode::Version << QString();
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(ProgramArguments::Mode, mode);
        QFETCH(QString, file);
        const ProgramArguments asked
            = parseProgramArguments(arguments, QStringLiteral("/home/pat"));
        QCOMPARE(asked.mode, mode);
        QCOMPARE(asked.file, file);
    }

    // The file named is opened instead of the one used last, and becomes the one used last;
    // one that cannot be opened leaves the setting as it was.
    void startUpOpensTheFileNamed()
    {
        TestEnv env;
        env.settings->writeFirstRunSettings();
        const QString last = makeDatabase(env, QStringLiteral("last.mdb"));
        const QString named = makeDatabase(env, QStringLiteral("Named Cars.MDB"));
        env.settings->setLastDbOpen(last);
        {
            MainMenu window(*env.ctx);
            window.startUp({kHelpFolder, false, named});
            QCOMPARE(window.windowTitle(), QStringLiteral("Drivetally v2.1 - Named Cars"));
            QVERIFY(window.findScreen(QStringLiteral("Log")));
        }
        QCOMPARE(env.settings->lastDbOpen(), named);
        QCOMPARE(env.prompts.messages(), QStringList());

        const QString gone = env.path(QStringLiteral("gone.mdb"));
        MainMenu window(*env.ctx);
        window.startUp({kHelpFolder, false, gone});
        QCOMPARE(env.prompts.messages(), QStringList({SessionText::couldNotOpen(gone)}));
        QCOMPARE(window.windowTitle(), QStringLiteral("Drivetally v2.1"));
        QCOMPARE(env.settings->lastDbOpen(), named);
    }

    void droppedFileIsOpened()
    {
        TestEnv env;
        const QString first = env.createOpenDatabase(QStringLiteral("first.mdb"));
        const QString dropped = makeDatabase(env, QStringLiteral("dropped.mdb"));
        MainMenu window(*env.ctx);
        window.show();

        // Several files, text, or a file elsewhere than on this machine are not taken.
        QMimeData two;
        two.setUrls({QUrl::fromLocalFile(dropped), QUrl::fromLocalFile(first)});
        QVERIFY(!dropOn(window, &two));
        QMimeData text;
        text.setText(dropped);
        QVERIFY(!dropOn(window, &text));
        QMimeData remote;
        remote.setUrls({QUrl(QStringLiteral("https://example.org/cars.mdb"))});
        QVERIFY(!dropOn(window, &remote));
        QCOMPARE(env.ctx->CurrentDbPath, first);

        QMimeData one;
        one.setUrls({QUrl::fromLocalFile(dropped)});
        QVERIFY(dropOn(window, &one));
        QTRY_COMPARE(window.windowTitle(), QStringLiteral("Drivetally v2.1 - dropped"));
        QCOMPARE(env.ctx->CurrentDbPath, dropped);
        // The first one's usage period ended as with File > Open.
        QVERIFY(!Database::open(first)
                     .scalar(QStringLiteral("SELECT UseDateEnd FROM USysLogUse"))
                     .isNull());
    }

    void openRecentListsTheLastEight()
    {
        TestEnv env;
        MainMenu window(*env.ctx);
        auto* recent = window.findChild<QMenu*>(QStringLiteral("mnuFileRecent"));
        QVERIFY(recent);
        QVERIFY(recentEntries(window).isEmpty());
        QVERIFY(!recent->menuAction()->isEnabled());

        QStringList files;
        for (int i = 1; i <= 9; ++i)
            files << makeDatabase(env, QStringLiteral("cars%1.mdb").arg(i));
        const QString ampersand = makeDatabase(env, QStringLiteral("Pat & Lee.mdb"));
        for (const QString& file : std::as_const(files))
            window.openDatabaseFile(file);
        window.openDatabaseFile(files[2]); // opened again: first, and once
        window.openDatabaseFile(ampersand);
        // A file that failed to open is not offered.
        window.openDatabaseFile(env.path(QStringLiteral("never.mdb")));
        QCOMPARE(recentEntries(window),
            QStringList({"&1 " + env.path(QStringLiteral("Pat && Lee.mdb")), "&2 " + files[2],
                "&3 " + files[8], "&4 " + files[7], "&5 " + files[6], "&6 " + files[5],
                "&7 " + files[4], "&8 " + files[3]}));
        QVERIFY(recent->menuAction()->isEnabled());

        // A file gone since is dropped, from the menu and from the settings.
        QVERIFY(QFile::remove(files[8]));
        QCOMPARE(recentEntries(window).value(2), "&3 " + files[7]);
        QCOMPARE(env.settings->recentFiles().size(), 7);

        recent->actions().value(1)->trigger();
        QCOMPARE(env.ctx->CurrentDbPath, files[2]);
        QCOMPARE(window.windowTitle(), QStringLiteral("Drivetally v2.1 - cars3"));
        QCOMPARE(env.settings->recentFiles().value(0), files[2]);
    }

    // The transaction list's File menu offers the same list.
    void openRecentOnTheTransactionList()
    {
        TestEnv env;
        const QString other = makeDatabase(env, QStringLiteral("other.mdb"));
        const QString cars = makeDatabase(env, QStringLiteral("cars.mdb"));
        MainMenu window(*env.ctx);
        window.show();
        window.openDatabaseFile(other);
        window.openDatabaseFile(cars);
        ChildScreen* log = window.findScreen(QStringLiteral("Log"));
        QVERIFY(log);
        QMenu* file = log->menus().value(0);
        emit file->aboutToShow();
        auto* recent = log->findChild<QMenu*>(QStringLiteral("mnuLogRecent"));
        QVERIFY(recent);
        QCOMPARE(recent->actions().size(), 2);
        recent->actions().value(1)->trigger();
        QTRY_COMPARE(window.windowTitle(), QStringLiteral("Drivetally v2.1 - other"));
    }

    void secondStartHandsItsFileOver()
    {
        TestEnv env;
        const QString lock = env.path(QStringLiteral("drivetally.lock"));
        // A socket left behind by an instance that crashed is taken over.
        QFile stray(RunningInstance::socketPath(lock));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();
        RunningInstance first(lock);
        QVERIFY(first.acquire());
        QSignalSpy handedOver(&first, &RunningInstance::fileHandedOver);

        RunningInstance second(lock);
        QVERIFY(!second.acquire());
        const QString file = env.path(QStringLiteral("Family Cars.mdb"));
        // The second start waits for the answer while the first one's loop runs.
        auto answered = std::async(std::launch::async, [&] { return second.handOver(file); });
        QTRY_COMPARE(handedOver.size(), 1);
        QCOMPARE(handedOver.at(0).at(0).toString(), file);
        QTRY_VERIFY(answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        QVERIFY(answered.get());
    }

    void handOverWithoutARunningInstanceFails()
    {
        TestEnv env;
        const RunningInstance alone(env.path(QStringLiteral("drivetally.lock")));
        QVERIFY(!alone.handOver(env.path(QStringLiteral("cars.mdb")), 1000));
    }

    // The running program comes forward and opens the file once its open dialog is answered.
    void handedOverFileWaitsForTheOpenDialog()
    {
        TestEnv env;
        env.settings->writeFirstRunSettings();
        const QString first = env.createOpenDatabase(QStringLiteral("first.mdb"));
        const QString file = makeDatabase(env, QStringLiteral("handed.mdb"));
        env.settings->setLastDbOpen(first);
        MainMenu window(*env.ctx);
        window.startUp({kHelpFolder, false, {}});
        window.showMinimized();
        QDialog question(&window);
        question.setWindowModality(Qt::ApplicationModal);
        question.show();
        QTRY_VERIFY(QApplication::activeModalWidget() == &question);

        window.openHandedOverFile(file);
        QVERIFY(!window.isMinimized());
        QTest::qWait(400);
        QCOMPARE(env.ctx->CurrentDbPath, first);
        question.close();
        QTRY_COMPARE(env.ctx->CurrentDbPath, file);
        QCOMPARE(window.windowTitle(), QStringLiteral("Drivetally v2.1 - handed"));
    }
};

DRIVETALLY_TEST_MAIN(OpeningFilesTest)
#include "OpeningFilesTest.moc"
