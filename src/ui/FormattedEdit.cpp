#include "ui/FormattedEdit.h"

#include "common/Format.h"
#include "common/NumberParse.h"

#include <QVariant>

FormattedEdit::FormattedEdit(const QString& pattern, QWidget* parent)
    : QLineEdit(parent)
    , m_pattern(pattern)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void FormattedEdit::setValue(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        setText(QString());
    else
        setText(formatPattern(value.toDouble(), m_pattern));
}

void FormattedEdit::reformat()
{
    // A pattern that groups thousands reads them grouped; one without decimals shows whole
    // numbers.
    const NumberReading reading
        = m_pattern.contains(QLatin1Char(',')) || !m_pattern.contains(QLatin1Char('.'))
        ? NumberReading::Grouped
        : NumberReading::Any;
    if (const auto number = parseNumber(text(), QLocale(), reading))
        setText(formatPattern(*number, m_pattern));
}

void FormattedEdit::focusOutEvent(QFocusEvent* event)
{
    reformat();
    QLineEdit::focusOutEvent(event);
}
