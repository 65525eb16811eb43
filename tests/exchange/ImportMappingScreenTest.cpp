#include "ExchangeFixture.h"
#include "LocaleRoundTrip.h"
#include "TestMain.h"
#include "TestWorkspace.h"

#include "common/Format.h"
#include "exchange/ImportMappingPanel.h"
#include "exchange/ImportPreviewModel.h"
#include "exchange/ImportScreen.h"
#include "exchange/SavedMappings.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace exchange;

namespace {

// A household's own spreadsheet: fill-ups, a repair and an insurance policy in one table, told
// apart by its "Entry" column, and a row whose entry is no word of the mapping.
QStringList spreadsheet()
{
    return {"Date,Mileage,Gallons,Total,Station or shop,Entry,Remarks",
        "01/04/2025,10300,10.00,34.59,Shell,Fuel,", "01/16/2025,10600,12.00,41.20,Costco,Fuel,",
        "01/18/2025,10640,,89.95,Quick Lube,Repair,\"Oil, filter\"",
        "01/20/2025,,,612.00,State Farm,Other,Policy for the year",
        "01/29/2025,10900,10.00,33.00,Shell,Fuel,", "02/02/2025,11000,3.00,9.90,Shell,Tanken,"};
}

QString writeFile(const TestEnv& env, const QString& name, const QStringList& lines)
{
    QFile f(env.path(name));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(fileText(lines));
    return f.fileName();
}

struct MappingUi {
    explicit MappingUi(TestEnv& env)
        : workspace(*env.ctx)
        , ctx(*env.ctx)
    {
        env.createOpenDatabase();
        addAutomobile(Database::open(ctx.CurrentDbPath), 1, QStringLiteral("Family Van"), 10000);
        ctx.LogFilterAutKey = 1;
        ShowImport(workspace);
        screen = workspace.find<ImportScreen>(QStringLiteral("Import"));
        previewTester = std::make_unique<QAbstractItemModelTester>(screen->preview());
        columnsTester
            = std::make_unique<QAbstractItemModelTester>(child<QTableView>("grdColumns")->model());
    }
    template <typename T> T* child(const char* name) const
    {
        return screen->findChild<T*>(QLatin1String(name));
    }
    QString text(const char* box) const { return child<QComboBox>(box)->currentText(); }
    void choose(const char* box, const QString& text) const
    {
        auto* combo = child<QComboBox>(box);
        const int index = combo->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        combo->setCurrentIndex(index);
    }
    // A word typed into a box of the type column's words, and the box left.
    void typeWord(const char* box, const QString& word) const
    {
        auto* combo = child<QComboBox>(box);
        combo->setEditText(word);
        emit combo->lineEdit()->editingFinished();
    }
    void mapTheEntries() const
    {
        choose("cboKind", QStringLiteral("Told by a column"));
        choose("cboColType", QStringLiteral("6: Entry"));
        typeWord("cboFuelWord", QStringLiteral("Fuel"));
        typeWord("cboServiceWord", QStringLiteral("Repair"));
        typeWord("cboExpenseWord", QStringLiteral("Other"));
    }
    QString cell(int row, int column) const
    {
        return screen->preview()->index(row, column).data().toString();
    }
    QString summary() const { return child<QLabel>("lblSummary")->text(); }

    TestWorkspace workspace;
    AppContext& ctx;
    QPointer<ImportScreen> screen;
    std::unique_ptr<QAbstractItemModelTester> previewTester;
    std::unique_ptr<QAbstractItemModelTester> columnsTester;
};

} // namespace

