#include "exchange/ImportValues.h"

#include "common/DateText.h"

#include <QRegularExpression>
#include <array>

namespace {

// The numeric form: three runs of digits (up to 4, 2 and 4), "/", "-", "." or blanks between
// them, then maybe a time after a blank, "T" or ",". Read by hand: every row of a long file
// has a date.
struct DateParts {
    QStringView a, b, c;
};

std::optional<DateParts> numericDate(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto digits = [&](qsizetype most) -> QStringView {
        const qsizetype from = i;
        while (i < n && i - from < most && text[i].isDigit() && text[i].unicode() < 128)
            ++i;
        return text.sliced(from, i - from);
    };
    const auto separator = [&]() {
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
        if (i < n
            && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('/')
                || text[i] == QLatin1Char('.')))
            ++i;
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
    };
    DateParts parts;
    parts.a = digits(4);
    const qsizetype afterA = i;
    separator();
    if (parts.a.isEmpty() || i == afterA)
        return std::nullopt;
    parts.b = digits(2);
    const qsizetype afterB = i;
    separator();
    if (parts.b.isEmpty() || i == afterB)
        return std::nullopt;
    parts.c = digits(4);
    if (parts.c.isEmpty())
        return std::nullopt;
    if (i < n && !(text[i].isSpace() || text[i] == QLatin1Char('T') || text[i] == QLatin1Char(',')))
        return std::nullopt;
    return parts;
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

// Any space, the no-break and thin ones that spreadsheets group digits with included.
bool isAnySpace(QChar c)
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
    const QStringView t = QStringView(text).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const auto m = numericDate(t);
    if (!m)
        return namedMonthDate(t.toString(), today);
    const QString a = m->a.toString(), b = m->b.toString(), c = m->c.toString();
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

namespace {

// Digits with at most one decimal mark and nothing else, as most files write their numbers.
std::optional<double> plainNumber(QStringView text, QChar decimal)
{
    if (text.isEmpty() || text.size() > 40)
        return std::nullopt;
    char buffer[48];
    qsizetype size = 0;
    bool digit = false, point = false;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) {
            digit = true;
            buffer[size++] = char(c.unicode());
        } else if (c == decimal && !point) {
            point = true;
            buffer[size++] = '.';
        } else {
            return std::nullopt;
        }
    }
    if (!digit)
        return std::nullopt;
    bool ok = false;
    const double value = QByteArrayView(buffer, size).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

std::optional<double> readFileNumber(const QString& text, DecimalMark mark)
{
    if (const auto plain = plainNumber(QStringView(text).trimmed(),
            mark == DecimalMark::Point ? QLatin1Char('.') : QLatin1Char(',')))
        return plain;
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

    // The whole part: digits, or digits grouped in threes by one kind of separator, after a
    // first group that does not start with 0 (no file groups "0.659").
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
        const bool separator = c == otherMark || c == QLatin1Char('\'') || isAnySpace(c);
        const QChar kind = isAnySpace(c) ? QLatin1Char(' ') : c;
        if (!separator || (group && *group != kind) || run == 0 || run > 3
            || (!firstGroup && run != 3) || digits.startsWith(QLatin1Char('0')))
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

void DateOrderEvidence::add(QStringView date)
{
    const auto m = numericDate(date.trimmed());
    if (!m)
        return;
    if (m->a.size() == 4) {
        ++m_evidence[int(DateOrder::YearMonthDay)];
        return;
    }
    const int first = m->a.toInt(), second = m->b.toInt();
    if (first > 12 && second <= 12)
        ++m_evidence[int(DateOrder::DayMonthYear)];
    else if (second > 12 && first <= 12)
        ++m_evidence[int(DateOrder::MonthDayYear)];
    else if (first != second)
        ++m_eitherWay;
}

DateOrderGuess DateOrderEvidence::guess(DateOrder fallback) const
{
    int best = -1;
    for (int i = 0; i < 3; ++i) {
        if (m_evidence[i] > 0 && (best < 0 || m_evidence[i] > m_evidence[best]))
            best = i;
    }
    if (best < 0)
        return {fallback, m_eitherWay == 0};
    const bool alone = std::count_if(std::begin(m_evidence), std::end(m_evidence), [](int n) {
        return n > 0;
    }) == 1;
    return {DateOrder(best), alone};
}

DateOrderGuess guessDateOrder(const QStringList& dates, DateOrder fallback)
{
    DateOrderEvidence evidence;
    for (const QString& text : dates)
        evidence.add(text);
    return evidence.guess(fallback);
}

void DecimalMarkEvidence::add(QStringView text)
{
    // Where the marks stand among the digits; everything else (signs, blanks) aside.
    int digits = 0, commas = 0, points = 0;
    int lastComma = -1, lastPoint = -1, leading = 0;
    QChar first;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) {
            if (digits++ == 0)
                first = c;
        } else if (c == QLatin1Char(',')) {
            ++commas;
            lastComma = digits;
        } else if (c == QLatin1Char('.')) {
            ++points;
            lastPoint = digits;
        } else {
            continue;
        }
        if (commas + points == 0)
            leading = digits;
    }
    if (commas > 0 && points > 0) {
        ++(lastComma > lastPoint ? m_comma : m_point);
        return;
    }
    if (commas == 0 && points == 0)
        return;
    const bool isComma = commas > 0;
    const int at = isComma ? lastComma : lastPoint;
    const int after = digits - at;
    if ((isComma ? commas : points) > 1)
        ++(isComma ? m_point : m_comma); // a group separator, so the other is the decimal mark
    else if (after != 3 || leading == 0 || (leading == 1 && first == QLatin1Char('0'))
        || leading > 3)
        ++(isComma ? m_comma : m_point);
    else
        ++m_eitherWay;
}

DecimalMarkGuess DecimalMarkEvidence::guess(DecimalMark fallback) const
{
    if (m_point == 0 && m_comma == 0)
        return {fallback, m_eitherWay == 0};
    const DecimalMark mark = m_comma > m_point ? DecimalMark::Comma : DecimalMark::Point;
    return {mark, m_point == 0 || m_comma == 0};
}

DecimalMarkGuess guessDecimalMark(const QStringList& numbers, DecimalMark fallback)
{
    DecimalMarkEvidence evidence;
    for (const QString& text : numbers)
        evidence.add(text);
    return evidence.guess(fallback);
}
