#pragma once
// The running copy's doorbell: a local socket named after the settings file,
// in the user's runtime folder (UserRuntimeFolder), on which a second start
// asks the running copy to bring its window to the front. Each end checks
// that the other runs as the same user, and a ring carries no data that the
// running copy acts on beyond "come to the front".

#include <QLocalServer>
#include <QObject>
#include <functional>
#include <string>

class CInstanceBell : public QObject {
  public:
    // onRing runs on the toolkit's thread at every ring.
    CInstanceBell(const std::string& settingsPath, std::function<void()> onRing);

    // The lock holder answers rings from now on; false when the socket
    // cannot be made (the program runs on without it).
    bool Listen();

    // Another start: rings the running copy; true when it answered within
    // nTimeoutMs milliseconds.
    static bool Ring(const std::string& settingsPath, int nTimeoutMs);

    static QString NameOf(const std::string& settingsPath);

  private:
    QLocalServer m_server;
    QString m_name;
    std::function<void()> m_onRing;
};
