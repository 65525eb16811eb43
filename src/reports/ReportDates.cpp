#include "reports/ReportDates.h"

#include "common/DateText.h"

ReportDateFormat::ReportDateFormat(const QLocale& locale)
    : m_locale(locale)
    , m_format(locale.dateFormat(QLocale::ShortFormat))
{
    // Only day, month and year as numbers read back; a month name ("5 Mar 2026") does not.
    for (const QChar c : std::as_const(m_format)) {
        if (c.isLetter() && c != QLatin1Char('d') && c != QLatin1Char('M') && c != QLatin1Char('y'))
            m_monthFirst = true;
    }
    if (m_format.contains(QLatin1String("MMM")) || m_format.contains(QLatin1String("ddd")))
        m_monthFirst = true;
    if (!m_format.contains(QLatin1String("yyyy")))
        m_format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
}

QString ReportDateFormat::text(const QDate& date) const
{
    if (!date.isValid())
        return {};
    if (m_monthFirst)
        return date.toString(QStringLiteral("M/d/yyyy"));
    return m_locale.toString(date, m_format);
}

QString reportDateText(const QDate& date, const QLocale& locale)
{
    return ReportDateFormat(locale).text(date);
}

QString stepReportDate(const QString& text, int days, const QDate& today, const QLocale& locale)
{
    const QDate date = parseDate(text, today, locale).value_or(today);
    return reportDateText(date.addDays(days), locale);
}
