#include "Fixture.h"
#include "ScreenEnv.h"
#include "TestMain.h"

#include "analysis/DataAnalysis.h"
#include "analysis/Graph.h"
#include "common/ScriptedPrompts.h"
#include "common/Settings.h"
#include "exchange/ExportScreen.h"
#include "exchange/ImportScreen.h"
#include "reports/Report.h"
#include "session/Backups.h"
#include "shell/Options.h"
#include "shell/Restore.h"
#include "shopping/Lease.h"
#include "shopping/Loan.h"
#include "store/KeyCounters.h"
#include "tasks/AutChk.h"
#include "tasks/AutTsk.h"
#include "tasks/AutTskU.h"
#include "tasks/Chk.h"
#include "transactions/Log.h"
#include "transactions/LogGas.h"
#include "transactions/LogMnt.h"
#include "transactions/LogOth.h"
#include "ui/FieldWidgets.h"
#include "vehicles/Aut.h"
#include "vehicles/AutSel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

// The open database of these tests: one automobile with one task and one fill-up, the
// transaction list open over it with the focus on its grid, the window active.
struct Desk {
    Desk()
    {
        {
            const Database db = e.db();
            autKey = fixture::addAutomobile(db,
                {.name = QStringLiteral("Coupe"),
                    .odometer = 12000,
                    .purchaseDate = QStringLiteral("2024-01-02"),
                    .purchaseOdometer = 10000});
            taskKey = takeKey(db, KeyCounter::AutCat);
            db.exec(QStringLiteral("INSERT INTO AutCat (CatKey, CatUse, CatAut, CatDesc, CatTyp, "
                                   "CatChk, CatOccMths) VALUES (?, 1, ?, 'Oil change', 'M', "
                                   "'Yes', 6)"),
                {taskKey, autKey});
            fillUpKey = takeKey(db, KeyCounter::Log);
            db.exec(QStringLiteral("INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, "
                                   "LogOdo, LogName, LogGal, LogCost) VALUES (?, 1, 'Gas', ?, "
                                   "'2024-02-01', 10400, 'Corner Fuel', 10, 30)"),
                {fillUpKey, autKey});
        }
        ws().area().activateWindow();
        if (!QTest::qWaitForWindowActive(&ws().area()))
            qFatal("the screen area did not become active");
        ws().openScreen(new Log(ws()), Workspace::Size::Maximized);
        log = ws().findScreen(QStringLiteral("Log"));
    }

    TestWorkspace& ws() { return e.workspace; }
    ChildScreen* screen(const QString& code) const { return e.workspace.findScreen(code); }
    template <typename W = QWidget> W* in(const QString& code, const char* name) const
    {
        ChildScreen* open = screen(code);
        W* found = open ? open->findChild<W*>(QLatin1String(name)) : nullptr;
        if (!found)
            qFatal("no %s on %s", name, qPrintable(code));
        return found;
    }
    // Clicks a button of a screen with the focus on it, as the keyboard's space bar would.
    void press(const QString& code, const char* button)
    {
        auto* b = in<QPushButton>(code, button);
        b->setFocus();
        b->click();
    }
    QString front()
    {
        QMdiSubWindow* active = e.workspace.area().activeSubWindow();
        return active ? active->widget()->objectName() : QString();
    }
    // What the database holds, but for the key counters: a key taken by an add screen that
    // was left is used up, as it is by Cancel.
    QByteArray stored() const
    {
        return rowsFingerprint(e.env.ctx->CurrentDbPath, {QStringLiteral("Opt")});
    }

    ScreenEnv e;
    ChildScreen* log = nullptr;
    qint32 autKey = 0;
    qint32 taskKey = 0;
    qint32 fillUpKey = 0;
};

QString focusName()
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("(none)");
}

