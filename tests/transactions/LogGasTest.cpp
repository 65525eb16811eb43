#include "FuelFixture.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "TestWorkspace.h"

#include "store/KeyCounters.h"
#include "transactions/FuelChain.h"
#include "transactions/Log.h"
#include "transactions/LogAdd.h"
#include "transactions/LogGas.h"
#include "transactions/TransactionListModel.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

// The fuel screen as a user meets it: adding and changing a fill-up, the date keys, the
// odometer question, the variance warning and the order of the messages, Cancel.
class LogGasTest : public QObject {
    Q_OBJECT

private:
    // A database with two automobiles: the sedan (purchased at 10,000, now at 10,600, with
    // fill-ups 501 on 12/1/26 at 10,300 and 502 on 12/10/26 at 10,600, 10 gallons each) and
    // a camper without fill-ups.
    struct Fixture {
        Fixture()
            : workspace(*env.ctx)
        {
            env.createOpenDatabase();
            const Database db = Database::open(env.ctx->CurrentDbPath);
            fuel::addAutomobile(db, 1, QStringLiteral("Family Sedan"), 10600);
            fuel::addAutomobile(db, 2, QStringLiteral("Camper"), 50000, 50000);
            fuel::addFillUp(db, 501, 1, QDate(2026, 12, 1), 10300, 10);
            fuel::addFillUp(db, 502, 1, QDate(2026, 12, 10), 10600, 10);
            db.exec(QStringLiteral(
                "UPDATE Log SET LogName = 'Corner Fuel', LogPrice = 3.199, LogCost = 31.99, "
                "LogOct = 87, LogComment = 'Full tank' WHERE LogKey = 501"));
            RecalcFuelEconomy(db, 1, false);
        }

        LogGas* add()
        {
            AddGasTransaction(workspace);
            return screen();
        }
        LogGas* modify(qint32 key)
        {
            ModifyGasTransaction(workspace, key);
            return screen();
        }
        LogGas* screen() const { return workspace.find<LogGas>(QStringLiteral("LogGas")); }
        Database db() const { return Database::open(env.ctx->CurrentDbPath); }
        QString autOdo() const
        {
            const Database d = db();
            return d
                .scalar(QStringLiteral(
                    "SELECT AutOdo || ' ' || ifnull(AutOdoDate, '-') FROM Aut WHERE AutKey = 1"))
                .toString();
        }

        TestEnv env;
        TestWorkspace workspace;
    };

