#pragma once

#include "shell/StartUp.h"

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// The one running program of a user: the lock that refuses a second one, and a local socket
// beside it (only this user may connect) through which a second start hands over the file it
// was asked to open.
class RunningInstance final : public QObject {
    Q_OBJECT
public:
    explicit RunningInstance(
        const QString& lockPath = SingleInstance::defaultLockPath(), QObject* parent = nullptr);
    ~RunningInstance() override;

    // True when this is the only instance: it holds the lock and takes files handed over.
    bool acquire();
    // From a second start: gives the absolute `path` to the running instance and waits for it
    // to take it. False when no instance answered in time.
    bool handOver(const QString& path, int timeoutMs = 5000) const;

    static QString socketPath(const QString& lockPath);

signals:
    // A second start asked for this file.
    void fileHandedOver(const QString& path);

private:
    void takeConnection();
    void readRequest(QLocalSocket* socket);

    SingleInstance m_lock;
    QLocalServer* m_server = nullptr;
};
