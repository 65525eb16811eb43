#pragma once

#include "common/NumberParse.h"
#include "common/Validation.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>

// What a number field is stored as: the range a typed number must fit once rounded.
enum class NumberField {
    Long, // 32-bit whole number (odometer readings, distances)
    Integer, // 16-bit whole number (months)
    Double, // amounts
};

// Whether a text field takes several lines (comments), which may hold line breaks and tabs.
enum class TextLines { One, Many };

// The checks every entry screen makes of its fields, in one place. Runs a screen's checks in
// the order they are written and keeps the first failure, so that a validation reads as the
// list of its checks. Dates and numbers are read by the user's regional rules.
class FieldChecks {
public:
    explicit FieldChecks(const QLocale& locale = QLocale())
        : m_locale(locale)
    { }

    // Empty, or sorting before "0" (a leading blank or punctuation mark).
    FieldChecks& required(const QString& text, const QString& message, const char* field);
    // Nothing chosen in a list.
    FieldChecks& chosen(bool anything, const QString& message, const char* field);
    // Empty or blanks only.
    FieldChecks& filled(const QString& text, const QString& message, const char* field);
    // Longer than `limit` characters (as the database counts them); then, with a message of
    // its own, a control character (one pasted in from elsewhere), but for the line breaks
    // and tabs of a field of several lines.
    FieldChecks& maxLength(const QString& text, int limit, const QString& message,
        const char* field, TextLines lines = TextLines::One);
    // Not a date as the user's regional rules write one.
    FieldChecks& date(
        const QString& text, const QDate& today, const QString& message, const char* field);
    // Neither empty nor a number that the field can hold; a text that could be read two ways
    // ("1.659" in de_DE) is refused with a message of its own that says how to type it.
    // `reading`: how the field reads such a text, when not as its kind (numberReading).
    FieldChecks& number(const QString& text, NumberField kind, const QString& message,
        const char* field, std::optional<NumberReading> reading = {});

    const Validation& result() const { return m_failure; }

private:
    void fail(bool failed, const QString& message, const char* field);

    QLocale m_locale;
    Validation m_failure;
};

// The message for a text that holds a control character.
QString controlCharacterMessage();
// Whether the text holds a control character that a field of that kind refuses.
bool holdsControlCharacter(const QString& text, TextLines lines = TextLines::One);

// Characters as the database counts them (a character outside the basic plane is one).
qsizetype characterCount(const QString& text);
// The first `limit` characters as the database counts them; a character outside the basic
// plane is never cut in half.
QString leftCharacters(const QString& text, qsizetype limit);

// Whether a typed number fits the field once rounded the way it is stored.
bool numberFits(double value, NumberField kind);

// How a field of the kind reads a text that could be two numbers (see NumberParse.h): whole
// numbers Grouped, the rest Any.
NumberReading numberReading(NumberField kind);

// The value stored for a checked number field: an empty field becomes 0, whole-number
// fields are rounded half to even. `reading` as in FieldChecks::number.
QVariant storedNumber(
    const QString& text, NumberField kind, std::optional<NumberReading> reading = {});

// How a field shows a stored value: through the display pattern, or as a plain number
// without group separators for a plain text box (empty pattern). No value shows empty.
QString numberFieldText(const QVariant& value, const QString& pattern = {});

// How a date field shows a stored date ("YYYY-MM-DD"): see dateFieldText in DateText.h. No
// value, or no date, shows empty.
QString dateFieldText(const QVariant& value);
