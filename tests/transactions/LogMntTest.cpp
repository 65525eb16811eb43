#include "../tasks/TaskFixture.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "TestWorkspace.h"

#include "tasks/AutTskU.h"
#include "transactions/Log.h"
#include "transactions/LogMnt.h"
#include "transactions/LogOth.h"
#include "transactions/Maintenance.h"
#include "transactions/OdometerOffer.h"
#include "transactions/TransactionListModel.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

// The maintenance and other-expense screens as a user works them: the two task lists and the
// locked automobile box, "Create New", saving with the odometer offer, and modifying.
class LogMntTest : public QObject {
    Q_OBJECT

private:
    struct Screens {
        Screens()
            : ws(*env.ctx)
        {
            env.createOpenDatabase();
            env.ctx->CurrentUseKey = 2;
            Database db = Database::open(env.ctx->CurrentDbPath);
            sedan = fixture::addAutomobile(db, QStringLiteral("Sedan"), 20000);
            wagon = fixture::addAutomobile(db, QStringLiteral("Wagon"), 5000);
            oil = fixture::addTask(db, sedan, QStringLiteral("Change Oil"));
            tires = fixture::addTask(db, sedan, QStringLiteral("rotate tires"));
            air = fixture::addTask(db, sedan, QStringLiteral("Air Filter"));
            wash = fixture::addTask(db, wagon, QStringLiteral("Wash"));
        }
        ChildScreen* screen(const char* name) const { return ws.findScreen(QLatin1String(name)); }
        template <typename W> W* field(const char* screenName, const char* name) const
        {
            ChildScreen* s = screen(screenName);
            return s ? s->findChild<W*>(QLatin1String(name)) : nullptr;
        }
        QListWidget* list(const char* name) const { return field<QListWidget>("LogMnt", name); }
        QComboBox* automobile(const char* screenName = "LogMnt") const
        {
            return field<QComboBox>(screenName, "LogAut");
        }
        void choose(const QString& name, const char* screenName = "LogMnt")
        {
            automobile(screenName)->setCurrentIndex(automobile(screenName)->findText(name));
        }
        void click(const char* screenName, const char* button)
        {
            field<QPushButton>(screenName, button)->click();
        }
        // The entries of a list as "text=key".
        QStringList entries(const char* name) const
        {
            QStringList out;
            const QListWidget* l = list(name);
            for (int r = 0; r < l->count(); ++r)
                out << QStringLiteral("%1=%2")
                           .arg(l->item(r)->text())
                           .arg(l->item(r)->data(Qt::UserRole).toInt());
            return out;
        }
        void pick(const char* listName, const QString& text)
        {
            QListWidget* l = list(listName);
            l->setCurrentItem(l->findItems(text, Qt::MatchExactly).value(0));
        }
        // A double-click on an entry, as the user gives it: the entry is chosen by the press.
        void doubleClick(const char* listName, const QString& text)
        {
            QListWidget* l = list(listName);
            QCoreApplication::processEvents(); // the lists were just shown: let them lay out
            const QPoint at
                = l->visualItemRect(l->findItems(text, Qt::MatchExactly).value(0)).center();
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
        }
        QString entry(const QString& text, qint32 key) const
        {
            return QStringLiteral("%1=%2").arg(text).arg(key);
        }
        Database db() const { return Database::open(env.ctx->CurrentDbPath); }