    template <typename W = QLineEdit> static W* field(QWidget* screen, const char* name)
    {
        W* w = screen->findChild<W*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    static void type(QWidget* screen, const char* name, const QString& text)
    {
        auto* edit = field(screen, name);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    static void choose(QWidget* screen, const QString& automobile)
    {
        auto* box = field<QComboBox>(screen, "LogAut");
        box->setCurrentIndex(box->findText(automobile));
    }
    static void save(QWidget* screen) { field<QPushButton>(screen, "btnSave")->click(); }
    static QString caption(QWidget* screen, const char* name)
    {
        return field<QLabel>(screen, name)->text().remove(QLatin1Char('&'));
    }

private slots:
    void addAFillUp()
    {
        Fixture f;
        const qint32 lastKey = lastKey_(f);
        LogGas* screen = f.add();
        QVERIFY(screen);
        QCOMPARE(screen->logKey(), lastKey + 1);
        QCOMPARE(f.env.ctx->CurrentLogKey, lastKey + 1);
        QCOMPARE(field<QLabel>(screen, "lblHeading")->text(), QStringLiteral("Gasoline"));
        QCOMPARE(field(screen, "LogDate")->text(), QStringLiteral("12/15/26"));
        auto* automobile = field<QComboBox>(screen, "LogAut");
        QCOMPARE(automobile->currentIndex(), -1);
        QCOMPARE(automobile->count(), 2);
        QCOMPARE(automobile->itemText(0), QStringLiteral("Camper"));

        choose(screen, QStringLiteral("Family Sedan"));
        type(screen, "LogName", QStringLiteral("Highway Fuel"));
        type(screen, "LogOdo", QStringLiteral("10,950"));
        type(screen, "LogGal", QStringLiteral("12.3456"));
        type(screen, "LogPrice", QStringLiteral("1.25"));
        type(screen, "LogOct", QStringLiteral("89"));
        QTest::keyClicks(field<QPlainTextEdit>(screen, "LogComment"), QStringLiteral("Trip north"));
        QSignalSpy changed(&f.env.ctx->changes, &ChangeNotifier::transactionsChanged);
        save(screen);

        QCOMPARE(f.env.prompts.messages(), QStringList());
        QVERIFY(!f.screen());
        QCOMPARE(changed.count(), 1);
        const Database db = f.db();
        QSqlQuery q = db.query(
            QStringLiteral("SELECT LogType, LogAut, LogDate, LogMth, LogOdo, LogName, LogGal, "
                           "LogPrice, LogCost, LogOct, LogMileAccr, LogMPG, LogComment, LogUse "
                           "FROM Log WHERE LogKey = ?"),
            {lastKey + 1});
        QVERIFY(q.next());
        QStringList stored;
        for (int i = 0; i < 14; ++i)
            stored << q.value(i).toString();
        q.finish();
        QCOMPARE(stored,
            (QStringList {"Gas", "1", "2026-12-15", "12", "10950", "Highway Fuel", "12.346", "1.25",
                "15.43", "89", "350", "28.3", "Trip north",
                QString::number(f.env.ctx->CurrentUseKey)}));
        QCOMPARE(f.autOdo(), QStringLiteral("10950 2026-12-15"));
    }

    // Rounding touches only amounts above 0: a negative cost (a correction of an earlier
    // fill-up) is stored as the full product.
    void aNegativeCostIsNotRounded()
    {
        Fixture f;
        LogGas* screen = f.add();
        const qint32 key = screen->logKey();
        choose(screen, QStringLiteral("Family Sedan"));
        type(screen, "LogOdo", QStringLiteral("10600"));
        type(screen, "LogGal", QStringLiteral("-2"));
        type(screen, "LogPrice", QStringLiteral("1.2345"));
        save(screen);
        QCOMPARE(f.env.prompts.messages(), QStringList());
        const Database db = f.db();
        QSqlQuery q = db.query(
            QStringLiteral("SELECT LogGal, LogPrice, LogCost FROM Log WHERE LogKey = ?"), {key});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), -2.0);
        QCOMPARE(q.value(1).toDouble(), 1.234); // a half, to the even neighbour
        QCOMPARE(q.value(2).toDouble(), -2.469);
    }

