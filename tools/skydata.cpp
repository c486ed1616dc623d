/*
 * Three builders turn text tables into the catalogue's binary data files: deep-sky objects, faint
 * stars and places. Each one reads its table line by line, hands a malformed line to Fail,
 * collects records in memory, encodes them whole, saves the bytes through Write and prints a
 * summary. The builders share no state and can run in any order. The small helpers split fields,
 * parse numbers strictly and convert angles, so records hold radians and hundredths of a magnitude
 * where the tables have degrees, hours and decimals.
 */
#include "skydata.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "builderinput.h"
#include "catalogue/datafile.h"
#include "catalogue/deepskyfile.h"
#include "catalogue/faintstarfile.h"
#include "catalogue/placefile.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// Empty fields are kept, so "a", two tabs and "b" give three fields and callers can check the
// count and index by column. The separator must not be empty, or the search would never advance.
std::vector<std::string> Split(const std::string& line, const std::string& separator) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = line.find(separator, from);
        fields.push_back(
            line.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) {
            return fields;
        }
        from = at + separator.size();
    }
}

// True only if the whole trimmed text is a number: "12.5x" is refused, though *pValue has then
// already been set to 12.5. Blank text leaves *pValue alone. Callers must go by the result, not
// the value.
bool Number(const std::string& text, double* pValue) {
    const std::string t = Trim(text);
    if (t.empty()) {
        return false;
    }
    char* end = nullptr;
    *pValue = std::strtod(t.c_str(), &end);
    return end != nullptr && *end == '\0';
}

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        Fail("cannot write " + path);
    }
}

// "NGC0224" -> "NGC 224", "IC0434A" -> "IC 434A"; others as they are.
std::string Designation(const std::string& identifier) {
    for (const std::string prefix : {"NGC", "IC"}) {
        if (identifier.rfind(prefix, 0) == 0 && identifier.size() > prefix.size() &&
            identifier[prefix.size()] >= '0' && identifier[prefix.size()] <= '9') {
            std::string number = identifier.substr(prefix.size());
            // The min keeps at least one digit: "0224" loses one zero, while a number of zeros
            // only, where the search finds nothing, is cut down to its last "0".
            number.erase(0, std::min(number.find_first_not_of('0'), number.size() - 1));
            return prefix + " " + number;
        }
    }
    return identifier;
}

// The result says whether the object is kept at all; *pKind is set either way. Several table types
// fold into one kind, as 5, 7 and 15 do into Nebula.
bool KindOf(int type, bool bMessier, DeepSkyKind* pKind) {
    switch (type) {
        case 3:
            *pKind = DeepSkyKind::OpenCluster;
            return true;
        case 4:
            *pKind = DeepSkyKind::GlobularCluster;
            return true;
        case 5:
        case 7:
        case 15:
            *pKind = DeepSkyKind::Nebula;
            return true;
        case 6:
            *pKind = DeepSkyKind::PlanetaryNebula;
            return true;
        case 8:
            *pKind = DeepSkyKind::Galaxy;
            return true;
        case 13:
        case 14:
            *pKind = DeepSkyKind::Other;
            return true;
        default:
            break;
    }
    // Stars, double stars and objects of no known kind only as Messier's.
    *pKind = DeepSkyKind::Other;
    return bMessier;
}

}  // namespace

