#include "ChildProcess.h"
#include "PdfText.h"
#include "ReportFixture.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "reports/MaintenanceRows.h"
#include "reports/ReportChoice.h"
#include "reports/ReportRenderer.h"

#include <QPdfWriter>
#include <QTest>

using namespace reportfixture;

namespace {

// A table of `groups` automobiles with `rows` fill-ups each, long enough to run over pages.
ReportDocument longDocument(int groups, int rows)
{
    ReportDocument document;
    document.title = QStringLiteral("Drivetally v2.1 - Gasoline Transactions");
    document.databaseName = QStringLiteral("cars.mdb");
    document.printed = QStringLiteral("Printed 12/15/2026");
    ReportSection section;
    section.columns = {{QStringLiteral("Date"), ReportAlign::Left, 10, false},
        {QStringLiteral("Station"), ReportAlign::Left, 30, false},
        {QStringLiteral("Cost"), ReportAlign::Right, 10, false}};
    for (int g = 0; g < groups; ++g) {
        ReportGroup group;
        group.heading = QStringLiteral("Automobile %1").arg(g + 1);
        for (int r = 0; r < rows; ++r)
            group.rows.push_back({ReportRow::Kind::Detail, QString(),
                {QStringLiteral("1/%1/2026").arg(r % 28 + 1), QStringLiteral("Station %1").arg(r),
                    QStringLiteral("$%1.00").arg(r)}});
        group.rows.push_back({ReportRow::Kind::Subtotal, group.heading + QStringLiteral(" total"),
            {QString(), QString(), QStringLiteral("$999.00")}});
        section.groups.push_back(std::move(group));
    }
    document.sections.push_back(std::move(section));
    return document;
}

} // namespace

// Every layout printed to PDF over the household, read back as text and compared with the
// expected text checked in beside this test; and what every page of a long report carries.
class ReportPdfTest : public QObject {
    Q_OBJECT

private:
    QString pdfTextOf(const ReportDocument& document, const QString& name)
    {
        const QString pdf = m_env.path(name + QStringLiteral(".pdf"));
        QString error;
        const int pages = writeReportPdf(document, pdf, {}, &error);
        if (pages == 0) {
            QTest::qFail(qPrintable(QStringLiteral("no PDF: ") + error), __FILE__, __LINE__);
            return {};
        }
        QString problem;
        const QString text = pdftext::read(pdf, &problem);
        if (!problem.isEmpty())
            QTest::qFail(qPrintable(problem), __FILE__, __LINE__);
        return text;
    }

private slots:
    void initTestCase()
    {
        m_path = m_env.createOpenDatabase(QStringLiteral("Family Cars.mdb"));
        const Database db = Database::open(m_path);
        writeHousehold(db);
        writeDueRows(db);
    }

