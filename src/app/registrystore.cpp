#include "app/registrystore.h"

#include <cwchar>
#include <string>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cwctype>

#include "base/numeric.h"
#include "base/skyconstants.h"
#include "base/timebase.h"
#include "catalogue/catalogues.h"
#include "catalogue/constellationfile.h"
#include "catalogue/namedobjectfile.h"
#include "ephemeris/bodies.h"
#include "ephemeris/moon.h"
#include "ephemeris/planet.h"
#include "ephemeris/sun.h"
#include "platform/messagebox.h"
#include "platform/registry.h"
#include "platform/widetext.h"
#include "projection/skyprojection.h"
#include "projection/viewtable.h"
#include "settings/skysettings.h"
#include "views/skyviews.h"

namespace {

const wchar_t* const KEY_ROOT = L"Software\\Orvane\\Stellaro";

// The key of each view's state (named by its row of the views' table), in
// the order they are loaded and saved.
struct ViewKey {
    int nKey;
    SkyView view;
};
constexpr ViewKey VIEW_KEYS[SKY_VIEW_COUNT] = {{KEY_EQUATORIAL, SkyView::Equatorial},
                                               {KEY_NORTH, SkyView::PolarNorth},
                                               {KEY_SOUTH, SkyView::PolarSouth},
                                               {KEY_HORIZON, SkyView::Horizon},
                                               {KEY_SKY, SkyView::Sky}};

// A path value's byte limit: the path field's 260 characters, two bytes each.
constexpr std::uint32_t PATH_VALUE_BYTES = SETTINGS_PATH_CHARS * 2;

// Opens one of the store's keys. A user's file gets the template's keys and
// values that it lacks when it is read (an upgrade keeps every setting), so
// a key missing here is one the template lacks too: the program was not
// installed. Say so and end.
HREGKEY OpenKeyOrDie(const wchar_t* path) {
    HREGKEY hKey = nullptr;
    if (RegOpenKey(REG_ROOT_CURRENT_USER, path, &hKey) ||
        (RegStartUserHiveAgain(path) && RegOpenKey(REG_ROOT_CURRENT_USER, path, &hKey))) {
        return hKey;
    }
    ShowMessageBox(L"Software Not Installed Correctly", L"Failure", MB_OK | MB_ICONSTOP);
    ExitProcessNow(1);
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

// The Files key's values and the path fields they hold, in the stored order.
struct PathValue {
    const wchar_t* name;
    wchar_t (CSkySettings::*field)[SETTINGS_PATH_CHARS];
};
constexpr PathValue PATH_VALUES[] = {
    {L"South", &CSkySettings::m_szSouthStarFile},
    {L"North", &CSkySettings::m_szNorthStarFile},
    {L"KnownObjects", &CSkySettings::m_szNamedObjectFile},
    {L"Constellations", &CSkySettings::m_szConstellationFile},
};

}  // namespace

CRegistryStore::CRegistryStore(const StoredObjects& objects) : m_objects(objects), m_szKeys{} {
    for (const ViewKey& key : VIEW_KEYS) {
        std::swprintf(m_szKeys[key.nKey], 48, L"%ls\\%ls", KEY_ROOT, RowOf(key.view).key);
    }
    std::swprintf(m_szKeys[KEY_GENERAL], 48, L"%ls", KEY_ROOT);
    std::swprintf(m_szKeys[KEY_FILES], 48, L"%ls\\Files", KEY_ROOT);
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

namespace {

// ---- values of the general key and the view keys ----

// A fixed-length text value of exactly nBytes bytes (nBytes / 2 characters,
// no terminator needed); false when it is missing or of another length.
bool LoadFixedText(HREGKEY hKey, const wchar_t* name, std::uint32_t nBytes, wchar_t* pText) {
    std::uint32_t nLength = nBytes;
    if (!RegQueryString(hKey, name, pText, &nLength) || nLength != nBytes) {
        return false;
    }
    pText[nBytes / 2] = L'\0';
    return true;
}

void SaveFixedText(HREGKEY hKey, const wchar_t* name, std::uint32_t nBytes, const wchar_t* text) {
    (void)RegSetString(hKey, name, text, nBytes);
}

bool LoadSigned(HREGKEY hKey, const wchar_t* name, std::int32_t* pValue) {
    std::uint32_t value = 0;
    if (!RegQueryDword(hKey, name, &value)) {
        return false;
    }
    *pValue = static_cast<std::int32_t>(value);
    return true;
}

void SaveSigned(HREGKEY hKey, const wchar_t* name, std::int32_t value) {
    (void)RegSetDword(hKey, name, static_cast<std::uint32_t>(value));
}

wchar_t Flag(int bOn) {
    return bOn != 0 ? L'1' : L'0';
}

int IsOn(wchar_t c) {
    return c == L'1' ? 1 : 0;
}

// A position value "%d %lf%c": degrees, minutes and the letter that directly
// follows them, one of szHemispheres. False for a text that does not give all
// three, or a place that is not on the Earth.
bool ReadPosition(const wchar_t* text, const wchar_t* szHemispheres, double dMaxDegrees,
                  int* pnDegrees, double* pdMinutes, wchar_t* pLetter) {
    if (!ReadDegreesMinutes(text, szHemispheres, pnDegrees, pdMinutes, pLetter)) {
        return false;
    }
    const double degrees = *pnDegrees + *pdMinutes / 60;
    return std::isfinite(*pdMinutes) && *pnDegrees >= 0 && *pdMinutes >= 0 && *pdMinutes < 60.5 &&
           degrees <= dMaxDegrees;
}

void FormatPosition(double angle, bool bLongitude, wchar_t* pText, std::size_t nCapacity) {
    const DegreesMinutes dm = SplitDegreesMinutes(angle);
    const wchar_t letter = bLongitude ? (dm.bNegative ? L'W' : L'E') : (dm.bNegative ? L'S' : L'N');
    std::swprintf(pText, nCapacity, bLongitude ? L"%03d %02.4f%lc" : L"%02d %02.4f%lc", dm.degrees,
                  dm.minutes, static_cast<wint_t>(letter));
}

// The view state of one renderer: "XPos", "YPos", "Scale". Values that would
// put the view where no drag or zoom can take it are refused, and the view
// keeps its own.
template <class TView>
void LoadPlanarView(HREGKEY hKey, TView& view, bool bCentred) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t zoom = 0;
    const bool bX = LoadSigned(hKey, L"XPos", &x);
    const bool bY = LoadSigned(hKey, L"YPos", &y);
    if (LoadSigned(hKey, L"Scale", &zoom) && zoom >= 3 && zoom <= 7) {
        view.m_nZoom = zoom;
    }
    const double scale = static_cast<double>(std::int64_t{1} << view.m_nZoom);
    if (bCentred) {
        const double cx = view.m_nWidth * scale / 2;
        const double cy = view.m_nHeight * scale / 2;
        if (bX && std::fabs(x - cx) <= view.m_dWidth64) {
            view.m_dPanX = x;
        }
        if (bY && std::fabs(y - cy) <= view.m_dHeight64) {
            view.m_dPanY = y;
        }
    } else {
        if (bX) {
            view.m_dPanX = x;  // the Equatorial map repeats: any horizontal pan is a place
        }
        if (bY && y <= 0 && y >= view.m_nHeight * scale - view.m_dHeight128) {
            view.m_dPanY = y;
        }
    }
}

template <class TView>
void SavePlanarView(HREGKEY hKey, const TView& view) {
    SaveSigned(hKey, L"XPos", TruncToInt32(view.m_dPanX));
    SaveSigned(hKey, L"YPos", TruncToInt32(view.m_dPanY));
    SaveSigned(hKey, L"Scale", view.m_nZoom);
}

void LoadHorizonView(HREGKEY hKey, CHorizonView& view) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t zoom = 0;
    if (LoadSigned(hKey, L"XPos", &x)) {
        // Hundredths of a degree; brought into one turn either way.
        view.m_dViewAzimuth = std::fmod(x * (sky::RAD_PER_DEG / 100), sky::TWO_PI);
    }
    if (LoadSigned(hKey, L"YPos", &y)) {
        view.m_dPanY = y;
    }
    if (LoadSigned(hKey, L"Scale", &zoom) && zoom >= 4 && zoom <= 7) {
        view.m_nZoom = zoom;
    }
}

void SaveHorizonView(HREGKEY hKey, CHorizonView& view) {
    if (view.m_dViewAzimuth < 0) {
        view.m_dViewAzimuth += sky::TWO_PI;  // the renderer keeps the increased value
    }
    SaveSigned(hKey, L"XPos", TruncToInt32(view.m_dViewAzimuth * (sky::DEG_PER_RAD * 100)));
    SaveSigned(hKey, L"YPos", TruncToInt32(view.m_dPanY));
    SaveSigned(hKey, L"Scale", view.m_nZoom);
}

}  // namespace

