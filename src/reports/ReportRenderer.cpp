#include "reports/ReportRenderer.h"

#include "common/Prompts.h"
#include "store/OutputFile.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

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

// A wrapped cell as it is measured and drawn: word wrapping breaks only between words, so a
// word wider than the column (a long run of letters in a comment) is given line breaks of its
// own where it reaches the column's edge, rather than running past it or off the page.
QString wrappedCellText(const QFontMetricsF& metrics, const QString& text, double width)
{
    QString result;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        const QStringView word = QStringView(text).mid(start, end - start);
        // A word of so few letters fits without measuring.
        if (double(word.size()) * metrics.maxWidth() <= width
            || metrics.horizontalAdvance(word.toString()) <= width) {
            result += word;
        } else {
            QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, word);
            qsizetype lineStart = 0;
            qsizetype lastFit = 0;
            for (qsizetype at = letters.toNextBoundary(); at > 0; at = letters.toNextBoundary()) {
                const QString piece = word.mid(lineStart, at - lineStart).toString();
                if (lastFit > lineStart && metrics.horizontalAdvance(piece) > width) {
                    result += word.mid(lineStart, lastFit - lineStart);
                    result += QLatin1Char('\n');
                    lineStart = lastFit;
                }
                lastFit = at;
            }
            result += word.mid(lineStart);
        }
        while (end < text.size() && text[end].isSpace())
            result += text[end++];
        start = end;
    }
    return result;
}

// The page and its fonts: everything of the layout that does not depend on the rows.
struct PageFrame {
    explicit PageFrame(QPagedPaintDevice& device)
        : unit(device.logicalDpiY() / 72.0)
        , title(makeFont(12.5, true), device)
        , normal(makeFont(8.5), device)
        , bold(makeFont(8.5, true), device)
        , heading(makeFont(10.5, true), device)
        , recordHeading(makeFont(12, true), device)
        , italic(makeFont(8.5, false, true), device)
        , width(device.width())
        , height(device.height())
    {
        headerHeight = title.line() + normal.line() + pt(6);
        footerHeight = normal.line() + pt(4);
        top = headerHeight + pt(6);
        bottom = height - footerHeight;
    }

    double pt(double points) const { return points * unit; }

    double unit;
    Face title;
    Face normal;
    Face bold;
    Face heading;
    Face recordHeading;
    Face italic;
    double width;
    double height;
    double headerHeight = 0;
    double footerHeight = 0;
    double top = 0;
    double bottom = 0;
};

// What the first reading finds out about a section, for the others to lay it out by.
struct SectionMeasure {
    std::vector<double> widest; // per column, the widest value that is not wrapped
    std::vector<double> widestWrapped; // per column, the widest detail cell of one that wraps
    double longestCaption = 0; // a record section's longest field caption
    std::vector<double> widths; // a table's columns
};

