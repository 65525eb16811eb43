#include "cli/DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

bool sendDesktopNotification(const QString& summary, const QString& body, QString* whyNot)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        *whyNot = QStringLiteral("there is no session bus");
        return false;
    }
    QDBusMessage call
        = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the
    // service's own).
    call << QStringLiteral("Drivetally") << 0u << QStringLiteral("drivetally") << summary << body
         << QStringList() << QVariantMap() << -1;
    constexpr int kTimeoutMs = 5000;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        *whyNot = reply.errorMessage();
        return false;
    }
    return true;
}
