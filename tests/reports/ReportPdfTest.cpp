#include "ChildProcess.h"
#include "PdfText.h"
#include "ReportFixture.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "reports/MaintenanceRows.h"
#include "reports/ReportChoice.h"
#include "reports/ReportRenderer.h"
#include "store/StoreError.h"

#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>
#include <optional>

using namespace reportfixture;

namespace {

// A table of `groups` automobiles with `rows` fill-ups each, long enough to run over pages.
ReportDocument longDocument(int groups, int rows)
{
    ReportDocument document;
    document.heading.title = QStringLiteral("Drivetally v2.1 - Gasoline Transactions");
    document.heading.databaseName = QStringLiteral("cars.mdb");
    document.heading.printed = QStringLiteral("Printed 12/15/2026");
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

// The long document with a comments column, and a comment on every `every`-th row that runs
// over `lines` lines of it.
ReportDocument commentedDocument(int rows, int every, int lines)
{
    ReportDocument document = longDocument(2, rows);
    ReportSection& section = document.sections.front();
    section.columns.push_back({QStringLiteral("Comments"), ReportAlign::Left, 12, true});
    int n = 0;
    for (ReportGroup& group : section.groups) {
        for (ReportRow& row : group.rows) {
            QString comment;
            if (row.kind == ReportRow::Kind::Detail && every > 0 && ++n % every == 0) {
                QStringList words;
                for (int w = 0; w < lines; ++w)
                    words.append(QStringLiteral("row%1word%2").arg(n).arg(w + 1));
                comment = words.join(QLatin1Char(' '));
            }
            row.cells.append(comment);
        }
    }
    return document;
}

// Hands on what a report gives until its `failAt`-th row, counted over every reading, then
// fails as a database that breaks while it is read.
class BreakingReport final : public ReportSource {
public:
    BreakingReport(ReportDocument document, int failAt)
        : m_document(std::move(document))
        , m_left(failAt)
    { }
    const ReportHead& head() const override { return m_document.heading; }
    bool play(ReportSink& sink) const override
    {
        Breaker breaker(sink, m_left);
        return m_document.play(breaker);
    }

private:
    class Breaker final : public ReportSink {
    public:
        Breaker(ReportSink& sink, int& left)
            : m_sink(sink)
            , m_left(left)
        { }
        void beginSection(const ReportSectionHead& head) override { m_sink.beginSection(head); }
        void beginGroup(const QString& heading) override { m_sink.beginGroup(heading); }
        bool row(const ReportRow& row) override
        {
            if (--m_left == 0)
                throw StoreError(StoreError::Kind::Damaged, QStringLiteral("reading the rows"),
                    QStringLiteral("database disk image is malformed"), 11);
            return m_sink.row(row);
        }
        void endGroup() override { m_sink.endGroup(); }
        bool record(const ReportRecord& record) override { return m_sink.record(record); }
        void endSection() override { m_sink.endSection(); }

    private:
        ReportSink& m_sink;
        int& m_left;
    };

    ReportDocument m_document;
    mutable int m_left;
};

// "Page n of m" of every page, in order.
QStringList pageFooters(const QString& text)
{
    QStringList footers;
    for (const QString& page : text.split(QStringLiteral("=== page ===\n")))
        footers.append(page.trimmed().split(QLatin1Char('\n')).last());
    return footers;
}

} // namespace

// Every layout printed to PDF over the household, read back as text and compared with the
// expected text checked in beside this test; and what every page of a long report carries.
class ReportPdfTest : public QObject {
    Q_OBJECT

private:
    QString pdfTextOf(const ReportSource& document, const QString& name)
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