void BuildDeepSky(const std::string& tsvPath, double magnitudeLimit, const std::string& outPath) {
    std::vector<DeepSkyObject> objects;
    int nMessier = 0;
    for (const std::string& line : Lines(tsvPath)) {
        const std::vector<std::string> f = Split(line, "\t");
        if (f.size() != 10) {
            Fail("unexpected deep-sky line: " + line);
        }
        double type = 0;
        double raDeg = 0;
        double decDeg = 0;
        if (!Number(f[0], &type) || !Number(f[1], &raDeg) || !Number(f[2], &decDeg)) {
            Fail("unexpected deep-sky line: " + line);
        }
        DeepSkyObject o;
        const std::string name = Trim(f[4]);
        // "M 31" gives 31, read from after the two-character prefix. From here on a messier of 0
        // means that the object is not one of Messier's.
        if (name.rfind("M ", 0) == 0) {
            o.messier = static_cast<std::uint8_t>(std::atoi(name.c_str() + 2));
        }
        if (!KindOf(static_cast<int>(type), o.messier != 0, &o.kind)) {
            continue;
        }
        double magnitude = 0;
        const bool bMagnitude = Number(f[3], &magnitude);
        double major = 0;
        const bool bMajor = Number(f[7], &major) && major > 0;
        const bool bLargeNebula = o.kind == DeepSkyKind::Nebula && bMajor && major >= 10;
        // Messier objects pass whatever their brightness. Others are judged by magnitude if they
        // have one, so a large nebula fainter than the limit is still dropped; size counts only
        // for nebulae without a magnitude, from 10 arcminutes up.
        if (o.messier == 0 && !(bMagnitude ? magnitude <= magnitudeLimit : bLargeNebula)) {
            continue;
        }
        o.ra = raDeg * PI / 180.0;
        // Wraps right ascension into one turn from 0: 360 degrees becomes 0 and -10 becomes 350.
        o.ra -= 2 * PI * std::floor(o.ra / (2 * PI));
        o.dec = decDeg * PI / 180.0;
        if (bMagnitude) {
            o.centiMagnitude = static_cast<std::int16_t>(std::lround(magnitude * 100));
        }
        double minor = 0;
        if (bMajor) {
            // Axes are stored in tenths of an arcminute, 12.34 as 123, and capped so that they fit
            // 16 bits. A missing minor axis makes the object round, and one longer than the major
            // axis is cut to it.
            o.majorTenths = static_cast<std::uint16_t>(std::min(std::lround(major * 10), 60000L));
            o.minorTenths = Number(f[8], &minor) && minor > 0
                                ? static_cast<std::uint16_t>(
                                      std::min<long>(std::lround(minor * 10), o.majorTenths))
                                : o.majorTenths;
        }
        double angle = 0;
        if (Number(f[9], &angle)) {
            // An axis points both ways, so angles repeat every 180 degrees. The second remainder
            // is needed because % keeps the sign: -30 becomes 150, and 190 becomes 10.
            o.positionAngle = static_cast<std::int16_t>(((std::lround(angle) % 180) + 180) % 180);
        }
        o.designation = Designation(Trim(f[6]));
        if (o.messier != 0 && o.designation.rfind("M ", 0) != 0) {
            o.names.push_back(name);  // findable by either number
        }
        for (const std::string& other : Split(f[5], ",")) {
            const std::string t = Trim(other);
            if (!t.empty() && t != o.designation && t != name) {
                o.names.push_back(t);
            }
        }
        nMessier += o.messier != 0 ? 1 : 0;
        objects.push_back(std::move(o));
    }
    std::sort(objects.begin(), objects.end(), [](const DeepSkyObject& a, const DeepSkyObject& b) {
        // Brightest first, with objects that have no magnitude at the end. Equal magnitudes fall
        // back on the designation.
        const int ma = a.HasMagnitude() ? a.centiMagnitude : 32767;
        const int mb = b.HasMagnitude() ? b.centiMagnitude : 32767;
        return std::tie(ma, a.designation) < std::tie(mb, b.designation);
    });
    Write(outPath, EncodeDeepSkyFile(objects));
    // Kinds serve as array indexes here and are cast back from the index below, so their values
    // must run from 0 to DEEP_SKY_KIND_COUNT - 1.
    int nByKind[DEEP_SKY_KIND_COUNT] = {};
    for (const DeepSkyObject& o : objects) {
        ++nByKind[static_cast<int>(o.kind)];
    }
    std::printf("deep sky: %zu objects (%d Messier) to magnitude %.1f:", objects.size(), nMessier,
                magnitudeLimit);
    for (int k = 0; k < DEEP_SKY_KIND_COUNT; ++k) {
        std::printf(" %d %s%s", nByKind[k], DeepSkyKindName(static_cast<DeepSkyKind>(k)),
                    k + 1 < DEEP_SKY_KIND_COUNT ? "," : "\n");
    }
}

