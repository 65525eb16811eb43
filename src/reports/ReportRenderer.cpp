#include "reports/ReportRenderer.h"

#include "common/Prompts.h"
#include "store/OutputFile.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace {

// Sizes in points (1/72 inch); the painter works in device pixels.
constexpr double kMarginMm = 12.0;
constexpr double kCellPadding = 3.0;
constexpr double kGroupGap = 8.0;

QFont makeFont(double points, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    // No ligatures: a reader searching a saved PDF for "fill-up" must find it.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// One font with its measures on the device.
struct Face {
    Face(const QFont& f, QPaintDevice& device)
        : font(f)
        , metrics(f, &device)
    { }
    QFont font;
    QFontMetricsF metrics;
    double line() const { return std::ceil(metrics.height() * 1.2); }
};

// What is printed, and where, on a page.
struct Band {
    enum class Kind {
        RecordHeading,
        BlockCaption,
        FieldRow,
        GroupHeading,
        ColumnHeads,
        Row,
        EmptyText,
    } kind;
    double height = 0;
    const ReportSection* section = nullptr;
    const ReportRow* row = nullptr;
    const ReportBlock* block = nullptr;
    int firstField = 0; // FieldRow: the first field on this line
    QString text; // headings and the empty text
};

struct PlacedBand {
    Band band;
    double y;
};

using Page = std::vector<PlacedBand>;

Band makeBand(Band::Kind kind, double height, const ReportSection* section,
    const ReportRow* row = nullptr, const ReportBlock* block = nullptr, int firstField = 0,
    QString text = {})
{
    return Band {kind, height, section, row, block, firstField, std::move(text)};
}

Band textBand(Band::Kind kind, double height, const ReportSection* section, QString text)
{
    return makeBand(kind, height, section, nullptr, nullptr, 0, std::move(text));
}

class ReportPages {
public:
    ReportPages(const ReportDocument& document, QPagedPaintDevice& device)
        : m_document(document)
        , m_unit(device.logicalDpiY() / 72.0)
        , m_title(makeFont(12.5, true), device)
        , m_normal(makeFont(8.5), device)
        , m_bold(makeFont(8.5, true), device)
        , m_heading(makeFont(10.5, true), device)
        , m_recordHeading(makeFont(12, true), device)
        , m_italic(makeFont(8.5, false, true), device)
        , m_width(device.width())
        , m_height(device.height())
    {
        m_headerHeight = m_title.line() + m_normal.line() + pt(6);
        m_footerHeight = m_normal.line() + pt(4);
        m_top = m_headerHeight + pt(6);
        m_bottom = m_height - m_footerHeight;
        paginate();
    }

    int pageCount() const { return int(m_pages.size()); }

    void paint(QPainter& painter, int index) const
    {
        painter.save();
        m_fontSet = nullptr;
        paintHeader(painter, index);
        for (const PlacedBand& placed : m_pages[size_t(index)])
            paintBand(painter, placed.band, placed.y);
        painter.restore();
    }

private:
    double pt(double points) const { return points * m_unit; }

    // --- laying out ---------------------------------------------------------------------

    void newPage()
    {
        m_pages.emplace_back();
        m_y = m_top;
    }
    bool fits(double height) const { return m_y + height <= m_bottom + 0.01; }
    bool pageEmpty() const { return m_pages.back().empty(); }
    void place(Band band)
    {
        const double height = band.height;
        m_pages.back().push_back({std::move(band), m_y});
        m_y += height;
    }
    // A band that does not fit goes to the next page, unless the page is still empty (a band
    // taller than a page is then printed as far as it goes).
    void placeOrBreak(Band band, const std::function<void()>& afterBreak = {})
    {
        if (!fits(band.height) && !pageEmpty()) {
            newPage();
            if (afterBreak)
                afterBreak();
        }
        place(std::move(band));
    }

    void paginate()
    {
        newPage();
        for (const ReportSection& section : m_document.sections) {
            if (section.empty()) {
                if (!section.emptyText.isEmpty())
                    placeOrBreak(textBand(Band::Kind::EmptyText, m_italic.line() + pt(kGroupGap),
                        &section, section.emptyText));
                continue;
            }
            if (section.kind == ReportSection::Kind::Table)
                paginateTable(section);
            else
                paginateRecords(section);
        }
    }

    // The layout's shares of the page, but never narrower than a column's caption, nor than
    // its values where a little more room saves them from being cut (dates, numbers, short
    // names): what is missing is taken from the columns that have room to spare.
    std::vector<double> columnWidths(const ReportSection& section) const
    {
        const size_t n = section.columns.size();
        std::vector<double> widest(n, 0.0);
        const auto measure = [&](const ReportRow& row) {
            const Face& face = row.kind == ReportRow::Kind::Detail ? m_normal : m_bold;
            for (size_t i = 0; i < n && i < size_t(row.cells.size()); ++i) {
                if (!section.columns[i].wrap)
                    widest[i] = std::max(
                        widest[i], face.metrics.horizontalAdvance(row.cells[qsizetype(i)]));
            }
        };
        for (const ReportGroup& group : section.groups) {
            for (const ReportRow& row : group.rows)
                measure(row);
        }
        if (section.grandTotal)
            measure(*section.grandTotal);

        double total = 0;
        for (const ReportColumn& c : section.columns)
            total += c.width;
        std::vector<double> shares;
        std::vector<double> captions;
        std::vector<double> values;
        for (size_t i = 0; i < n; ++i) {
            const ReportColumn& c = section.columns[i];
            shares.push_back(m_width * c.width / total);
            captions.push_back(
                std::ceil(m_bold.metrics.horizontalAdvance(c.caption)) + 2 * pt(kCellPadding));
            values.push_back(std::max(captions[i],
                std::ceil(std::min(widest[i], shares[i] * 1.5)) + 2 * pt(kCellPadding)));
        }
        // Whole values and captions if the page allows, else whole captions, else the shares.
        if (const auto widths = fitted(shares, values))
            return *widths;
        if (const auto widths = fitted(shares, captions))
            return *widths;
        return shares;
    }

    // The shares, each widened to its least, the difference taken from the columns wider than
    // theirs; none when there is not enough room for that.
    static std::optional<std::vector<double>> fitted(
        const std::vector<double>& shares, const std::vector<double>& least)
    {
        double missing = 0;
        double spare = 0;
        for (size_t i = 0; i < shares.size(); ++i) {
            missing += std::max(0.0, least[i] - shares[i]);
            spare += std::max(0.0, shares[i] - least[i]);
        }
        if (missing > spare)
            return std::nullopt;
        std::vector<double> widths;
        for (size_t i = 0; i < shares.size(); ++i) {
            widths.push_back(shares[i] <= least[i]
                    ? least[i]
                    : shares[i] - (shares[i] - least[i]) * (spare > 0 ? missing / spare : 0));
        }
        return widths;
    }

    double rowHeight(const ReportSection& section, const ReportRow& row) const
    {
        const Face& face = row.kind == ReportRow::Kind::Detail ? m_normal : m_bold;
        double height = face.line();
        if (row.kind != ReportRow::Kind::Detail)
            return height + pt(3);
        const std::vector<double>& widths = m_widths.at(&section);
        for (size_t i = 0; i < section.columns.size() && i < size_t(row.cells.size()); ++i) {
            if (!section.columns[i].wrap || row.cells[qsizetype(i)].isEmpty())
                continue;
            const double inner = widths[i] - 2 * pt(kCellPadding);
            if (face.metrics.horizontalAdvance(row.cells[qsizetype(i)]) <= inner)
                continue;
            const QRectF bounds = face.metrics.boundingRect(
                QRectF(0, 0, inner, 1e9), Qt::TextWordWrap, row.cells[qsizetype(i)]);
            height = std::max(
                height, std::ceil(bounds.height()) + face.line() - face.metrics.height());
        }
        return height;
    }

    void paginateTable(const ReportSection& section)
    {
        m_widths[&section] = columnWidths(section);
        const Band heads = makeBand(Band::Kind::ColumnHeads, m_bold.line() + pt(3), &section);
        for (const ReportGroup& group : section.groups) {
            const double headingHeight = group.heading.isEmpty() ? 0 : m_heading.line() + pt(2);
            const double first = group.rows.empty() ? 0 : rowHeight(section, group.rows.front());
            if (!fits(headingHeight + heads.height + first) && !pageEmpty())
                newPage();
            const auto repeatHeads = [&, this] {
                if (!group.heading.isEmpty())
                    place(textBand(Band::Kind::GroupHeading, headingHeight, &section,
                        group.heading + QStringLiteral(" (continued)")));
                place(heads);
            };
            if (!group.heading.isEmpty())
                place(textBand(Band::Kind::GroupHeading, headingHeight, &section, group.heading));
            place(heads);
            for (const ReportRow& row : group.rows)
                placeOrBreak(makeBand(Band::Kind::Row, rowHeight(section, row), &section, &row),
                    repeatHeads);
            m_y += pt(kGroupGap);
        }
        if (section.grandTotal)
            placeOrBreak(makeBand(Band::Kind::Row, rowHeight(section, *section.grandTotal),
                             &section, &*section.grandTotal),
                [&, this] { place(heads); });
    }

    void paginateRecords(const ReportSection& section)
    {
        double& longest = m_longestCaption[&section];
        for (const ReportRecord& record : section.records) {
            for (const ReportBlock& block : record.blocks) {
                for (const ReportField& field : block.fields)
                    longest = std::max(longest, m_normal.metrics.horizontalAdvance(field.caption));
            }
        }
        bool first = true;
        for (const ReportRecord& record : section.records) {
            if (!first && section.newPagePerRecord && !pageEmpty())
                newPage();
            first = false;
            const bool headed = !record.heading.isEmpty();
            const double headingHeight = headed ? m_recordHeading.line() + pt(6) : 0;
            const auto repeatHeading = [&, this] {
                if (headed)
                    place(textBand(Band::Kind::RecordHeading, headingHeight, &section,
                        record.heading + QStringLiteral(" (continued)")));
            };
            const double firstBlock
                = record.blocks.empty() ? 0 : blockHeight(record.blocks.front());
            if (!fits(headingHeight + firstBlock) && !pageEmpty())
                newPage();
            if (headed)
                place(textBand(Band::Kind::RecordHeading, headingHeight, &section, record.heading));
            for (const ReportBlock& block : record.blocks) {
                // A block stays on one page when it can.
                if (!fits(blockHeight(block)) && !pageEmpty()) {
                    newPage();
                    repeatHeading();
                }
                place(makeBand(
                    Band::Kind::BlockCaption, m_bold.line() + pt(4), &section, nullptr, &block));
                for (int f = 0; f < int(block.fields.size()); f += block.columns)
                    placeOrBreak(makeBand(Band::Kind::FieldRow, m_normal.line(), &section, nullptr,
                                     &block, f),
                        repeatHeading);
                m_y += pt(6);
            }
            m_y += pt(kGroupGap);
        }
    }

    double blockHeight(const ReportBlock& block) const
    {
        const int lines = (int(block.fields.size()) + block.columns - 1) / block.columns;
        return m_bold.line() + pt(4) + lines * m_normal.line() + pt(6);
    }

    // --- painting -----------------------------------------------------------------------

    void text(QPainter& painter, const Face& face, const QString& value, double left, double width,
        double top, ReportAlign align) const
    {
        if (value.isEmpty() || width <= 0)
            return;
        useFace(painter, face);
        double advance = face.metrics.horizontalAdvance(value);
        QString shown = value;
        if (advance > width) {
            shown = face.metrics.elidedText(value, Qt::ElideRight, width);
            advance = face.metrics.horizontalAdvance(shown);
        }
        double x = left;
        if (align == ReportAlign::Right)
            x = left + width - advance;
        else if (align == ReportAlign::Center)
            x = left + (width - advance) / 2;
        painter.drawText(QPointF(x, top + face.metrics.ascent()), shown);
    }

    // Setting a font costs more than drawing a short text with it: set it when it changes.
    void useFace(QPainter& painter, const Face& face) const
    {
        if (m_fontSet != &face) {
            painter.setFont(face.font);
            m_fontSet = &face;
        }
    }

    void rule(QPainter& painter, double y, double left, double right, double points) const
    {
        painter.save();
        painter.setPen(QPen(Qt::black, pt(points)));
        painter.drawLine(QPointF(left, y), QPointF(right, y));
        painter.restore();
    }

    void paintHeader(QPainter& painter, int index) const
    {
        const ReportAlign left = ReportAlign::Left;
        const ReportAlign right = ReportAlign::Right;
        const double half = m_width / 2;
        text(painter, m_title, m_document.title, 0, m_width * 0.7, 0, left);
        text(painter, m_normal, m_document.printed, m_width * 0.7, m_width * 0.3,
            m_title.line() - m_normal.line(), right);
        const double second = m_title.line();
        text(painter, m_normal, m_document.databaseName, 0, half, second, left);
        text(painter, m_normal, m_document.units, half, half, second, right);
        rule(painter, m_headerHeight - pt(2), 0, m_width, 0.8);

        const QString page
            = QStringLiteral("Page %1 of %2")
                  .arg(QLocale().toString(index + 1), QLocale().toString(pageCount()));
        text(painter, m_normal, page, 0, m_width, m_height - m_normal.line(), ReportAlign::Center);
    }

    void paintBand(QPainter& painter, const Band& band, double y) const
    {
        switch (band.kind) {
        case Band::Kind::EmptyText:
            text(painter, m_italic, band.text, 0, m_width, y, ReportAlign::Left);
            return;
        case Band::Kind::RecordHeading:
            text(painter, m_recordHeading, band.text, 0, m_width, y, ReportAlign::Left);
            rule(painter, y + m_recordHeading.line() + pt(1), 0, m_width, 0.6);
            return;
        case Band::Kind::GroupHeading:
            text(painter, m_heading, band.text, 0, m_width, y, ReportAlign::Left);
            return;
        case Band::Kind::BlockCaption:
            painter.fillRect(
                QRectF(0, y + pt(1), m_width, m_bold.line() + pt(1)), QColor(0xe4, 0xe4, 0xe4));
            text(painter, m_bold, band.block->caption, pt(kCellPadding), m_width, y + pt(1.5),
                ReportAlign::Left);
            return;
        case Band::Kind::FieldRow:
            paintFieldRow(painter, band, y);
            return;
        case Band::Kind::ColumnHeads:
            paintColumnHeads(painter, *band.section, y);
            return;
        case Band::Kind::Row:
            paintRow(painter, *band.section, *band.row, y);
            return;
        }
    }

    void paintFieldRow(QPainter& painter, const Band& band, double y) const
    {
        const ReportBlock& block = *band.block;
        const double width = m_width / block.columns;
        // The captions take what the longest of the section needs, within reason, so that
        // the values of every block stand in line.
        const double longest = m_longestCaption.at(band.section);
        const double captionWidth
            = std::clamp(longest + 3 * pt(kCellPadding), width * 0.3, width * 0.55);
        for (int c = 0; c < block.columns; ++c) {
            const size_t f = size_t(band.firstField + c);
            if (f >= block.fields.size())
                return;
            const double left = c * width + pt(kCellPadding);
            painter.setPen(QColor(0x40, 0x40, 0x40));
            text(painter, m_normal, block.fields[f].caption, left, captionWidth - pt(kCellPadding),
                y, ReportAlign::Left);
            painter.setPen(Qt::black);
            text(painter, m_normal, block.fields[f].value, left + captionWidth,
                width - captionWidth - 2 * pt(kCellPadding), y, ReportAlign::Left);
        }
    }

    void paintColumnHeads(QPainter& painter, const ReportSection& section, double y) const
    {
        const std::vector<double>& widths = m_widths.at(&section);
        double left = 0;
        for (size_t i = 0; i < section.columns.size(); ++i) {
            const ReportColumn& column = section.columns[i];
            text(painter, m_bold, column.caption, left + pt(kCellPadding),
                widths[i] - 2 * pt(kCellPadding), y, column.align);
            left += widths[i];
        }
        rule(painter, y + m_bold.line() + pt(1), 0, m_width, 0.6);
    }

    void paintRow(
        QPainter& painter, const ReportSection& section, const ReportRow& row, double y) const
    {
        const std::vector<double>& widths = m_widths.at(&section);
        const bool detail = row.kind == ReportRow::Kind::Detail;
        const Face& face = detail ? m_normal : m_bold;
        double top = y;
        if (!detail) {
            rule(painter, y + pt(1), 0, m_width,
                row.kind == ReportRow::Kind::GrandTotal ? 1.0 : 0.4);
            top += pt(3);
        }
        // A total line's label runs over the columns before its first value.
        size_t firstValue = 0;
        if (!detail) {
            while (
                firstValue < size_t(row.cells.size()) && row.cells[qsizetype(firstValue)].isEmpty())
                ++firstValue;
            double labelWidth = 0;
            for (size_t i = 0; i < firstValue && i < widths.size(); ++i)
                labelWidth += widths[i];
            text(painter, face, row.label, pt(kCellPadding), labelWidth - 2 * pt(kCellPadding), top,
                ReportAlign::Left);
        }
        double left = 0;
        for (size_t i = 0; i < section.columns.size(); ++i) {
            const double inner = widths[i] - 2 * pt(kCellPadding);
            if (i >= firstValue && i < size_t(row.cells.size())) {
                const QString& value = row.cells[qsizetype(i)];
                const ReportColumn& column = section.columns[i];
                if (column.wrap && detail && face.metrics.horizontalAdvance(value) > inner) {
                    useFace(painter, face);
                    const Qt::Alignment align = column.align == ReportAlign::Right ? Qt::AlignRight
                        : column.align == ReportAlign::Center ? Qt::AlignHCenter
                                                              : Qt::AlignLeft;
                    painter.drawText(QRectF(left + pt(kCellPadding), top, inner, 1e6),
                        Qt::TextWordWrap | align | Qt::AlignTop, value);
                } else {
                    text(painter, face, value, left + pt(kCellPadding), inner, top, column.align);
                }
            }
            left += widths[i];
        }
    }

    const ReportDocument& m_document;
    double m_unit;
    Face m_title;
    Face m_normal;
    Face m_bold;
    Face m_heading;
    Face m_recordHeading;
    Face m_italic;
    double m_width;
    double m_height;
    double m_headerHeight = 0;
    double m_footerHeight = 0;
    double m_top = 0;
    double m_bottom = 0;
    double m_y = 0;
    std::map<const ReportSection*, std::vector<double>> m_widths;
    std::map<const ReportSection*, double> m_longestCaption;
    std::vector<Page> m_pages;
    mutable const Face* m_fontSet = nullptr;
};

} // namespace

