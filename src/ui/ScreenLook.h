#pragma once

class QColor;
class QLabel;
class QPalette;
class QString;
class QWidget;

// The look the working screens share: a grey face with black text and a large blue heading.
// That look holds while the desktop's colours are light. Under a dark scheme the face and its
// text are both the scheme's own (a fixed grey under the scheme's white text would not read),
// and the heading's blue is lightened until it reads on that face. The colours follow the
// desktop when its scheme changes while a screen is open.
void applyScreenFace(QWidget* screen);
QLabel* makeHeading(const QString& text, QWidget* parent);

namespace ui {

// A list or a read-only field that shows its text on the screen's face rather than on the white
// of a field (the task check's list, a calculator's results), `lighter` by that percentage.
void faceAsBase(QWidget* view, int lighter = 100);

// Whether the palette's windows are darker than their text.
bool isDarkScheme(const QPalette& palette);
// The contrast ratio of two colours as the accessibility guidelines measure it: 1 for the same
// colour, 21 for black on white; text needs 4.5 to read well.
double contrastRatio(const QColor& a, const QColor& b);
// `colour` where it reads on `background` with at least `ratio`; otherwise the nearest colour
// to it towards white or black (whichever stands further from the background) that does.
QColor readableOn(const QColor& colour, const QColor& background, double ratio = 4.5);

} // namespace ui