namespace {

// One view's state by the renderer's kind: the Equatorial map pans freely,
// the polar and Sky maps around their centre, the Horizon view by azimuth.
void LoadViewState(HREGKEY hKey, CEquatorialView& view) {
    LoadPlanarView(hKey, view, false);
}
void LoadViewState(HREGKEY hKey, CHorizonView& view) {
    LoadHorizonView(hKey, view);
}
template <class TView>
void LoadViewState(HREGKEY hKey, TView& view) {
    LoadPlanarView(hKey, view, true);
}
void SaveViewState(HREGKEY hKey, CHorizonView& view) {
    SaveHorizonView(hKey, view);
}
template <class TView>
void SaveViewState(HREGKEY hKey, TView& view) {
    SavePlanarView(hKey, view);
}

}  // namespace

// View states: "XPos", "YPos" and "Scale" of each view key.
bool CRegistryStore::LoadViewStates() {
    for (const ViewKey& key : VIEW_KEYS) {
        HREGKEY hKey = OpenKeyOrDie(m_szKeys[key.nKey]);
        if (m_objects.pViews != nullptr) {
            m_objects.pViews->With(key.view, [hKey](auto& view) { LoadViewState(hKey, view); });
        }
        RegCloseKey(hKey);
    }
    return true;
}

