#include "exchange/ImportValues.h"

#include "common/DateText.h"

#include <QRegularExpression>
#include <array>

namespace {

// The numeric form: three groups of digits, "/", "-", "." or blanks between them, then maybe a
// time.
const QRegularExpression& numericDate()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^(\d{1,4})\s*[-/. ]\s*(\d{1,2})\s*[-/. ]\s*(\d{1,4})(?:[\sT,].*)?$)"));
    return re;
}

std::optional<int> monthNumber(const QString& word)
{
    static const std::array<const char*, 12> names
        = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString w = word.toLower();
    if (w.size() < 3)
        return std::nullopt;
    for (int i = 0; i < 12; ++i) {
        if (w.startsWith(QLatin1String(names[size_t(i)])))
            return i + 1;
    }
    return std::nullopt;
}

std::optional<int> yearOf(const QString& digits, const QDate& today)
{
    if (digits.size() == 4)
        return digits.toInt();
    if (digits.size() <= 2)
        return expandTwoDigitYear(digits.toInt(), today.year());
    return std::nullopt;
}

std::optional<QDate> dateOf(const QString& year, int month, int day, const QDate& today)
{
    const auto y = yearOf(year, today);
    if (!y)
        return std::nullopt;
    const QDate date(*y, month, day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<QDate> namedMonthDate(const QString& text, const QDate& today)
{
    static const QRegularExpression dayFirst(
        QStringLiteral(R"(^(\d{1,2})[\s\-./]*([A-Za-z]+)\.?[\s\-./,]*(\d{2,4})\b)"));
    static const QRegularExpression monthFirst(QStringLiteral(
        R"(^(?:[A-Za-z]+,?\s+)?([A-Za-z]+)\.?[\s\-./]*(\d{1,2})(?:st|nd|rd|th)?,?[\s\-./]*(\d{2,4})\b)"));
    static const QRegularExpression yearFirst(
        QStringLiteral(R"(^(\d{4})[\s\-./]*([A-Za-z]+)\.?[\s\-./]*(\d{1,2})\b)"));
    if (const auto m = dayFirst.match(text); m.hasMatch()) {
        if (const auto month = monthNumber(m.captured(2)))
            return dateOf(m.captured(3), *month, m.captured(1).toInt(), today);
    }
    if (const auto m = monthFirst.match(text); m.hasMatch()) {
        if (const auto month = monthNumber(m.captured(1)))
            return dateOf(m.captured(3), *month, m.captured(2).toInt(), today);
    }
    if (const auto m = yearFirst.match(text); m.hasMatch()) {
        if (const auto month = monthNumber(m.captured(2)))
            return dateOf(m.captured(1), *month, m.captured(3).toInt(), today);
    }
    return std::nullopt;
}

bool isBlank(QChar c)
{
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009);
}

bool isMinus(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(0x2212);
}

// A currency sign, or a three-letter code such as EUR, at the start of `text`: its length.
qsizetype currencyAtStart(const QString& text)
{
    if (!text.isEmpty() && text.front().category() == QChar::Symbol_Currency)
        return 1;
    if (text.size() >= 3 && text[0].isUpper() && text[1].isUpper() && text[2].isUpper()
        && (text.size() == 3 || !text[3].isLetter()))
        return 3;
    return 0;
}

qsizetype currencyAtEnd(const QString& text)
{
    if (!text.isEmpty() && text.back().category() == QChar::Symbol_Currency)
        return 1;
    const qsizetype n = text.size();
    if (n >= 3 && text[n - 1].isUpper() && text[n - 2].isUpper() && text[n - 3].isUpper()
        && (n == 3 || !text[n - 4].isLetter()))
        return 3;
    return 0;
}

// Takes the sign, the parentheses and the currency off the digits; false when what is left
// around them is not one of those.
bool unwrapAmount(QString& t, bool& negative)
{
    negative = false;
    t = t.trimmed();
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.sliced(1, t.size() - 2).trimmed();
    }
    bool signSeen = negative;
    for (bool changed = true; changed && !t.isEmpty();) {
        changed = false;
        if (const qsizetype n = currencyAtStart(t)) {
            t = t.sliced(n).trimmed();
            changed = true;
        } else if (const qsizetype e = currencyAtEnd(t)) {
            t.chop(e);
            t = t.trimmed();
            changed = true;
        } else if (!signSeen && (isMinus(t.front()) || t.front() == QLatin1Char('+'))) {
            negative = isMinus(t.front());
            signSeen = true;
            t = t.sliced(1).trimmed();
            changed = true;
        } else if (!signSeen && isMinus(t.back())) {
            negative = true;
            signSeen = true;
            t.chop(1);
            t = t.trimmed();
            changed = true;
        }
    }
    return !t.isEmpty();
}

bool allDigits(QStringView s)
{
    return std::all_of(
        s.begin(), s.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}

} // namespace

std::optional<QDate> readFileDate(const QString& text, DateOrder order, const QDate& today)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const auto m = numericDate().match(t);
    if (!m.hasMatch())
        return namedMonthDate(t, today);
    const QString a = m.captured(1), b = m.captured(2), c = m.captured(3);
    if (a.size() == 4 || order == DateOrder::YearMonthDay) {
        if (c.size() > 2)
            return std::nullopt;
        return dateOf(a, b.toInt(), c.toInt(), today);
    }
    if (a.size() > 2)
        return std::nullopt;
    if (order == DateOrder::DayMonthYear)
        return dateOf(c, b.toInt(), a.toInt(), today);
    return dateOf(c, a.toInt(), b.toInt(), today);
}

