#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>

// Dates as users type them: the locale's short date (with a two- or four-digit year, and for
// a locale whose short date names the month, such as C's "15 Dec 2026", the month's name), the
// same without the year for a day of the current year, ISO "yyyy-mm-dd", and day, month and
// year as numbers with "/", "-" or "." between them in the locale's order of day and month
// (month first where the locale's short date does not say: US English, C).
//
// Two-digit years: a year "yy" is the year of the century that puts it no more than 80
// years before and no more than 19 years after the current year (in 2026: 1946 to 2045).
std::optional<QDate> parseDate(
    const QString& text, const QDate& today, const QLocale& locale = QLocale());

int expandTwoDigitYear(int twoDigitYear, int currentYear);

// How a date field shows a date: the locale's short date with a four-digit year ("3/5/2026"
// in US English, "05.03.2026" in German, "5 Mar 2026" in C), so that saving it again never
// moves it to another century. parseDate reads it back as the same day in the same locale.
QString dateFieldText(const QDate& date, const QLocale& locale = QLocale());

// How a date field shows today's date when a new record starts: the locale's own short date
// ("m/d/yy" in US English); its two-digit year is always read back as this year.
QString todayFieldText(const QDate& today, const QLocale& locale = QLocale());

// The "+" and "-" keys of a date box: a text that is not a valid date first becomes
// today; the date then moves by the given number of days and is shown as dateFieldText
// shows it.
QString stepDateText(
    const QString& text, int days, const QDate& today, const QLocale& locale = QLocale());

// Dates and times as the database keeps them: "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS".
QString toDbDate(const QDate& date);
QString toDbDateTime(const QDateTime& dateTime);
QDate fromDbDate(const QString& text); // takes the date part of either form
// fromDbDate on the stored bytes, for reads of many rows: the day when the first ten bytes are
// "YYYY-MM-DD" of a real day, alone or before " " or "T"; none for any other text, which
// fromDbDate may still read.
std::optional<QDate> storedDay(QByteArrayView bytes);
QDateTime fromDbDateTime(const QString& text);