bool CRegistryStore::SaveViewStates() {
    for (const ViewKey& key : VIEW_KEYS) {
        HREGKEY hKey = OpenKeyOrDie(m_szKeys[key.nKey]);
        if (m_objects.pViews != nullptr) {
            m_objects.pViews->With(key.view, [hKey](auto& view) { SaveViewState(hKey, view); });
        }
        RegCloseKey(hKey);
    }
    return true;
}

// Layer switches: "Constellations", "Stars", "StarMag", "Planets", "SunMoon".
bool CRegistryStore::LoadLayerSwitches() {
    HREGKEY hKey = OpenKeyOrDie(m_szKeys[KEY_GENERAL]);
    wchar_t text[16];
    if (m_objects.catalogues.constellations != nullptr &&
        LoadFixedText(hKey, L"Constellations", 4, text)) {
        m_objects.catalogues.constellations->m_bShowNames =
            static_cast<unsigned char>(IsOn(text[0]));
        m_objects.catalogues.constellations->m_bShowZodiacSymbols =
            static_cast<unsigned char>(IsOn(text[1]));
    }
    if (m_objects.catalogues.namedObjects != nullptr && LoadFixedText(hKey, L"Stars", 4, text)) {
        m_objects.catalogues.namedObjects->m_bShowObjectNames = IsOn(text[0]);
        m_objects.catalogues.namedObjects->m_bShowObjectMarks = IsOn(text[1]);
    }
    std::int32_t threshold = 0;
    if (LoadSigned(hKey, L"StarMag", &threshold) && threshold >= 0 && threshold <= 255) {
        for (CSkyProjection* pBuffer : m_objects.buffers.All()) {
            pBuffer->m_nThreshold = threshold;
        }
    }
    if (LoadFixedText(hKey, L"Planets", 22, text)) {
        for (int i = 0; i < PLANET_COUNT; ++i) {
            CPlanet& planet = m_objects.bodies.Planets()[static_cast<std::size_t>(i)];
            planet.m_bShow = IsOn(text[i]);
            planet.m_bShowSymbol = static_cast<unsigned char>(IsOn(text[7]));
            planet.m_bShowName = static_cast<unsigned char>(IsOn(text[8]));
            planet.m_bShowCross = static_cast<unsigned char>(IsOn(text[9]));
        }
        const int table = text[10] - L'0';
        if (table >= 0 && table <= 2) {
            m_objects.settings.m_nPlanetTable = table;
        }
    }
    if (LoadFixedText(hKey, L"SunMoon", 10, text)) {
        m_objects.bodies.Sun().m_bShow = IsOn(text[0]);
        m_objects.bodies.Moon().m_bShow = IsOn(text[1]);
        for (CPlanet* pBody : {static_cast<CPlanet*>(&m_objects.bodies.Sun()),
                               static_cast<CPlanet*>(&m_objects.bodies.Moon())}) {
            pBody->m_bShowSymbol = static_cast<unsigned char>(IsOn(text[2]));
            pBody->m_bShowName = static_cast<unsigned char>(IsOn(text[3]));
            pBody->m_bShowCross = static_cast<unsigned char>(IsOn(text[4]));
        }
    }
    RegCloseKey(hKey);
    return true;
}

