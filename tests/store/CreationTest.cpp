#include "ChildProcess.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "sample/SampleHousehold.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/StoreError.h"

#include <QFile>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

SampleOptions smallHousehold()
{
    SampleOptions options;
    options.automobiles = 2;
    options.years = 2;
    options.lastDay = QDate(2026, 12, 1);
    return options;
}

} // namespace

// Making a new database: nothing but a whole database ever lies under the chosen name, however
// the making ends.
class CreationTest : public QObject {
    Q_OBJECT

private slots:
    // Killed at each point of the making, or at a moment of its own while a household is
    // written: under the chosen name there is no file, or a whole database once it was placed.
    // The next attempt removes what the killed one left and succeeds.
    void interruptedCreationLeavesNoFileUnderTheName_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("whileFilling");
        QTest::addColumn<int>("afterMs");
        QTest::newRow("temporary file made") << int(CreationStep::Started) << false << 0;
        QTest::newRow("half-way through a transaction") << -1 << true << 0;
        QTest::newRow("whole, not yet placed") << int(CreationStep::Built) << false << 0;
        QTest::newRow("placed") << int(CreationStep::Placed) << false << 0;
        for (const int ms : {5, 40, 150, 400})
            QTest::newRow(qPrintable(QStringLiteral("household, after %1 ms").arg(ms)))
                << -1 << false << ms;
    }

    void interruptedCreationLeavesNoFileUnderTheName()
    {
        QFETCH(int, step);
        QFETCH(bool, whileFilling);
        QFETCH(int, afterMs);
        TestEnv env;
        const QString file = env.path(QStringLiteral("New/cars.mdb"));

        const int status = runInChild(
            [&] {
                const auto reached = [step](CreationStep at) {
                    if (int(at) == step)
                        killThisProcess();
                };
                try {
                    if (afterMs > 0) {
                        writeSampleHousehold(file, smallHousehold());
                    } else {
                        createDatabaseFile(
                            file, env.clock.now(),
                            [whileFilling](const Database& db) {
                                if (!whileFilling)
                                    return;
                                Transaction transaction(db);
                                db.exec(QStringLiteral("PRAGMA cache_size = 2"));
                                for (int key = 1; key < 2000; ++key)
                                    db.exec(QStringLiteral("INSERT INTO Log (LogKey, LogType, "
                                                           "LogName) VALUES (?, 'Oth', "
                                                           "'Registration')"),
                                        {key});
                                killThisProcess();
                            },
                            reached);
                    }
                } catch (const StoreError&) {
                    return 1;
                }
                return 0;
            },
            afterMs);
        if (afterMs == 0)
            QCOMPARE(status, -SIGKILL);

        if (QFileInfo::exists(file)) {
            // Only once it was whole.
            QVERIFY(step == int(CreationStep::Placed) || afterMs > 0);
            QVERIFY2(checkDatabaseFile(file).sound(), qPrintable(checkDatabaseFile(file).reason));
            QCOMPARE(folderEntries(env.path(QStringLiteral("New"))), QStringList({"cars.mdb"}));
            return;
        }
        QVERIFY(step != int(CreationStep::Placed));
        createDatabaseFile(file, env.clock.now());
        QVERIFY(checkDatabaseFile(file).sound());
        QCOMPARE(folderEntries(env.path(QStringLiteral("New"))), QStringList({"cars.mdb"}));
    }

    // What stands under the temporary name and is not a database of ours, or is being made by
    // another program right now, is not touched: the making is refused.
    void temporaryNameInUseIsLeftAlone_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("a file that is not a database") << false;
        QTest::newRow("a database being made elsewhere") << true;
    }

    void temporaryNameInUseIsLeftAlone()
    {
        QFETCH(bool, held);
        TestEnv env;
        const QString file = env.path(QStringLiteral("cars.mdb"));
        const QString temporary = file + QStringLiteral("-creating");
        const QByteArray bytes = held ? QByteArray() : QByteArray("my notes");
        {
            QFile f(temporary);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const int fd = ::open(QFile::encodeName(temporary).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        // Another process's lock: a lock of this one's own file description is not shared
        // with the description the making opens.
        if (held)
            QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);

        QVERIFY_THROWS_EXCEPTION(StoreError, createDatabaseFile(file, env.clock.now()));
        ::close(fd);
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(fileBytes(temporary), bytes);
    }

    // A journal left by an earlier database of the chosen name would be played back into the
    // new one: the making is refused and the journal kept.
    void journalOfAnEarlierDatabaseIsKept()
    {
        TestEnv env;
        const QString file = env.path(QStringLiteral("cars.mdb"));
        const QString journal = file + QStringLiteral("-journal");
        {
            QFile f(journal);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("an earlier database's journal");
        }
        QVERIFY_THROWS_EXCEPTION(StoreError, createDatabaseFile(file, env.clock.now()));
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(fileBytes(journal), QByteArray("an earlier database's journal"));
        QCOMPARE(folderEntries(env.dir.path()), QStringList({"cars.mdb-journal"}));
    }
};

DRIVETALLY_TEST_MAIN(CreationTest)
#include "CreationTest.moc"
