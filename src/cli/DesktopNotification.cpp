#include "cli/DesktopNotification.h"

#include "tasks/DueNotice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <optional>

namespace {

const QString kNotificationService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr int kNotificationTimeoutMs = 5000;

// What the service says it can do; no value when it does not say.
std::optional<QStringList> serviceCapabilities(QDBusConnection& bus)
{
    const QDBusMessage reply
        = bus.call(QDBusMessage::createMethodCall(kNotificationService, kNotificationPath,
                       kNotificationService, QStringLiteral("GetCapabilities")),
            QDBus::Block, kNotificationTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst().toStringList();
}

// Hears the service's signals about its notices. A signal may come before the answer to
// Notify says which notice is ours, so every one is kept until then.
class NoticeListener final : public QObject {
    Q_OBJECT
public:
    std::optional<uint> ours;
    QList<QPair<uint, QString>> chosen;
    QList<uint> closed;

    bool answered() const
    {
        if (!ours)
            return false;
        for (const auto& choice : chosen) {
            if (choice.first == *ours)
                return true;
        }
        return closed.contains(*ours);
    }
    bool actionChosen() const
    {
        for (const auto& [id, key] : chosen) {
            if (ours && id == *ours
                && (key == QLatin1String(kNoticeActionKey) || key == QLatin1String("default")))
                return true;
        }
        return false;
    }

signals:
    void heard();

public slots:
    void actionInvoked(uint id, const QString& key)
    {
        chosen.append({id, key});
        emit heard();
    }
    void notificationClosed(uint id, uint)
    {
        closed.append(id);
        emit heard();
    }
};

} // namespace

NoticeAnswer showDesktopNotice(
    const DesktopNotice& notice, std::chrono::milliseconds wait, QString* whyNot)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        *whyNot = QStringLiteral("there is no session bus");
        return NoticeAnswer::NotShown;
    }
    const std::optional<QStringList> capabilities = serviceCapabilities(bus);
    // A service that does not say is taken to read markup in bodies: escaped text shows a
    // little oddly on a plain service, while unescaped markup can make a service that reads it
    // refuse the notice. Actions only where the service says it offers them.
    const bool bodyMarkup = !capabilities || capabilities->contains(QStringLiteral("body-markup"));
    const bool withAction = !notice.action.isEmpty() && capabilities
        && capabilities->contains(QStringLiteral("actions"));
    NoticeListener listener;
    if (withAction) {
        bus.connect(kNotificationService, kNotificationPath, kNotificationService,
            QStringLiteral("ActionInvoked"), &listener, SLOT(actionInvoked(uint, QString)));
        bus.connect(kNotificationService, kNotificationPath, kNotificationService,
            QStringLiteral("NotificationClosed"), &listener, SLOT(notificationClosed(uint, uint)));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        kNotificationService, kNotificationPath, kNotificationService, QStringLiteral("Notify"));
    call.setArguments(notifyArguments(notice, bodyMarkup, withAction));
    const QDBusMessage reply = bus.call(call, QDBus::Block, kNotificationTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        *whyNot = reply.errorMessage();
        return NoticeAnswer::NotShown;
    }
    if (!withAction || reply.arguments().isEmpty())
        return NoticeAnswer::Shown;

    listener.ours = reply.arguments().constFirst().toUInt();
    QEventLoop loop;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&listener, &NoticeListener::heard, &loop, [&] {
        if (listener.answered())
            loop.quit();
    });
    if (!listener.answered()) {
        giveUp.start(wait);
        loop.exec();
    }
    return listener.actionChosen() ? NoticeAnswer::ActionChosen : NoticeAnswer::Shown;
}

#include "DesktopNotification.moc"
