#include "ExchangeFixture.h"
#include "TestMain.h"
#include "TestWorkspace.h"

#include "common/Format.h"
#include "exchange/ExportScreen.h"
#include "exchange/ImportPreviewModel.h"
#include "exchange/ImportScreen.h"
#include "session/Backups.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace exchange;

namespace {

// A LubeLogger fuel file whose dates and numbers read either way: "02/03/2024", "1,500".
QByteArray ambiguousFile()
{
    return fileText({"Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,"
                     "Tags",
        "02/03/2024,10300,10,\"1,500\",0,True,False,,",
        "03/04/2024,10600,10,\"1,250\",0,True,False,,",
        "04/05/2024,10900,10,\"1,125\",0,True,False,,"});
}

QString writeFile(const TestEnv& env, const QString& name, const QByteArray& bytes)
{
    QFile f(env.path(name));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    return f.fileName();
}

struct ImportUi {
    explicit ImportUi(TestEnv& env)
        : workspace(*env.ctx)
        , ctx(*env.ctx)
    {
        env.createOpenDatabase();
        Database db = Database::open(ctx.CurrentDbPath);
        addAutomobile(db, 1, QStringLiteral("Family Van"), 10000);
        addAutomobile(db, 2, QStringLiteral("Coupe"), 500);
        ctx.LogFilterAutKey = 1;
        ShowImport(workspace);
        screen = workspace.find<ImportScreen>(QStringLiteral("Import"));
        tester = std::make_unique<QAbstractItemModelTester>(screen->preview());
    }
    template <typename T> T* child(const char* name) const
    {
        return screen->findChild<T*>(QLatin1String(name));
    }
    QString cell(int row, int column) const
    {
        return screen->preview()->index(row, column).data().toString();
    }
    void choose(const char* box, int value) const
    {
        auto* combo = child<QComboBox>(box);
        combo->setCurrentIndex(combo->findData(value));
    }

    TestWorkspace workspace;
    AppContext& ctx;
    QPointer<ImportScreen> screen;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

// The import and export screens as a user works them.
class ExchangeScreensTest : public QObject {
    Q_OBJECT

private slots:
    // The preview shows the rows as they will be stored, and follows the date order and the
    // decimal mark the user chooses.
    void thePreviewFollowsTheChoices()
    {
        TestEnv env;
        ImportUi ui(env);
        QCOMPARE(ui.child<QComboBox>("AutKey")->currentText(), QStringLiteral("Family Van"));
        QVERIFY(!ui.child<QPushButton>("btnImport")->isEnabled());
        ui.screen->openFile(writeFile(env, QStringLiteral("fuel.csv"), ambiguousFile()));

        QCOMPARE(
            ui.child<QLabel>("lblFormat")->text(), QStringLiteral("Recognised: LubeLogger export"));
        QVERIFY(
            ui.child<QLabel>("lblDoubt")->text().contains(QStringLiteral("dates read either way")));
        QCOMPARE(ui.screen->preview()->rowCount(), 3);
        QCOMPARE(ui.cell(0, ImportPreviewModel::ColDate), QStringLiteral("2/3/24"));
        QCOMPARE(ui.cell(0, ImportPreviewModel::ColCost), QStringLiteral("$1,500.00"));
        QCOMPARE(ui.cell(0, ImportPreviewModel::ColPrice), QStringLiteral("150.000"));
        QCOMPARE(ui.cell(0, ImportPreviewModel::ColStatus), QStringLiteral("New"));

        ui.choose("cboDateOrder", int(DateOrder::DayMonthYear));
        QCOMPARE(ui.cell(0, ImportPreviewModel::ColDate), QStringLiteral("3/2/24"));
        ui.choose("cboDecimalMark", int(DecimalMark::Comma));
        QCOMPARE(ui.cell(0, ImportPreviewModel::ColCost), QStringLiteral("$1.50"));
        QCOMPARE(ui.cell(0, ImportPreviewModel::ColPrice), QStringLiteral("0.150"));
        ui.choose("cboDistance", int(DistanceUnit::Kilometers));
        QCOMPARE(ui.cell(0, ImportPreviewModel::ColOdometer), QStringLiteral("6,400"));
        QVERIFY(ui.child<QLabel>("lblConversion")
                    ->text()
                    .startsWith(QStringLiteral("Distances x 0.621371")));
        QCOMPARE(ui.child<QLabel>("lblSummary")->text(),
            QStringLiteral("To import: 3\nDuplicates to skip: 0\nRefused: 0"));
        QVERIFY(ui.child<QListWidget>("lstRefused")->isHidden());
    }