// The import screen's mapping of a file no tracker wrote: its columns, the fields, the type
// column's words, the preview following every choice, and the mappings saved by name.
class ImportMappingScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Read the same whatever the user's locale: the file's own dates and numbers are read as
    // the file writes them, and the preview shows them as the locale does.
    void aFileOfNoTrackerIsMappedAndImported_data() { addLocaleRows(); }

    void aFileOfNoTrackerIsMappedAndImported()
    {
        QFETCH(QLocale, locale);
        TestEnv env;
        const DefaultLocale inLocale(locale);
        MappingUi ui(env);
        auto* panel = ui.child<ImportMappingPanel>("fraMapping");
        QVERIFY(panel->isHidden());
        ui.screen->openFile(writeFile(env, QStringLiteral("van.csv"), spreadsheet()));

        QVERIFY(!panel->isHidden());
        QCOMPARE(ui.text("cboFormat"), QStringLiteral("Map the columns"));
        QCOMPARE(ui.child<QLabel>("lblFormat")->text(),
            QStringLiteral("No tracker's export: columns mapped below"));
        // The file's columns with their first values.
        const QAbstractItemModel* columns = ui.child<QTableView>("grdColumns")->model();
        QCOMPARE(columns->rowCount(), 7);
        QCOMPARE(columns->index(1, 1).data().toString(), QStringLiteral("Mileage"));
        QCOMPARE(columns->index(6, 2).data().toString(),
            QStringLiteral("Oil, filter;  Policy for the year"));
        // What the headings suggest.
        QCOMPARE(ui.text("cboColDate"), QStringLiteral("1: Date"));
        QCOMPARE(ui.text("cboColOdometer"), QStringLiteral("2: Mileage"));
        QCOMPARE(ui.text("cboColVolume"), QStringLiteral("3: Gallons"));
        QCOMPARE(ui.text("cboColCost"), QStringLiteral("4: Total"));
        QCOMPARE(ui.text("cboColName"), QStringLiteral("5: Station or shop"));
        QCOMPARE(ui.text("cboColNotes"), QStringLiteral("7: Remarks"));
        QCOMPARE(ui.text("cboColTrip"), QStringLiteral("(none)"));

        // Read as fill-ups, the expense has no reading; told apart, every row is what it is.
        QVERIFY(ui.summary().contains(QStringLiteral("To import: 5\n")));
        ui.choose("cboKind", QStringLiteral("Told by a column"));
        QCOMPARE(ui.summary(),
            QStringLiteral("Say which column tells fill-ups, services and expenses apart."));
        QVERIFY(!ui.child<QPushButton>("btnImport")->isEnabled());
        ui.choose("cboColType", QStringLiteral("6: Entry"));
        // The words the column holds are there to choose.
        QCOMPARE(ui.child<QComboBox>("cboServiceWord")->findText(QStringLiteral("Repair")), 1);
        ui.typeWord("cboFuelWord", QStringLiteral("Fuel"));
        ui.typeWord("cboServiceWord", QStringLiteral("Repair"));
        ui.typeWord("cboExpenseWord", QStringLiteral("Other"));

        QCOMPARE(ui.screen->preview()->rowCount(), 5);
        QCOMPARE(ui.cell(0, ImportPreviewModel::ColDate), shortDateText(QDate(2025, 1, 4)));
        QCOMPARE(ui.cell(0, ImportPreviewModel::ColCost),
            formatPattern(34.59, QStringLiteral("$#,##0.00;($#,##0.00)")));
        QCOMPARE(ui.cell(2, ImportPreviewModel::ColType), QStringLiteral("Mnt"));
        QCOMPARE(ui.cell(3, ImportPreviewModel::ColType), QStringLiteral("Oth"));
        QCOMPARE(ui.cell(3, ImportPreviewModel::ColComment), QStringLiteral("Policy for the year"));
        QCOMPARE(ui.child<QListWidget>("lstRefused")->item(0)->text(),
            QStringLiteral("line 7: the type \"Tanken\" is not Fuel, Repair or Other"));

        QTest::mouseClick(ui.child<QPushButton>("btnImport"), Qt::LeftButton);
        QCOMPARE(env.prompts.lastMessage(),
            QStringLiteral("Imported 5 transactions into Family Van.  Skipped as duplicates: 0.  "
                           "Refused: 1."));
        QCOMPARE(storedRows(Database::open(ui.ctx.CurrentDbPath), 1),
            QStringList({"Gas 2025-01-04 10300 Shell 10 3.459 34.59 300 30.0",
                "Gas 2025-01-16 10600 Costco 12 3.433 41.2 300 25.0",
                "Mnt 2025-01-18 10640 Quick Lube - - 89.95 - -",
                "Oth 2025-01-20 0 State Farm - - 612 - -",
                "Gas 2025-01-29 10900 Shell 10 3.3 33 300 30.0"}));
    }

    // Every choice is followed at once: a field's column, the separator, the units.
    void thePreviewFollowsEveryChoice()
    {
        TestEnv env;
        MappingUi ui(env);
        ui.screen->openFile(writeFile(env, QStringLiteral("van.csv"), spreadsheet()));
        ui.mapTheEntries();
        QCOMPARE(ui.screen->preview()->rowCount(), 5);

        ui.choose("cboColDate", QStringLiteral("(none)"));
        QCOMPARE(ui.summary(), QStringLiteral("Say which column holds the date."));
        QCOMPARE(ui.child<QLabel>("lblMapping")->text(),
            QStringLiteral("Say which column holds the date."));
        QCOMPARE(ui.screen->preview()->rowCount(), 0);
        QVERIFY(!ui.child<QPushButton>("btnImport")->isEnabled());
        ui.choose("cboColDate", QStringLiteral("1: Date"));
        QCOMPARE(ui.screen->preview()->rowCount(), 5);
        QVERIFY(ui.child<QPushButton>("btnImport")->isEnabled());

        // The user's units stay when another column changes; the date column's order follows
        // its values.
        ui.choose("cboDistance", QStringLiteral("Kilometers"));
        QCOMPARE(ui.cell(0, ImportPreviewModel::ColOdometer), QStringLiteral("6,400"));
        ui.choose("cboColName", QStringLiteral("7: Remarks"));
        QCOMPARE(ui.text("cboDistance"), QStringLiteral("Kilometers"));
        QCOMPARE(ui.cell(2, ImportPreviewModel::ColName), QStringLiteral("Oil, filter"));

        // Read with another separator the file is one column, which no field has; read with
        // its own again, the fields take what its headings suggest.
        ui.choose("cboSeparator", QStringLiteral("; (semicolon)"));
        QCOMPARE(ui.child<QTableView>("grdColumns")->model()->rowCount(), 1);
        QCOMPARE(ui.screen->preview()->rowCount(), 0);
        ui.choose("cboSeparator", QStringLiteral(", (comma)"));
        QCOMPARE(ui.child<QTableView>("grdColumns")->model()->rowCount(), 7);
        QCOMPARE(ui.text("cboColOdometer"), QStringLiteral("2: Mileage"));
    }

    // Saved under a name, a mapping reads the next file with the same header as this one was
    // read, choices included; a file with another header is not offered it.
    void aSavedMappingReadsAFileWithTheSameHeader()
    {
        TestEnv env;
        MappingUi ui(env);
        ui.screen->openFile(writeFile(env, QStringLiteral("january.csv"), spreadsheet()));
        ui.mapTheEntries();
        ui.choose("cboDistance", QStringLiteral("Kilometers"));
        ui.child<QPushButton>("btnSaveMapping")->click();
        QCOMPARE(env.prompts.lastMessage(), QStringLiteral("Type a name for the mapping."));
        ui.child<QLineEdit>("tboxMappingName")->setText(QStringLiteral("Van sheet"));
        ui.child<QPushButton>("btnSaveMapping")->click();
        QCOMPARE(ui.child<QLabel>("lblMapping")->text(),
            QStringLiteral("Saved as \"Van sheet\": a file with the same header is read with it "
                           "again."));
        QCOMPARE(ui.text("cboSavedMapping"), QStringLiteral("Van sheet"));
        const std::optional<SavedMapping> saved
            = savedMapping(ui.ctx.settings, QStringLiteral("Van sheet"));
        QVERIFY(saved);
        QCOMPARE(saved->choices.distance, DistanceUnit::Kilometers);
        // Saving again under the name asks first; No keeps the one saved.
        ui.choose("cboColNotes", QStringLiteral("(none)"));
        env.prompts.queueNo();
        ui.child<QPushButton>("btnSaveMapping")->click();
        QCOMPARE(env.prompts.lastMessage(),
            QStringLiteral("Replace the mapping \"Van sheet\" saved before?"));
        QCOMPARE(savedMapping(ui.ctx.settings, QStringLiteral("Van sheet")), saved);

        QStringList february = spreadsheet().first(1);
        february << "02/04/2025,11300,10.00,33.00,Shell,Fuel,"
                 << "02/16/2025,11600,12.00,41.20,Costco,Fuel,";
        ui.child<QComboBox>("cboFormat")->setCurrentIndex(0);
        ui.screen->openFile(writeFile(env, QStringLiteral("february.csv"), february));
        QCOMPARE(ui.child<QLabel>("lblFormat")->text(), QStringLiteral("Mapped as \"Van sheet\""));
        QCOMPARE(ui.text("cboSavedMapping"), QStringLiteral("Van sheet"));
        QCOMPARE(ui.text("cboColType"), QStringLiteral("6: Entry"));
        QCOMPARE(ui.text("cboColNotes"), QStringLiteral("7: Remarks"));
        QCOMPARE(ui.text("cboDistance"), QStringLiteral("Kilometers"));
        QCOMPARE(ui.screen->preview()->rowCount(), 2);

        // Another header: recognised or mapped afresh, the saved mapping not offered.
        QStringList other = spreadsheet();
        other[0] += QStringLiteral(",Extra");
        ui.child<QComboBox>("cboFormat")->setCurrentIndex(0);
        ui.screen->openFile(writeFile(env, QStringLiteral("other.csv"), other));
        QCOMPARE(ui.child<QLabel>("lblFormat")->text(),
            QStringLiteral("No tracker's export: columns mapped below"));
        QVERIFY(!ui.child<QComboBox>("cboSavedMapping")->isEnabled());

        ui.child<QComboBox>("cboFormat")->setCurrentIndex(0);
        ui.screen->openFile(writeFile(env, QStringLiteral("march.csv"), february));
        env.prompts.queueYes();
        ui.child<QPushButton>("btnDeleteMapping")->click();
        QCOMPARE(env.prompts.lastMessage(), QStringLiteral("Delete the mapping \"Van sheet\"?"));
        QCOMPARE(savedMappings(ui.ctx.settings), QList<SavedMapping>());
        QCOMPARE(ui.child<QLabel>("lblMapping")->text(),
            QStringLiteral("Deleted the mapping \"Van sheet\"."));
    }

    // The user asks for the mapping of a file a tracker wrote; Tab goes through the choices as
    // they stand.
    void aRecognisedFileIsMappedWhenAsked()
    {
        TestEnv env;
        MappingUi ui(env);
        const QString path = writeFile(env, QStringLiteral("lube.csv"),
            {"Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,Tags",
                "03/02/2024,10300,10,34.59,0,True,False,,"});
        ui.screen->openFile(path);
        QCOMPARE(
            ui.child<QLabel>("lblFormat")->text(), QStringLiteral("Recognised: LubeLogger export"));
        ui.choose("cboFormat", QStringLiteral("Map the columns"));
        emit ui.child<QComboBox>("cboFormat")
            ->activated(ui.child<QComboBox>("cboFormat")->currentIndex());
        QVERIFY(!ui.child<ImportMappingPanel>("fraMapping")->isHidden());
        QCOMPARE(ui.text("cboColCost"), QStringLiteral("4: Cost"));
        ui.choose("cboColVolume", QStringLiteral("3: FuelConsumed"));
        ui.choose("cboColFull", QStringLiteral("6: IsFillToFull"));
        QCOMPARE(ui.cell(0, ImportPreviewModel::ColPrice), QStringLiteral("3.459"));

        ui.choose("cboKind", QStringLiteral("Told by a column"));
        // The widgets Tab stops at after the kind of rows, an editable list's box as the list.
        QStringList tabbed;
        QWidget* focus = ui.child<QComboBox>("cboKind");
        while (tabbed.size() < 9) {
            focus = focus->nextInFocusChain();
            if (!focus->isVisibleTo(ui.screen) || !(focus->focusPolicy() & Qt::TabFocus))
                continue;
            QString name = focus->objectName();
            if (auto* list = qobject_cast<QComboBox*>(focus->parentWidget());
                list && name.isEmpty())
                name = list->objectName();
            if (tabbed.isEmpty() || tabbed.last() != name)
                tabbed << name;
        }
        QCOMPARE(tabbed,
            QStringList({"cboSeparator", "cboColType", "cboFuelWord", "cboServiceWord",
                "cboExpenseWord", "cboColDate", "cboColOdometer", "cboColTrip", "cboColVolume"}));
    }
};

DRIVETALLY_TEST_MAIN(ImportMappingScreenTest)
#include "ImportMappingScreenTest.moc"
