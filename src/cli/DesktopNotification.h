#pragma once

#include <QString>
#include <chrono>

struct DesktopNotice;

enum class NoticeAnswer {
    NotShown, // no session bus, or no service answered: the reason is given
    Shown, // shown; nothing was chosen (or the service offers no actions)
    ActionChosen, // the user chose the notice's action
};

// Shows one notice through the desktop's notification service on the session bus. With an
// action, and a service that offers actions, waits while the notice stands, at most `wait`,
// for the user to choose it or close the notice. A reminder that cannot be shown is not a
// failure of what it reminds of.
NoticeAnswer showDesktopNotice(
    const DesktopNotice& notice, std::chrono::milliseconds wait, QString* whyNot);