    void importThenUndo()
    {
        TestEnv env;
        ImportUi ui(env);
        QSignalSpy changed(&ui.ctx.changes, &ChangeNotifier::transactionsChanged);
        QSignalSpy tasks(&ui.ctx.changes, &ChangeNotifier::tasksChanged);
        QByteArray bytes = ambiguousFile();
        bytes += "13/13/2024,11200,10,\"1,000\",0,True,False,,\n";
        ui.screen->openFile(writeFile(env, QStringLiteral("fuel.csv"), bytes));
        QCOMPARE(ui.child<QListWidget>("lstRefused")->item(0)->text(),
            QStringLiteral("line 5: the date \"13/13/2024\" is not a date in the order "
                           "month/day/year"));
        QVERIFY(!ui.child<QListWidget>("lstRefused")->isHidden());
        const qint32 session = ui.ctx.CurrentUseKey;

        QTest::mouseClick(ui.child<QPushButton>("btnImport"), Qt::LeftButton);
        QCOMPARE(env.prompts.lastMessage(),
            QStringLiteral("Imported 3 transactions into Family Van.  Skipped as duplicates: 0.  "
                           "Refused: 1."));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(tasks.size(), 1);
        QCOMPARE(tasks.first().first().toInt(), 1);
        QCOMPARE(ui.ctx.CurrentUseKey, session + 2);
        QCOMPARE(storedRows(Database::open(ui.ctx.CurrentDbPath), 1).size(), 3);
        // Read again, every row is already stored.
        QCOMPARE(
            ui.cell(0, ImportPreviewModel::ColStatus), QStringLiteral("Already stored: skipped"));
        QVERIFY(!ui.child<QPushButton>("btnImport")->isEnabled());

        QVERIFY(ui.child<QPushButton>("btnUndo")->isEnabled());
        env.prompts.clear();
        env.prompts.queueYes();
        QTest::mouseClick(ui.child<QPushButton>("btnUndo"), Qt::LeftButton);
        QCOMPARE(env.prompts.messages(),
            QStringList({"Remove the 3 transactions imported into Family Van on 12/15/2026?",
                "Removed the 3 transactions imported into Family Van on 12/15/2026."}));
        QCOMPARE(storedRows(Database::open(ui.ctx.CurrentDbPath), 1), QStringList());
        // The database as it was before the undo is kept, the imported rows in it.
        const std::vector<Snapshot> backups
            = listSnapshots(ui.ctx.CurrentDbPath, backupPlace(*env.settings, ui.ctx.CurrentDbPath));
        QCOMPARE(occasionText(backups.front().occasion), QStringLiteral("undoing an import"));
        QCOMPARE(
            storedRows(Database::open(backups.front().path, Database::Access::ReadOnly), 1).size(),
            3);
        QCOMPARE(changed.size(), 2);
        QVERIFY(!ui.child<QPushButton>("btnUndo")->isEnabled());
        QCOMPARE(ui.cell(0, ImportPreviewModel::ColStatus), QStringLiteral("New"));
    }

    void undoAnsweredNoOrRefusedChangesNothing()
    {
        TestEnv env;
        ImportUi ui(env);
        UndoLastImport(ui.workspace);
        QCOMPARE(env.prompts.messages(), QStringList({"There is no import to undo."}));

        ui.screen->openFile(writeFile(env, QStringLiteral("fuel.csv"), ambiguousFile()));
        QTest::mouseClick(ui.child<QPushButton>("btnImport"), Qt::LeftButton);
        env.prompts.clear();
        env.prompts.queueNo();
        UndoLastImport(ui.workspace);
        QCOMPARE(env.prompts.messages().size(), 1);
        QCOMPARE(storedRows(Database::open(ui.ctx.CurrentDbPath), 1).size(), 3);
        // Nothing was undone, so nothing was kept for it.
        for (const Snapshot& s :
            listSnapshots(ui.ctx.CurrentDbPath, backupPlace(*env.settings, ui.ctx.CurrentDbPath)))
            QVERIFY(s.occasion.reason != SnapshotReason::UndoingImport);
    }