// The shares, each widened to its least, the difference taken from the columns wider than
// theirs; none when there is not enough room for that.
std::optional<std::vector<double>> fittedWidths(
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

// The layout's shares of the page, but never narrower than a column's caption, nor than its
// values where a little more room saves them from being cut (dates, numbers, short names):
// what is missing is taken from the columns that have room to spare.
std::vector<double> columnWidths(const PageFrame& frame, const std::vector<ReportColumn>& columns,
    const std::vector<double>& widest)
{
    double total = 0;
    for (const ReportColumn& c : columns)
        total += c.width;
    std::vector<double> shares;
    std::vector<double> captions;
    std::vector<double> values;
    for (size_t i = 0; i < columns.size(); ++i) {
        const ReportColumn& c = columns[i];
        shares.push_back(frame.width * c.width / total);
        captions.push_back(std::ceil(frame.bold.metrics.horizontalAdvance(c.caption))
            + 2 * frame.pt(kCellPadding));
        values.push_back(std::max(captions[i],
            std::ceil(std::min(widest[i], shares[i] * 1.5)) + 2 * frame.pt(kCellPadding)));
    }
    // Whole values and captions if the page allows, else whole captions, else the shares.
    if (const auto widths = fittedWidths(shares, values))
        return *widths;
    if (const auto widths = fittedWidths(shares, captions))
        return *widths;
    return shares;
}

// Asks for progress now and then while the rows are read: every call would cost more than
// the work it reports. Once told to stop, it stays stopped.
class RowTicker {
public:
    explicit RowTicker(const ReportProgress& progress)
        : m_progress(progress)
    { }
    bool tick()
    {
        ++m_done;
        if (m_stopped || !m_progress || m_done % 512 != 0)
            return !m_stopped;
        m_stopped = !m_progress(m_done, 0);
        return !m_stopped;
    }
    bool stopped() const { return m_stopped; }

private:
    const ReportProgress& m_progress;
    int m_done = 0;
    bool m_stopped = false;
};

// The first reading: how wide each column's values are.
class ColumnMeasure final : public ReportSink {
public:
    ColumnMeasure(const PageFrame& frame, RowTicker& ticker)
        : m_frame(frame)
        , m_ticker(ticker)
    { }

    std::vector<SectionMeasure> takeMeasures() { return std::move(m_measures); }

    void beginSection(const ReportSectionHead& head) override
    {
        m_columns = head.columns;
        m_measures.emplace_back();
        m_measures.back().widest.assign(m_columns.size(), 0.0);
        m_measures.back().widestWrapped.assign(m_columns.size(), 0.0);
    }
    void beginGroup(const QString&) override { }
    bool row(const ReportRow& row) override
    {
        SectionMeasure& measure = m_measures.back();
        const bool detail = row.kind == ReportRow::Kind::Detail;
        const Face& face = detail ? m_frame.normal : m_frame.bold;
        for (size_t i = 0; i < m_columns.size() && i < size_t(row.cells.size()); ++i) {
            const QString& cell = row.cells[qsizetype(i)];
            if (!m_columns[i].wrap)
                measure.widest[i]
                    = std::max(measure.widest[i], face.metrics.horizontalAdvance(cell));
            else if (detail && !cell.isEmpty())
                measure.widestWrapped[i]
                    = std::max(measure.widestWrapped[i], face.metrics.horizontalAdvance(cell));
        }
        return m_ticker.tick();
    }
    void endGroup() override { }
    bool record(const ReportRecord& record) override
    {
        double& longest = m_measures.back().longestCaption;
        for (const ReportBlock& block : record.blocks) {
            for (const ReportField& field : block.fields)
                longest
                    = std::max(longest, m_frame.normal.metrics.horizontalAdvance(field.caption));
        }
        return m_ticker.tick();
    }
    void endSection() override
    {
        SectionMeasure& measure = m_measures.back();
        measure.widths = columnWidths(m_frame, m_columns, measure.widest);
    }

private:
    const PageFrame& m_frame;
    RowTicker& m_ticker;
    std::vector<ReportColumn> m_columns;
    std::vector<SectionMeasure> m_measures;
};

// What is printed, and where, on a page. The row, block and section it points to live as long
// as it is being placed.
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
    const ReportSectionHead* section = nullptr;
    const SectionMeasure* measure = nullptr;
    const ReportRow* row = nullptr;
    const ReportBlock* block = nullptr;
    int firstField = 0; // FieldRow: the first field on this line
    QString text; // headings and the empty text
};

// Where the bands go as they are placed: counted, or painted.
class PageOutput {
public:
    virtual ~PageOutput() = default;
    virtual void startPage(int index) = 0;
    virtual void band(const Band& band, double y) = 0;
    // False once nothing more is wanted (the last page asked for is done, or Cancel).
    virtual bool goOn() const = 0;
    virtual bool paints() const = 0;
};

// Lays the parts out on pages as they come, and hands each band on with its place. Without
// measures it takes every detail row for one line high, which is right as long as nothing
// wraps.
class Paginator final : public ReportSink {
public:
    Paginator(const PageFrame& frame, const std::vector<SectionMeasure>* measures,
        PageOutput& output, RowTicker* ticker)
        : m_frame(frame)
        , m_measures(measures)
        , m_output(output)
        , m_ticker(ticker)
    {
        newPage();
    }

