/*
 * Works out where the program's files live, and opens, creates and replaces files. The hive and
 * data paths start from one of two folders: InstallFolder, taken from the override, the
 * environment or the program's own location in that order, and UserConfigFolder, taken from the
 * environment or the home. Nothing is cached except the override, which g_lock guards, so a
 * changed environment shows in the next call. WriteWholeFile builds on FollowLink and
 * WriteAllBytes, and puts the reason for a failure in *pError.
 */
#include "platform/paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <vector>

#include "platform/widetext.h"

namespace {

std::mutex g_lock;
std::string g_installOverride;

std::string FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Stops at one character, so "///" becomes "/" and not an empty path.
std::string StripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string ExecutableFolder() {
    char buffer[PATH_MAX];
    // readlink adds no terminator, so one byte of the buffer stays free for it.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) {
        return ".";
    }
    buffer[n] = '\0';
    return ParentFolder(std::string(buffer));
}

}  // namespace

// "/a/b" gives "/a", "/a" gives "/" and "a" gives ".". Both "/" and "." are their own parent,
// which is what ends the recursion in MakeFolders.
std::string ParentFolder(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

std::string InstallFolder() {
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (!g_installOverride.empty()) {
            return g_installOverride;
        }
    }
    const std::string fromEnv = FromEnvironment("STELLARO_INSTALL_DIR");
    if (!fromEnv.empty()) {
        return StripTrailingSlashes(fromEnv);
    }
    // A program at /usr/bin/x has the folder /usr/bin, whose parent leads to /usr/share/stellaro.
    // realpath fails when that folder does not exist, and the unresolved guess is returned.
    std::string guess = ParentFolder(ExecutableFolder()) + "/share/stellaro";
    char resolved[PATH_MAX];
    if (realpath(guess.c_str(), resolved) != nullptr) {
        return std::string(resolved);
    }
    return guess;
}

void SetInstallFolder(const std::string& path) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_installOverride = StripTrailingSlashes(path);
}

namespace {

// The user's home: $HOME, or without it the password database's entry of the
// effective user; never a shared folder such as /tmp. Empty when neither says.
std::string HomeFolder() {
    std::string home = FromEnvironment("HOME");
    if (!home.empty() && home[0] == '/') {
        return home;
    }
    passwd entry{};
    passwd* pEntry = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &pEntry) == 0 &&
        pEntry != nullptr && pEntry->pw_dir != nullptr && pEntry->pw_dir[0] == '/') {
        return pEntry->pw_dir;
    }
    return std::string();
}

}  // namespace

std::string UserConfigFolder() {
    std::string base = FromEnvironment("XDG_CONFIG_HOME");
    if (base.empty() || base[0] != '/') {
        // A relative XDG_CONFIG_HOME does not count: fall back to ~/.config.
        // With no home at all the path is relative to nothing shared: the
        // folder check refuses it rather than use /tmp.
        base = HomeFolder() + "/.config";
    }
    return StripTrailingSlashes(base) + "/stellaro";
}

std::string UserRuntimeFolder() {
    std::string runtime = StripTrailingSlashes(FromEnvironment("XDG_RUNTIME_DIR"));
    struct stat info {};
    std::string why;
    // The stat comes first because IsPrivateFolder accepts a folder that does not exist, and a
    // missing runtime folder must lead to the fallback.
    if (!runtime.empty() && runtime[0] == '/' && stat(runtime.c_str(), &info) == 0 &&
        IsPrivateFolder(runtime, &why)) {
        return runtime;
    }
    return UserConfigFolder();
}

bool IsPrivateFolder(const std::string& path, std::string* pWhy) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return true;  // made by the program itself, 0700
        }
        *pWhy = "the folder " + path + " cannot be examined: " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *pWhy = path + " is not a folder";
        return false;
    }
    if (info.st_uid != geteuid()) {
        *pWhy = "the folder " + path + " belongs to another user (uid " +
                std::to_string(info.st_uid) + ")";
        return false;
    }
    // Mode 0755 passes; 0775 and the 1777 of a shared folder do not.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        *pWhy = "others may write in the folder " + path;
        return false;
    }
    return true;
}

std::string UserHivePath() {
    return UserConfigFolder() + "/user.reg";
}

std::string MachineHivePath() {
    return InstallFolder() + "/machine.reg";
}