        TestEnv env;
        TestWorkspace ws;
        qint32 sedan = 0;
        qint32 wagon = 0;
        qint32 oil = 0;
        qint32 tires = 0;
        qint32 air = 0;
        qint32 wash = 0;
    };

private slots:
    // The task area stays hidden until an automobile is chosen; choosing another refills it.
    void choosingAnAutomobileFillsTheSortedLists()
    {
        Screens s;
        AddMaintenanceTransaction(s.ws);
        QVERIFY(s.screen("LogMnt"));
        QCOMPARE(s.env.ctx->MntMode, qint16(1));
        QCOMPARE(s.env.ctx->CurrentLogKey, lastKey(s.db(), KeyCounter::Log));
        QCOMPARE(s.field<QLineEdit>("LogMnt", "LogDate")->text(), QStringLiteral("12/15/26"));
        QCOMPARE(s.automobile()->currentIndex(), -1);
        for (const char* hidden :
            {"lstAvail", "lstSelect", "btnAdd", "btnRemove", "btnCrtNew", "Line1"})
            QVERIFY2(s.field<QWidget>("LogMnt", hidden)->isHidden(), hidden);

        s.choose(QStringLiteral("Sedan"));
        QVERIFY(s.list("lstAvail")->isVisible());
        QVERIFY(s.field<QWidget>("LogMnt", "btnCrtNew")->isVisible());
        QCOMPARE(s.entries("lstAvail"),
            (QStringList {s.entry("Air Filter", s.air), s.entry("Change Oil", s.oil),
                s.entry("rotate tires", s.tires)}));
        QCOMPARE(s.entries("lstSelect"), QStringList());
        QCOMPARE(s.env.ctx->CurrentAutKey, s.sedan);

        s.choose(QStringLiteral("Wagon"));
        QCOMPARE(s.entries("lstAvail"), QStringList {s.entry("Wash", s.wash)});
        QCOMPARE(s.env.ctx->CurrentAutKey, s.wagon);
    }

    // "Add >>" and "<< Remove" (buttons and double-clicks) move one entry with its key and
    // lock the automobile box while anything is selected.
    void movingTasksLocksTheAutomobile()
    {
        Screens s;
        AddMaintenanceTransaction(s.ws);
        s.choose(QStringLiteral("Sedan"));
        s.click("LogMnt", "btnAdd");
        s.click("LogMnt", "btnRemove");
        QCOMPARE(s.env.prompts.messages(),
            (QStringList {
                "Please select at least one maintenance detail from the available list before "
                "pressing the add button",
                "Please select at least one maintenance detail from the selected list before "
                "pressing the remove button"}));
        QVERIFY(s.automobile()->isEnabled());

        s.pick("lstAvail", QStringLiteral("rotate tires"));
        s.click("LogMnt", "btnAdd");
        QCOMPARE(s.entries("lstSelect"), QStringList {s.entry("rotate tires", s.tires)});
        QVERIFY(!s.automobile()->isEnabled());
        s.doubleClick("lstAvail", QStringLiteral("Air Filter"));
        QCOMPARE(s.entries("lstSelect"),
            (QStringList {s.entry("Air Filter", s.air), s.entry("rotate tires", s.tires)}));
        QCOMPARE(s.entries("lstAvail"), QStringList {s.entry("Change Oil", s.oil)});

        s.pick("lstSelect", QStringLiteral("rotate tires"));
        s.click("LogMnt", "btnRemove");
        QVERIFY(!s.automobile()->isEnabled());
        s.doubleClick("lstSelect", QStringLiteral("Air Filter"));
        QCOMPARE(s.entries("lstSelect"), QStringList());
        QVERIFY(s.automobile()->isEnabled());
        QCOMPARE(s.entries("lstAvail"),
            (QStringList {s.entry("Air Filter", s.air), s.entry("Change Oil", s.oil),
                s.entry("rotate tires", s.tires)}));
        QCOMPARE(s.env.prompts.messages().size(), 2);
    }