    int pages() const { return m_page + 1; }

    // Counting the pages needs only the cells that may wrap, and so change a row's height.
    bool readsCells(const ReportColumn& column) const override
    {
        return column.wrap || m_output.paints();
    }

    void beginSection(const ReportSectionHead& head) override
    {
        m_head = head;
        m_measure = m_measures ? &(*m_measures)[size_t(m_section)] : nullptr;
        ++m_section;
        m_filled = false;
        m_firstRecord = true;
        m_heads = band(Band::Kind::ColumnHeads, m_frame.bold.line() + pt(3));
    }

    void beginGroup(const QString& heading) override
    {
        m_filled = true;
        m_groupHeading = heading;
        m_groupPlaced = false;
    }

    bool row(const ReportRow& row) override
    {
        Band placed = band(Band::Kind::Row, rowHeight(row));
        placed.row = &row;
        if (row.kind == ReportRow::Kind::GrandTotal) {
            placeOrBreak(std::move(placed), [this] { place(m_heads); });
        } else {
            if (!m_groupPlaced)
                placeGroup(placed.height);
            placeOrBreak(std::move(placed), [this] { repeatGroupHeads(); });
        }
        return goOn();
    }

    void endGroup() override
    {
        if (!m_groupPlaced)
            placeGroup(0);
        m_y += pt(kGroupGap);
    }

    bool record(const ReportRecord& record) override
    {
        m_filled = true;
        if (!m_firstRecord && m_head.newPagePerRecord && !m_pageEmpty)
            newPage();
        m_firstRecord = false;
        const bool headed = !record.heading.isEmpty();
        const double headingHeight = headed ? m_frame.recordHeading.line() + pt(6) : 0;
        const auto repeatHeading = [&, this] {
            if (headed)
                place(textBand(Band::Kind::RecordHeading, headingHeight,
                    record.heading + QStringLiteral(" (continued)")));
        };
        const double firstBlock = record.blocks.empty() ? 0 : blockHeight(record.blocks.front());
        if (!fits(headingHeight + firstBlock) && !m_pageEmpty)
            newPage();
        if (headed)
            place(textBand(Band::Kind::RecordHeading, headingHeight, record.heading));
        for (const ReportBlock& block : record.blocks) {
            // A block stays on one page when it can.
            if (!fits(blockHeight(block)) && !m_pageEmpty) {
                newPage();
                repeatHeading();
            }
            Band caption = band(Band::Kind::BlockCaption, m_frame.bold.line() + pt(4));
            caption.block = &block;
            place(std::move(caption));
            for (int f = 0; f < int(block.fields.size()); f += block.columns) {
                Band line = band(Band::Kind::FieldRow, m_frame.normal.line());
                line.block = &block;
                line.firstField = f;
                placeOrBreak(std::move(line), repeatHeading);
            }
            m_y += pt(6);
        }
        m_y += pt(kGroupGap);
        return goOn();
    }

    void endSection() override
    {
        if (!m_filled && !m_head.emptyText.isEmpty())
            placeOrBreak(textBand(
                Band::Kind::EmptyText, m_frame.italic.line() + pt(kGroupGap), m_head.emptyText));
    }

private:
    double pt(double points) const { return m_frame.pt(points); }
    bool goOn() const { return m_output.goOn() && (!m_ticker || m_ticker->tick()); }

    Band band(Band::Kind kind, double height) const
    {
        Band b {kind, height, &m_head, m_measure, nullptr, nullptr, 0, {}};
        return b;
    }
    Band textBand(Band::Kind kind, double height, QString text) const
    {
        Band b = band(kind, height);
        b.text = std::move(text);
        return b;
    }

    void newPage()
    {
        ++m_page;
        m_y = m_frame.top;
        m_pageEmpty = true;
        m_output.startPage(m_page);
    }
    bool fits(double height) const { return m_y + height <= m_frame.bottom + 0.01; }
    void place(const Band& band)
    {
        m_output.band(band, m_y);
        m_y += band.height;
        m_pageEmpty = false;
    }
    // A band that does not fit goes to the next page, unless the page is still empty (a band
    // taller than a page is then printed as far as it goes).
    void placeOrBreak(const Band& band, const std::function<void()>& afterBreak = {})
    {
        if (!fits(band.height) && !m_pageEmpty) {
            newPage();
            if (afterBreak)
                afterBreak();
        }
        place(band);
    }

