/*
 * Checks loadReportLayout from both sides. Shipped files are found through reportLayoutPath and
 * must load with the expected name, title and units; broken ones are written to a temporary folder
 * and must give no layout and one exact message. Two of the tests are driven by data tables, so a
 * new layout or a new kind of mistake is usually one more row. The error texts are compared in
 * full, so rewording a message in the loader means changing it here too.
 */
#include "TestEnv.h"
#include "TestMain.h"

#include "reports/ReportChoice.h"
#include "reports/ReportLayout.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// JSON written with single quotes, for readability here.
QByteArray j(const char* text)
{
    // Each single quote is replaced, so the text passed in cannot hold an apostrophe of its own.
    return QByteArray(text).replace('\'', '"');
}
} // namespace

// The layout files: the fifteen the program ships, and the messages that name a missing or
// malformed one.
class ReportLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void everyShippedLayoutLoadsWithItsTitle_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("units");
        // Each report kind adds two rows, its US and its metric layout, which share one title and
        // differ in file name and units. A kind added to reportKinds() is covered without a change
        // here.
        for (const ReportKindInfo& info : reportKinds()) {
            QTest::newRow(info.layout)
                << QString::fromLatin1(info.layout) << QString::fromLatin1(info.titleSuffix)
                << int(ReportLayout::Units::Us);
            QTest::newRow(info.metricLayout)
                << QString::fromLatin1(info.metricLayout) << QString::fromLatin1(info.titleSuffix)
                << int(ReportLayout::Units::Metric);
        }
        // The due list and the two payment schedules are not among the report kinds, so they are
        // listed by hand. They carry no units and have no metric twin.
        QTest::newRow("rptchk.rpt")
            << "rptchk.rpt"
            << " - Maintenance and Upkeep Due" << int(ReportLayout::Units::None);
        QTest::newRow("rptln1.rpt") << "rptln1.rpt"
                                    << " - Loan Payment Schedule" << int(ReportLayout::Units::None);
        QTest::newRow("rptln2.rpt")
            << "rptln2.rpt"
            << " - Lease Payment Schedule" << int(ReportLayout::Units::None);
    }

    void everyShippedLayoutLoadsWithItsTitle()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(int, units);
        const LayoutLoad load = loadReportLayout(reportLayoutPath(file));
        // A failed check leaves the function at once, so the lines below read the layout only when
        // there is one; the loader's own message is shown otherwise.
        QVERIFY2(load.layout, qPrintable(load.error));
        QCOMPARE(load.layout->fileName, file);
        QCOMPARE(load.layout->title, title);
        QCOMPARE(int(load.layout->units), units);
    }

    void theScheduleHeadersIgnoreTheSelectionFormula()
    {
        const LayoutLoad load = loadReportLayout(reportLayoutPath(QStringLiteral("rptln1.rpt")));
        QVERIFY(load.layout);
        // Of the two schedule tables only the month rows in RptLn2 are listed; the header table
        // RptLn1 must stay out.
        QCOMPARE(load.layout->selectionTables(), QStringList {QStringLiteral("RptLn2")});
    }

    void aMissingLayoutIsNamed()
    {
        const QString path = QDir(reportLayoutFolder()).filePath(QStringLiteral("nosuch.rpt"));
        const LayoutLoad load = loadReportLayout(path);
        QVERIFY(!load.layout);
        // The message shows the path with the separators of the platform, so the expected text is
        // converted in the same way.
        QCOMPARE(load.error,
            QStringLiteral("The report layout %1 was not found.")
                .arg(QDir::toNativeSeparators(path)));
    }

    void malformedLayoutsAreRefusedWithTheReason_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("reason");
        // Ends inside an open object, after a comma. Whatever is appended has to supply further
        // keys and the closing brace.
        const QByteArray head = j("{'format': 'drivetally-report-layout', 'version': 1, ");
        // Wraps one section in an otherwise valid file, so that the section holds the only
        // mistake. It closes the list and the outer object, but the body must close its own brace.
        const auto section
            = [&](const QByteArray& body) { return head + j("'sections': [") + body + "]}"; };
        // A valid column list for the cases whose mistake lies elsewhere. It has no trailing comma
        // or brace, hence the "}" added after it each time.
        const QByteArray columns = j("'columns': [{'caption': 'Odometer', 'field': 'Log.LogOdo'}]");
        // The text is eleven characters long and stops inside the object, which is the position
        // the reason gives.
        QTest::newRow("not JSON") << QByteArray("{\"format\": ")
                                  << "unterminated object at character 11";
        QTest::newRow("a list") << QByteArray("[]") << "an object is expected";
        QTest::newRow("another format")
            << QByteArray(j("{'format': 'crystal', 'version': 1, 'sections': []}"))
            << "format: \"drivetally-report-layout\" is expected";
        // This file has no sections either, yet the version is what gets named: it is checked
        // before the sections are looked for.
        QTest::newRow("a later version")
            << QByteArray(j("{'format': 'drivetally-report-layout', 'version': 2}"))
            << "version: version 1 is expected";
        QTest::newRow("no sections") << head + j("'title': 'x'}") << "\"sections\" is missing";
        // The unknown key is reported, not the missing "columns" that follows from the
        // misspelling, so the reader sees the actual slip.
        QTest::newRow("misspelt key")
            << section(j("{'kind': 'table', 'from': 'Log', 'colums': []}"))
            << "sections[0]: unknown key \"colums\"";
        QTest::newRow("no such table")
            << section(j("{'kind': 'table', 'from': 'Logs', ") + columns + "}")
            << "sections[0].from: no table \"Logs\" in the database";
        QTest::newRow("no such field")
            << section(
                   j("{'kind': 'table', 'from': 'Log', 'columns': [{'field': 'Log.LogOdometer'}]}"))
            << "sections[0].columns[0].field: no field Log.LogOdometer in the database";
        // What follows the dot is looked up as one field name and repeated unchanged in the
        // message, so a name that is not in the database never gets as far as a query.
        QTest::newRow("SQL in a field name")
            << section(j("{'kind': 'table', 'from': 'Log', 'columns': [{'field': 'Log.LogOdo; DROP "
                         "TABLE Aut'}]}"))
            << "sections[0].columns[0].field: no field Log.LogOdo; DROP TABLE Aut in the database";
        // Aut.AutNam does exist, unlike the fields in the two cases before. It is refused because
        // the section reads only Log and joins nothing.
        QTest::newRow("a table the section does not read")
            << section(j("{'kind': 'table', 'from': 'Log', 'columns': [{'field': 'Aut.AutNam'}]}"))
            << "sections[0].columns[0].field: Aut.AutNam is not of a table this section reads";
        // Both fields belong to Log, so nothing ties the joined Aut to it.
        QTest::newRow("join on other tables")
            << section(j("{'kind': 'table', 'from': 'Log', 'join': [{'table': 'Aut', 'on': "
                         "['Log.LogAut', 'Log.LogKey']}], ")
                   + columns + "}")
            << "sections[0].join[0].on: one field of Aut and one of a table before it are expected";
        QTest::newRow("a sum of texts") << section(j("{'kind': 'table', 'from': 'Log', 'columns': "
                                                     "[{'field': 'Log.LogName', 'total': 'sum'}]}"))
                                        << "sections[0].columns[0].total: only numbers add up";
        QTest::newRow("a pattern on a text")
            << section(j("{'kind': 'table', 'from': 'Log', 'columns': [{'field': 'Log.LogName', "
                         "'pattern': '#,##0'}]}"))
            << "sections[0].columns[0].pattern: a display pattern is for numbers only";
        QTest::newRow("no columns") << section(j("{'kind': 'table', 'from': 'Log', 'columns': []}"))
                                    << "sections[0].columns: at least one column is expected";
        // The direction is split off before the lookup: "Log.Nope desc" is reported as Log.Nope.
        QTest::newRow("sorting by an unknown field") << section(
            j("{'kind': 'table', 'from': 'Log', 'sort': ['Log.Nope desc'], ") + columns
            + "}") << "sections[0].sort[0]: no field Log.Nope in the database";
        QTest::newRow("record keys on a table")
            << section(j("{'kind': 'table', 'from': 'Log', 'newPage': true, ") + columns + "}")
            << "sections[0].newPage: only a record section takes this";
        // The orientation belongs to the whole file, so the case is built from head directly, and
        // its reason has no section index in front.
        QTest::newRow("bad orientation")
            << head + j("'orientation': 'sideways', 'sections': [{'kind': 'table', 'from': 'Log', ")
                + columns + "}]}"
            << "orientation: portrait or landscape is expected";
    }

    void malformedLayoutsAreRefusedWithTheReason()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, reason);
        // A new environment for each row, so no file from an earlier case is there.
        TestEnv env;
        const QString path = env.path(QStringLiteral("mine.rpt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
        // Closing the file flushes it; the loader opens it again by its path.
        file.close();
        const LayoutLoad load = loadReportLayout(path);
        QVERIFY(!load.layout);
        // Passing both texts to one arg call fills them in a single pass, so a percent sign in the
        // path cannot be taken for a place marker.
        QCOMPARE(load.error,
            QStringLiteral("The report layout %1 cannot be used: %2.")
                .arg(QDir::toNativeSeparators(path), reason));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below it for the test
// to link.
DRIVETALLY_TEST_MAIN(ReportLayoutTest)
#include "ReportLayoutTest.moc"
