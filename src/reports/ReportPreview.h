#pragma once

#include "reports/ReportDocument.h"

#include <memory>

class Prompts;
class QPrintPreviewDialog;
class QWidget;
class Workspace;
struct ReportRequest;

// Prints a report request the way every screen does: reads its layout and formula and opens
// the database, then shows the print preview, which zooms, pages, sets up the page, prints,
// and saves the report as a PDF file, reading the rows each time it draws the pages (with the
// busy pointer, and a progress window with Cancel once that takes more than a second). A
// missing or malformed layout, a refused formula or a database that cannot be read shows one
// message and returns, leaving the calling screen as it was.
void previewReport(Workspace& workspace, const ReportRequest& request);

// The preview window of a report; the caller runs it. Exposed so that tests can open it
// without waiting on the user.
class ReportPreviewWindow {
public:
    // `database`: the open database, which Save as PDF never writes over.
    ReportPreviewWindow(std::unique_ptr<ReportSource> report, QWidget* parent, Prompts& prompts,
        const QString& database);
    ~ReportPreviewWindow();
    ReportPreviewWindow(const ReportPreviewWindow&) = delete;
    ReportPreviewWindow& operator=(const ReportPreviewWindow&) = delete;

    QPrintPreviewDialog& dialog();
    // Runs the window until the user closes it.
    void exec();
    // Save as PDF: writes the report to `path`; the message when that failed, else empty.
    QString saveAsPdf(const QString& path);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};
