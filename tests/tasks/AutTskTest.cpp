#include "TaskFixture.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "TestWorkspace.h"

#include "tasks/AutTsk.h"
#include "tasks/AutTskU.h"
#include "tasks/TaskTableModel.h"
#include "vehicles/Aut.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// The task list and the task editor as a user works them: add, modify (also by double-click),
// delete, and the editor's checks, with what ends up in the database.
class AutTskTest : public QObject {
    Q_OBJECT

private:
    struct Screens {
        Screens()
            : ws(*env.ctx)
        {
            env.createOpenDatabase();
            env.ctx->CurrentUseKey = 3;
            Database db = Database::open(env.ctx->CurrentDbPath);
            sedan = fixture::addAutomobile(db, QStringLiteral("Sedan"));
        }
        AutTsk* openList()
        {
            env.ctx->CurrentAutKey = sedan;
            ShowAutomotiveTasks(ws);
            list = ws.find<AutTsk>(QStringLiteral("AutTsk"));
            grid = list ? list->findChild<QTableView*>() : nullptr;
            if (grid)
                tester = std::make_unique<QAbstractItemModelTester>(
                    grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            return list;
        }
        void click(const char* button)
        {
            list->findChild<QPushButton*>(QLatin1String(button))->click();
        }
        AutTskU* editor() const { return ws.find<AutTskU>(QStringLiteral("AutTskU")); }
        template <typename W> W* field(const char* name) const
        {
            return editor()->findChild<W*>(QLatin1String(name));
        }
        void chooseType(const QString& name)
        {
            auto* type = field<QComboBox>("cboxType");
            type->setCurrentIndex(type->findText(name));
        }
        QStringList column(int c) const
        {
            QStringList texts;
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                texts << grid->model()->index(r, c).data().toString();
            return texts;
        }
        Database db() const { return Database::open(env.ctx->CurrentDbPath); }

        TestEnv env;
        TestWorkspace ws;
        qint32 sedan = 0;
        QPointer<AutTsk> list;
        QTableView* grid = nullptr;
        std::unique_ptr<QAbstractItemModelTester> tester;
    };

private slots:
    void listShowsTheAutomobilesTasksByDescription()
    {
        Screens s;
        {
            Database db = s.db();
            fixture::addTask(
                db, s.sedan, QStringLiteral("Wax"), QVariant(), QVariant(), QStringLiteral("A"));
            fixture::addTask(db, s.sedan, QStringLiteral("change oil"), 3, 3000);
            const qint32 wagon = fixture::addAutomobile(db, QStringLiteral("Wagon"));
            fixture::addTask(db, wagon, QStringLiteral("Another car's"));
        }
        QVERIFY(s.openList());
        QCOMPARE(s.column(TaskTableModel::ColDescription), (QStringList {"change oil", "Wax"}));
        // The keys are the rows', not columns a screen reader would read out.
        QCOMPARE(s.grid->model()->columnCount(), 7);
        for (int column = 0; column < 7; ++column)
            QVERIFY(!s.grid->isColumnHidden(column));
        QCOMPARE(s.list->findChild<QLabel*>(QStringLiteral("lblAutomobile"))->text(),
            QStringLiteral("Sedan"));
        QCOMPARE(s.list->findChild<QLabel*>(QStringLiteral("lblHeading"))->text(),
            QStringLiteral("Automotive Tasks"));
        s.list->findChild<QAction*>(QStringLiteral("mnuHelpTopic"))->trigger();
        QCOMPARE(s.ws.helpRequests.size(), 1);
        QCOMPARE(s.ws.helpRequests[0].context, 50);
        QCOMPARE(s.ws.helpRequests[0].section, QStringLiteral("AutTsk"));
        s.click("btnExit");
        QVERIFY(!s.ws.findScreen(QStringLiteral("AutTsk")));
    }

