#pragma once

#include <QString>
#include <optional>

class ChildScreen;
class Workspace;

namespace ui {

// Makes an open screen the active one again, its focus where the user left it.
void bringForward(ChildScreen* screen);

// A screen asked for again comes forward rather than opening a second time: when the screen
// `objectName` is open (working on `record`, when one is named; 0 is a new record not yet
// saved), it comes to the front and true is returned, so that the caller opens no other.
bool bringForward(
    Workspace& workspace, const QString& objectName, std::optional<qint32> record = std::nullopt);

} // namespace ui
