#include "platform/qt/instancebell.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QLocalSocket>
#include <utility>

#include "platform/paths.h"

namespace {

constexpr char RING[] = "front\n";

// True when the process at the other end of a local socket runs as this
// program's user: a bell of another user's, or a ring from one, is ignored.
bool PeerIsThisUser(qintptr descriptor) {
    ucred peer{};
    socklen_t nLength = sizeof(peer);
    return descriptor >= 0 &&
           getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &nLength) ==
               0 &&
           peer.uid == geteuid();
}

}  // namespace

CInstanceBell::CInstanceBell(const std::string& settingsPath, std::function<void()> onRing)
    : m_name(NameOf(settingsPath)), m_onRing(std::move(onRing)) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* pSocket = m_server.nextPendingConnection()) {
            connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
            if (!PeerIsThisUser(pSocket->socketDescriptor())) {
                pSocket->abort();  // another user's ring: no answer, nothing done
                continue;
            }
            // Answer at once, so the ringer knows it was heard, then act.
            pSocket->write(RING);
            pSocket->flush();
            pSocket->disconnectFromServer();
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
    if (!socket.waitForConnected(nTimeoutMs) || !PeerIsThisUser(socket.socketDescriptor())) {
        return false;  // no copy of ours there, or a listener of another user's
    }
    return socket.waitForReadyRead(nTimeoutMs) && socket.readAll().startsWith("front");
}

QString CInstanceBell::NameOf(const std::string& settingsPath) {
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(settingsPath), QCryptographicHash::Sha1);
    // In the user's own runtime folder: nobody else can take the name first.
    return QString::fromStdString(UserRuntimeFolder()) + QStringLiteral("/stellaro-") +
           QString::fromLatin1(hash.toHex().left(16));
}
