#include "ScreenEnv.h"
#include "TestMain.h"

#include "common/ScriptedPrompts.h"
#include "shell/Options.h"
#include "tasks/AutTsk.h"
#include "transactions/Log.h"
#include "transactions/LogGas.h"
#include "transactions/LogMnt.h"
#include "transactions/LogOth.h"
#include "transactions/TransactionListModel.h"
#include "ui/ChildScreen.h"
#include "ui/DateBox.h"
#include "ui/FieldWidgets.h"
#include "ui/FormattedEdit.h"
#include "ui/PaddedHeader.h"
#include "ui/ScreenFront.h"
#include "vehicles/Aut.h"
#include "vehicles/AutSel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A plain screen with one field and one button, working on `record` when one is given.
class PlainScreen final : public ChildScreen {
public:
    PlainScreen(Workspace& workspace, const QString& name, std::optional<qint32> record = {})
        : ChildScreen(workspace, name)
        , field(new QLineEdit(this))
        , button(new QPushButton(QStringLiteral("Go"), this))
    {
        if (record)
            setRecord(*record);
        field->setGeometry(0, 0, 100, 20);
        button->setGeometry(0, 30, 100, 20);
    }
    QLineEdit* field;
    QPushButton* button;
};

// A screen whose Cancel asks before it gives up what was typed, as an entry screen may, with
// a field of every kind the kit makes.
class AskingScreen final : public ChildScreen {
public:
    explicit AskingScreen(Workspace& workspace)
        : ChildScreen(workspace, QStringLiteral("Asking"))
        , choice(ui::choiceField("cboChoice", 10, this))
        , field(ui::textField("tboxField", 10, this))
        , cancel(ui::leavingButton(QStringLiteral("Cancel"), "btnCancel", this))
    {
        choice->addItems({QStringLiteral("one"), QStringLiteral("two")});
        auto* table = ui::recordTable("grdRows", QStringLiteral("Rows"), this);
        table->setModel(new QStringListModel({QStringLiteral("a row")}, table));
        ui::selectRow(table, 0, 0);
        fields << choice << field << ui::numberField("tboxNumber", QStringLiteral("#,##0"), 8, this)
               << ui::dateField("tboxDate", ctx().clock, this) << ui::notesField("tboxNotes", this)
               << ui::checkBox(QStringLiteral("Check"), "cboxCheck", this) << table
               << ui::button(QStringLiteral("Go"), "btnGo", this) << cancel;
        auto* layout = new QVBoxLayout(this);
        for (QWidget* w : std::as_const(fields))
            layout->addWidget(w);
        ui::tabOrder(fields);
        connect(cancel, &QPushButton::clicked, this, [this] {
            if (ctx().prompts.askYesNo(QStringLiteral("Give up the changes?"),
                    Prompts::Icon::Question, Prompts::Answer::No))
                closeScreen();
        });
    }
    QComboBox* choice;
    QLineEdit* field;
    QPushButton* cancel;
    QList<QWidget*> fields;
};

QString front(TestWorkspace& workspace)
{
    QMdiSubWindow* active = workspace.area().activeSubWindow();
    return active ? active->widget()->objectName() : QString();
}

void activate(ChildScreen* screen)
{
    ui::bringForward(screen);
}

template <typename W = QPushButton>
W* child(const QString& screen, TestWorkspace& ws, const char* name)
{
    ChildScreen* open = ws.findScreen(screen);
    W* found = open ? open->findChild<W*>(QLatin1String(name)) : nullptr;
    if (!found)
        qFatal("no %s on %s", name, qPrintable(screen));
    return found;
}

} // namespace

// The screen kit: a closing screen gives the front back to the screen it was opened from, a
// screen asked for again comes forward, and Enter presses a focused button.
class ScreenKitTest : public QObject {
    Q_OBJECT

private slots:
    void closingGoesBackToTheOpener()
    {
        ScreenEnv e;
        auto* list = new PlainScreen(e.workspace, QStringLiteral("List"));
        e.workspace.openScreen(list, Workspace::Size::Maximized);
        auto* vehicle = new PlainScreen(e.workspace, QStringLiteral("Vehicle"));
        e.workspace.openScreen(vehicle, Workspace::Size::Maximized);
        auto* tasks = new PlainScreen(e.workspace, QStringLiteral("Tasks"));
        e.workspace.openScreen(tasks, Workspace::Size::Normal);
        QCOMPARE(tasks->opener(), vehicle);
        // The user looks at the list in between; closing the task list still goes back to the
        // vehicle screen it came from.
        activate(list);
        activate(tasks);
        tasks->closeScreen();
        QCOMPARE(front(e.workspace), QStringLiteral("Vehicle"));

        // A screen closed behind the active one changes nothing.
        auto* editor = new PlainScreen(e.workspace, QStringLiteral("Editor"));
        e.workspace.openScreen(editor, Workspace::Size::Normal);
        activate(list);
        editor->closeScreen();
        QCOMPARE(front(e.workspace), QStringLiteral("List"));

        // When the opener has gone first, its own opener takes its place.
        activate(vehicle);
        auto* parts = new PlainScreen(e.workspace, QStringLiteral("Parts"));
        e.workspace.openScreen(parts, Workspace::Size::Normal);
        vehicle->closeScreen();
        activate(parts);
        parts->closeScreen();
        QCOMPARE(front(e.workspace), QStringLiteral("List"));
    }

