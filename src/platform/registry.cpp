#include "platform/registry.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/widetext.h"

struct RegKey {
    RegRoot root;
    std::string path;
};

namespace {

struct RootState {
    bool bLoaded = false;
    bool bDirty = false;
    CHive hive;
};

std::mutex g_lock;
bool g_bConfigured = false;
std::string g_userPath;
std::string g_machinePath;
std::string g_templatePath;
bool g_bReadOnly = false;
// Why the user's settings may not be saved, found when they were read: a
// folder that is not the user's alone, a file the user may not read (never
// saved over). Empty when they may.
std::string g_saveRefusal;
RootState g_roots[2] = {RootState{false, false, CHive("HKEY_CURRENT_USER")},
                        RootState{false, false, CHive("HKEY_LOCAL_MACHINE")}};

void ConfigureDefaultsLocked() {
    if (!g_bConfigured) {
        g_userPath = UserHivePath();
        g_machinePath = MachineHivePath();
        g_templatePath = UserHiveTemplatePath();
        g_bConfigured = true;
    }
}

std::string Timestamp() {
    const UtcDateTime now = PlatformClock().Now();
    char text[40];
    std::snprintf(text, sizeof(text), "%04d%02d%02dT%02d%02d%02dZ", now.year, now.month, now.day,
                  now.hour, now.minute, now.second);
    return text;
}

// Moves a damaged hive out of the way under a name no file has yet.
std::string SetAside(const std::string& path) {
    const std::string base = path + ".damaged-" + Timestamp();
    std::string aside = base;
    for (int n = 1; access(aside.c_str(), F_OK) == 0 && n < 1000; ++n) {
        aside = base + "-" + std::to_string(n);
    }
    if (rename(path.c_str(), aside.c_str()) != 0) {
        return std::string();
    }
    return aside;
}

CHive TemplateHive(const std::string& rootName) {
    CHive hive(rootName);
    std::string error;
    bool bMissing = false;
    if (!LoadHiveFile(g_templatePath, &hive, &error, &bMissing)) {
        return CHive(rootName);  // no template: no keys, the program reports it
    }
    return hive;
}

void Warn(const std::string& text) {
    const std::wstring wide = Utf8ToWide(text);
    ShowMessageBox(wide.c_str(), L"Stellaro", MB_OK | MB_ICONEXCLAMATION);
}

// The user's hive replaced by the template's (templateHive): its file
// (unless it is missing) is set aside under a new name and the template's
// settings are written in its place. problem says what was wrong with it.
// Called with g_lock held; the warning is shown after the lock is released.
void StartUserHiveAgainLocked(CHive templateHive, const std::string& problem, bool bMissing,
                              std::string* pWarning) {
    RootState& state = g_roots[REG_ROOT_CURRENT_USER];
    const std::string& path = g_userPath;
    state.hive = std::move(templateHive);
    state.bDirty = false;
    if (g_bReadOnly) {
        // Only reading: the template's defaults, and no file made or moved.
        if (!bMissing) {
            *pWarning = "Your settings file " + problem + ":\n" + path +
                        "\n\nThe default settings are used; the file is left as it is.";
        }
        return;
    }
    if (!bMissing) {
        const std::string aside = SetAside(path);
        *pWarning =
            "Your settings file " + problem + ":\n" + path + "\n\n" +
            (aside.empty() ? std::string("It could not be moved aside and is left as it is.")
                           : "It has been kept as\n" + aside) +
            "\n\nStellaro starts again from its default settings.";
        if (aside.empty()) {
            return;  // never overwrite a file we could not keep
        }
    }
    if (state.hive.Keys().empty()) {
        return;  // no template to seed from: nothing to write
    }
    MakeFolders(ParentFolder(path), 0700);
    std::string saveError;
    if (!SaveHiveFile(path, state.hive, &saveError) && pWarning->empty()) {
        *pWarning = "Your settings file cannot be created:\n" + path + "\n" + saveError;
    }
}

// Keys and values of the template that the user's hive lacks (a release
// that adds one, the serial ports' names, a file cut short) come back from
// the template, to be saved with it; everything the user's hive holds stays
// as it is. Only a file that does not parse is set aside.
void RestoreTemplateValuesLocked(RootState& state) {
    const CHive templateHive = TemplateHive(state.hive.RootName());
    for (const HiveKey& key : templateHive.Keys()) {
        if (!state.hive.HasKey(key.path)) {
            state.hive.EnsureKey(key.path);
            state.bDirty = true;
        }
        for (const HiveValue& value : key.values) {
            if (state.hive.FindValue(key.path, value.name) == nullptr) {
                state.hive.SetValue(key.path, value);
                state.bDirty = true;
            }
        }
    }
}

// Reads a root's hive file. Called with g_lock held; the warning box is shown
// after the lock is released (*pWarning).
void LoadRootLocked(RegRoot root, std::string* pWarning) {
    RootState& state = g_roots[root];
    state.bLoaded = true;
    state.bDirty = false;
    const std::string& path = root == REG_ROOT_CURRENT_USER ? g_userPath : g_machinePath;
    const std::string rootName = state.hive.RootName();
    CHive hive(rootName);
    std::string error;
    bool bMissing = false;
    // Settings in a folder another user made, or may write in, could be
    // anyone's: the defaults are used instead, and nothing is saved there.
    if (root == REG_ROOT_CURRENT_USER && !IsPrivateFolder(ParentFolder(path), &g_saveRefusal)) {
        state.hive = TemplateHive(rootName);
        *pWarning = "Your settings folder is not yours alone: " + g_saveRefusal +
                    ".\n\nStellaro runs on its default settings and saves nothing there.";
        return;
    }
    if (LoadHiveFile(path, &hive, &error, &bMissing)) {
        state.hive = std::move(hive);
        if (root == REG_ROOT_CURRENT_USER) {
            RestoreTemplateValuesLocked(state);
        }
        return;
    }
    if (root == REG_ROOT_LOCAL_MACHINE) {
        state.hive = CHive(rootName);
        if (!bMissing) {
            *pWarning = "The installation's settings file cannot be read:\n" + path + "\n" + error;
        }
        return;
    }
    // A file the user may not read is no damage: a permission is wrong, and
    // the file is left as it is, never set aside or saved over.
    if (!bMissing && faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0 && errno == EACCES) {
        state.hive = TemplateHive(rootName);
        g_saveRefusal = "you may not read the file, so it is not saved over";
        *pWarning = "Your settings file cannot be read (" + std::string(std::strerror(EACCES)) +
                    "):\n" + path +
                    "\n\nStellaro runs on its default settings, leaves the file as it is and "
                    "saves nothing over it.";
        return;
    }
    // The current user: a missing hive is a first start; a damaged one is kept aside.
    StartUserHiveAgainLocked(TemplateHive(rootName), "cannot be read (" + error + ")", bMissing,
                             pWarning);
}

RootState& Root(RegRoot root, std::string* pWarning) {
    ConfigureDefaultsLocked();
    if (!g_roots[root].bLoaded) {
        LoadRootLocked(root, pWarning);
    }
    return g_roots[root];
}

bool ValidRoot(RegRoot root) {
    return root == REG_ROOT_CURRENT_USER || root == REG_ROOT_LOCAL_MACHINE;
}

}  // namespace

