#include "LogFixture.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "TestWorkspace.h"

#include "session/Backups.h"
#include "transactions/Log.h"
#include "vehicles/AutSel.h"
#include "vehicles/AutomobileChooser.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace fixture;

// The vehicle chooser as a user works it: every automobile listed, modify on the vehicle
// screen with the chooser kept underneath, and deletion with its question and cascade.
class AutSelTest : public QObject {
    Q_OBJECT

private:
    struct Screen {
        Screen(TestEnv& env, qint16 purpose, bool withAutomobiles = true)
            : workspace(*env.ctx)
            , ctx(*env.ctx)
        {
            env.createOpenDatabase();
            if (withAutomobiles) {
                const Database db = Database::open(ctx.CurrentDbPath);
                addAutomobile(db, 1, QStringLiteral("Family Van"));
                addAutomobile(db, 2, QStringLiteral("Beetle"), false);
                addAutomobile(db, 3, QStringLiteral("Coupe"));
                for (int aut : {1, 2, 3}) {
                    addSatellites(db, aut);
                    addTask(db, aut, aut);
                    addTransaction(
                        db, aut * 10, aut, QStringLiteral("Pur"), QDate(2025, 1, aut), 5);
                    addTransaction(
                        db, aut * 10 + 1, aut, QStringLiteral("Mnt"), QDate(2026, 1, aut), 50);
                    addTaskLink(db, aut, aut, aut * 10 + 1, aut);
                }
            }
            workspace.openScreen(new Log(workspace), Workspace::Size::Maximized);
            workspace.openScreen(new AutSel(workspace, purpose), Workspace::Size::Maximized);
            chooser = workspace.find<AutSel>(QStringLiteral("AutSel"));
            grid = chooser->findChild<QTableView*>(QStringLiteral("DBGrid1"));
            tester = std::make_unique<QAbstractItemModelTester>(grid->model());
        }
        Database db() const { return Database::open(ctx.CurrentDbPath); }
        QStringList names() const
        {
            QStringList shown;
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                shown << grid->model()->index(r, AutomobileListModel::ColAutNam).data().toString();
            return shown;
        }
        void select(const QString& name) const { grid->selectRow(names().indexOf(name)); }
        void ok() const { chooser->findChild<QPushButton*>(QStringLiteral("btnOK"))->click(); }
        bool isOpen() const { return workspace.findScreen(QStringLiteral("AutSel")) != nullptr; }

        TestWorkspace workspace;
        const AppContext& ctx;
        QPointer<AutSel> chooser;
        QTableView* grid;
        std::unique_ptr<QAbstractItemModelTester> tester;
    };

private slots:
    void listsEveryAutomobile_data()
    {
        QTest::addColumn<qint16>("purpose");
        QTest::addColumn<QString>("heading");
        QTest::newRow("modify") << qint16(2) << "Modify Automobile";
        QTest::newRow("delete") << qint16(3) << "Delete Automobile";
    }

    void listsEveryAutomobile()
    {
        QFETCH(qint16, purpose);
        QFETCH(QString, heading);
        TestEnv env;
        Screen s(env, purpose);
        QCOMPARE(s.chooser->findChild<QLabel*>(QStringLiteral("lblPurpose"))->text(), heading);
        // Inactive automobiles too, by name; Yes/No for the two switches.
        QCOMPARE(s.names(), QStringList({"Beetle", "Coupe", "Family Van"}));
        const QAbstractItemModel* model = s.grid->model();
        QCOMPARE(model->index(0, AutomobileListModel::ColAutProc).data().toString(),
            QStringLiteral("No"));
        QCOMPARE(model->index(0, AutomobileListModel::ColAutStrChk).data().toString(),
            QStringLiteral("Yes"));
        QCOMPARE(model->index(1, AutomobileListModel::ColAutOdo).data().toString(),
            QStringLiteral("3,000"));
        QStringList headings;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (!s.grid->isColumnHidden(c))
                headings << model->headerData(c, Qt::Horizontal).toString();
        }
        QCOMPARE(headings,
            QStringList({"               Automobile Name", "                    VIN", "  License",
                "Odometer ", "  Process", " Startup Check"}));
        QCOMPARE(s.grid->editTriggers(), QAbstractItemView::NoEditTriggers);

