#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

class QIODevice;

// One record of a CSV file: its fields, and the line of the file it starts on (a quoted
// field may run over several lines).
struct CsvRecord {
    int line = 0;
    QStringList fields;
};

struct CsvTable {
    QList<CsvRecord> records; // blank lines, and lines of empty fields only, left out
    char separator = ',';
};

// A file that is not CSV, with the line where reading stopped (0 when it is the whole file).
class CsvError : public std::runtime_error {
public:
    CsvError(int line, const QString& text);
    int line() const { return m_line; }
    const QString& text() const { return m_text; }

private:
    int m_line;
    QString m_text;
};

// Reads a CSV file a record at a time, as spreadsheets and trackers write it: UTF-8 with or
// without a byte-order mark (UTF-16 with one), a field that is not UTF-8 read as Latin-1;
// "," ";" or tab between fields, whichever the file uses, unless the separator is given; LF,
// CRLF or CR line ends; quoted fields holding separators, quotes and line breaks (which come
// out as "\n"), and the quoting of trackers that quote in ways of their own. Blank lines, and
// lines of empty fields only, are left out. Only a record and the bytes of one read are held at
// a time, so a file of any size reads in a little memory. next() throws CsvError when a quote
// is left open or stands where it may not.
class CsvReader {
public:
    explicit CsvReader(QIODevice& device, std::optional<char> separator = std::nullopt);
    ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // The next record, or null after the last; valid until the next call.
    const CsvRecord* next();
    // The separator read between fields (known once the first record is read).
    char separator() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

// A whole file's records, read as CsvReader reads them.
CsvTable readCsv(const QByteArray& bytes, std::optional<char> separator = std::nullopt);

// One record as a line ending in CRLF: fields holding the separator, a quote, a line break
// or blanks at either end are quoted, the rest are written as they are.
QByteArray csvLine(const QStringList& fields, char separator = ',');

// A text cell as a spreadsheet shows it, never as a formula: a text beginning with "=", "+",
// "-", "@", a tab or a carriage return gets a leading "'", as does one beginning with "'"
// itself, so that fromSpreadsheetSafeText gives every text back exactly; then it is written
// as appendCsvField writes it. Numbers are not text cells: they are written as they are.
void appendSpreadsheetSafeField(QByteArray& line, QByteArrayView utf8, char separator = ',');
// The text that appendSpreadsheetSafeField wrote the cell for.
QString fromSpreadsheetSafeText(const QString& cell);
// One field of such a line, given as UTF-8, appended to `line` without a separator.
void appendCsvField(QByteArray& line, QByteArrayView utf8, char separator = ',');
