#include "ExchangeFixture.h"
#include "TestMain.h"

#include "exchange/ColumnMapping.h"
#include "exchange/SavedMappings.h"

#include <QBuffer>
#include <QSettings>
#include <QTest>

Q_DECLARE_METATYPE(ColumnMapping)

using namespace exchange;

namespace {

using Field = ColumnMapping::Field;

ColumnMapping::Column byHeading(const char* heading)
{
    return {QLatin1String(heading), 0};
}

ColumnMapping::Column byNumber(int number)
{
    return {{}, number};
}

// A household's own table of fill-ups, repairs and other costs, ";" between fields, decimal
// commas, dates day first, told apart by the "What" column.
QByteArray householdSheet()
{
    return fileText({"Day;Km;Litres;Paid;Where;What;Full?;Remarks",
        "02.03.2024;20500;40,5;74,36;Aral;Fuel;yes;", "09.03.2024;20700;15,0;28,20;Shell;Fuel;no;",
        "16.03.2024;21000;25,0;46,60;Aral;Fuel;yes;windy",
        "20.03.2024;21100;;89,90;ATU;Repair;;oil", "01.04.2024;;;420,00;Allianz;Other;;policy",
        "05.04.2024;21400;30,0;55,50;Aral;Tanken;yes;"});
}

ColumnMapping sheetMapping()
{
    ColumnMapping m;
    m.column(Field::Date) = byHeading("day");
    m.column(Field::Odometer) = byHeading("Km");
    m.column(Field::Volume) = byNumber(3);
    m.column(Field::Cost) = byHeading("Paid");
    m.column(Field::Name) = byHeading("Where");
    m.column(Field::Type) = byHeading("What");
    m.column(Field::Full) = byNumber(7);
    m.column(Field::Notes) = byHeading("Remarks");
    m.typeWords = {QStringLiteral("fuel"), QStringLiteral("Repair"), QStringLiteral("Other")};
    return m;
}

SourceFile readMapped(const QByteArray& bytes, const ColumnMapping& mapping)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readImportFile(buffer, mapping);
}

} // namespace

// A file of no known tracker, read through the user's mapping of its columns, and the
// mappings kept in the settings.
class ColumnMappingTest : public QObject {
    Q_OBJECT

private slots:
    // A mixed file comes in as fill-ups, a service and an expense, through the same reading as
    // a tracker's export: units, partial fill-ups, the economy.
    void aMappedFileComesInWithItsEconomyRight()
    {
        TestEnv env;
        Database db = Database::open(env.createOpenDatabase());
        addAutomobile(db, 1, QStringLiteral("Kombi"), 20000);

        const SourceFile file = readMapped(householdSheet(), sheetMapping());
        QCOMPARE(file.format, SourceFormat::Mapped);
        QVERIFY(!file.recognised);
        QCOMPARE(file.separator, ';');
        QCOMPARE(file.refused,
            QList<RefusedRow>({{7, "the type \"Tanken\" is not fuel, Repair or Other"}}));
        const ChoiceGuess guess = guessChoices(file, true, QStringLiteral("Kombi"));
        QCOMPARE(guess.choices.decimalMark, DecimalMark::Comma);
        QCOMPARE(guess.choices.dateOrder, DateOrder::DayMonthYear);
        // "Km" and "Litres" are the units.
        QVERIFY(guess.unitsStated);
        QCOMPARE(guess.choices.distance, DistanceUnit::Kilometers);
        QCOMPARE(guess.choices.volume, VolumeUnit::Liters);
        const ImportRows rows = readImportRows(file, guess.choices, true, QDate(2026, 12, 15));
        QCOMPARE(rows.refused.size(), 1);
        writeImport(db, 1, rows.rows, QDateTime(QDate(2026, 12, 15), QTime(12, 0)), true);
        QCOMPARE(storedRows(db, 1),
            QStringList({"Gas 2024-03-02 20500 Aral 40.5 1.836 74.36 500 12.3",
                "Gas 2024-03-16 21000 Aral 40 1.87 74.8 500 12.5",
                "Mnt 2024-03-20 21100 ATU - - 89.9 - -", "Oth 2024-04-01 0 Allianz - - 420 - -"}));
        QCOMPARE(comment(db, 1, QStringLiteral("2024-04-01")), QStringLiteral("policy"));
    }

