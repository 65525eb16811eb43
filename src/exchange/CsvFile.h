#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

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

// Reads a whole CSV file as spreadsheets and trackers write it: UTF-8 with or without a
// byte-order mark (UTF-16 with one), Latin-1 when it is not UTF-8; "," ";" or tab between
// fields, whichever the file uses; LF, CRLF or CR line ends; quoted fields holding
// separators, quotes and line breaks (which come out as "\n"). Throws CsvError when a quote
// is left open or stands where it may not.
CsvTable readCsv(const QByteArray& bytes);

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
