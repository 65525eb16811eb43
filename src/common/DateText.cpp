#include "common/DateText.h"

#include "common/NumberParse.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <algorithm>

namespace {

enum class DateField { Day, Month, MonthName, Year };

// One part of a locale's short date: a field, or the text between fields.
struct DateToken {
    std::optional<DateField> field;
    QString literal;
    bool optional = false; // quoted text, which the user may leave out
};

// A typed year: two digits (or one) are expanded, four are taken as they stand.
std::optional<int> typedYear(const QString& digits, int currentYear)
{
    if (digits.size() <= 2)
        return expandTwoDigitYear(digits.toInt(), currentYear);
    if (digits.size() == 4)
        return digits.toInt();
    return std::nullopt;
}

std::optional<QDate> makeDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// The locale's short date ("dd.MM.yy", "yyyy/MM/dd", "d MMM yyyy") split into its parts.
// None when it holds a part that is not read back (weekday names), or not exactly one day,
// one month and one year.
std::optional<QList<DateToken>> shortDateTokens(const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QList<DateToken> tokens;
    int days = 0;
    int months = 0;
    int years = 0;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            const qsizetype close = format.indexOf(QLatin1Char('\''), i + 1);
            if (close < 0)
                return std::nullopt;
            // '' inside a format is a quote mark.
            const QString text
                = close == i + 1 ? QStringLiteral("'") : format.mid(i + 1, close - i - 1);
            tokens.append({std::nullopt, text, true});
            i = close + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        std::optional<DateField> field;
        if (c == QLatin1Char('d') && run <= 2)
            field = DateField::Day;
        else if (c == QLatin1Char('M') && run <= 2)
            field = DateField::Month;
        else if (c == QLatin1Char('M') && run <= 4)
            field = DateField::MonthName;
        else if (c == QLatin1Char('y'))
            field = DateField::Year;
        else if (c.isLetter())
            return std::nullopt;
        if (field) {
            tokens.append({field, QString(), false});
            ++(*field == DateField::Day ? days : *field == DateField::Year ? years : months);
        } else {
            tokens.append({std::nullopt, format.mid(i, run), false});
        }
        i += run;
    }
    if (days != 1 || months != 1 || years != 1)
        return std::nullopt;
    return tokens;
}

// Every name the locale gives a month, short and long, as written in a date and standing
// alone, without a trailing full stop ("Dez." is typed with or without it).
QList<QPair<QString, int>> monthNames(const QLocale& locale)
{
    QList<QPair<QString, int>> names;
    for (int month = 1; month <= 12; ++month) {
        for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
            for (QString name :
                {locale.monthName(month, type), locale.standaloneMonthName(month, type)}) {
                if (name.endsWith(QLatin1Char('.')))
                    name.chop(1);
                if (!name.isEmpty())
                    names.append({name, month});
            }
        }
    }
    // The longest first, so that "June" is not read as "Jun" and a stray "e".
    std::stable_sort(names.begin(), names.end(),
        [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    return names;
}

QString literalRegex(const QString& literal)
{
    QString regex;
    // Blanks in the format may be typed or left out.
    for (const QChar s : literal)
        regex += s.isSpace() ? QStringLiteral("\\s*") : QRegularExpression::escape(QString(s));
    return regex;
}

struct DatePattern {
    QRegularExpression regex;
    QList<DateField> fields; // in the order of the capture groups
};

DatePattern buildPattern(
    const QList<DateToken>& tokens, const QLocale& locale, const QString& mayEnd)
{
    DatePattern result;
    QString regex = QStringLiteral("^");
    for (const DateToken& token : tokens) {
        if (!token.field) {
            const QString literal = literalRegex(token.literal);
            regex += token.optional ? QStringLiteral("(?:%1)?").arg(literal) : literal;
            continue;
        }
        result.fields.append(*token.field);
        switch (*token.field) {
        case DateField::Day:
        case DateField::Month:
            regex += QStringLiteral("(\\d{1,2})");
            break;
        case DateField::Year:
            regex += QStringLiteral("(\\d{4}|\\d{1,2})");
            break;
        case DateField::MonthName: {
            QStringList alternatives;
            for (const auto& [name, month] : monthNames(locale))
                alternatives.append(QRegularExpression::escape(name));
            regex += QStringLiteral("(%1)\\.?").arg(alternatives.join(QLatin1Char('|')));
            break;
        }
        }
    }
    // A trailing separator ("2026. 03. 05.", "5.3.") may be typed or left off.
    const QString end = mayEnd.trimmed();
    if (!end.isEmpty())
        regex += QStringLiteral("(?:%1)?").arg(QRegularExpression::escape(end));
    regex += QStringLiteral("$");
    result.regex.setPattern(regex);
    result.regex.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    return result;
}

// The short date without its year and the separator next to it: "dd.MM" of "dd.MM.yy".
QList<DateToken> withoutYear(QList<DateToken> tokens, QString& removedSeparator)
{
    qsizetype year = -1;
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        if (tokens[k].field == DateField::Year)
            year = k;
    }
    const bool last = year == tokens.size() - 1;
    const qsizetype separator = last ? year - 1 : year + 1;
    if (separator >= 0 && separator < tokens.size() && !tokens[separator].field) {
        removedSeparator = tokens[separator].literal;
        tokens.removeAt(std::max(year, separator));
        tokens.removeAt(std::min(year, separator));
    } else {
        tokens.removeAt(year);
    }
    return tokens;
}

