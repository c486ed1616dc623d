#include "app/settingsfile.h"

#include <cwchar>
#include <string>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cwctype>
#include <initializer_list>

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

SettingsFile::SettingsFile(const StoredObjects& objects) : m_objects(objects), m_szKeys{} {
    // Each view's key is named by its row of the table of views.
    for (const SkyViewRow& row : SKY_VIEW_ROWS) {
        std::swprintf(m_szKeys[ViewKeyIndex(row.view)], 48, L"%ls\\%ls", KEY_ROOT, row.key);
    }
    std::swprintf(m_szKeys[KEY_GENERAL], 48, L"%ls", KEY_ROOT);
    std::swprintf(m_szKeys[KEY_FILES], 48, L"%ls\\Files", KEY_ROOT);
}

bool SettingsFile::LoadAll(int* pnView) {
    LoadViewStates();
    LoadGeneral(pnView);
    return LoadFilePaths();
}

bool SettingsFile::SaveAll(int nView) {
    SaveViewStates();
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

// A terminated text longer than a value's fixed form, of at most nMaxBytes
// bytes with its terminator.
bool LoadLongText(HREGKEY hKey, const wchar_t* name, std::uint32_t nMaxBytes, wchar_t* pText) {
    std::uint32_t nLength = nMaxBytes;
    if (!RegQueryString(hKey, name, pText, &nLength) || nLength < 4 || nLength > nMaxBytes ||
        pText[nLength / 2 - 1] != L'\0') {
        pText[0] = L'\0';
        return false;
    }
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

// "%02d %02.4f%lc" (three degree digits for a longitude) as the C locale
// writes it, whatever the process's locale: the minutes with a point.
void FormatPosition(double angle, bool bLongitude, wchar_t* pText, std::size_t nCapacity) {
    const DegreesMinutes dm = SplitDegreesMinutes(angle);
    const wchar_t letter = bLongitude ? (dm.bNegative ? L'W' : L'E') : (dm.bNegative ? L'S' : L'N');
    char minutes[64];
    const std::to_chars_result end = std::to_chars(minutes, minutes + sizeof(minutes) - 1,
                                                   dm.minutes, std::chars_format::fixed, 4);
    *end.ptr = '\0';
    std::swprintf(pText, nCapacity, bLongitude ? L"%03d %s%lc" : L"%02d %s%lc", dm.degrees, minutes,
                  static_cast<wint_t>(letter));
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
    const int nWidest = bCentred ? view.WidestDiscZoom() : 7;
    if (LoadSigned(hKey, L"Scale", &zoom) && zoom >= 3 && zoom <= nWidest) {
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
    // In the units of the layout the view was made in, whatever its size now.
    const auto [x, y] = view.StoredPan();
    SaveSigned(hKey, L"XPos", TruncToInt32(x));
    SaveSigned(hKey, L"YPos", TruncToInt32(y));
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
bool SettingsFile::LoadViewStates() {
    for (const SkyViewRow& row : SKY_VIEW_ROWS) {
        HREGKEY hKey = OpenKeyOrDie(m_szKeys[ViewKeyIndex(row.view)]);
        if (m_objects.pViews != nullptr) {
            m_objects.pViews->With(row.view, [hKey](auto& view) { LoadViewState(hKey, view); });
        }
        RegCloseKey(hKey);
    }
    return true;
}

bool SettingsFile::SaveViewStates() {
    for (const SkyViewRow& row : SKY_VIEW_ROWS) {
        HREGKEY hKey = OpenKeyOrDie(m_szKeys[ViewKeyIndex(row.view)]);
        if (m_objects.pViews != nullptr) {
            m_objects.pViews->With(row.view, [hKey](auto& view) { SaveViewState(hKey, view); });
        }
        RegCloseKey(hKey);
    }
    return true;
}

namespace {

// What a value's round trip reads and writes: the store's objects and the
// view index, which the window keeps.
struct StoreContext {
    const StoredObjects& objects;
    int* pnView;  // loading: where the stored index goes, or none
    int nView;    // saving
};

// A value as stored: a DWORD, or a text of a fixed number of bytes.
struct ValueData {
    std::int32_t number = 0;
    wchar_t text[SETTINGS_PORT_CHARS] = {};  // the longest text, the port's
};

// One value of the general key: its name, its form (a DWORD, or a text of
// exactly nTextBytes bytes), and the two halves of its round trip. load
// runs for a value present in its form, missing (when there is one) for any
// other; save gives the value, or false for none (a table that does not
// exist).
struct StoredValue {
    const wchar_t* name;
    std::uint32_t nTextBytes;  // 0: a DWORD
    // Above 0: a longer text is kept as a terminated text of its own
    // length, of at most this many bytes with its terminator (the port's
    // device paths); a text that fits keeps the fixed form.
    std::uint32_t nLongTextBytes;
    void (*load)(const StoreContext& c, const ValueData& v);
    bool (*save)(const StoreContext& c, ValueData* pValue);
    void (*missing)(const StoreContext& c) = nullptr;
};

// A switch of the settings as a DWORD of its own. A missing value means
// ON_WHEN_MISSING; a stored one means on when it is 1 (off by default) or
// anything but 0 (on by default).
template <auto MEMBER, int ON_WHEN_MISSING>
constexpr StoredValue SwitchValue(const wchar_t* name) {
    return {name,
            0,
            0,
            [](const StoreContext& c, const ValueData& v) {
                c.objects.settings.*MEMBER =
                    ON_WHEN_MISSING == 1 ? (v.number == 0 ? 0 : 1) : (v.number == 1 ? 1 : 0);
            },
            [](const StoreContext& c, ValueData* pValue) {
                pValue->number = c.objects.settings.*MEMBER;
                return true;
            },
            [](const StoreContext& c) { c.objects.settings.*MEMBER = ON_WHEN_MISSING; }};
}

void PutFlags(ValueData* pValue, std::initializer_list<int> flags) {
    std::size_t i = 0;
    for (const int bOn : flags) {
        pValue->text[i++] = Flag(bOn);
    }
}

// Every value of the general key in the order they are read and written:
// the layer switches, then the chart's scales, the place, the GPS port and
// speed, the view, night vision, the time mode and local time.
const StoredValue GENERAL_VALUES[] = {
    {L"Constellations", 4, 0,
     [](const StoreContext& c, const ValueData& v) {
         if (CConstellationFile* pTable = c.objects.catalogues.constellations.get()) {
             pTable->m_bShowNames = static_cast<unsigned char>(IsOn(v.text[0]));
             pTable->m_bShowZodiacSymbols = static_cast<unsigned char>(IsOn(v.text[1]));
         }
     },
     [](const StoreContext& c, ValueData* pValue) {
         const CConstellationFile* pTable = c.objects.catalogues.constellations.get();
         if (pTable != nullptr) {
             PutFlags(pValue, {pTable->m_bShowNames, pTable->m_bShowZodiacSymbols});
         }
         return pTable != nullptr;
     }},
    {L"Stars", 4, 0,
     [](const StoreContext& c, const ValueData& v) {
         if (CNamedObjectFile* pTable = c.objects.catalogues.namedObjects.get()) {
             pTable->m_bShowObjectNames = IsOn(v.text[0]);
             pTable->m_bShowObjectMarks = IsOn(v.text[1]);
         }
     },
     [](const StoreContext& c, ValueData* pValue) {
         const CNamedObjectFile* pTable = c.objects.catalogues.namedObjects.get();
         if (pTable != nullptr) {
             PutFlags(pValue, {pTable->m_bShowObjectNames, pTable->m_bShowObjectMarks});
         }
         return pTable != nullptr;
     }},
    {L"StarMag", 0, 0,
     [](const StoreContext& c, const ValueData& v) {
         if (v.number >= 0 && v.number <= 255) {
             c.objects.buffers.SetThreshold(v.number);
         }
     },
     [](const StoreContext& c, ValueData* pValue) {
         pValue->number = c.objects.buffers.equatorial.m_nThreshold;
         return true;
     }},
    // Each planet's switch, then the switches the seven share, then the
    // Planets window's table.
    {L"Planets", 22, 0,
     [](const StoreContext& c, const ValueData& v) {
         for (int i = 0; i < PLANET_COUNT; ++i) {
             CPlanet& planet = c.objects.bodies.Planets()[static_cast<std::size_t>(i)];
             planet.m_bShow = IsOn(v.text[i]);
             planet.m_bShowSymbol = static_cast<unsigned char>(IsOn(v.text[7]));
             planet.m_bShowName = static_cast<unsigned char>(IsOn(v.text[8]));
             planet.m_bShowCross = static_cast<unsigned char>(IsOn(v.text[9]));
         }
         const int table = v.text[10] - L'0';
         if (table >= 0 && table <= 2) {
             c.objects.settings.m_nPlanetTable = table;
         }
     },
     [](const StoreContext& c, ValueData* pValue) {
         for (int i = 0; i < PLANET_COUNT; ++i) {
             pValue->text[i] =
                 Flag(c.objects.bodies.Planets()[static_cast<std::size_t>(i)].m_bShow);
         }
         // The shared switches are taken from Neptune.
         const CPlanet& neptune = c.objects.bodies.Planets()[PLANET_NEPTUNE];
         pValue->text[7] = Flag(neptune.m_bShowSymbol);
         pValue->text[8] = Flag(neptune.m_bShowName);
         pValue->text[9] = Flag(neptune.m_bShowCross);
         pValue->text[10] = static_cast<wchar_t>(L'0' + c.objects.settings.m_nPlanetTable);
         return true;
     }},
    {L"SunMoon", 10, 0,
     [](const StoreContext& c, const ValueData& v) {
         CSun& sun = c.objects.bodies.Sun();
         CMoon& moon = c.objects.bodies.Moon();
         sun.m_bShow = IsOn(v.text[0]);
         moon.m_bShow = IsOn(v.text[1]);
         for (CPlanet* pBody : {static_cast<CPlanet*>(&sun), static_cast<CPlanet*>(&moon)}) {
             pBody->m_bShowSymbol = static_cast<unsigned char>(IsOn(v.text[2]));
             pBody->m_bShowName = static_cast<unsigned char>(IsOn(v.text[3]));
             pBody->m_bShowCross = static_cast<unsigned char>(IsOn(v.text[4]));
         }
     },
     [](const StoreContext& c, ValueData* pValue) {
         // The Sun's and the Moon's shared switches are taken from the Moon.
         const CMoon& moon = c.objects.bodies.Moon();
         PutFlags(pValue, {c.objects.bodies.Sun().m_bShow, moon.m_bShow, moon.m_bShowSymbol,
                           moon.m_bShowName, moon.m_bShowCross});
         return true;
     }},
    {L"Scales", 18, 0,
     [](const StoreContext& c, const ValueData& v) {
         for (int i = 0; i < SCALE_COUNT; ++i) {
             c.objects.settings.m_scales[i] = IsOn(v.text[i]);
         }
     },
     [](const StoreContext& c, ValueData* pValue) {
         for (int i = 0; i < SCALE_COUNT; ++i) {
             pValue->text[i] = Flag(c.objects.settings.m_scales[i]);
         }
         return true;
     }},
    {L"PosLat", 24, 0,
     [](const StoreContext& c, const ValueData& v) {
         int nDegrees = 0;
         double dMinutes = 0;
         wchar_t letter = 0;
         if (ReadPosition(v.text, L"NS", 90, &nDegrees, &dMinutes, &letter)) {
             c.objects.settings.SetLatitude(nDegrees, dMinutes, letter);
         }
     },
     [](const StoreContext& c, ValueData* pValue) {
         FormatPosition(c.objects.settings.m_dLatitude, false, pValue->text, 40);
         return true;
     }},
    {L"PosLong", 26, 0,
     [](const StoreContext& c, const ValueData& v) {
         int nDegrees = 0;
         double dMinutes = 0;
         wchar_t letter = 0;
         if (ReadPosition(v.text, L"EW", 180, &nDegrees, &dMinutes, &letter)) {
             c.objects.settings.SetLongitude(nDegrees, dMinutes, letter);
         }
     },
     [](const StoreContext& c, ValueData* pValue) {
         FormatPosition(c.objects.settings.m_dLongitude, true, pValue->text, 40);
         return true;
     }},
    {L"Port", 10, SETTINGS_PORT_CHARS * 2,
     [](const StoreContext& c, const ValueData& v) { c.objects.settings.m_port.Set(v.text); },
     [](const StoreContext& c, ValueData* pValue) {
         std::swprintf(pValue->text, SETTINGS_PORT_CHARS, L"%ls",
                       c.objects.settings.m_port.Value().data());
         return true;
     }},
    {L"Baud", 0, 0,
     [](const StoreContext& c, const ValueData& v) {
         if (v.number > 0) {
             c.objects.settings.m_nBaud = v.number;
         }
     },
     [](const StoreContext& c, ValueData* pValue) {
         pValue->number = c.objects.settings.m_nBaud;
         return true;
     }},
    // Outside 0..4 no view is shown until one is chosen.
    {L"SkyType", 0, 0,
     [](const StoreContext& c, const ValueData& v) {
         if (c.pnView != nullptr) {
             *c.pnView = v.number;
         }
     },
     [](const StoreContext& c, ValueData* pValue) {
         pValue->number = c.nView;
         return true;
     }},
    // Switches of their own beside the others, each on or off.
    SwitchValue<&CSkySettings::m_bNightVision, 0>(L"NightVision"),
    // The time mode the program starts in; missing means real time, the
    // sky of now.
    SwitchValue<&CSkySettings::m_bRealTime, 1>(L"RealTime"),
    // Local time beside universal time; missing means universal time alone.
    SwitchValue<&CSkySettings::m_bLocalTime, 0>(L"LocalTime"),
    // Names placed so that none overlaps another; missing means on.
    SwitchValue<&CSkySettings::m_bTidyLabels, 1>(L"TidyLabels"),
    // The deep-sky objects drawn; missing means on.
    SwitchValue<&CSkySettings::m_bDeepSky, 1>(L"DeepSky"),
    // The time bar over the chart; missing means folded away.
    SwitchValue<&CSkySettings::m_bTimeBar, 0>(L"TimeBar"),
};

}  // namespace

bool SettingsFile::LoadGeneral(int* pnView) {
    const StoreContext context{m_objects, pnView, 0};
    HREGKEY hKey = OpenKeyOrDie(m_szKeys[KEY_GENERAL]);
    for (const StoredValue& value : GENERAL_VALUES) {
        ValueData data;
        const bool bPresent =
            value.nTextBytes == 0
                ? LoadSigned(hKey, value.name, &data.number)
                : LoadFixedText(hKey, value.name, value.nTextBytes, data.text) ||
                      (value.nLongTextBytes > 0 &&
                       LoadLongText(hKey, value.name, value.nLongTextBytes, data.text));
        if (bPresent) {
            value.load(context, data);
        } else if (value.missing != nullptr) {
            value.missing(context);
        }
    }
    RegCloseKey(hKey);
    return true;
}

bool SettingsFile::SaveGeneral(int nView) {
    const StoreContext context{m_objects, nullptr, nView};
    HREGKEY hKey = OpenKeyOrDie(m_szKeys[KEY_GENERAL]);
    for (const StoredValue& value : GENERAL_VALUES) {
        ValueData data;
        if (!value.save(context, &data)) {
            continue;
        }
        const auto nTextBytes = static_cast<std::uint32_t>(std::wcslen(data.text) * 2);
        if (value.nTextBytes == 0) {
            SaveSigned(hKey, value.name, data.number);
        } else if (value.nLongTextBytes > 0 && nTextBytes > value.nTextBytes) {
            SaveFixedText(hKey, value.name, nTextBytes + 2, data.text);  // with its terminator
        } else {
            SaveFixedText(hKey, value.name, value.nTextBytes, data.text);
        }
    }
    RegCloseKey(hKey);
    return true;
}

bool SettingsFile::LoadFilePaths() {
    HREGKEY hKey = OpenKeyOrDie(m_szKeys[KEY_FILES]);
    for (const PathValue& value : PATH_VALUES) {
        LoadPath(hKey, value.name, m_objects.settings.*value.field);
    }
    RegCloseKey(hKey);
    return true;
}

bool SettingsFile::SaveFilePaths() {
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
