#include "LogFixture.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "store/Database.h"
#include "transactions/TransactionList.h"
#include "transactions/TransactionListModel.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace fixture;

namespace {

// One busy day and its neighbours, with every case of the order: names differing only in
// case, no odometer, no date, a date stored with a time.
void addMixedDay(const Database& db)
{
    // Names compare without regard to case, as the engine compares them: the two Alfas
    // are one name, and their rows go by odometer together.
    addAutomobile(db, 1, QStringLiteral("beetle"));
    addAutomobile(db, 2, QStringLiteral("Alfa"));
    addAutomobile(db, 3, QStringLiteral("Coupe"));
    addAutomobile(db, 4, QStringLiteral("ALFA"));
    const QDate d(2026, 3, 1);
    addTransaction(db, 1, 3, QStringLiteral("Gas"), d, 500);
    addTransaction(db, 2, 1, QStringLiteral("Gas"), d, 900);
    addTransaction(db, 3, 2, QStringLiteral("Gas"), d, 100);
    addTransaction(db, 4, 2, QStringLiteral("Mnt"), d, 9000);
    addTransaction(db, 5, 2, QStringLiteral("Oth"), d.addDays(-1), 99999);
    addTransaction(db, 6, 1, QStringLiteral("Oth"), d.addDays(1), 10);
    addTransaction(db, 7, 2, QStringLiteral("Oth"), d.addYears(-1).addDays(40), 20);
    // No odometer or no date sorts as the lowest value; a date stored with a time
    // follows the bare date of its day.
    addTransaction(db, 8, 2, QStringLiteral("Oth"), d, QVariant());
    addTransaction(db, 9, 3, QStringLiteral("Oth"), QDate(), 700);
    addTransaction(db, 10, 4, QStringLiteral("Gas"), d, 5000);
    addTransaction(db, 11, 1, QStringLiteral("Gas"), d, 1);
    db.exec(QStringLiteral("UPDATE Log SET LogDate = '2026-03-01 08:00:00' WHERE LogKey = 11"));
}

QList<qint32> keysOf(const TransactionList& list)
{
    QList<qint32> keys;
    for (size_t i = 0; i < list.size(); ++i)
        keys << list[i].logKey;
    return keys;
}

} // namespace

// The transaction list's rows, its filter entries, the deletion of a transaction and the
// question before it, and the grid's model over the rows.
class TransactionListTest : public QObject {
    Q_OBJECT

private slots:
    void listsByFilter_data()
    {
        QTest::addColumn<qint32>("filter");
        QTest::addColumn<QList<qint32>>("keys");
        // Van (1) and Coupe (3) are active, Beetle (2) is not; 10, 20 and 30 are purchases.
        QTest::newRow("all active") << 0 << QList<qint32> {12, 31, 11};
        QTest::newRow("one active automobile") << 1 << QList<qint32> {12, 11};
        QTest::newRow("an inactive automobile chosen") << 2 << QList<qint32> {21};
        QTest::newRow("an automobile without transactions") << 4 << QList<qint32> {};
    }

    void listsByFilter()
    {
        QFETCH(qint32, filter);
        QFETCH(QList<qint32>, keys);
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        addAutomobile(db, 1, QStringLiteral("Van"));
        addAutomobile(db, 2, QStringLiteral("Beetle"), false);
        addAutomobile(db, 3, QStringLiteral("Coupe"));
        addAutomobile(db, 4, QStringLiteral("Wagon"));
        const QDate d(2026, 5, 1);
        addTransaction(db, 10, 1, QStringLiteral("Pur"), d.addYears(-1), 100);
        addTransaction(db, 20, 2, QStringLiteral("Pur"), QDate(), QVariant());
        addTransaction(db, 30, 3, QStringLiteral("Pur"), d.addDays(5), 50);
        addTransaction(db, 40, 4, QStringLiteral("Pur"), d, 0);
        addTransaction(db, 11, 1, QStringLiteral("Gas"), d, 1200);
        addTransaction(db, 12, 1, QStringLiteral("Mnt"), d.addDays(2), 1300);
        addTransaction(db, 21, 2, QStringLiteral("Oth"), d.addDays(3), 900);
        addTransaction(db, 31, 3, QStringLiteral("Oth"), d.addDays(1), 400);
        QCOMPARE(keysOf(loadTransactionList(db, filter)), keys);
    }

    void sameDateByNameThenOdometerHighestFirst()
    {
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        addMixedDay(db);
        QCOMPARE(
            keysOf(loadTransactionList(db, 0)), QList<qint32>({6, 11, 4, 10, 3, 8, 2, 1, 5, 7, 9}));
    }

    // The list first reads only its first rows, in the engine's order; they must be exactly
    // the start of the whole list, which the program puts in order itself.
    void firstRowsAreTheStartOfTheWholeList_data()
    {
        QTest::addColumn<qint32>("filter");
        QTest::newRow("all active") << 0;
        QTest::newRow("one automobile") << 2;
    }

