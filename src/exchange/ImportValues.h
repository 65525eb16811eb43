#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// How the dates and numbers of a file written somewhere else are read. A file says nothing of
// its own conventions: what cannot be told from the values themselves is the user's choice.

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };
enum class DecimalMark { Point, Comma };

// A date with its parts in the given order, "/", "-", "." or blanks between them, a two- or
// four-digit year, and anything after the date (a time) ignored; a month written as a name
// ("14 May 2023", "May 14, 2023", "14-May-23") is read whatever the order.
std::optional<QDate> readFileDate(const QString& text, DateOrder order, const QDate& today);

// A number as trackers write amounts: a sign or the parentheses of a negative amount, a
// currency sign or code before or after it, blanks, and group separators each before three
// digits ("," or "." whichever is not the decimal mark, a blank or an apostrophe). The
// chosen mark decides a number that reads either way ("3.969"). Anything else, the empty
// text included, is not a number.
std::optional<double> readFileNumber(const QString& text, DecimalMark mark);

// A yes/no column: 1, -1, true, yes, y, x, on are yes; anything else no.
bool readFileFlag(const QString& text);

// What the values of a file show of its conventions, gathered a value at a time so that a
// long file is looked at without keeping its values.
struct DateOrderGuess {
    DateOrder order = DateOrder::MonthDayYear;
    bool certain = false; // false: the dates read either way, the user should choose
};
class DateOrderEvidence {
public:
    void add(QStringView date);
    DateOrderGuess guess(DateOrder fallback) const;

private:
    int m_evidence[3] = {0, 0, 0}; // by DateOrder
    int m_eitherWay = 0;
};
DateOrderGuess guessDateOrder(const QStringList& dates, DateOrder fallback);

struct DecimalMarkGuess {
    DecimalMark mark = DecimalMark::Point;
    bool certain = false; // false: some numbers ("3,969", "1.250") read either way
};
class DecimalMarkEvidence {
public:
    void add(QStringView number);
    DecimalMarkGuess guess(DecimalMark fallback) const;

private:
    int m_point = 0;
    int m_comma = 0;
    int m_eitherWay = 0;
};
DecimalMarkGuess guessDecimalMark(const QStringList& numbers, DecimalMark fallback);
