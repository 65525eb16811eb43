#pragma once

#include <QLocale>
#include <QString>
#include <optional>

// A number as the regional rules accept it: blanks around it, a sign, group separators
// between the digits of the whole part, one decimal separator, a currency sign, or the
// parentheses of a negative amount ("($1,234.50)"). Anything else, the empty text
// included, is not a number.
std::optional<double> parseNumber(const QString& text, const QLocale& locale = QLocale());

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
