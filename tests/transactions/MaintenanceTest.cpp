/*
 * Saves maintenance and other expenses into a fresh database, then reads the stored rows back with
 * SQL and compares them with what the form should leave behind. The validation test needs no
 * database; the other tests each build their own Garage, so keys and counters start afresh and can
 * be compared with fixed numbers. A new expense first takes a key from reserveExpenseKey and is
 * saved under it with the flag true; a later save of the same key passes false. Saving also renews
 * the task links, and each task's last occurrence is recomputed from those links, which is why
 * many tests check a task after changing a transaction.
 */
#include "../tasks/TaskFixture.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "store/StoreError.h"
#include "transactions/Maintenance.h"
#include "transactions/OtherExpense.h"
#include "transactions/TaskLastOccurrence.h"

#include <QTest>

// Maintenance and other expenses as stored: the checks, the transaction row, the task links
// with their keys, and each task's last occurrence following the linked transactions.
class MaintenanceTest : public QObject {
    Q_OBJECT

private:
    // A database with one automobile and its three tasks.
    struct Garage {
        // The order matters: db() opens the path held in the context, so the database must be
        // created first, and the tasks need the key that addAutomobile returns.
        Garage()
        {
            env.createOpenDatabase();
            // The same usage period that add() passes to saveMaintenance, so rows saved through
            // add() carry LogUse and CatUse 5.
            env.ctx->CurrentUseKey = 5;
            sedan = fixture::addAutomobile(db(), QStringLiteral("Sedan"), 20000);
            oil = fixture::addTask(db(), sedan, QStringLiteral("Change Oil"), 3, 3000);
            tires = fixture::addTask(db(), sedan, QStringLiteral("Rotate Tires"), 6, 7500);
            wax = fixture::addTask(db(), sedan, QStringLiteral("Wax"));
        }
        // Opens the connection on first use and returns the same one afterwards. The path is known
        // only once the constructor has created the database, so the connection cannot be an
        // ordinary member initialised before that. The reference is valid as long as the Garage
        // lives.
        const Database& db()
        {
            if (!m_db)
                m_db = std::make_unique<Database>(Database::open(env.ctx->CurrentDbPath));
            return *m_db;
        }
        // The shop name is fixed and the comments stay empty, so a test states only what it is
        // about. The values are passed on as typed text; parsing them is left to the save under
        // test.
        static MaintenanceForm form(qint32 autKey, const QString& date, const QString& odometer,
            const QList<qint32>& tasks, const QString& cost = {})
        {
            MaintenanceForm f;
            f.autKey = autKey;
            f.date = date;
            f.name = QStringLiteral("Corner Garage");
            f.odometer = odometer;
            f.cost = cost;
            f.taskKeys = tasks;
            return f;
        }
        // Adds a maintenance transaction as the screen does; returns its key.
        qint32 add(const MaintenanceForm& f)
        {
            // The key is reserved before the save, because a new row is written under a key the
            // caller already holds. The last argument, false, leaves the automobile's own odometer
            // alone.
            const qint32 key = reserveExpenseKey(db());
            saveMaintenance(db(), true, key, 5, f, env.clock.today(), false);
            return key;
        }
        qint32 add(const QString& date, const QString& odometer, const QList<qint32>& tasks)
        {
            return add(form(sedan, date, odometer, tasks));
        }
        // Writes each link of a transaction as key:usage period:automobile:task, separated by
        // blanks, so one comparison covers number, order and content. The inner SELECT sorts by
        // CatKey to feed the rows to group_concat in key order. Without links, group_concat gives
        // NULL and the result is an empty string.
        QString links(qint32 logKey)
        {
            return fixture::value(db(),
                QStringLiteral(
                    "SELECT group_concat(CatKey || ':' || CatUse || ':' || CatAut || ':' "
                    "|| CatCat, ' ') FROM (SELECT * FROM LogCat WHERE CatLog = ? "
                    "ORDER BY CatKey)"),
                {logKey})
                .toString();
        }

        TestEnv env;
        qint32 sedan = 0;
        qint32 oil = 0;
        qint32 tires = 0;
        qint32 wax = 0;

