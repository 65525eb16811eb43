#include "exchange/ImportSummary.h"

QStringList importCounts(const ImportSummaryInput& in, bool done)
{
    QStringList lines;
    int merged = 0, missed = 0;
    for (qsizetype i = 0; i < in.rows->rows.size(); ++i) {
        if (in.plan->duplicate[size_t(i)])
            continue;
        const ImportRow& r = in.rows->rows[i];
        merged += r.partials;
        missed += r.missed ? 1 : 0;
    }
    QString imported = QStringLiteral("%1: %2")
                           .arg(done ? QStringLiteral("Imported") : QStringLiteral("To import"))
                           .arg(in.plan->toImport);
    QStringList notes;
    if (merged > 0)
        notes.append(
            QStringLiteral("%1 partial fill-ups added into the next full one").arg(merged));
    if (missed > 0)
        notes.append(QStringLiteral("%1 after a missed fill-up").arg(missed));
    if (!notes.isEmpty())
        imported += QStringLiteral(" (") + notes.join(QStringLiteral(", ")) + QLatin1Char(')');
    lines.append(imported);
    lines.append(QStringLiteral("%1: %2")
                     .arg(done ? QStringLiteral("Skipped as duplicates")
                               : QStringLiteral("Duplicates to skip"))
                     .arg(in.plan->duplicates));
    if (in.rows->otherVehicleRows > 0)
        lines.append(QStringLiteral("Rows of other automobiles in the file, left out: %1")
                         .arg(in.rows->otherVehicleRows));
    lines.append(QStringLiteral("Refused: %1").arg(in.rows->refused.size()));
    return lines;
}

QString refusedText(const RefusedRow& row)
{
    return QStringLiteral("line %1: %2").arg(row.line).arg(row.reason);
}

QStringList importSummary(const ImportSummaryInput& in, bool done)
{
    QStringList lines;
    if (in.file->format == SourceFormat::Mapped) {
        lines.append(in.file->mappingName.isEmpty()
                ? QStringLiteral("Format: the columns as mapped")
                : QStringLiteral("Format: the columns as mapped in \"%1\"")
                      .arg(in.file->mappingName));
    } else {
        lines.append(QStringLiteral("Format: %1 (%2)")
                         .arg(formatName(in.file->format),
                             in.file->recognised ? QStringLiteral("recognised from the header")
                                                 : QStringLiteral("as chosen")));
    }
    lines.append(
        QStringLiteral("Dates: %1; decimal mark: %2")
            .arg(dateOrderName(in.choices.dateOrder), decimalMarkName(in.choices.decimalMark)));
    lines.append(QStringLiteral("Units: ") + conversionText(in.choices, in.metric));
    lines.append(importCounts(in, done));
    for (const RefusedRow& r : in.rows->refused)
        lines.append(QStringLiteral("  ") + refusedText(r));
    return lines;
}