bool RegOpenKey(RegRoot root, const wchar_t* path, HREGKEY* phKey) {
    *phKey = nullptr;
    if (!ValidRoot(root) || path == nullptr) {
        return false;
    }
    const std::string keyPath = WideToUtf8(path);
    std::string warning;
    bool bExists = false;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        bExists = Root(root, &warning).hive.HasKey(keyPath);
    }
    if (!warning.empty()) {
        Warn(warning);
    }
    if (!bExists) {
        return false;
    }
    *phKey = new RegKey{root, keyPath};
    return true;
}

void RegCloseKey(HREGKEY hKey) {
    delete hKey;
}

bool RegStartUserHiveAgain(const wchar_t* missingKey) {
    const std::string keyPath = WideToUtf8(missingKey);
    std::string warning;
    bool bStarted = false;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        RootState& state = Root(REG_ROOT_CURRENT_USER, &warning);
        CHive templateHive = TemplateHive(state.hive.RootName());
        // Nothing to mend, or the installation itself lacks the key.
        if (!state.hive.HasKey(keyPath) && templateHive.HasKey(keyPath)) {
            StartUserHiveAgainLocked(std::move(templateHive), "has no key " + keyPath, false,
                                     &warning);
            bStarted = true;
        }
    }
    if (!warning.empty()) {
        Warn(warning);  // also what a first read of the file had to say
    }
    return bStarted;
}