    // ScreenCalc runs as the user leaves Gallons, Price or Cost.
    void leavingAnAmountCalculates()
    {
        Fixture f;
        LogGas* screen = f.add();
        // Focus moves only inside the active window.
        f.workspace.area().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.workspace.area()));
        auto* gallons = field(screen, "LogGal");
        auto* price = field(screen, "LogPrice");
        auto* cost = field(screen, "LogCost");
        gallons->setFocus();
        QTest::keyClicks(gallons, QStringLiteral("12.3456"));
        price->setFocus();
        QCOMPARE(gallons->text(), QStringLiteral("12.346"));
        QTest::keyClicks(price, QStringLiteral("1.25"));
        cost->setFocus();
        QCOMPARE(price->text(), QStringLiteral("1.250"));
        QCOMPARE(cost->text(), QStringLiteral("$15.43"));
        // A typed cost gives way to the product as the user leaves it.
        QTest::keyClicks(cost, QStringLiteral("20"));
        gallons->setFocus();
        QCOMPARE(cost->text(), QStringLiteral("$15.43"));
    }

    void dateKeys_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        // A stepped date shows its four-digit year.
        QTest::newRow("+ a day forward") << "12/15/26"
                                         << "+"
                                         << "12/16/2026";
        QTest::newRow("- twice") << "12/15/26"
                                 << "--"
                                 << "12/13/2026";
        QTest::newRow("over the year's end") << "12/31/26"
                                             << "+"
                                             << "1/1/2027";
        QTest::newRow("out of the two-digit window") << "12/31/45"
                                                     << "+"
                                                     << "1/1/2046";
        QTest::newRow("not a date: today first") << "someday"
                                                 << "+"
                                                 << "12/16/2026";
        QTest::newRow("empty: today first") << ""
                                            << "-"
                                            << "12/14/2026";
        QTest::newRow("other keys are typed") << ""
                                              << "3/7/26"
                                              << "3/7/26";
    }

    void dateKeys()
    {
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        Fixture f;
        LogGas* screen = f.add();
        auto* date = field(screen, "LogDate");
        date->setText(start);
        QTest::keyClicks(date, keys);
        QCOMPARE(date->text(), expected);
        if (keys.contains(QLatin1Char('+')) || keys.contains(QLatin1Char('-')))
            QCOMPARE(date->selectedText(), expected);
    }

    void cancelUsesUpTheKey()
    {
        Fixture f;
        const qint32 lastKey = lastKey_(f);
        QSignalSpy changed(&f.env.ctx->changes, &ChangeNotifier::transactionsChanged);
        LogGas* screen = f.add();
        choose(screen, QStringLiteral("Family Sedan"));
        type(screen, "LogOdo", QStringLiteral("10900"));
        field<QPushButton>(screen, "btnCancel")->click();
        QVERIFY(!f.screen());
        QCOMPARE(lastKey_(f), lastKey + 1);
        QCOMPARE(
            f.db()
                .scalar(QStringLiteral("SELECT count(*) FROM Log WHERE LogKey = ?"), {lastKey + 1})
                .toInt(),
            0);
        QCOMPARE(f.autOdo(), QStringLiteral("10600 -"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(f.add()->logKey(), lastKey + 2);
    }

    // Only an added fill-up may move the automobile's odometer; below the recorded reading the
    // user is asked, No by default.
    void odometerOffer_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("odometer");
        QTest::addColumn<QString>("answer"); // "" = the default answer
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("autOdo");
        QTest::newRow("adding above: taken") << true << "10,700"
                                             << "" << false << "10700 2026-12-15";
        QTest::newRow("adding equal: taken") << true << "10600"
                                             << "" << false << "10600 2026-12-15";
        QTest::newRow("adding below: No by default") << true << "10,400"
                                                     << "" << true << "10600 -";
        QTest::newRow("adding below: Yes") << true << "10,400"
                                           << "yes" << true << "10400 2026-12-15";
        // An empty odometer is stored as 0, but no reading was typed: nothing to offer.
        QTest::newRow("adding without odometer: not asked") << true << ""
                                                            << "yes" << false << "10600 -";
        QTest::newRow("adding a typed 0: asked") << true << "0"
                                                 << "" << true << "10600 -";
        QTest::newRow("modifying below: never asked") << false << "10,400"
                                                      << "" << false << "10600 -";
        QTest::newRow("modifying above: never taken") << false << "10,900"
                                                      << "" << false << "10600 -";
    }

    void odometerOffer()
    {
        QFETCH(bool, adding);
        QFETCH(QString, odometer);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(QString, autOdo);
        Fixture f;
        LogGas* screen = adding ? f.add() : f.modify(502);
        choose(screen, QStringLiteral("Family Sedan"));
        type(screen, "LogOdo", odometer);
        type(screen, "LogGal", QString()); // no economy, so no variance warning
        if (answer == QLatin1String("yes"))
            f.env.prompts.queueYes();
        save(screen);
        QVERIFY(!f.screen());
        if (asked) {
            QCOMPARE(f.env.prompts.shown().size(), 1);
            const ScriptedPrompts::Shown question = f.env.prompts.shown().first();
            QCOMPARE(question.kind, ScriptedPrompts::Shown::Kind::Question);
            QCOMPARE(question.text,
                QStringLiteral(
                    "You have recorded a mileage (%1) that is below what is currently recorded "
                    "(10,600) as the current mileage.  Should the automobile's current mileage "
                    "be updated to this transactions mileage?")
                    .arg(odometer));
            QCOMPARE(question.icon, Prompts::Icon::Information);
            QCOMPARE(question.defaultAnswer, Prompts::Answer::No);
        } else {
            QCOMPARE(f.env.prompts.messages(), QStringList());
        }
        QCOMPARE(f.autOdo(), autOdo);
    }

    // A fill-up entered between two others: first the odometer question, then the warning,
    // which weighs only the fill-ups up to its date; the one after it is measured anew.
    void questionThenVarianceWarning_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("warned");
        QTest::newRow("variance not set: 10") << QString() << true;
        QTest::newRow("variance 25: equal, no warning") << "25" << false;
    }

    void questionThenVarianceWarning()
    {
        QFETCH(QString, setting);
        QFETCH(bool, warned);
        Fixture f;
        if (!setting.isEmpty())
            f.env.settings->setValue(QStringLiteral("Options"), QStringLiteral("MPGCoef"), setting);
        LogGas* screen = f.add();
        choose(screen, QStringLiteral("Family Sedan"));
        type(screen, "LogDate", QStringLiteral("12/5/26"));
        type(screen, "LogOdo", QStringLiteral("10450"));
        type(screen, "LogGal", QStringLiteral("7.5"));
        save(screen);

        QStringList expected {QStringLiteral("You have recorded a mileage (10,450) that is below "
                                             "what is currently recorded (10,600) as the "
                                             "current mileage.  Should the automobile's current "
                                             "mileage be updated to this transactions mileage?")};
        if (warned)
            expected << QStringLiteral(
                "This transaction with a Miles/Gallon of 20.0 is below your total current "
                "average of 25.0 by 25.0%.  This could be a sign of a possible problem or "
                "just a change in use.");
        QCOMPARE(f.env.prompts.messages(), expected);
        if (warned)
            QCOMPARE(f.env.prompts.shown().last().icon, Prompts::Icon::None);
        const Database db = f.db();
        QCOMPARE(fuel::chainEntry(db, lastKey_(f)), QStringLiteral("150 20.0"));
        QCOMPARE(fuel::chainEntry(db, 502), QStringLiteral("150 15.0"));
    }

    void modifyAFillUp()
    {
        Fixture f;
        const qint32 lastKey = lastKey_(f);
        LogGas* screen = f.modify(501);
        QVERIFY(screen);
        QCOMPARE(f.env.ctx->CurrentLogKey, 501);
        const QStringList shown {field<QComboBox>(screen, "LogAut")->currentText(),
            field(screen, "LogDate")->text(), field(screen, "LogName")->text(),
            field(screen, "LogOdo")->text(), field(screen, "LogGal")->text(),
            field(screen, "LogPrice")->text(), field(screen, "LogCost")->text(),
            field(screen, "LogOct")->text(),
            field<QPlainTextEdit>(screen, "LogComment")->toPlainText()};
        QCOMPARE(shown,
            (QStringList {"Family Sedan", "12/1/2026", "Corner Fuel", "10,300", "10.000", "3.199",
                "$31.99", "87", "Full tank"}));

        type(screen, "LogGal", QStringLiteral("12"));
        save(screen);
        QVERIFY(!f.screen());
        QCOMPARE(f.env.prompts.messages(), QStringList());
        QCOMPARE(lastKey_(f), lastKey); // no key is taken to change a fill-up
        const Database db = f.db();
        QCOMPARE(fuel::chainEntry(db, 501), QStringLiteral("300 25.0"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT LogCost FROM Log WHERE LogKey = 501")).toDouble(),
            38.39);
    }

    void validationFailureKeepsTheScreen()
    {
        Fixture f;
        LogGas* screen = f.add();
        screen->activateWindow();
        type(screen, "LogOdo", QStringLiteral("10900"));
        save(screen);
        QCOMPARE(f.env.prompts.messages(),
            QStringList {QStringLiteral("Automobile is a required field")});
        QCOMPARE(f.env.prompts.shown().first().icon, Prompts::Icon::Information);
        QCOMPARE(f.screen(), screen);
        QCOMPARE(screen->focusWidget(), field<QComboBox>(screen, "LogAut"));
        QCOMPARE(field(screen, "LogOdo")->text(), QStringLiteral("10900"));
        QCOMPARE(
            f.db().scalar(QStringLiteral("SELECT count(*) FROM Log WHERE LogType = 'Gas'")).toInt(),
            2);
    }

    void captions_data()
    {
        QTest::addColumn<bool>("metric");
        QTest::addColumn<QStringList>("captions"); // lblLogOdo, lblLogGal, lblLogPrice
        QTest::addColumn<QString>("odometerMessage");
        QTest::newRow("US") << false << QStringList {"Odometer", "Gallons", "Price/Gallon"}
                            << "Odometer is not a valid number";
        QTest::newRow("metric") << true << QStringList {"Kilometers", "Liters", "Price/Liter"}
                                << "Kilometers is not a valid number";
    }

    void captions()
    {
        QFETCH(bool, metric);
        QFETCH(QStringList, captions);
        QFETCH(QString, odometerMessage);
        Fixture f;
        f.env.settings->setValue(
            QStringLiteral("Options"), QStringLiteral("USMeas"), metric ? "1" : "0");
        LogGas* screen = f.add();
        QCOMPARE((QStringList {caption(screen, "lblLogOdo"), caption(screen, "lblLogGal"),
                     caption(screen, "lblLogPrice")}),
            captions);
        choose(screen, QStringLiteral("Camper"));
        type(screen, "LogOdo", QStringLiteral("many"));
        save(screen);
        QCOMPARE(f.env.prompts.messages(), QStringList {odometerMessage});
    }

    void tabOrderAndHelp()
    {
        Fixture f;
        LogGas* screen = f.add();
        QStringList order;
        QWidget* w = field<QComboBox>(screen, "LogAut");
        for (int i = 0; i < 11; ++i) {
            order << w->objectName();
            do
                w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus) || w->objectName().isEmpty());
        }
        QCOMPARE(order,
            (QStringList {"LogAut", "LogDate", "LogName", "LogOdo", "LogGal", "LogPrice", "LogCost",
                "LogOct", "LogComment", "btnSave", "btnCancel"}));
        const QList<QMenu*> menus = screen->menus();
        QCOMPARE(menus.size(), 1);
        menus[0]->actions().value(0)->trigger();
        QCOMPARE(f.workspace.helpRequests.size(), 1);
        QCOMPARE(f.workspace.helpRequests[0].context, 50);
    }

    // The database gone from under an open screen: one message, the screen stays.
    void storeErrorIsShownOnce()
    {
        Fixture f;
        LogGas* screen = f.add();
        choose(screen, QStringLiteral("Family Sedan"));
        QVERIFY(QFile::remove(f.env.ctx->CurrentDbPath));
        save(screen);
        QCOMPARE(f.env.prompts.messages(),
            QStringList {
                QStringLiteral("Drivetally could not finish this because the database file is no "
                               "longer there.  Nothing of it was saved.")});
        QCOMPARE(f.screen(), screen);
    }

    // The transaction list leads to the fuel screen, and deleting a fill-up there mends the
    // chain: the next fill-up reaches back to the one before the deleted one.
    void fromTheTransactionList()
    {
        Fixture f;
        fuel::addFillUp(f.db(), 503, 1, QDate(2026, 12, 12), 10900, 10);
        RecalcFuelEconomy(f.db(), 1, false);
        QCOMPARE(fuel::chainEntry(f.db(), 503), QStringLiteral("300 30.0"));
        f.workspace.openScreen(new Log(f.workspace), Workspace::Size::Maximized);
        Log* log = f.workspace.find<Log>(QStringLiteral("Log"));
        auto* grid = log->findChild<QTableView*>(QStringLiteral("DBGrid1"));
        QAbstractItemModelTester tester(grid->model());
        const auto select = [&](qint32 key) { grid->selectRow(log->model()->rowOf(key)); };

        auto* addGas = log->findChild<QAction*>(QStringLiteral("mnuTransAddGas"));
        QVERIFY(addGas->isEnabled());
        QCOMPARE(addGas->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
        QVERIFY(LogAdd(nullptr).findChild<QPushButton*>(QStringLiteral("btnGas"))->isEnabled());
        addGas->trigger();
        QVERIFY(f.screen());
        field<QPushButton>(f.screen(), "btnCancel")->click();

        select(501);
        log->findChild<QAction*>(QStringLiteral("mnuTransModify"))->trigger();
        QVERIFY(f.screen());
        QCOMPARE(f.screen()->logKey(), 501);
        QCOMPARE(field(f.screen(), "LogOdo")->text(), QStringLiteral("10,300"));
        field<QPushButton>(f.screen(), "btnCancel")->click();

        select(502);
        log->deleteSelected();
        QCOMPARE(f.env.prompts.messages().size(), 1); // the question, answered Yes by default
        QCOMPARE(
            f.db().scalar(QStringLiteral("SELECT count(*) FROM Log WHERE LogKey = 502")).toInt(),
            0);
        QCOMPARE(fuel::chainEntry(f.db(), 503), QStringLiteral("600 60.0"));
        QCOMPARE(f.autOdo(), QStringLiteral("10600 -"));
    }

private:
    static qint32 lastKey_(const Fixture& f) { return lastKey(f.db(), KeyCounter::Log); }
};

DRIVETALLY_TEST_MAIN(LogGasTest)
#include "LogGasTest.moc"