    void theVehicleScreenOpensItsAutomobilesTasks()
    {
        Screens s;
        qint32 wagon = 0;
        {
            Database db = s.db();
            wagon = fixture::addAutomobile(db, QStringLiteral("Wagon"));
            fixture::addTask(db, wagon, QStringLiteral("Wash"));
        }
        ModifyAutomobile(s.ws, wagon);
        s.env.ctx->CurrentAutKey = s.sedan;
        auto* button = s.ws.findScreen(QStringLiteral("Aut"))
                           ->findChild<QPushButton*>(QStringLiteral("btnTasks"));
        QVERIFY(button->isEnabled());
        button->click();
        s.list = s.ws.find<AutTsk>(QStringLiteral("AutTsk"));
        QVERIFY(s.list);
        QCOMPARE(s.list->automobile(), wagon);
        QCOMPARE(s.list->findChild<QTableView*>()->model()->rowCount(), 1);
        QCOMPARE(s.env.prompts.messages(), QStringList());
    }

    void anEmptyListModifiesAndDeletesNothing()
    {
        Screens s;
        QVERIFY(s.openList());
        s.click("btnModify");
        s.click("btnDelete");
        QVERIFY(!s.editor());
        QCOMPARE(s.env.prompts.messages(), QStringList());
    }

    // Add opens the editor on a fresh key, the check ticked and no type; the saved task shows
    // in the list at once. A cancelled add uses its key up.
    void addThroughTheEditor()
    {
        Screens s;
        QVERIFY(s.openList());
        s.click("btnAdd");
        QVERIFY(s.editor());
        const qint32 cancelledKey = s.env.ctx->CurrentCatKey;
        s.field<QPushButton>("btnCancel")->click();
        QVERIFY(!s.editor());

        s.click("btnAdd");
        QCOMPARE(s.env.ctx->CurrentCatKey, cancelledKey + 1);
        QVERIFY(s.field<QCheckBox>("cboxCatChk")->isChecked());
        QCOMPARE(s.field<QComboBox>("cboxType")->currentText(), QString());
        QCOMPARE(s.field<QComboBox>("cboxType")->count(), 5);
        QVERIFY(!s.field<QComboBox>("cboxType")->isEditable());
        s.field<QLineEdit>("CatDesc")->setText(QStringLiteral("Check Tire Pressure"));
        s.chooseType(QStringLiteral("Safety"));
        s.field<QLineEdit>("CatOccMths")->setText(QStringLiteral("1"));
        s.field<QLineEdit>("CatOccMile")->setText(QStringLiteral("1500"));
        s.field<QPushButton>("btnSave")->click();

        QVERIFY(!s.editor());
        QCOMPARE(s.env.prompts.messages(), QStringList());
        QCOMPARE(s.column(TaskTableModel::ColDescription), QStringList {"Check Tire Pressure"});
        QCOMPARE(s.column(TaskTableModel::ColMiles), QStringList {"1,500"});
        QCOMPARE(fixture::value(s.db(),
                     QStringLiteral(
                         "SELECT CatKey || CatAut || CatTyp || CatChk || CatOccMths || '|' || "
                         "CatOccMile || '|' || CatUse FROM AutCat"))
                     .toString(),
            QStringLiteral("%1%2SYes1|1500|3").arg(cancelledKey + 1).arg(s.sedan));
    }

