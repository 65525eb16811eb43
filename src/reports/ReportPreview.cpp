#include "reports/ReportPreview.h"

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/Prompts.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportRenderer.h"
#include "store/OutputFile.h"
#include "store/StoreError.h"
#include "ui/BusyCursor.h"
#include "ui/FieldWidgets.h"
#include "ui/Workspace.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// A progress window that shows itself only when the work takes more than a second, and
// whose Cancel stops the work. Until it shows, the user's clicks wait, so that nothing can
// start a second report under the first.
class ProgressWindow {
public:
    ProgressWindow(QWidget* parent, const QString& label)
        : m_dialog(label, QCoreApplication::translate("Report", "Cancel"), 0, 0, parent)
    {
        m_dialog.setWindowTitle(programTitle());
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(1000);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
    }

    ReportProgress callback()
    {
        return [this](int done, int total) {
            if (total > 0) {
                if (m_dialog.maximum() != total)
                    m_dialog.setMaximum(total);
                m_dialog.setValue(done);
            }
            QCoreApplication::processEvents(
                m_dialog.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
            return !m_dialog.wasCanceled();
        };
    }

private:
    QProgressDialog m_dialog;
};

// The preview by keyboard alone: Ctrl+P prints, as in other programs, and Tab reaches every
// tool of the bar (whose buttons take no focus of their own) in the order they stand, then the
// pages.
void reachToolsByKeyboard(QToolBar& toolbar, QWidget* pages)
{
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    QAction* print = nullptr;
    QList<QWidget*> order;
    for (QAction* action : toolbar.actions()) {
        if (action->isSeparator())
            continue;
        if (action->text() == printText)
            print = action;
        QWidget* tool = toolbar.widgetForAction(action);
        if (!tool)
            continue;
        if (auto* button = qobject_cast<QToolButton*>(tool))
            button->setFocusPolicy(Qt::TabFocus);
        if (tool->focusPolicy() & Qt::TabFocus) {
            order.append(tool);
            continue;
        }
        // A tool made of several widgets (the page number and its count).
        for (QWidget* part : tool->findChildren<QWidget*>()) {
            if (part->focusPolicy() & Qt::TabFocus)
                order.append(part);
        }
    }
    if (pages)
        order.append(pages);
    ui::tabOrder(order);
    if (print) {
        print->setShortcut(QKeySequence::Print);
        print->setToolTip(QObject::tr("Print the report (Ctrl+P)"));
    }
}

// The preview's own fields carry no caption a screen reader could name them by: the page to show
// (beside "/ 9") and the zoom.
void nameToolbarFields(QToolBar* toolbar)
{
    for (QLineEdit* field : toolbar->findChildren<QLineEdit*>()) {
        if (!qobject_cast<QComboBox*>(field->parentWidget()))
            field->setAccessibleName(QObject::tr("Page"));
    }
    for (QComboBox* choice : toolbar->findChildren<QComboBox*>())
        choice->setAccessibleName(QObject::tr("Zoom"));
}

QString suggestedPdfName(const QString& title)
{
    QString name = title;
    const qsizetype dash = name.indexOf(QStringLiteral(" - "));
    if (dash >= 0)
        name = name.mid(dash + 3);
    // Characters that no file system takes in a name.
    for (const QChar bad : QStringLiteral("/\\:*?\"<>|"))
        name.replace(bad, QLatin1Char(' '));
    return name.trimmed() + QStringLiteral(".pdf");
}

} // namespace

struct ReportPreviewWindow::Parts {
    Parts(std::unique_ptr<ReportSource> source, QWidget* parent, Prompts& userPrompts,
        const QString& openDatabase)
        : report(std::move(source))
        , prompts(userPrompts)
        , database(openDatabase)
        , printer(QPrinter::HighResolution)
        , dialog(&printer, parent)
    { }
    std::unique_ptr<ReportSource> report;
    Prompts& prompts;
    QString database;
    QPrinter printer;
    QPrintPreviewDialog dialog;
};

