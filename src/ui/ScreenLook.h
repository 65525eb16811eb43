#pragma once

class QLabel;
class QString;
class QWidget;

// The look the working screens share: a grey face and a large blue heading.
void applyScreenFace(QWidget* screen);
QLabel* makeHeading(const QString& text, QWidget* parent);
