#include "common/Format.h"

#include "common/Rounding.h"

#include <cmath>

namespace {

// One section of a pattern ("$#,##0.00" or "($#,##0.00)"): literal text around a number.
struct Section {
    QString prefix;
    QString suffix;
    bool hasNumber = false;
    int minWhole = 0; // "0"s before the point
    bool grouping = false; // a "," anywhere before the point
    int minDecimals = 0; // "0"s after the point
    int maxDecimals = 0; // "0"s and "#"s after the point
};

bool isDigitPlaceholder(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0');
}

QString literalText(QStringView text, const QLocale& locale)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('$'))
            out += currencySign(locale);
        else
            out += c;
    }
    return out;
}

Section parseSection(QStringView pattern, const QLocale& locale)
{
    Section section;
    qsizetype start = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        const bool pointBeforeDigit
            = c == QLatin1Char('.') && i + 1 < pattern.size() && isDigitPlaceholder(pattern[i + 1]);
        if (isDigitPlaceholder(c) || pointBeforeDigit) {
            start = i;
            break;
        }
    }
    if (start < 0) {
        section.prefix = literalText(pattern, locale);
        return section;
    }

    section.hasNumber = true;
    bool afterPoint = false;
    qsizetype end = start;
    for (; end < pattern.size(); ++end) {
        const QChar c = pattern[end];
        if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
        } else if (c == QLatin1Char(',') && !afterPoint) {
            section.grouping = true;
        } else if (isDigitPlaceholder(c)) {
            if (afterPoint) {
                ++section.maxDecimals;
                if (c == QLatin1Char('0'))
                    section.minDecimals = section.maxDecimals;
            } else if (c == QLatin1Char('0')) {
                ++section.minWhole;
            }
        } else {
            break;
        }
    }
    section.prefix = literalText(pattern.left(start), locale);
    section.suffix = literalText(pattern.mid(end), locale);
    return section;
}

QString groupDigits(const QString& digits, const QString& separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

// `magnitude` is already rounded to the section's decimals and not negative.
QString formatMagnitude(double magnitude, const Section& section, const QLocale& locale)
{
    if (!section.hasNumber)
        return section.prefix;

    const QString plain = QString::number(magnitude, 'f', section.maxDecimals);
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? plain : plain.left(point);
    QString fraction = point < 0 ? QString() : plain.mid(point + 1);

    if (whole == QLatin1String("0") && section.minWhole == 0)
        whole.clear(); // "#.00" shows ".50", as such patterns always have
    while (whole.size() < section.minWhole)
        whole.prepend(QLatin1Char('0'));
    if (section.grouping)
        whole = groupDigits(whole, locale.groupSeparator());

    // Optional decimals ("#" after the point) drop their trailing zeros.
    while (fraction.size() > section.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);

    QString out = section.prefix + whole;
    if (!fraction.isEmpty())
        out += locale.decimalPoint() + fraction;
    return out + section.suffix;
}

} // namespace

QString formatPattern(double value, const QString& pattern, const QLocale& locale)
{
    if (!std::isfinite(value))
        return locale.toString(value);

    const qsizetype split = pattern.indexOf(QLatin1Char(';'));
    const Section positive
        = parseSection(split < 0 ? QStringView(pattern) : QStringView(pattern).left(split), locale);
    const bool hasNegativeSection = split >= 0 && split + 1 < pattern.size();

    if (value < 0 && hasNegativeSection) {
        const Section negative = parseSection(QStringView(pattern).mid(split + 1), locale);
        const double magnitude = roundHalfEven(-value, negative.maxDecimals);
        if (magnitude != 0.0)
            return formatMagnitude(magnitude, negative, locale);
        // Rounds to zero: shown as a plain zero, not as a negative amount.
        return formatMagnitude(0.0, positive, locale);
    }

    const double magnitude = roundHalfEven(std::fabs(value), positive.maxDecimals);
    const QString text = formatMagnitude(magnitude, positive, locale);
    if (value < 0 && magnitude != 0.0)
        return locale.negativeSign() + text;
    return text;
}

QString formatPattern(const QDate& date, const QString& pattern)
{
    if (!date.isValid())
        return QString();

    QString out;
    const QStringView p(pattern);
    qsizetype i = 0;
    // Runs of m, d and y (either case) are the date's parts; anything else is copied.
    while (i < p.size()) {
        const QChar c = p[i].toLower();
        qsizetype run = 1;
        while (i + run < p.size() && p[i + run].toLower() == c)
            ++run;
        if (c == QLatin1Char('m') || c == QLatin1Char('d')) {
            const int part = c == QLatin1Char('m') ? date.month() : date.day();
            out += QStringLiteral("%1").arg(part, run >= 2 ? 2 : 1, 10, QLatin1Char('0'));
        } else if (c == QLatin1Char('y')) {
            if (run >= 4)
                out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            else
                out += QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
        } else {
            out += p.mid(i, run);
        }
        i += run;
    }
    return out;
}

QString shortDateText(const QDate& date, const QLocale& locale)
{
    return locale.toString(date, QLocale::ShortFormat);
}

QString currencySign(const QLocale& locale)
{
    const QString sign = locale.currencySymbol(QLocale::CurrencySymbol);
    // The C locale has no currency; the pattern's own sign is the better guess than none.
    return sign.isEmpty() ? QStringLiteral("$") : sign;
}

QString currencyText(double value, const QLocale& locale)
{
    // Without a currency of its own the locale's format would put the sign last ("235.47$").
    if (locale.currencySymbol(QLocale::CurrencySymbol).isEmpty())
        return formatPattern(value, QStringLiteral("$#,##0.00;($#,##0.00)"), locale);
    double rounded = roundHalfEven(value, 2);
    if (rounded == 0.0)
        rounded = 0.0; // no "-$0.00"
    return locale.toCurrencyString(rounded, currencySign(locale), 2);
}

QString plainNumberText(double value, const QLocale& locale)
{
    if (!std::isfinite(value))
        return locale.toString(value);
    // ASCII digits with the locale's separator and sign, as formatPattern writes them.
    QString text = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest)
                       .replace(QLatin1Char('.'), locale.decimalPoint());
    if (value < 0)
        text.prepend(locale.negativeSign());
    return text;
}

QString numberToText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0.0)
        return QStringLiteral(" 0");

    const double magnitude = std::fabs(value);
    // Ordinary magnitudes in plain digits; only the extremes take an exponent.
    const bool plain = magnitude >= 1e-5 && magnitude < 1e15;
    const QString digits
        = QString::number(magnitude, plain ? 'f' : 'g', QLocale::FloatingPointShortest);
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits;
}
