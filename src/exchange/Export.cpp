#include "exchange/Export.h"

#include "common/DateText.h"
#include "exchange/CsvFile.h"
#include "exchange/TrackerFormats.h"
#include "store/Database.h"
#include "store/OutputFile.h"

#include <QLocale>
#include <QSqlQuery>

namespace {

// The shortest text that reads back as the same number, with "." and no grouping.
QString exactNumber(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return QString::number(value.toLongLong());
    return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
}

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

ExportResult exportTransactions(const Database& db, const ExportRange& range, bool metric)
{
    QString sql = QStringLiteral(
        "SELECT Aut.AutNam, Log.LogType, Log.LogDate, Log.LogOdo, Log.LogName, Log.LogGal, "
        "Log.LogPrice, Log.LogCost, Log.LogOct, Log.LogComment, Log.LogMileAccr, Log.LogMPG "
        "FROM Log INNER JOIN Aut ON Log.LogAut = Aut.AutKey WHERE Log.LogType <> 'Pur'");
    QVariantList binds;
    if (range.autKey == 0) {
        sql += QStringLiteral(" AND Aut.AutProc = -1");
    } else {
        sql += QStringLiteral(" AND Log.LogAut = ?");
        binds.append(range.autKey);
    }
    if (range.from) {
        sql += QStringLiteral(" AND Log.LogDate >= ?");
        binds.append(toDbDate(*range.from));
    }
    if (range.to) {
        sql += QStringLiteral(" AND Log.LogDate <= ?");
        binds.append(toDbDate(*range.to));
    }
    sql += QStringLiteral(" ORDER BY Log.LogDate, Aut.AutNam, Log.LogOdo, Log.LogKey");

    ExportResult result;
    result.csv = csvLine(exportHeader(metric));
    QSqlQuery q = db.query(sql, binds);
    while (q.next()) {
        QStringList fields;
        fields << spreadsheetSafeText(q.value(0).toString()) << q.value(1).toString()
               << (q.value(2).isNull() ? QString() : toDbDate(fromDbDate(q.value(2).toString())));
        for (int c = 3; c <= 11; ++c)
            fields << (c == 4 || c == 9 ? spreadsheetSafeText(q.value(c).toString())
                                        : exactNumber(q.value(c)));
        result.csv += csvLine(fields);
        ++result.rows;
    }
    q.finish();
    return result;
}

std::optional<QString> saveExportFile(
    const QString& path, const QString& database, const QByteArray& csv)
{
    return writeOutputFile(path, database, csv);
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
