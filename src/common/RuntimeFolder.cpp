#include "common/RuntimeFolder.h"

#include <QDir>
#include <QFileInfo>
#include <pwd.h>
#include <unistd.h>

void settleRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const uid_t uid = geteuid();
    const QFileInfo systemd(QStringLiteral("/run/user/%1").arg(uid));
    QString folder;
    if (systemd.isDir() && systemd.ownerId() == uid) {
        folder = systemd.filePath();
    } else {
        const passwd* account = getpwuid(uid);
        const QString user
            = account ? QString::fromLocal8Bit(account->pw_name) : QString::number(uid);
        folder = QDir::tempPath() + QStringLiteral("/runtime-") + user;
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}