bool RegQueryValue(HREGKEY hKey, const wchar_t* name, std::uint32_t* pType, void* pData,
                   std::uint32_t* pnBytes) {
    if (hKey == nullptr || name == nullptr || pnBytes == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> guard(g_lock);
    const HiveValue* pValue = g_roots[hKey->root].hive.FindValue(hKey->path, WideToUtf8(name));
    if (pValue == nullptr) {
        return false;
    }
    const auto nLength = static_cast<std::uint32_t>(pValue->data.size());
    if (pType != nullptr) {
        *pType = pValue->type;
    }
    if (pData == nullptr) {
        *pnBytes = nLength;
        return true;
    }
    if (nLength > *pnBytes) {
        *pnBytes = nLength;
        return false;
    }
    if (nLength > 0) {
        std::memcpy(pData, pValue->data.data(), nLength);
    }
    *pnBytes = nLength;
    return true;
}

bool RegSetValue(HREGKEY hKey, const wchar_t* name, std::uint32_t type, const void* pData,
                 std::uint32_t nBytes) {
    if (hKey == nullptr || name == nullptr || (pData == nullptr && nBytes > 0) ||
        nBytes > REG_MAX_VALUE_BYTES) {
        return false;
    }
    HiveValue value;
    value.name = WideToUtf8(name);
    value.type = type;
    const auto* pBytes = static_cast<const std::uint8_t*>(pData);
    value.data.assign(pBytes, pBytes + nBytes);
    std::lock_guard<std::mutex> guard(g_lock);
    RootState& state = g_roots[hKey->root];
    if (!state.hive.SetValue(hKey->path, value)) {
        return false;
    }
    state.bDirty = true;
    return true;
}

bool RegQueryDword(HREGKEY hKey, const wchar_t* name, std::uint32_t* pValue) {
    std::uint8_t bytes[4];
    std::uint32_t nBytes = sizeof(bytes);
    std::uint32_t type = 0;
    if (!RegQueryValue(hKey, name, &type, bytes, &nBytes) || type != REG_TYPE_DWORD ||
        nBytes != 4) {
        return false;
    }
    *pValue = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
              (static_cast<std::uint32_t>(bytes[2]) << 16) |
              (static_cast<std::uint32_t>(bytes[3]) << 24);
    return true;
}

bool RegSetDword(HREGKEY hKey, const wchar_t* name, std::uint32_t value) {
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    return RegSetValue(hKey, name, REG_TYPE_DWORD, bytes, 4);
}

bool RegSetString(HREGKEY hKey, const wchar_t* name, const wchar_t* text, std::uint32_t nBytes) {
    if (nBytes > REG_MAX_VALUE_BYTES) {
        return false;
    }
    const std::size_t nChars = (nBytes + 1) / 2;
    const std::size_t nText = text != nullptr ? BoundedLength(text, nChars) : 0;
    std::vector<std::uint16_t> units = WideToUtf16(text, nText);
    units.resize(nChars, 0);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(nChars * 2);
    for (const std::uint16_t u : units) {
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    bytes.resize(nBytes);
    return RegSetValue(hKey, name, REG_TYPE_SZ, bytes.data(), nBytes);
}

bool RegQueryString(HREGKEY hKey, const wchar_t* name, wchar_t* pText, std::uint32_t* pnBytes) {
    if (pText == nullptr || pnBytes == nullptr) {
        return false;
    }
    const std::uint32_t nCapacity = *pnBytes;
    std::uint32_t nLength = 0;
    std::uint32_t type = 0;
    if (!RegQueryValue(hKey, name, &type, nullptr, &nLength) || type != REG_TYPE_SZ) {
        return false;
    }
    if (nLength > nCapacity) {
        *pnBytes = nLength;
        return false;
    }
    std::vector<std::uint8_t> bytes(nLength);
    if (!RegQueryValue(hKey, name, &type, bytes.data(), &nLength)) {
        return false;
    }
    std::vector<std::uint16_t> units(nLength / 2);
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    const std::wstring wide = Utf16ToWide(units.data(), units.size());
    const std::size_t nRoom = nCapacity / 2;
    const std::size_t n = wide.size() < nRoom ? wide.size() : nRoom;
    for (std::size_t i = 0; i < n; ++i) {
        pText[i] = wide[i];
    }
    if (n < nRoom) {
        pText[n] = L'\0';
    }
    *pnBytes = nLength;
    return true;
}

bool RegFlush(RegRoot root, std::string* pError) {
    if (!ValidRoot(root)) {
        return false;
    }
    std::lock_guard<std::mutex> guard(g_lock);
    RootState& state = g_roots[root];
    if (!state.bLoaded || !state.bDirty) {
        return true;
    }
    if (g_bReadOnly) {
        if (pError != nullptr) {
            *pError = "the settings are open for reading only";
        }
        return false;
    }
    const std::string& path = root == REG_ROOT_CURRENT_USER ? g_userPath : g_machinePath;
    if (root == REG_ROOT_CURRENT_USER && !g_saveRefusal.empty()) {
        if (pError != nullptr) {
            *pError = path + ": " + g_saveRefusal + "; nothing is saved";
        }
        return false;
    }
    MakeFolders(ParentFolder(path), 0700);
    std::string error;
    if (!SaveHiveFile(path, state.hive, &error)) {
        if (pError != nullptr) {
            *pError = path + ": " + error;
        }
        return false;
    }
    state.bDirty = false;
    return true;
}

void RegConfigure(const std::string& userHive, const std::string& machineHive,
                  const std::string& userTemplate) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_userPath = userHive;
    g_machinePath = machineHive;
    g_templatePath = userTemplate;
    g_saveRefusal.clear();
    g_bConfigured = true;
    for (RootState& state : g_roots) {
        state.bLoaded = false;
        state.bDirty = false;
        state.hive = CHive(state.hive.RootName());
    }
}

void RegSetReadOnly(bool bReadOnly) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_bReadOnly = bReadOnly;
}

void RegUseDefaultPaths() {
    RegConfigure(UserHivePath(), MachineHivePath(), UserHiveTemplatePath());
}
