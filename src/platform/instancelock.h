#pragma once
// One running program per settings file: an advisory lock on a file beside
// the settings (the settings path + ".instance"), held for the life of the
// process. Saves take a lock of their own (".lock") for the moment of a save.
// The operating system drops the lock with the process, so a lock file left
// behind by a killed program never blocks the next start.

#include <string>

class CInstanceLock {
  public:
    enum class Result {
        Acquired,       // this process holds the lock now
        HeldByAnother,  // another running program holds it
        Failed,         // the lock file could not be made or opened (*pError says why)
    };

    CInstanceLock() = default;
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // Takes the lock of the settings file at settingsPath without waiting;
    // makes its folder (0700) when it does not exist yet.
    Result Acquire(const std::string& settingsPath, std::string* pError);
    void Release();
    bool Held() const { return m_fd >= 0; }

    static std::string LockPathOf(const std::string& settingsPath) {
        return settingsPath + ".instance";
    }

  private:
    int m_fd = -1;
};
