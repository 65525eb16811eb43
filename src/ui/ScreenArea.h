#pragma once

#include "ui/Workspace.h"

#include <QMdiArea>

class ChildScreen;

// The area the working screens live in, each in a child window of its own. A screen opened
// goes back, when it closes, to the screen that was in front when it opened; failing that,
// to the screen that was in front before it.
class ScreenArea final : public QMdiArea {
    Q_OBJECT
public:
    explicit ScreenArea(QWidget* parent = nullptr);

    // Shows `screen` (the area owns it from then on) and makes it the active one.
    QMdiSubWindow* open(ChildScreen* screen, Workspace::Size size);
    // The open screens, in the order they were opened.
    QList<ChildScreen*> screens() const;
};
