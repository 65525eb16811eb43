#pragma once

class QListWidget;
class QWidget;

// The list of due tasks both checks show: one line an entry, on the screen's grey face, the
// tasks indented under their automobile.
QListWidget* makeDueList(QWidget* parent);
