#pragma once
// Helpers shared by the tests: a temporary folder, a message-box recorder,
// a recording message target.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/messagebox.h"
#include "platform/messages.h"

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class CTempFolder {
  public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

std::string ReadTextFile(const std::string& path);
// The installation's template of the user's hive: the seven keys, no values.
std::string UserHiveTemplate();
// The build tree's staged installation folder, and the bundled catalogues.
std::string StagedInstallation();
std::string BundledCatalogue(const std::string& name);
void WriteTextFile(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);
// True under continuous integration (CI=true), where missing test data fails.
bool RunningInCi();
std::vector<std::string> FolderEntries(const std::string& path);
// Points the registry at a user hive in the folder whose port map sends
// COM5: to a device (a pseudo-terminal) and COM6: to a file that is not there,
// and "gpsd" to an address when one is given.
void UsePortMap(const CTempFolder& folder, const std::string& com5Device,
                const std::string& gpsdAddress = std::string());

// The time zone of a test's choice (a TZ text) while it lives, the
// process's own after.
class CZoneOverride {
  public:
    explicit CZoneOverride(const char* tz);
    ~CZoneOverride();
    CZoneOverride(const CZoneOverride&) = delete;
    CZoneOverride& operator=(const CZoneOverride&) = delete;

  private:
    bool m_bHad = false;
    std::string m_previous;
};

// Records every message box and answers with the scripted results in turn
// (then IDOK). Installs itself while it lives.
class CRecordingSink : public IMessageSink {
  public:
    CRecordingSink();
    ~CRecordingSink() override;
    int Show(const MessageBoxRequest& request) override;
    void Answer(int nResult) { m_answers.push_back(nResult); }
    std::vector<MessageBoxRequest> requests;

  private:
    std::vector<int> m_answers;
};

// Records messages posted from any thread; tests wait for a code to arrive.
class CRecordingTarget : public CMessageTarget {
  public:
    bool Post(const Message& msg) override;
    std::vector<unsigned> Codes() const;
    // Waits until a message with the code has arrived nCount times.
    bool WaitFor(unsigned code, int nCount = 1,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

  private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_arrived;
    std::vector<unsigned> m_codes;
};