    void firstRowsAreTheStartOfTheWholeList()
    {
        QFETCH(qint32, filter);
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        addMixedDay(db);
        const QList<qint32> whole = keysOf(loadTransactionList(db, filter));
        for (int rows = 0; rows <= 12; ++rows) {
            const TransactionList head = loadTransactionListHead(db, filter, rows);
            QCOMPARE(keysOf(head), whole.mid(0, rows));
            QCOMPARE(head.complete(), rows >= whole.size());
            for (size_t i = 0; i < head.size(); ++i)
                QVERIFY(!head.autNam(head[i]).isEmpty() && !head.logType(head[i]).isEmpty());
        }
    }

    void modelReadsTheRestWhenScrolledTo()
    {
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        addMixedDay(db);
        TransactionListModel model(false);
        QAbstractItemModelTester tester(&model);
        int reads = 0;
        model.setList(loadTransactionListHead(db, 0, 4), [&]() -> std::optional<TransactionList> {
            ++reads;
            return loadTransactionList(db, 0);
        });
        QCOMPARE(model.rowCount(), 4);
        QVERIFY(model.canFetchMore({}));
        model.fetchMore({});
        QCOMPARE(reads, 1);
        QCOMPARE(keysOf(model.list()), QList<qint32>({6, 11, 4, 10, 3, 8, 2, 1, 5, 7, 9}));
        QVERIFY(!model.canFetchMore({}));

        // A whole list that cannot be read leaves what is shown, and asks no more.
        model.setList(
            loadTransactionListHead(db, 0, 4), [] { return std::optional<TransactionList>(); });
        model.fetchMore({});
        QCOMPARE(model.rowCount(), 4);
        QVERIFY(!model.canFetchMore({}));
    }

    void rowCarriesWhatTheGridShows()
    {
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        addAutomobile(db, 7, QStringLiteral("Family Van"), false);
        addTransaction(db, 70, 7, QStringLiteral("Mnt"), QDate(2026, 2, 3), 45210,
            QStringLiteral("Main Street Garage"), 123.45);
        addTransaction(db, 71, 7, QStringLiteral("Oth"), QDate(2026, 2, 1), QVariant(),
            QStringLiteral("Café crème"), QVariant());
        const TransactionList list = loadTransactionList(db, 7);
        QCOMPARE(list.size(), size_t(2));
        const TransactionRow& mnt = list[0];
        QCOMPARE(mnt.logKey, 70);
        QCOMPARE(mnt.logAut, 7);
        QCOMPARE(mnt.logDate(), QDate(2026, 2, 3));
        QCOMPARE(list.autNam(mnt), QStringLiteral("Family Van"));
        QCOMPARE(mnt.odometer(), std::optional<qint32>(45210));
        QCOMPARE(list.logType(mnt), QStringLiteral("Mnt"));
        QCOMPARE(list.logName(mnt), QStringLiteral("Main Street Garage"));
        QCOMPARE(mnt.cost(), std::optional<double>(123.45));
        QVERIFY(!mnt.autProc);
        const TransactionRow& oth = list[1];
        QVERIFY(!oth.odometer());
        QVERIFY(!oth.cost());
        QCOMPARE(list.logName(oth), QStringLiteral("Café crème"));
        QCOMPARE(list.logType(oth), QStringLiteral("Oth"));
        QCOMPARE(list.indexOf(71), 1);
        QCOMPARE(list.indexOf(99), -1);
    }

    void readIsFinishedBeforeTheListReturns()
    {
        TestEnv env;
        env.createOpenDatabase();
        const Database reader = Database::open(env.ctx->CurrentDbPath);
        addAutomobile(reader, 1, QStringLiteral("Van"));
        for (int key = 1; key <= 3; ++key)
            addTransaction(reader, key, 1, QStringLiteral("Gas"), QDate(2026, 1, key), key);
        QCOMPARE(loadTransactionList(reader, 0).size(), size_t(3));
        // A read still open on `reader` would keep this save waiting and then refuse it.
        const Database writer = Database::open(env.ctx->CurrentDbPath);
        QElapsedTimer timer;
        timer.start();
        Transaction t(writer);
        deleteTransactionRows(writer, 2);
        t.commit();
        QVERIFY(timer.elapsed() < 1000);
        QCOMPARE(loadTransactionList(reader, 1).size(), size_t(2));
    }

    void filterEntries_data()
    {
        QTest::addColumn<QList<bool>>("active");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QList<qint32>>("keys");
        QTest::newRow("none active")
            << QList<bool> {false, false} << QStringList() << QList<qint32>();
        QTest::newRow("no automobile") << QList<bool>() << QStringList() << QList<qint32>();
        QTest::newRow("by name, inactive left out")
            << QList<bool> {true, false, true}
            << QStringList {"*** All Active ***", "Alfa", "Coupe"} << QList<qint32> {0, 3, 1};
    }