    double groupHeadingHeight() const
    {
        return m_groupHeading.isEmpty() ? 0 : m_frame.heading.line() + pt(2);
    }
    // A group's heading and the column headings go where its first row fits under them.
    void placeGroup(double firstRow)
    {
        if (!fits(groupHeadingHeight() + m_heads.height + firstRow) && !m_pageEmpty)
            newPage();
        if (!m_groupHeading.isEmpty())
            place(textBand(Band::Kind::GroupHeading, groupHeadingHeight(), m_groupHeading));
        place(m_heads);
        m_groupPlaced = true;
    }
    void repeatGroupHeads()
    {
        if (!m_groupHeading.isEmpty())
            place(textBand(Band::Kind::GroupHeading, groupHeadingHeight(),
                m_groupHeading + QStringLiteral(" (continued)")));
        place(m_heads);
    }

    double rowHeight(const ReportRow& row) const
    {
        const Face& face = row.kind == ReportRow::Kind::Detail ? m_frame.normal : m_frame.bold;
        double height = face.line();
        if (row.kind != ReportRow::Kind::Detail)
            return height + pt(3);
        if (!m_measure)
            return height;
        const std::vector<double>& widths = m_measure->widths;
        for (size_t i = 0; i < m_head.columns.size() && i < size_t(row.cells.size()); ++i) {
            if (!m_head.columns[i].wrap || row.cells[qsizetype(i)].isEmpty())
                continue;
            const double inner = widths[i] - 2 * pt(kCellPadding);
            if (face.metrics.horizontalAdvance(row.cells[qsizetype(i)]) <= inner)
                continue;
            const QRectF bounds = face.metrics.boundingRect(QRectF(0, 0, inner, 1e9),
                Qt::TextWordWrap, wrappedCellText(face.metrics, row.cells[qsizetype(i)], inner));
            height = std::max(
                height, std::ceil(bounds.height()) + face.line() - face.metrics.height());
        }
        return height;
    }

    double blockHeight(const ReportBlock& block) const
    {
        const int lines = (int(block.fields.size()) + block.columns - 1) / block.columns;
        return m_frame.bold.line() + pt(4) + lines * m_frame.normal.line() + pt(6);
    }

    const PageFrame& m_frame;
    const std::vector<SectionMeasure>* m_measures;
    PageOutput& m_output;
    RowTicker* m_ticker;

    int m_page = -1;
    double m_y = 0;
    bool m_pageEmpty = true;

    int m_section = 0;
    ReportSectionHead m_head;
    const SectionMeasure* m_measure = nullptr;
    Band m_heads {Band::Kind::ColumnHeads, 0, nullptr, nullptr, nullptr, nullptr, 0, {}};
    bool m_filled = false;
    bool m_firstRecord = true;
    QString m_groupHeading;
    bool m_groupPlaced = false;
};

class PageCounter final : public PageOutput {
public:
    void startPage(int) override { }
    void band(const Band&, double) override { }
    bool goOn() const override { return true; }
    bool paints() const override { return false; }
};

// Paints the pages from `first` to `last` (1-based) as they are laid out, and stops after.
class PagePainter final : public PageOutput {
public:
    PagePainter(const PageFrame& frame, const ReportHead& head, int pageCount, QPainter& painter,
        QPagedPaintDevice& device, int first, int last, const ReportProgress& progress)
        : m_frame(frame)
        , m_head(head)
        , m_pageCount(pageCount)
        , m_painter(painter)
        , m_device(device)
        , m_first(first)
        , m_last(last)
        , m_progress(progress)
    { }
    ~PagePainter() override { finish(); }
    PagePainter(const PagePainter&) = delete;
    PagePainter& operator=(const PagePainter&) = delete;

    bool cancelled() const { return m_cancelled; }