    void layoutsPrintTheirRows_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("formula");
        for (const ReportKindInfo& info : reportKinds()) {
            const ReportChoice choice {info.kind, 0, QDate(1900, 1, 1), QDate(9999, 12, 31), {}};
            QTest::newRow(info.layout) << QString::fromLatin1(info.layout) << reportFormula(choice);
            QTest::newRow(info.metricLayout)
                << QString::fromLatin1(info.metricLayout) << reportFormula(choice);
        }
        QTest::newRow("rptchk.rpt") << "rptchk.rpt" << QString();
        QTest::newRow("rptchk.rpt, one automobile") << "rptchk.rpt"
                                                    << "{RptChk.RptChkAut} = 2";
        QTest::newRow("rptln1.rpt") << "rptln1.rpt" << QString();
        QTest::newRow("rptln2.rpt") << "rptln2.rpt" << QString();
    }

    void layoutsPrintTheirRows()
    {
        QFETCH(QString, layout);
        QFETCH(QString, formula);
        {
            const Database db = Database::open(m_path);
            RptMnt(db, 0, QDate(1900, 1, 1), QDate(9999, 12, 31), {});
            if (layout == QLatin1String("rptln1.rpt"))
                writeSchedule(db, 10000, 7.75, 36, 312.21, 0);
            else if (layout == QLatin1String("rptln2.rpt"))
                writeSchedule(db, 18000, 5.9, 24, 540.75, 30.61);
        }
        const PreparedReport prepared
            = prepareReport({QString(), m_path, formula, layout}, QDate(2026, 12, 15));
        QVERIFY2(prepared.document, qPrintable(prepared.error));
        const QString text = pdfTextOf(*prepared.document, layout);
        const QString name = QString::fromLatin1(QTest::currentDataTag())
                                 .replace(QStringLiteral(".rpt"), QString())
                                 .replace(QStringLiteral(", "), QStringLiteral("-"))
                                 .replace(QLatin1Char(' '), QLatin1Char('-'));
        const QString difference = pdftext::differenceFromGolden(name, text);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Title, database, date printed and "Page n of m" on every page; the column headings and
    // the automobile (continued) at the top of every page that carries a group on.
    void everyPageCarriesTheHeaderAndTheHeadings()
    {
        const QString text = pdfTextOf(longDocument(2, 80), QStringLiteral("long"));
        const QStringList pages = text.split(QStringLiteral("=== page ===\n"));
        const qsizetype count = pages.size();
        QVERIFY(count >= 3);
        for (int i = 0; i < pages.size(); ++i) {
            const QString& page = pages[i];
            QVERIFY2(page.startsWith(QStringLiteral("Drivetally v2.1 - Gasoline Transactions "
                                                    "Printed 12/15/2026\ncars.mdb\n")),
                qPrintable(page.left(200)));
            QVERIFY(page.contains(QStringLiteral("\nDate Station Cost\n")));
            QVERIFY(page.trimmed().endsWith(QStringLiteral("Page %1 of %2").arg(i + 1).arg(count)));
        }
        QVERIFY(pages[1].contains(QStringLiteral("Automobile 1 (continued)\nDate Station Cost")));
        QVERIFY(pages[count - 1].contains(QStringLiteral("Automobile 2 total $999.00")));
    }

    // Stopped halfway, nothing is left under the name, not even a file that was there.
    void aCancelledPdfLeavesTheOldFileAlone()
    {
        const QString pdf = m_env.path(QStringLiteral("kept.pdf"));
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old file");
        old.close();
        QString error;
        const int pages = writeReportPdf(
            longDocument(2, 80), pdf, {}, &error, [](int done, int) { return done < 2; });
        QCOMPARE(pages, 0);
        QVERIFY(error.isEmpty());
        QCOMPARE(fileBytes(pdf), QByteArray("the old file"));
        QCOMPARE(folderEntries(m_env.dir.path()).filter(QStringLiteral("kept")),
            QStringList {QStringLiteral("kept.pdf")});
    }

    // Killed while it writes the pages, likewise: the name holds what it held, or nothing.
    void aKilledWriterLeavesTheNameAlone()
    {
        const QString kept = m_env.path(QStringLiteral("killed-kept.pdf"));
        const QString fresh = m_env.path(QStringLiteral("killed-new.pdf"));
        QFile old(kept);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old file");
        old.close();
        for (const QString& pdf : {kept, fresh}) {
            const int code = runInChild([&] {
                QString error;
                writeReportPdf(longDocument(4, 80), pdf, {}, &error, [](int done, int) {
                    if (done == 3)
                        killThisProcess();
                    return true;
                });
                return 1;
            });
            QCOMPARE(code, -SIGKILL);
        }
        QCOMPARE(fileBytes(kept), QByteArray("the old file"));
        QVERIFY(!QFileInfo::exists(fresh));
    }

    void aPdfThatCannotBeWrittenSaysWhy()
    {
        QString error;
        QCOMPARE(writeReportPdf(longDocument(1, 3),
                     m_env.path(QStringLiteral("no/such/folder/x.pdf")), {}, &error),
            0);
        QVERIFY(!error.isEmpty());
    }

    // A report on a printer of another page size lays itself out again.
    void thePagesFollowThePageSize()
    {
        const ReportDocument document = longDocument(1, 60);
        QPdfWriter letter(m_env.path(QStringLiteral("letter.pdf")));
        letter.setPageSize(QPageSize(QPageSize::Letter));
        QPdfWriter legal(m_env.path(QStringLiteral("legal.pdf")));
        legal.setPageSize(QPageSize(QPageSize::Legal));
        QVERIFY(countReportPages(document, letter) > countReportPages(document, legal));
    }

private:
    TestEnv m_env;
    QString m_path;
};

DRIVETALLY_TEST_MAIN(ReportPdfTest)
#include "ReportPdfTest.moc"
