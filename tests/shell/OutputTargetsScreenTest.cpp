#include "ChildProcess.h"
#include "CraftedFiles.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "TestWorkspace.h"

#include "analysis/Graph.h"
#include "exchange/ExportScreen.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportPreview.h"
#include "sample/SampleHousehold.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <unistd.h>

namespace {

enum class ScreenWriter { GraphSaveAs, ExportScreen, PreviewPdf };

QByteArray digestOf(const QString& path)
{
    return QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256).toHex();
}

// One screen that writes a file, ready to write: the graph on display, the export screen
// open, the print preview of a report.
struct WriterBench {
    WriterBench(ScreenWriter which, const QString& database)
        : writer(which)
        , workspace(*env.ctx)
    {
        SampleOptions options;
        options.automobiles = 1;
        options.years = 1;
        options.lastDay = env.clock.today();
        writeSampleHousehold(database, options);
        env.ctx->CurrentDbPath = database;
        switch (writer) {
        case ScreenWriter::GraphSaveAs: {
            ShowGraphs(workspace);
            auto* graph = workspace.find<Graph>(QStringLiteral("Graph"));
            graph->findChild<QComboBox*>(QStringLiteral("AutKey"))->setCurrentIndex(0);
            graph->findChild<QCheckBox*>(QStringLiteral("cboxCost"))->setChecked(true);
            graph->findChild<QPushButton*>(QStringLiteral("btnProcess"))->click();
            break;
        }
        case ScreenWriter::ExportScreen:
            ShowExport(workspace);
            break;
        case ScreenWriter::PreviewPdf: {
            PreparedReport prepared
                = prepareReport({QStringLiteral(" - Other Transactions"), database, QString(),
                                    QStringLiteral("rptoth.rpt")},
                    env.clock.today());
            if (!prepared.report)
                qFatal("no report: %s", qPrintable(prepared.error));
            preview = std::make_unique<ReportPreviewWindow>(
                std::move(prepared.report), workspace.dialogParent(), env.prompts, database);
            break;
        }
        }
        env.prompts.clear();
    }

    // Writes the file as the user would have it written; the messages shown.
    QStringList write(const QString& path)
    {
        switch (writer) {
        case ScreenWriter::GraphSaveAs:
            // As Save as hands it over with the PNG filter chosen.
            workspace.find<Graph>(QStringLiteral("Graph"))
                ->saveTo(
                    path, QFileInfo(path).suffix().isEmpty() ? QStringLiteral("png") : QString());
            break;
        case ScreenWriter::ExportScreen: {
            ChildScreen* screen = workspace.findScreen(QStringLiteral("Export"));
            screen->findChild<QLineEdit*>(QStringLiteral("tboxFile"))->setText(path);
            QTest::mouseClick(
                screen->findChild<QPushButton*>(QStringLiteral("btnExport")), Qt::LeftButton);
            break;
        }
        case ScreenWriter::PreviewPdf:
            // The preview's action shows what this returns.
            if (const QString failure = preview->saveAsPdf(path); !failure.isEmpty())
                env.prompts.inform(failure);
            break;
        }
        return env.prompts.messages();
    }

    ScreenWriter writer;
    TestEnv env;
    TestWorkspace workspace;
    std::unique_ptr<ReportPreviewWindow> preview;
};

} // namespace

// The screens that save a file the user names (the graph's Save as, the export, the print
// preview's PDF) never write it over a database, and say why a write failed; the database
// and everything beside it stay as they were.
class OutputTargetsScreenTest : public QObject {
    Q_OBJECT

private slots:
    void databasesAndFailuresAreRefused_data()
    {
        QTest::addColumn<ScreenWriter>("writer");
        QTest::addColumn<QString>("target");
        const std::pair<ScreenWriter, const char*> writers[] = {
            {ScreenWriter::GraphSaveAs, "graph's Save as"},
            {ScreenWriter::ExportScreen, "export"},
            {ScreenWriter::PreviewPdf, "preview's PDF"},
        };
        for (const auto& [writer, name] : writers) {
            for (const QString& target : crafted::refusedOutputKinds())
                QTest::addRow("%s, %s", name, qPrintable(target)) << writer << target;
        }
    }