    // Double-click modifies the row; unticking the check stores "No " with its blank.
    void modifyByDoubleClick()
    {
        Screens s;
        qint32 oil = 0;
        {
            Database db = s.db();
            fixture::addTask(db, s.sedan, QStringLiteral("Air Filter"), 24, 30000);
            oil = fixture::addTask(db, s.sedan, QStringLiteral("Change Oil"), 3, 3000);
        }
        QVERIFY(s.openList());
        const QRect row
            = s.grid->visualRect(s.grid->model()->index(1, TaskTableModel::ColDescription));
        QTest::mouseClick(s.grid->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(s.grid->viewport(), Qt::LeftButton, {}, row.center());
        QVERIFY(s.editor());
        QCOMPARE(s.env.ctx->CurrentCatKey, oil);
        QCOMPARE(s.field<QLineEdit>("CatDesc")->text(), QStringLiteral("Change Oil"));
        QCOMPARE(s.field<QComboBox>("cboxType")->currentText(), QStringLiteral("Maintenance"));
        QCOMPARE(s.field<QLineEdit>("CatOccMile")->text(), QStringLiteral("3,000"));
        s.field<QCheckBox>("cboxCatChk")->setChecked(false);
        s.field<QLineEdit>("CatOccMths")->clear();
        s.field<QPushButton>("btnSave")->click();

        QVERIFY(!s.editor());
        QCOMPARE(fixture::value(s.db(),
                     QStringLiteral("SELECT '[' || CatChk || ']' || coalesce(CatOccMths, 'null') "
                                    "FROM AutCat WHERE CatKey = ?"),
                     {oil})
                     .toString(),
            QStringLiteral("[No ]null"));
        QCOMPARE(s.column(TaskTableModel::ColCheck), (QStringList {"Yes", "No "}));
        QCOMPARE(s.grid->selectionModel()->currentIndex().row(), 1);
    }

    // A letter none of the five shows no type; Save then asks for one.
    void anUnknownTypeMustBeChosenAgain()
    {
        Screens s;
        {
            Database db = s.db();
            fixture::addTask(db, s.sedan, QStringLiteral("Odd"), 1, 1, QStringLiteral("X"));
        }
        QVERIFY(s.openList());
        s.click("btnModify");
        QVERIFY(s.editor());
        QCOMPARE(s.field<QComboBox>("cboxType")->currentIndex(), -1);
        s.field<QPushButton>("btnSave")->click();
        QCOMPARE(s.env.prompts.messages(), QStringList {"Type is a required field"});
        QCOMPARE(s.editor()->focusWidget(), s.field<QComboBox>("cboxType"));
        s.chooseType(QStringLiteral("Repair"));
        s.field<QLineEdit>("CatDesc")->clear();
        s.field<QPushButton>("btnSave")->click();
        QCOMPARE(s.env.prompts.lastMessage(), QStringLiteral("Description is a required field"));
        QCOMPARE(s.editor()->focusWidget(), s.field<QLineEdit>("CatDesc"));
        QCOMPARE(fixture::value(s.db(), QStringLiteral("SELECT CatTyp || CatDesc FROM AutCat"))
                     .toString(),
            QStringLiteral("XOdd"));
    }

    void metricCaptions()
    {
        Screens s;
        s.env.settings->setValue(
            QStringLiteral("Options"), QStringLiteral("USMeas"), QStringLiteral("1"));
        QVERIFY(s.openList());
        QCOMPARE(s.grid->model()->headerData(TaskTableModel::ColMiles, Qt::Horizontal).toString(),
            QStringLiteral("Occur Kilometers"));
        s.click("btnAdd");
        QStringList captions;
        for (const QLabel* l : s.editor()->findChildren<QLabel*>())
            captions << l->text();
        QVERIFY2(captions.contains(QStringLiteral("Occurence &Kilometers")),
            qPrintable(captions.join('|')));
        s.field<QLineEdit>("CatDesc")->setText(QStringLiteral("Wax"));
        s.chooseType(QStringLiteral("Appearance"));
        s.field<QLineEdit>("CatOccMile")->setText(QStringLiteral("lots"));
        s.field<QPushButton>("btnSave")->click();
        QCOMPARE(
            s.env.prompts.messages(), QStringList {"Occurence Kilometers is not a valid number"});
    }

    void deleteAsksThenRemovesTheRow()
    {
        Screens s;
        {
            Database db = s.db();
            fixture::addTask(db, s.sedan, QStringLiteral("Air Filter"));
            const qint32 oil = fixture::addTask(db, s.sedan, QStringLiteral("Change Oil"));
            db.exec(QStringLiteral("INSERT INTO LogCat VALUES (1, 1, ?, 50, ?)"), {s.sedan, oil});
        }
        QVERIFY(s.openList());
        s.grid->selectRow(1);
        s.click("btnDelete");
        s.grid->selectRow(0);
        s.env.prompts.queueYes();
        s.click("btnDelete");
        QCOMPARE(s.env.prompts.messages(),
            (QStringList {
                "Change Oil tasks is in use by a maintenance transaction and cannot be deleted",
                "Are you sure you want to delete the Air Filter task?"}));
        QCOMPARE(s.column(TaskTableModel::ColDescription), QStringList {"Change Oil"});
    }
};

DRIVETALLY_TEST_MAIN(AutTskTest)
#include "AutTskTest.moc"
