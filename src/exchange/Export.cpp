#include "exchange/Export.h"

#include "common/DateText.h"
#include "exchange/CsvFile.h"
#include "exchange/TrackerFormats.h"
#include "store/Database.h"
#include "store/OutputFile.h"
#include "store/Statement.h"

#include <QIODevice>
#include <QLocale>
#include <QUtf8StringView>

namespace {

// A stored text as UTF-8: its own bytes, or where they are not UTF-8 the text as Qt's driver
// reads them, as the export always has (kept in `converted`).
QByteArrayView storedText(const Statement& row, int column, QByteArray& converted)
{
    const QByteArrayView stored = row.bytesAt(column);
    if (QUtf8StringView(stored).isValidUtf8())
        return stored;
    converted = row.utf16TextAt(column).toUtf8();
    return converted;
}

// Every text the user wrote (a name, a comment) goes into the file through here.
void appendTextCell(QByteArray& line, QByteArrayView utf8)
{
    appendSpreadsheetSafeField(line, utf8);
}

// The shortest text that reads back as the same number, with "." and no grouping.
void appendNumber(QByteArray& line, const Statement& row, int column)
{
    if (row.isNull(column))
        return;
    if (row.isIntegerAt(column))
        line += QByteArray::number(row.int64At(column));
    else
        line += QByteArray::number(row.doubleAt(column), 'f', QLocale::FloatingPointShortest);
}

// The day of a stored date, "YYYY-MM-DD": the stored text itself when it is one (with or
// without a time after it), else as the date reader makes it.
void appendDate(QByteArray& line, const Statement& row, int column)
{
    if (row.isNull(column))
        return;
    const QByteArrayView stored = row.bytesAt(column);
    if (storedDay(stored)) {
        line += stored.first(10);
        return;
    }
    line += toDbDate(fromDbDate(row.utf16TextAt(column))).toUtf8();
}

// Gathers lines and hands them to the device in large writes.
class ExportWriter {
public:
    explicit ExportWriter(QIODevice& out)
        : m_out(out)
    {
        m_buffer.reserve(kChunk + 4096);
    }
    QByteArray& line() { return m_buffer; }
    // After each line: false, with the reason, once a write has failed.
    bool endLine()
    {
        m_buffer += "\r\n";
        return m_buffer.size() < kChunk || flush();
    }
    bool flush()
    {
        if (!m_buffer.isEmpty() && m_out.write(m_buffer) != m_buffer.size()) {
            m_failure = m_out.errorString();
            return false;
        }
        m_buffer.resize(0);
        return true;
    }
    const std::optional<QString>& failure() const { return m_failure; }

private:
    static constexpr qsizetype kChunk = 64 * 1024;
    QIODevice& m_out;
    QByteArray m_buffer;
    std::optional<QString> m_failure;
};

} // namespace

QStringList exportHeader(bool metric)
{
    const QString distance
        = distanceHeaderUnit(metric ? DistanceUnit::Kilometers : DistanceUnit::Miles);
    const QString volume = volumeHeaderUnit(metric ? VolumeUnit::Liters : VolumeUnit::UsGallons);
    return {QStringLiteral("Automobile"), QStringLiteral("Type"), QStringLiteral("Date"),
        QStringLiteral("Odometer (%1)").arg(distance), QStringLiteral("Name"),
        QStringLiteral("Volume (%1)").arg(volume), QStringLiteral("Price (per %1)").arg(volume),
        QStringLiteral("Cost"), QStringLiteral("Octane"), QStringLiteral("Comments"),
        QStringLiteral("Distance (%1)").arg(distance),
        QStringLiteral("Economy (%1/%2)").arg(distance, volume)};
}

