#include "ChildProcess.h"
#include "Fixture.h"
#include "JetFiles.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "session/Backups.h"
#include "session/DatabaseSession.h"
#include "shell/HelpViewer.h"
#include "shell/MainMenu.h"
#include "shell/StartUp.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/KeyCounters.h"
#include "transactions/Log.h"
#include "ui/ChildScreen.h"
#include "vehicles/Aut.h"
#include "vehicles/AutSel.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <unistd.h>

namespace {

// A screen with a menu bar of its own, to watch the main window's menu bar give way.
class MenuScreen final : public ChildScreen {
public:
    explicit MenuScreen(Workspace& workspace)
        : ChildScreen(workspace, QStringLiteral("MenuScreen"))
    {
        addMenu(QStringLiteral("&Own"));
    }
};

QStringList menuTitles(QMenuBar* bar)
{
    QStringList titles;
    for (QAction* a : bar->actions())
        titles << a->text();
    return titles;
}

QStringList itemsOf(QMenuBar* bar, const QString& title)
{
    QStringList items;
    for (QAction* a : bar->actions()) {
        if (a->text() != title)
            continue;
        for (QAction* item : a->menu()->actions()) {
            QString text = item->isSeparator() ? QStringLiteral("-") : item->text();
            if (!item->shortcut().isEmpty())
                text += QStringLiteral(" (") + item->shortcut().toString() + QLatin1Char(')');
            if (!item->isEnabled())
                text += QStringLiteral(" [off]");
            items << text;
        }
    }
    return items;
}

const QString kHelpFolder = QFileInfo(QStringLiteral(DRIVETALLY_HELP_FILE)).absolutePath();

} // namespace

// The main window: its menus, its caption, the start-up sequence and its database commands.
class MainMenuTest : public QObject {
    Q_OBJECT

private:
    static MainMenu::StartOptions withHelp() { return {kHelpFolder, false, {}}; }

private slots:
    void menusAsTheyStand()
    {
        TestEnv env;
        MainMenu window(*env.ctx);
        QMenuBar* bar = window.menuBar();
        QCOMPARE(menuTitles(bar), QStringList({"&File", "&Shopping", "&Utility", "&Help"}));
        QCOMPARE(itemsOf(bar, QStringLiteral("&File")),
            QStringList({"&New", "&Open", "Open &Recent [off]", "&Close [off]",
                "Restore from &Backup... [off]", "-", "O&ptions", "-", "E&xit"}));
        QCOMPARE(itemsOf(bar, QStringLiteral("&Shopping")),
            QStringList({"L&oan Calculator", "L&ease Calculator"}));
        QCOMPARE(itemsOf(bar, QStringLiteral("&Utility")), QStringList({"&Database Maintenance"}));
        QCOMPARE(itemsOf(bar, QStringLiteral("&Help")),
            QStringList(
                {"&Contents (F1)", "&Search for Help on ...", "-", "&About Drivetally v2.1 ..."}));
        QCOMPARE(window.windowTitle(), QStringLiteral("Drivetally v2.1"));
    }

    void activeScreenMenusReplaceTheMainOnes()
    {
        TestEnv env;
        MainMenu window(*env.ctx);
        window.show();
        auto* screen = new MenuScreen(window);
        window.openScreen(screen, Workspace::Size::Maximized);
        QCOMPARE(menuTitles(window.menuBar()), QStringList({"&Own"}));
        screen->closeScreen();
        QTRY_COMPARE(
            menuTitles(window.menuBar()), QStringList({"&File", "&Shopping", "&Utility", "&Help"}));
        QTRY_VERIFY(window.mdiArea()->subWindowList().isEmpty());
    }

    // Help is a window of its own: leaving it gives the front back to the screen that asked.
    void comingBackFromHelpKeepsTheScreen()
    {
        TestEnv env;
        env.ctx->HelpFilePath = QStringLiteral(DRIVETALLY_HELP_FILE);
        MainMenu window(*env.ctx);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* first = new MenuScreen(window);
        window.openScreen(first, Workspace::Size::Maximized);
        auto* second = new MenuScreen(window);
        second->setObjectName(QStringLiteral("Second"));
        window.openScreen(second, Workspace::Size::Normal);
        window.showHelp(1, 50);
        QVERIFY(QTest::qWaitForWindowActive(window.helpViewer()));
        // However the area let go of its screen while help had the front.
        window.mdiArea()->setActiveSubWindow(nullptr);
        window.helpViewer()->close();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE(window.mdiArea()->activeSubWindow()->widget(), second);
        QCOMPARE(menuTitles(window.menuBar()), QStringList({"&Own"}));
        second->closeScreen();
        QTRY_COMPARE(window.mdiArea()->activeSubWindow()->widget(), first);
    }

