#pragma once

#include <QString>

struct DesktopNotice;

// Sends one notice to the desktop's notification service on the session bus. False, with the
// reason, when there is no session bus or no service answered: a reminder that cannot be
// shown is not a failure of what it reminds of.
bool sendDesktopNotification(const DesktopNotice& notice, QString* whyNot);