bool CRegistryStore::SaveLayerSwitches() {
    HREGKEY hKey = OpenKeyOrDie(m_szKeys[KEY_GENERAL]);
    if (m_objects.catalogues.constellations != nullptr) {
        const wchar_t text[2] = {Flag(m_objects.catalogues.constellations->m_bShowNames),
                                 Flag(m_objects.catalogues.constellations->m_bShowZodiacSymbols)};
        SaveFixedText(hKey, L"Constellations", 4, text);
    }
    if (m_objects.catalogues.namedObjects != nullptr) {
        const wchar_t text[2] = {Flag(m_objects.catalogues.namedObjects->m_bShowObjectNames),
                                 Flag(m_objects.catalogues.namedObjects->m_bShowObjectMarks)};
        SaveFixedText(hKey, L"Stars", 4, text);
    }
    SaveSigned(hKey, L"StarMag", m_objects.buffers.equatorial.m_nThreshold);
    wchar_t planets[11];
    for (int i = 0; i < PLANET_COUNT; ++i) {
        planets[i] = Flag(m_objects.bodies.Planets()[static_cast<std::size_t>(i)].m_bShow);
    }
    // The shared switches are taken from Neptune.
    const CPlanet& neptune = m_objects.bodies.Planets()[PLANET_NEPTUNE];
    planets[7] = Flag(neptune.m_bShowSymbol);
    planets[8] = Flag(neptune.m_bShowName);
    planets[9] = Flag(neptune.m_bShowCross);
    planets[10] = static_cast<wchar_t>(L'0' + m_objects.settings.m_nPlanetTable);
    SaveFixedText(hKey, L"Planets", 22, planets);
    // The Sun's and the Moon's shared switches are taken from the Moon.
    const wchar_t sunMoon[5] = {
        Flag(m_objects.bodies.Sun().m_bShow), Flag(m_objects.bodies.Moon().m_bShow),
        Flag(m_objects.bodies.Moon().m_bShowSymbol), Flag(m_objects.bodies.Moon().m_bShowName),
        Flag(m_objects.bodies.Moon().m_bShowCross)};
    SaveFixedText(hKey, L"SunMoon", 10, sunMoon);
    RegCloseKey(hKey);
    return true;
}

