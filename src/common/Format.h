#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// One formatting routine for every display pattern of the program, with the locale's
// group and decimal separators and currency sign:
//   "#" an optional digit, "0" a required one, "," turns on grouping, "." fixes the
//   number of decimals, "$" the currency sign, "pos;neg" a separate negative section
//   ("$#,##0.00;($#,##0.00)" shows negative amounts in parentheses).
// Numbers are rounded half to even to the pattern's decimals.
QString formatPattern(double value, const QString& pattern, const QLocale& locale = QLocale());

// Date patterns "m/d/yy" and "m/d/yyyy" (month and day without leading zeros).
QString formatPattern(const QDate& date, const QString& pattern);

// The locale's short date: how the lists and questions show a date. Entry fields show
// dates through dateFieldText (DateText.h).
QString shortDateText(const QDate& date, const QLocale& locale = QLocale());

// The locale's currency format (the transaction list's cost column). A locale without a
// currency of its own (C) shows the program's amount pattern "$#,##0.00;($#,##0.00)".
QString currencyText(double value, const QLocale& locale = QLocale());

// The currency sign that "$" in a pattern stands for: the locale's own, or "$" for a locale
// that has none (C). The number parser accepts the same sign.
QString currencySign(const QLocale& locale = QLocale());

// A number as a plain entry field shows it: the locale's decimal separator, no grouping,
// as many decimals as the value needs to read back exactly ("12,5" in German).
QString plainNumberText(double value, const QLocale& locale = QLocale());

// Plain number to text: a blank stands where a minus sign would (15000 gives " 15000",
// -5 gives "-5", 1.5 gives " 1.5"), with "." as the decimal point.
QString numberToText(double value);