void prepareReportPages(const ReportDocument& document, QPagedPaintDevice& device)
{
    const bool us = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    const QPageLayout layout(QPageSize(us ? QPageSize::Letter : QPageSize::A4),
        document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    device.setPageLayout(layout);
}

int countReportPages(const ReportDocument& document, QPagedPaintDevice& device)
{
    return ReportPages(document, device).pageCount();
}

int renderReport(const ReportDocument& document, QPagedPaintDevice& device,
    const ReportProgress& progress, int fromPage, int toPage)
{
    const ReportPages pages(document, device);
    const int count = pages.pageCount();
    const int first = std::clamp(fromPage > 0 ? fromPage : 1, 1, count);
    const int last = std::clamp(toPage > 0 ? toPage : count, first, count);
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int page = first; page <= last; ++page) {
        if (progress && !progress(page - first, last - first + 1)) {
            painter.end();
            return 0;
        }
        if (page > first)
            device.newPage();
        pages.paint(painter, page - 1);
    }
    painter.end();
    return count;
}

int writeReportPdf(const ReportDocument& document, const QString& path, const QString& database,
    QString* error, const ReportProgress& progress)
{
    OutputFile file(path, database);
    if (!file.open()) {
        if (error)
            *error = file.failure();
        return 0;
    }
    int pages = 0;
    bool cancelled = false;
    {
        QPdfWriter writer(&file.device());
        writer.setTitle(document.title);
        writer.setCreator(programTitle());
        writer.setResolution(600);
        prepareReportPages(document, writer);
        pages = renderReport(document, writer, [&](int done, int total) {
            cancelled = progress && !progress(done, total);
            return !cancelled;
        });
    }
    if (pages == 0) {
        file.discard();
        if (error && !cancelled)
            *error = QStringLiteral("the report could not be drawn");
        return 0;
    }
    if (!file.commit()) {
        if (error)
            *error = file.failure();
        return 0;
    }
    return pages;
}
