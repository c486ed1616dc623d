#include "settings/registrystore.h"

#include <cwchar>
#include <string>

#include "platform/messagebox.h"
#include "platform/registry.h"
#include "platform/widetext.h"
#include "settings/skysettings.h"

namespace {

const wchar_t* const KEY_ROOT = L"Software\\Orvane\\Stellaro";
const wchar_t* const KEY_SUFFIXES[KEY_COUNT] = {
    L"\\Equatorial", L"\\North", L"\\South", L"\\Horizon", L"\\Sky", L"", L"\\Files"};

// A path value's byte limit: the path field's 260 characters, two bytes each.
constexpr std::uint32_t PATH_VALUE_BYTES = SETTINGS_PATH_CHARS * 2;

// Opens one of the store's keys. A key that is not there means the program
// was not installed: say so and end.
HREGKEY OpenKeyOrDie(const wchar_t* path) {
    HREGKEY hKey = nullptr;
    if (!RegOpenKey(REG_ROOT_CURRENT_USER, path, &hKey)) {
        ShowMessageBox(L"Software Not Installed Correctly", L"Failure", MB_OK | MB_ICONSTOP);
        ExitProcessNow(1);
    }
    return hKey;
}

// Reads a path value into a path field; a value that is missing, is not a
// text, or does not fit the field with its terminator leaves the field as it was.
void LoadPath(HREGKEY hKey, const wchar_t* name, wchar_t* field) {
    wchar_t text[SETTINGS_PATH_CHARS + 1] = {};
    std::uint32_t nBytes = PATH_VALUE_BYTES;
    if (!RegQueryString(hKey, name, text, &nBytes)) {
        return;
    }
    text[SETTINGS_PATH_CHARS] = L'\0';
    if (BoundedLength(text, SETTINGS_PATH_CHARS) >= SETTINGS_PATH_CHARS) {
        return;  // no room left for the terminator
    }
    CopyWide(field, SETTINGS_PATH_CHARS, text);
}

void SavePath(HREGKEY hKey, const wchar_t* name, const wchar_t* field) {
    const std::size_t nChars = BoundedLength(field, SETTINGS_PATH_CHARS - 1);
    (void)RegSetString(hKey, name, field, static_cast<std::uint32_t>((nChars + 1) * 2));
}

}  // namespace

CRegistryStore::CRegistryStore() : m_szKeys{} {
    for (int i = 0; i < KEY_COUNT; ++i) {
        std::swprintf(m_szKeys[i], 48, L"%ls%ls", KEY_ROOT, KEY_SUFFIXES[i]);
    }
}

bool CRegistryStore::LoadAll(int* pnView) {
    LoadViewStates();
    LoadLayerSwitches();
    LoadGeneral(pnView);
    return LoadFilePaths();
}

bool CRegistryStore::SaveAll(int nView) {
    SaveViewStates();
    SaveLayerSwitches();
    SaveGeneral(nView);
    SaveFilePaths();
    // One value that cannot be written is ignored; a hive that cannot be
    // written at all would lose every setting, so the user hears of it.
    std::string error;
    if (!RegFlush(REG_ROOT_CURRENT_USER, &error)) {
        const std::wstring text = L"Your settings could not be saved:\n" + Utf8ToWide(error);
        ShowMessageBox(text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// The groups whose values live in objects that are not built yet open
// their keys all the same, so a hive without them is refused at once.
// View states: "XPos", "YPos" and "Scale" of each view key, in the order
// Equatorial, Polar - North, Polar - South, Horizon, Sky, held by the renderers.
bool CRegistryStore::LoadViewStates() {
    for (int i = KEY_EQUATORIAL; i <= KEY_SKY; ++i) {
        RegCloseKey(OpenKeyOrDie(m_szKeys[i]));
    }
    return true;
}

bool CRegistryStore::SaveViewStates() {
    for (int i = KEY_EQUATORIAL; i <= KEY_SKY; ++i) {
        RegCloseKey(OpenKeyOrDie(m_szKeys[i]));
    }
    return true;
}

// Layer switches: "Constellations", "Stars", "StarMag", "Planets", "SunMoon",
// held by the catalogue tables, the projection buffers and the bodies.
bool CRegistryStore::LoadLayerSwitches() {
    RegCloseKey(OpenKeyOrDie(m_szKeys[KEY_GENERAL]));
    return true;
}

bool CRegistryStore::SaveLayerSwitches() {
    RegCloseKey(OpenKeyOrDie(m_szKeys[KEY_GENERAL]));
    return true;
}

// General values: "Scales", "PosLat", "PosLong", "Port", "Baud", "SkyType".
bool CRegistryStore::LoadGeneral(int* pnView) {
    (void)pnView;
    RegCloseKey(OpenKeyOrDie(m_szKeys[KEY_GENERAL]));
    return true;
}

bool CRegistryStore::SaveGeneral(int nView) {
    (void)nView;
    RegCloseKey(OpenKeyOrDie(m_szKeys[KEY_GENERAL]));
    return true;
}

bool CRegistryStore::LoadFilePaths() {
    HREGKEY hKey = OpenKeyOrDie(m_szKeys[KEY_FILES]);
    LoadPath(hKey, L"South", g_settings.m_szSouthStarFile);
    LoadPath(hKey, L"North", g_settings.m_szNorthStarFile);
    LoadPath(hKey, L"KnownObjects", g_settings.m_szNamedObjectFile);
    LoadPath(hKey, L"Constellations", g_settings.m_szConstellationFile);
    RegCloseKey(hKey);
    return true;
}

bool CRegistryStore::SaveFilePaths() {
    HREGKEY hKey = OpenKeyOrDie(m_szKeys[KEY_FILES]);
    SavePath(hKey, L"South", g_settings.m_szSouthStarFile);
    SavePath(hKey, L"North", g_settings.m_szNorthStarFile);
    SavePath(hKey, L"KnownObjects", g_settings.m_szNamedObjectFile);
    SavePath(hKey, L"Constellations", g_settings.m_szConstellationFile);
    RegCloseKey(hKey);
    return true;
}
