#include "shell/StartUp.h"

#include <QDir>
#include <QStandardPaths>

bool isStartupCheckMode(const QStringList& arguments)
{
    return arguments.join(QLatin1Char(' ')).toUpper() == QStringLiteral("/C");
}

QString SingleInstance::defaultLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QString user = qEnvironmentVariable("USER", QStringLiteral("user"));
    return QDir(folder).filePath(QStringLiteral("drivetally-%1.lock").arg(user));
}

SingleInstance::SingleInstance(const QString& lockPath)
    : m_lock(std::make_unique<QLockFile>(lockPath))
{
    // Only a lock whose process is gone is stale; a live one is never taken over by age.
    m_lock->setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    return m_lock->tryLock(0);
}

namespace StartUpText {

QString secondInstance()
{
    return QStringLiteral(
        "You can only have one instance of this application running per machine.  "
        "Hit OK to shutdown this instance.");
}

QString helpFileMissing()
{
    return QStringLiteral(
        "The help file could not be initialized.  The help file is missing from the "
        "application directory and will not work if you press F1 or try to use the "
        "menubar pulldown.");
}

} // namespace StartUpText
