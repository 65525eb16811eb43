#pragma once

#include <QString>

class FormattedEdit;
class QBoxLayout;
class QLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The pieces entry screens are built from, so that they look and behave alike.
namespace ui {

// A text box wide enough for about `chars` characters.
QLineEdit* textField(const char* name, int chars, QWidget* parent);
// A number box shown through a display pattern, right-aligned.
FormattedEdit* numberField(const char* name, const QString& pattern, int chars, QWidget* parent);
// A caption whose access key puts the focus on `buddy`.
QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent);
QPushButton* button(const QString& text, const char* name, QWidget* parent);
// The Save and Cancel buttons at the foot of a screen, left-aligned.
QBoxLayout* footButtons(QPushButton* save, QPushButton* cancel);
// Puts `content` in a scrolling area that fills `screen`, so that nothing is cut off when the
// window is small; `foot` (the Save and Cancel buttons) stays in view below it.
void fillWithScrolling(QWidget* screen, QWidget* content, QLayout* foot = nullptr);
// Rows of frames that stand side by side while `screen` is wide enough for them (with the
// margins of `content`, the scrolling area's content) and one under the other when it is not,
// so that a small window scrolls only downwards.
void stackWhenNarrow(QWidget* screen, QWidget* content, const QList<QBoxLayout*>& rows);

} // namespace ui
