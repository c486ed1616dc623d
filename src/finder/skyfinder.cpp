/*
 * Builds a searchable list of sky targets from the bodies and the catalogues, and answers a typed
 * text with its best matches. The loading methods fill SkyTarget records and pass them to Add,
 * which indexes their names under SearchKey twice: in m_byKey for exact look-up while loading, and
 * in m_keys for the scan in Complete. Both hold indexes into m_targets, so targets must not be
 * reordered or removed. A star found in both the named objects and the designated stars is merged
 * through StarNamed, whichever table is loaded first. PlaceOf and the text functions then give a
 * target's coordinates for display.
 */
#include "finder/skyfinder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "catalogue/constellationfile.h"
#include "catalogue/datafile.h"
#include "catalogue/deepskyfile.h"
#include "catalogue/faintstarfile.h"
#include "catalogue/namedobjectfile.h"
#include "ephemeris/bodies.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// Ranks: what a short text most likely means comes first.
constexpr int RANK_BODY = 0;
constexpr int RANK_NAMED_STAR = 1;
constexpr int RANK_CONSTELLATION = 2;
constexpr int RANK_MESSIER = 3;
constexpr int RANK_STAR = 4;
constexpr int RANK_DEEP_SKY = 5;

// The catalogue's three letters of each Greek letter, its name and the
// letter itself (UTF-8).
struct GreekLetter {
    const char* abbreviation;
    const char* name;
    const char* letter;
};
// The two-letter entries match because Trimmed takes off the padding first, as in "nu  Sco".
constexpr GreekLetter GREEK[] = {
    {"alp", "alpha", "α"}, {"bet", "beta", "β"},    {"gam", "gamma", "γ"},
    {"del", "delta", "δ"}, {"eps", "epsilon", "ε"}, {"zet", "zeta", "ζ"},
    {"eta", "eta", "η"},   {"the", "theta", "θ"},   {"iot", "iota", "ι"},
    {"kap", "kappa", "κ"}, {"lam", "lambda", "λ"},  {"mu", "mu", "μ"},
    {"nu", "nu", "ν"},     {"xi", "xi", "ξ"},       {"omi", "omicron", "ο"},
    {"pi", "pi", "π"},     {"rho", "rho", "ρ"},     {"sig", "sigma", "σ"},
    {"tau", "tau", "τ"},   {"ups", "upsilon", "υ"}, {"phi", "phi", "φ"},
    {"chi", "chi", "χ"},   {"psi", "psi", "ψ"},     {"ome", "omega", "ω"},
};

// Compares plain ASCII ranges, so the locale has no say and the bytes of a UTF-8 letter count as
// neither letter nor digit.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A designation as the star table writes it: three characters of a Greek
// letter's abbreviation (or another letter), one of a component's digit,
// three of the constellation: "alp CMa", "alp1Cen", "nu  Sco".
struct Designation {
    const GreekLetter* pGreek = nullptr;
    std::string letter;     // when it is not a Greek one
    std::string component;  // "1", "2" or empty
    std::string constellation;
};

std::string Trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" .");
    // A text of only spaces and dots has no first character to keep, and substr would throw on
    // npos.
    if (a == std::string::npos) {
        return std::string();
    }
    return s.substr(a, s.find_last_not_of(" .") - a + 1);
}

Designation SplitDesignation(const std::string& text) {
    Designation d;
    // Padding to seven characters makes the fixed positions below exist even in a short text.
    // "alp1Cen" splits into "alp", "1" and "Cen"; "61  Cyg" into "61", no component and "Cyg".
    const std::string padded = (text + "       ").substr(0, 7);
    d.letter = Trimmed(padded.substr(0, 3));
    d.component = IsDigit(padded[3]) ? padded.substr(3, 1) : std::string();
    d.constellation = Trimmed(text.size() > 4 ? text.substr(4) : std::string());
    for (const GreekLetter& g : GREEK) {
        if (d.letter == g.abbreviation) {
            // Points into the constant table, so the pointer stays good after the function
            // returns.
            d.pGreek = &g;
        }
    }
    return d;
}

