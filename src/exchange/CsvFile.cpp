#include "exchange/CsvFile.h"

#include <QBuffer>
#include <QStringDecoder>
#include <algorithm>
#include <csv.h>
#include <deque>
#include <optional>

CsvError::CsvError(int line, const QString& text)
    : std::runtime_error(text.toStdString())
    , m_line(line)
    , m_text(text)
{ }

namespace {

// Read from the device at a time: large enough that reading costs little, small enough that
// only this much of a file is held.
constexpr qint64 kChunkSize = 64 * 1024;
// A file whose first lines hold no separator at all is read as ","-separated after this much.
constexpr qsizetype kSeparatorLookAhead = 1024 * 1024;

bool isSeparator(char c)
{
    return c == ',' || c == ';' || c == '\t';
}

// The separator is the one the first line of several fields uses most, outside quotes: that
// line is a header, which holds no decimal commas to mislead the count. No value while no
// complete line (one ending in a line break, or the last of the file) has a separator.
std::optional<char> detectSeparator(QByteArrayView text, bool whole)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) {
            if (!whole)
                return std::nullopt;
            end = text.size();
        }
        int commas = 0, semicolons = 0, tabs = 0;
        bool quoted = false;
        for (qsizetype i = start; i < end; ++i) {
            const char c = text[i];
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && isSeparator(c))
                ++(c == ',' ? commas : c == ';' ? semicolons : tabs);
        }
        if (commas + semicolons + tabs > 0) {
            if (semicolons > commas && semicolons >= tabs)
                return ';';
            if (tabs > commas)
                return '\t';
            return ',';
        }
        start = end + 1;
    }
    return std::nullopt;
}

// Two trackers quote in ways of their own. Drivvo writes text after the closing quote of a
// heading ("Completou o tanque" 2,), and Spritmonitor escapes a quote inside a quoted text with
// a backslash (\"). libcsv reads on past such a quote and takes the separators after it for
// text, up to the next quote somewhere further on. Such a line is mended first into the form
// libcsv reads: the text after a closing quote joins its field, and \" is a quote of the text.
// A \" before a separator or a line end closes its field, as in any other file, until the file
// has shown that it escapes quotes so. Lines that need nothing come back empty.
struct QuoteState {
    bool quoted = false; // a quoted field runs on from the line before
    bool backslashEscapes = false;
};

std::optional<QByteArray> mendedQuotes(QByteArrayView line, char separator, QuoteState& state)
{
    bool& quoted = state.quoted;
    std::optional<QByteArray> out;
    const auto mendFrom = [&](qsizetype at) {
        if (!out)
            out = QByteArray(line.data(), at);
    };
    const auto copy = [&](char c) {
        if (out)
            out->append(c);
    };
    const qsizetype n = line.size();
    const auto endsField = [&](qsizetype at) {
        return at >= n || line[at] == separator || line[at] == '\r' || line[at] == '\n';
    };
    bool fieldStart = !quoted;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = line[i];
        if (!quoted) {
            if (c == '"' && fieldStart)
                quoted = true;
            if (c == separator || c == '\r' || c == '\n')
                fieldStart = true;
            else if (c != ' ' && c != '\t')
                fieldStart = false;
            copy(c);
            continue;
        }
        if (c != '"') {
            copy(c);
            continue;
        }
        qsizetype backslashes = 0;
        while (backslashes < i && line[i - 1 - backslashes] == '\\')
            ++backslashes;
        if (backslashes % 2 == 1 && (state.backslashEscapes || !endsField(i + 1))) {
            state.backslashEscapes = true;
            // \" inside the text: the quote belongs to it.
            if (out)
                out->chop(1); // the backslash, copied already
            else
                out = QByteArray(line.data(), i - 1);
            out->append("\"\"");
            continue;
        }
        if (i + 1 < n && line[i + 1] == '"') {
            copy(c);
            copy(c);
            ++i;
            continue;
        }
        quoted = false;
        if (endsField(i + 1)) {
            copy(c);
            continue;
        }
        // Text after the closing quote: it joins the field, which now closes before the
        // separator.
        mendFrom(i);
        qsizetype end = i + 1;
        while (!endsField(end))
            ++end;
        for (qsizetype k = i + 1; k < end; ++k) {
            out->append(line[k]);
            if (line[k] == '"')
                out->append('"');
        }
        out->append('"');
        i = end - 1;
    }
    return out;
}