    // A file with "the old file" in it, for a report to replace; empty when it cannot be made.
    QString oldFile(const QString& name)
    {
        const QString path = m_env.path(name);
        QFile old(path);
        if (!old.open(QIODevice::WriteOnly) || old.write("the old file") != 12)
            return {};
        return path;
    }

private slots:
    void initTestCase()
    {
        // Runs once before the other tests. They open the database again by this path instead of
        // sharing a connection.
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
            // Key 0 is the "All Active" entry of the Reports screen, and the dates are the widest
            // range the screen opens with. The US and metric layouts of a kind get the same
            // formula.
            const ReportChoice choice {info.kind, 0, QDate(1900, 1, 1), QDate(9999, 12, 31), {}};
            QTest::newRow(info.layout) << QString::fromLatin1(info.layout) << reportFormula(choice);
            QTest::newRow(info.metricLayout)
                << QString::fromLatin1(info.metricLayout) << reportFormula(choice);
        }
        QTest::newRow("rptchk.rpt") << "rptchk.rpt" << QString();
        // The fixture has one due row for automobile 2, so this prints a single line of the same
        // layout, which shows the formula at work.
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
        QVERIFY2(prepared.report, qPrintable(prepared.error));
        const QString text = pdfTextOf(*prepared.report, layout);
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
        // At least three pages are needed for the test to mean something: a first page, one that
        // carries a group on, and a last one.
        QVERIFY(count >= 3);
        for (int i = 0; i < pages.size(); ++i) {
            const QString& page = pages[i];
            QVERIFY2(page.startsWith(QStringLiteral("Drivetally v2.1 - Gasoline Transactions "
                                                    "Printed 12/15/2026\ncars.mdb\n")),
                qPrintable(page.left(200)));
            QVERIFY(page.contains(QStringLiteral("\nDate Station Cost\n")));
            QVERIFY(page.trimmed().endsWith(QStringLiteral("Page %1 of %2").arg(i + 1).arg(count)));
        }
        // The 80 rows of the first automobile do not fit on one page, so the second must open by
        // naming it again.
        QVERIFY(pages[1].contains(QStringLiteral("Automobile 1 (continued)\nDate Station Cost")));
        QVERIFY(pages[count - 1].contains(QStringLiteral("Automobile 2 total $999.00")));
    }

    // Rows that wrap are as tall as their lines on every page, and the count of pages in every
    // footer is the count drawn, whether the comments wrap or not.
    void wrappedRowsKeepThePagesCounted_data()
    {
        QTest::addColumn<int>("every"); // a comment on every n-th row; 0: none
        QTest::addColumn<int>("lines"); // words of it, each about a line of the column
        QTest::newRow("no comments") << 0 << 0;
        QTest::newRow("short comments") << 3 << 1;
        QTest::newRow("a long comment now and then") << 17 << 6;
        QTest::newRow("long comments everywhere") << 2 << 4;
    }

    void wrappedRowsKeepThePagesCounted()
    {
        QFETCH(int, every);
        QFETCH(int, lines);
        const ReportDocument document = commentedDocument(90, every, lines);
        const QString text = pdfTextOf(document, QStringLiteral("commented"));
        const QStringList footers = pageFooters(text);
        QStringList expected;
        for (int page = 1; page <= footers.size(); ++page)
            expected.append(QStringLiteral("Page %1 of %2").arg(page).arg(footers.size()));
        QCOMPARE(footers, expected);
        // Every word of every comment is printed: none is cut off by the row below it.
        if (every > 0)
            QCOMPARE(text.count(QRegularExpression(QStringLiteral("\\brow\\d+word\\d+\\b"))),
                (2 * 90 / every) * lines);
        QPdfWriter writer(m_env.path(QStringLiteral("count.pdf")));
        writer.setResolution(600); // as the PDF file is drawn
        prepareReportPages(document.heading, writer);
        QCOMPARE(countReportPages(document, writer), int(footers.size()));
    }

    // A word wider than its wrapped column (a comment typed without spaces) runs on over the
    // column's lines, every letter on the page, and the rows under it move down for them.
    void aWordWiderThanItsColumnRunsOnOverItsLines()
    {
        ReportDocument document = commentedDocument(90, 0, 0);
        const QString word = QStringLiteral("Nospaces").repeated(18);
        std::vector<ReportRow>& rows = document.sections.front().groups.front().rows;
        rows[1].cells.last() = word;
        rows[2].cells.last() = QStringLiteral("Before ") + word + QStringLiteral(" after");
        const QString text = pdfTextOf(document, QStringLiteral("wide word"));
        const QString pageOne = text.split(QStringLiteral("=== page ===\n")).first();
        QString letters = pageOne;
        letters.remove(QRegularExpression(QStringLiteral("\\s")));
        QVERIFY2(letters.contains(QStringLiteral("$1.00") + word + QStringLiteral("1/3/2026")),
            qPrintable(pageOne.left(2000)));
        QVERIFY2(letters.contains(
                     QStringLiteral("$2.00Before") + word + QStringLiteral("after1/4/2026")),
            qPrintable(pageOne.left(2000)));
        const QStringList footers = pageFooters(text);
        QPdfWriter writer(m_env.path(QStringLiteral("count.pdf")));
        writer.setResolution(600); // as the PDF file is drawn
        prepareReportPages(document.heading, writer);
        QCOMPARE(countReportPages(document, writer), int(footers.size()));
    }