// "α CMa", "α1 Cen", "61 Cyg".
std::string DesignationShown(const Designation& d) {
    const std::string letter = d.pGreek != nullptr ? d.pGreek->letter : d.letter;
    return letter + d.component + " " + d.constellation;
}

// Every spelling it answers to: "alp CMa", "alpha CMa", "α CMa".
std::vector<std::string> DesignationSpellings(const Designation& d) {
    if (d.pGreek == nullptr) {
        return {DesignationShown(d)};
    }
    return {std::string(d.pGreek->abbreviation) + d.component + " " + d.constellation,
            std::string(d.pGreek->name) + d.component + " " + d.constellation, DesignationShown(d)};
}

}  // namespace

// Stored names and typed texts both pass through here, so they meet in the same form. Only a space
// between a letter and a digit goes: "ngc 224" becomes "ngc224", but "61 cyg" keeps its space.
std::string SearchKey(const std::string& text) {
    const std::string folded = FoldedName(text);
    std::string key;
    for (std::size_t i = 0; i < folded.size(); ++i) {
        // "m 31" reads as "m31": no space between a catalogue's letters and its number.
        if (folded[i] == ' ' && i > 0 && i + 1 < folded.size() && IsLetter(folded[i - 1]) &&
            IsDigit(folded[i + 1])) {
            continue;
        }
        key.push_back(folded[i]);
    }
    return key;
}

std::size_t CSkyFinder::Add(SkyTarget target) {
    m_targets.push_back(std::move(target));
    const std::size_t index = m_targets.size() - 1;
    // The argument has been moved from, so the names are read back from the stored target.
    AddKey(m_targets[index].name, index);
    for (const std::string& alias : m_targets[index].aliases) {
        AddKey(alias, index);
    }
    for (const std::string& spelling : m_targets[index].spellings) {
        AddKey(spelling, index);
    }
    return index;
}

void CSkyFinder::AddKey(const std::string& name, std::size_t target) {
    std::string key = SearchKey(name);
    if (key.empty()) {
        return;
    }
    std::vector<std::size_t>& targets = m_byKey[key];
    // An alias and a spelling often give the same key; each pair of key and target is kept once.
    // Different targets may share a key.
    if (std::find(targets.begin(), targets.end(), target) != targets.end()) {
        return;
    }
    targets.push_back(target);
    // The map made its own copy of the key above, so the string can be moved now.
    m_keys.push_back({std::move(key), target});
}

// Returns the earliest added star with this key, or null, and writes *pTarget only when it finds
// one. With bNoMagnitude set it passes over stars that already have a magnitude, which leaves
// those from the named objects that no designated star has joined yet.
SkyTarget* CSkyFinder::StarNamed(const std::string& key, bool bNoMagnitude, std::size_t* pTarget) {
    const auto it = m_byKey.find(key);
    if (it == m_byKey.end()) {
        return nullptr;
    }
    for (const std::size_t target : it->second) {
        const SkyTarget& t = m_targets[target];
        if (t.kind == TargetKind::Star && !(bNoMagnitude && t.magnitude)) {
            *pTarget = target;
            return &m_targets[target];
        }
    }
    return nullptr;
}

void CSkyFinder::AddBodies() {
    for (int b = 0; b < BODY_COUNT; ++b) {
        SkyTarget t;
        t.kind = TargetKind::Body;
        std::string name;
        for (const wchar_t* p = BODY_NAMES[b]; *p != L'\0'; ++p) {
            // Narrows each character by a plain cast, which keeps the name intact only while it is
            // ASCII.
            name.push_back(static_cast<char>(*p));
        }
        t.name = name;
        t.kindText = b == BODY_SUN ? "the Sun" : b == BODY_MOON ? "the Moon" : "planet";
        // The index takes the place of fixed coordinates: PlaceOf uses it to read the body's
        // current position.
        t.body = b;
        t.rank = RANK_BODY;
        Add(std::move(t));
    }
}

