#pragma once

#include "tasks/DueCheck.h"

#include <QString>
#include <QVariantList>

// The desktop notification of due tasks (drivetally-cli due --notify), built apart from its
// sending so that what it says can be checked without a desktop.

struct DesktopNotice {
    QString summary; // plain text
    QString body; // plain text, one line per automobile
    // The caption of the one thing the notice offers to do; empty: it offers nothing.
    QString action;
};

// The key the service sends back when the notice's action is chosen; a click on the notice
// itself sends "default", which does the same.
inline constexpr const char* kNoticeActionKey = "open";

// One line per automobile with due tasks: "Sedan: 2 tasks due".
DesktopNotice dueNotice(const QList<AutomobileDue>& result);

// The arguments of the notification service's Notify call. A service that reads markup in
// bodies gets the body escaped, so that a name such as "Tom & <b>Van</b>" shows as typed (the
// summary is plain text to every service); the hints name the program's desktop entry. With
// `withAction` (a service that offers actions), the notice's action is offered.
QVariantList notifyArguments(const DesktopNotice& notice, bool bodyMarkup, bool withAction = false);

// Text escaped for the notification markup, to show literally.
QString notificationMarkupEscaped(const QString& text);
