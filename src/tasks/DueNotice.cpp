#include "tasks/DueNotice.h"

#include <QStringList>
#include <QVariantMap>

DesktopNotice dueNotice(const QList<AutomobileDue>& result)
{
    QStringList lines;
    for (const AutomobileDue& automobile : result) {
        const qsizetype count = automobile.items.size();
        if (count > 0) {
            // One arg() for all three, so that a "%2" in a name stays as it is.
            lines << QStringLiteral("%1: %2 %3 due")
                         .arg(automobile.name, QString::number(count),
                             count == 1 ? QStringLiteral("task") : QStringLiteral("tasks"));
        }
    }
    return {QStringLiteral("Upkeep tasks are due"), lines.join(QLatin1Char('\n')), {}};
}

QString notificationMarkupEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\'':
            out += QLatin1String("&apos;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QVariantList notifyArguments(const DesktopNotice& notice, bool bodyMarkup, bool withAction)
{
    const QVariantMap hints {{QStringLiteral("desktop-entry"), QStringLiteral("drivetally")}};
    QStringList actions;
    if (withAction && !notice.action.isEmpty()) {
        actions << QStringLiteral("default") << notice.action << QLatin1String(kNoticeActionKey)
                << notice.action;
    }
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the
    // service's own).
    return {QStringLiteral("Drivetally"), 0u, QStringLiteral("drivetally"), notice.summary,
        bodyMarkup ? notificationMarkupEscaped(notice.body) : notice.body, actions, hints, -1};
}