    void startPage(int index) override
    {
        finish();
        const int page = index + 1;
        if (page < m_first || !goOn())
            return;
        if (page > m_last) {
            m_done = true;
            return;
        }
        if (m_progress && !m_progress(page - m_first, m_last - m_first + 1)) {
            m_cancelled = true;
            return;
        }
        if (page > m_first)
            m_device.newPage();
        m_painter.save();
        m_fontSet = nullptr;
        paintHeader(index);
        m_open = true;
    }

    void band(const Band& band, double y) override
    {
        if (m_open)
            paintBand(band, y);
    }

    bool goOn() const override { return !m_done && !m_cancelled; }
    bool paints() const override { return true; }

    void finish()
    {
        if (m_open)
            m_painter.restore();
        m_open = false;
    }

private:
    double pt(double points) const { return m_frame.pt(points); }

    void text(const Face& face, const QString& value, double left, double width, double top,
        ReportAlign align)
    {
        if (value.isEmpty() || width <= 0)
            return;
        useFace(face);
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
        m_painter.drawText(QPointF(x, top + face.metrics.ascent()), shown);
    }

    // Setting a font costs more than drawing a short text with it: set it when it changes.
    void useFace(const Face& face)
    {
        if (m_fontSet != &face) {
            m_painter.setFont(face.font);
            m_fontSet = &face;
        }
    }

    void rule(double y, double left, double right, double points)
    {
        m_painter.save();
        m_painter.setPen(QPen(Qt::black, pt(points)));
        m_painter.drawLine(QPointF(left, y), QPointF(right, y));
        m_painter.restore();
    }

    void paintHeader(int index)
    {
        const ReportAlign left = ReportAlign::Left;
        const ReportAlign right = ReportAlign::Right;
        const double width = m_frame.width;
        const double half = width / 2;
        text(m_frame.title, m_head.title, 0, width * 0.7, 0, left);
        text(m_frame.normal, m_head.printed, width * 0.7, width * 0.3,
            m_frame.title.line() - m_frame.normal.line(), right);
        const double second = m_frame.title.line();
        text(m_frame.normal, m_head.databaseName, 0, half, second, left);
        text(m_frame.normal, m_head.units, half, half, second, right);
        rule(m_frame.headerHeight - pt(2), 0, width, 0.8);

        const QString page
            = QStringLiteral("Page %1 of %2")
                  .arg(QLocale().toString(index + 1), QLocale().toString(m_pageCount));
        text(m_frame.normal, page, 0, width, m_frame.height - m_frame.normal.line(),
            ReportAlign::Center);
    }

    void paintBand(const Band& band, double y)
    {
        const double width = m_frame.width;
        switch (band.kind) {
        case Band::Kind::EmptyText:
            text(m_frame.italic, band.text, 0, width, y, ReportAlign::Left);
            return;
        case Band::Kind::RecordHeading:
            text(m_frame.recordHeading, band.text, 0, width, y, ReportAlign::Left);
            rule(y + m_frame.recordHeading.line() + pt(1), 0, width, 0.6);
            return;
        case Band::Kind::GroupHeading:
            text(m_frame.heading, band.text, 0, width, y, ReportAlign::Left);
            return;
        case Band::Kind::BlockCaption:
            m_painter.fillRect(
                QRectF(0, y + pt(1), width, m_frame.bold.line() + pt(1)), QColor(0xe4, 0xe4, 0xe4));
            text(m_frame.bold, band.block->caption, pt(kCellPadding), width, y + pt(1.5),
                ReportAlign::Left);
            return;
        case Band::Kind::FieldRow:
            paintFieldRow(band, y);
            return;
        case Band::Kind::ColumnHeads:
            paintColumnHeads(band, y);
            return;
        case Band::Kind::Row:
            paintRow(band, *band.row, y);
            return;
        }
    }