std::optional<double> readFileNumber(const QString& text, DecimalMark mark)
{
    QString t = text;
    bool negative = false;
    if (!unwrapAmount(t, negative))
        return std::nullopt;

    const QChar decimal = mark == DecimalMark::Point ? QLatin1Char('.') : QLatin1Char(',');
    const QChar otherMark = mark == DecimalMark::Point ? QLatin1Char(',') : QLatin1Char('.');
    const qsizetype point = t.indexOf(decimal);
    if (point >= 0 && t.indexOf(decimal, point + 1) >= 0)
        return std::nullopt;
    const QStringView whole = point >= 0 ? QStringView(t).first(point) : QStringView(t);
    const QStringView fraction = point >= 0 ? QStringView(t).sliced(point + 1) : QStringView();
    if (!allDigits(fraction) || (whole.isEmpty() && fraction.isEmpty()))
        return std::nullopt;

    // The whole part: digits, or digits grouped in threes by one kind of separator.
    QString digits;
    std::optional<QChar> group;
    int run = 0;
    bool firstGroup = true;
    for (const QChar c : whole) {
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            ++run;
            continue;
        }
        const bool separator = c == otherMark || c == QLatin1Char('\'') || isBlank(c);
        const QChar kind = isBlank(c) ? QLatin1Char(' ') : c;
        if (!separator || (group && *group != kind) || run == 0 || run > 3
            || (!firstGroup && run != 3))
            return std::nullopt;
        group = kind;
        firstGroup = false;
        run = 0;
    }
    if (group && run != 3)
        return std::nullopt;
    if (digits.isEmpty())
        digits = QStringLiteral("0");

    bool ok = false;
    const double value
        = (digits + QLatin1Char('.') + fraction.toString() + QLatin1Char('0')).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return negative ? -value : value;
}

bool readFileFlag(const QString& text)
{
    static const QStringList yes
        = {QStringLiteral("1"), QStringLiteral("-1"), QStringLiteral("true"), QStringLiteral("yes"),
            QStringLiteral("y"), QStringLiteral("x"), QStringLiteral("on"), QStringLiteral("t")};
    return yes.contains(text.trimmed().toLower());
}

DateOrderGuess guessDateOrder(const QStringList& dates, DateOrder fallback)
{
    int evidence[3] = {0, 0, 0}; // by DateOrder
    int eitherWay = 0;
    for (const QString& text : dates) {
        const auto m = numericDate().match(text.trimmed());
        if (!m.hasMatch())
            continue;
        const QString a = m.captured(1);
        if (a.size() == 4) {
            ++evidence[int(DateOrder::YearMonthDay)];
            continue;
        }
        const int first = a.toInt(), second = m.captured(2).toInt();
        if (first > 12 && second <= 12)
            ++evidence[int(DateOrder::DayMonthYear)];
        else if (second > 12 && first <= 12)
            ++evidence[int(DateOrder::MonthDayYear)];
        else if (first != second)
            ++eitherWay;
    }
    int best = -1;
    for (int i = 0; i < 3; ++i) {
        if (evidence[i] > 0 && (best < 0 || evidence[i] > evidence[best]))
            best = i;
    }
    if (best < 0)
        return {fallback, eitherWay == 0};
    const bool alone
        = std::count_if(std::begin(evidence), std::end(evidence), [](int n) { return n > 0; }) == 1;
    return {DateOrder(best), alone};
}

DecimalMarkGuess guessDecimalMark(const QStringList& numbers, DecimalMark fallback)
{
    int point = 0, comma = 0, eitherWay = 0;
    for (const QString& text : numbers) {
        QString t;
        for (const QChar c : text) {
            if ((c.isDigit() && c.unicode() < 128) || c == QLatin1Char(',')
                || c == QLatin1Char('.'))
                t += c;
        }
        const qsizetype lastComma = t.lastIndexOf(QLatin1Char(','));
        const qsizetype lastPoint = t.lastIndexOf(QLatin1Char('.'));
        if (lastComma >= 0 && lastPoint >= 0) {
            ++(lastComma > lastPoint ? comma : point);
            continue;
        }
        if (lastComma < 0 && lastPoint < 0)
            continue;
        const bool isComma = lastComma >= 0;
        const QChar mark = isComma ? QLatin1Char(',') : QLatin1Char('.');
        const qsizetype at = isComma ? lastComma : lastPoint;
        const qsizetype after = t.size() - at - 1;
        const QString before = t.first(at);
        if (t.count(mark) > 1)
            ++(isComma ? point : comma); // a group separator, so the other is the decimal mark
        else if (after != 3 || before.isEmpty() || before == QLatin1String("0")
            || before.size() > 3)
            ++(isComma ? comma : point);
        else
            ++eitherWay;
    }
    if (point == 0 && comma == 0)
        return {fallback, eitherWay == 0};
    const DecimalMark mark = comma > point ? DecimalMark::Comma : DecimalMark::Point;
    return {mark, point == 0 || comma == 0};
}
