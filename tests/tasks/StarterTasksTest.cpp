/*
 * Runs CrtAutTsk against a new database and compares the rows it leaves in AutCat with the table
 * from starterTasks() and with fixed counts. Each test opens its own database, creates a set
 * through createFor, which supplies the transaction, and reads the rows back in key order through
 * tasksOf or with its own query. The AutCat key counter is checked beside the rows, since the two
 * have to move together on success and on failure.
 */
#include "TestEnv.h"
#include "TestMain.h"

#include "store/Database.h"
#include "store/KeyCounters.h"
#include "store/StoreError.h"
#include "tasks/StarterTasks.h"

#include <QSqlQuery>
#include <QTest>

// The starter task set: 88 tasks in table order, consecutive keys from one counter write,
// intervals of 0 stored as no value, all in the due checks.
class StarterTasksTest : public QObject {
    Q_OBJECT

private:
    // Filled by position in tasksOf, so the field order here has to match the order of the values
    // there. The intervals stay QVariant because toInt() would turn a null into 0 and hide the
    // difference under test.
    struct Task {
        qint32 key;
        qint32 use;
        qint32 aut;
        QString description;
        QString type;
        QString check;
        QVariant months;
        QVariant miles;
        bool neverDone;
    };

    static QList<Task> tasksOf(const Database& db, qint32 autKey)
    {
        QList<Task> tasks;
        QSqlQuery q
            = db.query(QStringLiteral("SELECT CatKey, CatUse, CatAut, CatDesc, CatTyp, CatChk, "
                                      "CatOccMths, CatOccMile, CatLstDate, CatLstMile "
                                      "FROM AutCat WHERE CatAut = ? ORDER BY CatKey"),
                {autKey});
        while (q.next()) {
            // Columns 8 and 9 are the last date and last mileage; neverDone is true only when both
            // are null, so a task with just one of them counts as done.
            tasks.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                q.value(3).toString(), q.value(4).toString(), q.value(5).toString(), q.value(6),
                q.value(7), q.value(8).isNull() && q.value(9).isNull()});
        }
        return tasks;
    }

    static void createFor(const Database& db, qint32 autKey, qint32 useKey)
    {
        // The commit is reached only if CrtAutTsk returns. When it throws, t goes out of scope
        // uncommitted, and the failure test below relies on that to find neither rows nor a moved
        // counter.
        Transaction t(db);
        CrtAutTsk(db, autKey, useKey);
        t.commit();
    }

