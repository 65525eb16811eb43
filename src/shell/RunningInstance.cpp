#include "shell/RunningInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

// A request is one path and a line feed; the answer is "OK" and a line feed once it is taken.
constexpr qint64 kLongestRequest = 64 * 1024;
const QByteArray kTaken = QByteArrayLiteral("OK\n");

} // namespace

RunningInstance::RunningInstance(const QString& lockPath, QObject* parent)
    : QObject(parent)
    , m_lock(lockPath)
{ }

RunningInstance::~RunningInstance() = default;

QString RunningInstance::socketPath(const QString& lockPath)
{
    QString path = lockPath;
    if (path.endsWith(QStringLiteral(".lock")))
        path.chop(5);
    return path + QStringLiteral(".socket");
}

bool RunningInstance::acquire()
{
    if (!m_lock.acquire())
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = socketPath(m_lock.lockPath());
    // A socket left by an instance that crashed: the lock says it is gone.
    if (!m_server->listen(name)) {
        QLocalServer::removeServer(name);
        m_server->listen(name);
    }
    // Without the socket the program still runs; a second start is then only refused.
    connect(m_server, &QLocalServer::newConnection, this, &RunningInstance::takeConnection);
    return true;
}

void RunningInstance::takeConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        if (socket->bytesAvailable() > 0)
            readRequest(socket);
    }
}

void RunningInstance::readRequest(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kLongestRequest)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(kLongestRequest);
    const QString path = QString::fromUtf8(line).chopped(1);
    if (!line.endsWith('\n') || path.isEmpty() || !QDir::isAbsolutePath(path)) {
        socket->abort();
        return;
    }
    socket->write(kTaken);
    socket->flush();
    socket->disconnectFromServer();
    emit fileHandedOver(path);
}

bool RunningInstance::handOver(const QString& path, int timeoutMs) const
{
    if (path.contains(QLatin1Char('\n')))
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath(m_lock.lockPath()));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(path.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (!answer.endsWith('\n') && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    return answer == kTaken;
}