    void filterEntries()
    {
        QFETCH(QList<bool>, active);
        QFETCH(QStringList, entries);
        QFETCH(QList<qint32>, keys);
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        const QStringList names {"Coupe", "Beetle", "Alfa"};
        for (int i = 0; i < active.size(); ++i)
            addAutomobile(db, i + 1, names[i], active[i]);
        QStringList texts;
        QList<qint32> entryKeys;
        for (const AutomobileChoice& entry : ::filterEntries(db)) {
            texts << entry.name;
            entryKeys << entry.key;
        }
        QCOMPARE(texts, entries);
        QCOMPARE(entryKeys, keys);
    }

    void deleteTransactionTakesItsTaskLinksOnly()
    {
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        addAutomobile(db, 1, QStringLiteral("Van"));
        addTask(db, 1, 1);
        addTransaction(db, 5, 1, QStringLiteral("Mnt"), QDate(2026, 4, 1), 100);
        addTransaction(db, 6, 1, QStringLiteral("Mnt"), QDate(2026, 5, 1), 200);
        addTaskLink(db, 1, 1, 5, 1);
        addTaskLink(db, 2, 1, 5, 1);
        addTaskLink(db, 3, 1, 6, 1);
        Transaction t(db);
        deleteTransactionRows(db, 5);
        t.commit();
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM Log WHERE LogKey = 5")), 0);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM LogCat WHERE CatLog = 5")), 0);
        QCOMPARE(count(db, QStringLiteral("SELECT group_concat(LogKey) FROM Log")), 6);
        QCOMPARE(count(db, QStringLiteral("SELECT group_concat(CatKey) FROM LogCat")), 3);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM AutCat")), 1);
    }

    void deleteQuestion_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("question");
        QTest::newRow("Gas") << "Gas"
                             << "Are you sure you want to delete the 3/7/26 gasoline transaction "
                                "for the Family Van?";
        QTest::newRow("Mnt") << "Mnt"
                             << "Are you sure you want to delete the 3/7/26 maintenance "
                                "transaction for the Family Van?";
        QTest::newRow("Oth") << "Oth"
                             << "Are you sure you want to delete the 3/7/26 other transaction for "
                                "the Family Van?";
    }

    void deleteQuestion()
    {
        QFETCH(QString, type);
        QFETCH(QString, question);
        TestEnv env;
        QCOMPARE(deleteTransactionQuestion(type, QDate(2026, 3, 7), QStringLiteral("Family Van")),
            question);
    }

    void modelShowsCaptionsAndFormats_data()
    {
        QTest::addColumn<bool>("metric");
        QTest::addColumn<QString>("odometerCaption");
        QTest::newRow("miles") << false << "Odometer ";
        QTest::newRow("kilometers") << true << "Kilometers";
    }

    void modelShowsCaptionsAndFormats()
    {
        QFETCH(bool, metric);
        QFETCH(QString, odometerCaption);
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        addAutomobile(db, 3, QStringLiteral("Family Van"));
        addTransaction(db, 12, 3, QStringLiteral("Gas"), QDate(2026, 11, 30), 123456,
            QStringLiteral("Corner Station"), 1234.5);
        addTransaction(
            db, 13, 3, QStringLiteral("Oth"), QDate(), QVariant(), QString(), QVariant());
        TransactionListModel model(metric);
        QAbstractItemModelTester tester(&model);
        model.setList(loadTransactionList(db, 0));

        QStringList captions;
        for (int c = 0; c < model.columnCount(); ++c)
            captions << model.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions,
            QStringList({"Date     ", "                    Automobile", odometerCaption, "Type",
                "                    Description", "Cost       "}));
        QStringList shown;
        for (int c = 0; c < model.columnCount(); ++c)
            shown << model.index(0, c).data().toString();
        QCOMPARE(shown,
            QStringList(
                {"11/30/26", "Family Van", "123,456", "Gas", "Corner Station", "$1,234.50"}));
        // The keys are the row's, and no column a screen reader would read.
        QCOMPARE(model.transaction(0).logKey, 12);
        QCOMPARE(model.transaction(0).logAut, 3);
        QVERIFY(model.transaction(0).autProc);
        // No date, odometer or cost: blank, not a made-up value.
        for (int c : {TransactionListModel::ColLogDate, TransactionListModel::ColLogOdo,
                 TransactionListModel::ColLogCost})
            QCOMPARE(model.index(1, c).data().toString(), QString());
        QCOMPARE(model.rowOf(13), 1);
    }
};

DRIVETALLY_TEST_MAIN(TransactionListTest)
#include "TransactionListTest.moc"
