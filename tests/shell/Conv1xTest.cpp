#include "FileFaults.h"
#include "JetFiles.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "TestWorkspace.h"

#include "sample/Version1xHousehold.h"
#include "session/DatabaseSession.h"
#include "shell/Conv1x.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "transactions/FuelChain.h"
#include "transactions/TaskLastOccurrence.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <cerrno>

namespace {

struct Screen {
    Conv1x* screen;
    std::unique_ptr<QSignalSpy> finished;
};

// Opens the screen on CurrentDbPath as the offer leaves it.
Screen openConversion(TestWorkspace& workspace)
{
    auto* screen = new Conv1x(workspace,
        {[](const Database& db, qint32 autKey) { RecalcFuelEconomy(db, autKey, false); }});
    auto spy = std::make_unique<QSignalSpy>(screen, &Conv1x::conversionFinished);
    workspace.openScreen(screen, Workspace::Size::Maximized);
    return {screen, std::move(spy)};
}

} // namespace

// The Conv1x screen: it converts on its own once shown, shows its progress, tells the user,
// closes, and says whether the new database is there to be opened.
class Conv1xTest : public QObject {
    Q_OBJECT

private slots:
    void convertsShowsItsProgressAndCloses()
    {
        TestEnv env;
        TestWorkspace workspace(*env.ctx);
        const QString file = env.path("cars.mdb");
        {
            Version1xFile old(file);
            old.insert("Aut", {{"AutKey", 1}, {"AutNam", "Van"}});
            old.insert("Mnt", {{"MntKey", 1}, {"MntAut", 1}, {"MntDate", "2000-01-01"}});
        }
        env.ctx->CurrentDbPath = file;
        env.ctx->CurrentDbBase = env.path("cars.v10");

        Screen s = openConversion(workspace);
        Conv1x* screen = s.screen;
        QCOMPARE(screen->menus().size(), 1);
        QCOMPARE(screen->menus().first()->title(), QStringLiteral("&File"));
        // What the screen shows as it closes.
        QList<int> bars;
        QString status;
        bool closing = false;
        connect(screen, &Conv1x::conversionFinished, this, [&] {
            bars = {screen->findChild<QProgressBar*>("pbarCreation")->value(),
                screen->findChild<QProgressBar*>("pbarCopy")->value()};
            status = screen->findChild<QLabel*>("lblStatus")->text();
            closing = screen->isClosing();
        });
        QVERIFY(s.finished->wait(20000));

        QCOMPARE(s.finished->first().first().toBool(), true);
        // Every link table lacks the maintenance transaction's row.
        QStringList expected;
        for (const char* table : {"MntApp", "MntSaf", "MntMt1", "MntMt2", "MntRp1", "MntRp2"})
            expected.append(QStringLiteral("Error occured while processing %1 records").arg(table));
        expected.append("The database has been converted successfully");
        QCOMPARE(env.prompts.messages(), expected);
        QCOMPARE(env.prompts.shown().last().icon, Prompts::Icon::None);
        QCOMPARE(bars, QList<int>({11, 14}));
        QCOMPARE(status, QStringLiteral("Process Completed Successfully"));
        QVERIFY(closing);
        QCOMPARE(env.ctx->CurrentDbPath, file);
        QVERIFY(env.ctx->CurrentDbBase.isEmpty());
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Opened);
        QVERIFY(QFileInfo::exists(env.path("cars.v10")));
    }

    // A file of the old engine with schema 2.0: the heading names it, and the message that ends
    // the conversion says what was recomputed.
    void convertsAFileOfTheOldEngine()
    {
        TestEnv env;
        TestWorkspace workspace(*env.ctx);
        const QString file = copyJetFixture("household-v20.mdb", env.path("cars.mdb"));
        const FileStamp before = stampOf(file);
        env.ctx->CurrentDbPath = file;
        env.ctx->CurrentDbBase = env.path("cars.v10");

        auto* screen = new Conv1x(workspace,
            {[](const Database& db, qint32 autKey) { RecalcFuelEconomy(db, autKey, false); },
                RecalcTaskLastOccurrence});
        QSignalSpy finished(screen, &Conv1x::conversionFinished);
        workspace.openScreen(screen, Workspace::Size::Maximized);
        const QList<QLabel*> labels = screen->findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
            return label->text()
                == "Converting Database from the old engine (Jet 4) with schema 2.0";
        }));
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(env.prompts.messages(),
            QStringList({"The database has been converted successfully\n\nThe fuel economy and "
                         "the tasks' last occurrences agree with the transactions: nothing was "
                         "recomputed."}));
        QCOMPARE(stampOf(env.path("cars.v10")), before);
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Opened);
    }

    void failureOpensNothing()
    {
        TestEnv env;
        TestWorkspace workspace(*env.ctx);
        const QString file = env.path("cars.mdb");
        Version1xFile(file).database().exec("DELETE FROM Opt");
        env.ctx->CurrentDbPath = file;
        env.ctx->CurrentDbBase = env.path("cars.v10");

        Screen s = openConversion(workspace);
        QVERIFY(s.finished->wait(20000));
        QCOMPARE(s.finished->first().first().toBool(), false);
        QCOMPARE(env.prompts.messages(),
            QStringList({"An error was found with the Option table causing this database not to "
                         "be converted successfully"}));
        QVERIFY(env.ctx->CurrentDbPath.isEmpty());
        QVERIFY(!QFileInfo::exists(env.path("cars.v10")));
    }

    // A conversion that converted but could not finish says so, and opens nothing.
    void unfinishedConversionSaysWhatItLeft()
    {
        TestEnv env;
        TestWorkspace workspace(*env.ctx);
        const QString file = env.path("cars.mdb");
        Version1xFile(file).insert("Aut", {{"AutKey", 1}, {"AutNam", "Van"}});
        env.ctx->CurrentDbPath = file;
        env.ctx->CurrentDbBase = env.path("cars.v10");

        FileFaults faults;
        // The folder's flush after the new database took the name.
        faults.fail(FileFaults::Step::SyncFolder, EIO, 2);
        Screen s = openConversion(workspace);
        QVERIFY(s.finished->wait(20000));
        QCOMPARE(s.finished->first().first().toBool(), false);
        QCOMPARE(env.prompts.messages(),
            QStringList({"The database " + file + " was converted and the old database is kept as "
                + env.path("cars.v10")
                + ", but the conversion could not finish because the disk reported an error "
                  "(Input/output error).  Open it again to work in it."}));
        QVERIFY(env.ctx->CurrentDbPath.isEmpty());
        env.ctx->CurrentDbPath = file;
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Opened);
    }

    void exitEndsTheProgram()
    {
        TestEnv env;
        TestWorkspace workspace(*env.ctx);
        const QString file = env.path("cars.mdb");
        Version1xFile(file).insert("Aut", {{"AutKey", 1}, {"AutNam", "Van"}});
        env.ctx->CurrentDbPath = file;
        env.ctx->CurrentDbBase = env.path("cars.v10");
        Screen s = openConversion(workspace);
        QAction* exit = s.screen->findChild<QAction*>("mnuFileExit");
        QVERIFY(exit);
        QCOMPARE(exit->text(), QStringLiteral("E&xit"));
        exit->trigger();
        QCOMPARE(workspace.calls, QList<TestWorkspace::Call>({TestWorkspace::Call::Exit}));
        QVERIFY(s.finished->wait(20000));
    }
};

DRIVETALLY_TEST_MAIN(Conv1xTest)
#include "Conv1xTest.moc"
