#include "TaskFixture.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "store/StoreError.h"
#include "tasks/TaskTableModel.h"
#include "tasks/Tasks.h"

#include <QAbstractItemModelTester>
#include <QTest>

// Tasks as the editor and the list keep them: the checks, what a save stores (and tidies in
// every other task), deletion with its refusal and question, and the list's grid.
class TasksTest : public QObject {
    Q_OBJECT

private:
    static TaskForm form(const QString& description, const QString& type = QStringLiteral("M"),
        const QString& months = {}, const QString& miles = {}, bool check = true)
    {
        return TaskForm {description, type, check, months, miles};
    }

private slots:
    void validation_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("months");
        QTest::addColumn<QString>("miles");
        QTest::addColumn<bool>("metric");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        const QString d50(50, QLatin1Char('d'));
        QTest::newRow("all good") << "Rotate Tires"
                                  << "M"
                                  << "6"
                                  << "7,500" << false << ""
                                  << "";
        QTest::newRow("intervals may stay empty") << "Wax"
                                                  << "A"
                                                  << ""
                                                  << "" << false << ""
                                                  << "";
        QTest::newRow("50 characters") << d50 << "S"
                                       << ""
                                       << "" << false << ""
                                       << "";
        QTest::newRow("empty") << ""
                               << "M"
                               << ""
                               << "" << false << "Description is a required field"
                               << "CatDesc";
        QTest::newRow("leading blank sorts before 0")
            << " Wax"
            << "M"
            << ""
            << "" << false << "Description is a required field"
            << "CatDesc";
        QTest::newRow("51 characters") << d50 + "d"
                                       << "M"
                                       << ""
                                       << "" << false << "Description cannot excede 50 characters"
                                       << "CatDesc";
        QTest::newRow("no type before bad months") << "Wax"
                                                   << ""
                                                   << "x"
                                                   << "" << false << "Type is a required field"
                                                   << "cboxType";
        QTest::newRow("months") << "Wax"
                                << "A"
                                << "six"
                                << "x" << false << "Occurence Months is not a valid number"
                                << "CatOccMths";
        QTest::newRow("months beyond the field")
            << "Wax"
            << "A"
            << "3000000000"
            << "" << false << "Occurence Months is not a valid number"
            << "CatOccMths";
        QTest::newRow("miles") << "Wax"
                               << "A"
                               << ""
                               << "1.2.3" << false << "Occurence Miles is not a valid number"
                               << "CatOccMile";
        QTest::newRow("kilometres") << "Wax"
                                    << "A"
                                    << ""
                                    << "far" << true << "Occurence Kilometers is not a valid number"
                                    << "CatOccMile";
    }

    void validation()
    {
        QFETCH(QString, description);
        QFETCH(QString, type);
        QFETCH(QString, months);
        QFETCH(QString, miles);
        QFETCH(bool, metric);
        QFETCH(QString, message);
        QFETCH(QString, field);
        TestEnv env;
        const Validation result = validateTask(form(description, type, months, miles), metric);
        if (message.isEmpty())
            QVERIFY2(!result, qPrintable(result ? result->message : QString()));
        else
            QCOMPARE(result, Validation(ValidationFailure {message, field}));
    }

    void saveStoresWhatWasTyped_data()
    {
        QTest::addColumn<QString>("months");
        QTest::addColumn<QString>("miles");
        QTest::addColumn<bool>("check");
        QTest::addColumn<QVariant>("storedMonths");
        QTest::addColumn<QVariant>("storedMiles");
        QTest::addColumn<QString>("storedCheck");
        QTest::newRow("both empty") << ""
                                    << "" << true << QVariant() << QVariant() << "Yes";
        QTest::newRow("zeros are no interval") << "0"
                                               << "0" << true << QVariant() << QVariant() << "Yes";
        QTest::newRow("grouped, halves to even")
            << "2.5"
            << "7,500" << false << QVariant(2) << QVariant(7500) << "No ";
        QTest::newRow("only miles") << ""
                                    << "$3,000" << false << QVariant() << QVariant(3000) << "No ";
    }

    void saveStoresWhatWasTyped()
    {
        QFETCH(QString, months);
        QFETCH(QString, miles);
        QFETCH(bool, check);
        QFETCH(QVariant, storedMonths);
        QFETCH(QVariant, storedMiles);
        QFETCH(QString, storedCheck);
        TestEnv env;
        env.createOpenDatabase();
        Database db = Database::open(env.ctx->CurrentDbPath);
        const qint32 car = fixture::addAutomobile(db, QStringLiteral("Sedan"));
        const qint32 key = reserveTaskKey(db);
        saveTask(db, TaskSaveMode::Add, key, car, 7,
            form(QStringLiteral("Wax"), QStringLiteral("A"), months, miles, check));

        QSqlQuery q = db.query(
            QStringLiteral("SELECT CatUse, CatAut, CatDesc, CatTyp, CatChk, CatOccMths, "
                           "CatOccMile, CatLstDate, CatLstMile FROM AutCat WHERE CatKey = ?"),
            {key});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 7);
        QCOMPARE(q.value(1).toInt(), car);
        QCOMPARE(q.value(2).toString(), QStringLiteral("Wax"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("A"));
        QCOMPARE(q.value(4).toString(), storedCheck);
        QCOMPARE(q.value(5).isNull(), storedMonths.isNull());
        QCOMPARE(q.value(6).isNull(), storedMiles.isNull());
        if (!storedMonths.isNull())
            QCOMPARE(q.value(5).toInt(), storedMonths.toInt());
        if (!storedMiles.isNull())
            QCOMPARE(q.value(6).toInt(), storedMiles.toInt());
        QVERIFY(q.value(7).isNull());
        QVERIFY(q.value(8).isNull());
    }

    // Older files keep 0 for "no interval": any save clears them in every automobile's tasks,
    // and a modify leaves the task's owner and last occurrence alone.
    void anySaveClearsZeroIntervalsEverywhere()
    {
        TestEnv env;
        env.createOpenDatabase();
        Database db = Database::open(env.ctx->CurrentDbPath);
        const qint32 sedan = fixture::addAutomobile(db, QStringLiteral("Sedan"));
        const qint32 wagon = fixture::addAutomobile(db, QStringLiteral("Wagon"));
        const qint32 zeros = fixture::addTask(db, wagon, QStringLiteral("Old"), 0, 0);
        const qint32 months = fixture::addTask(db, wagon, QStringLiteral("Months"), 6, 0);
        const qint32 mine = fixture::addTask(db, sedan, QStringLiteral("Mine"), 1, 1);
        db.exec(
            QStringLiteral(
                "UPDATE AutCat SET CatLstDate = '2026-03-01', CatLstMile = 900 WHERE CatKey = ?"),
            {mine});

        saveTask(db, TaskSaveMode::Modify, mine, sedan, 3,
            form(QStringLiteral("Mine too"), QStringLiteral("R"), "2", "2"));

        const auto count = [&](const char* where) {
            return fixture::value(
                db, QStringLiteral("SELECT count(*) FROM AutCat WHERE ") + QLatin1String(where))
                .toInt();
        };
        QCOMPARE(count("CatOccMths = 0 OR CatOccMile = 0"), 0);
        QVERIFY(fixture::value(
            db, QStringLiteral("SELECT CatOccMths FROM AutCat WHERE CatKey = ?"), {zeros})
                    .isNull());
        QCOMPARE(fixture::value(
                     db, QStringLiteral("SELECT CatOccMths FROM AutCat WHERE CatKey = ?"), {months})
                     .toInt(),
            6);
        QCOMPARE(fixture::lastOccurrence(db, mine), QStringLiteral("2026-03-01/900"));
        QCOMPARE(fixture::value(db,
                     QStringLiteral("SELECT CatAut || CatDesc || CatTyp || CatUse FROM AutCat "
                                    "WHERE CatKey = ?"),
                     {mine})
                     .toString(),
            QString::number(sedan) + QStringLiteral("Mine tooR3"));
    }

    void aKeyTakenForAnAddIsUsedUp()
    {
        TestEnv env;
        env.createOpenDatabase();
        Database db = Database::open(env.ctx->CurrentDbPath);
        const qint32 car = fixture::addAutomobile(db, QStringLiteral("Sedan"));
        const qint32 cancelled = reserveTaskKey(db);
        const qint32 next = reserveTaskKey(db);
        QCOMPARE(next, cancelled + 1);
        saveTask(db, TaskSaveMode::Add, next, car, 1, form(QStringLiteral("Wax")));
        QCOMPARE(fixture::value(db, QStringLiteral("SELECT group_concat(CatKey) FROM AutCat"))
                     .toString(),
            QString::number(next));
    }

    void modifyingAVanishedTaskFails()
    {
        TestEnv env;
        env.createOpenDatabase();
        Database db = Database::open(env.ctx->CurrentDbPath);
        QVERIFY_THROWS_EXCEPTION(
            StoreError, saveTask(db, TaskSaveMode::Modify, 42, 1, 1, form(QStringLiteral("Wax"))));
        QCOMPARE(fixture::value(db, QStringLiteral("SELECT count(*) FROM AutCat")).toInt(), 0);
    }

    void deleteAsksOrRefuses_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("in use") << true << true
                                << "Change Oil & Filter tasks is in use by a maintenance "
                                   "transaction and cannot be deleted"
                                << false;
        QTest::newRow("answered No")
            << false << false << "Are you sure you want to delete the Change Oil & Filter task?"
            << false;
        QTest::newRow("answered Yes")
            << false << true << "Are you sure you want to delete the Change Oil & Filter task?"
            << true;
    }

    void deleteAsksOrRefuses()
    {
        QFETCH(bool, linked);
        QFETCH(bool, answer);
        QFETCH(QString, message);
        QFETCH(bool, deleted);
        TestEnv env;
        env.createOpenDatabase();
        Database db = Database::open(env.ctx->CurrentDbPath);
        const qint32 car = fixture::addAutomobile(db, QStringLiteral("Sedan"));
        const QString description = QStringLiteral("Change Oil & Filter");
        const qint32 task = fixture::addTask(db, car, description);
        if (linked)
            db.exec(QStringLiteral("INSERT INTO LogCat VALUES (1, 1, ?, 99, ?)"), {car, task});
        answer ? env.prompts.queueYes() : env.prompts.queueNo();

        QCOMPARE(DeleteTask(db, env.prompts, task, description), deleted);
        QCOMPARE(env.prompts.messages(), QStringList {message});
        const ScriptedPrompts::Shown shown = env.prompts.shown().constFirst();
        QCOMPARE(shown.icon, Prompts::Icon::Information);
        QCOMPARE(shown.kind,
            linked ? ScriptedPrompts::Shown::Kind::Inform : ScriptedPrompts::Shown::Kind::Question);
        QCOMPARE(fixture::value(db, QStringLiteral("SELECT count(*) FROM AutCat")).toInt(),
            deleted ? 0 : 1);
    }

    void gridShowsTheListColumns_data()
    {
        QTest::addColumn<bool>("metric");
        QTest::addColumn<QStringList>("headings");
        QTest::newRow("miles") << false
                               << QStringList {"                         Description", "Type",
                                      "Check", "Occur Months", "Occur Miles    ", "Last Date ",
                                      "Last Mileage  "};
        QTest::newRow("kilometres")
            << true
            << QStringList {"                         Description", "Type", "Check", "Occur Months",
                   "Occur Kilometers", "Last Date ", "Last Kilometers "};
    }

    void gridShowsTheListColumns()
    {
        QFETCH(bool, metric);
        QFETCH(QStringList, headings);
        TestEnv env;
        env.createOpenDatabase();
        Database db = Database::open(env.ctx->CurrentDbPath);
        const qint32 car = fixture::addAutomobile(db, QStringLiteral("Sedan"));
        const qint32 other = fixture::addAutomobile(db, QStringLiteral("Wagon"));
        fixture::addTask(
            db, car, QStringLiteral("wax exterior"), 0, QVariant(), QStringLiteral("A"));
        const qint32 oil = fixture::addTask(db, car, QStringLiteral("Change Oil"), 3, 3000);
        fixture::addTask(db, other, QStringLiteral("Another car's"), 1, 1);
        db.exec(QStringLiteral(
                    "UPDATE AutCat SET CatLstDate = '2026-11-02', CatLstMile = 123456, CatUse = 4 "
                    "WHERE CatKey = ?"),
            {oil});

        TaskTableModel model(metric);
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(tasksOfAutomobile(db, car));
        QStringList shownHeadings;
        for (int c = 0; c < model.columnCount(); ++c)
            shownHeadings << model.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(shownHeadings, headings);
        QCOMPARE(model.rowCount(), 2);
        QStringList first;
        for (int c = 0; c < model.columnCount(); ++c)
            first << model.index(0, c).data().toString();
        QCOMPARE(
            first, (QStringList {"Change Oil", "M", "Yes", "3", "3,000", "11/2/26", "123,456"}));
        // The keys are the row's, for the buttons, and no column a screen reader would read.
        QCOMPARE(model.rows().at(0).key, oil);
        QCOMPARE(model.rows().at(0).use, 4);
        QCOMPARE(model.rows().at(0).autKey, car);
        QCOMPARE(model.index(1, TaskTableModel::ColDescription).data().toString(),
            QStringLiteral("wax exterior"));
        QCOMPARE(model.index(1, TaskTableModel::ColMonths).data().toString(), QStringLiteral("0"));
        QCOMPARE(model.index(1, TaskTableModel::ColMiles).data().toString(), QString());
        QCOMPARE(model.index(1, TaskTableModel::ColLastDate).data().toString(), QString());
    }
};

DRIVETALLY_TEST_MAIN(TasksTest)
#include "TasksTest.moc"