ExportResult writeExport(const Database& db, const ExportRange& range, bool metric, QIODevice& out)
{
    QByteArray sql = "SELECT Aut.AutNam, Log.LogType, Log.LogDate, Log.LogOdo, Log.LogName, "
                     "Log.LogGal, Log.LogPrice, Log.LogCost, Log.LogOct, Log.LogComment, "
                     "Log.LogMileAccr, Log.LogMPG FROM Log INNER JOIN Aut ON Log.LogAut = "
                     "Aut.AutKey WHERE Log.LogType <> 'Pur'";
    sql += range.autKey == 0 ? " AND Aut.AutProc = -1" : " AND Log.LogAut = ?";
    if (range.from)
        sql += " AND Log.LogDate >= ?";
    if (range.to)
        sql += " AND Log.LogDate <= ?";
    sql += " ORDER BY Log.LogDate, Aut.AutNam, Log.LogOdo, Log.LogKey";

    Statement row(db, sql, QStringLiteral("reading the transactions to export"));
    int parameter = 1;
    if (range.autKey != 0)
        row.bind(parameter++, range.autKey);
    if (range.from)
        row.bind(parameter++, toDbDate(*range.from));
    if (range.to)
        row.bind(parameter++, toDbDate(*range.to));

    ExportResult result;
    ExportWriter writer(out);
    QByteArray& line = writer.line();
    line += csvLine(exportHeader(metric));
    QByteArray converted;
    while (row.next()) {
        if (!row.isNull(0))
            appendTextCell(line, storedText(row, 0, converted));
        line += ',';
        // The type is one of the program's own words.
        if (!row.isNull(1))
            appendCsvField(line, storedText(row, 1, converted));
        line += ',';
        appendDate(line, row, 2);
        for (int c = 3; c <= 11; ++c) {
            line += ',';
            if (c != 4 && c != 9)
                appendNumber(line, row, c);
            else if (!row.isNull(c))
                appendTextCell(line, storedText(row, c, converted));
        }
        if (!writer.endLine())
            break;
        ++result.rows;
    }
    if (!writer.failure())
        writer.flush();
    result.failure = writer.failure();
    return result;
}

ExportResult exportToFile(
    const QString& path, const Database& db, const ExportRange& range, bool metric)
{
    OutputFile file(path, db.path());
    if (!file.open())
        return {0, file.failure()};
    ExportResult result = writeExport(db, range, metric, file.device());
    if (result.failure) {
        file.discard();
        return result;
    }
    if (!file.commit())
        result.failure = file.failure();
    return result;
}

namespace {

// A date as the user types it, or as the date box shows it after "+" or "-": the locale's own
// short date, which in some locales ("C": "4 Mar 2024") names the month.
std::optional<QDate> typedDate(const QString& text, const QDate& today)
{
    if (const auto date = parseDate(text, today))
        return date;
    const QDate date = QLocale().toDate(text.trimmed(), QLocale::ShortFormat);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace

Validation validateExport(const ExportForm& form, const QDate& today)
{
    const auto from = typedDate(form.from, today);
    const auto to = typedDate(form.to, today);
    if (!form.from.trimmed().isEmpty() && !from)
        return ValidationFailure {
            QStringLiteral("From is not a valid date"), QStringLiteral("tboxFrom")};
    if (!form.to.trimmed().isEmpty() && !to)
        return ValidationFailure {
            QStringLiteral("To is not a valid date"), QStringLiteral("tboxTo")};
    if (from && to && *from > *to)
        return ValidationFailure {QStringLiteral("From is after To"), QStringLiteral("tboxFrom")};
    if (form.file.trimmed().isEmpty())
        return ValidationFailure {
            QStringLiteral("File is a required field"), QStringLiteral("tboxFile")};
    return std::nullopt;
}

ExportRange exportRange(const ExportForm& form, const QDate& today)
{
    ExportRange range;
    range.autKey = form.autKey;
    if (!form.from.trimmed().isEmpty())
        range.from = typedDate(form.from, today);
    if (!form.to.trimmed().isEmpty())
        range.to = typedDate(form.to, today);
    return range;
}