    private:
        // Declared after env, so it is destroyed first and the connection is closed before the
        // environment goes away.
        std::unique_ptr<Database> m_db;
    };

private slots:
    // Runs the same cases for both kinds of expense. Many rows hold several bad fields at once,
    // which pins the order of the checks: automobile, date, name, odometer, cost, comments, with
    // only the first failure reported.
    void validation_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("odometer");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("comments");
        QTest::addColumn<bool>("metric");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        // Both texts are exactly as long as allowed; the failing rows append one character to
        // reach 51 and 256.
        const QString n50(50, QLatin1Char('n'));
        const QString c255(255, QLatin1Char('c'));
        for (const char* type : {"Mnt", "Oth"}) {
            const QString t = QLatin1String(type);
            // The two kinds share the field LogName but caption it differently, and the message
            // quotes the caption.
            const QString nameCaption
                = t == "Mnt" ? QStringLiteral("Shop Name") : QStringLiteral("Description");
            // Puts the type before the row name, as in "Mnt cost", so names stay unique over both
            // passes. It also fills the first column, so each row below starts with the second
            // one, chosen.
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s %s", type, name) << t;
            };
            // Thousands separators are accepted in the odometer, and a currency sign within
            // parentheses in the cost.
            row("all good") << true << "12/1/26" << n50 << "12,345"
                            << "($5.25)" << c255 << false << ""
                            << "";
            // Only the automobile and the date are required, and the date may also be typed year
            // first.
            row("empties are fine") << true << "2026-12-01"
                                    << ""
                                    << ""
                                    << ""
                                    << "" << false << ""
                                    << "";
            row("no automobile first") << false << "" << n50 + "n"
                                       << "x"
                                       << "x"
                                       << "" << false << "Automobile is a required field"
                                       << "LogAut";
            // A date of blanks alone counts as missing, not as an invalid date. The name is too
            // long as well, so the date has to be checked before it.
            row("no date") << true << "  " << n50 + "n"
                           << ""
                           << ""
                           << "" << false << "Date is a required field"
                           << "LogDate";
            row("not a date") << true << "2/30/26" << n50 + "n"
                              << ""
                              << ""
                              << "" << false << "Date is not a valid date"
                              << "LogDate";
            row("name 51") << true << "12/1/26" << n50 + "n"
                           << "x"
                           << ""
                           << "" << false << nameCaption + " cannot excede 50 characters"
                           << "LogName";
            // A blank is not taken as a thousands separator, so "12 345" fails where "12,345"
            // passes. The bad cost beside it must not be the one reported.
            row("odometer") << true << "12/1/26"
                            << ""
                            << "12 345"
                            << "x"
                            << "" << false << "Odometer is not a valid number"
                            << "LogOdo";
            // The metric setting changes the caption in the message, while the field to return to
            // is still LogOdo.
            row("kilometres") << true << "12/1/26"
                              << ""
                              << "far"
                              << ""
                              << "" << true << "Kilometers is not a valid number"
                              << "LogOdo";
            // One more than 2,147,483,647, the largest value of a signed 32-bit integer. It reads
            // as a number but does not fit, and gets the same message as text that is no number.
            row("odometer beyond the field") << true << "12/1/26"
                                             << ""
                                             << "2,147,483,648"
                                             << ""
                                             << "" << false << "Odometer is not a valid number"
                                             << "LogOdo";
            // The comments are one character too long here, so this row also shows that the cost
            // is checked before them.
            row("cost") << true << "12/1/26"
                        << ""
                        << "1"
                        << "5 dollars" << c255 + "c" << false << "Cost is not a valid number"
                        << "LogCost";
            row("comments 256") << true << "12/1/26"
                                << ""
                                << ""
                                << "" << c255 + "c" << false
                                << "Comments cannot excede 255 characters"
                                << "LogComment";
        }
    }

    void validation()
    {
        QFETCH(QString, type);
        QFETCH(bool, chosen);
        QFETCH(QString, date);
        QFETCH(QString, name);
        QFETCH(QString, odometer);
        QFETCH(QString, cost);
        QFETCH(QString, comments);
        QFETCH(bool, metric);
        QFETCH(QString, message);
        QFETCH(QString, field);
        TestEnv env;
        // Key 0 stands for no automobile chosen. The 3 need not exist anywhere, since the
        // validation gets no database to look it up in.
        ExpenseFields fields {chosen ? 3 : 0, date, name, odometer, cost, comments};
        Validation result;
        if (type == QLatin1String("Mnt")) {
            MaintenanceForm f;
            // Assigns just the shared base part of the form; the members that MaintenanceForm
            // adds, such as the task keys, keep their defaults.
            static_cast<ExpenseFields&>(f) = fields;
            result = validateMaintenance(f, metric, env.clock.today());
        } else {
            OtherForm f;
            static_cast<ExpenseFields&>(f) = fields;
            result = validateOther(f, metric, env.clock.today());
        }
        // An empty message in the row means that no failure is expected. The result holds a value
        // only on failure, so its message is read only after testing for one.
        if (message.isEmpty())
            QVERIFY2(!result, qPrintable(result ? result->message : QString()));
        else
            QCOMPARE(result, Validation(ValidationFailure {message, field}));
    }

    // No task needs to be chosen; the tasks are recomputed all the same.
    void aTransactionWithoutTasksIsSavedAndTheTasksRecomputed()
    {
        Garage g;
        // Plants a last occurrence that no transaction backs. If the save skipped the
        // recomputation because no tasks are linked, these values would survive and the last check
        // would find them.
        g.db().exec(
            QStringLiteral(
                "UPDATE AutCat SET CatLstDate = '2020-01-01', CatLstMile = 5 WHERE CatKey = ?"),
            {g.oil});
        const qint32 key = g.add(Garage::form(g.sedan, QStringLiteral("3/4/26"), {}, {}));

        QSqlQuery q = g.db().query(
            QStringLiteral("SELECT LogUse, LogType, LogAut, LogDate, LogMth, LogOdo, LogName, "
                           "LogCost, LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, LogComment "
                           "FROM Log WHERE LogKey = ?"),
            {key});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 5);
        QCOMPARE(q.value(1).toString(), QStringLiteral("Mnt"));
        QCOMPARE(q.value(2).toInt(), g.sedan);
        QCOMPARE(q.value(3).toString(), QStringLiteral("2026-03-04"));
        QCOMPARE(q.value(4).toInt(), 3);
        // Compared as a variant because toInt() gives 0 for NULL too; an empty odometer has to be
        // stored as a real zero.
        QCOMPARE(q.value(5), QVariant(0));
        QCOMPARE(q.value(6).toString(), QStringLiteral("Corner Garage"));
        QCOMPARE(q.value(7).toDouble(), 0.0);
        // Columns 8 to 13 run from LogMileAccr to LogComment. An empty comment is thus stored as
        // NULL, unlike the empty odometer and cost, which become zero.
        for (int fuel = 8; fuel <= 13; ++fuel)
            QVERIFY2(q.value(fuel).isNull(), qPrintable(QString::number(fuel)));
        QCOMPARE(g.links(key), QString());
        // With nothing to link, no link key is used up and the counter stays at its starting
        // value.
        QCOMPARE(lastKey(g.db(), KeyCounter::LogCat), 0);
        QCOMPARE(fixture::lastOccurrence(g.db(), g.oil), QStringLiteral("-/-"));
    }

    void everySaveRenewsTheLinks()
    {
        Garage g;
        // The tasks are deliberately not in the order in which they were added: the links take
        // their keys in the order of the form, so wax gets 1, oil 2 and tires 3.
        MaintenanceForm f = Garage::form(
            g.sedan, QStringLiteral("3/4/26"), QStringLiteral("21,000"), {g.wax, g.oil, g.tires});
        const qint32 key = g.add(f);
        const QString car = QString::number(g.sedan);
        QCOMPARE(g.links(key),
            QStringLiteral("1:5:%1:%2 2:5:%1:%3 3:5:%1:%4")
                .arg(car)
                .arg(g.wax)
                .arg(g.oil)
                .arg(g.tires));
        QCOMPARE(lastKey(g.db(), KeyCounter::LogCat), 3);

        // The same choice saved again, in another usage period: new keys, one counter write.
        g.db().exec(
            QStringLiteral("CREATE TEMP TRIGGER countWrites AFTER UPDATE OF OptLastLogCat ON Opt "
                           "BEGIN INSERT INTO writes VALUES (1); END"));
        // The trigger above may name this table before it exists, because SQLite looks the table
        // up only when the trigger fires. It must exist before the save below, whose counter
        // update fires the trigger.
        g.db().exec(QStringLiteral("CREATE TEMP TABLE writes (x)"));
        // Old links are replaced even though the choice is unchanged: keys 1 to 3 give way to 4 to
        // 6, and CatUse moves from 5 to 6.
        saveMaintenance(g.db(), false, key, 6, f, g.env.clock.today(), false);
        QCOMPARE(g.links(key),
            QStringLiteral("4:6:%1:%2 5:6:%1:%3 6:6:%1:%4")
                .arg(car)
                .arg(g.wax)
                .arg(g.oil)
                .arg(g.tires));
        QCOMPARE(lastKey(g.db(), KeyCounter::LogCat), 6);
        // Three keys were handed out but the counter was updated once, so the keys are taken as a
        // block. The count after this shows that the three old links are gone.
        QCOMPARE(fixture::value(g.db(), QStringLiteral("SELECT count(*) FROM writes")).toInt(), 1);
        QCOMPARE(fixture::value(g.db(), QStringLiteral("SELECT count(*) FROM LogCat")).toInt(), 3);
    }

    // Each task ends with the latest linked transaction, whatever order they were entered in;
    // on one date the higher odometer counts as the later.
    void lastOccurrenceIsTheLatestTransaction_data()
    {
        QTest::addColumn<QStringList>(
            "transactions"); // "date odometer", each linked to the oil task
        QTest::addColumn<QString>("expected");
        QTest::newRow("one") << QStringList {"5/1/26 21000"} << "2026-05-01/21000";
        QTest::newRow("an earlier one entered later")
            << QStringList {"5/1/26 21000", "3/1/26 20500"} << "2026-05-01/21000";
        QTest::newRow("a later one entered later")
            << QStringList {"3/1/26 20500", "5/1/26 21000"} << "2026-05-01/21000";
        // The date decides before the odometer: the May entry wins with a reading of 0 over
        // March's 20500, and the 0 is what the task then shows.
        QTest::newRow("no odometer reading")
            << QStringList {"3/1/26 20500", "5/1/26"} << "2026-05-01/0";
        QTest::newRow("same date, higher reading first")
            << QStringList {"5/1/26 21000", "5/1/26 20900"} << "2026-05-01/21000";
        QTest::newRow("same date, higher reading last")
            << QStringList {"5/1/26 20900", "5/1/26 21000"} << "2026-05-01/21000";
    }

    void lastOccurrenceIsTheLatestTransaction()
    {
        QFETCH(QStringList, transactions);
        QFETCH(QString, expected);
        Garage g;
        for (const QString& t : transactions) {
            // An entry such as "5/1/26" has no second part; value(1) then returns an empty string,
            // where indexing would run past the end of the list.
            const QStringList parts = t.split(QLatin1Char(' '));
            g.add(parts.value(0), parts.value(1), {g.oil});
        }
        QCOMPARE(fixture::lastOccurrence(g.db(), g.oil), expected);
        // The wax task belongs to the same automobile but has no link, so the recomputation has to
        // leave it clear.
        QCOMPARE(fixture::lastOccurrence(g.db(), g.wax), QStringLiteral("-/-"));
    }

    // Taking the tasks off a transaction, or deleting it as the list does, moves each task
    // back to its previous occurrence, or clears it.
    void removingTasksRewindsTheirLastOccurrence()
    {
        // The oil task is linked to March and May, tires to May alone and wax to June, so each
        // step below has one task that falls back, one that is cleared or one that must not
        // change.
        Garage g;
        const qint32 march = g.add(QStringLiteral("3/1/26"), QStringLiteral("20500"), {g.oil});
        const qint32 may
            = g.add(QStringLiteral("5/1/26"), QStringLiteral("21000"), {g.oil, g.tires});
        const qint32 june = g.add(QStringLiteral("6/1/26"), QStringLiteral("21400"), {g.wax});
        QCOMPARE(fixture::lastOccurrence(g.db(), g.oil), QStringLiteral("2026-05-01/21000"));

        // The May transaction stays but loses its links. Oil falls back to March,
        // 2026-03-01/20500, and tires, which has no other link, is cleared.
        saveMaintenance(g.db(), false, may, 5,
            Garage::form(g.sedan, QStringLiteral("5/1/26"), QStringLiteral("21000"), {}),
            g.env.clock.today(), false);
        QCOMPARE(g.links(may), QString());
        QCOMPARE(fixture::lastOccurrence(g.db(), g.oil), QStringLiteral("2026-03-01/20500"));
        QCOMPARE(fixture::lastOccurrence(g.db(), g.tires), QStringLiteral("-/-"));

        {
            // The plain DELETE statements do not touch the tasks, so the recomputation is called
            // explicitly, after both deletes so that it no longer sees March. All three steps
            // share one transaction and take effect together at the commit.
            Transaction t(g.db());
            g.db().exec(QStringLiteral("DELETE FROM Log WHERE LogKey = ?"), {march});
            g.db().exec(QStringLiteral("DELETE FROM LogCat WHERE CatLog = ?"), {march});
            RecalcTaskLastOccurrence(g.db(), g.sedan);
            t.commit();
        }
        QCOMPARE(fixture::lastOccurrence(g.db(), g.oil), QStringLiteral("-/-"));
        QCOMPARE(fixture::lastOccurrence(g.db(), g.wax), QStringLiteral("2026-06-01/21400"));
        Q_UNUSED(june);
    }

    // A transaction moved to another automobile leaves the first one's tasks as if it had
    // never been there.
    void movingATransactionRecomputesBothAutomobiles()
    {
        Garage g;
        const qint32 wagon = fixture::addAutomobile(g.db(), QStringLiteral("Wagon"));
        const qint32 wagonOil = fixture::addTask(g.db(), wagon, QStringLiteral("Change Oil"));
        const qint32 key = g.add(QStringLiteral("5/1/26"), QStringLiteral("21000"), {g.oil});

        // The automobile changes in the form while the key stays, so the save has to find the
        // previous automobile in the stored row. It returns both keys, and the tasks of both are
        // recomputed.
        const MaintenanceSaved saved = saveMaintenance(g.db(), false, key, 5,
            Garage::form(wagon, QStringLiteral("5/2/26"), QStringLiteral("900"), {wagonOil}),
            g.env.clock.today(), false);
        QCOMPARE(saved.autKey, wagon);
        QCOMPARE(saved.previousAutKey, g.sedan);
        QCOMPARE(fixture::lastOccurrence(g.db(), g.oil), QStringLiteral("-/-"));
        QCOMPARE(fixture::lastOccurrence(g.db(), wagonOil), QStringLiteral("2026-05-02/900"));
        // The link to the sedan's task had key 1; it is gone, and the new link takes the next key,
        // 2, with the wagon as its automobile.
        QCOMPARE(g.links(key), QStringLiteral("2:5:%1:%2").arg(wagon).arg(wagonOil));
    }

    void theListsSplitTheAutomobilesTasksByTheLinks()
    {
        Garage g;
        const qint32 wagon = fixture::addAutomobile(g.db(), QStringLiteral("Wagon"));
        const qint32 wagonTask = fixture::addTask(g.db(), wagon, QStringLiteral("Wagon only"));
        const qint32 key = g.add(QStringLiteral("5/1/26"), QStringLiteral("21000"), {g.tires});
        // A stray link to another automobile's task is not shown.
        g.db().exec(QStringLiteral("INSERT INTO LogCat VALUES (99, 1, ?, ?, ?)"),
            {g.sedan, key, wagonTask});

        // The stray link itself carries the sedan's key and this transaction's key, so filtering
        // on the link alone would let it through; the task's own automobile has to decide.
        const TaskLists lists = maintenanceTaskLists(g.db(), g.sedan, key);
        QCOMPARE(lists.available, (QList<TaskItem> {{g.oil, "Change Oil"}, {g.wax, "Wax"}}));
        QCOMPARE(lists.selected, (QList<TaskItem> {{g.tires, "Rotate Tires"}}));
        // No transaction has been saved under key + 1, which is the situation of a new one: all
        // three tasks are available and none is selected.
        const TaskLists fresh = maintenanceTaskLists(g.db(), g.sedan, key + 1);
        QCOMPARE(fresh.available.size(), 3);
        QVERIFY(fresh.selected.isEmpty());
    }

    void anOtherExpenseStoresZerosForEmptyNumbers()
    {
        Garage g;
        OtherForm f;
        f.autKey = g.sedan;
        f.date = QStringLiteral("12/14/26");
        f.name = QStringLiteral("Registration");
        const qint32 key = reserveExpenseKey(g.db());
        saveOther(g.db(), true, key, 5, f, g.env.clock.today(), false);
        // In SQL, joining text with NULL gives NULL, so a missing odometer or cost would blank the
        // whole result instead of passing as zero. The coalesce turns into 'null' only if all six
        // of its columns are NULL.
        QCOMPARE(fixture::value(g.db(),
                     QStringLiteral(
                         "SELECT LogType || LogAut || '|' || LogDate || '|' || LogMth || '|' || "
                         "LogOdo || '|' || LogCost || '|' || LogName || '|' || LogUse "
                         "|| '|' || coalesce(LogGal, LogMPG, LogMileAccr, LogOct, LogPrice, "
                         "LogComment, 'null') FROM Log WHERE LogKey = ?"),
                     {key})
                     .toString(),
            QStringLiteral("Oth%1|2026-12-14|12|0|0.0|Registration|5|null").arg(g.sedan));

        // The currency sign and separators are dropped on saving: "$1,234.50" is stored as 1234.5,
        // and "22,000.5" as the whole number 22000.
        f.cost = QStringLiteral("$1,234.50");
        f.odometer = QStringLiteral("22,000.5");
        saveOther(g.db(), false, key, 6, f, g.env.clock.today(), false);
        QCOMPARE(fixture::value(g.db(),
                     QStringLiteral("SELECT LogOdo || '|' || LogCost || '|' || LogUse FROM Log "
                                    "WHERE LogKey = ?"),
                     {key})
                     .toString(),
            QStringLiteral("22000|1234.5|6"));
        // The key belongs to an "Oth" row, so saving it as existing maintenance must throw instead
        // of overwriting a transaction of the other kind.
        QVERIFY_THROWS_EXCEPTION(StoreError,
            saveMaintenance(g.db(), false, key, 6, Garage::form(g.sedan, f.date, {}, {}),
                g.env.clock.today(), false));
    }

    void theOdometerFollowsWhenDecided_data()
    {
        QTest::addColumn<bool>("maintenance");
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("expected");
        // The expected text is the automobile's odometer and its date. The reading of 19000 is
        // below the current 20000, so an update follows the decision even downwards, and it brings
        // the transaction's date along.
        QTest::newRow("maintenance, update") << true << true << "19000|2026-04-02";
        QTest::newRow("maintenance, keep") << true << false << "20000|2026-01-01";
        QTest::newRow("other, update") << false << true << "19000|2026-04-02";
        QTest::newRow("other, keep") << false << false << "20000|2026-01-01";
    }

    void theOdometerFollowsWhenDecided()
    {
        QFETCH(bool, maintenance);
        QFETCH(bool, update);
        QFETCH(QString, expected);
        Garage g;
        const qint32 key = reserveExpenseKey(g.db());
        const MaintenanceForm f
            = Garage::form(g.sedan, QStringLiteral("4/2/26"), QStringLiteral("19,000"), {g.oil});
        if (maintenance) {
            saveMaintenance(g.db(), true, key, 5, f, g.env.clock.today(), update);
        } else {
            OtherForm o;
            // Copies the fields both forms share, so the two kinds save the same date and reading;
            // the chosen task is not part of them.
            static_cast<ExpenseFields&>(o) = f;
            saveOther(g.db(), true, key, 5, o, g.env.clock.today(), update);
        }
        QCOMPARE(fixture::value(g.db(),
                     QStringLiteral("SELECT AutOdo || '|' || AutOdoDate FROM Aut WHERE AutKey = ?"),
                     {g.sedan})
                     .toString(),
            expected);
    }
};

// The .moc include below has to come after the class: Q_OBJECT in a .cpp file needs moc's output
// compiled into the same file.
DRIVETALLY_TEST_MAIN(MaintenanceTest)
#include "MaintenanceTest.moc"
