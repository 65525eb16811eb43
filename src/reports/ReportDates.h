#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// Dates on the Reports screen and on paper: the regional short date with a four-digit year
// ("m/d/yyyy" in the United States), so that a range reaching back to 1900 or forward to
// 9999 reads back as the same day. Regions whose short date spells the month out write the
// month first with numbers.
QString reportDateText(const QDate& date, const QLocale& locale = QLocale());

// The same for many dates: the region's pattern worked out once.
class ReportDateFormat {
public:
    explicit ReportDateFormat(const QLocale& locale = QLocale());
    QString text(const QDate& date) const;

private:
    QLocale m_locale;
    QString m_format;
    bool m_monthFirst = false; // the region's pattern names the month: "M/d/yyyy" instead
};

// The "+" and "-" keys of the Reports screen's date boxes: a text that is not a date first
// becomes today; the date then moves by `days` and is written as reportDateText.
QString stepReportDate(
    const QString& text, int days, const QDate& today, const QLocale& locale = QLocale());