class CsvParser {
public:
    CsvParser()
    {
        if (csv_init(&m_parser, 0) != 0)
            throw CsvError(0, QStringLiteral("there is not enough memory to read the file"));
    }
    ~CsvParser() { csv_free(&m_parser); }
    CsvParser(const CsvParser&) = delete;
    CsvParser& operator=(const CsvParser&) = delete;

    csv_parser* get() { return &m_parser; }

private:
    csv_parser m_parser;
};

} // namespace

struct CsvReader::State {
    explicit State(QIODevice& d)
        : device(d)
    { }

    QIODevice& device;
    std::optional<char> given;
    char separator = ',';
    bool started = false;
    bool bomRead = false;
    bool ended = false; // the device has nothing more to read
    bool finished = false;
    std::optional<QStringDecoder> utf16; // the file is UTF-16, as its byte-order mark says
    bool heldReturn = false; // a chunk ended in CR: whether LF follows is in the next one
    QByteArray partial; // the start of a line the next bytes end
    QuoteState quotes;
    CsvParser parser;

    int line = 0; // lines fed whole
    bool inRecord = false;
    int recordLine = 0;
    QStringList fields;
    std::deque<CsvRecord> ready;
    CsvRecord current;

    // The next bytes of the file as UTF-8, every line ending in LF (a CR alone, as old Macs
    // end lines, becomes one); empty at the end of the file.
    QByteArray readMore()
    {
        QByteArray bytes;
        while (bytes.isEmpty() && !ended) {
            QByteArray raw = device.read(kChunkSize);
            ended = raw.isEmpty();
            if (!bomRead && !raw.isEmpty()) {
                bomRead = true;
                if (raw.startsWith("\xEF\xBB\xBF")) {
                    raw.remove(0, 3);
                } else if (raw.startsWith("\xFF\xFE")) {
                    utf16.emplace(QStringConverter::Utf16LE);
                    raw.remove(0, 2);
                } else if (raw.startsWith("\xFE\xFF")) {
                    utf16.emplace(QStringConverter::Utf16BE);
                    raw.remove(0, 2);
                }
            }
            bytes = utf16 ? QString(utf16->decode(raw)).toUtf8() : std::move(raw);
            if (heldReturn)
                bytes.prepend('\r');
            heldReturn = !ended && bytes.endsWith('\r');
            if (heldReturn)
                bytes.chop(1);
        }
        for (qsizetype i = bytes.indexOf('\r'); i >= 0; i = bytes.indexOf('\r', i + 1)) {
            if (i + 1 == bytes.size() || bytes[i + 1] != '\n')
                bytes[i] = '\n';
        }
        return bytes;
    }

    // The beginning of the file, as far as it takes to know the separator.
    QByteArray start()
    {
        started = true;
        QByteArray bytes = readMore();
        if (given) {
            separator = *given;
        } else {
            for (;;) {
                if (const auto found = detectSeparator(bytes, ended)) {
                    separator = *found;
                    break;
                }
                if (ended || bytes.size() > kSeparatorLookAhead)
                    break;
                bytes += readMore();
            }
        }
        csv_set_delim(parser.get(), static_cast<unsigned char>(separator));
        return bytes;
    }

    static void field(void* data, size_t size, void* self)
    {
        auto* s = static_cast<State*>(self);
        const char* bytes = static_cast<const char*>(data);
        const auto length = qsizetype(size);
        // Spreadsheets of older systems write their own code page: read as Latin-1, such a
        // field keeps every byte as a character rather than losing the row.
        QString text = QUtf8StringView(bytes, length).isValidUtf8()
            ? QString::fromUtf8(bytes, length)
            : QString::fromLatin1(bytes, length);
        if (text.contains(QLatin1Char('\r'))) {
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        }
        s->fields.append(std::move(text));
    }

    static void record(int, void* self)
    {
        auto* s = static_cast<State*>(self);
        const bool blank = std::all_of(
            s->fields.cbegin(), s->fields.cend(), [](const QString& f) { return f.isEmpty(); });
        if (!blank)
            s->ready.push_back({s->inRecord ? s->recordLine : s->line + 1, s->fields});
        s->fields.clear();
        s->inRecord = false;
    }

    // One whole line, with its line end (but for the last of a file), its quotes mended first:
    // fed a line at a time, every record knows the line it starts on.
    void feedLine(QByteArrayView text)
    {
        if (!inRecord && !text.trimmed().isEmpty()) {
            inRecord = true;
            recordLine = line + 1;
        }
        std::optional<QByteArray> mended;
        if (text.contains('"')) {
            mended = mendedQuotes(text, separator, quotes);
            if (mended)
                text = *mended;
        }
        const size_t fed
            = csv_parse(parser.get(), text.data(), size_t(text.size()), field, record, this);
        if (fed != size_t(text.size()))
            throw CsvError(line + 1, QString::fromLatin1(csv_strerror(csv_error(parser.get()))));
        ++line;
    }

