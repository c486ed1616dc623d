#include "platform/qt/instancebell.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <utility>

namespace {

constexpr char RING[] = "front\n";

}  // namespace

CInstanceBell::CInstanceBell(const std::string& settingsPath, std::function<void()> onRing)
    : m_name(NameOf(settingsPath)), m_onRing(std::move(onRing)) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* pSocket = m_server.nextPendingConnection()) {
            // Answer at once, so the ringer knows it was heard, then act.
            pSocket->write(RING);
            pSocket->flush();
            pSocket->disconnectFromServer();
            connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
            if (m_onRing) {
                m_onRing();
            }
        }
    });
}

bool CInstanceBell::Listen() {
    // The caller holds the settings lock: a socket left by a killed copy is stale.
    QLocalServer::removeServer(m_name);
    return m_server.listen(m_name);
}

bool CInstanceBell::Ring(const std::string& settingsPath, int nTimeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(NameOf(settingsPath));
    if (!socket.waitForConnected(nTimeoutMs)) {
        return false;
    }
    return socket.waitForReadyRead(nTimeoutMs) && socket.readAll().startsWith("front");
}

QString CInstanceBell::NameOf(const std::string& settingsPath) {
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(settingsPath), QCryptographicHash::Sha1);
    return QStringLiteral("stellaro-") + QString::fromLatin1(hash.toHex().left(16));
}
