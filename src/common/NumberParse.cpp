#include "common/NumberParse.h"

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x00A0);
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

std::optional<double> parseNumber(const QString& text, const QLocale& locale)
{
    QStringView s = QStringView(text).trimmed();
    if (s.isEmpty())
        return std::nullopt;

    bool negative = false;
    bool parenthesised = false;
    if (s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'))) {
        parenthesised = negative = true;
        s = s.mid(1, s.size() - 2).trimmed();
    }

    const QString currency = locale.currencySymbol(QLocale::CurrencySymbol);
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
    // Locales that group with a non-breaking space are typed with a plain one.
    const bool groupIsSpace
        = group == QStringLiteral("\u00A0") || group == QStringLiteral("\u202F");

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
        const bool isGroup = (!group.isEmpty() && rest.startsWith(group))
            || (groupIsSpace && c == QLatin1Char(' '));
        if (isGroup) {
            // Only between two digits of the whole part.
            const qsizetype len = (groupIsSpace && c == QLatin1Char(' ')) ? 1 : group.size();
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
