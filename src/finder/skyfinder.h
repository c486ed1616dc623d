#pragma once
// Finding anything of the sky by name: the Sun, the Moon and the planets,
// the named and designated stars, the constellations (by name and
// abbreviation) and the deep-sky objects (by Messier, NGC and IC numbers in
// their usual spellings, and by their common names).
//
// Names are compared as search keys (SearchKey): case, accents and
// punctuation aside, and a number written with or without a space after its
// catalogue's letters ("M31", "M 31", "ngc7000").

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class CConstellationFile;
class CNamedObjectFile;
class CDeepSkyFile;
class CFaintStarFile;
class CSolarSystem;

enum class TargetKind : std::uint8_t { Body, Star, Constellation, DeepSky };

struct SkyTarget {
    TargetKind kind = TargetKind::Star;
    std::string name;                    // as shown: "Jupiter", "Betelgeuse", "M 31", "Orion"
    std::vector<std::string> aliases;    // the other names it answers to, as shown
    std::vector<std::string> spellings;  // and the ways of writing them not shown ("alpha Ori")
    std::string kindText;                // "planet", "star", "galaxy", "constellation", ...
    double ra = 0;                       // radians, J2000 (a body's: of its last computation)
    double dec = 0;
    int body = -1;  // a body's index in CSolarSystem::All(), else -1
    std::optional<double> magnitude;
    int rank = 0;  // lower comes first among matches alike: bodies, then bright things
};

// The key a name is compared by.
std::string SearchKey(const std::string& text);

class CSkyFinder {
  public:
    // Each Add indexes the names of one table; a table that is absent adds
    // nothing. Named stars that a designated star also names become one.
    void AddBodies();
    void AddConstellations(CConstellationFile& table);
    void AddNamedObjects(CNamedObjectFile& table);
    void AddDesignatedStars(const CFaintStarFile& stars);
    void AddDeepSky(const CDeepSkyFile& objects);

    // The targets one of whose names starts with the text, the whole-name
    // matches first, then by rank and brightness; at most nMost.
    std::vector<const SkyTarget*> Complete(const std::string& text, std::size_t nMost) const;
    // The target the text names: a whole name, else the first completion;
    // none when nothing matches.
    const SkyTarget* Find(const std::string& text) const;

    std::size_t TargetCount() const { return m_targets.size(); }

  private:
    struct Key {
        std::string key;
        std::size_t target;
    };
    std::size_t Add(SkyTarget target);
    void AddKey(const std::string& name, std::size_t target);
    // The first star target a key names (in the order they came; with
    // bNoMagnitude, the first of no known magnitude), or none.
    SkyTarget* StarNamed(const std::string& key, bool bNoMagnitude, std::size_t* pTarget);

    std::vector<SkyTarget> m_targets;
    std::vector<Key> m_keys;
    // Each key's targets, in the order they came: the lookups while indexing.
    std::unordered_map<std::string, std::vector<std::size_t>> m_byKey;
};

// The target's place now: a body's from the computed bodies, else its own.
void PlaceOf(const SkyTarget& target, const CSolarSystem& bodies, double* pRa, double* pDec);

// "0h42m44s" and "+41°16′" (rounded to the second and the arcminute).
std::string RightAscensionText(double ra);
std::string DeclinationText(double dec);