    // The lines the bytes end, and the line they begin that the next bytes end.
    void feed(const QByteArray& bytes)
    {
        qsizetype from = 0;
        if (!partial.isEmpty()) {
            const qsizetype lineEnd = bytes.indexOf('\n');
            if (lineEnd < 0) {
                partial += bytes;
                return;
            }
            partial += QByteArrayView(bytes).first(lineEnd + 1);
            feedLine(partial);
            partial.clear();
            from = lineEnd + 1;
        }
        while (from < bytes.size()) {
            const qsizetype lineEnd = bytes.indexOf('\n', from);
            if (lineEnd < 0) {
                partial = bytes.sliced(from);
                return;
            }
            feedLine(QByteArrayView(bytes).sliced(from, lineEnd + 1 - from));
            from = lineEnd + 1;
        }
    }

    void finish()
    {
        finished = true;
        if (!partial.isEmpty()) {
            feedLine(partial);
            partial.clear();
            csv_parse(parser.get(), "\n", 1, field, record, this);
        }
        // After a line end outside quotes every record is complete: one still open has a
        // quote that is never closed, which would swallow the rest of the file into one field.
        if (inRecord) {
            throw CsvError(recordLine,
                QStringLiteral("a quoted field that starts on line %1 is never closed")
                    .arg(recordLine));
        }
        csv_fini(parser.get(), field, record, this);
    }
};

CsvReader::CsvReader(QIODevice& device, std::optional<char> separator)
    : m(std::make_unique<State>(device))
{
    m->given = separator;
}

CsvReader::~CsvReader() = default;

const CsvRecord* CsvReader::next()
{
    while (m->ready.empty()) {
        if (m->finished)
            return nullptr;
        const QByteArray bytes = m->started ? m->readMore() : m->start();
        if (bytes.isEmpty())
            m->finish();
        else
            m->feed(bytes);
    }
    m->current = std::move(m->ready.front());
    m->ready.pop_front();
    return &m->current;
}

char CsvReader::separator() const
{
    return m->separator;
}

CsvTable readCsv(const QByteArray& bytes, std::optional<char> separator)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer, separator);
    CsvTable table;
    while (const CsvRecord* record = reader.next())
        table.records.append(*record);
    table.separator = reader.separator();
    return table;
}

void appendCsvField(QByteArray& line, QByteArrayView utf8, char separator)
{
    bool quote = !utf8.isEmpty() && (utf8.front() == ' ' || utf8.back() == ' ');
    for (qsizetype i = 0; i < utf8.size() && !quote; ++i) {
        const char c = utf8[i];
        quote = c == separator || c == '"' || c == '\n' || c == '\r';
    }
    if (!quote) {
        line += utf8;
        return;
    }
    // The quoted form, quotes inside doubled, as the library writes it.
    const qsizetype start = line.size();
    line.resize(start + utf8.size() * 2 + 2);
    const size_t written = csv_write(
        line.data() + start, size_t(utf8.size() * 2 + 2), utf8.data(), size_t(utf8.size()));
    line.truncate(start + qsizetype(written));
}

QByteArray csvLine(const QStringList& fields, char separator)
{
    QByteArray out;
    bool first = true;
    for (const QString& field : fields) {
        if (!first)
            out += separator;
        first = false;
        appendCsvField(out, field.toUtf8(), separator);
    }
    out += "\r\n";
    return out;
}

namespace {

bool startsLikeAFormula(char16_t first)
{
    switch (first) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
    case u'\'':
        return true;
    default:
        return false;
    }
}

} // namespace

void appendSpreadsheetSafeField(QByteArray& line, QByteArrayView utf8, char separator)
{
    if (utf8.isEmpty() || !startsLikeAFormula(char16_t(uchar(utf8.front())))) {
        appendCsvField(line, utf8, separator);
        return;
    }
    QByteArray guarded;
    guarded.reserve(utf8.size() + 1);
    guarded += '\'';
    guarded += utf8;
    appendCsvField(line, guarded, separator);
}

QString fromSpreadsheetSafeText(const QString& cell)
{
    return cell.size() > 1 && cell.front() == QLatin1Char('\'')
            && startsLikeAFormula(cell[1].unicode())
        ? cell.mid(1)
        : cell;
}
