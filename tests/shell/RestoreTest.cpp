#include "Fixture.h"
#include "LocaleRoundTrip.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "TestWorkspace.h"

#include "session/Backups.h"
#include "shell/BackupList.h"
#include "shell/Restore.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

struct RestoreScreen {
    explicit RestoreScreen(TestEnv& env)
        : workspace(*env.ctx)
    {
        ShowRestore(workspace);
        screen = workspace.find<Restore>(QStringLiteral("Restore"));
        grid = screen->findChild<QTableView*>(QStringLiteral("grdBackups"));
        restore = screen->findChild<QPushButton*>(QStringLiteral("btnRestore"));
        tester = std::make_unique<QAbstractItemModelTester>(grid->model());
    }
    QString cell(int row, int column) const
    {
        return grid->model()->index(row, column).data().toString();
    }
    QStringList row(int r) const
    {
        QStringList cells;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            cells.append(cell(r, c));
        return cells;
    }
    QString where() const
    {
        return screen->findChild<QLabel*>(QStringLiteral("lblBackups"))->text();
    }

    TestWorkspace workspace;
    QPointer<Restore> screen;
    QTableView* grid = nullptr;
    QPushButton* restore = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// An open database with two backups: the one taken when it was opened, empty, and one taken
// at 9:05 before "Blue Sedan" was deleted, with the automobile and 1,204 fill-ups.
QString databaseWithTwoBackups(TestEnv& env)
{
    env.clock.set(QDateTime(QDate(2026, 12, 15), QTime(8, 30)));
    const QString file = env.createOpenDatabase();
    {
        const Database db = Database::open(file);
        Transaction transaction(db);
        const qint32 key = fixture::addAutomobile(db, {.name = QStringLiteral("Blue Sedan")});
        const qint32 first = takeKeys(db, KeyCounter::Log, 1204);
        for (int i = 0; i < 1204; ++i) {
            db.exec(
                QStringLiteral("INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, "
                               "LogOdo, LogGal, LogCost) VALUES (?, 1, 'Gas', ?, ?, ?, 10, 30)"),
                {first + i, key, QDate(2020, 1, 1).addDays(i).toString(Qt::ISODate), 1000 + i});
        }
        transaction.commit();
    }
    env.clock.set(QDateTime(QDate(2026, 12, 15), QTime(9, 5)));
    KeepBackup(*env.ctx, {SnapshotReason::DeletingAutomobile, QStringLiteral("Blue Sedan")});
    return file;
}

} // namespace

// File > Restore from Backup...: the list of the open database's backups in every locale, the
// question, and the hand-over to the main window.
class RestoreTest : public QObject {
    Q_OBJECT

private slots:
    void listsTheBackupsNewestFirst_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("transactions");
        const QString wide = QStringLiteral("1\u202f204");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates)
                               << "12/15/2026 9:05 AM"
                               << "1,204";
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom)
                               << "15/12/2026 09:05"
                               << "1,204";
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "15.12.2026 09:05"
                               << "1.204";
        QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France) << "15/12/2026 09:05"
                               << wide;
        QTest::newRow("C") << QLocale::c() << "15 Dec 2026 09:05"
                           << "1,204";
    }
    void listsTheBackupsNewestFirst()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, taken);
        QFETCH(QString, transactions);
        TestEnv env;
        const QString file = databaseWithTwoBackups(env);
        DefaultLocale scope(locale);
        RestoreScreen s(env);

        QCOMPARE(s.grid->model()->rowCount(), 2);
        const std::vector<Snapshot> backups = listSnapshots(file, backupPlace(*env.settings, file));
        const QString size = locale.formattedDataSize(
            QFileInfo(backups[0].path).size(), 1, QLocale::DataSizeTraditionalFormat);
        QCOMPARE(
            s.row(0), QStringList({taken, size, "1", transactions, "deleting \"Blue Sedan\""}));
        QCOMPARE(s.cell(1, BackupListModel::ColTransactions), QStringLiteral("0"));
        QCOMPARE(s.cell(1, BackupListModel::ColOccasion), QStringLiteral("opening"));
        QCOMPARE(
            s.grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Taken"));
        QCOMPARE(s.grid->selectionModel()->selectedRows().first().row(), 0);
        QVERIFY(s.restore->isEnabled());
        QVERIFY(s.where().contains(QDir::toNativeSeparators(env.path("cars.backups"))));
        QVERIFY(s.where().startsWith(QStringLiteral("The backups of cars in ")));
    }

    // Restore asks first; Yes hands the chosen backup to the main window, which restores it.
    void restoreAsksThenHandsTheBackupOver()
    {
        TestEnv env;
        const QString file = databaseWithTwoBackups(env);
        RestoreScreen s(env);
        const std::vector<Snapshot> backups = listSnapshots(file, backupPlace(*env.settings, file));
        s.grid->selectRow(1);
        env.prompts.queueNo();
        s.restore->click();
        QCOMPARE(env.prompts.messages(), QStringList({BackupText::restoreQuestion(backups[1])}));
        QCOMPARE(env.prompts.shown().last().icon, Prompts::Icon::Question);
        QCOMPARE(env.prompts.shown().last().defaultAnswer, Prompts::Answer::No);
        QVERIFY(s.workspace.restored.isEmpty());

        env.prompts.queueYes();
        const QPoint first = s.grid->visualRect(s.grid->model()->index(0, 0)).center();
        QTest::mouseClick(s.grid->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(s.grid->viewport(), Qt::LeftButton, {}, first);
        QCOMPARE(s.workspace.restored, QStringList({backups[0].path}));
        QCOMPARE(
            s.workspace.calls, QList<TestWorkspace::Call>({TestWorkspace::Call::RestoreDatabase}));
    }

    void withoutBackupsNothingCanBeRestored()
    {
        TestEnv env;
        const QString file = env.createOpenDatabase();
        QDir(env.path("cars.backups")).removeRecursively();
        RestoreScreen s(env);
        QCOMPARE(s.grid->model()->rowCount(), 0);
        QVERIFY(!s.restore->isEnabled());
        QVERIFY(s.where().startsWith(QStringLiteral("There are no backups of cars in ")));

        s.screen->findChild<QAction*>(QStringLiteral("mnuHelpTopic"))->trigger();
        QCOMPARE(s.workspace.helpRequests.size(), 1);
        QCOMPARE(s.workspace.helpRequests[0].section, QStringLiteral("Restore"));
        s.screen->findChild<QPushButton*>(QStringLiteral("btnExit"))->click();
        QVERIFY(!s.workspace.findScreen(QStringLiteral("Restore")));
        QVERIFY(QFileInfo::exists(file));
    }
};

DRIVETALLY_TEST_MAIN(RestoreTest)
#include "RestoreTest.moc"