ReportPreviewWindow::ReportPreviewWindow(std::unique_ptr<ReportSource> report, QWidget* parent,
    Prompts& prompts, const QString& database)
    : m_parts(std::make_unique<Parts>(std::move(report), parent, prompts, database))
{
    Parts& p = *m_parts;
    const ReportHead& head = p.report->head();
    p.printer.setDocName(head.title);
    prepareReportPages(head, p.printer);
    p.dialog.setWindowTitle(head.title);
    // The preview takes the whole screen, as a page wants all the room it can get.
    if (const QScreen* screen = parent ? parent->screen() : nullptr)
        p.dialog.resize(screen->availableGeometry().size());

    QObject::connect(
        &p.dialog, &QPrintPreviewDialog::paintRequested, &p.dialog, [this](QPrinter* printer) {
            Parts& parts = *m_parts;
            // The print dialog's "print to file" writes too, and never over a database.
            if (printer->outputFormat() == QPrinter::PdfFormat
                && !printer->outputFileName().isEmpty()) {
                if (const auto refusal = outputRefusal(printer->outputFileName(), parts.database)) {
                    parts.prompts.inform(
                        QObject::tr("The report could not be printed to %1: %2.")
                            .arg(QDir::toNativeSeparators(printer->outputFileName()), *refusal),
                        Prompts::Icon::Information);
                    return;
                }
            }
            BusyCursor busy;
            ProgressWindow progress(&parts.dialog, QObject::tr("Drawing the report's pages..."));
            int pages = 0;
            try {
                pages = renderReport(*parts.report, *printer, progress.callback(),
                    printer->fromPage(), printer->toPage());
            } catch (const StoreError& e) {
                parts.prompts.inform(e.userMessage(), Prompts::Icon::Information);
            }
            // Cancelled or failed: a half-drawn preview is of no use.
            if (pages == 0)
                QTimer::singleShot(0, &parts.dialog, &QDialog::reject);
        });

    auto* save = new QAction(QObject::tr("Save as PDF..."), &p.dialog);
    save->setObjectName(QStringLiteral("mnuSavePdf"));
    save->setShortcut(QKeySequence::Save);
    save->setToolTip(QObject::tr("Save the report as a PDF file (Ctrl+S)"));
    QObject::connect(save, &QAction::triggered, &p.dialog, [this] {
        Parts& parts = *m_parts;
        QString path = QFileDialog::getSaveFileName(&parts.dialog, QObject::tr("Save as PDF"),
            QDir::home().filePath(suggestedPdfName(parts.report->head().title)),
            QObject::tr("PDF Files (*.pdf)"));
        if (path.isEmpty())
            return;
        if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            path += QStringLiteral(".pdf");
        const QString failure = saveAsPdf(path);
        if (!failure.isEmpty())
            parts.prompts.inform(failure, Prompts::Icon::Information);
    });
    if (auto* toolbar = p.dialog.findChild<QToolBar*>()) {
        nameToolbarFields(toolbar);
        toolbar->addSeparator();
        toolbar->addAction(save);
        reachToolsByKeyboard(*toolbar, p.dialog.findChild<QPrintPreviewWidget*>());
    } else {
        p.dialog.addAction(save);
    }
}

ReportPreviewWindow::~ReportPreviewWindow() = default;

QPrintPreviewDialog& ReportPreviewWindow::dialog()
{
    return m_parts->dialog;
}

void ReportPreviewWindow::exec()
{
    NormalCursorWhileShown normal;
    m_parts->dialog.exec();
}

QString ReportPreviewWindow::saveAsPdf(const QString& path)
{
    BusyCursor busy;
    ProgressWindow progress(&m_parts->dialog, QObject::tr("Saving the report..."));
    QString error;
    try {
        writeReportPdf(*m_parts->report, path, m_parts->database, &error, progress.callback());
    } catch (const StoreError& e) {
        error = e.userMessage();
    }
    if (!error.isEmpty())
        return QStringLiteral("The report could not be saved as %1: %2.")
            .arg(QDir::toNativeSeparators(path), error);
    return {};
}

void previewReport(Workspace& workspace, const ReportRequest& request)
{
    AppContext& ctx = workspace.context();
    QWidget* parent = workspace.dialogParent();
    PreparedReport prepared = [&] {
        BusyCursor busy;
        return prepareReport(request, ctx.clock.today());
    }();
    if (!prepared.report) {
        ctx.prompts.inform(prepared.error, Prompts::Icon::Information);
        return;
    }
    ReportPreviewWindow window(std::move(prepared.report), parent, ctx.prompts, ctx.CurrentDbPath);
    window.exec();
}