// Works in three passes: read all rows, let each bright star claim at most one of them, then
// encode the rows left over. Designated stars are collected during the first pass, so a row that
// is later claimed still appears among them.
void BuildFaintStars(const std::string& starsPath, const std::vector<BrightStar>& bright,
                     const std::function<std::string(double, double)>& constellationOf,
                     const std::string& outPath) {
    struct Row {
        FaintStar star;
        bool bMatched;
    };
    std::vector<Row> rows;
    std::vector<DesignatedStar> designated;
    for (const std::string& line : Lines(starsPath)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        double ra = 0;
        double dec = 0;
        double magnitude = 0;
        double colour = 0;
        // The length check comes first because the fixed columns below are cut out by position.
        // The ra and dec parsed here only prove that the columns are numeric; the real position is
        // put together from its parts next.
        if (line.size() < 58 || !Number(line.substr(0, 2), &ra) ||
            !Number(line.substr(10, 3), &dec) || !Number(line.substr(45, 6), &magnitude)) {
            Fail("unexpected star line: " + line);
        }
        // Hours, minutes and seconds stand side by side without separators: 05, 30 and 36.00 give
        // 5 + 0.5 + 0.01 = 5.51 hours.
        const double raHours = std::atof(line.substr(0, 2).c_str()) +
                               std::atof(line.substr(2, 2).c_str()) / 60 +
                               std::atof(line.substr(4, 5).c_str()) / 3600;
        const double decAbs = std::atof(line.substr(11, 2).c_str()) +
                              std::atof(line.substr(13, 2).c_str()) / 60 +
                              std::atof(line.substr(15, 4).c_str()) / 3600;
        // The sign comes from its own column, since a declination of -00 degrees 30 minutes would
        // lose it if it were read from the degrees.
        const double decDeg = line[10] == '-' ? -decAbs : decAbs;
        FaintStar star{raHours * PI / 12, decDeg * PI / 180.0,
                       static_cast<std::int16_t>(std::lround(magnitude * 100)),
                       Number(line.substr(51, 5), &colour)
                           ? static_cast<std::int16_t>(std::lround(colour * 100))
                           : FAINT_STAR_NO_COLOUR};
        const std::string abbreviation = constellationOf(raHours, decDeg);
        // Copies at most three characters and no terminating zero.
        std::memcpy(star.constellation, abbreviation.data(),
                    std::min<std::size_t>(3, abbreviation.size()));
        rows.push_back({star, false});
        // The fixed columns form the first comma-separated field; a designation and a further text
        // may follow. Rows with a blank designation are not listed.
        const std::vector<std::string> names = Split(line, ",");
        if (names.size() >= 2 && !Trim(names[1]).empty()) {
            designated.push_back({star.ra, star.dec, star.centiMagnitude, Trim(names[1]),
                                  names.size() >= 3 ? Trim(names[2]) : std::string()});
        }
    }
    // Each bright star takes the nearest unmatched row within 3' whose
    // magnitude is within one of its own.
    std::map<int, std::vector<std::size_t>> byBand;  // tenth-degree bands of declination
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // floor rather than truncation keeps the bands equally wide across the equator: -0.05
        // degrees falls in band -1, not 0. The bands hold indexes into rows, which must not be
        // reordered before the matching is done.
        byBand[static_cast<int>(std::floor(rows[i].star.dec * 180 / PI * 10))].push_back(i);
    }
    const double limit = 3.0 / 60 * PI / 180;
    int nMatched = 0;
    for (const BrightStar& b : bright) {
        const double ra = b.raHours * PI / 12;
        const double dec = b.decDeg * PI / 180;
        const int band = static_cast<int>(std::floor(b.decDeg * 10));
        // An index of rows.size() means that nothing has been found yet.
        std::size_t best = rows.size();
        double bestDistance = limit;
        // 3' is 0.05 degrees, half a band, so a match can lie no further than the neighbouring
        // band.
        for (int k = band - 1; k <= band + 1; ++k) {
            const auto it = byBand.find(k);
            if (it == byBand.end()) {
                continue;
            }
            for (const std::size_t i : it->second) {
                const FaintStar& s = rows[i].star;
                // The cosine of the angle between the two directions. Right ascensions on either
                // side of 0h need no special case, as the cosine of their difference is periodic.
                const double c = std::sin(dec) * std::sin(s.dec) +
                                 std::cos(dec) * std::cos(s.dec) * std::cos(ra - s.ra);
                // Rounding can push c just past 1 for nearly equal positions, and acos would then
                // return NaN.
                const double distance = std::acos(std::clamp(c, -1.0, 1.0));
                // bestDistance starts at the limit and shrinks with each hit, so one test covers
                // both range and nearness. Claimed rows are passed over, which makes the outcome
                // depend on the order of the bright stars.
                if (!rows[i].bMatched && distance <= bestDistance &&
                    std::fabs(s.Magnitude() - b.magnitude) <= 1.0) {
                    best = i;
                    bestDistance = distance;
                }
            }
        }
        if (best < rows.size()) {
            rows[best].bMatched = true;
            ++nMatched;
        }
    }
    std::vector<FaintStar> faint;
    int nBrighterThan65 = 0;
    int nToEight = 0;
    for (const Row& row : rows) {
        if (!row.bMatched) {
            faint.push_back(row.star);
            // Both limits are inclusive and in hundredths, and the stars counted here are counted
            // again in nToEight.
            nBrighterThan65 += row.star.centiMagnitude <= 650 ? 1 : 0;
            nToEight += row.star.centiMagnitude <= 800 ? 1 : 0;
        }
    }
    const CStarTiling tiling = CStarTiling::Even(5.0);
    Write(outPath, EncodeFaintStarFile(tiling, faint, designated));
    std::printf(
        "faint stars: %zu of %zu in the table (%d matched a bright star; %d to magnitude 8, %d to "
        "6.5), %d tiles; %zu designated\n",
        faint.size(), rows.size(), nMatched, nToEight, nBrighterThan65, tiling.TileCount(),
        designated.size());
}

