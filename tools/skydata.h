#pragma once
// The optional sky data the catalogue builder makes besides the bundled
// catalogues: the deep sky, the faint stars and the places.

#include <functional>
#include <string>
#include <vector>

struct BrightStar {
    double raHours;
    double decDeg;
    double magnitude;
};

// OpenNGC's table as tab-separated lines (type, ra and dec in degrees,
// magnitude, name, long name, identifier, major and minor axes in
// arcminutes, position angle), to `magnitudeLimit`; Messier objects always.
void BuildDeepSky(const std::string& tsvPath, double magnitudeLimit, const std::string& outPath);

// The Hipparcos/Tycho star table (fixed columns), less the stars that match
// one of the bright stars, tiled, each with the constellation that
// constellationOf gives its place (hours, degrees); and the designated stars
// among all.
void BuildFaintStars(const std::string& starsPath, const std::vector<BrightStar>& bright,
                     const std::function<std::string(double, double)>& constellationOf,
                     const std::string& outPath);

// The city table as tab-separated lines (name, province, country, latitude
// and longitude as degrees, minutes and seconds, zone hours, daylight rule).
void BuildPlaces(const std::string& tsvPath, const std::string& outPath);