    void screensHaveNoCloseBox()
    {
        TestEnv env;
        MainMenu window(*env.ctx);
        window.show();
        auto* screen = new MenuScreen(window);
        window.openScreen(screen, Workspace::Size::Normal);
        QMdiSubWindow* sub = window.mdiArea()->subWindowList().value(0);
        QVERIFY(!(sub->windowFlags() & Qt::WindowCloseButtonHint));
        sub->close(); // as Ctrl+F4 would
        QCoreApplication::processEvents();
        QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
    }

    void firstStartWritesSettingsAndOpensHelp()
    {
        TestEnv env;
        {
            MainMenu window(*env.ctx);
            window.startUp(withHelp());
            QVERIFY(window.helpViewer() && window.helpViewer()->isVisible());
            QCOMPARE(window.helpViewer()->currentTopicId(), QStringLiteral("contents"));
            QCOMPARE(env.prompts.messages(), QStringList());
        }
        const auto value = [&](const char* section, const char* key) {
            return env.settings->value(
                QLatin1String(section), QLatin1String(key), QStringLiteral("unset"));
        };
        QCOMPARE(value("MntChk", "MileChk"), QStringLiteral("0"));
        QCOMPARE(value("MntChk", "PadDays"), QString());
        QCOMPARE(value("MntChk", "PadMiles"), QString());
        QCOMPARE(value("Options", "USMeas"), QStringLiteral("0"));
        QCOMPARE(value("Options", "MPGCoef"), QStringLiteral("10"));

        // The next start neither writes them again nor opens help.
        env.settings->setValue(
            QStringLiteral("Options"), QStringLiteral("MPGCoef"), QStringLiteral("15"));
        MainMenu again(*env.ctx);
        again.startUp(withHelp());
        QVERIFY(!again.helpViewer());
        QCOMPARE(value("Options", "MPGCoef"), QStringLiteral("15"));
    }

    void missingHelpFileIsReportedAndHelpDoesNothing()
    {
        TestEnv env;
        MainMenu window(*env.ctx);
        window.startUp({env.path(QStringLiteral("nohelp")), false, {}});
        QCOMPARE(env.prompts.messages(), QStringList({StartUpText::helpFileMissing()}));
        QVERIFY(env.ctx->HelpFilePath.isEmpty());
        window.showHelp(0, 0);
        window.showHelp(1, 70);
        QVERIFY(!window.helpViewer());
    }

    void reopensTheDatabaseUsedLast()
    {
        TestEnv env;
        const QString file = env.path(QStringLiteral("Family Cars.mdb"));
        createDatabaseFile(file, env.clock.now());
        env.settings->writeFirstRunSettings();
        env.settings->setLastDbOpen(file);

        MainMenu window(*env.ctx);
        window.startUp(withHelp());
        QCOMPARE(window.windowTitle(), QStringLiteral("Drivetally v2.1 - Family Cars"));
        QVERIFY(window.findChild<QAction*>(QStringLiteral("mnuFileClose"))->isEnabled());
        QCOMPARE(env.ctx->CurrentUseKey, 1);

        // Closing the main window ends the usage period but keeps the file for the next start.
        window.close();
        QVERIFY(!Database::open(file)
                     .scalar(QStringLiteral("SELECT UseDateEnd FROM USysLogUse"))
                     .isNull());
        QCOMPARE(env.settings->lastDbOpen(), file);
    }

    void failedReopenIsReportedAtEveryStart()
    {
        TestEnv env;
        env.settings->writeFirstRunSettings();
        const QString gone = env.path(QStringLiteral("gone.mdb"));
        env.settings->setLastDbOpen(gone);
        for (int start = 0; start < 2; ++start) {
            env.prompts.clear();
            MainMenu window(*env.ctx);
            window.startUp(withHelp());
            QCOMPARE(env.prompts.messages(),
                QStringList({"The database " + gone + " could not be opened successfully"}));
            QCOMPARE(window.windowTitle(), QStringLiteral("Drivetally v2.1"));
            QVERIFY(!window.findChild<QAction*>(QStringLiteral("mnuFileClose"))->isEnabled());
            QCOMPARE(env.settings->lastDbOpen(), gone);
        }
    }

