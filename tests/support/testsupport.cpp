/*
 * Gives tests their temporary folders, file access, recorded messages and process-wide overrides.
 * The folder, the message sink and the time zone are tied to objects: the constructor makes or
 * installs the thing and the destructor removes or resets it, so the object must outlive the code
 * under test. UsePortMap has no such object, and its registry paths stay in force after it
 * returns.
 */
#include "support/testsupport.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/registry.h"

namespace {

// Works from the leaves up, because rmdir removes only an empty folder.
void RemoveTree(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (dir != nullptr) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            const std::string child = path + "/" + name;
            struct stat info {};
            // lstat does not follow links, so a link to a folder is itself unlinked and the folder
            // it points to keeps its contents.
            if (lstat(child.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
                RemoveTree(child);
            } else {
                unlink(child.c_str());
            }
        }
        closedir(dir);
    }
    rmdir(path.c_str());
}

}  // namespace

CTempFolder::CTempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/stellaro-test-XXXXXX";
    // mkdtemp writes the final name over the six X's, so it needs a writable buffer with its own
    // terminator.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    // An empty path records that no folder was made, and the destructor then removes nothing.
    m_path = made != nullptr ? std::string(made) : std::string();
}

CTempFolder::~CTempFolder() {
    if (!m_path.empty()) {
        RemoveTree(m_path);
    }
}

// Binary mode keeps carriage returns as they are. A file that cannot be opened reads as an empty
// string.
std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string UserHiveTemplate() {
    return ReadTextFile(STELLARO_USER_TEMPLATE);
}

std::string StagedInstallation() {
    return STELLARO_STAGED_INSTALLATION;
}

std::string BundledCatalogue(const std::string& name) {
    return std::string(STELLARO_DATA_FOLDER) + "/" + name;
}

// The stream is closed on return, so a reader opened afterwards sees the whole text.
void WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Only the exact text "true" counts; "1" does not.
bool RunningInCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

bool FileExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

std::vector<std::string> FolderEntries(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    // readdir promises no order, so sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

CRecordingSink::CRecordingSink() {
    SetMessageSink(this);
}

// Resets to no sink, not to an earlier one, so two recorders must not overlap.
CRecordingSink::~CRecordingSink() {
    SetMessageSink(nullptr);
}

int CRecordingSink::Show(const MessageBoxRequest& request) {
    requests.push_back(request);
    // Prepared answers are used up in order, one a box; with one answer prepared, the second box
    // gets IDOK.
    if (m_answers.empty()) {
        return IDOK;
    }
    const int nAnswer = m_answers.front();
    m_answers.erase(m_answers.begin());
    return nAnswer;
}

bool CRecordingTarget::Post(const Message& msg) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_codes.push_back(msg.code);
    }
    // Notifying after the lock is released lets a woken waiter take it at once.
    m_arrived.notify_all();
    return true;
}

std::vector<unsigned> CRecordingTarget::Codes() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_codes;
}

bool CRecordingTarget::WaitFor(unsigned code, int nCount, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> guard(m_lock);
    // Counts all codes recorded so far, so a message posted before the call also satisfies it. The
    // result is false if the count is still short at the timeout.
    return m_arrived.wait_for(
        guard, timeout, [&] { return std::count(m_codes.begin(), m_codes.end(), code) >= nCount; });
}

void UsePortMap(const CTempFolder& folder, const std::string& com5Device,
                const std::string& gpsdAddress) {
    // COM6 is mapped to a path where this function creates nothing, for tests of a port that
    // cannot be opened. An empty address leaves the gpsd entry out altogether.
    WriteTextFile(folder.File("user.reg"),
                  "Windows Registry Editor Version 5.00\n"
                  "[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\Ports]\n"
                  "\"COM5:\"=\"" +
                      com5Device + "\"\n\"COM6:\"=\"" + folder.File("no-such-device") + "\"\n" +
                      (gpsdAddress.empty() ? "" : "\"gpsd\"=\"" + gpsdAddress + "\"\n"));
    RegConfigure(folder.File("user.reg"), folder.File("machine.reg"), folder.File("none.reg"));
}

CZoneOverride::CZoneOverride(const char* tz) {
    const char* previous = std::getenv("TZ");
    m_bHad = previous != nullptr;
    // Copied before setenv, which may invalidate the pointer getenv returned.
    m_previous = m_bHad ? previous : "";
    setenv("TZ", tz, 1);
    tzset();
}

CZoneOverride::~CZoneOverride() {
    // An unset TZ means the system's zone but an empty one means UTC, so the two are restored
    // differently. tzset then makes the C library read the variable again.
    if (m_bHad) {
        setenv("TZ", m_previous.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}
