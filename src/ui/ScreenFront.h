#pragma once

#include <QString>

class Workspace;

// A screen the user can have only once: when it is open already, it comes to the front and
// true is returned, so that the caller opens no second one.
bool bringOpenScreenToFront(Workspace& workspace, const QString& objectName);