std::optional<QDate> matchPattern(
    const DatePattern& pattern, const QString& text, const QDate& today, const QLocale& locale)
{
    const QRegularExpressionMatch match = pattern.regex.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int day = 0;
    int month = 0;
    std::optional<int> year = today.year();
    for (qsizetype k = 0; k < pattern.fields.size(); ++k) {
        const QString part = match.captured(int(k) + 1);
        switch (pattern.fields[k]) {
        case DateField::Day:
            day = part.toInt();
            break;
        case DateField::Month:
            month = part.toInt();
            break;
        case DateField::MonthName:
            for (const auto& [name, number] : monthNames(locale)) {
                if (QString::compare(name, part, Qt::CaseInsensitive) == 0) {
                    month = number;
                    break;
                }
            }
            break;
        case DateField::Year:
            year = typedYear(part, today.year());
            break;
        }
    }
    if (!year)
        return std::nullopt;
    return makeDate(*year, month, day);
}

std::optional<QDate> parseLocaleShortDate(
    const QString& text, const QDate& today, const QLocale& locale)
{
    const auto tokens = shortDateTokens(locale);
    if (!tokens)
        return std::nullopt;
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const QString trailing = format.endsWith(QLatin1Char('.')) ? QStringLiteral(".") : QString();
    if (const auto date
        = matchPattern(buildPattern(*tokens, locale, trailing), text, today, locale))
        return date;
    QString separator;
    const QList<DateToken> dayOfThisYear = withoutYear(*tokens, separator);
    return matchPattern(buildPattern(dayOfThisYear, locale, separator), text, today, locale);
}

// Whether the locale writes the day before the month in a date of numbers only.
bool dayFirst(const QLocale& locale)
{
    const auto tokens = shortDateTokens(locale);
    if (!tokens)
        return false;
    qsizetype day = -1;
    qsizetype month = -1;
    for (qsizetype k = 0; k < tokens->size(); ++k) {
        if ((*tokens)[k].field == DateField::Day)
            day = k;
        else if ((*tokens)[k].field == DateField::Month)
            month = k;
        else if ((*tokens)[k].field == DateField::MonthName)
            return false; // C and the like: numbers only are month first, as POSIX writes them
    }
    return day >= 0 && month >= 0 && day < month;
}

// The locale's short date with every year widened to four digits; quoted text stays as it is.
QString fourDigitYearFormat(const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QString out;
    bool quoted = false;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('y')) {
            while (i < format.size() && format[i] == c)
                ++i;
            out += QStringLiteral("yyyy");
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace

int expandTwoDigitYear(int twoDigitYear, int currentYear)
{
    int year = currentYear - currentYear % 100 + twoDigitYear % 100;
    if (year > currentYear + 19)
        year -= 100;
    else if (year < currentYear - 80)
        year += 100;
    return year;
}

std::optional<QDate> parseDate(const QString& text, const QDate& today, const QLocale& locale)
{
    // Typed in the locale's own digits, read as the program's.
    const QString trimmed = withAsciiDigits(text.trimmed());
    if (trimmed.isEmpty())
        return std::nullopt;

    // The locale's own short date comes first, so that whatever a date field shows reads
    // back as the same day.
    if (const auto date = parseLocaleShortDate(trimmed, today, locale))
        return date;

    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    if (const auto m = iso.match(trimmed); m.hasMatch())
        return makeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());

    static const QRegularExpression numbers(
        QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})(?:\\2(\\d+))?$"));
    const QRegularExpressionMatch m = numbers.match(trimmed);
    if (!m.hasMatch())
        return std::nullopt;
    int year = today.year();
    if (m.hasCaptured(4)) {
        const auto typed = typedYear(m.captured(4), today.year());
        if (!typed)
            return std::nullopt;
        year = *typed;
    }
    const int first = m.captured(1).toInt();
    const int second = m.captured(3).toInt();
    return dayFirst(locale) ? makeDate(year, second, first) : makeDate(year, first, second);
}

QString dateFieldText(const QDate& date, const QLocale& locale)
{
    if (!date.isValid())
        return QString();
    // A locale whose short date is not read back shows the one form every locale reads.
    if (!shortDateTokens(locale))
        return toDbDate(date);
    // ASCII digits, as every number the program shows.
    return withAsciiDigits(locale.toString(date, fourDigitYearFormat(locale)));
}

QString todayFieldText(const QDate& today, const QLocale& locale)
{
    if (!shortDateTokens(locale))
        return dateFieldText(today, locale);
    return withAsciiDigits(locale.toString(today, QLocale::ShortFormat));
}

QString stepDateText(const QString& text, int days, const QDate& today, const QLocale& locale)
{
    const QDate date = parseDate(text, today, locale).value_or(today);
    return dateFieldText(date.addDays(days), locale);
}

QString toDbDate(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString toDbDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QString();
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDate fromDbDate(const QString& text)
{
    if (text.size() != 10
        && (text.size() < 11 || (text[10] != QLatin1Char(' ') && text[10] != QLatin1Char('T'))))
        return QDate();
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

std::optional<QDate> storedDay(QByteArrayView bytes)
{
    const bool dayFirst
        = bytes.size() == 10 || (bytes.size() > 10 && (bytes[10] == ' ' || bytes[10] == 'T'));
    if (!dayFirst || bytes[4] != '-' || bytes[7] != '-')
        return std::nullopt;
    int parts[3] = {};
    const qsizetype starts[3] = {0, 5, 8};
    const qsizetype lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (qsizetype i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            if (bytes[i] < '0' || bytes[i] > '9')
                return std::nullopt;
            parts[p] = parts[p] * 10 + (bytes[i] - '0');
        }
    }
    const QDate day(parts[0], parts[1], parts[2]);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

QDateTime fromDbDateTime(const QString& text)
{
    if (text.size() == 10) {
        const QDate date = fromDbDate(text);
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    QString normal = text;
    if (normal.size() > 10 && normal[10] == QLatin1Char('T'))
        normal[10] = QLatin1Char(' ');
    return QDateTime::fromString(normal, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