namespace {

// " 51° 39' 00\"", "-121° 17' 00\"" or "47.8339" -> degrees.
double Sexagesimal(const std::string& text) {
    // Every byte but digits, dots and minus signs becomes a space, which also removes a degree
    // sign of several bytes. 51° 39' 00" is then read as three numbers, giving 51 + 39/60 = 51.65.
    std::string digits;
    for (const char c : text) {
        digits.push_back((c >= '0' && c <= '9') || c == '.' || c == '-' ? c : ' ');
    }
    std::istringstream in(digits);
    double d = 0;
    double m = 0;
    double s = 0;
    if (!(in >> d)) {
        Fail("unexpected angle: " + text);
    }
    // Degrees may stand alone, with minutes and seconds left at 0, but minutes without seconds are
    // an error.
    if (in >> m && !(in >> s)) {
        Fail("unexpected angle: " + text);
    }
    const double value = std::fabs(d) + m / 60 + s / 3600;
    // The sign is taken from the text and applied to the whole sum, so the minutes of a negative
    // angle count away from zero and "-0" degrees stays negative.
    return Trim(text).rfind('-', 0) == 0 ? -value : value;
}

}  // namespace

void BuildPlaces(const std::string& tsvPath, const std::string& outPath) {
    std::vector<Place> places;
    for (const std::string& line : Lines(tsvPath)) {
        const std::vector<std::string> f = Split(line, "\t");
        double zone = 0;
        if (f.size() != 7 || !Number(f[5], &zone)) {
            Fail("unexpected place line: " + line);
        }
        Place place;
        place.name = Trim(f[0]);
        place.province = Trim(f[1]);
        place.country = Trim(f[2]);
        place.latitude = Sexagesimal(f[3]);
        place.longitude = Sexagesimal(f[4]);
        // Minutes can hold zones that are not whole hours: 5.5 becomes 330 and -3.5 becomes -210.
        place.zoneMinutes = static_cast<std::int16_t>(std::lround(zone * 60));
        place.daylightRule = Trim(f[6]);
        places.push_back(std::move(place));
    }
    // Places go into the file ordered by folded name; country and then province settle the order
    // of namesakes.
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        return std::make_tuple(FoldedName(a.name), a.country, a.province) <
               std::make_tuple(FoldedName(b.name), b.country, b.province);
    });
    Write(outPath, EncodePlaceFile(places));
    std::printf("places: %zu\n", places.size());
}
