#pragma once

class QDialog;
class QWidget;

// The About box: the program's picture and name, and OK. Modal; returns when it closes.
void ShowAbout(QWidget* parent);

// The splash window: shown centred for 2750 ms at start-up; returns when it has closed itself.
// `milliseconds` is there for tests and screenshots.
void ShowSplash(int milliseconds = 2750);

// The two windows themselves, not yet shown (screenshots build on these).
QDialog* createAboutBox(QWidget* parent);
QWidget* createSplash();