// General values: "Scales", "PosLat", "PosLong", "Port", "Baud", "SkyType".
bool CRegistryStore::LoadGeneral(int* pnView) {
    HREGKEY hKey = OpenKeyOrDie(m_szKeys[KEY_GENERAL]);
    wchar_t text[16];
    if (LoadFixedText(hKey, L"Scales", 18, text)) {
        for (int i = 0; i < SCALE_COUNT; ++i) {
            m_objects.settings.m_bScales[i] = IsOn(text[i]);
        }
    }
    int nDegrees = 0;
    double dMinutes = 0;
    wchar_t letter = 0;
    if (LoadFixedText(hKey, L"PosLat", 24, text) &&
        ReadPosition(text, L"NS", 90, &nDegrees, &dMinutes, &letter)) {
        m_objects.settings.SetLatitude(nDegrees, dMinutes, letter);
    }
    if (LoadFixedText(hKey, L"PosLong", 26, text) &&
        ReadPosition(text, L"EW", 180, &nDegrees, &dMinutes, &letter)) {
        m_objects.settings.SetLongitude(nDegrees, dMinutes, letter);
    }
    if (LoadFixedText(hKey, L"Port", 10, text)) {
        m_objects.settings.m_szPort.Set(text);
    }
    std::int32_t value = 0;
    if (LoadSigned(hKey, L"Baud", &value) && value > 0) {
        m_objects.settings.m_nBaud = value;
    }
    if (pnView != nullptr && LoadSigned(hKey, L"SkyType", &value)) {
        *pnView = value;  // outside 0..4 no view is shown until one is chosen
    }
    // A value of its own beside the others; missing means off.
    m_objects.settings.m_bNightVision =
        LoadSigned(hKey, L"NightVision", &value) && value == 1 ? 1 : 0;
    RegCloseKey(hKey);
    return true;
}

bool CRegistryStore::SaveGeneral(int nView) {
    HREGKEY hKey = OpenKeyOrDie(m_szKeys[KEY_GENERAL]);
    wchar_t text[40];
    for (int i = 0; i < SCALE_COUNT; ++i) {
        text[i] = Flag(m_objects.settings.m_bScales[i]);
    }
    SaveFixedText(hKey, L"Scales", 18, text);
    FormatPosition(m_objects.settings.m_dLatitude, false, text, 40);
    SaveFixedText(hKey, L"PosLat", 24, text);
    FormatPosition(m_objects.settings.m_dLongitude, true, text, 40);
    SaveFixedText(hKey, L"PosLong", 26, text);
    std::swprintf(text, 40, L"%ls", m_objects.settings.m_szPort.Value().data());
    SaveFixedText(hKey, L"Port", 10, text);
    SaveSigned(hKey, L"Baud", m_objects.settings.m_nBaud);
    SaveSigned(hKey, L"SkyType", nView);
    SaveSigned(hKey, L"NightVision", m_objects.settings.m_bNightVision);
    RegCloseKey(hKey);
    return true;
}

bool CRegistryStore::LoadFilePaths() {
    HREGKEY hKey = OpenKeyOrDie(m_szKeys[KEY_FILES]);
    for (const PathValue& value : PATH_VALUES) {
        LoadPath(hKey, value.name, m_objects.settings.*value.field);
    }
    RegCloseKey(hKey);
    return true;
}

bool CRegistryStore::SaveFilePaths() {
    HREGKEY hKey = OpenKeyOrDie(m_szKeys[KEY_FILES]);
    for (const PathValue& value : PATH_VALUES) {
        SavePath(hKey, value.name, m_objects.settings.*value.field);
    }
    RegCloseKey(hKey);
    return true;
}

StoredObjects StoredObjectsOf(const SkyObjects& sky, CSkyViews* pViews) {
    return {sky.settings, sky.catalogues, sky.bodies, sky.buffers, pViews};
}