void CSkyFinder::AddConstellations(CConstellationFile& table) {
    double ra = 0;
    double dec = 0;
    // Three letters and the terminating zero.
    char abbreviation[4] = {};
    const char* name = nullptr;
    for (bool bMore = table.GetFirstLabel(&ra, &dec, abbreviation, &name); bMore;
         bMore = table.GetNextLabel(&ra, &dec, abbreviation, &name)) {
        SkyTarget t;
        t.kind = TargetKind::Constellation;
        // Without a name the abbreviation serves as both name and alias, and AddKey drops the
        // second, equal key.
        t.name = name != nullptr ? name : abbreviation;
        t.aliases = {abbreviation};
        t.kindText = "constellation";
        t.ra = ra;
        t.dec = dec;
        t.rank = RANK_CONSTELLATION;
        Add(std::move(t));
    }
}

void CSkyFinder::AddNamedObjects(CNamedObjectFile& table) {
    ForEachNamedObject(table, [this](int, std::int32_t, const char* name, double ra, double dec) {
        // A name a designated star already carries joins that star.
        std::size_t nStar = 0;
        // Any star counts here, with or without a magnitude, so a name repeated within this table
        // is also added only once.
        if (StarNamed(SearchKey(name), false, &nStar) != nullptr) {
            return;
        }
        SkyTarget t;
        t.kind = TargetKind::Star;
        t.name = name;
        t.kindText = "star";
        t.ra = ra;
        t.dec = dec;
        t.rank = RANK_NAMED_STAR;
        Add(std::move(t));
    });
}

void CSkyFinder::AddDesignatedStars(const CFaintStarFile& stars) {
    for (const DesignatedStar& s : stars.Designated()) {
        const Designation d = SplitDesignation(s.designation);
        SkyTarget t;
        t.kind = TargetKind::Star;
        t.kindText = "star";
        t.ra = s.ra;
        t.dec = s.dec;
        // Stored in hundredths of a magnitude: -146 gives -1.46.
        t.magnitude = s.centiMagnitude / 100.0;
        t.name = s.name.empty() ? DesignationShown(d) : s.name;
        t.rank = s.name.empty() ? RANK_STAR : RANK_NAMED_STAR;
        if (!s.name.empty()) {
            t.aliases.push_back(DesignationShown(d));
        }
        t.spellings = DesignationSpellings(d);
        // A named star added before takes this one's designations and magnitude.
        std::size_t target = 0;
        // Asking for a star without a magnitude lets a named object be joined once. A second
        // designated star of the same name finds it taken and becomes a target of its own.
        SkyTarget* pOther = StarNamed(SearchKey(t.name), true, &target);
        if (pOther != nullptr) {
            // The earlier target keeps its name, rank and coordinates.
            pOther->magnitude = t.magnitude;
            pOther->aliases.insert(pOther->aliases.end(), t.aliases.begin(), t.aliases.end());
            pOther->spellings.insert(pOther->spellings.end(), t.spellings.begin(),
                                     t.spellings.end());
            // The alias needs no key of its own, since DesignationShown is also among the
            // spellings.
            for (const std::string& spelling : t.spellings) {
                AddKey(spelling, target);
            }
        } else {
            Add(std::move(t));
        }
    }
}

void CSkyFinder::AddDeepSky(const CDeepSkyFile& objects) {
    for (const DeepSkyObject& o : objects.Objects()) {
        SkyTarget t;
        t.kind = TargetKind::DeepSky;
        t.name = o.Label();
        // A Messier object can be shown under another label, so its catalogue designation is kept
        // as an alias to remain findable.
        if (o.messier != 0 && o.designation != t.name) {
            t.aliases.push_back(o.designation);
        }
        for (const std::string& n : o.names) {
            if (n != t.name) {
                t.aliases.push_back(n);
            }
        }
        t.kindText = DeepSkyKindName(o.kind);
        t.ra = o.ra;
        t.dec = o.dec;
        if (o.HasMagnitude()) {
            t.magnitude = o.Magnitude();
        }
        t.rank = o.messier != 0 ? RANK_MESSIER : RANK_DEEP_SKY;
        Add(std::move(t));
    }
}

