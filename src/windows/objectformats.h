#pragma once
// The text formats of the information and list windows, and the picture of
// the Moon's phase. No toolkit here: the windows call these.

#include <cstddef>

#include <string>
#include <vector>

#include "base/horizontal.h"
#include "ephemeris/bodies.h"
#include "projection/skyframe.h"

struct StarRecord;
class CConstellationFile;
class CNamedObjectFile;

class CSurface;

// Right ascension "%dh%02dm" and declination "%d°%02d'" (or "-%d°%02d'"),
// hours, degrees and minutes truncated, never rounded.
// Given:    ra, dec (rad)
void FormatEquatorial(double ra, double dec, wchar_t* pRa, wchar_t* pDec, std::size_t nCapacity);

// Elevation (as a declination) and azimuth ("%d°%02d'", from the south
// through the west) for an observer, by HorizontalOf.
void FormatHorizontal(const Observer& observer, double ra, double dec, wchar_t* pElevation,
                      wchar_t* pAzimuth, std::size_t nCapacity);

// The Planets window's geometry for a client area of w x h pixels, with
// integer arithmetic: row k (0 the heading, 1..7 the planets) spans
// RowHeight * k to RowHeight * (k + 1).
struct PlanetLayout {
    int nRowHeight;
    int nBoxY[8];       // check box of planet k (1..7)
    int nSymbolTop[8];  // symbol of planet k
    int nColumnSplit;   // between the two columns of modes 0 and 1
    int nColumnEnd;
};
PlanetLayout PlanetWindowLayout(int w, int h);

// The lit part of the Moon for a phase angle psi (rad): a 100 x 100 mask,
// white where the Moon is lit and black where it is dark.
void DrawMoonMask(CSurface& surface, double psi);
// The mask combined with the photographs: the darkened one ORed in, then
// the bright one ANDed in, channel by channel.
void DrawMoonPicture(CSurface& surface, double psi);

constexpr int IDB_MOON_BRIGHT = 174;  // 100 x 99, the full Moon
constexpr int IDB_MOON_DARK = 175;    // the same, about one sixth as bright

// What a tap names, as the lines of its panel: the name (a star's named-star
// name when one lies within a hundredth of a degree of it, else "Star in"
// its constellation's abbreviation), the magnitude (the Moon: how much of it
// is lit), right ascension and declination, elevation and azimuth for the
// observer, and the constellation's full name when the table has it.
std::vector<std::wstring> DescribeStar(const StarRecord& star, const Observer& observer,
                                       CNamedObjectFile* pNamed, CConstellationFile* pFigures);
// A body by its index in CSolarSystem::All().
std::vector<std::wstring> DescribeBody(int nBody, const BodyPlace& place, double moonPhaseAngle,
                                       const Observer& observer);
