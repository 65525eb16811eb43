#include "reports/ReportDates.h"

#include "common/DateText.h"

QString reportDateText(const QDate& date, const QLocale& locale)
{
    if (!date.isValid())
        return {};
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Only day, month and year as numbers read back; a month name ("5 Mar 2026") does not.
    for (const QChar c : format) {
        if (c.isLetter() && c != QLatin1Char('d') && c != QLatin1Char('M') && c != QLatin1Char('y'))
            return date.toString(QStringLiteral("M/d/yyyy"));
    }
    if (format.contains(QLatin1String("MMM")) || format.contains(QLatin1String("ddd")))
        return date.toString(QStringLiteral("M/d/yyyy"));
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return locale.toString(date, format);
}

QString stepReportDate(const QString& text, int days, const QDate& today, const QLocale& locale)
{
    const QDate date = parseDate(text, today, locale).value_or(today);
    return reportDateText(date.addDays(days), locale);
}
