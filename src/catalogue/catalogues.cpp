/*
 * Loads and frees the program's catalogue tables, and carries the user's display choices from one
 * set of tables to another. TakeChoices copies the switches and the shown state of each entry out
 * of the loaded tables; after a new Read, RestoreChoices applies them to whatever entries the new
 * files hold. Entries are matched by abbreviation or name, not by index, so a file with another
 * order or length still works. The faint stars are also published through an atomic pointer for
 * the passes, which dictates the order of steps when they are read or released.
 */
#include "catalogue/catalogues.h"

#include <cstddef>
#include <map>
#include <optional>

#include "settings/skysettings.h"

void Catalogues::Read(const CSkySettings& settings) {
    northStars = std::make_unique<CStarFile>(settings.m_szNorthStarFile);
    southStars = std::make_unique<CStarFile>(settings.m_szSouthStarFile);
    constellations = std::make_unique<CConstellationFile>(settings.m_szConstellationFile);
    namedObjects = std::make_unique<CNamedObjectFile>(settings.m_szNamedObjectFile);
}

void Catalogues::Release() {
    northStars.reset();
    southStars.reset();
    constellations.reset();
    namedObjects.reset();
    deepSky.reset();
    // Cleared before the table is destroyed, so that a later load of this pointer cannot yield a
    // freed object.
    m_pFaintOfPasses.store(nullptr, std::memory_order_release);
    faintStars.reset();
}

std::vector<std::string> Catalogues::ReadSkyData(const std::string& folder, bool bFaintStars) {
    std::vector<std::string> problems;
    deepSky = std::make_unique<CDeepSkyFile>(folder + "/DeepSky.sky");
    // An absent file is not reported as a problem; only one that is there but has a fault adds a
    // message.
    if (!deepSky->Problem().empty() && !deepSky->Absent()) {
        problems.push_back("DeepSky.sky: " + deepSky->Problem());
    }
    if (bFaintStars) {
        for (std::string& problem : ReadFaintStars(folder)) {
            problems.push_back(std::move(problem));
        }
    }
    return problems;
}

std::vector<std::string> Catalogues::ReadFaintStars(const std::string& folder) {
    if (faintStars != nullptr) {
        return {};  // read once: the passes may be reading this one
    }
    faintStars = std::make_unique<CFaintStarFile>(folder + "/FaintStars.sky");
    // Published only once the constructor has finished; the release order lets a thread that loads
    // the pointer with acquire see the complete table.
    m_pFaintOfPasses.store(faintStars.get(), std::memory_order_release);
    if (!faintStars->Problem().empty() && !faintStars->Absent()) {
        return {"FaintStars.sky: " + faintStars->Problem()};
    }
    return {};
}

namespace {

// The flags chosen for each key, in the order they came.
class CPickQueue {
  public:
    // Keys may repeat, so each keeps a list of flags. With picks X on and X off, Next("X") gives
    // true, then false, then none.
    explicit CPickQueue(const std::vector<CatalogueChoices::Pick>& picks) {
        for (const CatalogueChoices::Pick& pick : picks) {
            m_byKey[pick.key].push_back(pick.bOn);
        }
    }
    // The next flag chosen for a key; none once its choices are used up.
    std::optional<bool> Next(const std::string& key) {
        auto it = m_byKey.find(key);
        // The key is looked up first, so an unknown one adds nothing to m_next; for a known key,
        // m_next[key] starts at 0 on first use.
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

CatalogueChoices Catalogues::TakeChoices() const {
    CatalogueChoices choices;
    if (constellations != nullptr) {
        choices.bConstellations = true;
        choices.bShowNames = constellations->m_bShowNames;
        choices.bShowZodiacSymbols = constellations->m_bShowZodiacSymbols;
        ForEachConstellation(*constellations, [&choices](int, const char* abbreviation, const char*,
                                                         std::uint32_t flags) {
            choices.figures.push_back({abbreviation, (flags & CF_SHOWN) != 0});
        });
    }
    if (namedObjects != nullptr) {
        choices.bNamedObjects = true;
        choices.bShowObjectNames = namedObjects->m_bShowObjectNames;
        choices.bShowObjectMarks = namedObjects->m_bShowObjectMarks;
        ForEachNamedObject(*namedObjects,
                           [&choices](int, std::int32_t shown, const char* name, double, double) {
                               // Only the value 1 counts as on, and RestoreChoices compares by the
                               // same test.
                               choices.objects.push_back({name, shown == 1});
                           });
    }
    return choices;
}

void Catalogues::RestoreChoices(const CatalogueChoices& choices) {
    if (choices.bConstellations && constellations != nullptr) {
        CConstellationFile& table = *constellations;
        table.m_bShowNames = choices.bShowNames;
        table.m_bShowZodiacSymbols = choices.bShowZodiacSymbols;
        CPickQueue picks(choices.figures);
        ForEachConstellation(
            table, [&](int nIndex, const char* abbreviation, const char*, std::uint32_t flags) {
                // Taken for every entry, even one that needs no change, so that repeated keys stay
                // in step with their flags. An entry with no flag left keeps the state its file
                // gave it.
                const std::optional<bool> bOn = picks.Next(abbreviation);
                // The table is changed by toggling, so an entry already in the chosen state must
                // be left alone or it would flip to the opposite.
                if (bOn && *bOn != ((flags & CF_SHOWN) != 0)) {
                    table.ToggleShown(nIndex);
                }
            });
    }
    if (choices.bNamedObjects && namedObjects != nullptr) {
        CNamedObjectFile& table = *namedObjects;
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
