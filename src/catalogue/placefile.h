#pragma once
// The places: towns and cities with their positions and time zones, for
// setting the observer by a place's name.
//
// File layout after the data file header (signature "SPLC"), little-endian:
//
//   4  unsigned count n of places, at most PLACE_MAX_RECORDS
//   n records, in the order of their names:
//       the name, the province or state (may be empty), the country: texts
//       8  latitude, degrees, north positive, binary64
//       8  longitude, degrees, east positive, binary64
//       2  standard time's offset from UT, minutes, east positive, signed
//       the daylight-saving rule's name, a text ("EU", "US", "--" for none)
//   (a text is a one-byte length and that many bytes of UTF-8)
//
// A record beyond these limits makes the file bad from there: the records
// before it stay, and the reason is given.

#include <cstdint>
#include <string>
#include <vector>

struct Place {
    std::string name;
    std::string province;
    std::string country;
    double latitude = 0;   // degrees
    double longitude = 0;  // degrees, east positive
    std::int16_t zoneMinutes = 0;
    std::string daylightRule;

    // "Paris, France" or "Springfield, Illinois, USA".
    std::string Title() const;
};

constexpr std::uint32_t PLACE_MAX_RECORDS = 200000;

class CPlaceFile {
  public:
    explicit CPlaceFile(const std::string& path);

    const std::vector<Place>& Places() const { return m_places; }
    bool Absent() const { return m_bAbsent; }
    const std::string& Problem() const { return m_problem; }

    // The places whose name, or title, starts with the text (letters' case
    // and accents aside), the whole-name matches first; at most nMost.
    std::vector<const Place*> Find(const std::string& text, std::size_t nMost) const;

  private:
    std::vector<Place> m_places;
    bool m_bAbsent = false;
    std::string m_problem;
};

std::vector<std::uint8_t> EncodePlaceFile(const std::vector<Place>& places);
bool DecodePlaces(const std::vector<std::uint8_t>& body, std::vector<Place>* pPlaces,
                  std::string* pProblem);
