#include "LogFixture.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "TestWorkspace.h"

#include "shell/Options.h"
#include "transactions/Log.h"
#include "transactions/LogAdd.h"
#include "transactions/TransactionListModel.h"
#include "vehicles/AutSel.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace fixture;

namespace {

const QDate kDay(2026, 5, 3);

// Three automobiles, the Beetle put away; each with its purchase and a few transactions.
// Listed under all active: 12 (Van, day+1), 31 (Coupe), 11 (Van), by date and name.
void addThreeAutomobiles(const Database& db)
{
    addAutomobile(db, 1, QStringLiteral("Van"));
    addAutomobile(db, 2, QStringLiteral("Beetle"), false);
    addAutomobile(db, 3, QStringLiteral("Coupe"));
    for (int aut : {1, 2, 3})
        addTransaction(db, aut * 10, aut, QStringLiteral("Pur"), kDay.addYears(-1), 10);
    addTransaction(db, 11, 1, QStringLiteral("Gas"), kDay, 1200, QStringLiteral("Corner"), 30.0);
    addTransaction(
        db, 12, 1, QStringLiteral("Mnt"), kDay.addDays(1), 1300, QStringLiteral("Shop"), 90.0);
    addTransaction(db, 21, 2, QStringLiteral("Oth"), kDay, 900, QStringLiteral("Wash"), 9.0);
    addTransaction(db, 31, 3, QStringLiteral("Oth"), kDay, 400, QStringLiteral("Tolls"), 4.5);
}

// A menu's items as the user reads them: text, shortcut, and whether they are off.
QStringList itemsOf(const QMenu* menu)
{
    QStringList items;
    for (QAction* item : menu->actions()) {
        QString text = item->isSeparator() ? QStringLiteral("-") : item->text();
        if (!item->shortcut().isEmpty())
            text += QStringLiteral(" (") + item->shortcut().toString() + QLatin1Char(')');
        if (!item->isEnabled())
            text += QStringLiteral(" [off]");
        items << text;
    }
    return items;
}

} // namespace

// The transaction list as a user works it: the grid, the filter, Delete and its question,
// the menu bar, and the list following what other screens save.
class LogTest : public QObject {
    Q_OBJECT

private:
    struct Screen {
        explicit Screen(TestEnv& env, bool withAutomobiles = true)
            : workspace(*env.ctx)
            , ctx(*env.ctx)
        {
            env.createOpenDatabase();
            if (withAutomobiles)
                addThreeAutomobiles(db());
            workspace.openScreen(new Log(workspace), Workspace::Size::Maximized);
            log = workspace.find<Log>(QStringLiteral("Log"));
            filter = log->findChild<QComboBox*>(QStringLiteral("AutKey"));
            grid = log->findChild<QTableView*>(QStringLiteral("DBGrid1"));
            tester = std::make_unique<QAbstractItemModelTester>(grid->model());
        }
        Database db() const { return Database::open(ctx.CurrentDbPath); }
        QList<qint32> keys() const
        {
            QList<qint32> shown;
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                shown << log->model()->transaction(r).logKey;
            return shown;
        }
        qint32 selectedKey() const
        {
            const QModelIndexList rows = grid->selectionModel()->selectedRows();
            return rows.isEmpty() ? 0 : log->model()->transaction(rows.first().row()).logKey;
        }
        void select(qint32 logKey) const { grid->selectRow(log->model()->rowOf(logKey)); }
        void chooseFilter(const QString& text) const
        {
            const int index = filter->findText(text);
            filter->setCurrentIndex(index);
            emit filter->activated(index);
        }
        QStringList filterTexts() const
        {
            QStringList texts;
            for (int i = 0; i < filter->count(); ++i)
                texts << filter->itemText(i);
            return texts;
        }
        QAction* item(const char* name) const
        {
            return log->findChild<QAction*>(QLatin1String(name));
        }

        TestWorkspace workspace;
        const AppContext& ctx;
        QPointer<Log> log;
        QComboBox* filter;
        QTableView* grid;
        std::unique_ptr<QAbstractItemModelTester> tester;
    };

private slots:
    void gridShowsItsColumns_data()
    {
        QTest::addColumn<bool>("metric");
        QTest::addColumn<QString>("odometer");
        QTest::newRow("miles") << false << "Odometer ";
        QTest::newRow("kilometers") << true << "Kilometers";
    }

