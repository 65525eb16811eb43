#include "ScreenEnv.h"
#include "TestMain.h"

#include "common/ScriptedPrompts.h"
#include "store/StoreError.h"
#include "ui/ChildScreen.h"

#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A screen whose only work is the piece the test gives it.
class Probe final : public ChildScreen {
public:
    explicit Probe(Workspace& workspace)
        : ChildScreen(workspace, QStringLiteral("Probe"))
    { }
    bool run(const std::function<void(const Database&)>& work) { return onDatabase(work); }
    bool read(const std::function<void(const Database&)>& work, QString* failure = nullptr)
    {
        return readDatabase(work, failure);
    }
};

const QString kBigRow = QStringLiteral("INSERT INTO Log (LogKey, LogType, LogComment) VALUES (?, "
                                       "'Oth', ?)");

} // namespace

// What a screen tells the user when the database refuses its work: plain words and that
// nothing was saved; the engine's own words only behind them.
class ChildScreenTest : public QObject {
    Q_OBJECT

private slots:
    void refusedWorkIsToldInPlainWords_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("engineSaid");
        QTest::newRow("a value the field cannot hold")
            << false
            << "Drivetally could not finish this because the database refused a value that does "
               "not fit its field.  Nothing of it was saved."
            << "CHECK constraint failed";
        QTest::newRow("full disk") << true
                                   << "Drivetally could not finish this because the disk could not "
                                      "be written to (it may be full).  Nothing of it was saved."
                                   << "disk I/O error";
    }

    void refusedWorkIsToldInPlainWords()
    {
        QFETCH(bool, fullDisk);
        QFETCH(QString, message);
        QFETCH(QString, engineSaid);
        ScreenEnv env;
        const QString file = env.env.ctx->CurrentDbPath;
        const QByteArray before = fileBytes(file);
        Probe probe(env.workspace);
        const auto work = [&] {
            return probe.run([&](const Database& db) {
                Transaction transaction(db);
                db.exec(kBigRow, {1, QStringLiteral("fits")});
                // Too long a comment, or one whose writing needs more room on the disk.
                db.exec(kBigRow, {2, QString(fullDisk ? 255 : 256, QLatin1Char('x'))});
                for (int key = 3; fullDisk && key < 200; ++key)
                    db.exec(kBigRow, {key, QString(255, QLatin1Char('x'))});
                transaction.commit();
            });
        };
        const auto toldPlainly = [&] {
            const QList<ScriptedPrompts::Shown>& shown = env.env.prompts.shown();
            return shown.size() == 1 && shown[0].text == message
                && shown[0].detail.contains(engineSaid) && !shown[0].text.contains(engineSaid);
        };
        if (fullDisk) {
            const pid_t pid = fork();
            if (pid == 0) {
                signal(SIGXFSZ, SIG_IGN);
                rlimit limit {0, 0};
                setrlimit(RLIMIT_FSIZE, &limit);
                _exit(!work() && toldPlainly() ? 0 : 1);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0);
        } else {
            QVERIFY(!work());
            QVERIFY2(toldPlainly(), qPrintable(env.env.prompts.lastMessage()));
        }
        QCOMPARE(fileBytes(file), before);
    }

    // The reading door reads and writes nothing; a screen that shows a failure in place gets
    // its message instead of the message box.
    void theReadingDoorWritesNothing()
    {
        ScreenEnv env;
        const QString file = env.env.ctx->CurrentDbPath;
        const QByteArray before = fileBytes(file);
        Probe probe(env.workspace);
        const auto count = [](const Database& db) {
            return db.scalar(QStringLiteral("SELECT count(*) FROM Log")).toInt();
        };
        int rows = -1;
        QVERIFY(probe.read([&](const Database& db) { rows = count(db); }));
        QCOMPARE(rows, 0);
        QVERIFY(env.env.prompts.shown().isEmpty());

        const auto write = [](const Database& db) { db.exec(kBigRow, {1, QStringLiteral("x")}); };
        QVERIFY(!probe.read(write));
        const QList<ScriptedPrompts::Shown> shown = env.env.prompts.shown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.endsWith(QLatin1String("Nothing of it was saved.")));
        QVERIFY2(shown[0].detail.contains(QLatin1String("readonly")), qPrintable(shown[0].detail));
        QString failure;
        QVERIFY(!probe.read(write, &failure));
        QCOMPARE(failure, shown[0].text);
        QCOMPARE(env.env.prompts.shown().size(), 1);
        QCOMPARE(fileBytes(file), before);
    }
};

DRIVETALLY_TEST_MAIN(ChildScreenTest)
#include "ChildScreenTest.moc"