    void askingAgainBringsTheOpenScreenForward()
    {
        ScreenEnv e;
        e.workspace.area().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&e.workspace.area()));
        auto* first = new PlainScreen(e.workspace, QStringLiteral("Entry"), 7);
        e.workspace.openScreen(first, Workspace::Size::Maximized);
        first->field->setFocus();
        auto* other = new PlainScreen(e.workspace, QStringLiteral("Entry"), 0);
        e.workspace.openScreen(other, Workspace::Size::Maximized);
        e.workspace.openScreen(
            new PlainScreen(e.workspace, QStringLiteral("Single")), Workspace::Size::Normal);

        QVERIFY(!ui::bringForward(e.workspace, QStringLiteral("Entry"), 8));
        QVERIFY(ui::bringForward(e.workspace, QStringLiteral("Entry"), 7));
        QCOMPARE(e.workspace.area().activeSubWindow()->widget(), first);
        QCOMPARE(QApplication::focusWidget(), first->field);
        QVERIFY(ui::bringForward(e.workspace, QStringLiteral("Entry"), 0));
        QCOMPARE(e.workspace.area().activeSubWindow()->widget(), other);
        QVERIFY(ui::bringForward(e.workspace, QStringLiteral("Single")));
        QCOMPARE(front(e.workspace), QStringLiteral("Single"));
        QVERIFY(!ui::bringForward(e.workspace, QStringLiteral("Nothing")));
    }

    void enterPressesAFocusedButton()
    {
        ScreenEnv e;
        auto* screen = new PlainScreen(e.workspace, QStringLiteral("Plain"));
        e.workspace.openScreen(screen, Workspace::Size::Maximized);
        QSignalSpy clicked(screen->button, &QPushButton::clicked);
        QSignalSpy returned(screen->field, &QLineEdit::returnPressed);
        screen->field->setFocus();
        QTest::keyClick(screen->field, Qt::Key_Return);
        QCOMPARE(returned.size(), 1);
        QCOMPARE(clicked.size(), 0);
        screen->button->setFocus();
        QTest::keyClick(screen->button, Qt::Key_Return);
        QTest::keyClick(screen->button, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(clicked.size(), 2);
        screen->button->setEnabled(false);
        QTest::keyClick(screen->button, Qt::Key_Return);
        QCOMPARE(clicked.size(), 2);
    }

    // Escape presses the screen's leaving button from a field of any kind, so that its
    // handler asks what it asks; a screen without one, or whose button is off for now, leaves
    // Escape unused; an open list takes Escape for closing itself. Tab goes round the screen
    // and never stops on the frame around it.
    void escapePressesTheLeavingButton()
    {
        ScreenEnv e;
        e.workspace.area().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&e.workspace.area()));
        auto* plain = new PlainScreen(e.workspace, QStringLiteral("Plain"));
        e.workspace.openScreen(plain, Workspace::Size::Maximized);
        auto* screen = new AskingScreen(e.workspace);
        e.workspace.openScreen(screen, Workspace::Size::Maximized);
        QCOMPARE(QApplication::focusWidget(), screen->choice);
        for (QWidget* expected : std::as_const(screen->fields)) {
            QCOMPARE(QApplication::focusWidget(), expected);
            QTest::keyClick(expected, Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), screen->choice);

        screen->choice->showPopup();
        QVERIFY(QApplication::activePopupWidget());
        QTest::keyClick(screen->choice->view(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(e.env.prompts.shown().isEmpty());

        screen->field->setFocus();
        QTest::keyClicks(screen->field, QStringLiteral("typed"));
        screen->cancel->setEnabled(false);
        QTest::keyClick(screen->field, Qt::Key_Escape);
        QVERIFY(e.env.prompts.shown().isEmpty());
        screen->cancel->setEnabled(true);
        for (QWidget* field : std::as_const(screen->fields)) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Escape);
            QCOMPARE(front(e.workspace), QStringLiteral("Asking"));
            QCOMPARE(QApplication::focusWidget(), field);
        }
        QCOMPARE(e.env.prompts.messages().size(), screen->fields.size());
        QCOMPARE(e.env.prompts.lastMessage(), QStringLiteral("Give up the changes?"));
        QCOMPARE(screen->field->text(), QStringLiteral("typed"));
        e.env.prompts.queueYes();
        QTest::keyClick(screen->field, Qt::Key_Escape);
        QCOMPARE(front(e.workspace), QStringLiteral("Plain"));

        e.env.prompts.clear();
        plain->field->setFocus();
        QTest::keyClick(plain->field, Qt::Key_Escape);
        QCOMPARE(front(e.workspace), QStringLiteral("Plain"));
        QVERIFY(e.env.prompts.shown().isEmpty());
    }

    // At the main window's first size (640 x 483, less its menu bar) the buttons of a form stay
    // in view, the list's captions show their words whole, and the task lists keep eight rows.
    void firstWindowSizeLeavesTheScreensUsable()
    {
        ScreenEnv e;
        TestWorkspace& ws = e.workspace;
        ws.area().resize(640, 460);
        e.env.prompts.queueNo();
        AddAutomobile(ws);
        ChildScreen* vehicle = ws.findScreen(QStringLiteral("Aut"));
        QVERIFY(vehicle);
        QCoreApplication::processEvents();
        for (const char* name : {"btnSave", "btnCancel"}) {
            QWidget* button = child(QStringLiteral("Aut"), ws, name);
            const QRect place(button->mapTo(vehicle, QPoint(0, 0)), button->size());
            QVERIFY2(button->isVisible() && vehicle->rect().contains(place), name);
        }
        child(QStringLiteral("Aut"), ws, "btnCancel")->click();

        ws.openScreen(new Log(ws), Workspace::Size::Maximized);
        auto* grid = child<QTableView>(QStringLiteral("Log"), ws, "DBGrid1");
        QCoreApplication::processEvents();
        auto* header = qobject_cast<PaddedHeader*>(grid->horizontalHeader());
        QVERIFY(header);
        int used = 0;
        for (int column = 0; column < TransactionListModel::ColumnCount; ++column) {
            if (grid->isColumnHidden(column))
                continue;
            QVERIFY2(header->sectionSize(column) >= header->wordsWidth(column),
                qPrintable(grid->model()->headerData(column, Qt::Horizontal).toString()));
            used += header->sectionSize(column);
        }
        QVERIFY(used <= grid->viewport()->width());

        AddMaintenanceTransaction(ws);
        for (const char* name : {"lstAvail", "lstSelect"}) {
            auto* list = child<QListWidget>(QStringLiteral("LogMnt"), ws, name);
            QVERIFY2(list->minimumHeight() >= 8 * list->fontMetrics().lineSpacing(), name);
        }
    }

    // Every caption's access key puts the focus on a field of its own screen: a caption made
    // apart from its field would leave its key going nowhere.
    void everyAccessKeyReachesAField()
    {
        ScreenEnv e;
        TestWorkspace& ws = e.workspace;
        {
            const Database db = e.db();
            db.exec(QStringLiteral("INSERT INTO Aut (AutKey, AutUse, AutNam, AutProc, AutStrChk) "
                                   "VALUES (1, 0, 'Coupe', -1, -1)"));
        }
        e.env.prompts.queueNo();
        AddAutomobile(ws);
        for (const char* door : {"btnInsurance", "btnParts", "btnTasks"})
            child(QStringLiteral("Aut"), ws, door)->click();
        child(QStringLiteral("AutTsk"), ws, "btnAdd")->click();
        ws.openScreen(new Log(ws), Workspace::Size::Maximized);
        ChildScreen* log = ws.findScreen(QStringLiteral("Log"));
        for (const char* item : {"mnuLogImport", "mnuLogExport", "mnuAutAnalysis",
                 "mnuAutTaskCheck", "mnuRptReports", "mnuRptGraphs", "mnuLogLoan", "mnuLogLease"})
            log->findChild<QAction*>(QLatin1String(item))->trigger();
        AddGasTransaction(ws);
        AddMaintenanceTransaction(ws);
        AddOtherTransaction(ws);
        ChooseAutomobile(ws, kAutSelModify);
        ws.openScreen(new Options(ws), Workspace::Size::Normal);
        QStringList opened;
        for (ChildScreen* screen : ws.screens())
            opened << screen->objectName();
        QVERIFY2(opened.size() == 19, qPrintable(opened.join(QLatin1Char(' '))));

        int keys = 0;
        for (ChildScreen* screen : ws.screens()) {
            for (const QLabel* label : screen->findChildren<QLabel*>()) {
                const QString text = label->text();
                // An access key is "&" before a letter ("&&" is an ampersand shown).
                static const QRegularExpression accessKey(QStringLiteral("(^|[^&])(&&)*&\\w"));
                if (!accessKey.match(text).hasMatch())
                    continue;
                ++keys;
                const QWidget* field = label->buddy();
                while (field && field->focusProxy())
                    field = field->focusProxy();
                QVERIFY2(
                    field && screen->isAncestorOf(field) && field->focusPolicy() != Qt::NoFocus,
                    qPrintable(screen->objectName() + QStringLiteral(": ") + text));
            }
        }
        QVERIFY(keys > 60);
    }

    // The screens as the user leaves them: each goes back to where it was opened from, never
    // to the transaction list behind.
    void realScreensGoBackToTheirOpener_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("back");
        QTest::newRow("task editor Cancel") << "tasks"
                                            << "AutTskU"
                                            << "btnCancel"
                                            << "AutTsk";
        QTest::newRow("task editor Save") << "tasks"
                                          << "AutTskU"
                                          << "btnSave"
                                          << "AutTsk";
        QTest::newRow("task list Exit") << "tasks"
                                        << "AutTsk"
                                        << "btnExit"
                                        << "Aut";
        QTest::newRow("insurance Save") << "insurance"
                                        << "AutIns"
                                        << "btnSave"
                                        << "Aut";
        QTest::newRow("insurance Cancel") << "insurance"
                                          << "AutIns"
                                          << "btnCancel"
                                          << "Aut";
        QTest::newRow("parts Save") << "parts"
                                    << "AutRec"
                                    << "btnSave"
                                    << "Aut";
        QTest::newRow("parts Cancel") << "parts"
                                      << "AutRec"
                                      << "btnCancel"
                                      << "Aut";
        QTest::newRow("automobile Save from the chooser") << "chooser"
                                                          << "Aut"
                                                          << "btnSave"
                                                          << "AutSel";
        QTest::newRow("Create New from maintenance, Cancel") << "maintenance"
                                                             << "AutTskU"
                                                             << "btnCancel"
                                                             << "LogMnt";
    }

    void realScreensGoBackToTheirOpener()
    {
        QFETCH(QString, flow);
        QFETCH(QString, closing);
        QFETCH(QString, button);
        QFETCH(QString, back);
        ScreenEnv e;
        TestWorkspace& ws = e.workspace;
        // One automobile with its starter tasks, saved through its screen.
        e.env.prompts.queueYes();
        AddAutomobile(ws);
        for (auto [name, text] :
            {std::pair {"AutNam", "Coupe"}, {"AutPurDate", "1/2/2020"}, {"AutOdo", "5000"}})
            child<QLineEdit>(QStringLiteral("Aut"), ws, name)->setText(QLatin1String(text));
        child(QStringLiteral("Aut"), ws, "btnSave")->click();
        QVERIFY(!ws.findScreen(QStringLiteral("Aut")));
        ws.openScreen(new Log(ws), Workspace::Size::Maximized);

        if (flow == QLatin1String("chooser")) {
            ChooseAutomobile(ws, kAutSelModify);
            child(QStringLiteral("AutSel"), ws, "btnOK")->click();
        } else if (flow == QLatin1String("maintenance")) {
            AddMaintenanceTransaction(ws);
            auto* automobile = child<QComboBox>(QStringLiteral("LogMnt"), ws, "LogAut");
            automobile->setCurrentIndex(automobile->findText(QStringLiteral("Coupe")));
            child(QStringLiteral("LogMnt"), ws, "btnCrtNew")->click();
        } else {
            ModifyAutomobile(ws, 1);
            if (flow == QLatin1String("tasks")) {
                child(QStringLiteral("Aut"), ws, "btnTasks")->click();
                if (closing == QLatin1String("AutTskU")) {
                    auto* grid = child<QTableView>(QStringLiteral("AutTsk"), ws, "grdTasks");
                    grid->selectRow(0);
                    child(QStringLiteral("AutTsk"), ws, "btnModify")->click();
                }
            } else {
                child(QStringLiteral("Aut"), ws,
                    flow == QLatin1String("insurance") ? "btnInsurance" : "btnParts")
                    ->click();
            }
        }
        QCOMPARE(front(ws), closing);
        child(closing, ws, qPrintable(button))->click();
        QVERIFY2(!ws.findScreen(closing), "still open");
        QCOMPARE(front(ws), back);
    }
};

DRIVETALLY_TEST_MAIN(ScreenKitTest)
#include "ScreenKitTest.moc"