    void gridShowsItsColumns()
    {
        QFETCH(bool, metric);
        QFETCH(QString, odometer);
        TestEnv env;
        env.settings->setValue(QStringLiteral("Options"), QStringLiteral("USMeas"),
            metric ? QStringLiteral("1") : QStringLiteral("0"));
        Screen s(env);
        QStringList shown;
        QList<int> hidden;
        for (int c = 0; c < s.grid->model()->columnCount(); ++c) {
            if (s.grid->isColumnHidden(c))
                hidden << c;
            else
                shown << s.grid->model()->headerData(c, Qt::Horizontal).toString();
        }
        QCOMPARE(hidden, QList<int>());
        QCOMPARE(shown,
            QStringList({"Date     ", "                    Automobile", odometer, "Type",
                "                    Description", "Cost       "}));
        QCOMPARE(s.grid->model()->index(0, TransactionListModel::ColLogOdo).data().toString(),
            QStringLiteral("1,300"));
        QCOMPARE(s.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(s.grid->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(s.grid->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(s.log->findChild<QLabel*>()->text(), QStringLiteral("Filter"));
        QVERIFY(!s.filter->isEditable());
    }

    void filterNarrowsTheListAndTheSameEntryDoesNothing()
    {
        TestEnv env;
        Screen s(env);
        QCOMPARE(s.filterTexts(), QStringList({"*** All Active ***", "Coupe", "Van"}));
        QCOMPARE(s.filter->currentIndex(), 0);
        QCOMPARE(env.ctx->LogFilterAutKey, 0);
        QCOMPARE(s.keys(), QList<qint32>({12, 31, 11}));
        QCOMPARE(s.selectedKey(), 12);

        QSignalSpy reads(s.grid->model(), &QAbstractItemModel::modelReset);
        s.chooseFilter(QStringLiteral("Van"));
        QCOMPARE(env.ctx->LogFilterAutKey, 1);
        QCOMPARE(s.keys(), QList<qint32>({12, 11}));
        QCOMPARE(s.selectedKey(), 12);

        // Written behind the list's back: only a re-query shows it.
        addTransaction(s.db(), 13, 1, QStringLiteral("Gas"), kDay.addDays(2), 1400);
        reads.clear();
        s.chooseFilter(QStringLiteral("Van"));
        QCOMPARE(reads.size(), 0);
        QCOMPARE(s.keys(), QList<qint32>({12, 11}));
        s.chooseFilter(QStringLiteral("*** All Active ***"));
        QCOMPARE(env.ctx->LogFilterAutKey, 0);
        QCOMPARE(s.keys(), QList<qint32>({13, 12, 31, 11}));
    }

    void withoutActiveAutomobilesTheListIsEmpty()
    {
        TestEnv env;
        Screen s(env, false);
        addAutomobile(s.db(), 2, QStringLiteral("Beetle"), false);
        addTransaction(s.db(), 21, 2, QStringLiteral("Oth"), kDay, 900);
        emit env.ctx->changes.automobileSaved();
        QCOMPARE(s.filter->count(), 0);
        QCOMPARE(s.keys(), QList<qint32>());
        // Modify and Delete with no row: nothing happens, nothing is asked.
        s.log->findChild<QPushButton*>(QStringLiteral("btnDelete"))->click();
        s.item("mnuTransDelete")->trigger();
        s.log->modifySelected();
        s.log->deleteSelected();
        QCOMPARE(env.prompts.shown().size(), 0);
        QCOMPARE(count(s.db(), QStringLiteral("SELECT count(*) FROM Log")), 1);
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes deletes") << true;
        QTest::newRow("No keeps") << false;
    }

    void deleteAsksFirst()
    {
        QFETCH(bool, yes);
        TestEnv env;
        Screen s(env);
        addTask(s.db(), 1, 1);
        addTaskLink(s.db(), 1, 1, 12, 1);
        QSignalSpy changed(&env.ctx->changes, &ChangeNotifier::transactionsChanged);
        s.select(31);
        if (yes)
            env.prompts.queueYes();
        else
            env.prompts.queueNo();
        s.log->findChild<QPushButton*>(QStringLiteral("btnDelete"))->click();

        QCOMPARE(env.prompts.shown().size(), 1);
        const ScriptedPrompts::Shown& asked = env.prompts.shown().first();
        QCOMPARE(asked.kind, ScriptedPrompts::Shown::Kind::Question);
        QCOMPARE(asked.text,
            QStringLiteral("Are you sure you want to delete the 5/3/26 other transaction for "
                           "the Coupe?"));
        QCOMPARE(asked.icon, Prompts::Icon::Information);
        QCOMPARE(asked.defaultAnswer, Prompts::Answer::Yes);
        QCOMPARE(env.ctx->CurrentAutKey, 3);
        QCOMPARE(count(s.db(), QStringLiteral("SELECT count(*) FROM Log WHERE LogKey = 31")),
            yes ? 0 : 1);
        QCOMPARE(changed.size(), yes ? 1 : 0);
        QCOMPARE(s.keys(), yes ? QList<qint32>({12, 11}) : QList<qint32>({12, 31, 11}));
        // The selection stays where the deleted row stood.
        QCOMPARE(s.selectedKey(), yes ? 11 : 31);

        // Through the menu, a maintenance row goes with its task links.
        env.prompts.queueYes();
        s.select(12);
        s.item("mnuTransDelete")->trigger();
        QCOMPARE(env.prompts.lastMessage(),
            QStringLiteral("Are you sure you want to delete the 5/4/26 maintenance transaction "
                           "for the Van?"));
        QCOMPARE(count(s.db(), QStringLiteral("SELECT count(*) FROM LogCat")), 0);
        QCOMPARE(count(s.db(), QStringLiteral("SELECT count(*) FROM AutCat")), 1);
        QVERIFY(!s.keys().contains(12));
    }

    void listFollowsWhatOthersSave()
    {
        TestEnv env;
        Screen s(env);
        s.chooseFilter(QStringLiteral("Van"));
        s.select(11);
        // A saved transaction shows at once, under the filter in force, the selection kept.
        addTransaction(s.db(), 14, 1, QStringLiteral("Oth"), kDay.addDays(5), 1500);
        addTransaction(s.db(), 32, 3, QStringLiteral("Oth"), kDay.addDays(5), 500);
        emit env.ctx->changes.transactionsChanged();
        QCOMPARE(env.ctx->LogFilterAutKey, 1);
        QCOMPARE(s.keys(), QList<qint32>({14, 12, 11}));
        QCOMPARE(s.selectedKey(), 11);

        // A saved automobile rebuilds the filter, back to all active.
        s.db().exec(QStringLiteral("UPDATE Aut SET AutProc = -1 WHERE AutKey = 2"));
        emit env.ctx->changes.automobileSaved();
        QCOMPARE(s.filterTexts(), QStringList({"*** All Active ***", "Beetle", "Coupe", "Van"}));
        QCOMPARE(s.filter->currentIndex(), 0);
        QCOMPARE(env.ctx->LogFilterAutKey, 0);
        QCOMPARE(s.keys(), QList<qint32>({32, 14, 12, 21, 31, 11}));
    }

    // A long list reads its first rows at once and the rest when the grid is scrolled to them;
    // a selection further down survives a re-query.
    void longListReadsTheRestWhenScrolledTo()
    {
        TestEnv env;
        Screen s(env);
        {
            const Database db = s.db();
            Transaction t(db);
            for (int i = 0; i < 450; ++i)
                addTransaction(db, 1000 + i, 1, QStringLiteral("Oth"), kDay.addDays(-i), 100 + i);
            t.commit();
        }
        emit env.ctx->changes.transactionsChanged();
        const int first = s.grid->model()->rowCount();
        QVERIFY2(first < 453, qPrintable(QString::number(first)));
        s.grid->scrollToBottom();
        QTRY_COMPARE(s.grid->model()->rowCount(), 453);

        s.select(1440);
        emit env.ctx->changes.transactionsChanged();
        QCOMPARE(s.selectedKey(), 1440);
        QCOMPARE(s.grid->model()->rowCount(), 453);
    }

    void menuBarAsItStands()
    {
        TestEnv env;
        Screen s(env);
        QStringList titles;
        QList<QStringList> items;
        for (const QMenu* menu : s.log->menus()) {
            titles << menu->title();
            items << itemsOf(menu);
        }
        QCOMPARE(titles,
            QStringList({"&File", "&Edit", "&Automobile", "&Transactions", "&Reporting",
                "&Shopping", "&Utility", "&Help"}));
        QCOMPARE(items.value(0),
            QStringList({"&New", "&Open", "Open &Recent", "&Close", "Restore from &Backup...", "-",
                "&Import...", "&Export...", "-", "O&ptions", "-", "E&xit"}));
        QCOMPARE(items.value(1), QStringList({"&Undo Last Import"}));
        QCOMPARE(items.value(2),
            QStringList(
                {"&Add (Ctrl+A)", "&Modify", "&Delete", "-", "Data A&nalysis", "Task &Check"}));
        QCOMPARE(items.value(3),
            QStringList(
                {"Add &Gasoline (Ctrl+G)", "Add &Maintenance (Ctrl+M)", "Add &Other (Ctrl+O)", "-",
                    "Modi&fy Selected (Ctrl+F)", "&Delete Selected (Ctrl+D)"}));
        QCOMPARE(items.value(4), QStringList({"&Reports", "&Graphs"}));
        QCOMPARE(items.value(5), QStringList({"L&oan", "L&ease"}));
        QCOMPARE(items.value(6), QStringList({"&Database Maintenance"}));
        QCOMPARE(items.value(7),
            QStringList(
                {"&Contents (F1)", "&Search for Help On ...", "-", "&About Drivetally v2.1 ..."}));
    }

    void fileAndHelpGoThroughTheMainWindow()
    {
        TestEnv env;
        Screen s(env);
        for (const char* name : {"mnuLogNew", "mnuLogOpen", "mnuLogClose", "mnuLogOptions",
                 "mnuLogExit", "mnuLogHelpAbout", "mnuLogHelpContents", "mnuLogHelpSearch"})
            s.item(name)->trigger();
        using C = TestWorkspace::Call;
        QCOMPARE(s.workspace.calls,
            QList<C>({C::NewDatabase, C::OpenDatabase, C::CloseDatabase, C::Options, C::Exit,
                C::About}));
        QCOMPARE(s.workspace.helpRequests.size(), 2);
        QCOMPARE(s.workspace.helpRequests[0].command, 0);
        QCOMPARE(s.workspace.helpRequests[0].context, 0);
        QCOMPARE(s.workspace.helpRequests[1].context, 9999);
    }

    void automobileMenuOpensItsScreens()
    {
        TestEnv env;
        Screen s(env);
        s.item("mnuAutModify")->trigger();
        QCOMPARE(s.workspace.find<AutSel>(QStringLiteral("AutSel"))
                     ->findChild<QLabel*>(QStringLiteral("lblPurpose"))
                     ->text(),
            QStringLiteral("Modify Automobile"));
        // One chooser at a time: the one for the other purpose takes its place.
        s.item("mnuAutDelete")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(s.workspace.area().findChildren<AutSel*>().size(), 1);
        QCOMPARE(s.workspace.find<AutSel>(QStringLiteral("AutSel"))
                     ->findChild<QLabel*>(QStringLiteral("lblPurpose"))
                     ->text(),
            QStringLiteral("Delete Automobile"));

        s.item("mnuAutAdd")->trigger();
        QVERIFY(s.workspace.findScreen(QStringLiteral("Aut")));
        QCOMPARE(env.ctx->AutMode, 1);
    }

    // Each item of the list's menus that opens a screen opens it, and only one of it.
    void menuItemsOpenTheirScreens_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("screen");
        QTest::newRow("import") << "mnuLogImport"
                                << "Import";
        QTest::newRow("export") << "mnuLogExport"
                                << "Export";
        QTest::newRow("data analysis") << "mnuAutAnalysis"
                                       << "DataAnalysis";
        QTest::newRow("task check") << "mnuAutTaskCheck"
                                    << "AutChk";
        QTest::newRow("reports") << "mnuRptReports"
                                 << "Report";
        QTest::newRow("graphs") << "mnuRptGraphs"
                                << "Graph";
        QTest::newRow("loan") << "mnuLogLoan"
                              << "Loan";
        QTest::newRow("lease") << "mnuLogLease"
                               << "Lease";
    }

    void menuItemsOpenTheirScreens()
    {
        QFETCH(QString, item);
        QFETCH(QString, screen);
        TestEnv env;
        Screen s(env);
        s.item(qPrintable(item))->trigger();
        QVERIFY(s.workspace.findScreen(screen));
        s.item(qPrintable(item))->trigger();
        int open = 0;
        for (QMdiSubWindow* w : s.workspace.area().subWindowList())
            open += w->widget()->objectName() == screen ? 1 : 0;
        QCOMPARE(open, 1);
    }

    // The grid by keyboard: Enter modifies the chosen row (once: asked again, the open screen
    // comes forward), Delete deletes it after the question, Ctrl+End reaches the last row.
    void gridKeysModifyAndDelete()
    {
        TestEnv env;
        Screen s(env);
        s.select(31);
        s.grid->setFocus();
        QTest::keyClick(s.grid, Qt::Key_Return);
        QVERIFY(s.workspace.findScreen(QStringLiteral("LogOth"), 31));
        s.workspace.area().setActiveSubWindow(qobject_cast<QMdiSubWindow*>(s.log->parentWidget()));
        QTest::keyClick(s.grid, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(s.workspace.area().subWindowList().size(), 2);
        QCOMPARE(
            s.workspace.area().activeSubWindow()->widget()->objectName(), QStringLiteral("LogOth"));

        s.workspace.area().setActiveSubWindow(qobject_cast<QMdiSubWindow*>(s.log->parentWidget()));
        s.select(11);
        env.prompts.queueNo();
        QTest::keyClick(s.grid, Qt::Key_Delete);
        QCOMPARE(env.prompts.lastMessage(),
            QStringLiteral("Are you sure you want to delete the 5/3/26 gasoline transaction for "
                           "the Van?"));
        QCOMPARE(s.keys(), QList<qint32>({12, 31, 11}));
        env.prompts.queueYes();
        QTest::keyClick(s.grid, Qt::Key_Delete);
        QCOMPARE(s.keys(), QList<qint32>({12, 31}));
        QCOMPARE(env.prompts.shown().size(), 2);
    }

    void ctrlEndReachesTheLastRowOfALongList()
    {
        TestEnv env;
        Screen s(env);
        {
            const Database db = s.db();
            Transaction t(db);
            for (int i = 0; i < 450; ++i)
                addTransaction(db, 1000 + i, 1, QStringLiteral("Oth"), kDay.addDays(-i), 100 + i);
            t.commit();
        }
        emit env.ctx->changes.transactionsChanged();
        QVERIFY(s.grid->model()->rowCount() < 453);
        s.grid->setFocus();
        QTest::keyClick(s.grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(s.grid->model()->rowCount(), 453);
        QCOMPARE(s.grid->currentIndex().row(), 452);
        QCOMPARE(s.selectedKey(), 1449); // the oldest
    }

    // Saving other units in Options renames the odometer column of an open list at once.
    void odometerCaptionFollowsTheOptions()
    {
        TestEnv env;
        Screen s(env);
        const auto caption = [&] {
            return s.grid->model()
                ->headerData(TransactionListModel::ColLogOdo, Qt::Horizontal)
                .toString();
        };
        QCOMPARE(caption(), QStringLiteral("Odometer "));
        for (const char* box : {"cboxKPL", "cboxMPG"}) {
            s.workspace.openScreen(new Options(s.workspace), Workspace::Size::Maximized);
            ChildScreen* options = s.workspace.findScreen(QStringLiteral("Options"));
            options->findChild<QCheckBox*>(QLatin1String(box))->click();
            options->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
            QCOMPARE(caption(),
                QLatin1String(box) == QLatin1String("cboxKPL") ? QStringLiteral("Kilometers")
                                                               : QStringLiteral("Odometer "));
        }
        // The column is wide enough for either caption.
        const QFontMetrics metrics(s.grid->horizontalHeader()->font());
        QVERIFY(s.grid->columnWidth(TransactionListModel::ColLogOdo)
            > metrics.horizontalAdvance(QStringLiteral("Kilometers")));
    }

    void addOffersTheKindsOfTransaction()
    {
        TestEnv env;
        LogAdd chooser;
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Drivetally v2.1"));
        QStringList buttons;
        for (const char* name : {"btnGas", "btnMnt", "btnOth", "btnCancel"}) {
            const auto* button = chooser.findChild<QPushButton*>(QLatin1String(name));
            buttons << button->text();
            QVERIFY(button->isEnabled());
        }
        QCOMPARE(buttons, QStringList({"Add Gasoline", "Add Maintenance", "Add Other", "Cancel"}));
        QVERIFY(!(chooser.windowFlags() & Qt::WindowMinMaxButtonsHint));

        // From the list: Cancel closes the chooser and opens nothing.
        Screen s(env);
        QTimer::singleShot(0, [] {
            if (auto* open = qobject_cast<LogAdd*>(QApplication::activeModalWidget()))
                open->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        });
        s.log->findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(s.workspace.area().subWindowList().size(), 1);

        // By keyboard: Enter chooses the kind with the focus; Escape is Cancel.
        for (const char* name : {"btnMnt", "btnCancel"}) {
            LogAdd keys;
            keys.show();
            auto* button = keys.findChild<QPushButton*>(QLatin1String(name));
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Return);
            QCOMPARE(keys.result(),
                name == QLatin1String("btnMnt") ? QDialog::Accepted : QDialog::Rejected);
            QCOMPARE(keys.chosenType(),
                name == QLatin1String("btnMnt") ? QStringLiteral("Mnt") : QString());
        }
        LogAdd escaped;
        escaped.show();
        QTest::keyClick(escaped.findChild<QPushButton*>(QStringLiteral("btnGas")), Qt::Key_Escape);
        QCOMPARE(escaped.result(), QDialog::Rejected);
        QVERIFY(escaped.chosenType().isEmpty());
    }
};

DRIVETALLY_TEST_MAIN(LogTest)
#include "LogTest.moc"