    void newCloseAndReopenThroughTheMenus()
    {
        TestEnv env;
        env.settings->writeFirstRunSettings();
        const QString file = env.path(QStringLiteral("cars.mdb"));
        {
            MainMenu window(*env.ctx);
            window.startUp(withHelp());
            env.prompts.queueFile(file);
            window.findChild<QAction*>(QStringLiteral("mnuFileNew"))->trigger();
            QCOMPARE(window.windowTitle(), QStringLiteral("Drivetally v2.1 - cars"));
            QAction* close = window.findChild<QAction*>(QStringLiteral("mnuFileClose"));
            QVERIFY(close->isEnabled());
            close->trigger();
            QCOMPARE(window.windowTitle(), QStringLiteral("Drivetally v2.1"));
            QVERIFY(!close->isEnabled());
            QVERIFY(env.settings->lastDbOpen().isEmpty());

            // After Close the next start opens nothing; Open brings it back.
            env.prompts.queueFile(file);
            window.findChild<QAction*>(QStringLiteral("mnuFileOpen"))->trigger();
            QCOMPARE(window.windowTitle(), QStringLiteral("Drivetally v2.1 - cars"));
            QCOMPARE(env.ctx->CurrentUseKey, 2);
        }
        QCOMPARE(env.prompts.messages(), QStringList());
    }

    // File > Open on a file of the old database engine, as a new user meets it: the offer, the
    // conversion screen, and the converted household open in its transaction list, with the
    // old file beside it as it was.
    void fileOpenConvertsAFileOfTheOldEngine()
    {
        TestEnv env;
        env.settings->writeFirstRunSettings();
        const QString file = copyJetFixture("household-v20.mdb", env.path("Old Cars.MDB"));
        const FileStamp before = stampOf(file);
        MainMenu window(*env.ctx);
        window.startUp(withHelp());
        env.prompts.queueFile(file);
        env.prompts.queueYes();
        window.findChild<QAction*>(QStringLiteral("mnuFileOpen"))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(
            window.windowTitle(), QStringLiteral("Drivetally v2.1 - Old Cars"), 20000);
        const QList<ChildScreen*> screens = window.findChildren<ChildScreen*>();
        QVERIFY(std::any_of(screens.begin(), screens.end(),
            [](const ChildScreen* s) { return s->objectName() == "Log"; }));
        QCOMPARE(env.prompts.messages().size(), 2);
        QVERIFY(env.prompts.messages().first().startsWith(
            "The database is a file of the old database engine (Jet 4) with schema 2.0."));
        QVERIFY(env.prompts.messages().last().startsWith(
            "The database has been converted successfully"));
        QCOMPARE(stampOf(env.path("Old Cars.v10")), before);
        QCOMPARE(env.settings->lastDbOpen(), file);
        QCOMPARE(Database::open(file).scalar("SELECT count(*) FROM Log").toInt(), 381);
    }

