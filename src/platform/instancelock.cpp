/*
 * Holds an exclusive flock through an open descriptor in m_fd: Acquire stores it only once every
 * check and the lock itself have succeeded, and Release, run by the destructor too, closes it.
 */
#include "platform/instancelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/paths.h"

CInstanceLock::~CInstanceLock() {
    Release();
}

CInstanceLock::Result CInstanceLock::Acquire(const std::string& settingsPath, std::string* pError) {
    // A lock held from an earlier call goes first, even if this call then fails.
    Release();
    const std::string path = LockPathOf(settingsPath);
    MakeFolders(ParentFolder(path), 0700);
    // Never follow a link planted at the lock's name, never block on a FIFO.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        *pError = path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        *pError = path + ": not a regular file";
        return Result::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept because close may change errno before it is tested.
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) {
            return Result::HeldByAnother;
        }
        *pError = path + ": " + std::strerror(error);
        return Result::Failed;
    }
    m_fd = fd;
    return Result::Acquired;
}

void CInstanceLock::Release() {
    if (m_fd >= 0) {
        close(m_fd);  // drops the lock
        m_fd = -1;
    }
}