std::string UserHiveTemplatePath() {
    return InstallFolder() + "/user-template.reg";
}

bool MakeDataPath(wchar_t* dst, std::size_t nCapacity, const wchar_t* name) {
    if (nCapacity == 0) {
        return false;
    }
    const std::wstring folder = Utf8ToWide(InstallFolder());
    const int n = std::swprintf(dst, nCapacity, L"%ls/Data/%ls", folder.c_str(), name);
    // swprintf returns a negative number when the text does not fit, and may leave part of it in
    // dst, so the field is emptied.
    if (n < 0 || static_cast<std::size_t>(n) >= nCapacity) {
        dst[0] = L'\0';
        return false;
    }
    return true;
}

bool MakeFolders(const std::string& path, unsigned mode) {
    if (path.empty()) {
        return false;
    }
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    // Missing parents are made first, from the top down, with the same mode; a folder that exists
    // keeps its own.
    const std::string parent = ParentFolder(path);
    if (parent != path && !MakeFolders(parent, mode)) {
        return false;
    }
    // EEXIST counts as success, since another process may make the folder between the stat and
    // this call.
    return mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0 || errno == EEXIST;
}

int OpenRegularFile(const std::string& path, std::string* pError, bool* pbMissing) {
    *pbMissing = false;
    // Without blocking: the open of a pipe returns at once, and the type
    // check below refuses it before anything is read.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        *pbMissing = errno == ENOENT;
        *pError = std::string("cannot open the file: ") + std::strerror(errno);
        return -1;
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so the answer holds for the very file that will be
    // read even if the name is given to another.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        *pError = S_ISDIR(info.st_mode) ? "it is a folder, not a file"
                                        : "it is not a regular file (a pipe or a device)";
        return -1;
    }
    // Regular files never block; reads behave as without the flag, but clear
    // it all the same.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) {
        (void)fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

bool FollowLink(const std::string& linkOrPath, std::string* pPath, std::string* pError) {
    struct stat info {};
    // A path with nothing at it also passes through unchanged, so a first save can create the
    // file; only a link that cannot be resolved fails.
    if (lstat(linkOrPath.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        *pPath = linkOrPath;
        return true;
    }
    char* pTarget = realpath(linkOrPath.c_str(), nullptr);
    if (pTarget == nullptr) {
        *pError = "the file is a link that leads to no file: " + std::string(std::strerror(errno));
        return false;
    }
    *pPath = pTarget;
    std::free(pTarget);
    return true;
}

bool WriteAllBytes(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            // A write may take fewer bytes than asked: if 4 of 10 go out, the next round offers
            // the 6 from offset 4.
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            errno = ENOSPC;
            return false;
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool WriteWholeFile(const std::string& linkOrPath, const std::string& bytes, std::string* pError) {
    std::string path;
    if (!FollowLink(linkOrPath, &path, pError)) {
        *pError = linkOrPath + ": " + *pError;
        return false;
    }
    struct stat info {};
    mode_t mode = 0;
    if (stat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            *pError = path + (S_ISDIR(info.st_mode) ? " is a folder" : " is not a regular file");
            return false;
        }
        mode = info.st_mode & 07777;
    } else {
        // The umask can be read only by setting it, so it is put back at once; 022 gives a new
        // file 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    // In the same folder, so on the same file system, as rename requires. mkostemp fills in the
    // X's in temp itself, so temp then holds the real name.
    std::string temp = path + ".new-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        *pError = "cannot make a file in " + ParentFolder(path) + ": " + std::strerror(errno);
        return false;
    }
    // mkostemp makes the file private to its owner, hence the fchmod. The fsync comes before the
    // rename so that the name is not moved onto data still unwritten, and errno is taken before
    // close can change it.
    int nError = fchmod(fd, mode) == 0 && WriteAllBytes(fd, bytes) && fsync(fd) == 0 ? 0 : errno;
    if (close(fd) != 0 && nError == 0) {
        nError = errno;
    }
    bool bOk = nError == 0;
    if (!bOk) {
        *pError = "cannot write " + path + ": " + std::strerror(nError);
    }
    if (bOk && rename(temp.c_str(), path.c_str()) != 0) {
        *pError = "cannot replace " + path + ": " + std::strerror(errno);
        bOk = false;
    }
    if (!bOk) {
        unlink(temp.c_str());
    }
    return bOk;
}
