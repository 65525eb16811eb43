// The combined report of every active automobile over all its years, as the Reports screen
// makes it and saves it as a PDF file, against its floor: the least program that draws the
// same pages, the rows read with plain SQLite and drawn with QPainter on a QPdfWriter.
#include "BenchSupport.h"

#include "reports/ReportBuilder.h"
#include "reports/ReportChoice.h"
#include "reports/ReportRenderer.h"
#include "store/Database.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

using namespace bench;

namespace {

ReportChoice combinedOfAll()
{
    return {ReportKind::Combined, 0, QDate(1900, 1, 1), QDate(9999, 12, 31), {}};
}

int programCombinedPdf(const QString& path, const QString& pdf)
{
    ReportRun run;
    {
        const Database db = Database::open(path);
        run = runReportChoice(db, path, combinedOfAll(), false);
    }
    if (!run.request)
        throw std::runtime_error("the combined report was refused");
    const PreparedReport prepared = prepareReport(*run.request, kLastDay);
    if (!prepared.report)
        throw std::runtime_error(prepared.error.toStdString());
    QString error;
    const int pages = writeReportPdf(*prepared.report, pdf, path, &error);
    if (pages == 0)
        throw std::runtime_error(error.toStdString());
    return pages;
}

// The floor's fonts, as the report's pages use them.
struct FloorFace {
    FloorFace(double points, bool bold, QPaintDevice& device)
        : font(QStringLiteral("DejaVu Sans"))
        , metrics((font.setPointSizeF(points), font.setBold(bold),
                      font.setStyleStrategy(QFont::PreferNoShaping), font),
              &device)
        , line(std::ceil(metrics.height() * 1.2))
    { }
    QFont font;
    QFontMetricsF metrics;
    double line;
};

// Draws the combined report's pages with no more than it takes: each row read once and
// drawn at once, its values formatted the plainest way, numbers right-aligned, long comments
// wrapped; a group's heading with the column headings, its total line, the page's title and
// number. No column is measured before, no page counted ahead.
int floorCombinedPdf(const QString& path, const QString& pdf)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open the household");
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
    static const char sql[]
        = "SELECT Aut.AutKey, Aut.AutNam, Log.LogDate, Log.LogType, Log.LogName, Log.LogOdo, "
          "Log.LogCost, Log.LogComment FROM Log INNER JOIN Aut ON Log.LogAut = Aut.AutKey "
          "WHERE Aut.AutProc = ? AND Log.LogType <> ? AND Log.LogDate >= ? AND Log.LogDate <= ? "
          "ORDER BY Aut.AutNam, Aut.AutKey, Log.LogDate, Log.LogOdo, Log.LogKey";
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    sqlite3_bind_int(raw, 1, -1);
    sqlite3_bind_text(raw, 2, "Pur", -1, SQLITE_STATIC);
    sqlite3_bind_text(raw, 3, "1900-01-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(raw, 4, "9999-12-31", -1, SQLITE_STATIC);

    QPdfWriter writer(pdf);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
        QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
    const double pt = writer.logicalDpiY() / 72.0;
    const FloorFace title(12.5, true, writer);
    const FloorFace normal(8.5, false, writer);
    const FloorFace bold(8.5, true, writer);
    const FloorFace heading(10.5, true, writer);
    const double width = writer.width();
    const double bottom = writer.height() - normal.line - 4 * pt;
    const double top = title.line + normal.line + 12 * pt;
    // Date, Type, Description, Odometer, Cost, Comments: the layout's shares of the page.
    const double shares[] = {10, 11, 28, 9, 11, 30};
    double left[7] = {0};
    for (int c = 0; c < 6; ++c)
        left[c + 1] = left[c] + width * shares[c] / 99;
    const char* captions[] = {"Date", "Type", "Description", "Odometer", "Cost", "Comments"};

    QPainter painter(&writer);
    int pages = 1;
    double y = top;
    const FloorFace* face = &normal;
    const auto use = [&](const FloorFace& f) {
        painter.setFont(f.font);
        face = &f;
    };
    const auto cell = [&](int c, const QString& text, bool right) {
        const double x = right ? left[c + 1] - 3 * pt - face->metrics.horizontalAdvance(text)
                               : left[c] + 3 * pt;
        painter.drawText(QPointF(x, y + face->metrics.ascent()), text);
    };
    const auto pageHead = [&] {
        use(title);
        painter.drawText(QPointF(0, title.metrics.ascent()),
            QStringLiteral("Drivetally v2.1 - Combined Transactions"));
        use(normal);
        painter.drawText(
            QPointF(0, title.line + normal.metrics.ascent()), QStringLiteral("work-report.mdb"));
        painter.drawText(QRectF(0, 0, width, title.line), Qt::AlignRight | Qt::AlignBottom,
            QStringLiteral("Printed 12/15/2026"));
        painter.drawText(QRectF(0, title.line, width, normal.line), Qt::AlignRight,
            QStringLiteral("Distances in miles, fuel in gallons"));
        painter.drawLine(QPointF(0, top - 8 * pt), QPointF(width, top - 8 * pt));
        painter.drawText(QRectF(0, bottom, width, normal.line + 4 * pt), Qt::AlignHCenter,
            QStringLiteral("Page %1").arg(pages));
    };
    const auto groupHead = [&](const QString& name) {
        use(heading);
        painter.drawText(QPointF(0, y + heading.metrics.ascent()), name);
        y += heading.line + 2 * pt;
        use(bold);
        for (int c = 0; c < 6; ++c)
            cell(c, QLatin1String(captions[c]), c == 3 || c == 4);
        y += bold.line + pt;
        painter.drawLine(QPointF(0, y), QPointF(width, y));
        y += 2 * pt;
        use(normal);
    };
    const auto newPage = [&] {
        writer.newPage();
        ++pages;
        y = top;
        pageHead();
    };
    const auto totalLine = [&](const QString& label, double cost) {
        if (y + bold.line + 3 * pt > bottom)
            newPage();
        painter.drawLine(QPointF(0, y + pt), QPointF(width, y + pt));
        y += 3 * pt;
        use(bold);
        cell(0, label, false);
        cell(4, QStringLiteral("$%1").arg(cost, 0, 'f', 2), true);
        y += bold.line;
        use(normal);
    };

    pageHead();
    qint64 group = -1;
    QString name;
    double groupCost = 0;
    double allCost = 0;
    while (sqlite3_step(raw) == SQLITE_ROW) {
        const qint64 key = sqlite3_column_int64(raw, 0);
        if (key != group) {
            if (group >= 0) {
                totalLine(QStringLiteral("Total for ") + name, groupCost);
                y += 8 * pt;
            }
            name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)));
            if (y + heading.line + 2 * bold.line + 5 * pt > bottom)
                newPage();
            groupHead(name);
            group = key;
            groupCost = 0;
        }
        const QString comment
            = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 7)));
        const double commentWidth = left[6] - left[5] - 6 * pt;
        const bool wraps = normal.metrics.horizontalAdvance(comment) > commentWidth;
        const double height = wraps
            ? normal.metrics
                  .boundingRect(QRectF(0, 0, commentWidth, 1e9), Qt::TextWordWrap, comment)
                  .height()
            : normal.line;
        if (y + height > bottom) {
            newPage();
            groupHead(name + QStringLiteral(" (continued)"));
        }
        const char* date = reinterpret_cast<const char*>(sqlite3_column_text(raw, 2));
        cell(0, QStringLiteral("%1/%2/%3").arg(atoi(date + 5)).arg(atoi(date + 8)).arg(atoi(date)),
            false);
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(raw, 3));
        cell(1,
            type[0] == 'G'       ? QStringLiteral("Gasoline")
                : type[0] == 'M' ? QStringLiteral("Maintenance")
                                 : QStringLiteral("Other"),
            false);
        cell(2, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 4))),
            false);
        cell(3, QString::number(sqlite3_column_int64(raw, 5)), true);
        const double cost = sqlite3_column_double(raw, 6);
        cell(4, QStringLiteral("$%1").arg(cost, 0, 'f', 2), true);
        if (wraps)
            painter.drawText(
                QRectF(left[5] + 3 * pt, y, commentWidth, 1e6), Qt::TextWordWrap, comment);
        else if (!comment.isEmpty())
            cell(5, comment, false);
        groupCost += cost;
        allCost += cost;
        y += std::max(height, normal.line);
    }
    if (group >= 0) {
        totalLine(QStringLiteral("Total for ") + name, groupCost);
        y += 8 * pt;
        totalLine(QStringLiteral("Total for all automobiles"), allCost);
    }
    painter.end();
    return pages;
}

QString reportPdf(bool floor)
{
    return QDir(dataFolder())
        .filePath(floor ? QStringLiteral("combined-floor.pdf") : QStringLiteral("combined.pdf"));
}

void combinedReport(benchmark::State& state, const Size& size, bool floor)
{
    const QString path = workingCopy(household(size), QStringLiteral("report"));
    const QString pdf = reportPdf(floor);
    int pages = 0;
    for (auto _ : state)
        pages = floor ? floorCombinedPdf(path, pdf) : programCombinedPdf(path, pdf);
    state.counters["pages"] = pages;
    state.counters["pages/s"] = benchmark::Counter(
        double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
    countPeakMemory(state, "report-combined", size, floor);
}

void combinedReportOnce(const Size& size, bool floor)
{
    const QString path = workingCopy(household(size), QStringLiteral("report"));
    if (floor)
        floorCombinedPdf(path, reportPdf(true));
    else
        programCombinedPdf(path, reportPdf(false));
}

const bool registered
    = registerOperation("report-combined", combinedReport, {"household", "large", "million"})
    && registerPeakMemory("report-combined", combinedReportOnce);

} // namespace