    // The headings name the units where they say them, as a tracker's do.
    void theHeadingsUnitsAndOneKindOfRows()
    {
        ColumnMapping m;
        m.column(Field::Date) = byNumber(1);
        m.column(Field::Trip) = byNumber(2);
        m.column(Field::Volume) = byNumber(3);
        m.column(Field::Price) = byNumber(4);
        m.column(Field::Partial) = byNumber(5);
        m.column(Field::Missed) = byNumber(6);
        const SourceFile file
            = readMapped(fileText({"when,distance (mi),fuel (litres),per litre,"
                                   "top-up,gap",
                             "2024-03-02,,40,1.80,0,0", "2024-03-09,200,10,1.80,1,0",
                             "2024-03-16,300,30,1.80,0,1"}),
                m);
        QCOMPARE(file.distanceUnit, DistanceUnit::Miles);
        QCOMPARE(file.volumeUnit, VolumeUnit::Liters);
        QCOMPARE(file.rows.size(), 3);
        QVERIFY(file.rows.at(1).partial);
        QVERIFY(file.rows.at(2).missed);
        QCOMPARE(file.rows.at(2).kind, RowKind::FillUp);

        m = {};
        m.column(Field::Date) = byNumber(1);
        m.column(Field::Cost) = byNumber(2);
        m.kind = RowKind::Expense;
        const SourceFile costs = readMapped(fileText({"d,c", "2024-01-05,420"}), m);
        QCOMPARE(costs.rows.at(0).kind, RowKind::Expense);
    }

