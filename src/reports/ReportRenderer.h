#pragma once

#include "reports/ReportDocument.h"

#include <QString>

class QIODevice;
class QPagedPaintDevice;

// Lays a report out on the pages of a paged device (a PDF file, a printer, the print
// preview) and paints it. Every page carries the title, the database's name, the date
// printed, the units where the layout has any, and "Page n of m"; the column headings repeat
// at the top of every page of a table, and a group carried over to the next page repeats
// its heading with "(continued)".
//
// The report is read three times, inside its holdStill, and nothing of it is kept but what
// the page being drawn needs: once to measure its columns, once to count its pages, and once
// to draw them as they are laid out. A report's source may throw (a LayoutReport throws
// StoreError); the device then holds what was drawn so far.

// Gives the device the report's orientation, margins and the region's usual paper size,
// before the caller (or the user, in page setup) changes what they like.
void prepareReportPages(const ReportHead& head, QPagedPaintDevice& device);

// Paints pages `fromPage` to `toPage` (1-based; 0 for the first or last), each on a new page
// of the device after the first. Returns the number of pages the whole report has, or 0 when
// `progress` asked to stop or nothing could be painted.
int renderReport(const ReportSource& report, QPagedPaintDevice& device,
    const ReportProgress& progress = {}, int fromPage = 0, int toPage = 0);

// The number of pages the report takes on the device, without painting it.
int countReportPages(const ReportSource& report, QPagedPaintDevice& device);

// Writes the report as a PDF document to `out`. Returns the number of pages, or 0 when
// `progress` asked to stop or nothing could be drawn.
int writeReportPdf(const ReportSource& report, QIODevice& out, const ReportProgress& progress = {});

// Writes the report as a PDF file at `path`, replacing the file only once it is complete, and
// never over `database` nor any other database (store/OutputFile.h). Returns the number of
// pages, or 0 with `error` set (0 and no error: cancelled).
int writeReportPdf(const ReportSource& report, const QString& path, const QString& database,
    QString* error, const ReportProgress& progress = {});
