#include "catalogue/catalogues.h"

#include <cstddef>
#include <map>
#include <optional>

#include "catalogue/constellationfile.h"
#include "catalogue/namedobjectfile.h"
#include "catalogue/starfile.h"
#include "settings/skysettings.h"

CStarFile* g_pNorthStars = nullptr;
CStarFile* g_pSouthStars = nullptr;
CConstellationFile* g_pConstellations = nullptr;
CNamedObjectFile* g_pNamedObjects = nullptr;

void CreateCatalogueTables() {
    g_pNorthStars = new CStarFile(g_settings.m_szNorthStarFile);
    g_pSouthStars = new CStarFile(g_settings.m_szSouthStarFile);
    g_pConstellations = new CConstellationFile(g_settings.m_szConstellationFile);
    g_pNamedObjects = new CNamedObjectFile(g_settings.m_szNamedObjectFile);
}

void ReleaseCatalogueTables() {
    delete g_pNorthStars;
    g_pNorthStars = nullptr;
    delete g_pSouthStars;
    g_pSouthStars = nullptr;
    delete g_pConstellations;
    g_pConstellations = nullptr;
    delete g_pNamedObjects;
    g_pNamedObjects = nullptr;
}

namespace {

// The flags chosen for each key, in the order they came.
class CPickQueue {
  public:
    explicit CPickQueue(const std::vector<CatalogueChoices::Pick>& picks) {
        for (const CatalogueChoices::Pick& pick : picks) {
            m_byKey[pick.key].push_back(pick.bOn);
        }
    }
    // The next flag chosen for a key; none once its choices are used up.
    std::optional<bool> Next(const std::string& key) {
        auto it = m_byKey.find(key);
        if (it == m_byKey.end() || m_next[key] >= it->second.size()) {
            return std::nullopt;
        }
        return it->second[m_next[key]++];
    }

  private:
    std::map<std::string, std::vector<bool>> m_byKey;
    std::map<std::string, std::size_t> m_next;
};

}  // namespace

CatalogueChoices TakeCatalogueChoices() {
    CatalogueChoices choices;
    if (g_pConstellations != nullptr) {
        choices.bConstellations = true;
        choices.bShowNames = g_pConstellations->m_bShowNames;
        choices.bShowZodiacSymbols = g_pConstellations->m_bShowZodiacSymbols;
        ForEachConstellation(*g_pConstellations, [&choices](int, const char* abbreviation,
                                                            const char*, std::uint32_t flags) {
            choices.figures.push_back({abbreviation, (flags & CF_SHOWN) != 0});
        });
    }
    if (g_pNamedObjects != nullptr) {
        choices.bNamedObjects = true;
        choices.bShowObjectNames = g_pNamedObjects->m_bShowObjectNames;
        choices.bShowObjectMarks = g_pNamedObjects->m_bShowObjectMarks;
        ForEachNamedObject(*g_pNamedObjects,
                           [&choices](int, std::int32_t shown, const char* name, double, double) {
                               choices.objects.push_back({name, shown == 1});
                           });
    }
    return choices;
}

void RestoreCatalogueChoices(const CatalogueChoices& choices) {
    if (choices.bConstellations && g_pConstellations != nullptr) {
        CConstellationFile& table = *g_pConstellations;
        table.m_bShowNames = choices.bShowNames;
        table.m_bShowZodiacSymbols = choices.bShowZodiacSymbols;
        CPickQueue picks(choices.figures);
        ForEachConstellation(
            table, [&](int nIndex, const char* abbreviation, const char*, std::uint32_t flags) {
                const std::optional<bool> bOn = picks.Next(abbreviation);
                if (bOn && *bOn != ((flags & CF_SHOWN) != 0)) {
                    table.ToggleShown(nIndex);
                }
            });
    }
    if (choices.bNamedObjects && g_pNamedObjects != nullptr) {
        CNamedObjectFile& table = *g_pNamedObjects;
        table.m_bShowObjectNames = choices.bShowObjectNames;
        table.m_bShowObjectMarks = choices.bShowObjectMarks;
        CPickQueue picks(choices.objects);
        ForEachNamedObject(table,
                           [&](int nIndex, std::int32_t shown, const char* name, double, double) {
                               const std::optional<bool> bOn = picks.Next(name);
                               if (bOn && *bOn != (shown == 1)) {
                                   table.ToggleObject(nIndex);
                               }
                           });
    }
}