    // A task made with "Create New" belongs to the chosen automobile and arrives in Available;
    // the user's choice in Selected stays, and only selected tasks are linked on Save.
    void createNewPutsTheTaskInAvailable()
    {
        Screens s;
        AddMaintenanceTransaction(s.ws);
        const qint32 logKey = s.env.ctx->CurrentLogKey;
        s.choose(QStringLiteral("Wagon"));
        s.pick("lstAvail", QStringLiteral("Wash"));
        s.click("LogMnt", "btnAdd");
        s.click("LogMnt", "btnCrtNew");
        QVERIFY(s.screen("AutTskU"));
        const qint32 newKey = s.env.ctx->CurrentCatKey;
        s.field<QLineEdit>("AutTskU", "CatDesc")->setText(QStringLiteral("Detail Interior"));
        auto* type = s.field<QComboBox>("AutTskU", "cboxType");
        type->setCurrentIndex(type->findText(QStringLiteral("Appearance")));
        s.click("AutTskU", "btnSave");

        QVERIFY(!s.screen("AutTskU"));
        QCOMPARE(s.entries("lstAvail"), QStringList {s.entry("Detail Interior", newKey)});
        QCOMPARE(s.entries("lstSelect"), QStringList {s.entry("Wash", s.wash)});
        QCOMPARE(fixture::value(
                     s.db(), QStringLiteral("SELECT CatAut FROM AutCat WHERE CatKey = ?"), {newKey})
                     .toInt(),
            s.wagon);

        s.field<QLineEdit>("LogMnt", "LogOdo")->setText(QStringLiteral("5,100"));
        s.click("LogMnt", "btnSave");
        QVERIFY(!s.screen("LogMnt"));
        QCOMPARE(fixture::value(s.db(),
                     QStringLiteral("SELECT group_concat(CatCat) FROM LogCat WHERE CatLog = ?"),
                     {logKey})
                     .toInt(),
            s.wash);
        QCOMPARE(fixture::lastOccurrence(s.db(), newKey), QStringLiteral("-/-"));
    }

    // Adding: the checks first, then the odometer question (No by default) before anything
    // is written, then the transaction, its links and its tasks' last occurrence.
    void addingSavesEverythingAfterTheOffer()
    {
        Screens s;
        QSignalSpy transactions(&s.env.ctx->changes, &ChangeNotifier::transactionsChanged);
        QSignalSpy tasks(&s.env.ctx->changes, &ChangeNotifier::tasksChanged);
        AddMaintenanceTransaction(s.ws);
        const qint32 logKey = s.env.ctx->CurrentLogKey;
        s.click("LogMnt", "btnSave");
        QCOMPARE(s.env.prompts.messages(), QStringList {"Automobile is a required field"});
        QCOMPARE(s.screen("LogMnt")->focusWidget(), s.automobile());

        s.choose(QStringLiteral("Sedan"));
        s.pick("lstAvail", QStringLiteral("Change Oil"));
        s.click("LogMnt", "btnAdd");
        s.field<QLineEdit>("LogMnt", "LogDate")->setText(QStringLiteral("12/1/26"));
        s.field<QLineEdit>("LogMnt", "LogName")->setText(QStringLiteral("Corner Garage"));
        s.field<QLineEdit>("LogMnt", "LogOdo")->setText(QStringLiteral("19,500"));
        s.field<QLineEdit>("LogMnt", "LogCost")->setText(QStringLiteral("$39.95"));
        s.field<QPlainTextEdit>("LogMnt", "LogComment")->setPlainText(QStringLiteral("synthetic"));
        s.env.prompts.clear();
        s.click("LogMnt", "btnSave");

        QCOMPARE(s.env.prompts.messages(), QStringList {odometerQuestion(19500, 20000)});
        QCOMPARE(s.env.prompts.shown().constFirst().defaultAnswer, Prompts::Answer::No);
        QVERIFY(!s.screen("LogMnt"));
        QCOMPARE(transactions.size(), 1);
        QCOMPARE(tasks.size(), 1);
        QCOMPARE(tasks.constFirst().constFirst().toInt(), s.sedan);
        QCOMPARE(fixture::value(s.db(),
                     QStringLiteral("SELECT LogType || LogAut || '|' || LogDate || '|' || LogOdo "
                                    "|| '|' || LogCost || '|' || LogName || '|' || LogComment || "
                                    "'|' || LogUse FROM Log WHERE LogKey = ?"),
                     {logKey})
                     .toString(),
            QStringLiteral("Mnt%1|2026-12-01|19500|39.95|Corner Garage|synthetic|2").arg(s.sedan));
        QCOMPARE(fixture::value(
                     s.db(), QStringLiteral("SELECT AutOdo FROM Aut WHERE AutKey = ?"), {s.sedan})
                     .toInt(),
            20000);
        QCOMPARE(fixture::lastOccurrence(s.db(), s.oil), QStringLiteral("2026-12-01/19500"));
    }