    void databasesAndFailuresAreRefused()
    {
        QFETCH(ScreenWriter, writer);
        QFETCH(QString, target);
        const QString ext = writer == ScreenWriter::GraphSaveAs ? QStringLiteral("png")
            : writer == ScreenWriter::ExportScreen              ? QStringLiteral("csv")
                                                                : QStringLiteral("pdf");
        QTemporaryDir folder;
        const QString database = folder.filePath(QStringLiteral("cars.") + ext);
        WriterBench bench(writer, database);
        const crafted::RefusedOutput refused
            = crafted::makeRefusedOutputs(database, ext, bench.env.clock.now()).value(target);
        const QString out = refused.path;
        const QString why = refused.reason;
        const QString expected = writer == ScreenWriter::GraphSaveAs
            ? QStringLiteral("The picture could not be written to %1: %2.").arg(out, why)
            : writer == ScreenWriter::ExportScreen
            ? QStringLiteral("The file %1 could not be written: %2.  Nothing was exported.")
                  .arg(out, why)
            : QStringLiteral("The report could not be saved as %1: %2.").arg(out, why);

        const QByteArray before = digestOf(database);
        const auto bytes = crafted::folderBytes(folder.path());
        const QStringList entries = folderEntries(folder.path());
        if (target == QLatin1String("a file in an unwritable folder")) {
            // The screen writes as an ordinary user, in a child.
            crafted::lockOutputFolder(database);
            const int code = runInChild([&] {
                if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                    return 2;
                const QStringList shown = bench.write(out);
                if (shown != QStringList({expected})) {
                    qWarning("shown: %s", qPrintable(shown.join(QLatin1Char('|'))));
                    return 1;
                }
                return 0;
            });
            QCOMPARE(code, 0);
        } else {
            QCOMPARE(bench.write(out), QStringList({expected}));
        }

        QCOMPARE(digestOf(database), before);
        QCOMPARE(crafted::folderBytes(folder.path()), bytes);
        QCOMPARE(folderEntries(folder.path()), entries);
        QCOMPARE(folderEntries(folder.filePath(QStringLiteral("folder.") + ext)), QStringList());
        QCOMPARE(folderEntries(folder.filePath(QStringLiteral("locked"))), QStringList());
    }

    // The print dialog's "print to file" is refused a database too, before anything is drawn.
    void printingToAFileRefusesADatabase()
    {
        QTemporaryDir folder;
        const QString database = folder.filePath(QStringLiteral("cars.mdb"));
        const QString link = folder.filePath(QStringLiteral("cars.pdf"));
        WriterBench graph(ScreenWriter::GraphSaveAs, database);
        QVERIFY(QFile::link(database, link));
        const QByteArray before = digestOf(database);
        const QString why
            = QStringLiteral("it is the database being worked on, %1, under another name")
                  .arg(database);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(link);
        QVERIFY(!graph.workspace.find<Graph>(QStringLiteral("Graph"))->printTo(printer));
        QCOMPARE(graph.env.prompts.messages(),
            QStringList(
                {QStringLiteral("The graph could not be printed to %1: %2.").arg(link, why)}));
        QCOMPARE(digestOf(database), before);

        QTemporaryDir second;
        const QString other = second.filePath(QStringLiteral("cars.mdb"));
        WriterBench report(ScreenWriter::PreviewPdf, other);
        printer.setOutputFileName(other);
        const QByteArray otherBefore = digestOf(other);
        emit report.preview->dialog().paintRequested(&printer);
        QCOMPARE(report.env.prompts.messages(),
            QStringList({QStringLiteral("The report could not be printed to %1: it is the database "
                                        "being worked on.")
                             .arg(other)}));
        QCOMPARE(digestOf(other), otherBefore);
    }
};

DRIVETALLY_TEST_MAIN(OutputTargetsScreenTest)
#include "OutputTargetsScreenTest.moc"
