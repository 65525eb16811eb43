#include "common/DateText.h"

#include "common/Format.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

enum class Field { Day, Month, Year };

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

struct LocalePattern {
    QRegularExpression regex;
    QList<Field> fields; // in the order of the capture groups
};

// The locale's short date ("dd.MM.yy", "yyyy/MM/dd", "d. M. yyyy") as a pattern that
// accepts one or two digits for day and month and two or four for the year. Locales
// whose short date holds anything but numbers (month names) give no pattern.
std::optional<LocalePattern> localePattern(const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    LocalePattern result;
    QString regex = QStringLiteral("^");
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (c == QLatin1Char('d') && run <= 2) {
            regex += QStringLiteral("(\\d{1,2})");
            result.fields.append(Field::Day);
        } else if (c == QLatin1Char('M') && run <= 2) {
            regex += QStringLiteral("(\\d{1,2})");
            result.fields.append(Field::Month);
        } else if (c == QLatin1Char('y') && (run == 2 || run == 4)) {
            regex += QStringLiteral("(\\d{4}|\\d{1,2})");
            result.fields.append(Field::Year);
        } else if (c.isLetter() || c == QLatin1Char('\'')) {
            return std::nullopt;
        } else {
            // Separators: blanks in the format may be typed or left out.
            const QString literal = format.mid(i, run);
            for (const QChar s : literal)
                regex += s.isSpace() ? QStringLiteral("\\s*")
                                     : QRegularExpression::escape(QString(s));
        }
        i += run;
    }
    if (result.fields.size() != 3)
        return std::nullopt;
    // A trailing separator ("2026. 03. 05.") may be left off.
    if (format.endsWith(QLatin1Char('.')))
        regex += QLatin1Char('?');
    regex += QStringLiteral("$");
    result.regex.setPattern(regex);
    return result;
}

std::optional<QDate> parseLocaleShortDate(
    const QString& text, const QDate& today, const QLocale& locale)
{
    const auto pattern = localePattern(locale);
    if (!pattern)
        return std::nullopt;
    const QRegularExpressionMatch match = pattern->regex.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int day = 0;
    int month = 0;
    std::optional<int> year;
    for (qsizetype k = 0; k < pattern->fields.size(); ++k) {
        const QString part = match.captured(int(k) + 1);
        switch (pattern->fields[k]) {
        case Field::Day:
            day = part.toInt();
            break;
        case Field::Month:
            month = part.toInt();
            break;
        case Field::Year:
            year = typedYear(part, today.year());
            break;
        }
    }
    if (!year)
        return std::nullopt;
    return makeDate(*year, month, day);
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
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;

    // The locale's own short date comes first, so that whatever a date box shows after
    // "+" or "-" reads back as the same day.
    if (const auto date = parseLocaleShortDate(trimmed, today, locale))
        return date;

    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    if (const auto m = iso.match(trimmed); m.hasMatch())
        return makeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());

    static const QRegularExpression monthFirst(
        QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})(?:\\2(\\d+))?$"));
    const QRegularExpressionMatch m = monthFirst.match(trimmed);
    if (!m.hasMatch())
        return std::nullopt;
    int year = today.year();
    if (m.hasCaptured(4)) {
        const auto typed = typedYear(m.captured(4), today.year());
        if (!typed)
            return std::nullopt;
        year = *typed;
    }
    return makeDate(year, m.captured(1).toInt(), m.captured(3).toInt());
}

QString stepDateText(const QString& text, int days, const QDate& today, const QLocale& locale)
{
    const QDate date = parseDate(text, today, locale).value_or(today);
    return shortDateText(date.addDays(days), locale);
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