    // Modifying opens with the linked tasks selected and the automobile locked; taking them
    // all off unlocks it, and the transaction may move to another automobile. No odometer
    // question when modifying.
    void modifyingMovesATransactionWithoutTheOffer()
    {
        Screens s;
        qint32 logKey = 0;
        {
            Database db = s.db();
            logKey = reserveExpenseKey(db);
            MaintenanceForm f;
            f.autKey = s.sedan;
            f.date = QStringLiteral("11/2/26");
            f.name = QStringLiteral("Dealer");
            f.odometer = QStringLiteral("21000");
            f.cost = QStringLiteral("-12.5");
            f.taskKeys = {s.oil, s.air};
            saveMaintenance(db, true, logKey, 1, f, s.env.clock.today(), false);
        }
        ModifyMaintenanceTransaction(s.ws, logKey, s.sedan);
        QVERIFY(s.screen("LogMnt"));
        QCOMPARE(s.automobile()->currentText(), QStringLiteral("Sedan"));
        QCOMPARE(s.field<QLineEdit>("LogMnt", "LogDate")->text(), QStringLiteral("11/2/2026"));
        QCOMPARE(s.field<QLineEdit>("LogMnt", "LogOdo")->text(), QStringLiteral("21,000"));
        QCOMPARE(s.field<QLineEdit>("LogMnt", "LogCost")->text(), QStringLiteral("($12.50)"));
        QCOMPARE(s.entries("lstSelect"),
            (QStringList {s.entry("Air Filter", s.air), s.entry("Change Oil", s.oil)}));
        QVERIFY(!s.automobile()->isEnabled());

        s.pick("lstSelect", QStringLiteral("Air Filter"));
        s.click("LogMnt", "btnRemove");
        s.pick("lstSelect", QStringLiteral("Change Oil"));
        s.click("LogMnt", "btnRemove");
        QVERIFY(s.automobile()->isEnabled());
        s.choose(QStringLiteral("Wagon"));
        QCOMPARE(s.entries("lstAvail"), QStringList {s.entry("Wash", s.wash)});
        s.pick("lstAvail", QStringLiteral("Wash"));
        s.click("LogMnt", "btnAdd");
        s.field<QLineEdit>("LogMnt", "LogOdo")->setText(QStringLiteral("100"));
        s.click("LogMnt", "btnSave");

        QVERIFY(!s.screen("LogMnt"));
        QCOMPARE(s.env.prompts.messages(), QStringList());
        QCOMPARE(fixture::value(s.db(),
                     QStringLiteral("SELECT LogAut || '|' || LogOdo || '|' || LogCost FROM Log "
                                    "WHERE LogKey = ?"),
                     {logKey})
                     .toString(),
            QStringLiteral("%1|100|-12.5").arg(s.wagon));
        QCOMPARE(fixture::lastOccurrence(s.db(), s.oil), QStringLiteral("-/-"));
        QCOMPARE(fixture::lastOccurrence(s.db(), s.wash), QStringLiteral("2026-11-02/100"));
        QCOMPARE(fixture::value(
                     s.db(), QStringLiteral("SELECT AutOdo FROM Aut WHERE AutKey = ?"), {s.wagon})
                     .toInt(),
            5000);
    }

