/*
 * Loads the place list into memory, searches it by name and encodes it again. The constructor
 * passes the body from ReadDataBody to DecodePlaces, which appends to m_places record by record
 * and stops at the first bad one. Find returns pointers into that vector, so they last no longer
 * than the CPlaceFile.
 */
#include "catalogue/placefile.h"

#include <cmath>

#include "catalogue/bytereader.h"
#include "catalogue/datafile.h"

namespace {

constexpr char SIGNATURE[] = "SPLC";
constexpr std::size_t PLACE_MAX_FILE_BYTES = 64U << 20;

}  // namespace

std::string Place::Title() const {
    std::string title = name;
    // A part that is empty or equal to the name is left out: Singapore with no province and
    // country Singapore stays Singapore.
    for (const std::string* part : {&province, &country}) {
        if (!part->empty() && *part != name) {
            title += ", " + *part;
        }
    }
    return title;
}

bool DecodePlaces(const std::vector<std::uint8_t>& body, std::vector<Place>* pPlaces,
                  std::string* pProblem) {
    CByteCursor cursor(body.data(), body.size());
    std::uint32_t nCount = 0;
    if (!ReadRecordCount(cursor, PLACE_MAX_RECORDS, &nCount, pProblem)) {
        return false;
    }
    for (std::uint32_t i = 0; i < nCount; ++i) {
        Place place;
        if (!cursor.ReadText(&place.name) || !cursor.ReadText(&place.province) ||
            !cursor.ReadText(&place.country) || !cursor.ReadDouble(&place.latitude) ||
            !cursor.ReadDouble(&place.longitude) || !cursor.ReadI16(&place.zoneMinutes) ||
            !cursor.ReadText(&place.daylightRule)) {
            *pProblem = "the file ends inside a record (record " + std::to_string(i + 1) + ")";
            return false;
        }
        // The comparisons are negated so that a NaN latitude or longitude, for which <= is false,
        // is refused too. Zones reach 840 minutes either way, so 845 fails.
        if (!(std::fabs(place.latitude) <= 90) || !(std::fabs(place.longitude) <= 180) ||
            std::abs(place.zoneMinutes) > 14 * 60 || place.name.empty()) {
            *pProblem = "a record's name, place or time zone is out of range (record " +
                        std::to_string(i + 1) + ")";
            return false;
        }
        pPlaces->push_back(std::move(place));
    }
    return true;
}

CPlaceFile::CPlaceFile(const std::string& path) {
    std::vector<std::uint8_t> body;
    if (ReadDataBody(path, SIGNATURE, PLACE_MAX_FILE_BYTES, &body, &m_bAbsent, &m_problem)) {
        // The result can be ignored: on failure the records already appended stay and m_problem
        // holds the reason.
        DecodePlaces(body, &m_places, &m_problem);
    }
}

std::vector<const Place*> CPlaceFile::Find(const std::string& text, std::size_t nMost) const {
    const std::string key = FoldedName(text);
    std::vector<const Place*> whole;
    std::vector<const Place*> starts;
    // An empty key is a prefix of every name and would match the whole list.
    if (key.empty()) {
        return whole;
    }
    for (const Place& place : m_places) {
        const std::string name = FoldedName(place.name);
        if (name == key) {
            whole.push_back(&place);
        } else if (name.rfind(key, 0) == 0 || FoldedName(place.Title()).rfind(key, 0) == 0) {
            starts.push_back(&place);
        }
    }
    // Joining before the cut favours whole-name matches: with 2 whole, 5 starts and nMost 4, both
    // whole and the first 2 starts remain.
    whole.insert(whole.end(), starts.begin(), starts.end());
    if (whole.size() > nMost) {
        whole.resize(nMost);
    }
    return whole;
}

std::vector<std::uint8_t> EncodePlaceFile(const std::vector<Place>& places) {
    std::vector<std::uint8_t> out;
    PutDataFileHeader(out, SIGNATURE);
    PutU32(out, static_cast<std::uint32_t>(places.size()));
    // Fields go out in the order DecodePlaces reads them; change both together.
    for (const Place& place : places) {
        PutText(out, place.name);
        PutText(out, place.province);
        PutText(out, place.country);
        PutDouble(out, place.latitude);
        PutDouble(out, place.longitude);
        PutI16(out, place.zoneMinutes);
        PutText(out, place.daylightRule);
    }
    return out;
}
