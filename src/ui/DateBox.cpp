/*
 * Steps the date in place before the line edit can insert the typed sign.
 */
#include "ui/DateBox.h"

#include "common/Clock.h"
#include "common/DateText.h"

#include <QKeyEvent>

DateBox::DateBox(const Clock& clock, QWidget* parent)
    : QLineEdit(parent)
    , m_clock(clock)
{ }

void DateBox::keyPressEvent(QKeyEvent* event)
{
    // Compares the typed text, not the key code, so the keypad's signs count too.
    const QString key = event->text();
    if (key == QLatin1String("+") || key == QLatin1String("-")) {
        setText(stepDateText(text(), key == QLatin1String("+") ? 1 : -1, m_clock.today()));
        selectAll();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