// Opens the screen `code` the way the user reaches it, from the screen it belongs under, with
// the focus where the user left it there (the grid of a list, the button pressed).
void openAsTheUserDoes(Desk& d, const QString& code)
{
    TestWorkspace& ws = d.ws();
    d.in(QStringLiteral("Log"), "DBGrid1")->setFocus();
    const auto fromVehicle = [&](const char* door) {
        ModifyAutomobile(ws, d.autKey);
        d.press(QStringLiteral("Aut"), door);
    };
    if (code == QLatin1String("Aut+")) {
        d.e.env.prompts.queueNo(); // no starter tasks
        AddAutomobile(ws);
    } else if (code == QLatin1String("Aut")) {
        ModifyAutomobile(ws, d.autKey);
    } else if (code == QLatin1String("AutIns")) {
        fromVehicle("btnInsurance");
    } else if (code == QLatin1String("AutRec")) {
        fromVehicle("btnParts");
    } else if (code == QLatin1String("AutTsk")) {
        fromVehicle("btnTasks");
    } else if (code == QLatin1String("AutTskU")) {
        fromVehicle("btnTasks");
        d.in(QStringLiteral("AutTsk"), "grdTasks")->setFocus();
        d.in<QPushButton>(QStringLiteral("AutTsk"), "btnAdd")->click();
    } else if (code == QLatin1String("AutSel")) {
        ChooseAutomobile(ws, kAutSelModify);
    } else if (code == QLatin1String("AutChk")) {
        ShowTaskCheck(ws);
    } else if (code == QLatin1String("LogGas")) {
        AddGasTransaction(ws);
    } else if (code == QLatin1String("LogMnt")) {
        AddMaintenanceTransaction(ws);
    } else if (code == QLatin1String("LogOth")) {
        AddOtherTransaction(ws);
    } else if (code == QLatin1String("Import")) {
        ShowImport(ws);
    } else if (code == QLatin1String("Export")) {
        ShowExport(ws);
    } else if (code == QLatin1String("DataAnalysis")) {
        ShowDataAnalysis(ws);
    } else if (code == QLatin1String("Graph") || code == QLatin1String("Graph shown")) {
        ShowGraphs(ws);
        if (code == QLatin1String("Graph shown")) {
            d.in<QComboBox>(QStringLiteral("Graph"), "AutKey")->setCurrentIndex(0);
            d.in<QCheckBox>(QStringLiteral("Graph"), "cboxCost")->setChecked(true);
            d.press(QStringLiteral("Graph"), "btnProcess");
        }
    } else if (code == QLatin1String("Report")) {
        ShowReport(ws);
    } else if (code == QLatin1String("Loan")) {
        ShowLoan(ws);
    } else if (code == QLatin1String("Lease")) {
        ShowLease(ws);
    } else if (code == QLatin1String("Options")) {
        ws.openScreen(new Options(ws), Workspace::Size::Maximized);
    } else if (code == QLatin1String("Restore")) {
        ShowRestore(ws);
    } else if (code != QLatin1String("Log")) {
        qFatal("no way to open %s", qPrintable(code));
    }
}

} // namespace