        s.chooser->findChild<QAction*>(QStringLiteral("mnuHelpTopic"))->trigger();
        QCOMPARE(s.workspace.helpRequests.size(), 1);
        QCOMPARE(s.workspace.helpRequests[0].command, 1);
        QCOMPARE(s.workspace.helpRequests[0].context, 80);
        QCOMPARE(s.workspace.helpRequests[0].section, QStringLiteral("AutSel"));
        s.chooser->findChild<QPushButton*>(QStringLiteral("btnExit"))->click();
        QVERIFY(!s.isOpen());
    }

    void deleteAsksThenTakesEverything_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint32>("key");
        QTest::addColumn<QString>("answer");
        QTest::newRow("Yes") << "Family Van" << 1 << "Yes";
        QTest::newRow("No") << "Family Van" << 1 << "No";
        QTest::newRow("Enter: the default answer keeps it") << "Family Van" << 1 << "";
        QTest::newRow("an inactive automobile") << "Beetle" << 2 << "Yes";
    }

    void deleteAsksThenTakesEverything()
    {
        QFETCH(QString, name);
        QFETCH(qint32, key);
        QFETCH(QString, answer);
        const bool yes = answer == QLatin1String("Yes");
        TestEnv env;
        Screen s(env, 3);
        auto* log = s.workspace.find<Log>(QStringLiteral("Log"));
        auto* filter = log->findChild<QComboBox*>(QStringLiteral("AutKey"));
        filter->setCurrentIndex(filter->findText(QStringLiteral("Coupe")));
        emit filter->activated(filter->currentIndex());
        QSignalSpy deleted(&env.ctx->changes, &ChangeNotifier::automobileDeleted);
        if (answer == QLatin1String("Yes"))
            env.prompts.queueYes();
        else if (answer == QLatin1String("No"))
            env.prompts.queueNo();
        s.select(name);
        s.ok();

        QCOMPARE(env.prompts.shown().size(), 1);
        QCOMPARE(env.prompts.shown()[0].text,
            "Are you sure that you want to delete the " + name
                + "?  Deleting the automobile will also delete all information related to "
                  "that automobile.");
        QCOMPARE(env.prompts.shown()[0].icon, Prompts::Icon::Question);
        QCOMPARE(env.prompts.shown()[0].defaultAnswer, Prompts::Answer::No);
        QVERIFY(!s.isOpen());
        const Database db = s.db();
        const int left = yes ? 0 : 1;
        for (const char* sql : {"SELECT count(*) FROM Aut WHERE AutKey = ?",
                 "SELECT count(*) FROM AutCat WHERE CatAut = ?",
                 "SELECT count(*) FROM AutIns WHERE InsKey = ?",
                 "SELECT count(*) FROM AutRec WHERE RecKey = ?",
                 "SELECT count(*) FROM LogCat WHERE CatAut = ?"})
            QCOMPARE(count(db, QLatin1String(sql), {key}), left);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM Log WHERE LogAut = ?"), {key}),
            2 * left);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM Aut")), yes ? 2 : 3);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM Log")), yes ? 4 : 6);
        QCOMPARE(deleted.size(), yes ? 1 : 0);
        // Deleted, the automobile with everything of it is in the backup kept just before.
        const std::vector<Snapshot> backups = listSnapshots(
            env.ctx->CurrentDbPath, backupPlace(*env.settings, env.ctx->CurrentDbPath));
        QCOMPARE(backups.size(), size_t(yes ? 2 : 1));
        if (yes) {
            QCOMPARE(occasionText(backups.front().occasion), "deleting \"" + name + "\"");
            const Database kept = Database::open(backups.front().path, Database::Access::ReadOnly);
            QCOMPARE(
                count(kept, QStringLiteral("SELECT count(*) FROM Log WHERE LogAut = ?"), {key}), 2);
            QCOMPARE(count(kept, QStringLiteral("SELECT count(*) FROM Aut")), 3);
        }
        if (yes) {
            QCOMPARE(deleted[0][0].toInt(), key);
            // The list's filter is rebuilt at once, back to all active.
            QVERIFY(filter->findText(name) < 0);
            QCOMPARE(filter->currentIndex(), 0);
            QCOMPARE(env.ctx->LogFilterAutKey, 0);
        } else {
            QCOMPARE(env.ctx->LogFilterAutKey, 3);
        }
    }

    void okWithoutAnAutomobileCloses()
    {
        TestEnv env;
        Screen s(env, 3, false);
        s.ok();
        QVERIFY(!s.isOpen());
        QCOMPARE(env.prompts.shown().size(), 0);
    }

    void modifyKeepsTheChooserAndShowsTheSavedName()
    {
        TestEnv env;
        Screen s(env, 2);
        s.select(QStringLiteral("Beetle"));
        emit s.grid->doubleClicked(s.grid->currentIndex());
        QVERIFY(s.workspace.findScreen(QStringLiteral("Aut")));
        QCOMPARE(env.ctx->AutMode, 2);
        QCOMPARE(env.ctx->CurrentAutKey, 2);
        QVERIFY(s.isOpen());

        // What the vehicle screen saves, the chooser shows, in its sorted place.
        s.db().exec(QStringLiteral("UPDATE Aut SET AutNam = 'Roadster' WHERE AutKey = 2"));
        emit env.ctx->changes.automobileSaved();
        QCOMPARE(s.names(), QStringList({"Coupe", "Family Van", "Roadster"}));
        QCOMPARE(s.grid->selectionModel()->selectedRows().value(0).row(), 2);
    }
};

DRIVETALLY_TEST_MAIN(AutSelTest)
#include "AutSelTest.moc"
