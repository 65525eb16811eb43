#include "common/FieldChecks.h"

#include "common/DateText.h"
#include "common/Format.h"
#include "common/NumberParse.h"
#include "common/Rounding.h"

#include <cmath>
#include <limits>

void FieldChecks::fail(bool failed, const QString& message, const char* field)
{
    if (failed && !m_failure)
        m_failure = ValidationFailure {message, QString::fromLatin1(field)};
}

FieldChecks& FieldChecks::required(const QString& text, const QString& message, const char* field)
{
    if (!m_failure)
        fail(isMissingText(text), message, field);
    return *this;
}

FieldChecks& FieldChecks::chosen(bool anything, const QString& message, const char* field)
{
    fail(!anything, message, field);
    return *this;
}

FieldChecks& FieldChecks::filled(const QString& text, const QString& message, const char* field)
{
    fail(text.trimmed().isEmpty(), message, field);
    return *this;
}

FieldChecks& FieldChecks::maxLength(
    const QString& text, int limit, const QString& message, const char* field, TextLines lines)
{
    if (!m_failure)
        fail(characterCount(text) > limit, message, field);
    if (!m_failure)
        fail(holdsControlCharacter(text, lines), controlCharacterMessage(), field);
    return *this;
}

FieldChecks& FieldChecks::date(
    const QString& text, const QDate& today, const QString& message, const char* field)
{
    if (!m_failure)
        fail(!parseDate(text, today, m_locale).has_value(), message, field);
    return *this;
}

FieldChecks& FieldChecks::number(const QString& text, NumberField kind, const QString& message,
    const char* field, std::optional<NumberReading> fieldReading)
{
    if (!m_failure && !text.isEmpty()) {
        const NumberReading reading = fieldReading.value_or(numberReading(kind));
        const std::optional<double> value = parseNumber(text, m_locale, reading);
        if (!value && isAmbiguousNumber(text, m_locale, reading))
            fail(true, ambiguousNumberMessage(text, m_locale), field);
        else
            fail(!value || !numberFits(*value, kind), message, field);
    }
    return *this;
}

QString controlCharacterMessage()
{
    return QStringLiteral(
        "This field holds an invisible control character, which cannot be saved.  Please "
        "remove it.");
}

bool holdsControlCharacter(const QString& text, TextLines lines)
{
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            continue;
        const bool lineBreakOrTab
            = c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t');
        if (!(lines == TextLines::Many && lineBreakOrTab))
            return true;
    }
    return false;
}

qsizetype characterCount(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isLowSurrogate() || i == 0 || !text[i - 1].isHighSurrogate())
            ++count;
    }
    return count;
}

QString leftCharacters(const QString& text, qsizetype limit)
{
    qsizetype units = 0;
    for (qsizetype counted = 0; counted < limit && units < text.size(); ++counted)
        units += text[units].isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return text.left(units);
}

bool numberFits(double value, NumberField kind)
{
    if (!std::isfinite(value))
        return false;
    switch (kind) {
    case NumberField::Long: {
        const double whole = roundHalfEven(value, 0);
        return whole >= std::numeric_limits<qint32>::min()
            && whole <= std::numeric_limits<qint32>::max();
    }
    case NumberField::Integer: {
        const double whole = roundHalfEven(value, 0);
        return whole >= std::numeric_limits<qint16>::min()
            && whole <= std::numeric_limits<qint16>::max();
    }
    case NumberField::Double:
        return true;
    }
    return false;
}

NumberReading numberReading(NumberField kind)
{
    return kind == NumberField::Double ? NumberReading::Any : NumberReading::Grouped;
}

QVariant storedNumber(const QString& text, NumberField kind, std::optional<NumberReading> reading)
{
    const double value
        = parseNumber(text, QLocale(), reading.value_or(numberReading(kind))).value_or(0.0);
    if (kind == NumberField::Double)
        return value;
    return static_cast<qint32>(roundHalfEven(value, 0));
}

QString numberFieldText(const QVariant& value, const QString& pattern)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (!pattern.isEmpty())
        return formatPattern(value.toDouble(), pattern);
    return plainNumberText(value.toDouble());
}

QString dateFieldText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    return dateFieldText(fromDbDate(value.toString()));
}
