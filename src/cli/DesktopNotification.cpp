#include "cli/DesktopNotification.h"

#include "tasks/DueNotice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>

namespace {

const QString kNotificationService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr int kNotificationTimeoutMs = 5000;

// Whether the service reads markup in bodies. A service that does not say is taken to read
// it: escaped text shows a little oddly on a plain service, while unescaped markup can make a
// service that reads it refuse the notice.
bool readsBodyMarkup(QDBusConnection& bus)
{
    const QDBusMessage reply
        = bus.call(QDBusMessage::createMethodCall(kNotificationService, kNotificationPath,
                       kNotificationService, QStringLiteral("GetCapabilities")),
            QDBus::Block, kNotificationTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return true;
    return reply.arguments().constFirst().toStringList().contains(QStringLiteral("body-markup"));
}

} // namespace

bool sendDesktopNotification(const DesktopNotice& notice, QString* whyNot)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        *whyNot = QStringLiteral("there is no session bus");
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        kNotificationService, kNotificationPath, kNotificationService, QStringLiteral("Notify"));
    call.setArguments(notifyArguments(notice, readsBodyMarkup(bus)));
    const QDBusMessage reply = bus.call(call, QDBus::Block, kNotificationTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        *whyNot = reply.errorMessage();
        return false;
    }
    return true;
}