    void paintFieldRow(const Band& band, double y)
    {
        const ReportBlock& block = *band.block;
        const double width = m_frame.width / block.columns;
        // The captions take what the longest of the section needs, within reason, so that
        // the values of every block stand in line.
        const double longest = band.measure->longestCaption;
        const double captionWidth
            = std::clamp(longest + 3 * pt(kCellPadding), width * 0.3, width * 0.55);
        for (int c = 0; c < block.columns; ++c) {
            const size_t f = size_t(band.firstField + c);
            if (f >= block.fields.size())
                return;
            const double left = c * width + pt(kCellPadding);
            m_painter.setPen(QColor(0x40, 0x40, 0x40));
            text(m_frame.normal, block.fields[f].caption, left, captionWidth - pt(kCellPadding), y,
                ReportAlign::Left);
            m_painter.setPen(Qt::black);
            text(m_frame.normal, block.fields[f].value, left + captionWidth,
                width - captionWidth - 2 * pt(kCellPadding), y, ReportAlign::Left);
        }
    }

    void paintColumnHeads(const Band& band, double y)
    {
        const std::vector<double>& widths = band.measure->widths;
        const std::vector<ReportColumn>& columns = band.section->columns;
        double left = 0;
        for (size_t i = 0; i < columns.size(); ++i) {
            const ReportColumn& column = columns[i];
            text(m_frame.bold, column.caption, left + pt(kCellPadding),
                widths[i] - 2 * pt(kCellPadding), y, column.align);
            left += widths[i];
        }
        rule(y + m_frame.bold.line() + pt(1), 0, m_frame.width, 0.6);
    }

    void paintRow(const Band& band, const ReportRow& row, double y)
    {
        const std::vector<double>& widths = band.measure->widths;
        const std::vector<ReportColumn>& columns = band.section->columns;
        const bool detail = row.kind == ReportRow::Kind::Detail;
        const Face& face = detail ? m_frame.normal : m_frame.bold;
        double top = y;
        if (!detail) {
            rule(y + pt(1), 0, m_frame.width, row.kind == ReportRow::Kind::GrandTotal ? 1.0 : 0.4);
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
            text(face, row.label, pt(kCellPadding), labelWidth - 2 * pt(kCellPadding), top,
                ReportAlign::Left);
        }
        double left = 0;
        for (size_t i = 0; i < columns.size(); ++i) {
            const double inner = widths[i] - 2 * pt(kCellPadding);
            if (i >= firstValue && i < size_t(row.cells.size())) {
                const QString& value = row.cells[qsizetype(i)];
                const ReportColumn& column = columns[i];
                if (column.wrap && detail && face.metrics.horizontalAdvance(value) > inner) {
                    useFace(face);
                    const Qt::Alignment align = column.align == ReportAlign::Right ? Qt::AlignRight
                        : column.align == ReportAlign::Center ? Qt::AlignHCenter
                                                              : Qt::AlignLeft;
                    m_painter.drawText(QRectF(left + pt(kCellPadding), top, inner, 1e6),
                        Qt::TextWordWrap | align | Qt::AlignTop,
                        wrappedCellText(face.metrics, value, inner));
                } else {
                    text(face, value, left + pt(kCellPadding), inner, top, column.align);
                }
            }
            left += widths[i];
        }
    }

    const PageFrame& m_frame;
    const ReportHead& m_head;
    int m_pageCount;
    QPainter& m_painter;
    QPagedPaintDevice& m_device;
    int m_first;
    int m_last;
    const ReportProgress& m_progress;
    bool m_open = false;
    bool m_done = false;
    bool m_cancelled = false;
    const Face* m_fontSet = nullptr;
};

// Hands every part to two sinks at once.
class BothSinks final : public ReportSink {
public:
    BothSinks(ReportSink& first, ReportSink& second)
        : m_first(first)
        , m_second(second)
    { }
    bool readsCells(const ReportColumn& column) const override
    {
        return m_first.readsCells(column) || m_second.readsCells(column);
    }
    void beginSection(const ReportSectionHead& head) override
    {
        m_first.beginSection(head);
        m_second.beginSection(head);
    }
    void beginGroup(const QString& heading) override
    {
        m_first.beginGroup(heading);
        m_second.beginGroup(heading);
    }
    bool row(const ReportRow& row) override
    {
        const bool first = m_first.row(row);
        return m_second.row(row) && first;
    }
    void endGroup() override
    {
        m_first.endGroup();
        m_second.endGroup();
    }
    bool record(const ReportRecord& record) override
    {
        const bool first = m_first.record(record);
        return m_second.record(record) && first;
    }
    void endSection() override
    {
        m_first.endSection();
        m_second.endSection();
    }

private:
    ReportSink& m_first;
    ReportSink& m_second;
};