    void aFileThatCannotBeReadIsExplained_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("summary");
        QTest::newRow("open quote")
            << fileText({"Date,Odometer,FuelConsumed,Cost", "03/02/2024,10300,\"10,34.59"})
            << "Line 2: a quoted field that starts on line 2 is never closed. Nothing can be "
               "imported from this file.";
        // A file with headings no tracker writes is mapped instead (ImportMappingScreenTest).
        // The formats it names are pinned down in TrackerImportTest.
        QTest::newRow("empty") << QByteArray()
                               << "Drivetally does not recognise the columns of this file: it is "
                                  "not an export of ";
    }

    void aFileThatCannotBeReadIsExplained()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, summary);
        TestEnv env;
        ImportUi ui(env);
        const QByteArray before = fileBytes(ui.ctx.CurrentDbPath);
        ui.screen->openFile(writeFile(env, QStringLiteral("bad.csv"), bytes));
        const QString shown = ui.child<QLabel>("lblSummary")->text();
        QVERIFY2(shown.startsWith(summary), qPrintable(shown));
        QCOMPARE(ui.screen->preview()->rowCount(), 0);
        QVERIFY(!ui.child<QPushButton>("btnImport")->isEnabled());
        QCOMPARE(fileBytes(ui.ctx.CurrentDbPath), before);
    }

    // The export reads the dates as the user types them, in every locale.
    void exportTakesTheRangeAsTyped_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom);
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France);
        QTest::newRow("C") << QLocale::c();
    }

    void exportTakesTheRangeAsTyped()
    {
        QFETCH(QLocale, locale);
        TestEnv env;
        ImportUi ui(env);
        writeImport(Database::open(ui.ctx.CurrentDbPath), 1,
            readWithGuess(ambiguousFile(), false).rows.rows, env.clock.now(), false);
        QLocale::setDefault(locale);
        ShowExport(ui.workspace);
        auto* screen = ui.workspace.findScreen(QStringLiteral("Export"));
        QVERIFY(screen);
        QCOMPARE(screen->findChild<QComboBox*>(QStringLiteral("AutKey"))->currentText(),
            QStringLiteral("Family Van"));
        screen->findChild<QLineEdit*>(QStringLiteral("tboxFrom"))
            ->setText(shortDateText(QDate(2024, 3, 4), locale));
        const QString out = env.path(QStringLiteral("out.csv"));
        screen->findChild<QLineEdit*>(QStringLiteral("tboxFile"))->setText(out);
        QTest::mouseClick(
            screen->findChild<QPushButton*>(QStringLiteral("btnExport")), Qt::LeftButton);
        QCOMPARE(env.prompts.lastMessage(),
            QStringLiteral("Exported 2 transactions to %1.").arg(QDir::toNativeSeparators(out)));
        QVERIFY(fileBytes(out).contains(
            "Family Van,Gas,2024-04-05,10900,,10,112.5,1125,0,,300,30\r\n"));
        QVERIFY(!ui.workspace.findScreen(QStringLiteral("Export")));
    }

    void exportRefusesWhatItCannotRead()
    {
        TestEnv env;
        ImportUi ui(env);
        ShowExport(ui.workspace);
        auto* screen = ui.workspace.findScreen(QStringLiteral("Export"));
        auto* from = screen->findChild<QLineEdit*>(QStringLiteral("tboxFrom"));
        auto* to = screen->findChild<QLineEdit*>(QStringLiteral("tboxTo"));
        auto* file = screen->findChild<QLineEdit*>(QStringLiteral("tboxFile"));
        auto* button = screen->findChild<QPushButton*>(QStringLiteral("btnExport"));
        const QString out = env.path(QStringLiteral("out.csv"));
        file->setText(out);

        from->setText(QStringLiteral("soon"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(env.prompts.lastMessage(), QStringLiteral("From is not a valid date"));
        from->setText(QStringLiteral("5/1/2024"));
        to->setText(QStringLiteral("4/1/2024"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(env.prompts.lastMessage(), QStringLiteral("From is after To"));
        QVERIFY(!QFileInfo::exists(out));

        // A file already there is replaced only when the user says so.
        to->clear();
        writeFile(env, QStringLiteral("out.csv"), "keep me");
        env.prompts.queueNo();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(fileBytes(out), QByteArray("keep me"));
        QVERIFY(ui.workspace.findScreen(QStringLiteral("Export")));
    }
};

DRIVETALLY_TEST_MAIN(ExchangeScreensTest)
#include "ExchangeScreensTest.moc"