// Scans every key and returns at most nMost targets, best first. The pointers lead into m_targets,
// which the finder owns; an empty key gives an empty result.
std::vector<const SkyTarget*> CSkyFinder::Complete(const std::string& text,
                                                   std::size_t nMost) const {
    const std::string key = SearchKey(text);
    std::vector<const SkyTarget*> result;
    if (key.empty()) {
        return result;
    }
    // Each target once, with its best kind of match: 0 a whole name, 1 a name's start, 2 a word's
    // start.
    std::map<std::size_t, int> best;
    for (const Key& k : m_keys) {
        int how = -1;
        if (k.key == key) {
            how = 0;
        } else if (k.key.compare(0, key.size(), key) == 0) {
            how = 1;
        } else if (k.key.find(" " + key) != std::string::npos) {
            // The leading space ties the match to the start of a later word: "major" finds "ursa
            // major", while "31" does not find "m31".
            how = 2;
        }
        if (how >= 0) {
            // A target can match through several names; emplace leaves an existing entry alone,
            // and the lower, better value then replaces it.
            auto [it, bNew] = best.emplace(k.target, how);
            if (!bNew && how < it->second) {
                it->second = how;
            }
        }
    }
    std::vector<std::size_t> order;
    order.reserve(best.size());
    for (const auto& [target, how] : best) {
        order.push_back(target);
    }
    // The kind of match outweighs the rank: a deep-sky object whose whole name was typed, (0, 5),
    // precedes a planet whose name only starts so, (1, 0). Then the brighter comes first, with 99
    // putting targets of unknown magnitude behind. The index settles what is left, so the order is
    // the same each time.
    std::sort(order.begin(), order.end(), [this, &best](std::size_t a, std::size_t b) {
        const SkyTarget& ta = m_targets[a];
        const SkyTarget& tb = m_targets[b];
        const double ma = ta.magnitude.value_or(99);
        const double mb = tb.magnitude.value_or(99);
        return std::make_tuple(best.at(a), ta.rank, ma, a) <
               std::make_tuple(best.at(b), tb.rank, mb, b);
    });
    for (std::size_t i = 0; i < order.size() && i < nMost; ++i) {
        result.push_back(&m_targets[order[i]]);
    }
    return result;
}

// Accepts a beginning or a later word as well as a whole name, since it takes the first
// completion; null when nothing matches.
const SkyTarget* CSkyFinder::Find(const std::string& text) const {
    const std::vector<const SkyTarget*> found = Complete(text, 1);
    return found.empty() ? nullptr : found.front();
}

void PlaceOf(const SkyTarget& target, const CSolarSystem& bodies, double* pRa, double* pDec) {
    // A body's two coordinates are separate atomic loads, so during an update they may come from
    // different cycles. Other targets use their stored place.
    if (target.body >= 0 && target.body < BODY_COUNT) {
        *pRa = bodies.Body(target.body).m_dRA.load();
        *pDec = bodies.Body(target.body).m_dDec.load();
        return;
    }
    *pRa = target.ra;
    *pDec = target.dec;
}

std::string RightAscensionText(double ra) {
    double hours = ra * 12 / PI;
    // floor also brings negative hours into the day: -1 becomes 23.
    hours -= 24 * std::floor(hours / 24);
    long seconds = std::lround(hours * 3600);
    // Rounding can reach the full day: 23.9999 hours gives 86400 seconds, which must read 0h00m00s
    // and not 24h.
    seconds %= 24L * 3600;
    char text[32];
    std::snprintf(text, sizeof(text), "%ldh%02ldm%02lds", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

std::string DeclinationText(double dec) {
    // Rounds the whole angle to minutes before splitting it, so 59.7' carries into the next
    // degree. The sign is written separately because whole degrees can be 0: -0.5 degrees reads
    // -0°30′.
    const long minutes = std::lround(std::fabs(dec) * 180 / PI * 60);
    char text[32];
    std::snprintf(text, sizeof(text), "%c%ld°%02ld′", dec < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return text;
}
