#include "exchange/CsvFile.h"

#include <QStringDecoder>
#include <algorithm>
#include <csv.h>
#include <optional>

CsvError::CsvError(int line, const QString& text)
    : std::runtime_error(text.toStdString())
    , m_line(line)
    , m_text(text)
{ }

namespace {

// The file as UTF-8 bytes: taken as it is when it is UTF-8 already (after its byte-order mark),
// converted from UTF-16 with its mark, and read as Latin-1 when it is neither: older
// spreadsheets write their own code page, and Latin-1 keeps every byte as a character rather
// than losing the row.
QByteArray utf8Of(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return bytes.sliced(3);
    if (bytes.startsWith("\xFF\xFE"))
        return QString(QStringDecoder(QStringConverter::Utf16LE).decode(bytes.sliced(2))).toUtf8();
    if (bytes.startsWith("\xFE\xFF"))
        return QString(QStringDecoder(QStringConverter::Utf16BE).decode(bytes.sliced(2))).toUtf8();
    if (QUtf8StringView(bytes).isValidUtf8())
        return bytes;
    return QString::fromLatin1(bytes).toUtf8();
}

bool isSeparator(char c)
{
    return c == ',' || c == ';' || c == '\t';
}

// The separator is the one the first line of several fields uses most, outside quotes: that
// line is a header, which holds no decimal commas to mislead the count.
char detectSeparator(const QByteArray& text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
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
    return ',';
}

struct Reader {
    CsvTable table;
    QStringList fields;
    int line = 0;
    int recordLine = 0;
    bool inRecord = false;

    static void field(void* data, size_t size, void* self)
    {
        auto* r = static_cast<Reader*>(self);
        QString text = QString::fromUtf8(static_cast<const char*>(data), qsizetype(size));
        if (text.contains(QLatin1Char('\r'))) {
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        }
        r->fields.append(text);
    }

    static void record(int, void* self)
    {
        auto* r = static_cast<Reader*>(self);
        const bool blank = std::all_of(
            r->fields.cbegin(), r->fields.cend(), [](const QString& f) { return f.isEmpty(); });
        if (!blank)
            r->table.records.append({r->inRecord ? r->recordLine : r->line, r->fields});
        r->fields.clear();
        r->inRecord = false;
    }
};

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
    CsvParser(char separator)
    {
        if (csv_init(&m_parser, 0) != 0)
            throw CsvError(0, QStringLiteral("there is not enough memory to read the file"));
        csv_set_delim(&m_parser, static_cast<unsigned char>(separator));
    }
    ~CsvParser() { csv_free(&m_parser); }
    CsvParser(const CsvParser&) = delete;
    CsvParser& operator=(const CsvParser&) = delete;

    csv_parser* get() { return &m_parser; }

private:
    csv_parser m_parser;
};

} // namespace

CsvTable readCsv(const QByteArray& bytes)
{
    QByteArray utf8 = utf8Of(bytes);
    // Files from old Macs end their lines with CR alone.
    if (!utf8.contains('\n'))
        utf8.replace('\r', '\n');

    Reader reader;
    reader.table.separator = detectSeparator(utf8);
    CsvParser parser(reader.table.separator);

    // Fed a line at a time, so that every record knows the line it starts on.
    const char* data = utf8.constData();
    QuoteState quotes;
    qsizetype start = 0;
    while (start < utf8.size()) {
        qsizetype end = utf8.indexOf('\n', start);
        end = end < 0 ? utf8.size() : end + 1;
        ++reader.line;
        QByteArrayView line(data + start, end - start);
        if (!reader.inRecord && !line.trimmed().isEmpty()) {
            reader.inRecord = true;
            reader.recordLine = reader.line;
        }
        std::optional<QByteArray> mended;
        if (line.contains('"')) {
            mended = mendedQuotes(line, reader.table.separator, quotes);
            if (mended)
                line = *mended;
        }
        const size_t fed = csv_parse(
            parser.get(), line.data(), size_t(line.size()), Reader::field, Reader::record, &reader);
        if (fed != size_t(line.size()))
            throw CsvError(reader.line, QString::fromLatin1(csv_strerror(csv_error(parser.get()))));
        start = end;
    }
    // After a line end outside quotes every record is complete: one still open has a quote
    // that is never closed, which would swallow the rest of the file into one field.
    if (!utf8.endsWith('\n'))
        csv_parse(parser.get(), "\n", 1, Reader::field, Reader::record, &reader);
    if (reader.inRecord) {
        throw CsvError(reader.recordLine,
            QStringLiteral("a quoted field that starts on line %1 is never closed")
                .arg(reader.recordLine));
    }
    csv_fini(parser.get(), Reader::field, Reader::record, &reader);
    return reader.table;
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