    // The transaction list adds (Ctrl+M, Ctrl+O), modifies and deletes maintenance and other
    // expenses; deleting maintenance work moves its tasks back to their previous occurrence.
    void theTransactionListLeadsHere()
    {
        Screens s;
        const auto addOilChange = [&s](const char* date, const char* odometer) {
            Database db = s.db();
            MaintenanceForm f;
            f.autKey = s.sedan;
            f.date = QLatin1String(date);
            f.odometer = QLatin1String(odometer);
            f.taskKeys = {s.oil};
            const qint32 key = reserveExpenseKey(db);
            saveMaintenance(db, true, key, 1, f, s.env.clock.today(), false);
            return key;
        };
        addOilChange("3/1/26", "20500");
        const qint32 may = addOilChange("5/1/26", "21000");
        QCOMPARE(fixture::lastOccurrence(s.db(), s.oil), QStringLiteral("2026-05-01/21000"));
        s.ws.openScreen(new Log(s.ws), Workspace::Size::Maximized);
        auto* log = s.ws.find<Log>(QStringLiteral("Log"));
        QVERIFY(log);
        const struct {
            const char* action;
            const char* screen;
            QKeySequence shortcut;
        } adds[] = {{"mnuTransAddMnt", "LogMnt", QKeySequence(Qt::CTRL | Qt::Key_M)},
            {"mnuTransAddOth", "LogOth", QKeySequence(Qt::CTRL | Qt::Key_O)}};
        for (const auto& add : adds) {
            auto* action = log->findChild<QAction*>(QLatin1String(add.action));
            QVERIFY(action->isEnabled());
            QCOMPARE(action->shortcut(), add.shortcut);
            action->trigger();
            QVERIFY2(s.screen(add.screen), add.screen);
            s.click(add.screen, "btnCancel");
        }

        auto* grid = log->findChild<QTableView*>();
        grid->selectRow(log->model()->list().indexOf(may));
        log->modifySelected();
        QVERIFY(s.screen("LogMnt"));
        QCOMPARE(s.field<QLineEdit>("LogMnt", "LogDate")->text(), QStringLiteral("5/1/2026"));
        QCOMPARE(s.entries("lstSelect"), QStringList {s.entry("Change Oil", s.oil)});
        s.click("LogMnt", "btnCancel");

        QSignalSpy tasks(&s.env.ctx->changes, &ChangeNotifier::tasksChanged);
        grid->selectRow(log->model()->list().indexOf(may));
        log->deleteSelected();
        QCOMPARE(fixture::lastOccurrence(s.db(), s.oil), QStringLiteral("2026-03-01/20500"));
        QCOMPARE(fixture::value(
                     s.db(), QStringLiteral("SELECT count(*) FROM LogCat WHERE CatLog = ?"), {may})
                     .toInt(),
            0);
        QCOMPARE(tasks.size(), 1);
    }

    // Tab goes through the fields top to bottom, then the task area, then Save and Cancel.
    void tabOrderFollowsTheScreen()
    {
        Screens s;
        AddMaintenanceTransaction(s.ws);
        s.choose(QStringLiteral("Sedan"));
        const QStringList expected {"LogAut", "LogDate", "LogName", "LogOdo", "LogCost",
            "LogComment", "lstAvail", "btnAdd", "btnRemove", "lstSelect", "btnCrtNew", "btnSave",
            "btnCancel"};
        QStringList order;
        QWidget* w = s.automobile();
        while (order.size() < expected.size()) {
            if (expected.contains(w->objectName()) && !order.contains(w->objectName()))
                order << w->objectName();
            w = w->nextInFocusChain();
            if (w == s.automobile())
                break;
        }
        QCOMPARE(order, expected);
    }

