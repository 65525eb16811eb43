#include "common/NumberParse.h"

#include "common/Format.h"

namespace {

// Blanks as typed and as the locale writes them (no-break and narrow no-break spaces).
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x00A0)
        || c == QChar(0x202F);
}

// Removes `prefix` from the front of `s` (and the blanks after it); true when it was there.
bool takePrefix(QStringView& s, QStringView prefix)
{
    if (prefix.isEmpty() || !s.startsWith(prefix))
        return false;
    s = s.mid(prefix.size());
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.mid(1);
    return true;
}

bool takeSuffix(QStringView& s, QStringView suffix)
{
    if (suffix.isEmpty() || !s.endsWith(suffix))
        return false;
    s = s.chopped(suffix.size());
    while (!s.isEmpty() && isBlank(s.back()))
        s = s.chopped(1);
    return true;
}

} // namespace

QString withAsciiDigits(const QString& text)
{
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        return text;
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        // Decimal digits only: "²" is no digit of a number.
        if (c >= 128 && QChar::category(c) == QChar::Number_DecimalDigit)
            out += QChar(u'0' + QChar::digitValue(c));
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

std::optional<double> parseNumber(const QString& typed, const QLocale& locale)
{
    // Typed in the locale's own digits, read as the program's.
    const QString text = withAsciiDigits(typed);
    QStringView s = QStringView(text).trimmed();
    if (s.isEmpty())
        return std::nullopt;

    bool negative = false;
    bool parenthesised = false;
    if (s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'))) {
        parenthesised = negative = true;
        s = s.mid(1, s.size() - 2).trimmed();
    }

    // The sign the formatter writes, so that every amount the program shows reads back.
    const QString currency = currencySign(locale);
    const QString minus = locale.negativeSign();
    const QString plus = locale.positiveSign();

    // Sign and currency sign may come in either order before the digits ("-$5", "$-5"),
    // or the currency sign after them ("5 €").
    bool haveCurrency = takePrefix(s, currency);
    if (!parenthesised) {
        if (takePrefix(s, minus) || takePrefix(s, u"-"))
            negative = true;
        else if (!takePrefix(s, plus))
            takePrefix(s, u"+");
    }
    if (!haveCurrency)
        haveCurrency = takePrefix(s, currency);
    if (!haveCurrency)
        takeSuffix(s, currency);
    if (s.isEmpty())
        return std::nullopt;

    const QString group = locale.groupSeparator();
    const QString decimal = locale.decimalPoint();
    // Locales that group with a no-break space are typed with a plain one, or with the
    // other no-break space.
    const bool groupIsSpace = group.size() == 1 && isBlank(group[0]);

    QString plain; // digits and at most one '.', for the C-locale conversion
    plain.reserve(s.size() + 1);
    bool seenDecimal = false;
    bool seenDigit = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isDigit() && c.unicode() < 128) {
            plain.append(c);
            seenDigit = true;
            continue;
        }
        const QStringView rest = s.mid(i);
        if (!decimal.isEmpty() && rest.startsWith(decimal)) {
            if (seenDecimal)
                return std::nullopt;
            seenDecimal = true;
            plain.append(QLatin1Char('.'));
            i += decimal.size() - 1;
            continue;
        }
        const bool blankGroup = groupIsSpace && isBlank(c) && c != QLatin1Char('\t');
        const bool isGroup = (!group.isEmpty() && rest.startsWith(group)) || blankGroup;
        if (isGroup) {
            // Only between two digits of the whole part.
            const qsizetype len = blankGroup ? 1 : group.size();
            const bool digitBefore = i > 0 && s[i - 1].isDigit();
            const bool digitAfter = i + len < s.size() && s[i + len].isDigit();
            if (seenDecimal || !digitBefore || !digitAfter)
                return std::nullopt;
            i += len - 1;
            continue;
        }
        return std::nullopt;
    }
    if (!seenDigit)
        return std::nullopt;

    bool ok = false;
    double value = plain.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return negative ? -value : value;
}

bool isMissingText(const QString& text)
{
    return text.isEmpty() || QString::compare(text, QLatin1String("0"), Qt::CaseSensitive) < 0;
}