    // Closing the database, opening another or ending the program while a new automobile is
    // still unsaved removes what was made for it, as its Cancel would.
    void unsavedNewAutomobileGoesWithTheDatabase_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("File > Close") << "close";
        QTest::newRow("File > Open another") << "open";
        QTest::newRow("main window closed") << "quit";
    }

    void unsavedNewAutomobileGoesWithTheDatabase()
    {
        QFETCH(QString, how);
        TestEnv env;
        const QString other = env.createOpenDatabase(QStringLiteral("other.mdb"));
        const QString file = env.createOpenDatabase(QStringLiteral("cars.mdb"));
        MainMenu window(*env.ctx);
        window.show();
        env.prompts.queueYes(); // the starter tasks
        AddAutomobile(window);
        QTRY_VERIFY(window.findScreen(QStringLiteral("Aut")));
        QTRY_VERIFY(
            Database::open(file).scalar(QStringLiteral("SELECT count(*) FROM AutCat")).toInt()
            == 88);

        if (how == QLatin1String("close")) {
            window.closeDatabase();
        } else if (how == QLatin1String("open")) {
            env.prompts.queueFile(other);
            window.openDatabase();
        } else {
            window.close();
        }
        QVERIFY(!window.findScreen(QStringLiteral("Aut")));
        const Database db = Database::open(file);
        QCOMPARE(
            db.scalar(QStringLiteral(
                          "SELECT (SELECT count(*) FROM AutCat) + (SELECT count(*) FROM AutIns) "
                          "+ (SELECT count(*) FROM AutRec) + (SELECT count(*) FROM Log)"))
                .toInt(),
            0);
    }

    // Deleted by mistake and brought back, as a user does it: the chooser deletes, File >
    // Restore from Backup... lists the backup kept just before, and the automobile is back
    // with everything of it, in the transaction list of the database opened again.
    void automobileDeletedByMistakeIsRestored()
    {
        TestEnv env;
        env.settings->writeFirstRunSettings();
        const QString file = env.path(QStringLiteral("cars.mdb"));
        MainMenu window(*env.ctx);
        window.startUp(withHelp());
        QVERIFY(!window.findChild<QAction*>(QStringLiteral("mnuFileRestore"))->isEnabled());
        env.prompts.queueFile(file);
        window.findChild<QAction*>(QStringLiteral("mnuFileNew"))->trigger();
        QVERIFY(window.findChild<QAction*>(QStringLiteral("mnuFileRestore"))->isEnabled());
        const auto count = [&](const char* sql) {
            return Database::open(file).scalar(QLatin1String(sql)).toInt();
        };
        {
            const Database db = Database::open(file);
            const qint32 key = fixture::addAutomobile(db, {.name = QStringLiteral("Blue Sedan")});
            db.exec(QStringLiteral("INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, "
                                   "LogOdo, LogGal, LogCost) VALUES (?, 1, 'Gas', ?, "
                                   "'2026-12-01', 1200, 10, 30)"),
                {takeKey(db, KeyCounter::Log), key});
        }

        env.clock.set(env.clock.now().addSecs(60));
        ChooseAutomobile(window, kAutSelDelete);
        auto* chooser = qobject_cast<AutSel*>(window.findScreen(QStringLiteral("AutSel")));
        QVERIFY(chooser);
        chooser->findChild<QTableView*>(QStringLiteral("DBGrid1"))->selectRow(0);
        env.prompts.queueYes();
        chooser->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        QCOMPARE(count("SELECT count(*) FROM Aut"), 0);

        env.clock.set(env.clock.now().addSecs(60));
        auto* log = qobject_cast<Log*>(window.findScreen(QStringLiteral("Log")));
        QVERIFY(log);
        QAction* restore = log->findChild<QAction*>(QStringLiteral("mnuLogRestore"));
        QVERIFY(restore && restore->isEnabled());
        restore->trigger();
        ChildScreen* screen = window.findScreen(QStringLiteral("Restore"));
        QVERIFY(screen);
        auto* grid = screen->findChild<QTableView*>(QStringLiteral("grdBackups"));
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->index(0, 4).data().toString(),
            QStringLiteral("deleting \"Blue Sedan\""));
        QCOMPARE(grid->model()->index(0, 2).data().toString(), QStringLiteral("1"));
        grid->selectRow(0);
        env.prompts.queueYes();
        screen->findChild<QPushButton*>(QStringLiteral("btnRestore"))->click();

        QCOMPARE(count("SELECT count(*) FROM Aut WHERE AutNam = 'Blue Sedan'"), 1);
        QCOMPARE(count("SELECT count(*) FROM Log"), 2);
        QCOMPARE(env.ctx->CurrentDbPath, file);
        QCOMPARE(window.windowTitle(), QStringLiteral("Drivetally v2.1 - cars"));
        QTRY_VERIFY(!window.findScreen(QStringLiteral("Restore")));
        QVERIFY(window.findScreen(QStringLiteral("Log")));
        const QStringList messages = env.prompts.messages();
        QCOMPARE(messages.size(), 3);
        QVERIFY(messages[1].startsWith(QStringLiteral(
            "Restore the backup of 12/15/2026 12:01 PM, taken before deleting \"Blue Sedan\", "
            "with 1 automobile and 1 transaction?")));
        QCOMPARE(messages[2],
            QStringLiteral("The database was restored from the backup of 12/15/2026 12:01 PM.  "
                           "The database as it was is kept as the backup of 12/15/2026 12:02 "
                           "PM."));
    }

    void exitEndsAtOnceWithoutClosingTheDatabase()
    {
        TestEnv env;
        const QString file = env.createOpenDatabase();
        MainMenu window(*env.ctx);
        QSignalSpy exit(&window, &MainMenu::exitRequested);
        window.findChild<QAction*>(QStringLiteral("mnuFileExit"))->trigger();
        QCOMPARE(exit.size(), 1);
        QVERIFY(Database::open(file)
                    .scalar(QStringLiteral("SELECT UseDateEnd FROM USysLogUse"))
                    .isNull());
    }

    void windowSizeAndPlace()
    {
        TestEnv env;
        env.settings->writeFirstRunSettings();
        MainMenu window(*env.ctx);
        window.startUp(withHelp());
        QCOMPARE(window.size(), QSize(640, 483));
        const QRect screen = window.screen()->availableGeometry();
        // Centred, give or take the frame the platform draws around it.
        QVERIFY(qAbs(window.geometry().center().x() - screen.center().x()) <= 4);
        QVERIFY(qAbs(window.geometry().center().y() - screen.center().y()) <= 30);
    }

    // The first start has the first size; later starts come back as the user left the window.
    void laterStartsKeepTheUsersPlacement()
    {
        TestEnv env;
        env.settings->writeFirstRunSettings();
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect chosen(available.topLeft() + QPoint(40, 30), QSize(800, 560));
        {
            MainMenu window(*env.ctx);
            window.startUp(withHelp());
            QCOMPARE(window.size(), QSize(640, 483));
            window.setGeometry(chosen);
            window.close();
        }
        {
            MainMenu window(*env.ctx);
            window.startUp(withHelp());
            QCOMPARE(window.geometry(), chosen);
            QVERIFY(!window.isMaximized());
            window.showMaximized();
            window.findChild<QAction*>(QStringLiteral("mnuFileExit"))->trigger();
        }
        {
            MainMenu window(*env.ctx);
            window.startUp(withHelp());
            QVERIFY(window.isMaximized());
            window.showNormal();
            QCOMPARE(window.geometry(), chosen);
        }
        // A place on no screen gives way to the first one.
        env.settings->setValue(QStringLiteral("System"), QStringLiteral("WindowLeft"),
            QString::number(available.right() + 500));
        env.settings->setValue(
            QStringLiteral("System"), QStringLiteral("WindowMaximized"), QStringLiteral("0"));
        MainMenu window(*env.ctx);
        window.startUp(withHelp());
        QCOMPARE(window.size(), QSize(640, 483));
        QVERIFY(available.contains(window.geometry().center()));
    }

    void startupCheckCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("checkMode");
        QTest::newRow("/C") << QStringList({"/C"}) << true;
        QTest::newRow("/c") << QStringList({"/c"}) << true;
        QTest::newRow("/C more") << QStringList({"/C", "more"}) << false;
        QTest::newRow("-C") << QStringList({"-C"}) << false;
        QTest::newRow("nothing") << QStringList() << false;
    }

    void startupCheckCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, checkMode);
        QCOMPARE(isStartupCheckMode(arguments), checkMode);
    }

    void oneInstancePerUser()
    {
        TestEnv env;
        const QString lock = env.path(QStringLiteral("instance.lock"));
        {
            SingleInstance first(lock);
            QVERIFY(first.acquire());
            SingleInstance second(lock);
            QVERIFY(!second.acquire());
        }
        SingleInstance afterwards(lock);
        QVERIFY(afterwards.acquire());
    }

    void lockOfACrashedInstanceIsTakenOver()
    {
        TestEnv env;
        const QString lock = env.path(QStringLiteral("instance.lock"));
        const int status = runInChild([&]() -> int {
            SingleInstance crashed(lock);
            _exit(crashed.acquire() ? 0 : 1); // ends without releasing the lock
        });
        QCOMPARE(status, 0);
        QVERIFY(QFileInfo::exists(lock));
        SingleInstance next(lock);
        QVERIFY(next.acquire());
    }
};

DRIVETALLY_TEST_MAIN(MainMenuTest)
#include "MainMenuTest.moc"
