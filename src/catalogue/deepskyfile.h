#pragma once
// The deep-sky objects: galaxies, clusters and nebulae of the Messier, NGC
// and IC catalogues, with their sizes and names.
//
// File layout after the data file header (signature "SDSO"), little-endian:
//
//   4  unsigned count n of records
//   n records:
//       1  kind, a DeepSkyKind
//       1  Messier number, 0 for none
//       8  right ascension, radians (J2000), binary64
//       8  declination, radians (J2000), binary64
//       2  visual magnitude × 100, signed; -32768 when not known
//       2  major axis, tenths of an arcminute; 0 when not known
//       2  minor axis, tenths of an arcminute; 0 when not known
//       2  position angle of the major axis, degrees from north through
//          east, 0 to 179, signed; -1 when not known
//       the designation, a text ("NGC 224", "IC 434", "M 45")
//       1  number k of other names
//       k  texts: common names and other catalogues' designations
//   (a text is a one-byte length and that many bytes of UTF-8)
//
// A file whose count or a record is beyond these limits is bad from there:
// the records before it stay, and the reason is given.

#include <cstdint>
#include <string>
#include <vector>

enum class DeepSkyKind : std::uint8_t {
    Galaxy,
    OpenCluster,
    GlobularCluster,
    Nebula,  // emission, reflection, dark; supernova remnants
    PlanetaryNebula,
    Other,  // asterisms, star clouds, groups of galaxies
};
constexpr int DEEP_SKY_KIND_COUNT = 6;

// The kind's name as the program writes it ("galaxy", "open cluster", ...).
const char* DeepSkyKindName(DeepSkyKind kind);

constexpr std::int16_t DEEP_SKY_NO_MAGNITUDE = -32768;

struct DeepSkyObject {
    DeepSkyKind kind = DeepSkyKind::Other;
    std::uint8_t messier = 0;
    double ra = 0;   // radians
    double dec = 0;  // radians
    std::int16_t centiMagnitude = DEEP_SKY_NO_MAGNITUDE;
    std::uint16_t majorTenths = 0;  // tenths of an arcminute
    std::uint16_t minorTenths = 0;
    std::int16_t positionAngle = -1;  // degrees
    std::string designation;
    std::vector<std::string> names;

    bool HasMagnitude() const { return centiMagnitude != DEEP_SKY_NO_MAGNITUDE; }
    double Magnitude() const { return centiMagnitude / 100.0; }
    // "M 31" for a Messier object, else the designation.
    std::string Label() const;
};

constexpr std::uint32_t DEEP_SKY_MAX_RECORDS = 100000;
constexpr std::size_t DEEP_SKY_MAX_FILE_BYTES = 32U << 20;

class CDeepSkyFile {
  public:
    // Reads the file at a UTF-8 path. Absent() when nothing is there; a bad
    // file keeps what it read before the fault and says why in Problem().
    explicit CDeepSkyFile(const std::string& path);

    const std::vector<DeepSkyObject>& Objects() const { return m_objects; }
    bool Absent() const { return m_bAbsent; }
    const std::string& Problem() const { return m_problem; }

  private:
    std::vector<DeepSkyObject> m_objects;
    bool m_bAbsent = false;
    std::string m_problem;
};

// The objects as the bytes of a file, header included.
std::vector<std::uint8_t> EncodeDeepSkyFile(const std::vector<DeepSkyObject>& objects);
// Parses the bytes after the header; false with the reason at the first fault.
bool DecodeDeepSky(const std::vector<std::uint8_t>& body, std::vector<DeepSkyObject>* pObjects,
                   std::string* pProblem);