    // A range of pages, as a printer is asked for, is those pages of the whole report.
    void aRangeOfPagesIsThosePagesOfTheWhole()
    {
        const ReportDocument document = commentedDocument(90, 5, 3);
        const QStringList whole
            = pdfTextOf(document, QStringLiteral("whole")).split(QStringLiteral("=== page ===\n"));
        QVERIFY(whole.size() >= 4);
        const QString pdf = m_env.path(QStringLiteral("range.pdf"));
        {
            QPdfWriter writer(pdf);
            writer.setResolution(600); // as the whole was drawn
            prepareReportPages(document.heading, writer);
            QCOMPARE(renderReport(document, writer, {}, 2, 3), int(whole.size()));
        }
        QString problem;
        const QStringList range
            = pdftext::read(pdf, &problem).split(QStringLiteral("=== page ===\n"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(range, (QStringList {whole[1], whole[2]}));
    }

    // A database that fails while the pages are drawn leaves nothing under the name, not even
    // half a file, and the file that was there stays.
    void aReportThatFailsHalfwayLeavesTheOldFile()
    {
        const QString pdf = oldFile(QStringLiteral("broken.pdf"));
        QVERIFY(!pdf.isEmpty());
        // The first reading takes the 162 rows (nothing wraps, so no second); the failure comes
        // while the pages are drawn.
        const BreakingReport report(longDocument(2, 80), 162 + 100);
        QString error;
        QVERIFY_THROWS_EXCEPTION(StoreError, writeReportPdf(report, pdf, {}, &error));
        QCOMPARE(fileBytes(pdf), QByteArray("the old file"));
        QCOMPARE(folderEntries(m_env.dir.path()).filter(QStringLiteral("broken")),
            QStringList {QStringLiteral("broken.pdf")});
    }

    // While a report is drawn no other connection can change its rows, so that the pages
    // counted are the pages drawn.
    void theRowsStayAsTheyWereWhileThePagesAreDrawn()
    {
        const ShortLockWait shortWait;
        PreparedReport prepared = prepareReport(
            {QString(), m_path, QString(), QStringLiteral("rptcst.rpt")}, QDate(2026, 12, 15));
        QVERIFY2(prepared.report, qPrintable(prepared.error));
        std::optional<StoreError::Kind> refused;
        const auto change = [&](int, int) {
            try {
                const Database other = Database::open(m_path);
                other.exec(QStringLiteral("UPDATE Log SET LogCost = LogCost + 1"));
            } catch (const StoreError& e) {
                refused = e.kind();
            }
            return true;
        };
        QPdfWriter writer(m_env.path(QStringLiteral("held.pdf")));
        prepareReportPages(prepared.report->head(), writer);
        QCOMPARE(renderReport(*prepared.report, writer, change), 1);
        QCOMPARE(refused, std::optional(StoreError::Kind::Busy));
        // Once drawn, the rows are free again.
        const Database after = Database::open(m_path);
        QVERIFY(after.exec(QStringLiteral("UPDATE Log SET LogCost = LogCost")) > 0);
    }

    // Stopped halfway, nothing is left under the name, not even a file that was there.
    void aCancelledPdfLeavesTheOldFileAlone()
    {
        const QString pdf = oldFile(QStringLiteral("kept.pdf"));
        QVERIFY(!pdf.isEmpty());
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
        const QString kept = oldFile(QStringLiteral("killed-kept.pdf"));
        QVERIFY(!kept.isEmpty());
        const QString fresh = m_env.path(QStringLiteral("killed-new.pdf"));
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
        // Legal paper is as wide as Letter but three inches longer, so it takes more rows a page.
        // The row count matters: a document short enough for one page on both would make the
        // counts equal.
        QVERIFY(countReportPages(document, letter) > countReportPages(document, legal));
    }

private:
    // Shared by the tests of this class. The layout tests change only the work tables in the
    // database, never the household.
    TestEnv m_env;
    QString m_path;
};

DRIVETALLY_TEST_MAIN(ReportPdfTest)
#include "ReportPdfTest.moc"
