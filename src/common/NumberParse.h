#pragma once

#include <QLocale>
#include <QString>
#include <optional>

// How a field reads a text such as "1.659" in de_DE, whose one separator before three digits
// could group thousands or be a decimal point typed by habit.
enum class NumberReading {
    Any, // refused, and the user asked to type it plainly: volumes and prices a gallon
    Grouped, // the locale's group separator groups: a field that shows thousands grouped (an
             // amount, an odometer) or holds whole numbers
};

// A number as the regional rules accept it: blanks around it, a sign, group separators
// between the digits of the whole part, each before a group of exactly three digits, one
// decimal separator, a currency sign, or the parentheses of a negative amount ("($1,234.50)").
// The other convention's decimal mark ("." where the locale writes ",", and the other way
// round) is read as the decimal mark where it can mean nothing else ("10.5" and "0.659" in
// de_DE, "1,5" in en_US); where it could also group thousands ("1.659" in de_DE, "1,659" in
// en_US) the text is ambiguous and no number, but in a Grouped field for the locale's own
// group separator. Anything else, the empty text included, is not a number.
std::optional<double> parseNumber(const QString& text, const QLocale& locale = QLocale(),
    NumberReading reading = NumberReading::Any);

// Whether the text is refused only because it could be read two ways.
bool isAmbiguousNumber(const QString& text, const QLocale& locale = QLocale(),
    NumberReading reading = NumberReading::Any);
// Our message for such a text: the two readings, and how to type it. Empty for another text.
QString ambiguousNumberMessage(const QString& text, const QLocale& locale = QLocale());

inline bool isNumber(const QString& text, const QLocale& locale = QLocale())
{
    return parseNumber(text, locale).has_value();
}

// A numeric field may be left empty or hold a number.
inline bool isEmptyOrNumber(const QString& text, const QLocale& locale = QLocale())
{
    return text.isEmpty() || isNumber(text, locale);
}

// Digits of any script ("١٢", "१२") as the ASCII digits "12" that the program writes and
// reads; everything else is left as it is.
QString withAsciiDigits(const QString& text);

// A required text is missing when it is empty or sorts before the text "0", that is,
// starts with a blank or a punctuation mark that sorts before the digits.
bool isMissingText(const QString& text);