    // The user's yes and no, in the words of the user's language; a word that is neither
    // refuses the fill-up rather than reading as a no.
    void theYesAndNoOfTheUsersFile_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QStringList>("marks"); // of the three fill-ups
        QTest::addColumn<QList<int>>("merged"); // the lines added into the last fill-up
        QTest::addColumn<QList<RefusedRow>>("refused");
        const int full = int(Field::Full), partial = int(Field::Partial);
        const QList<RefusedRow> none;
        QTest::newRow("full, yes and no")
            << full << QStringList {"yes", "no", "yes"} << QList<int> {3} << none;
        QTest::newRow("full, German")
            << full << QStringList {"ja", "nein", "Ja"} << QList<int> {3} << none;
        QTest::newRow("full, French")
            << full << QStringList {"oui", "non", "Oui"} << QList<int> {3} << none;
        QTest::newRow("full, Y and N")
            << full << QStringList {"Y", "N", "Y"} << QList<int> {3} << none;
        QTest::newRow("partial, Portuguese")
            << partial << QStringList {"não", "sim", "não"} << QList<int> {3} << none;
        QTest::newRow("full, a word that is neither")
            << full << QStringList {"ja", "vielleicht", "ja"} << QList<int>()
            << QList<RefusedRow> {{3,
                   "the full-tank mark \"vielleicht\" is not a yes or a no that Drivetally "
                   "knows"}};
        QTest::newRow("partial, a word that is neither")
            << partial << QStringList {"", "halb", ""} << QList<int>()
            << QList<RefusedRow> {{3,
                   "the partial fill-up mark \"halb\" is not a yes or a no that Drivetally "
                   "knows"}};
    }

    void theYesAndNoOfTheUsersFile()
    {
        QFETCH(int, field);
        QFETCH(QStringList, marks);
        QFETCH(QList<int>, merged);
        QFETCH(QList<RefusedRow>, refused);
        ColumnMapping m;
        m.column(Field::Date) = byNumber(1);
        m.column(Field::Odometer) = byNumber(2);
        m.column(Field::Volume) = byNumber(3);
        m.column(Field::Cost) = byNumber(4);
        m.column(Field(field)) = byNumber(5);
        const SourceFile file = readMapped(
            fileText({"date,km,litres,paid,mark", "2024-03-02,20500,40,74.36," + marks[0],
                "2024-03-09,20700,15,28.20," + marks[1], "2024-03-16,21000,25,46.60," + marks[2]}),
            m);
        const ImportRows rows
            = readImportRows(file, guessChoices(file, true, {}).choices, true, QDate(2026, 12, 15));
        QCOMPARE(rows.refused, refused);
        QCOMPARE(rows.partialLines.value(4), merged);
    }

    void whatAMappingLacksIsSaid_data()
    {
        QTest::addColumn<ColumnMapping>("mapping");
        QTest::addColumn<QString>("problem");
        ColumnMapping m;
        QTest::newRow("nothing") << m << "Say which column holds the date.";
        m.column(Field::Date) = byNumber(1);
        QTest::newRow("fill-ups without a reading")
            << m << "Say which column holds the odometer reading or the trip distance.";
        m.column(Field::Trip) = byNumber(2);
        QTest::newRow("without a volume") << m << "Say which column holds the volume.";
        m.column(Field::Volume) = byNumber(3);
        QTest::newRow("without money")
            << m << "Say which column holds the total cost or the price per unit.";
        m.column(Field::Price) = byNumber(4);
        QTest::newRow("fill-ups") << m << "";
        m.column(Field::Full) = byNumber(5);
        m.column(Field::Partial) = byNumber(6);
        QTest::newRow("full and partial")
            << m
            << "Say either whether the tank was filled or whether it was a partial fill-up, not "
               "both.";
        ColumnMapping services;
        services.column(Field::Date) = byNumber(1);
        services.kind = RowKind::Service;
        QTest::newRow("services without a cost")
            << services << "Say which column holds the total cost.";
        services.column(Field::Cost) = byNumber(2);
        QTest::newRow("services") << services << "";
        ColumnMapping typed = services;
        typed.column(Field::Type) = byNumber(3);
        typed.typeWords = {};
        QTest::newRow("no type words")
            << typed
            << "Say which words of the type column mean a fill-up, a service and another expense.";
        typed.typeWords[size_t(RowKind::FillUp)] = QStringLiteral("Fuel");
        QTest::newRow("typed with fill-ups")
            << typed << "Say which column holds the odometer reading or the trip distance.";
    }

    void whatAMappingLacksIsSaid()
    {
        QFETCH(ColumnMapping, mapping);
        QFETCH(QString, problem);
        QCOMPARE(mappingProblem(mapping), problem);
    }

    void aColumnTheFileLacksIsNamed()
    {
        const QStringList headings = {"Day", "Km", "Day"};
        QCOMPARE(columnIndex(byHeading(" km "), headings), 1);
        QCOMPARE(columnIndex(byHeading("Day"), headings), 0);
        QCOMPARE(columnIndex(byNumber(3), headings), 2);
        QCOMPARE(columnIndex(byNumber(4), headings), -1);
        // A heading two columns share is named by its place.
        QCOMPARE(columnAt(headings, 2), byNumber(3));
        QCOMPARE(columnAt(headings, 1), byHeading("Km"));

        ColumnMapping m = sheetMapping();
        m.column(Field::Notes) = byHeading("Bemerkung");
        try {
            readMapped(householdSheet(), m);
            QFAIL("a missing column was taken");
        } catch (const CsvError& e) {
            QCOMPARE(e.line(), 0);
            QCOMPARE(
                e.text(), QStringLiteral("The file has no column \"Bemerkung\" for the notes."));
        }
        m.column(Field::Notes) = byNumber(9);
        QCOMPARE(missingColumns(m, headings),
            QStringLiteral("The file has no column \"Paid\" for the total cost."));
        QCOMPARE(
            missingColumns(m,
                QStringList({"Day", "Km", "Litres", "Paid", "Where", "What", "Full?", "Remarks"})),
            QStringLiteral("The file has no column 9 for the notes: it has 8 columns."));
    }

    void theHeadingsSuggestAMapping()
    {
        FileColumns head;
        head.headings = {"Date", "Odometer (km)", "Litres", "Price per litre", "Total price",
            "Partial fill", "Gas station", "Comments", "Entry type"};
        const ColumnMapping m = suggestedMapping(head);
        QCOMPARE(m.column(Field::Date), byHeading("Date"));
        QCOMPARE(m.column(Field::Odometer), byHeading("Odometer (km)"));
        QCOMPARE(m.column(Field::Volume), byHeading("Litres"));
        QCOMPARE(m.column(Field::Price), byHeading("Price per litre"));
        QCOMPARE(m.column(Field::Cost), byHeading("Total price"));
        QCOMPARE(m.column(Field::Partial), byHeading("Partial fill"));
        QCOMPARE(m.column(Field::Full), std::nullopt);
        QCOMPARE(m.column(Field::Name), byHeading("Gas station"));
        QCOMPARE(m.column(Field::Notes), byHeading("Comments"));
        QCOMPARE(m.column(Field::Type), byHeading("Entry type"));
    }

    // Saved under its name, whatever the name holds: the name is a key's text only, escaped,
    // and the mapping comes back as it was, for a file with the same header.
    void mappingsAreSavedUnderTheirNames()
    {
        TestEnv env;
        const QString path = env.path(QStringLiteral("mappings.ini"));
        std::unique_ptr<Settings> settings = Settings::inFile(path);
        SavedMapping saved;
        saved.mapping = sheetMapping();
        saved.mapping.separator = ';';
        saved.mapping.name = QStringLiteral("Ölwechsel/Fahrten\\2024 = [Options] ; % #");
        saved.headings = {"Day", "Km", "Litres", "Paid", "Where", "What", "Full?", "Remarks"};
        saved.choices.dateOrder = DateOrder::DayMonthYear;
        saved.choices.decimalMark = DecimalMark::Comma;
        saved.choices.distance = DistanceUnit::Kilometers;
        saved.choices.volume = VolumeUnit::Liters;
        saveMapping(*settings, saved);
        SavedMapping other = saved;
        other.mapping.name = QStringLiteral("Another");
        other.headings = {"a", "b"};
        saveMapping(*settings, other);

        settings = Settings::inFile(path);
        QCOMPARE(savedMapping(*settings, saved.mapping.name), saved);
        QCOMPARE(mappingsForHeadings(*settings,
                     {" day", "KM", "Litres", "Paid", "Where", "What", "Full?", "Remarks"}),
            QList<SavedMapping>({saved}));
        QCOMPARE(mappingsForHeadings(*settings, {"Day", "Km"}), QList<SavedMapping>());
        // Nothing of the name reached another section or key.
        QSettings raw(path, QSettings::IniFormat);
        QCOMPARE(raw.childGroups(), QStringList({"ImportMappings"}));
        raw.beginGroup(QStringLiteral("ImportMappings"));
        QCOMPARE(raw.childKeys().size(), 2);
        raw.endGroup();

        QBuffer file;
        file.setData(householdSheet());
        file.open(QIODevice::ReadOnly);
        QCOMPARE(mappingForFile(*settings, file).value_or(SavedMapping()), saved);
        QCOMPARE(file.pos(), 0);

        removeMapping(*settings, saved.mapping.name);
        QCOMPARE(savedMappings(*settings), QList<SavedMapping>({other}));
        QCOMPARE(mappingNameProblem(QStringLiteral("  ")),
            QStringLiteral("Type a name for the mapping."));
        QCOMPARE(mappingNameProblem(QString(51, QLatin1Char('x'))),
            QStringLiteral("A mapping's name has at most 50 characters."));
        QCOMPARE(mappingNameProblem(QStringLiteral("tab\there")),
            QStringLiteral("A mapping's name holds no invisible control character."));
    }

    // A value edited by hand into something else is no mapping, and no failure.
    void aDamagedSavedMappingIsLeftOut()
    {
        TestEnv env;
        const QString path = env.path(QStringLiteral("mappings.ini"));
        {
            QSettings raw(path, QSettings::IniFormat);
            raw.setValue(QStringLiteral("ImportMappings/broken"), QStringLiteral("{not json"));
            raw.setValue(QStringLiteral("ImportMappings/nameless"), QStringLiteral("{}"));
        }
        const std::unique_ptr<Settings> settings = Settings::inFile(path);
        QCOMPARE(savedMappings(*settings), QList<SavedMapping>());
    }
};

DRIVETALLY_TEST_MAIN(ColumnMappingTest)
#include "ColumnMappingTest.moc"