    void cancelWritesNothingAndUsesTheKeyUp()
    {
        Screens s;
        AddMaintenanceTransaction(s.ws);
        const qint32 first = s.env.ctx->CurrentLogKey;
        s.choose(QStringLiteral("Sedan"));
        s.click("LogMnt", "btnCancel");
        QVERIFY(!s.screen("LogMnt"));
        AddOtherTransaction(s.ws);
        QCOMPARE(s.env.ctx->CurrentLogKey, first + 1);
        s.click("LogOth", "btnCancel");
        QCOMPARE(fixture::value(
                     s.db(), QStringLiteral("SELECT count(*) FROM Log WHERE LogType <> 'Pur'"))
                     .toInt(),
            0);
    }

    // An expense without odometer or cost stores 0s; no reading was typed, so adding asks
    // nothing and leaves the automobile's odometer; modifying never asks.
    void anOtherExpenseWithEmptyNumbers()
    {
        Screens s;
        QSignalSpy transactions(&s.env.ctx->changes, &ChangeNotifier::transactionsChanged);
        AddOtherTransaction(s.ws);
        QVERIFY(s.screen("LogOth"));
        const qint32 logKey = s.env.ctx->CurrentLogKey;
        s.choose(QStringLiteral("Sedan"), "LogOth");
        s.field<QLineEdit>("LogOth", "LogName")->setText(QString(51, QLatin1Char('r')));
        s.click("LogOth", "btnSave");
        QCOMPARE(s.env.prompts.messages(), QStringList {"Description cannot excede 50 characters"});
        QCOMPARE(s.screen("LogOth")->focusWidget(), s.field<QLineEdit>("LogOth", "LogName"));
        s.field<QLineEdit>("LogOth", "LogName")->setText(QStringLiteral("Registration"));
        s.env.prompts.clear();
        s.env.prompts.queueYes(); // were it asked, Yes would set the odometer to 0
        s.click("LogOth", "btnSave");
        QCOMPARE(s.env.prompts.messages(), QStringList());
        QVERIFY(!s.screen("LogOth"));
        QCOMPARE(transactions.size(), 1);
        QCOMPARE(fixture::value(s.db(),
                     QStringLiteral("SELECT LogType || '|' || LogOdo || '|' || LogCost FROM Log "
                                    "WHERE LogKey = ?"),
                     {logKey})
                     .toString(),
            QStringLiteral("Oth|0|0.0"));
        QCOMPARE(fixture::value(
                     s.db(), QStringLiteral("SELECT AutOdo FROM Aut WHERE AutKey = ?"), {s.sedan})
                     .toInt(),
            20000);

        s.env.prompts.clear();
        ModifyOtherTransaction(s.ws, logKey);
        QCOMPARE(s.field<QLineEdit>("LogOth", "LogName")->text(), QStringLiteral("Registration"));
        QCOMPARE(s.field<QLineEdit>("LogOth", "LogCost")->text(), QStringLiteral("$0.00"));
        s.field<QLineEdit>("LogOth", "LogCost")->setText(QStringLiteral("85"));
        s.click("LogOth", "btnSave");
        QCOMPARE(s.env.prompts.messages(), QStringList());
        QCOMPARE(fixture::value(
                     s.db(), QStringLiteral("SELECT LogCost FROM Log WHERE LogKey = ?"), {logKey})
                     .toDouble(),
            85.0);

        // A reading typed below the automobile's is asked about, as for a fill-up.
        AddOtherTransaction(s.ws);
        s.choose(QStringLiteral("Sedan"), "LogOth");
        s.field<QLineEdit>("LogOth", "LogOdo")->setText(QStringLiteral("19,000"));
        s.click("LogOth", "btnSave");
        QCOMPARE(s.env.prompts.messages(), QStringList {odometerQuestion(19000, 20000)});
        QCOMPARE(s.env.prompts.shown().constFirst().defaultAnswer, Prompts::Answer::No);
    }
};

DRIVETALLY_TEST_MAIN(LogMntTest)
#include "LogMntTest.moc"
