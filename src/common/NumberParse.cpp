#include "common/NumberParse.h"

#include "common/Format.h"

#include <vector>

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

namespace {

// What a text reads as: one number, or two where a lone mark before three digits may group
// thousands or be a decimal mark typed by habit ("1.659" in de_DE).
struct NumberReadings {
    std::optional<double> only;
    std::optional<double> grouped; // the two readings of an ambiguous text
    std::optional<double> pointed;
    bool groupedByLocale = false; // the lone mark is the locale's own group separator

    bool ambiguous() const { return grouped.has_value(); }

    static NumberReadings one(std::optional<double> value) { return {value, {}, {}, false}; }
    static NumberReadings either(
        std::optional<double> grouped, std::optional<double> pointed, bool byLocale)
    {
        if (!grouped || !pointed)
            return {};
        return {std::nullopt, grouped, pointed, byLocale};
    }
};

NumberReadings readNumberText(const QString& typed, const QLocale& locale)
{
    // Typed in the locale's own digits, read as the program's.
    const QString text = withAsciiDigits(typed);
    QStringView s = QStringView(text).trimmed();
    if (s.isEmpty())
        return {};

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
        return {};

    const QString group = locale.groupSeparator();
    const QString decimal = locale.decimalPoint();
    // Locales that group with a no-break space are typed with a plain one, or with the
    // other no-break space.
    const bool groupIsSpace = group.size() == 1 && isBlank(group[0]);
    // The decimal mark of the other convention, typed by habit: "." where the locale writes
    // ",", and the other way round. In de_DE it is also the group separator.
    const QString other = decimal == QLatin1String(",") ? QStringLiteral(".")
        : decimal == QLatin1String(".")                 ? QStringLiteral(",")
                                                        : QString();
    const bool otherGroups = other == group;

    // The digits, and where each mark stands among them, in the order typed.
    enum class Mark { Decimal, Group, Other };
    struct Placed {
        Mark mark;
        qsizetype at; // digits before it
    };
    QString digits;
    digits.reserve(s.size());
    std::vector<Placed> marks;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isDigit() && c.unicode() < 128) {
            digits.append(c);
            continue;
        }
        const QStringView rest = s.mid(i);
        qsizetype length = 1;
        if (!decimal.isEmpty() && rest.startsWith(decimal)) {
            marks.push_back({Mark::Decimal, digits.size()});
            length = decimal.size();
        } else if (!group.isEmpty() && rest.startsWith(group)) {
            marks.push_back({Mark::Group, digits.size()});
            length = group.size();
        } else if (groupIsSpace && isBlank(c) && c != QLatin1Char('\t')) {
            marks.push_back({Mark::Group, digits.size()});
        } else if (!other.isEmpty() && rest.startsWith(other)) {
            marks.push_back({Mark::Other, digits.size()});
            length = other.size();
        } else {
            return {};
        }
        i += length - 1;
    }
    if (digits.isEmpty())
        return {};

    const auto value = [&](qsizetype point) -> std::optional<double> {
        const QString plain
            = point < 0 ? digits : digits.left(point) + QLatin1Char('.') + digits.mid(point);
        bool ok = false;
        const double number = plain.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return negative ? -number : number;
    };
    // Group separators, up to the digit `end`, each before a group of exactly three digits
    // after a first group of one to three that does not start with 0.
    std::vector<qsizetype> groups;
    const auto groupsOfThree = [&](const std::vector<qsizetype>& at, qsizetype end) {
        if (at.empty())
            return true;
        if (at.front() < 1 || at.front() > 3 || digits.front() == QLatin1Char('0'))
            return false;
        for (size_t k = 0; k < at.size(); ++k) {
            if ((k + 1 < at.size() ? at[k + 1] : end) - at[k] != 3)
                return false;
        }
        return true;
    };
    std::optional<Placed> point; // the decimal mark, the locale's or the other one
    for (const Placed& placed : marks) {
        if (placed.mark == Mark::Group) {
            if (point)
                return {}; // no grouping after the decimal mark
            groups.push_back(placed.at);
        } else if (point) {
            return {}; // one decimal mark at most
        } else {
            point = placed;
        }
    }

    if (point) {
        if (!groupsOfThree(groups, point->at))
            return {};
        if (point->mark == Mark::Decimal)
            return NumberReadings::one(value(point->at));
        // The other convention's mark, between digits.
        if (point->at == 0 || point->at == digits.size())
            return {};
        // Alone before three digits it might group them as well.
        if (groups.empty() && digits.size() - point->at == 3
            && groupsOfThree({point->at}, digits.size()))
            return NumberReadings::either(value(-1), value(point->at), false);
        return NumberReadings::one(value(point->at));
    }
    if (groupsOfThree(groups, digits.size())) {
        // One separator that is also the other convention's decimal mark: either reading.
        if (groups.size() == 1 && otherGroups)
            return NumberReadings::either(value(-1), value(groups.front()), true);
        return NumberReadings::one(value(-1));
    }
    // A lone separator that cannot group the digits, where it may be a decimal mark, is one:
    // "10.5" in de_DE can only be ten and a half.
    if (groups.size() == 1 && otherGroups && groups.front() > 0 && groups.front() < digits.size())
        return NumberReadings::one(value(groups.front()));
    return {};
}

} // namespace

std::optional<double> parseNumber(const QString& text, const QLocale& locale, NumberReading reading)
{
    const NumberReadings readings = readNumberText(text, locale);
    if (readings.ambiguous() && reading == NumberReading::Grouped && readings.groupedByLocale)
        return readings.grouped;
    return readings.only;
}

bool isAmbiguousNumber(const QString& text, const QLocale& locale, NumberReading reading)
{
    const NumberReadings readings = readNumberText(text, locale);
    return readings.ambiguous() && !(reading == NumberReading::Grouped && readings.groupedByLocale);
}

QString ambiguousNumberMessage(const QString& text, const QLocale& locale)
{
    const NumberReadings readings = readNumberText(text, locale);
    if (!readings.ambiguous())
        return {};
    return QStringLiteral("%1 could mean %2 or %3.  Please type it without a thousands "
                          "separator, and with \"%4\" as the decimal mark.")
        .arg(text.trimmed(), plainNumberText(*readings.grouped, locale),
            plainNumberText(*readings.pointed, locale), locale.decimalPoint());
}

bool isMissingText(const QString& text)
{
    return text.isEmpty() || QString::compare(text, QLatin1String("0"), Qt::CaseSensitive) < 0;
}
