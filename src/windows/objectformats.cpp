/*
 * Turns sky positions, stars and bodies into display text, and draws the Moon's phase.
 * DescribeStar and DescribeBody build their lines from top to bottom and share AppendPlace, which
 * calls FormatEquatorial and FormatHorizontal; both of these write their degrees through
 * FormatAngle, so angles look alike in every window. The Moon picture is made in two steps, a
 * black and white mask and then two photographs combined with it.
 */
#include "windows/objectformats.h"

#include <cmath>
#include <cstring>
#include <cwchar>

#include "base/numeric.h"
#include "base/skyconstants.h"
#include "catalogue/constellationfile.h"
#include "catalogue/namedobjectfile.h"
#include "catalogue/starfile.h"
#include "ephemeris/bodies.h"
#include "ephemeris/orbitmath.h"
#include "platform/surface.h"
#include "platform/widetext.h"
#include "settings/skysettings.h"

namespace {

// Degrees and minutes of an angle, truncated; the minus form when negative.
void FormatAngle(double angle, bool bSigned, wchar_t* pText, std::size_t nCapacity) {
    // The minus comes from the flag because whole degrees of 0 cannot carry one.
    const DegreesMinutes dm = SplitDegreesMinutes(angle);
    std::swprintf(pText, nCapacity, bSigned && dm.bNegative ? L"-%d\u00b0%02d'" : L"%d\u00b0%02d'",
                  dm.degrees, TruncToInt32(dm.minutes));
}

}  // namespace

void FormatEquatorial(double ra, double dec, wchar_t* pRa, wchar_t* pDec, std::size_t nCapacity) {
    const double x = ra * sky::HOURS_PER_RAD;
    // 5.92 hours gives 5 and 0.92 * 60 = 55.2, so 5h55m. ra must not be negative: -0.5 hours would
    // print as 0h-30m.
    const int hours = TruncToInt32(x);
    const int minutes = TruncToInt32((x - hours) * 60);
    std::swprintf(pRa, nCapacity, L"%dh%02dm", hours, minutes);
    FormatAngle(dec, true, pDec, nCapacity);
}

void FormatHorizontal(const Observer& observer, double ra, double dec, wchar_t* pElevation,
                      wchar_t* pAzimuth, std::size_t nCapacity) {
    const HorizontalPoint point = HorizontalOf(observer, ra, dec);
    FormatAngle(point.altitude, true, pElevation, nCapacity);
    // The unsigned form drops a minus, so the azimuth is normalised first.
    FormatAngle(NormalizeAngle(point.azimuth), false, pAzimuth, nCapacity);
}

PlanetLayout PlanetWindowLayout(int w, int h) {
    PlanetLayout layout{};
    layout.nRowHeight = h / 8;
    for (int k = 1; k <= 7; ++k) {
        // The box multiplies before dividing and the symbol uses the truncated row height, so they
        // round differently: for h = 300, row 7 starts from 262 for the box and 259 for the
        // symbol.
        layout.nBoxY[k] = (h * k) / 8 + h / 16 - 5;
        layout.nSymbolTop[k] = h / 16 - 10 + layout.nRowHeight * k;
    }
    layout.nColumnSplit = (w - 135) / 2 + 120;
    layout.nColumnEnd = w - 15;
    return layout;
}

void DrawMoonMask(CSurface& surface, double psi) {
    const int k = TruncToInt32(std::cos(psi) * 50);
    surface.FillRect(0, 0, 100, 100, 0);
    surface.SetPen(Rgb(255, 255, 255));
    surface.SetBrush(Rgb(255, 255, 255));
    surface.Ellipse(0, 0, 100, 99);  // the white disc
    const double quarter = sky::HALF_PI;
    // Half of the disc is blacked out, then an ellipse either darkens more of it or lights part of
    // the dark half. At psi = 0, k is 50 and a black ellipse hides the rest; at a quarter turn k
    // is 0 and about half the disc stays lit; at half a turn a white ellipse restores the whole
    // disc. These tests expect psi from 0 to less than a full turn.
    const bool bRightHalf = psi < 2 * quarter;
    const bool bBlackEllipse = psi < quarter || psi >= 3 * quarter;
    if (bRightHalf) {
        surface.FillRect(50, 0, 150, 99, 0);
    } else {
        surface.FillRect(0, 0, 50, 99, 0);
    }
    const std::uint32_t terminator = bBlackEllipse ? 0 : Rgb(255, 255, 255);
    surface.SetPen(terminator);
    surface.SetBrush(terminator);
    // k is negative when the cosine is, which would swap the edges: k = -50 gives 100 and 1, so
    // the smaller is taken as the left.
    const int left = 50 - k < 51 + k ? 50 - k : 51 + k;
    const int right = 50 - k < 51 + k ? 51 + k : 50 - k;
    surface.Ellipse(left, 0, right, 99);
}