// The keyboard on every screen: Escape leaves a screen as its Cancel or Exit button does,
// asking what it asks and saving nothing; a screen opens on its first field and, closed, gives
// the focus back where it was in the screen it came from; Enter opens a list's row as a
// double-click does; and an access key shows its field in a scrolled form.
class ScreenKeysTest : public QObject {
    Q_OBJECT

private slots:
    void escapeLeavesAsCancelOrExitDoes_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("opensOn"); // the field with the focus when it opens
        QTest::addColumn<QString>("typeInto"); // a field given a new value, left unsaved
        QTest::addColumn<QString>("opener"); // the screen it goes back to
        QTest::addColumn<QString>("focusBack"); // the opener's field that had the focus
        const auto row = [](const char* name, const char* screen, const char* opensOn,
                             const char* typeInto, const char* opener, const char* focusBack) {
            QTest::newRow(name) << screen << opensOn << typeInto << opener << focusBack;
        };
        row("vehicle, a new one", "Aut+", "AutNam", "AutNam", "Log", "DBGrid1");
        row("vehicle", "Aut", "AutNam", "AutNam", "Log", "DBGrid1");
        row("insurance", "AutIns", "InsPlcyNbr", "InsPlcyNbr", "Aut", "btnInsurance");
        row("recommended parts", "AutRec", "RecOct", "RecOct", "Aut", "btnParts");
        row("task list", "AutTsk", "grdTasks", "", "Aut", "btnTasks");
        row("task editor", "AutTskU", "CatDesc", "CatDesc", "AutTsk", "grdTasks");
        row("vehicle chooser", "AutSel", "DBGrid1", "", "Log", "DBGrid1");
        row("task check", "AutChk", "AutKey", "", "Log", "DBGrid1");
        row("fuel", "LogGas", "LogAut", "LogName", "Log", "DBGrid1");
        row("maintenance", "LogMnt", "LogAut", "LogName", "Log", "DBGrid1");
        row("other expense", "LogOth", "LogAut", "LogName", "Log", "DBGrid1");
        row("import", "Import", "tboxFile", "tboxFile", "Log", "DBGrid1");
        row("export", "Export", "AutKey", "", "Log", "DBGrid1");
        row("data analysis", "DataAnalysis", "AutKey", "", "Log", "DBGrid1");
        row("graphs", "Graph", "AutKey", "", "Log", "DBGrid1");
        row("reports", "Report", "AutKey", "", "Log", "DBGrid1");
        row("loan calculator", "Loan", "LoanDeal", "LoanDeal", "Log", "DBGrid1");
        row("lease calculator", "Lease", "LeaseDeal", "LeaseDeal", "Log", "DBGrid1");
        row("options", "Options", "cboxMPG", "tboxMPGVar", "Log", "DBGrid1");
        row("restore from backup", "Restore", "grdBackups", "", "Log", "DBGrid1");
    }

    void escapeLeavesAsCancelOrExitDoes()
    {
        QFETCH(QString, screen);
        QFETCH(QString, opensOn);
        QFETCH(QString, typeInto);
        QFETCH(QString, opener);
        QFETCH(QString, focusBack);
        Desk d;
        const QByteArray before = d.stored();
        const QString variance
            = d.e.env.ctx->settings.value(QStringLiteral("Options"), QStringLiteral("MPGCoef"));
        openAsTheUserDoes(d, screen);
        const QString code = screen == QLatin1String("Aut+") ? QStringLiteral("Aut") : screen;
        QCOMPARE(d.front(), code);
        QCOMPARE(focusName(), opensOn);
        QWidget* back = d.in(opener, qPrintable(focusBack));
        if (!typeInto.isEmpty()) {
            auto* field = d.in<QLineEdit>(code, qPrintable(typeInto));
            field->setFocus();
            QTest::keyClicks(field, QStringLiteral("42"));
        }
        d.e.env.prompts.clear();

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Cancel and Exit ask nothing on these screens (the kit's own test has one that asks).
        QCOMPARE(d.e.env.prompts.messages(), QStringList());
        QVERIFY2(!d.screen(code), "still open");
        QCOMPARE(d.front(), opener);
        QCOMPARE(QApplication::focusWidget(), back);
        QCOMPARE(d.stored(), before);
        QCOMPARE(d.e.env.ctx->settings.value(QStringLiteral("Options"), QStringLiteral("MPGCoef")),
            variance);
    }

    // Escape does what Exit does where that is not leaving: a graph on show goes back to the
    // choice of graphs, the start-up check ends the program; the transaction list, which has
    // neither Cancel nor Exit, stays.
    void escapeWhereExitDoesOtherwise()
    {
        Desk d;
        // The list opens on its rows, where the arrow keys move through it, not on the filter
        // above it, which they would change unseen.
        QCOMPARE(QApplication::focusWidget(), d.in(QStringLiteral("Log"), "DBGrid1"));
        openAsTheUserDoes(d, QStringLiteral("Graph shown"));
        QVERIFY(d.in(QStringLiteral("Graph"), "btnSaveAs")->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(d.screen(QStringLiteral("Graph")));
        QVERIFY(!d.in(QStringLiteral("Graph"), "btnSaveAs")->isVisible());
        QVERIFY(d.in(QStringLiteral("Graph"), "btnProcess")->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!d.screen(QStringLiteral("Graph")));

        QCOMPARE(d.front(), QStringLiteral("Log"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(d.screen(QStringLiteral("Log")));
        QVERIFY(d.e.workspace.calls.isEmpty());

        auto* check = new Chk(d.ws());
        QSignalSpy ended(check, &Chk::programEndRequested);
        d.ws().openScreen(check, Workspace::Size::Maximized);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(ended.size(), 1);
    }

    void enterOpensTheChosenRow_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("opens");
        QTest::addColumn<QString>("field"); // a field of the screen opened, which shows the row
        QTest::addColumn<QString>("shows");
        QTest::newRow("transactions") << "Log"
                                      << "DBGrid1"
                                      << "LogGas"
                                      << "LogName"
                                      << "Corner Fuel";
        QTest::newRow("tasks") << "AutTsk"
                               << "grdTasks"
                               << "AutTskU"
                               << "CatDesc"
                               << "Oil change";
        QTest::newRow("vehicle chooser") << "AutSel"
                                         << "DBGrid1"
                                         << "Aut"
                                         << "AutNam"
                                         << "Coupe";
    }

    void enterOpensTheChosenRow()
    {
        QFETCH(QString, list);
        QFETCH(QString, grid);
        QFETCH(QString, opens);
        QFETCH(QString, field);
        QFETCH(QString, shows);
        Desk d;
        openAsTheUserDoes(d, list);
        auto* table = d.in<QTableView>(list, qPrintable(grid));
        QCOMPARE(ui::selectedRow(table), 0);
        table->setFocus();
        // With a modifier Enter is not for the list.
        QTest::keyClick(table, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(d.front(), list);
        QTest::keyClick(table, Qt::Key_Return);
        QCOMPARE(d.front(), opens);
        QCOMPARE(d.in<QLineEdit>(opens, qPrintable(field))->text(), shows);
        // The keypad's Enter does the same, and the screen comes back on the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), table);
        QTest::keyClick(table, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(d.front(), opens);
    }

    // A list with no row chosen (an empty chooser, whose OK would close it) does nothing on
    // Enter; a backup's row asks before anything is restored.
    void enterOnAnEmptyListOrABackup()
    {
        Desk d;
        d.e.db().exec(QStringLiteral("DELETE FROM Aut"));
        openAsTheUserDoes(d, QStringLiteral("AutSel"));
        auto* table = d.in<QTableView>(QStringLiteral("AutSel"), "DBGrid1");
        QCOMPARE(ui::selectedRow(table), -1);
        QTest::keyClick(table, Qt::Key_Return);
        QCOMPARE(d.front(), QStringLiteral("AutSel"));

        KeepBackup(*d.e.env.ctx, {SnapshotReason::DeletingAutomobile, QStringLiteral("Coupe")});
        openAsTheUserDoes(d, QStringLiteral("Restore"));
        d.e.env.prompts.clear();
        QTest::keyClick(d.in(QStringLiteral("Restore"), "grdBackups"), Qt::Key_Return);
        QCOMPARE(d.e.env.prompts.shown().size(), 1);
        QCOMPARE(d.e.env.prompts.shown().first().kind, ScriptedPrompts::Shown::Kind::Question);
        QVERIFY(d.e.workspace.restored.isEmpty());
    }

    // At the main window's first size (640 x 483, less its menu bar) a field reached by its
    // caption's access key comes into view in a form that scrolls.
    void accessKeysBringTheirFieldIntoView_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("vehicle") << "Aut";
        QTest::newRow("insurance") << "AutIns";
        QTest::newRow("maintenance") << "LogMnt";
    }

    void accessKeysBringTheirFieldIntoView()
    {
        QFETCH(QString, screen);
        Desk d;
        d.ws().area().resize(640, 460);
        openAsTheUserDoes(d, screen);
        ChildScreen* open = d.screen(screen);
        auto* scroll = open->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
        QVERIFY(scroll);
        QWidget* viewport = scroll->viewport();
        const auto inView = [&](const QWidget* field) {
            return viewport->rect().contains(
                QRect(field->mapTo(viewport, QPoint(0, 0)), field->size()));
        };
        int broughtIntoView = 0;
        for (const QLabel* label : open->findChildren<QLabel*>()) {
            const QKeySequence key = QKeySequence::mnemonic(label->text());
            if (key.isEmpty() || !label->buddy() || !scroll->widget()->isAncestorOf(label))
                continue;
            // From the top of the form each time, the focus on its first field.
            scroll->verticalScrollBar()->setValue(0);
            scroll->horizontalScrollBar()->setValue(0);
            QWidget* field
                = label->buddy()->focusProxy() ? label->buddy()->focusProxy() : label->buddy();
            if (!inView(field))
                ++broughtIntoView;
            QTest::keyClick(QApplication::focusWidget(), key[0].key(), key[0].keyboardModifiers());
            QWidget* reached = QApplication::focusWidget();
            QVERIFY2(reached && open->isAncestorOf(reached), qPrintable(label->text()));
            QVERIFY2(inView(reached), qPrintable(label->text() + QLatin1Char(' ') + focusName()));
        }
        QVERIFY(broughtIntoView > 0);
    }
};

DRIVETALLY_TEST_MAIN(ScreenKeysTest)
#include "ScreenKeysTest.moc"