private slots:
    void createsTheWholeSetInTableOrderWithConsecutiveKeys()
    {
        TestEnv env;
        env.createOpenDatabase();
        Database db = Database::open(env.ctx->CurrentDbPath);
        // Keys already handed out are not reused.
        {
            Transaction t(db);
            // Moves the counter to 5, so the set must start at key 6 and end at 5 + 88 = 93.
            takeKeys(db, KeyCounter::AutCat, 5);
            t.commit();
        }
        // Automobile 3 and use 7 differ from each other, so swapped arguments would show up in the
        // aut and use checks.
        createFor(db, 3, 7);

        const QList<Task> tasks = tasksOf(db, 3);
        QCOMPARE(tasks.size(), 88);
        QCOMPARE(lastKey(db, KeyCounter::AutCat), 93);
        const std::span<const StarterTask> table = starterTasks();
        QMap<QString, int> perType;
        int both = 0, milesOnly = 0, monthsOnly = 0, none = 0;
        for (qsizetype i = 0; i < tasks.size(); ++i) {
            const Task& t = tasks[i];
            QCOMPARE(t.key, 6 + i);
            QCOMPARE(t.description, QString::fromUtf8(table[i].description));
            QCOMPARE(t.use, 7);
            QCOMPARE(t.aut, 3);
            QCOMPARE(t.check, QStringLiteral("Yes"));
            QVERIFY(t.neverDone);
            ++perType[t.type];
            // No interval is stored as 0.
            QVERIFY(t.months.isNull() || t.months.toInt() > 0);
            QVERIFY(t.miles.isNull() || t.miles.toInt() > 0);
            // Each comparison adds 0 or 1, and exactly one of the four counters grows per task, so
            // together they must come to the number of tasks: 46 + 29 + 1 + 12 = 88.
            both += !t.months.isNull() && !t.miles.isNull();
            milesOnly += t.months.isNull() && !t.miles.isNull();
            monthsOnly += !t.months.isNull() && t.miles.isNull();
            none += t.months.isNull() && t.miles.isNull();
        }
        // Comparing whole maps also fails on a type letter outside these five. The counts add up
        // to 88 as well.
        QCOMPARE(
            perType, (QMap<QString, int> {{"A", 8}, {"M", 33}, {"O", 2}, {"R", 32}, {"S", 13}}));
        QCOMPARE(both, 46);
        QCOMPARE(milesOnly, 29);
        QCOMPARE(monthsOnly, 1);
        QCOMPARE(none, 12);
        QCOMPARE(tasks.first().description, QStringLiteral("Adjust Valve Clearance"));
        QCOMPARE(tasks.last().description, QStringLiteral("Wiper Motor Normal Life"));
    }

    void storesTheIntervalsOfTheTable_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("months");
        QTest::addColumn<QVariant>("miles");
        const QVariant none;
        QTest::newRow("neither") << "Apply Touch-up Paint"
                                 << "A" << none << none;
        QTest::newRow("months only") << "Insurance Renewal"
                                     << "O" << QVariant(11) << none;
        QTest::newRow("both") << "Warranty Expires"
                              << "O" << QVariant(36) << QVariant(36000);
        QTest::newRow("miles only") << "Clutch Normal Life"
                                    << "R" << none << QVariant(60000);
        // The description is bound as a parameter and compared exactly, so a doubled or dropped
        // ampersand would find no row.
        QTest::newRow("ampersand kept") << "Cap, Rotor & Wire Normal Life"
                                        << "M" << QVariant(48) << QVariant(60000);
        QTest::newRow("safety") << "Check Tire Pressure"
                                << "S" << QVariant(1) << QVariant(1500);
    }

    void storesTheIntervalsOfTheTable()
    {
        QFETCH(QString, description);
        QFETCH(QString, type);
        QFETCH(QVariant, months);
        QFETCH(QVariant, miles);
        TestEnv env;
        env.createOpenDatabase();
        Database db = Database::open(env.ctx->CurrentDbPath);
        createFor(db, 1, 1);
        QSqlQuery q = db.query(QStringLiteral("SELECT CatTyp, CatOccMths, CatOccMile FROM AutCat "
                                              "WHERE CatDesc = ?"),
            {description});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), type);
        // Null state is compared before the numbers, because a null reads as 0 through toInt() and
        // a stored 0 would otherwise pass for no interval.
        QCOMPARE(q.value(1).isNull(), months.isNull());
        QCOMPARE(q.value(2).isNull(), miles.isNull());
        if (!months.isNull())
            QCOMPARE(q.value(1).toInt(), months.toInt());
        if (!miles.isNull())
            QCOMPARE(q.value(2).toInt(), miles.toInt());
        // A second row would mean that the description occurs twice in the set, leaving it open
        // which row was checked.
        QVERIFY(!q.next());
    }

    void aSecondAutomobileGetsTheNextKeys()
    {
        TestEnv env;
        env.createOpenDatabase();
        Database db = Database::open(env.ctx->CurrentDbPath);
        createFor(db, 1, 1);
        createFor(db, 2, 1);
        const QList<Task> second = tasksOf(db, 2);
        QCOMPARE(second.size(), 88);
        // The first set used keys 1 to 88, so the second runs from 89 to 176.
        QCOMPARE(second.first().key, 89);
        QCOMPARE(second.last().key, 176);
        QCOMPARE(tasksOf(db, 1).size(), 88);
    }

    // 40000 is above 32767, the largest signed 16-bit value. The rows and the counter must both go
    // back: a counter left at 88 would lose those keys for good.
    void aFailureLeavesNoTaskAndNoKeyTaken()
    {
        TestEnv env;
        env.createOpenDatabase();
        Database db = Database::open(env.ctx->CurrentDbPath);
        // A key the 16-bit task owner column cannot hold: the engine refuses the rows.
        QVERIFY_THROWS_EXCEPTION(StoreError, createFor(db, 40000, 1));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM AutCat")).toInt(), 0);
        QCOMPARE(lastKey(db, KeyCounter::AutCat), 0);
    }
};

DRIVETALLY_TEST_MAIN(StarterTasksTest)
#include "StarterTasksTest.moc"