void DrawMoonPicture(CSurface& surface, double psi) {
    DrawMoonMask(surface, psi);
    // White mask pixels stay white under OR and so become the bright photograph under AND; black
    // ones take the darkened photograph, of which AND keeps the bits it shares with the bright
    // one.
    surface.CombineBitmap(IDB_MOON_DARK, 0, 0, CSurface::COMBINE_OR);
    surface.CombineBitmap(IDB_MOON_BRIGHT, 0, 0, CSurface::COMBINE_AND);
}

namespace {

// The coordinate lines shared by stars and bodies.
void AppendPlace(std::vector<std::wstring>& lines, double ra, double dec,
                 const Observer& observer) {
    wchar_t first[24];
    wchar_t second[24];
    FormatEquatorial(ra, dec, first, second, 24);
    lines.push_back(std::wstring(L"RA ") + first + L"  Dec " + second);
    FormatHorizontal(observer, ra, dec, first, second, 24);
    lines.push_back(std::wstring(L"Elv ") + first + L"  Az " + second);
}

}  // namespace

std::vector<std::wstring> DescribeStar(const StarRecord& star, const Observer& observer,
                                       CNamedObjectFile* pNamed, CConstellationFile* pFigures) {
    constexpr double SAME_PLACE = 0.01 * sky::RAD_PER_DEG;
    std::wstring name;
    if (pNamed != nullptr) {
        ForEachNamedObject(*pNamed,
                           [&](int, std::int32_t, const char* text, double ra, double dec) {
                               // The first match that yields a name wins; later ones are skipped
                               // because name is no longer empty.
                               if (name.empty() && std::fabs(ra - star.ra) < SAME_PLACE &&
                                   std::fabs(dec - star.dec) < SAME_PLACE) {
                                   name = CatalogueText(text, NAMED_OBJECT_NAME_BYTES);
                               }
                           });
    }
    const std::wstring abbreviation = CatalogueText(star.abbreviation, 3);
    std::vector<std::wstring> lines;
    // A faint star has no constellation of its own.
    lines.push_back(!name.empty()          ? name
                    : abbreviation.empty() ? L"Star"
                                           : L"Star in " + abbreviation);
    wchar_t text[40];
    std::swprintf(text, 40, L"Magnitude %.2f", star.magnitude);
    lines.emplace_back(text);
    AppendPlace(lines, star.ra, star.dec, observer);
    if (pFigures != nullptr) {
        std::wstring figure;
        ForEachConstellation(
            *pFigures, [&](int, const char* abbr, const char* full, std::uint32_t) {
                if (figure.empty() && std::strncmp(abbr, star.abbreviation, 3) == 0) {
                    figure = CatalogueText(full, CConstellationFile::NAME_POOL_BYTES);
                }
            });
        if (!figure.empty()) {
            lines.push_back(figure);
        }
    }
    return lines;
}

std::vector<std::wstring> DescribeBody(int nBody, const BodyPlace& place, double moonPhaseAngle,
                                       const Observer& observer) {
    std::vector<std::wstring> lines;
    if (nBody < 0 || nBody >= BODY_COUNT) {
        return lines;
    }
    lines.emplace_back(BODY_NAMES[nBody]);
    if (nBody == BODY_MOON) {
        wchar_t text[40];
        // Agrees with the mask: psi = 0 gives 0 % lit, a quarter turn 50 % and half a turn 100 %.
        const double lit = (1.0 - std::cos(moonPhaseAngle)) / 2.0;
        std::swprintf(text, 40, L"Phase: %d %% lit", static_cast<int>(std::lround(lit * 100)));
        lines.emplace_back(text);
    }
    AppendPlace(lines, place.ra, place.dec, observer);
    return lines;
}