// Whether every wrapped cell fits on one line of the column's width after all.
bool nothingWraps(const PageFrame& frame, const std::vector<SectionMeasure>& measures)
{
    for (const SectionMeasure& measure : measures) {
        for (size_t i = 0; i < measure.widths.size(); ++i) {
            if (measure.widestWrapped[i] > measure.widths[i] - 2 * frame.pt(kCellPadding))
                return false;
        }
    }
    return true;
}

// Measures the columns and counts the pages: one reading, the pages counted as if nothing
// wrapped, which holds in most reports; a second reading counts them again when something does
// wrap, now that the columns' widths are known. No measures when `progress` asked to stop.
std::optional<std::vector<SectionMeasure>> measureReport(
    const ReportSource& report, const PageFrame& frame, const ReportProgress& progress, int* pages)
{
    RowTicker ticker(progress);
    ColumnMeasure measure(frame, ticker);
    PageCounter counter;
    Paginator oneLineRows(frame, nullptr, counter, nullptr);
    BothSinks both(measure, oneLineRows);
    if (!report.play(both))
        return std::nullopt;
    std::vector<SectionMeasure> measures = measure.takeMeasures();
    if (nothingWraps(frame, measures)) {
        *pages = oneLineRows.pages();
        return measures;
    }
    Paginator paginator(frame, &measures, counter, &ticker);
    if (!report.play(paginator))
        return std::nullopt;
    *pages = paginator.pages();
    return measures;
}

} // namespace

void prepareReportPages(const ReportHead& head, QPagedPaintDevice& device)
{
    const bool us = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    const QPageLayout layout(QPageSize(us ? QPageSize::Letter : QPageSize::A4),
        head.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    device.setPageLayout(layout);
}

int countReportPages(const ReportSource& report, QPagedPaintDevice& device)
{
    const PageFrame frame(device);
    int pages = 0;
    report.holdStill([&] { measureReport(report, frame, {}, &pages); });
    return pages;
}

int renderReport(const ReportSource& report, QPagedPaintDevice& device,
    const ReportProgress& progress, int fromPage, int toPage)
{
    const PageFrame frame(device);
    int drawn = 0;
    report.holdStill([&] {
        int count = 0;
        const auto measures = measureReport(report, frame, progress, &count);
        if (!measures)
            return;
        const int first = std::clamp(fromPage > 0 ? fromPage : 1, 1, count);
        const int last = std::clamp(toPage > 0 ? toPage : count, first, count);
        QPainter painter;
        if (!painter.begin(&device))
            return;
        painter.setRenderHint(QPainter::TextAntialiasing);
        {
            PagePainter output(frame, report.head(), count, painter, device, first, last, progress);
            Paginator paginator(frame, &*measures, output, nullptr);
            report.play(paginator);
            output.finish();
            if (output.cancelled()) {
                painter.end();
                return;
            }
        }
        painter.end();
        drawn = count;
    });
    return drawn;
}

int writeReportPdf(const ReportSource& report, QIODevice& out, const ReportProgress& progress)
{
    QPdfWriter writer(&out);
    writer.setTitle(report.head().title);
    writer.setCreator(programTitle());
    writer.setResolution(600);
    prepareReportPages(report.head(), writer);
    return renderReport(report, writer, progress);
}

int writeReportPdf(const ReportSource& report, const QString& path, const QString& database,
    QString* error, const ReportProgress& progress)
{
    OutputFile file(path, database);
    if (!file.open()) {
        if (error)
            *error = file.failure();
        return 0;
    }
    bool cancelled = false;
    const int pages = writeReportPdf(report, file.device(), [&](int done, int total) {
        cancelled = progress && !progress(done, total);
        return !cancelled;
    });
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
