#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>

// Dates as users type them: month first ("m/d/yy", "m/d/yyyy", also with "-" or "."
// between the parts), the locale's short date, ISO "yyyy-mm-dd", and "m/d" for a day of
// the current year.
//
// Two-digit years: a year "yy" is the year of the century that puts it no more than 80
// years before and no more than 19 years after the current year (in 2026: 1946 to 2045).
std::optional<QDate> parseDate(
    const QString& text, const QDate& today, const QLocale& locale = QLocale());

int expandTwoDigitYear(int twoDigitYear, int currentYear);

// The "+" and "-" keys of a date box: a text that is not a valid date first becomes
// today; the date then moves by the given number of days and is shown in the locale's
// short date.
QString stepDateText(
    const QString& text, int days, const QDate& today, const QLocale& locale = QLocale());

// Dates and times as the database keeps them: "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS".
QString toDbDate(const QDate& date);
QString toDbDateTime(const QDateTime& dateTime);
QDate fromDbDate(const QString& text); // takes the date part of either form
QDateTime fromDbDateTime(const QString& text);
