#pragma once

class QWidget;

// Every entry field selects its whole text when it receives the focus, so that typing
// replaces what was there. Installs that behaviour on every line and text edit under `root`.
void SelectAllText(QWidget* root);
