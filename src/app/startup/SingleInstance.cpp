#include "SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace tarvio {

namespace {
constexpr int kConnectTimeout = 500;       ///< milliseconds
constexpr int kWriteTimeout = 500;         ///< milliseconds
const QByteArray kActivate = "activate\n"; ///< the request to come to the front

/// Whether an instance listens on the socket called name.
bool Answers(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    if (!probe.waitForConnected(kConnectTimeout))
        return false;
    probe.disconnectFromServer();
    return true;
}

} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::SocketNameForUser()
{
    return QStringLiteral("tarvio-%1").arg(::getuid());
}

bool SingleInstance::AnotherInstanceRunning()
{
    if (Answers(name_))
        return true;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    if (server_->listen(name_))
        return false;
    // The name is taken: by an instance that started just now, or left behind by one that
    // did not end cleanly, which no longer answers.
    if (Answers(name_))
        return true;
    QLocalServer::removeServer(name_);
    server_->listen(name_);
    return false;
}

void SingleInstance::ActivateOtherInstance()
{
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(kConnectTimeout))
        return;
    socket.write(kActivate);
    socket.waitForBytesWritten(kWriteTimeout);
    socket.disconnectFromServer();
}

void SingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains(kActivate.trimmed()))
                emit activationRequested();
        });
    }
}

} // namespace tarvio
