/*
 * Draws the sky into an image in five projections and answers where a point lies and what stands
 * near a pixel. CSkyRenderer holds the shared layers and the pan and zoom arithmetic, and asks the
 * derived view, through Self(), where a point falls, whether it shows and how far the pan may go.
 * Draw and Pan first fit the view to the client size and then take a scene, so that the layers
 * agree on the moment. With tidy labels on, names are queued while the layers are drawn and placed
 * at the end of DrawLines. CSkyViews passes each call to the renderer of the given view number.
 */
#include "views/skyviews.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <vector>

#include "base/numeric.h"
#include "base/skyconstants.h"
#include "catalogue/catalogues.h"
#include "catalogue/constellationfile.h"
#include "catalogue/namedobjectfile.h"
#include "catalogue/starfile.h"
#include "ephemeris/bodies.h"
#include "ephemeris/moon.h"
#include "ephemeris/orbitmath.h"
#include "ephemeris/planet.h"
#include "ephemeris/sun.h"
#include "gps/gpsreceiver.h"
#include "platform/clock.h"
#include "platform/widetext.h"
#include "projection/projectors.h"
#include "settings/skysettings.h"
#include "views/viewfonts.h"

namespace {

constexpr int STARTUP_PORTRAIT = 153;   // 240 x 268
constexpr int STARTUP_LANDSCAPE = 200;  // 320 x 188
// The compass's step between its eight points: 45 degrees as the compass has
// always measured it (a hair below the truncated pi / 4; kept for its pixels).
constexpr double COMPASS_STEP = 0.7853981633974251;

// The places are in hours of right ascension and degrees of declination; DrawZodiac converts them
// to radians when it draws.
struct ZodiacSign {
    int nBitmap;
    double raHours;
    double decDegrees;
};

constexpr ZodiacSign ZODIAC[] = {
    {177, 3, 20},   {178, 4, 15},   {179, 7, 20},   {180, 9, 20},   {181, 11, 15},  {182, 13, 0},
    {183, 15, -15}, {184, 17, -40}, {185, 19, -25}, {186, 21, -20}, {187, 23, -15}, {188, 1, 15},
};

// 2^z as a double (z is 3..7, 8 for a centred map in a wide client).
double Scale(int nZoom) {
    return static_cast<double>(std::int64_t{1} << nZoom);
}

// What one zoom step does to a pan coordinate so that the map point at the
// edge of pixel s stays there: at zoom z that point is s * 2^z - pan, so a
// step in (to z - 1) takes s * 2^(z-1) off the pan and a step out (to
// z + 1) adds s * 2^z. About the image's centre, s = width / 2, these are
// width * 2^(z-2) and width * 2^(z-1).
double ZoomInShift(int s, int nZoom) {
    // Pixel 120 at level 7 gives 120 * 64 = 7680. The point there was 15360 - pan, and at level 6
    // it is 7680 - (pan - 7680), the same.
    return s * Scale(nZoom - 1);
}
double ZoomOutShift(int s, int nZoom) {
    // The inverse of ZoomInShift: pixel 120 at level 6 adds back the 7680 that the step from 7 to
    // 6 took off.
    return s * Scale(nZoom);
}

// The ranks of the names, lowest placed first: the bodies (0 to 3), the
// names of stars brighter than magnitude 2 (10 and their magnitude), the
// constellations (20), the other named objects (30 and the magnitude of
// their star, or 130 for none).
constexpr double BRIGHT_STAR_MAGNITUDE = 2.0;
constexpr double BRIGHT_STAR_RANK = 10;
constexpr double CONSTELLATION_RANK = 20;
constexpr double NAMED_OBJECT_RANK = 30;
// The object's magnitude is added to the two deep-sky ranks, or 20 when it has none. A Messier
// object of magnitude 6 ranks 46, behind a named object whose star has magnitude 4 (34) but ahead
// of one with no star (130).
constexpr double DEEP_SKY_MESSIER_RANK = 40;
constexpr double DEEP_SKY_RANK = 60;
constexpr int DEEP_SKY_MOST_SEGMENTS = 24;  // the sides of a deep-sky outline, at most

// Each named object's star: the magnitude of the brightest star within a
// fifth of a degree of it, or 100 for none; by the object's place in its table.
std::vector<double> RankNamedObjects(const Catalogues& catalogues) {
    std::vector<double> magnitudes;
    std::vector<std::array<double, 3>> at;
    // An empty result is a valid one: NamedObjectRank takes an index beyond the table as an object
    // without a star.
    if (catalogues.namedObjects == nullptr) {
        return magnitudes;
    }
    // As unit vectors, two places have the cosine of their angular distance as their dot product,
    // which needs no special case at 0 h or near the poles.
    auto unit = [](double ra, double dec) {
        return std::array<double, 3>{std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra),
                                     std::sin(dec)};
    };
    CNamedObjectFile& table = *catalogues.namedObjects;
    std::int32_t shown = 0;
    char name[NAMED_OBJECT_NAME_BYTES];
    double ra = 0;
    double dec = 0;
    for (bool bMore = table.GetFirstObject(&shown, name, &ra, &dec); bMore;
         bMore = table.GetNextObject(&shown, name, &ra, &dec)) {
        at.push_back(unit(ra, dec));
        // Hidden objects get an entry too. DrawNamedObjects counts its index over the same walk,
        // hidden ones included, so the two must stay in step.
        magnitudes.push_back(100.0);
    }
    const double near = std::cos(0.2 * sky::RAD_PER_DEG);
    for (const CStarFile* pStars : {catalogues.northStars.get(), catalogues.southStars.get()}) {
        StarRecord star;
        // A missing star file gives a negative cursor, so the loop below is skipped for it.
        int nCursor = pStars != nullptr ? pStars->GetFirstStar(&star) : -1;
        for (bool bMore = nCursor >= 0; bMore; bMore = pStars->GetNextStar(&nCursor, &star)) {
            if (star.magnitude >= STAR_TERMINATOR_MAGNITUDE) {
                continue;
            }
            const std::array<double, 3> u = unit(star.ra, star.dec);
            for (std::size_t i = 0; i < at.size(); ++i) {
                // A larger cosine means a smaller distance, so the test is for a value above that
                // of 0.2 degrees. Of the stars that pass, the one with the smallest magnitude, the
                // brightest, stays.
                const double cosine = u[0] * at[i][0] + u[1] * at[i][1] + u[2] * at[i][2];
                if (cosine > near && star.magnitude < magnitudes[i]) {
                    magnitudes[i] = star.magnitude;
                }
            }
        }
    }
    return magnitudes;
}

// Where a name stands by its point when it is drawn where it always was: the
// rectangle and alignment of its text.
struct NameRect {
    int left, top, right, bottom;
    unsigned align;
};

// Name and PlaceNames both take a name's first place from here, so a tidied name that finds it
// free stands where an untidied one would. g is the gap to the point in pixels.
template <class Stand>
NameRect NameRectOf(SurfacePoint p, Stand stand, int g) {
    switch (stand) {
        case Stand::Above:
            return {p.x - g, p.y - g, p.x + g, p.y + g, TA_HCENTRE | TA_BOTTOM};
        case Stand::LowerRight:
            return {p.x + g, p.y + g, p.x + 2 * g, p.y + 2 * g, TA_LEFT | TA_TOP};
        case Stand::On:
        default:
            return {p.x - 1, p.y - 1, p.x + 1, p.y + 1, TA_HCENTRE | TA_VCENTRE};
    }
}

}  // namespace

// ---- what the five views share ----

template <class TView>
CSkyRenderer<TView>::CSkyRenderer(const ViewSources& sources, bool bWide)
    : m_nZoom(7),
      m_dPanX(0),
      m_dPanY(0),
      m_sources(sources),
      m_surface(bWide ? 320 : 240, bWide ? 188 : 268),
      m_activityGround(m_surface.Width(), ACTIVITY_ROWS * (1 + ACTIVITY_STEPS)) {
    SetSize(m_surface.Width(), m_surface.Height());
    // The start-up size is kept as the reference: StoredPan expresses the pan at it, and
    // ReleaseLargeImage measures the image against it.
    m_nLayoutWidth = m_nWidth;
    m_nLayoutHeight = m_nHeight;
    TakeSizeFactor();
    TakeScene();
    // Until the first Draw the image is the start-up picture.
    m_surface.DrawPicture(bWide ? STARTUP_LANDSCAPE : STARTUP_PORTRAIT);
}

// Collects what one picture shows of the moment, the position and the GPS state. The layers read
// m_scene rather than the live sources, so a cycle that ends while the picture is being drawn
// cannot put the bodies and the horizon at different times.
template <class TView>
void CSkyRenderer<TView>::TakeScene() {
    // The newest pass for this picture's stars, and the frame to go with it.
    // The sphere charts' passes stand still; their frame is the newest.
    CSkyProjection& projection = Projection();
    const SkyFrame& ofPass = projection.TakeNewestPass();
    m_scene.sky = RowOf(TView::VIEW).bSphere ? projection.PublishedFrame() : ofPass;
    m_scene.frame = ObserverFrame::Of(m_scene.sky.moment.observer);
    m_scene.bRealTime = m_sources.settings.m_bRealTime == 1;
    // Asked once, so that the GPS line and the course below rest on the same answer.
    const bool bFix = m_sources.gps.HasFix() != 0;
    m_scene.bGpsFix = m_sources.settings.m_bGps == 1 && bFix;
    m_scene.bLocalTime = m_sources.settings.m_bLocalTime == 1;
    m_scene.bTidyLabels = m_sources.settings.m_bTidyLabels != 0;
    // The rate is held only in real time with time travel on; otherwise it is empty and DrawTexts
    // writes no rate line.
    m_scene.travel = m_scene.bRealTime && m_sources.settings.m_travel.IsOn()
                         ? std::optional<double>(m_sources.settings.m_travel.Rate())
                         : std::nullopt;
    // An empty course leaves the Horizon view facing where it did; BeforeDraw turns it only when
    // there is one.
    m_scene.course = std::nullopt;
    if (m_sources.settings.m_bSlaveHeading != 0 && bFix) {
        m_scene.course = m_sources.gps.GetCourse();
    }
}

// Compares the client with the start-up picture of the same orientation and keeps the smaller
// ratio. A client of 960 x 1072 at density 1 has factor 4, label shift 2 and 4 dot steps; at
// density 2 the shift is 1 and the steps are 2. The 1e-9 keeps a quotient that should be whole
// from rounding down to the next lower number. A client smaller than the start-up picture gives a
// negative shift, but the dot steps stay at least 1.
template <class TView>
void CSkyRenderer<TView>::TakeSizeFactor() {
    m_dSizeFactor = m_nWidth > m_nHeight ? std::min(m_nWidth / 320.0, m_nHeight / 188.0)
                                         : std::min(m_nWidth / 240.0, m_nHeight / 268.0);
    m_nLabelShift = static_cast<int>(std::floor(std::log2(m_dSizeFactor / m_dDensity) + 1e-9));
    m_nDotSteps = std::max(1, static_cast<int>(m_dSizeFactor / m_dDensity + 1e-9));
}

template <class TView>
void CSkyRenderer<TView>::SetDensity(double dDensity) {
    // Written as a negation so that a NaN is refused along with zero and negative values.
    if (!(dDensity > 0)) {
        return;
    }
    m_dDensity = dDensity;
    m_surface.SetDensity(dDensity);
    m_activityGround.SetDensity(dDensity);
    TakeSizeFactor();
    m_activityGround.Resize(m_nWidth, ActivityRows() * (1 + ACTIVITY_STEPS));
    // The strips held are of the old density, so StepActivity must refuse until DrawLines has
    // taken a new ground.
    m_bActivityGround = false;
}

template <class TView>
std::pair<double, double> CSkyRenderer<TView>::PanAtSize(int nWidth, int nHeight, int nZoom) const {
    constexpr MapAxes AXES = TView::AXES;
    // A view without map axes has no pan to convert.
    if constexpr (AXES == MapAxes::None) {
        (void)nWidth;
        (void)nHeight;
        (void)nZoom;
        return {m_dPanX, m_dPanY};
    } else {
        constexpr bool bYUp = AXES == MapAxes::Polar;
        constexpr bool bYOfHeight = AXES == MapAxes::Equatorial;
        // The map point at the centre, as fractions of the map's width and
        // of its height or width.
        const double s = Span();
        // At level 7 with width 240 and pan 0, u = 120 * 128 / 30720 = 0.5. For width 480 the new
        // pan is then 240 * 128 - 0.5 * 61440 = 0, and the same point stays at the centre.
        const double u = (m_nWidth * 0.5 * s - m_dPanX) / m_dWidth128;
        // In the polar views the map's y axis points up and the screen row comes from pan minus y,
        // so the sign turns here and again in the result.
        const double vUnits = bYUp ? m_dPanY - m_nHeight * 0.5 * s : m_nHeight * 0.5 * s - m_dPanY;
        // Just the Equatorial map stretches with the client's height. The others measure both axes
        // by the width, which keeps their circles round.
        const double v = vUnits / (bYOfHeight ? m_dHeight128 : m_dWidth128);
        // The pan that puts it at the centre of the other size.
        const double s2 = SpanOf(nZoom, m_bHalfStep && nZoom == m_nZoom);
        const double x = nWidth * 0.5 * s2 - u * (128.0 * nWidth);
        const double vNew = v * (128.0 * (bYOfHeight ? nHeight : nWidth));
        return {x, bYUp ? vNew + nHeight * 0.5 * s2 : nHeight * 0.5 * s2 - vNew};
    }
}

template <class TView>
std::pair<double, double> CSkyRenderer<TView>::StoredPan() const {
    // At the reference size the pan is returned untouched, without the rounding of a conversion.
    if (m_nWidth == m_nLayoutWidth && m_nHeight == m_nLayoutHeight) {
        return {m_dPanX, m_dPanY};
    }
    auto [x, y] = PanAtSize(m_nLayoutWidth, m_nLayoutHeight, m_nZoom);
    if constexpr (TView::AXES == MapAxes::Equatorial) {
        const double turn = 128.0 * m_nLayoutWidth;
        // The remainder keeps the sign of x, hence the correction that follows: with a turn of
        // 30720, 31000 becomes 280 and -100 becomes 30620.
        x = std::fmod(x, turn);
        x = x < 0 ? x + turn : x;
    }
    return {x, y};
}

template <class TView>
void CSkyRenderer<TView>::ReleaseLargeImage() {
    // The product is formed in 64 bits, so that large client sizes cannot overflow it.
    if (static_cast<long long>(m_surface.Width()) * m_surface.Height() >
        static_cast<long long>(m_nLayoutWidth) * m_nLayoutHeight) {
        // m_nWidth and m_nHeight keep the old size. Fit sees by that difference that the image was
        // given back and restores it with the pan and zoom unchanged.
        m_surface.Resize(1, 1);
        m_activityGround.Resize(1, 1);
        m_bActivityGround = false;
        m_nActivitySteps = 0;
    }
}

template <class TView>
void CSkyRenderer<TView>::Fit(int nWidth, int nHeight) {
    // Runs at the start of each operation that takes a client size, since the pan, the pixel tests
    // and the image all depend on it.
    if (nWidth == m_nWidth && nHeight == m_nHeight) {
        if (m_surface.Width() != nWidth || m_surface.Height() != nHeight) {
            // Its image was given back: the same size again, the view as it was.
            m_surface.Resize(nWidth, nHeight);
            m_activityGround.Resize(nWidth, ActivityRows() * (1 + ACTIVITY_STEPS));
        }
        return;
    }
    int nZoom = m_nZoom;
    if constexpr (TView::AXES == MapAxes::Polar || TView::AXES == MapAxes::Sky) {
        // The widest level of the new shape is worked out on a separate object, because this one
        // must still hold the old size for PanAtSize.
        CMapSize size;
        size.SetSize(nWidth, nHeight);
        nZoom = std::min(nZoom, size.WidestDiscZoom());
    }
    // Must come before SetSize: it reads the point at the centre from the old size and the old
    // pan.
    const auto [x, y] = PanAtSize(nWidth, nHeight, nZoom);
    SetSize(nWidth, nHeight);
    m_surface.Resize(nWidth, nHeight);
    m_activityGround.Resize(nWidth, ActivityRows() * (1 + ACTIVITY_STEPS));
    m_bActivityGround = false;
    m_nActivitySteps = 0;
    TakeSizeFactor();
    if constexpr (TView::AXES != MapAxes::None) {
        // A half step belongs to the level it was taken from, so it is dropped when the new shape
        // forced another level.
        m_bHalfStep = m_bHalfStep && nZoom == m_nZoom;
        m_nZoom = nZoom;
        m_dPanX = x;
        m_dPanY = y;
        // The converted pan can lie beyond the new size's limits, so the view's own rule is
        // applied last.
        Self().LimitPan();
    }
}

template <class TView>
typename CSkyRenderer<TView>::PassScale CSkyRenderer<TView>::ScaleOfPass() {
    // A pass may have been projected for the client size before the last change. Its coordinates
    // are then stretched to the present size: a pass of width 240 in a client of 480 gets sx = 2.
    // The Horizon view stores angles, which need no scaling.
    PassScale scale;
    if constexpr (TView::AXES != MapAxes::None) {
        const CSkyProjection& projection = Projection();
        const int w = projection.PassWidth();
        const int h = projection.PassHeight();
        // A pass with no size yet gives no scale, which also avoids a division by zero.
        if (w > 0 && h > 0 && (w != m_nWidth || h != m_nHeight)) {
            scale.bScale = true;
            scale.sx = static_cast<double>(m_nWidth) / w;
            scale.sy =
                TView::AXES == MapAxes::Equatorial ? static_cast<double>(m_nHeight) / h : scale.sx;
        }
    }
    return scale;
}

template <class TView>
void CSkyRenderer<TView>::Clear() {
    m_surface.FillRect(0, 0, m_nWidth, m_nHeight, 0);
    // Queued names and taken boxes belong to one picture; left over, they would draw old names or
    // block places in the new one.
    m_names.clear();
    m_taken.clear();
}

template <class TView>
void CSkyRenderer<TView>::Draw(int nTick, int nWidth, int nHeight) {
    // The size comes first, as Clear and the layers use it. The scene must be taken before
    // BeforeDraw, which turns the Horizon view to the scene's course.
    Fit(nWidth, nHeight);
    TakeScene();
    Clear();
    Self().BeforeDraw();
    if (m_sources.catalogues.constellations != nullptr &&
        m_sources.catalogues.constellations->m_bShowZodiacSymbols != 0) {
        DrawZodiac();
    }
    // Later layers cover earlier ones, so the order is part of the picture: stars go over the
    // object marks, and the bodies over the stars and figures.
    DrawNamedObjects();
    DrawStars();
    DrawDeepSky();
    DrawFigures();
    DrawNames();
    DrawBodies();
    DrawLines(nTick, false);
}

// The closing part that Draw and Pan share: reference lines, activity mark, corner texts and,
// last, the queued names. The names wait until the texts have claimed their boxes, so a name gives
// way to a corner line.
template <class TView>
void CSkyRenderer<TView>::DrawLines(int nTick, bool bPan) {
    const int* scales = m_sources.settings.m_scales;
    const bool bGrid = scales[SCALE_CELESTIAL_GRID] != 0;
    if (bGrid) {
        DrawGrid(bPan && RowOf(TView::VIEW).bReducedGridInPan);
    }
    // In the Sky view grid and horizon are alternatives while dragging.
    if (scales[SCALE_HORIZON_LINE] != 0 &&
        !(bPan && RowOf(TView::VIEW).bPanHorizonOnlyWithoutGrid && bGrid)) {
        Self().DrawHorizonLayer();
    }
    if (!bPan && scales[SCALE_GALACTIC_EQUATOR] != 0) {
        DrawGalacticEquator();
    }
    if (!bPan && scales[SCALE_ECLIPTIC] != 0) {
        DrawEcliptic();
    }
    // Without real time there is no ground to restore, and StepActivity will return false.
    m_bActivityGround = m_scene.bRealTime;
    m_nActivitySteps = 0;
    if (m_scene.bRealTime) {
        // Copied before the mark is drawn, so that StepActivity can put the unmarked rows back
        // without drawing the sky again. Clearing m_nActivitySteps above voids the strips cached
        // for the previous picture.
        m_activityGround.CopyPixels(m_surface, 0, m_nHeight - ActivityRows(), m_nWidth,
                                    ActivityRows(), 0, 0);
        if (nTick != NO_ACTIVITY) {
            DrawActivity(nTick);
        }
    }
    // A held clock is said on the screen; paper shows its moment alone.
    DrawTexts(!m_scene.bRealTime && nTick != NO_ACTIVITY);
    PlaceNames();
}

// Moves the view and draws the reduced picture. BeforeDraw is not called, so a GPS course does not
// turn the Horizon view back during a drag; the next Draw applies it again.
template <class TView>
void CSkyRenderer<TView>::Pan(int dx, int dy, int nTick, int nWidth, int nHeight) {
    Fit(nWidth, nHeight);
    TakeScene();
    // UpdatePan follows Fit because it converts pixels at the present size and limits the pan to
    // it.
    Self().UpdatePan(dx, dy);
    Clear();
    // The reduced set: no stars, named objects, names, galactic equator or
    // ecliptic, so that dragging stays fluid.
    if (m_sources.catalogues.constellations != nullptr &&
        m_sources.catalogues.constellations->m_bShowZodiacSymbols != 0) {
        DrawZodiac();
    }
    DrawFigures();
    DrawBodies();
    DrawLines(nTick, true);
}

template <class TView>
void CSkyRenderer<TView>::Zoom(int nDirection, int nTick, int nWidth, int nHeight) {
    ZoomAbout(nDirection, SurfacePoint{nWidth / 2, nHeight / 2}, nTick, nWidth, nHeight);
}

template <class TView>
void CSkyRenderer<TView>::ZoomAbout(int nDirection, SurfacePoint anchor, int nTick, int nWidth,
                                    int nHeight) {
    // Fitted before the step, so that the anchor pixel and the pan are of the same size.
    Fit(nWidth, nHeight);
    // From a half level, a zoom step goes only half a level, to the next whole one, and from there
    // on in whole levels.
    if (m_bHalfStep ? HalfStep(nDirection, anchor) : Self().ZoomStep(nDirection, anchor)) {
        Draw(nTick, nWidth, nHeight);
    }
}

template <class TView>
void CSkyRenderer<TView>::ZoomHalfAbout(int nDirection, SurfacePoint anchor, int nTick, int nWidth,
                                        int nHeight) {
    Fit(nWidth, nHeight);
    if (HalfStep(nDirection, anchor)) {
        Draw(nTick, nWidth, nHeight);
    }
}

// A half level is stored as the whole level outside it plus the flag, so level 7 with the flag
// lies between 7 and 6. Stepping in from there gives 6 without the flag; stepping out from 6 gives
// 7 with it, and out again 7 without it. At a limit nothing is changed and the result is false.
template <class TView>
bool CSkyRenderer<TView>::HalfStep(int nDirection, SurfacePoint anchor) {
    int nZoom = m_nZoom;
    bool bHalf = m_bHalfStep;
    if (nDirection >= 0) {
        nZoom -= bHalf ? 1 : 0;
        bHalf = !bHalf;
    } else {
        nZoom += bHalf ? 0 : 1;
        bHalf = !bHalf;
    }
    // The view's whole levels bound it; half a level in from the least is beyond.
    const int nLeast = TView::AXES == MapAxes::None ? 4 : 3;
    int nWidest = 7;
    // The disc views take their widest level from the shape of the client; the others stop at 7.
    if constexpr (TView::AXES == MapAxes::Polar || TView::AXES == MapAxes::Sky) {
        nWidest = WidestDiscZoom();
    }
    if (nZoom > nWidest || nZoom < nLeast || (bHalf && nZoom <= nLeast)) {
        return false;
    }
    // The map point at the edge of the anchor's pixel, s * span - pan, stays.
    const double dSpan = SpanOf(nZoom, bHalf) - Span();
    // The difference of spans was taken above, while Span() still gave the old level.
    m_nZoom = nZoom;
    m_bHalfStep = bHalf;
    if constexpr (TView::AXES != MapAxes::None) {
        m_dPanX += anchor.x * dSpan;
        m_dPanY += anchor.y * dSpan;
        // Keeping the anchor in place can push the pan past its limits, which the view now
        // corrects.
        Self().AfterZoom();
    }
    return true;
}

template <class TView>
void CSkyRenderer<TView>::ZoomToWidest(int nWidth, int nHeight) {
    Fit(nWidth, nHeight);
    // The half step is undone outward first, so that the loop starts from a whole level.
    if (m_bHalfStep) {
        HalfStep(-1, SurfacePoint{m_nWidth / 2, m_nHeight / 2});
    }
    // Steps out until the level no longer changes. The result of ZoomStep cannot end the loop, as
    // the polar and Sky views return true at the limit too. The start value -1 is no zoom level,
    // so the first round runs.
    for (int nZoom = -1; nZoom != m_nZoom;) {
        nZoom = m_nZoom;
        Self().ZoomStep(-1, SurfacePoint{m_nWidth / 2, m_nHeight / 2});
    }
}

template <class TView>
bool CSkyRenderer<TView>::CentreOn(double ra, double dec, int nWidth, int nHeight) {
    Fit(nWidth, nHeight);
    TakeScene();
    if constexpr (TView::VIEW == SkyView::Horizon) {
        // Facing the point: its azimuth straight ahead.
        const double azimuth = HorizontalOf(m_scene.frame, ra, dec).azimuth;
        // The view's turn is added to an azimuth in Aside, so the opposite angle brings the point
        // to the middle: azimuth 90 degrees gives 270, the sum is 360, and Aside brings it to 0.
        Self().m_dViewAzimuth = std::fmod(sky::TWO_PI - azimuth, sky::TWO_PI);
    } else {
        // A pan is a translation of the map: one step brings the point to
        // the centre, a second takes up the rounding and a wrap of the map.
        for (int nStep = 0; nStep < 2; ++nStep) {
            SurfacePoint p{};
            // SkyToScreen would give OFF_IMAGE for a point below the horizon, and a pan worked out
            // from that would be meaningless.
            if constexpr (TView::VIEW == SkyView::Sky) {
                p = Self().SkyToScreenAlways(ra, dec);
            } else {
                p = Self().SkyToScreen(ra, dec);
            }
            Self().UpdatePan(m_nWidth / 2 - p.x, m_nHeight / 2 - p.y);
        }
    }
    // The limits of the pan may have kept the point from the centre, so the answer is taken from
    // where it now stands. Nothing is drawn here; the image changes with the next Draw.
    return Inside(Self().SkyToScreen(ra, dec));
}

template <class TView>
void CSkyRenderer<TView>::ResetView() {
    // The zoom is set before CentrePan, which places the view for this level. The image itself is
    // left as it is.
    m_nZoom = 7;
    m_bHalfStep = false;
    Self().CentrePan();
}

template <class TView>
void CSkyRenderer<TView>::LimitCentredPan() {
    // The map point at the image's centre is this value minus the pan. Limiting the difference to
    // W64 and H64 keeps the centre of the picture within half a map of the map's middle. At width
    // 240 and level 6 the horizontal pan may run from 7680 - 15360 = -7680 to 23040.
    const double centreX = m_nWidth * (Span() / 2);
    const double centreY = m_nHeight * (Span() / 2);
    auto limit = [](double& pan, double lower, double upper) {
        if (pan < lower) {
            pan = lower;
        } else if (pan > upper) {
            pan = upper;
        }
    };
    limit(m_dPanX, centreX - m_dWidth64, centreX + m_dWidth64);
    limit(m_dPanY, centreY - m_dHeight64, centreY + m_dHeight64);
}

template <class TView>
SurfacePoint CSkyRenderer<TView>::ClipSegment(SurfacePoint a, SurfacePoint b) const {
    // In 64 bits, because the products of coordinates far outside the image would overflow an int.
    const std::int64_t dx = std::int64_t{b.x} - a.x;
    const std::int64_t dy = std::int64_t{b.y} - a.y;
    const std::int64_t w = m_nWidth;
    const std::int64_t h = m_nHeight;
    auto point = [](std::int64_t x, std::int64_t y) {
        return SurfacePoint{static_cast<int>(x), static_cast<int>(y)};
    };
    // Moves only b, so a must be the end inside the image. From a = (200, 100) to b = (280, 140)
    // at width 240, the result is (240, 100 + 40 * 40 / 80) = (240, 120). The edges are tried in a
    // fixed order and the first that b is beyond decides; the other coordinate is not tested
    // again.
    if (b.x > m_nWidth && dx != 0) {
        return point(w, a.y + (w - a.x) * dy / dx);
    }
    if (b.x < 0 && dx != 0) {
        return point(0, a.y - std::int64_t{a.x} * dy / dx);
    }
    if (b.y > m_nHeight && dy != 0) {
        return point(a.x + (h - a.y) * dx / dy, h);
    }
    if (b.y < 0 && dy != 0) {
        return point(a.x - std::int64_t{a.y} * dx / dy, 0);
    }
    return b;
}

template <class TView>
void CSkyRenderer<TView>::PlotPoint(double ra, double dec, std::uint32_t colour) {
    const SurfacePoint p = Self().SkyToScreen(ra, dec);
    m_surface.SetPixel(p.x, p.y, colour);  // outside the image it is discarded
}

template <class TView>
void CSkyRenderer<TView>::DrawSymbol(double ra, double dec, std::uint32_t colour, int nBitmapId) {
    int nWidth = 0;
    int nHeight = 0;
    if (!CSurface::BitmapSize(nBitmapId, &nWidth, &nHeight)) {
        return;  // a missing bitmap draws nothing
    }
    const SurfacePoint p = Self().SkyToScreen(ra, dec);
    // The view decides whether the point counts, by the declination or by the pixel, as its
    // projection needs.
    if (!Self().SymbolCondition(dec, p)) {
        return;
    }
    m_surface.SetTextColour(colour);
    const int n = m_surface.Dots();
    // The bitmap is centred on the point, with its size multiplied by the dots per bitmap pixel:
    // at 2 dots, one 16 wide starts 16 pixels to the left.
    m_surface.BlitMono(nBitmapId, p.x - nWidth * n / 2, p.y - nHeight * n / 2);
}

template <class TView>
void CSkyRenderer<TView>::DrawZodiac() {
    for (const ZodiacSign& sign : ZODIAC) {
        DrawSymbol(sign.raHours * sky::RAD_PER_HOUR, sign.decDegrees * sky::RAD_PER_DEG,
                   ZODIAC_COLOUR, sign.nBitmap);
    }
}

template <class TView>
void CSkyRenderer<TView>::DrawStars() {
    // The pass the scene was taken with.
    CSkyProjection& projection = Projection();
    const PassScale scale = ScaleOfPass();
    ProjectedStar star;
    for (bool bMore = projection.FirstOfLastWalk(&star); bMore;
         bMore = projection.NextVisible(&star)) {
        // Must come before StarPixel, which adds a pan in the units of the present size.
        scale.Apply(star);
        // StarPixel may clear this for a star of the pass that the view does not show, such as one
        // behind the observer in the Horizon view.
        bool bDraw = true;
        const SurfacePoint p = Self().StarPixel(star, &bDraw);
        if (bDraw) {
            m_surface.PlotStar(p.x, p.y, star.color);
        }
    }
}

template <class TView>
void CSkyRenderer<TView>::Append(FigureState& s, SurfacePoint p) {
    if (s.nCount == FIGURE_POLYLINE_POINTS) {
        // The buffer is full: draw it and go on from its last point, so a
        // long stroke stays whole.
        if (s.bDraw) {
            m_surface.Polyline(s.buffer, s.nCount);
        }
        s.buffer[0] = s.buffer[s.nCount - 1];
        s.nCount = 1;
    }
    s.buffer[s.nCount++] = p;
}

template <class TView>
void CSkyRenderer<TView>::Flush(FigureState& s) {
    // A single point makes no line. The count is reset below even when the stroke is hidden, so
    // its points do not run into the next one.
    if (s.bDraw && s.nCount >= 2) {
        m_surface.Polyline(s.buffer, s.nCount);
    }
    s.nCount = 0;
}

template <class TView>
void CSkyRenderer<TView>::FigureLine(FigureState& s, SurfacePoint cur, bool bCurIn) {
    // Adds the segment from s.prev to cur. Inside the image the stroke is simply extended; on
    // leaving it is cut at the edge and drawn, and on entering a new stroke starts at the edge.
    // With both ends outside, only the previous point is updated.
    if (s.bPrevIn && bCurIn) {
        Append(s, cur);
    } else if (s.bPrevIn) {
        // The figure leaves the image.
        Append(s, ClipSegment(s.prev, cur));
        Flush(s);
    } else if (bCurIn) {
        // The figure enters the image.
        s.nCount = 0;
        // The arguments are swapped because ClipSegment cuts its second point and needs the first
        // one inside.
        Append(s, ClipSegment(cur, s.prev));
        Append(s, cur);
    }
    s.prev = cur;
    s.bPrevIn = bCurIn;
}

template <class TView>
void CSkyRenderer<TView>::DrawFigures() {
    if (m_sources.catalogues.constellations == nullptr) {
        return;
    }
    CConstellationFile& table = *m_sources.catalogues.constellations;
    double ra = 0;
    double dec = 0;
    char abbreviation[4];
    const char* name = nullptr;
    std::uint32_t flags = 0;
    // An empty table gives a negative kind, and there is nothing to walk.
    if (table.GetFirstPoint(&ra, &dec, abbreviation, &name, &flags) < 0) {
        return;
    }
    // An entry's visibility is the scene's, not the table's of now: the
    // walk is in entry 0 and moves on one entry at each PT_FIGURE.
    std::size_t nEntry = 0;
    const auto ofScene = [this, &nEntry](std::uint32_t tableFlags) {
        // An entry beyond the scene's list counts as below the horizon.
        const bool bAbove =
            nEntry < m_scene.sky.figuresAbove.size() && m_scene.sky.figuresAbove[nEntry];
        return (tableFlags & ~CF_ABOVE_HORIZON) | (bAbove ? CF_ABOVE_HORIZON : 0U);
    };
    m_surface.SetPen(FIGURE_COLOUR);
    FigureState s{};
    bool bVisible = false;
    flags = ofScene(flags);
    // The first point is fetched outside the loop because it has no predecessor to draw a line
    // from.
    s.prev = Self().FigurePoint(ra, dec, flags, true, &bVisible);
    s.bPrevIn = bVisible;
    s.bDraw = (flags & CF_SHOWN) != 0;
    if (s.bPrevIn) {
        s.buffer[s.nCount++] = s.prev;
    }
    // The map's width in pixels at the present zoom. Two neighbouring points more than half of it
    // apart are taken to be joined across the seam instead of through the whole map.
    const int nWrap = ToPixel(m_nWidth128);
    const int nHalf = ToPixel(m_nWidth64);
    for (;;) {
        const int nKind = table.GetNextPoint(&ra, &dec, abbreviation, &name, &flags);
        if (nKind == PT_FIGURE) {
            // Counted before ofScene is called below, so that a new figure's flags come from its
            // own entry.
            ++nEntry;
        }
        flags = ofScene(flags);
        const SurfacePoint cur = Self().FigurePoint(ra, dec, flags, false, &bVisible);
        if (nKind == PT_LINE) {
            if (RowOf(TView::VIEW).bSeam &&
                (cur.x - s.prev.x > nHalf || s.prev.x - cur.x > nHalf)) {
                // Across right ascension 0 h: off the near edge, a segment
                // outside the image, and in from the other edge.
                const int sign = cur.x - s.prev.x > nHalf ? 1 : -1;
                // With a map 240 pixels wide, a line from x = 230 to x = 10 gets sign -1, first =
                // 250 and second = -10. It is drawn from 230 off the right edge, then unseen from
                // 250 to -10, then in from the left edge to 10.
                const SurfacePoint prev = s.prev;
                const SurfacePoint first{cur.x - sign * nWrap, cur.y};
                const SurfacePoint second{prev.x + sign * nWrap, prev.y};
                FigureLine(s, first, Inside(first));
                FigureLine(s, second, Inside(second));
                FigureLine(s, cur, bVisible);
            } else {
                FigureLine(s, cur, bVisible);
            }
            continue;
        }
        if (nKind == PT_MOVE || nKind == PT_FIGURE) {
            // The finished stroke is drawn with its own bDraw before the flags of the next one
            // replace it.
            Flush(s);
            s.bDraw = (flags & CF_SHOWN) != 0;
            if (bVisible) {
                s.buffer[s.nCount++] = cur;
            }
            s.prev = cur;
            s.bPrevIn = bVisible;
            continue;
        }
        Flush(s);  // PT_END
        break;
    }
}

template <class TView>
void CSkyRenderer<TView>::DrawNames() {
    // Level 7 and beyond show no constellation names, level 6 shows the abbreviations and the
    // levels below it the full names.
    if (m_sources.catalogues.constellations == nullptr || LabelZoom() >= 7 ||
        m_sources.catalogues.constellations->m_bShowNames == 0 || m_sources.pFonts == nullptr) {
        return;
    }
    CConstellationFile& table = *m_sources.catalogues.constellations;
    double ra = 0;
    double dec = 0;
    char abbreviation[4];
    const char* name = nullptr;
    if (!table.GetFirstLabel(&ra, &dec, abbreviation, &name)) {
        return;
    }
    const CPlatformFont* pPrevious = m_surface.Font();
    m_surface.SetFont(&m_sources.pFonts->m_labelFont);
    m_surface.SetTextColour(FIGURE_COLOUR);
    do {
        const SurfacePoint p = Self().SkyToScreen(ra, dec);
        // In a do-while loop, continue goes to the condition, so a refused label still moves the
        // table on to the next one.
        if (!Self().LabelTest(dec, p)) {
            continue;
        }
        wchar_t text[64];
        const std::size_t n =
            LabelZoom() < 6 ? CatalogueText(name, CConstellationFile::NAME_POOL_BYTES, text, 64)
                            : CatalogueText(abbreviation, 3, text, 64);
        if (n > 0) {
            Name(text, static_cast<int>(n), p, NameStand::On, CONSTELLATION_RANK, FIGURE_COLOUR);
        }
    } while (table.GetNextLabel(&ra, &dec, abbreviation, &name));
    m_surface.SetFont(pPrevious);
}

// ---- the layers that do not come from the figure table ----

template <class TView>
void CSkyRenderer<TView>::Text(const wchar_t* text, int x, int y, unsigned align) {
    const int n = static_cast<int>(std::wcslen(text));
    // A rectangle of a pixel or two around the anchor; never clipped.
    const int left = (align & TA_RIGHT) != 0 ? x - 2 : (align & TA_HCENTRE) != 0 ? x - 1 : x;
    const int top = (align & TA_BOTTOM) != 0 ? y - 2 : (align & TA_VCENTRE) != 0 ? y - 1 : y;
    m_surface.DrawText(text, n, left, top, left + 2, top + 2, align);
    // A text is drawn without looking for a free place, but its box is kept so that the names
    // placed later avoid it.
    if (m_scene.bTidyLabels) {
        const SurfacePoint size = m_surface.TextSize(text, n);
        const SurfacePoint at = CSurface::TextOrigin(size, left, top, left + 2, top + 2, align);
        m_taken.push_back({at.x, at.y, at.x + size.x, at.y + size.y});
    }
}

template <class TView>
void CSkyRenderer<TView>::Name(const wchar_t* text, int nLength, SurfacePoint p, NameStand stand,
                               double rank, std::uint32_t colour) {
    // The text is copied into the queue, because the callers pass local buffers that are gone by
    // the time PlaceNames runs.
    if (m_scene.bTidyLabels) {
        m_names.push_back(PendingName{std::wstring(text, static_cast<std::size_t>(nLength)), p,
                                      stand, rank, colour});
        return;
    }
    m_surface.SetTextColour(colour);
    const NameRect r = NameRectOf(p, stand, Px(2));
    m_surface.DrawText(text, nLength, r.left, r.top, r.right, r.bottom, r.align);
}

template <class TView>
void CSkyRenderer<TView>::PlaceNames() {
    if (m_names.empty()) {
        return;
    }
    // The best rank chooses its place first. The sort is stable, so names of equal rank keep the
    // order in which their layers queued them.
    std::stable_sort(m_names.begin(), m_names.end(),
                     [](const PendingName& a, const PendingName& b) { return a.rank < b.rank; });
    const CPlatformFont* pPrevious = m_surface.Font();
    if (m_sources.pFonts != nullptr) {
        m_surface.SetFont(&m_sources.pFonts->m_labelFont);
    }
    const int g = Px(2);
    for (const PendingName& name : m_names) {
        const int n = static_cast<int>(name.text.size());
        const SurfacePoint size = m_surface.TextSize(name.text.c_str(), n);
        const int w = size.x;
        const int h = size.y;
        const SurfacePoint p = name.p;
        // Where it always stood first, then around the point.
        const NameRect r = NameRectOf(p, name.stand, g);
        const SurfacePoint first =
            CSurface::TextOrigin(size, r.left, r.top, r.right, r.bottom, r.align);
        // Room for the usual place and the six around the point. A name that stands on its point,
        // such as a constellation's, tries just three: there, one text height above and one below.
        SurfacePoint places[7] = {first};
        int nPlaces = 1;
        if (name.stand == NameStand::On) {
            places[nPlaces++] = {first.x, first.y - h};
            places[nPlaces++] = {first.x, first.y + h};
        } else {
            const SurfacePoint around[6] = {{p.x - w / 2, p.y - g - h}, {p.x + g, p.y + g},
                                            {p.x + g, p.y - g - h},     {p.x - g - w, p.y + g},
                                            {p.x - g - w, p.y - g - h}, {p.x - w / 2, p.y + g}};
            for (const SurfacePoint& at : around) {
                // One of the six may be the usual place itself, which has been tried already.
                if (at.x != first.x || at.y != first.y) {
                    places[nPlaces++] = at;
                }
            }
        }
        for (int i = 0; i < nPlaces; ++i) {
            const SurfaceRect box{places[i].x, places[i].y, places[i].x + w, places[i].y + h};
            // The comparisons are strict, so two boxes that share an edge do not count as
            // overlapping.
            const bool bFree =
                std::none_of(m_taken.begin(), m_taken.end(), [&box](const SurfaceRect& t) {
                    return box.left < t.right && t.left < box.right && box.top < t.bottom &&
                           t.top < box.bottom;
                });
            if (!bFree) {
                continue;
            }
            m_surface.SetTextColour(name.colour);
            if (i == 0) {
                m_surface.DrawText(name.text.c_str(), n, r.left, r.top, r.right, r.bottom, r.align);
            } else {
                m_surface.DrawText(name.text.c_str(), n, box.left, box.top, box.right, box.bottom,
                                   TA_LEFT | TA_TOP);
            }
            // The name's box blocks those of higher rank number that follow. A name for which no
            // place is free is left out of this picture.
            m_taken.push_back(box);
            break;
        }
    }
    m_names.clear();
    m_surface.SetFont(pPrevious);
}

template <class TView>
void CSkyRenderer<TView>::RankNamedObjectsOnce() {
    const Catalogues& catalogues = m_sources.catalogues;
    const CNamedObjectFile* pTable = catalogues.namedObjects.get();
    const std::size_t nCount =
        pTable != nullptr ? static_cast<std::size_t>(pTable->RecordCount()) : 0;
    // Ranking compares each star with each named object, too much work for every picture, so the
    // result is kept until the table or its number of records changes.
    if (m_pRankedTable != pTable || m_namedRanks.size() != nCount) {
        m_pRankedTable = pTable;
        m_namedRanks = RankNamedObjects(catalogues);
    }
}

template <class TView>
double CSkyRenderer<TView>::NamedObjectRank(int nIndex) const {
    // A star of magnitude 0.5 gives rank 10.5, one of magnitude 3 gives 33, and an object without
    // a star gives 130.
    const double magnitude = nIndex >= 0 && static_cast<std::size_t>(nIndex) < m_namedRanks.size()
                                 ? m_namedRanks[nIndex]
                                 : 100.0;
    // The names of bright stars before the constellations', the rest after.
    return magnitude < BRIGHT_STAR_MAGNITUDE ? BRIGHT_STAR_RANK + magnitude
                                             : NAMED_OBJECT_RANK + magnitude;
}

namespace bodies {

// The table below is indexed like the scene's bodies, BODY_NAMES and m_sources.bodies.All();
// DrawBodies uses one index for all four, so their orders must agree.
struct BodyStyle {
    int nBitmap;
    std::uint32_t symbol;
    std::uint32_t nameColour;
    std::uint32_t cross;
};

// In drawing order: the seven planets, the Moon, the Sun on top.
constexpr BodyStyle STYLES[9] = {
    {163, DARK_RED, RED, WHITE},
    {166, DARK_RED, RED, WHITE},
    {169, DARK_RED, RED, WHITE},
    {167, DARK_RED, RED, WHITE},
    {168, DARK_RED, RED, WHITE},
    {170, DARK_RED, RED, WHITE},
    {171, DARK_RED, RED, WHITE},
    {165, WHITE, Rgb(208, 208, 208), WHITE},
    {164, Rgb(255, 255, 0), YELLOW, Rgb(255, 255, 0)},
};

}  // namespace bodies

// The limit rises by 1.5 magnitudes for each level zoomed in: 6.0 at level 7, 9.0 at level 5 and
// 12.0 at level 3.
double DeepSkyLimit(int nLabelZoom) {
    return 6.0 + 1.5 * (7 - nLabelZoom);
}

// From level 6 inward a Messier object shows whatever its magnitude. One outside that list with no
// magnitude waits for level 5, and the rest go by DeepSkyLimit.
bool DeepSkyShown(const DeepSkyObject& object, int nLabelZoom) {
    if (object.messier != 0 && nLabelZoom <= 6) {
        return true;
    }
    if (!object.HasMagnitude()) {
        return nLabelZoom <= 5;
    }
    return object.Magnitude() <= DeepSkyLimit(nLabelZoom);
}

// The reach divides a candidate's distance, so a larger one wins from farther away. A star of
// magnitude 1 has reach 1.0, one of magnitude 4 has 0.5, and from magnitude 5.5 on it stays at
// 0.25.
double IdentifyReach(bool bBody, std::uint32_t grey) {
    if (bBody) {
        return 1.25;  // a symbol spans more pixels than any star
    }
    const double magnitude = CSkyProjection::MagnitudeOfGrey(grey);
    return std::clamp(1.0 - (magnitude - 1.0) / 6.0, 0.25, 1.0);
}

template <class TView>
std::optional<SkyHit> CSkyRenderer<TView>::Identify(SurfacePoint p, int nRadius) {
    std::optional<SkyHit> best;
    double bestScore = 0;
    const long long nLimit = static_cast<long long>(nRadius) * nRadius;
    auto consider = [&](SkyHit::Kind kind, int nIndex, SurfacePoint at, double reach,
                        double farther) {
        const long long dx = static_cast<long long>(at.x) - p.x;
        const long long dy = static_cast<long long>(at.y) - p.y;
        const long long d2 = dx * dx + dy * dy;
        // The radius limits the true distance in pixels; the reach only orders the candidates
        // inside it.
        if (d2 > nLimit) {
            return;
        }
        // The lowest score wins. A star of magnitude 4 that is 4 pixels away scores 4 / 0.5 = 8
        // and loses to one of magnitude 1 at 6 pixels, which scores 6.
        const double score = (std::sqrt(static_cast<double>(d2)) + farther) / reach;
        // The strict comparison lets the candidate considered first keep a tie.
        if (!best || score < bestScore) {
            // A star's index is not an index into the bodies, so the place is read for a body
            // alone.
            const BodyPlace place =
                kind == SkyHit::BODY ? m_scene.sky.bodies[nIndex] : BodyPlace{0, 0};
            bestScore = score;
            best = SkyHit{kind,
                          nIndex,
                          at,
                          static_cast<int>(d2),
                          m_scene.sky.moment.observer,
                          place,
                          m_scene.sky.moonPhaseAngle};
        }
    };
    // The bodies first: on a tie the body, drawn over the star, wins.
    for (int i = 0; i < BODY_COUNT; ++i) {
        const CPlanet& body = *m_sources.bodies.All()[i];
        const BodyPlace& place = m_scene.sky.bodies[i];
        const bool bMarked =
            body.m_bShowSymbol != 0 || body.m_bShowCross != 0 || body.m_bShowName != 0;
        // Only what the picture marks can be hit: a body with its symbol, cross and name all
        // switched off is passed over.
        if (body.m_bShow == 0 || !bMarked || !Self().Hemisphere(place.dec)) {
            continue;
        }
        const SurfacePoint at = Self().SkyToScreen(place.ra, place.dec);
        if (Inside(at)) {
            consider(SkyHit::BODY, i, at, IdentifyReach(true, 0), 0);
        }
    }
    ForEachDrawnStar([&](SurfacePoint at, std::int32_t source, std::uint32_t grey) {
        // A faint star counts a pixel farther than it stands: a field of
        // them has one under almost every tap, which would otherwise win
        // over the bright star a few pixels off that the finger aimed at.
        const bool bFaint = source >= FAINT_SOURCE_BASE;
        consider(SkyHit::STAR, source, at, IdentifyReach(false, grey), bFaint ? 1.0 : 0.0);
    });
    return best;
}

template <class TView>
void CSkyRenderer<TView>::DrawBodies() {
    const CPlatformFont* pPrevious = m_surface.Font();
    if (m_sources.pFonts != nullptr) {
        m_surface.SetFont(&m_sources.pFonts->m_labelFont);
    }
    // Drawn in table order, so the Sun, the last entry, lies over a body it meets.
    for (int i = 0; i < BODY_COUNT; ++i) {
        const CPlanet& body = *m_sources.bodies.All()[i];  // its switches
        const bodies::BodyStyle& style = bodies::STYLES[i];
        const double ra = m_scene.sky.bodies[i].ra;
        const double dec = m_scene.sky.bodies[i].dec;
        // A polar chart leaves out the bodies of the other hemisphere, which its projection would
        // put outside the disc.
        if (body.m_bShow == 0 || !Self().Hemisphere(dec)) {
            continue;
        }
        if (body.m_bShowSymbol != 0) {
            DrawSymbol(ra, dec, style.symbol, style.nBitmap);
        }
        if (body.m_bShowName != 0 && LabelZoom() < 7) {
            const SurfacePoint p = Self().SkyToScreen(ra, dec);
            if (Self().NameTest(p)) {
                // The Sun first, then the Moon, then the planets.
                const double rank = i == BODY_SUN ? 0 : i == BODY_MOON ? 1 : 2 + i * 0.01;
                // Planets rank 2.00, 2.01 and so on in table order, so the Sun, the Moon and then
                // the planets get their places before any star or constellation name.
                Name(BODY_NAMES[i], static_cast<int>(std::wcslen(BODY_NAMES[i])), p,
                     NameStand::Above, rank, style.nameColour);
            }
        }
        // Drawn last, so that the cross stays visible over the symbol.
        if (body.m_bShowCross != 0) {
            DrawSymbol(ra, dec, style.cross, CROSS_BITMAP);
        }
    }
    m_surface.SetFont(pPrevious);
}

template <class TView>
void CSkyRenderer<TView>::DrawNamedObjects() {
    if (m_sources.catalogues.namedObjects == nullptr) {
        return;
    }
    CNamedObjectFile& table = *m_sources.catalogues.namedObjects;
    const CPlatformFont* pPrevious = m_surface.Font();
    if (m_sources.pFonts != nullptr) {
        m_surface.SetFont(&m_sources.pFonts->m_labelFont);
    }
    if (m_scene.bTidyLabels) {
        RankNamedObjectsOnce();  // before the walk: finding the ranks walks the table
    }
    std::int32_t shown = 0;
    char name[NAMED_OBJECT_NAME_BYTES];
    double ra = 0;
    double dec = 0;
    int nIndex = -1;
    for (bool bMore = table.GetFirstObject(&shown, name, &ra, &dec); bMore;
         bMore = table.GetNextObject(&shown, name, &ra, &dec)) {
        // Counted before hidden objects are skipped, so the index agrees with the ranks, which
        // have an entry for each record.
        ++nIndex;
        if (shown == 0) {
            continue;
        }
        if (table.m_bShowObjectMarks != 0) {
            DrawSymbol(ra, dec, VIOLET, NAMED_MARK_BITMAP);
        }
        if (table.m_bShowObjectNames != 0 && LabelZoom() < RowOf(TView::VIEW).nNamedNameLevel) {
            const SurfacePoint p = Self().SkyToScreen(ra, dec);
            if (Self().Hemisphere(dec) && Self().NameTest(p)) {
                wchar_t text[NAMED_OBJECT_NAME_BYTES];
                const std::size_t n =
                    CatalogueText(name, NAMED_OBJECT_NAME_BYTES, text, NAMED_OBJECT_NAME_BYTES);
                if (n > 0) {
                    // The rank is read only by PlaceNames; without tidy labels the name is drawn
                    // at once and 0 will do.
                    const double rank = m_scene.bTidyLabels ? NamedObjectRank(nIndex) : 0.0;
                    Name(text, static_cast<int>(n), p, NameStand::LowerRight, rank, VIOLET);
                }
            }
        }
    }
    m_surface.SetFont(pPrevious);
}

template <class TView>
void CSkyRenderer<TView>::DrawDeepSky() {
    const CDeepSkyFile* pFile = m_sources.catalogues.deepSky.get();
    if (pFile == nullptr || m_sources.settings.m_bDeepSky == 0) {
        return;
    }
    const CPlatformFont* pPrevious = m_surface.Font();
    if (m_sources.pFonts != nullptr) {
        m_surface.SetFont(&m_sources.pFonts->m_labelFont);
    }
    m_surface.SetGroup("dso");
    m_surface.SetPen(DEEP_SKY_COLOUR);
    const int nZoom = LabelZoom();
    // At 240 x 268 the margin is 508 pixels on each side, so an object whose centre is well
    // outside can still show part of its outline.
    const int nMargin = m_nWidth + m_nHeight;  // a large object's outline may reach in
    for (const DeepSkyObject& object : pFile->Objects()) {
        if (!DeepSkyShown(object, nZoom) || !Self().Hemisphere(object.dec)) {
            continue;
        }
        const SurfacePoint p = Self().SkyToScreen(object.ra, object.dec);
        if (p.x < -nMargin || p.y < -nMargin || p.x >= m_nWidth + nMargin ||
            p.y >= m_nHeight + nMargin) {
            continue;  // OFF_IMAGE among them
        }
        DrawDeepSkySymbol(object, p);
        // Messier objects are named from level 5 inward and the others from level 3, two levels
        // after the symbols have begun to fill the chart.
        const bool bNamed = object.messier != 0 ? nZoom <= 5 : nZoom <= 3;
        // A name needs the centre itself inside the image, although the outline may be drawn from
        // outside it.
        if (bNamed && Self().NameTest(p) && Inside(p)) {
            const std::wstring label = Utf8ToWide(object.Label());
            const double rank = (object.messier != 0 ? DEEP_SKY_MESSIER_RANK : DEEP_SKY_RANK) +
                                (object.HasMagnitude() ? object.Magnitude() : 20.0);
            Name(label.c_str(), static_cast<int>(label.size()), p, NameStand::LowerRight, rank,
                 DEEP_SKY_COLOUR);
        }
    }
    // Ends the group, so that later layers are not counted to the deep-sky objects.
    m_surface.SetGroup(nullptr);
    m_surface.SetFont(pPrevious);
}

template <class TView>
void CSkyRenderer<TView>::DrawDeepSkySymbol(const DeepSkyObject& object, SurfacePoint p) {
    // The sky's north and east at the object on the picture, as pixels per
    // radian: from points a little way off each way.
    constexpr double STEP = 0.02;
    // The floor keeps the step in right ascension near a pole to at most 0.02 / 0.05 = 0.4 radian.
    const double cosDec = std::max(std::cos(object.dec), 0.05);
    const SurfacePoint n =
        Self().SkyToScreen(object.ra, object.dec + (object.dec > 1.5 ? -STEP : STEP));
    // Dividing by the cosine of the declination makes this step as long on the sky as the one to
    // the north, so both directions are in pixels per radian of sky.
    const SurfacePoint e = Self().SkyToScreen(object.ra + STEP / cosDec, object.dec);
    // Near the north pole the test point was taken to the south, so as not to step across the
    // pole; the factor -1 turns the direction back to north.
    double nx = (n.x - p.x) / STEP * (object.dec > 1.5 ? -1 : 1);
    double ny = (n.y - p.y) / STEP * (object.dec > 1.5 ? -1 : 1);
    double ex = (e.x - p.x) / STEP;
    double ey = (e.y - p.y) / STEP;
    if (n.x == OFF_IMAGE.x || e.x == OFF_IMAGE.x) {
        nx = 0;  // at the view's edge: the least symbol, upright
        ny = -1;
        ex = -1;
        ey = 0;
    }
    const double arcminute = 3.14159265358979323846 / (180 * 60);
    // The catalogue gives the full axis in tenths of an arcminute, and half of it is wanted: 100
    // tenths are 10 arcminutes, and 100 / 20 gives a semi-axis of 5.
    const double semiMajor = object.majorTenths / 20.0 * arcminute;
    const double semiMinor = object.minorTenths / 20.0 * arcminute;
    const double angle =
        object.positionAngle >= 0 ? object.positionAngle * 3.14159265358979323846 / 180 : 0;
    // A negative position angle means that none is known, and the major axis then points north.
    const double ca = std::cos(angle);
    const double sa = std::sin(angle);
    // The axes on the picture: the major along the position angle from north through east.
    double ux = (nx * ca + ex * sa) * semiMajor;
    double uy = (ny * ca + ey * sa) * semiMajor;
    // The minor axis is the major one's direction turned by a quarter, scaled with its own length.
    double vx = (-nx * sa + ex * ca) * semiMinor;
    double vy = (-ny * sa + ey * ca) * semiMinor;
    // Never smaller than a few pixels, nor larger than the picture.
    const double least = Px(3);
    const double most = 2.0 * (m_nWidth + m_nHeight);
    // A major axis that is too short is lengthened to the least size and the minor one grows by
    // the same factor, which keeps the shape. A major axis of no length becomes a horizontal one,
    // and the minor one collapses to be rebuilt below. One that is too long is cut back alone.
    auto fit = [least, most](double& x, double& y, double& ox, double& oy) {
        const double length = std::hypot(x, y);
        if (!(length >= least)) {
            const double s = length > 0 ? least / length : 0;
            x = length > 0 ? x * s : least;
            y = length > 0 ? y * s : 0;
            const double lo = std::hypot(ox, oy);
            if (lo > 0) {
                ox *= s;
                oy *= s;
            }
        } else if (length > most) {
            x *= most / length;
            y *= most / length;
        }
    };
    fit(ux, uy, vx, vy);
    // A very thin object would look like a line, so its minor axis is given at least 0.4 of the
    // least size, at right angles to the major one. The fit above has made the major axis long
    // enough to divide by.
    if (std::hypot(vx, vy) < least * 0.4) {
        const double lu = std::hypot(ux, uy);
        vx = -uy / lu * least * 0.4;
        vy = ux / lu * least * 0.4;
    }
    const double radius = std::hypot(ux, uy);
    auto point = [&p](double x, double y) {
        return SurfacePoint{p.x + static_cast<int>(std::lround(x)),
                            p.y + static_cast<int>(std::lround(y))};
    };
    // As many sides as the outline's size needs: 8 for the least symbol, 24
    // from 16 pixels across its semi-axis on.
    const int nSegments =
        std::clamp(8 + static_cast<int>(std::lround(radius)) / 2 * 2, 8, DEEP_SKY_MOST_SEGMENTS);
    constexpr double TURN = 2 * 3.14159265358979323846;
    auto circle = [&](double r, bool bDashed) {
        if (bDashed) {
            // Draws every other side. The number of sides is always even, as radius / 2 * 2 drops
            // an odd pixel, so dashes and gaps alternate all the way round: radius 11 gives 18
            // sides and 9 dashes.
            for (int k = 0; k < nSegments; k += 2) {
                SurfacePoint dash[2];
                for (int j = 0; j < 2; ++j) {
                    const double t = TURN * (k + j) / nSegments;
                    dash[j] = point(r * std::cos(t), r * std::sin(t));
                }
                m_surface.Polyline(dash, 2);
            }
            return;
        }
        SurfacePoint ring[DEEP_SKY_MOST_SEGMENTS + 1];
        // The last point repeats the first to close the ring, which is why the array holds one
        // more than the number of sides.
        for (int k = 0; k <= nSegments; ++k) {
            const double t = TURN * k / nSegments;
            ring[k] = point(r * std::cos(t), r * std::sin(t));
        }
        m_surface.Polyline(ring, nSegments + 1);
    };
    auto line = [&](double x0, double y0, double x1, double y1) {
        const SurfacePoint segment[2] = {point(x0, y0), point(x1, y1)};
        m_surface.Polyline(segment, 2);
    };
    switch (object.kind) {
        case DeepSkyKind::Galaxy: {
            // An ellipse from its two semi-axes on the picture, so it shows the object's true tilt
            // and proportions, which the other symbols do not.
            SurfacePoint ring[DEEP_SKY_MOST_SEGMENTS + 1];
            for (int k = 0; k <= nSegments; ++k) {
                const double t = TURN * k / nSegments;
                ring[k] =
                    point(ux * std::cos(t) + vx * std::sin(t), uy * std::cos(t) + vy * std::sin(t));
            }
            m_surface.Polyline(ring, nSegments + 1);
            break;
        }
        case DeepSkyKind::OpenCluster:
        case DeepSkyKind::Other:
            circle(radius, true);
            break;
        case DeepSkyKind::GlobularCluster:
            circle(radius, false);
            line(-radius, 0, radius, 0);
            line(0, -radius, 0, radius);
            break;
        case DeepSkyKind::Nebula: {
            const SurfacePoint square[5] = {point(-radius, -radius), point(radius, -radius),
                                            point(radius, radius), point(-radius, radius),
                                            point(-radius, -radius)};
            m_surface.Polyline(square, 5);
            break;
        }
        case DeepSkyKind::PlanetaryNebula: {
            const double r = std::max(radius * 0.6, least * 0.6);
            circle(r, false);
            // The four rays add 0.8 of the ring's radius, and at least 0.6 of the least size, so
            // that they can be seen on the smallest symbol.
            const double reach = r + std::max(r * 0.8, least * 0.6);
            line(r, 0, reach, 0);
            line(-r, 0, -reach, 0);
            line(0, r, 0, reach);
            line(0, -r, 0, -reach);
            break;
        }
    }
}

template <class TView>
void CSkyRenderer<TView>::DrawGrid(bool bReduced) {
    const CPlatformFont* pPrevious = m_surface.Font();
    if (m_sources.pFonts != nullptr) {
        m_surface.SetFont(&m_sources.pFonts->m_labelFont);
    }
    const int n = m_nDotSteps;
    // The reduced grid halves the dots of the equator; the hour circles below are the same in
    // both. A larger picture has more dot steps and thus denser dots.
    const double step = (bReduced ? 2 : 1) * sky::RAD_PER_DEG / n;
    for (double ra = 0; ra < sky::TWO_PI; ra += step) {
        PlotPoint(ra, 0, DARK_RED);
    }
    for (int hour = 0; hour < 24; ++hour) {
        const double ra = hour * sky::RAD_PER_HOUR;
        for (int run = 0; run < 2; ++run) {
            if ((RowOf(TView::VIEW).nGridRuns & (1 << run)) == 0) {
                continue;  // a polar view draws its own hemisphere's run only
            }
            // Dots from the equator to the pole: with one dot step every 10 degrees, 10 in all,
            // and with two every 5 degrees. Counting in whole numbers makes the last dot fall on
            // the pole, with no sum of rounded steps to miss it.
            for (int k = 0; k <= 9 * n; ++k) {
                PlotPoint(ra, (run == 0 ? 10 : -10) * k * sky::RAD_PER_DEG / n, RED);
            }
        }
    }
    if (!bReduced) {
        m_surface.SetTextColour(RED);
        for (int hour = 0; hour < 24; hour += 6) {
            const SurfacePoint p = Self().SkyToScreen(hour * sky::RAD_PER_HOUR, 0);
            wchar_t text[8];
            std::swprintf(text, 8, L"%d", hour);
            Text(text, p.x, p.y, TA_HCENTRE | TA_VCENTRE);
        }
    }
    m_surface.SetFont(pPrevious);
}

// A circle at altitude 0 around a pole at latitude phi and sidereal time
// theta: the pole's trigonometry, taken once for every point of the circle.
struct GreatCircle {
    // With the squares of sine and cosine adding up to 1, k is simply 1 / sin phi. It has no
    // finite value on the equator, where PointOnGreatCircle takes the branch that does not use it.
    GreatCircle(double phi, double dTheta)
        : sinPhi(std::sin(phi)),
          cosPhi(std::cos(phi)),
          k((1 / sinPhi) * cosPhi * cosPhi + sinPhi),
          theta(dTheta) {}
    double sinPhi;
    double cosPhi;
    double k;
    double theta;
};

// The point of the circle at azimuth A (from the south toward the west).
inline void PointOnGreatCircle(double A, const GreatCircle& circle, double* pRa, double* pDec) {
    double H = 0;
    double dec = 0;
    const double sinPhi = circle.sinPhi;
    if (std::fabs(sinPhi) < 1e-12) {
        // On the equator the horizon is the great circle through both poles
        // at hour angles +-6 h: declination asin(-cos A).
        const double sinA = std::sin(A);
        // At the circle's two poles the hour angle has no meaning, and 0 is taken for it.
        H = sinA > 1e-12 ? sky::HALF_PI : sinA < -1e-12 ? -sky::HALF_PI : 0;
        // The limits keep a rounded cosine from giving the arcsine an argument beyond 1.
        dec = std::asin(std::max(-1.0, std::min(1.0, -std::cos(A))));
    } else {
        H = std::atan2(circle.k * std::sin(A), std::cos(A));
        dec = std::atan2(std::cos(H) * circle.cosPhi, -sinPhi);
        // For a northern latitude the second argument above is negative, so the angle comes out
        // beyond a quarter turn. Adding or taking off half a turn keeps the tangent and brings it
        // back to a declination: at latitude 51.48 degrees and A = 0, 141.48 becomes -38.52
        // degrees.
        if (dec > sky::HALF_PI) {
            dec -= sky::PI;
        }
        if (dec < -sky::HALF_PI) {
            dec += sky::PI;
        }
    }
    // The remainder can be negative when the hour angle exceeds the sidereal time, so a turn is
    // added to keep right ascension in 0 to 2 pi.
    double ra = std::fmod(circle.theta - H, sky::TWO_PI);
    if (ra < 0) {
        ra += sky::TWO_PI;
    }
    *pRa = ra;
    *pDec = dec;
}

template <class TView>
void CSkyRenderer<TView>::DrawGreatCircle(double phi, double theta, int nStepDegrees,
                                          std::uint32_t colour, bool bLetters) {
    const CPlatformFont* pPrevious = m_surface.Font();
    if (m_sources.pFonts != nullptr) {
        m_surface.SetFont(&m_sources.pFonts->m_labelFont);
    }
    // The step is divided by the dot steps, so the dots keep about the same spacing in a larger
    // picture.
    const double step = nStepDegrees * sky::RAD_PER_DEG / m_nDotSteps;
    const GreatCircle circle(phi, theta);
    for (double A = 0; A < sky::TWO_PI; A += step) {
        double ra = 0;
        double dec = 0;
        PointOnGreatCircle(A, circle, &ra, &dec);
        // Without this a polar chart would dot the other half of the circle into its corners.
        if (Self().Hemisphere(dec)) {
            PlotPoint(ra, dec, colour);
        }
    }
    if (bLetters) {
        m_surface.SetTextColour(colour);
        const wchar_t* const letters[4] = {L"S", L"W", L"N", L"E"};
        for (int i = 0; i < 4; ++i) {
            double ra = 0;
            double dec = 0;
            PointOnGreatCircle(i * sky::HALF_PI, circle, &ra, &dec);
            if (Self().Hemisphere(dec)) {
                const SurfacePoint p = Self().SkyToScreen(ra, dec);
                Text(letters[i], p.x, p.y, TA_HCENTRE | TA_VCENTRE);
            }
        }
    }
    m_surface.SetFont(pPrevious);
}

// The zenith's declination is the latitude and its right ascension the sidereal time, so the
// horizon is the great circle around that point.
template <class TView>
void CSkyRenderer<TView>::DrawHorizonCurve() {
    const Observer& observer = m_scene.sky.moment.observer;
    DrawGreatCircle(observer.latitude, observer.siderealTime, 1, CYAN, true);
}

// The same circle as the horizon with another pole: the galactic pole's declination stands for the
// latitude and its right ascension for the sidereal time.
template <class TView>
void CSkyRenderer<TView>::DrawGalacticEquator() {
    // The north galactic pole: declination 27.1, right ascension 193 degrees.
    DrawGreatCircle(0.47347878570715657, 3.366033415357561, 2, GREEN, false);
}

template <class TView>
void CSkyRenderer<TView>::DrawEcliptic() {
    const double eps = ObliquityOfDate(m_scene.sky.moment.dayNumber);
    const double step = 2 * sky::RAD_PER_DEG / m_nDotSteps;
    for (double lambda = 0; lambda < sky::TWO_PI; lambda += step) {
        // The point at ecliptic longitude lambda is turned about the equinox by the obliquity: x =
        // cos lambda, y = cos eps sin lambda, z = sin eps sin lambda. Longitude 90 degrees gives
        // right ascension 6 h and a declination equal to the obliquity.
        const double y = std::cos(eps) * std::sin(lambda);
        double ra = std::atan2(y, std::cos(lambda));
        if (ra < 0) {
            ra += sky::TWO_PI;
        }
        const double dec = std::atan2(std::sin(eps) * std::sin(lambda),
                                      std::sqrt(y * y + std::cos(lambda) * std::cos(lambda)));
        if (Self().Hemisphere(dec)) {
            PlotPoint(ra, dec, YELLOW);
        }
    }
}

// Moves the activity mark without drawing the sky again. The result is false when no ground has
// been taken, and the image is then unchanged.
template <class TView>
bool CSkyRenderer<TView>::StepActivity(int nTick) {
    if (!m_bActivityGround) {
        return false;
    }
    // C++ gives a negative remainder for a negative tick; adding the number of steps once more
    // makes it a valid strip index, so tick -1 takes the last strip.
    const int nStep = ((nTick % ACTIVITY_STEPS) + ACTIVITY_STEPS) % ACTIVITY_STEPS;
    const int nRows = ActivityRows();
    // The ground image holds the unmarked rows at the top and below them one strip of the same
    // height for each step.
    const int nKept = nRows * (1 + nStep);
    const int nTop = m_nHeight - nRows;
    if ((m_nActivitySteps & (1U << nStep)) != 0) {
        m_surface.CopyPixels(m_activityGround, 0, nKept, m_nWidth, nRows, 0, nTop);
        return true;
    }
    // The first time a step is shown, the unmarked rows are put back to remove the previous mark,
    // the new one is drawn, and the finished rows are kept. From then on, until the next picture,
    // that step costs a single copy.
    m_surface.CopyPixels(m_activityGround, 0, 0, m_nWidth, nRows, 0, nTop);
    DrawActivity(nTick);
    m_activityGround.CopyPixels(m_surface, 0, nTop, m_nWidth, nRows, 0, nKept);
    m_nActivitySteps |= 1U << nStep;
    return true;
}

template <class TView>
void CSkyRenderer<TView>::DrawActivity(int nTick) {
    // Sixteen steps across a landscape picture, fifteen across a portrait one.
    const int s = m_nWidth > m_nHeight ? m_nWidth / 16 : m_nWidth / 15;
    // The mark stays within the bottom rows that StepActivity restores; one reaching higher would
    // leave traces.
    const int nTop = m_nHeight - Px(8);
    const int nBottom = m_nHeight - Px(1);
    const int nCorner = Px(4);
    m_surface.SetBrush(YELLOW);
    m_surface.SetPen(OLIVE);
    // Two marks run toward each other from the sides. At width 320 a step is 20 pixels, so tick 3
    // covers 60 to 80 and, mirrored, 240 to 260.
    m_surface.RoundRect(s * nTick, nTop, s * (nTick + 1), nBottom, nCorner, nCorner);
    m_surface.RoundRect(m_nWidth - s * (nTick + 1), nTop, m_nWidth - s * nTick, nBottom, nCorner,
                        nCorner);
}

template <class TView>
void CSkyRenderer<TView>::DrawTexts(bool bSayFixedTime) {
    const int* scales = m_sources.settings.m_scales;
    const CPlatformFont* pPrevious = m_surface.Font();
    m_surface.SetTextColour(RED);
    if (m_sources.pFonts != nullptr) {
        m_surface.SetFont(&m_sources.pFonts->m_titleFont);
    }
    if (scales[SCALE_TITLE] != 0) {
        Text(RowOf(TView::VIEW).title, 0, 0, TA_LEFT | TA_TOP);
    }
    if (m_sources.pFonts != nullptr) {
        m_surface.SetFont(&m_sources.pFonts->m_labelFont);
    }
    int row = 0;
    const int nLine = Px(10);
    // Each line written moves the row down, so a switched-off line leaves no gap and the lines
    // below it close up.
    auto line = [this, &row, nLine](const wchar_t* text) {
        Text(text, m_nWidth, row, TA_RIGHT | TA_TOP);
        row += nLine;
    };
    wchar_t text[40];
    const SkyMoment& moment = m_scene.sky.moment;
    if (scales[SCALE_UNIVERSAL_TIME] != 0) {
        wchar_t time[9];
        // Copied because the text is cut in place: "hh:mm:ss" ends after its fifth character,
        // while the scene's own text stays whole.
        std::wmemcpy(time, moment.time, 9);
        time[5] = L'\0';  // hours and minutes
        if (m_scene.bLocalTime) {
            // Each clock named: "22:00 UT", then "17:00 EST".
            std::swprintf(text, 40, L"%ls UT", time);
            line(text);
            const ZoneClock local = LocalClockOf(UtcOf(moment));
            std::swprintf(text, 40, L"%02d:%02d %ls", local.local.hour, local.local.minute,
                          local.zone);
            line(text);
        } else {
            line(time);
        }
    }
    if (scales[SCALE_DATE] != 0) {
        line(moment.date);
    }
    if (scales[SCALE_SIDEREAL_TIME] != 0) {
        FormatSiderealTime(moment.observer.siderealTime, text, 40);
        line(text);
    }
    if (scales[SCALE_POSITION] != 0) {
        FormatPositionLine(moment.observer.latitude, L'N', L'S', text, 40);
        line(text);
        FormatPositionLine(moment.longitude, L'E', L'W', text, 40);
        line(text);
        if (m_scene.bGpsFix) {
            line(L"GPS");
        }
    }
    if (bSayFixedTime) {
        line(FIXED_TIME_TEXT);  // last, so that the other lines keep their rows
    } else if (m_scene.travel) {
        // Away from now: the rate the moment shown runs at.
        wchar_t rate[40];
        TravelText(*m_scene.travel, rate, 40);
        line(rate);
    }
    m_surface.SetFont(pPrevious);
}

void TravelText(double rate, wchar_t* pText, std::size_t nCapacity) {
    // Rate 1 reaches this function only while time travel is on, so the moment runs as the clock
    // does but is shifted from it.
    if (rate == 1) {
        std::swprintf(pText, nCapacity, L"Not now");
    } else if (rate == 0) {
        std::swprintf(pText, nCapacity, L"Held");
    } else {
        // The sign is written separately as a true minus and the number without one, so -100
        // appears as a multiplication sign, a minus and 100.
        std::swprintf(pText, nCapacity, L"\u00d7%ls%.0f", rate < 0 ? L"\u2212" : L"",
                      std::fabs(rate));
    }
}

void FormatSiderealTime(double theta, wchar_t* pText, std::size_t nCapacity) {
    const double hours = theta * sky::HOURS_PER_RAD;
    const int whole = TruncToInt32(hours);
    // Cut off, not rounded, so the minutes cannot reach 60: 13.51 hours gives 13:30, and 13.999
    // gives 13:59.
    const int minutes = TruncToInt32((hours - whole) * 60.0);
    std::swprintf(pText, nCapacity, L"LST: %d:%02d", whole, minutes);
}

void FormatPositionLine(double angle, wchar_t positive, wchar_t negative, wchar_t* pText,
                        std::size_t nCapacity) {
    // The sign goes into the letter and the numbers stay positive: the default latitude appears as
    // 51°28.900N.
    const DegreesMinutes dm = SplitDegreesMinutes(angle);
    std::swprintf(pText, nCapacity, L"%d\u00b0%.3f%lc", dm.degrees, dm.minutes,
                  static_cast<wint_t>(dm.bNegative ? negative : positive));
}

// ---- Equatorial ----

CEquatorialView::CEquatorialView(const ViewSources& sources, bool bWide)
    : CSkyRenderer(sources, bWide) {}

SurfacePoint CEquatorialView::SkyToScreen(double ra, double dec) const {
    // The remainder wraps a point that the pan pushes past the map's right end. With a map of
    // 30720 units, 30000 plus a pan of 2000 gives 1280, near the left edge.
    const MapPoint p = EquatorialProjector::Of(*this, ra, dec);
    return SurfacePoint{ToPixel(TruncToInt32(p.x + m_dPanX) % m_nWidth128),
                        ToPixel(TruncToInt32(p.y + m_dPanY))};
}

SurfacePoint CEquatorialView::StarPixel(const ProjectedStar& star, bool* pbDraw) const {
    *pbDraw = true;
    // Added in 64 bits, because a stored coordinate may be saturated at the end of its range.
    const std::int64_t x = (std::int64_t{star.x} + TruncToInt32(m_dPanX)) % m_nWidth128;
    return SurfacePoint{ToPixel(x), ToPixel(std::int64_t{star.y} + TruncToInt32(m_dPanY))};
}

SurfacePoint CEquatorialView::FigurePoint(double ra, double dec, std::uint32_t flags, bool bFirst,
                                          bool* pbVisible) const {
    (void)flags;
    (void)bFirst;
    const SurfacePoint p = SkyToScreen(ra, dec);
    *pbVisible = Inside(p);
    return p;
}

// This chart covers the whole sphere, so no declination is refused.
bool CEquatorialView::LabelTest(double dec, SurfacePoint p) const {
    (void)dec;
    (void)p;
    return true;
}

bool CEquatorialView::SymbolCondition(double dec, SurfacePoint p) const {
    (void)dec;
    (void)p;
    return true;
}

void CEquatorialView::LimitVerticalPan() {
    // At level 7 and height 268 this is 268 * 128 - 34304 = 0, so the map cannot move up or down.
    // At level 6 it is -17152, half the map's height.
    const double lowest = m_nHeight * Span() - m_dHeight128;
    if (m_dPanY > 0) {
        m_dPanY = 0;
    } else if (m_dPanY < lowest) {
        m_dPanY = lowest;
    }
}

void CEquatorialView::UpdatePan(int dx, int dy) {
    m_dPanX += dx * Span();
    // Only a negative pan is brought back here; one larger than the map is taken care of by the
    // remainder in SkyToScreen and StarPixel.
    if (m_dPanX < 0) {
        m_dPanX += m_dWidth128;
    }
    m_dPanY += dy * Span();
    LimitVerticalPan();
}

bool CEquatorialView::ZoomStep(int nDirection, SurfacePoint anchor) {
    if (nDirection >= 0) {
        if (m_nZoom < 4) {
            return false;  // at the limit nothing happens
        }
        // The pan is changed before the level, because the shift is worked out from the level
        // being left.
        m_dPanX -= ZoomInShift(anchor.x, m_nZoom);
        m_dPanY -= ZoomInShift(anchor.y, m_nZoom);
        --m_nZoom;
    } else {
        if (m_nZoom >= 7) {
            return false;
        }
        m_dPanX += ZoomOutShift(anchor.x, m_nZoom);
        m_dPanY += ZoomOutShift(anchor.y, m_nZoom);
        ++m_nZoom;
    }
    AfterZoom();
    return true;
}

void CEquatorialView::AfterZoom() {
    // The map repeats: a picture that would run past the map's right end
    // takes the same place a map further on, where its left part wraps.
    // Steps about the centre never get here.
    if (m_dPanX < 0 && m_nWidth * Span() - m_dPanX > m_dWidth128) {
        m_dPanX += m_dWidth128;
    }
    LimitVerticalPan();
}

void CEquatorialView::LimitPan() {
    // After a change of size the converted pan can be several maps away or negative; this brings
    // it back into 0 to one map width.
    m_dPanX = std::fmod(m_dPanX, m_dWidth128);
    if (m_dPanX < 0) {
        m_dPanX += m_dWidth128;
    }
    LimitVerticalPan();
}

void CEquatorialView::CentrePan() {
    // With no pan at level 7 the whole map fills the image exactly.
    m_dPanX = 0;
    m_dPanY = 0;
}

// ---- Polar - North and Polar - South ----

template <bool NORTH>
CPolarView<NORTH>::CPolarView(const ViewSources& sources, bool bWide)
    : CSkyRenderer<CPolarView<NORTH>>(sources, bWide) {
    // The base class starts with a pan of 0, which would put the pole in the image's corner.
    CentrePan();
}

template <bool NORTH>
SurfacePoint CPolarView<NORTH>::SkyToScreen(double ra, double dec) const {
    // The vertical pan minus y, as the projection's y axis points up while the rows count down.
    // StarPixel must do the same for the stars to fit the figures.
    const MapPoint p = PolarProjector<NORTH>::Of(*this, ra, dec);
    return SurfacePoint{this->ToPixel(TruncToInt32(p.x + this->m_dPanX)),
                        this->ToPixel(TruncToInt32(this->m_dPanY - p.y))};
}

template <bool NORTH>
SurfacePoint CPolarView<NORTH>::StarPixel(const ProjectedStar& star, bool* pbDraw) const {
    *pbDraw = true;
    return SurfacePoint{this->ToPixel(std::int64_t{star.x} + TruncToInt32(this->m_dPanX)),
                        this->ToPixel(std::int64_t{TruncToInt32(this->m_dPanY)} - star.y)};
}

template <bool NORTH>
SurfacePoint CPolarView<NORTH>::FigurePoint(double ra, double dec, std::uint32_t flags, bool bFirst,
                                            bool* pbVisible) const {
    (void)flags;
    // Being inside the image is not enough: the corners outside the equator's circle also take
    // points of the other hemisphere. The first point of the walk is excused from that test.
    const SurfacePoint p = SkyToScreen(ra, dec);
    *pbVisible = this->Inside(p) && (bFirst || OnOwnSide(dec, 0.001));
    return p;
}

template <bool NORTH>
bool CPolarView<NORTH>::LabelTest(double dec, SurfacePoint p) const {
    return OnOwnSide(dec, 0.0001) && this->Inside(p);
}

template <bool NORTH>
bool CPolarView<NORTH>::SymbolCondition(double dec, SurfacePoint p) const {
    (void)p;
    // The pixel is not tested, so a symbol whose centre lies just outside the image is still
    // passed on to be drawn.
    return OnOwnSide(dec, 0.0001);
}

template <bool NORTH>
void CPolarView<NORTH>::UpdatePan(int dx, int dy) {
    this->m_dPanX += dx * this->Span();
    this->m_dPanY += dy * this->Span();
    this->LimitCentredPan();
}

// Shared by the polar and Sky views: at the limit the image is redrawn
// with pan and zoom unchanged.
// The pan change keeps the map point at the anchor pixel in place.
template <class TView>
void CentredZoomStep(TView& view, int nDirection, SurfacePoint anchor) {
    // Level 3 is the closest one, so the last step in starts from 4. When neither branch applies,
    // nothing changes.
    if (nDirection >= 0 && view.m_nZoom >= 4) {
        view.m_dPanX -= ZoomInShift(anchor.x, view.m_nZoom);
        view.m_dPanY -= ZoomInShift(anchor.y, view.m_nZoom);
        --view.m_nZoom;
    } else if (nDirection < 0 && view.m_nZoom < view.WidestDiscZoom()) {
        view.m_dPanX += ZoomOutShift(anchor.x, view.m_nZoom);
        view.m_dPanY += ZoomOutShift(anchor.y, view.m_nZoom);
        ++view.m_nZoom;
    }
}

template <bool NORTH>
bool CPolarView<NORTH>::ZoomStep(int nDirection, SurfacePoint anchor) {
    CentredZoomStep(*this, nDirection, anchor);
    this->LimitCentredPan();
    return true;
}

template <bool NORTH>
void CPolarView<NORTH>::CentrePan() {
    // The pole at the centre of the image.
    this->m_dPanX = this->m_dWidth64;
    this->m_dPanY = this->m_dHeight64;
}

// The member functions are defined in this source file, so the two hemispheres must be
// instantiated here for other sources to link with them.
template class CPolarView<true>;
template class CPolarView<false>;

// ---- Sky ----

CSkyView::CSkyView(const ViewSources& sources, bool bWide) : CSkyRenderer(sources, bWide) {
    CentrePan();
}

void CSkyView::CentrePan() {
    m_dPanX = m_dWidth64;  // the zenith at the centre of the image
    m_dPanY = m_dHeight64;
}

SurfacePoint CSkyView::SkyToScreenAlways(double ra, double dec) const {
    // A point below the horizon gets a radius beyond the rim instead of OFF_IMAGE. Figure lines
    // need that real end to run toward, and CentreOn and Locate need a place to work with.
    const auto [h, A] = HorizontalOf(m_scene.frame, ra, dec);
    return ScreenOf(SkyProjector::Of(SkyProjector::Radius(*this, h), A));
}

SurfacePoint CSkyView::SkyToScreen(double ra, double dec) const {
    // sin h <= 0 gives h <= 0, rho >= W64: on or below the horizon.
    const std::optional<HorizontalPoint> point = HorizontalAbove(m_scene.frame, ra, dec, 0.0);
    if (!point) {
        return OFF_IMAGE;
    }
    const auto [h, A] = *point;
    const double rho = SkyProjector::Radius(*this, h);
    // The radius has the last word, as an altitude a hair above 0 may round to the rim itself.
    if (!SkyProjector::AboveHorizon(*this, rho)) {
        return OFF_IMAGE;
    }
    return ScreenOf(SkyProjector::Of(rho, A));
}

SurfacePoint CSkyView::StarPixel(const ProjectedStar& star, bool* pbDraw) const {
    *pbDraw = true;
    // The vertical pan is added here, not subtracted as in the polar views, since the map's y
    // grows downward toward the south.
    return SurfacePoint{ToPixel(std::int64_t{star.x} + TruncToInt32(m_dPanX)),
                        ToPixel(std::int64_t{star.y} + TruncToInt32(m_dPanY))};
}

SurfacePoint CSkyView::FigurePoint(double ra, double dec, std::uint32_t flags, bool bFirst,
                                   bool* pbVisible) const {
    // Visibility goes by the flag of the point's entry, which DrawFigures takes from the scene,
    // and not by the altitude of the single point.
    const SurfacePoint p = SkyToScreenAlways(ra, dec);
    *pbVisible = Inside(p) && (bFirst || (flags & CF_ABOVE_HORIZON) != 0);
    return p;
}

bool CSkyView::LabelTest(double dec, SurfacePoint p) const {
    (void)dec;
    return Inside(p);
}

bool CSkyView::SymbolCondition(double dec, SurfacePoint p) const {
    (void)dec;
    return Inside(p);
}

void CSkyView::DrawHorizonLayer() {
    Surface().SetTextColour(CYAN);
    const CPlatformFont* pPrevious = Surface().Font();
    if (m_sources.pFonts != nullptr) {
        Surface().SetFont(&m_sources.pFonts->m_labelFont);
    }
    const int n = DotSteps();
    const double step = sky::RAD_PER_DEG / n;
    // The rim at radius W64 is altitude 0. It moves with the pan and zoom, unlike the letters
    // below.
    for (double psi = 0; psi < sky::TWO_PI; psi += step) {
        Surface().SetPixel(ToPixel(TruncToInt32(m_dWidth64 * std::sin(psi) + m_dPanX)),
                           ToPixel(TruncToInt32(m_dWidth64 * std::cos(psi) + m_dPanY)), CYAN);
    }
    for (int spoke = 0; spoke < 4; ++spoke) {
        const double psi = spoke * sky::HALF_PI;
        for (int k = 0; k <= 9 * n; ++k) {
            // The radius is proportional to the zenith distance, so a ninth of it is 10 degrees of
            // altitude; with one dot step the dots mark 0, 10 and so on up to 90 degrees from the
            // zenith.
            const double r = m_dWidth64 * 0.1111111111111111 * k / n;
            Surface().SetPixel(ToPixel(TruncToInt32(std::sin(psi) * r + m_dPanX)),
                               ToPixel(TruncToInt32(std::cos(psi) * r + m_dPanY)), CYAN);
        }
    }
    // The letters stand at fixed places of the image.
    Text(L"N", m_nWidth / 2, 0, TA_HCENTRE | TA_TOP);
    // West is on the right and east on the left, as they appear to someone looking up with north
    // at the top.
    Text(L"W", m_nWidth, m_nHeight / 2, TA_RIGHT | TA_VCENTRE);
    Text(L"S", m_nWidth / 2, m_nHeight, TA_HCENTRE | TA_BOTTOM);
    Text(L"E", 0, m_nHeight / 2, TA_LEFT | TA_VCENTRE);
    Surface().SetFont(pPrevious);
}

void CSkyView::UpdatePan(int dx, int dy) {
    m_dPanX += dx * Span();
    m_dPanY += dy * Span();
    LimitCentredPan();
}

bool CSkyView::ZoomStep(int nDirection, SurfacePoint anchor) {
    CentredZoomStep(*this, nDirection, anchor);
    LimitCentredPan();
    return true;
}

// ---- Horizon ----

CHorizonView::CHorizonView(const ViewSources& sources, bool bWide)
    : CSkyRenderer(sources, bWide), m_dViewAzimuth(0), m_dWidth(m_nWidth), m_dHeight(m_nHeight) {}

double CHorizonView::Aside(double azimuth) const {
    // Gives the angle from the middle of the view, within half a turn either way. The azimuth lies
    // within half a turn and the view's turn within one, so a single correction is enough: 170 +
    // 30 = 200 becomes -160 degrees, behind the observer.
    double a = azimuth + m_dViewAzimuth;
    if (a > sky::PI) {
        a -= sky::TWO_PI;
    } else if (a < -sky::PI) {
        a += sky::TWO_PI;
    }
    return a;
}

int CHorizonView::Column(double altitude, double aside) const {
    // The column goes with the sine of the angle aside, shortened by the cosine of the altitude,
    // so points near the zenith gather at the middle. Positive angles stand to the right.
    return m_nWidth / 2 - TruncToInt32(std::cos(altitude) * std::sin(aside) * -HorizonScale());
}

SurfacePoint CHorizonView::SkyToScreenVisible(double ra, double dec, bool* pbVisible) const {
    const auto [h, A] = HorizontalOf(m_scene.frame, ra, dec);
    const double a = Aside(A);
    // The row goes with the sine of the altitude: the horizon is the bottom edge, 30 degrees
    // stands at half the height and the zenith at the top. The point is returned even when it is
    // not visible, so that a figure's line can be cut at the edge.
    const SurfacePoint p{Column(h, a), m_nHeight - TruncToInt32(std::sin(h) * m_dHeight)};
    *pbVisible = h > -0.0001 && std::fabs(a) < sky::HALF_PI && Inside(p);
    return p;
}

bool CHorizonView::IsBehind(double ra, double dec) const {
    // A quarter turn or more from the middle is behind. The sine folds such a point back into the
    // picture, so the pixel alone cannot tell.
    return !(std::fabs(Aside(HorizontalOf(m_scene.frame, ra, dec).azimuth)) < sky::HALF_PI);
}

SurfacePoint CHorizonView::SkyToScreen(double ra, double dec) const {
    // sin h <= -0.001 gives h < -0.001, far below what the view shows.
    const std::optional<HorizontalPoint> point = HorizontalAbove(m_scene.frame, ra, dec, -0.001);
    // The coarse test on the sine of the altitude saves the full computation for most hidden
    // points; the finer limit here is the one that the figures use too.
    if (!point || !(point->altitude > -0.0001)) {
        return OFF_IMAGE;
    }
    const auto [h, A] = *point;
    const double a = Aside(A);
    if (!(std::fabs(a) < sky::HALF_PI)) {
        return OFF_IMAGE;
    }
    return SurfacePoint{Column(h, a), m_nHeight - TruncToInt32(std::sin(h) * m_dHeight)};
}

SurfacePoint CHorizonView::StarPixel(const ProjectedStar& star, bool* pbDraw) const {
    // The pass stores azimuth and altitude, not pixels, so turning the view needs no new pass: the
    // view's turn is applied here for each star.
    const HorizontalPoint point = HorizonProjector::PointOf(star.x, star.y);
    const double altitude = point.altitude;
    const double a = Aside(point.azimuth);
    *pbDraw = false;
    if (!(std::fabs(a) < sky::HALF_PI)) {
        return OFF_IMAGE;
    }
    const int px = Column(altitude, a);
    // Column 0 never shows a star in this view.
    *pbDraw = px >= 1 && px < m_nWidth;
    return SurfacePoint{px, m_nHeight - TruncToInt32(m_dHeight * std::sin(altitude))};
}

SurfacePoint CHorizonView::FigurePoint(double ra, double dec, std::uint32_t flags, bool bFirst,
                                       bool* pbVisible) const {
    (void)flags;
    (void)bFirst;
    // The entry's horizon flag is ignored; each point is judged by its own altitude and direction.
    return SkyToScreenVisible(ra, dec, pbVisible);
}

bool CHorizonView::LabelTest(double dec, SurfacePoint p) const {
    (void)dec;
    return Inside(p);
}

bool CHorizonView::SymbolCondition(double dec, SurfacePoint p) const {
    (void)dec;
    return Inside(p);
}

void CHorizonView::BeforeDraw() {
    m_dWidth = m_nWidth;
    m_dHeight = m_nHeight;
    // A course counts from north and an azimuth here from south, so the view's turn is 180 minus
    // the course; 900 is that plus two full turns, which keeps the remainder positive. Course 90
    // gives 90 degrees, and the east, at azimuth -90, comes to the middle.
    if (m_scene.course) {
        // Face the receiver's course over ground.
        m_dViewAzimuth = std::fmod(900.0 - *m_scene.course, 360.0) * sky::RAD_PER_DEG;
    }
}

int CHorizonView::Heading() const {
    // The inverse of the turn in BeforeDraw: a turn of 0 gives 900 % 360 = 180, south.
    const int g = (900 - TruncToInt32(m_dViewAzimuth * sky::DEG_PER_RAD)) % 360;
    return g < 0 ? g + 360 : g;
}

void CHorizonView::CompassPoints(int* pnFirst, int* pnSecond) const {
    // The compass point nearest the heading, counted from north by 45 degrees: heading 180 gives
    // 206 / 45 = 4, south, and heading 350 gives 376 / 45 = 8, which wraps to 0, north.
    const int k = ((Heading() + 26) / 45) % 8;
    // The label is drawn this many pixels to the left of the middle. If it is not to the left, the
    // second label is the point before it, which stands on the left; otherwise it is the one
    // after, on the right. At heading 190, south lies to the left and south-west is added.
    const int e = TruncToInt32(std::sin(k * COMPASS_STEP + m_dViewAzimuth) * HorizonScale());
    *pnFirst = k;
    // The neighbour on the other side of the centre, as a remainder in 0..7.
    *pnSecond = e < 1 ? (k + 7) % 8 : (k + 1) % 8;
}

void CHorizonView::DrawHorizonLayer() {
    static const wchar_t* const POINTS[8] = {L"N", L"NE", L"E", L"SE", L"S", L"SW", L"W", L"NW"};
    const CPlatformFont* pPrevious = Surface().Font();
    if (m_sources.pFonts != nullptr) {
        Surface().SetFont(&m_sources.pFonts->m_labelFont);
    }
    Surface().SetTextColour(CYAN);
    wchar_t heading[8];
    std::swprintf(heading, 8, L"%03d°", Heading());
    Text(heading, m_nWidth / 2, m_nHeight - Px(10), TA_HCENTRE | TA_BOTTOM);
    int first = 0;
    int second = 0;
    CompassPoints(&first, &second);
    for (const int k : {first, second}) {
        // The same expression as in CompassPoints, so that the label stands on the side for which
        // its neighbour was chosen.
        const int e = TruncToInt32(std::sin(k * COMPASS_STEP + m_dViewAzimuth) * HorizonScale());
        Text(POINTS[k], m_nWidth / 2 - e, m_nHeight, TA_HCENTRE | TA_BOTTOM);
    }
    Surface().SetFont(pPrevious);
}

void CHorizonView::UpdatePan(int dx, int dy) {
    (void)dy;
    // One movement turns the view by at most a quarter turn: a drag of more
    // than the scale's pixels would ask for a sine beyond 1.
    double ratio = dx * (1.0 / HorizonScale());
    ratio = ratio > 1 ? 1 : ratio < -1 ? -1 : ratio;
    // The inverse of Column at altitude 0, so a point of the horizon at the middle follows the
    // drag: half the scale's pixels turn the view by 30 degrees. Vertical movement is ignored, as
    // the horizon stays on the bottom edge.
    m_dViewAzimuth = std::fmod(m_dViewAzimuth + std::asin(ratio), sky::TWO_PI);
}

void CHorizonView::CentrePan() {
    m_dViewAzimuth = 0;  // facing south
}

// The zoom chooses only which names appear: no point moves.
bool CHorizonView::ZoomStep(int nDirection, SurfacePoint anchor) {
    (void)anchor;
    // Levels run from 7 in to 4. At either end the result is false, and ZoomAbout then draws
    // nothing.
    if (nDirection >= 0 && m_nZoom > 4) {
        --m_nZoom;
        return true;
    }
    if (nDirection < 0 && m_nZoom < 7) {
        ++m_nZoom;
        return true;
    }
    return false;
}

// The renderer's members are defined in this source file, so each view type is instantiated here;
// a new view needs a line of its own.
template class CSkyRenderer<CEquatorialView>;
template class CSkyRenderer<CPolarNorthView>;
template class CSkyRenderer<CPolarSouthView>;
template class CSkyRenderer<CSkyView>;
template class CSkyRenderer<CHorizonView>;

// ---- the five renderers of the program ----

CSkyViews::CSkyViews(const ViewSources& sources, bool bWide)
    : m_equatorial(sources, bWide),
      m_polarNorth(sources, bWide),
      m_polarSouth(sources, bWide),
      m_sky(sources, bWide),
      m_horizon(sources, bWide) {}

const CSurface* CSkyViews::Surface(int nView) {
    // Stays null if WithIndex finds no view to call for this number.
    const CSurface* pSurface = nullptr;
    WithIndex(nView, [&pSurface](auto& view) { pSurface = &view.Surface(); });
    return pSurface;
}

void CSkyViews::Draw(int nView, int nTick, int nWidth, int nHeight) {
    // Done before drawing, so that the other views' large images are given back before this one
    // may need to grow its own.
    ReleaseLargeImagesBut(nView);
    WithIndex(nView, [&](auto& view) { view.Draw(nTick, nWidth, nHeight); });
}

// The released views keep their size, pan and zoom; Fit makes their image again when they are next
// used.
void CSkyViews::ReleaseLargeImagesBut(int nView) {
    for (int v = 0; v < SKY_VIEW_COUNT; ++v) {
        if (v != nView) {
            WithIndex(v, [](auto& view) { view.ReleaseLargeImage(); });
        }
    }
}

void CSkyViews::Pan(int nView, int dx, int dy, int nTick, int nWidth, int nHeight) {
    WithIndex(nView, [&](auto& view) { view.Pan(dx, dy, nTick, nWidth, nHeight); });
}

void CSkyViews::Zoom(int nView, int nDirection, int nTick, int nWidth, int nHeight) {
    WithIndex(nView, [&](auto& view) { view.Zoom(nDirection, nTick, nWidth, nHeight); });
}

void CSkyViews::ZoomAbout(int nView, int nDirection, SurfacePoint anchor, int nTick, int nWidth,
                          int nHeight) {
    WithIndex(nView,
              [&](auto& view) { view.ZoomAbout(nDirection, anchor, nTick, nWidth, nHeight); });
}

void CSkyViews::ZoomHalfAbout(int nView, int nDirection, SurfacePoint anchor, int nTick, int nWidth,
                              int nHeight) {
    WithIndex(nView,
              [&](auto& view) { view.ZoomHalfAbout(nDirection, anchor, nTick, nWidth, nHeight); });
}

void CSkyViews::SetDensity(double dDensity) {
    // Each renderer keeps its own density, so the ones not on show are set too and are ready when
    // they are chosen.
    for (int nView = 0; nView < SKY_VIEW_COUNT; ++nView) {
        WithIndex(nView, [&](auto& view) { view.SetDensity(dDensity); });
    }
}

void CSkyViews::ZoomToWidest(int nView, int nWidth, int nHeight) {
    WithIndex(nView, [&](auto& view) { view.ZoomToWidest(nWidth, nHeight); });
}

void CSkyViews::ResetView(int nView) {
    WithIndex(nView, [](auto& view) { view.ResetView(); });
}

bool CSkyViews::StepActivity(int nView, int nTick) {
    // The false is the answer for an unknown view number as well as for a view without a ground.
    bool bStepped = false;
    WithIndex(nView, [&](auto& view) { bStepped = view.StepActivity(nTick); });
    return bStepped;
}

bool CSkyViews::CentreOn(int nView, double ra, double dec, int nWidth, int nHeight) {
    bool bInside = false;
    WithIndex(nView, [&](auto& view) { bInside = view.CentreOn(ra, dec, nWidth, nHeight); });
    return bInside;
}

std::optional<SurfacePoint> CSkyViews::Locate(int nView, double ra, double dec, bool* pbBehind) {
    *pbBehind = false;
    // An unknown number is treated as Equatorial only to reach the default branch; the call there
    // goes by the number itself.
    switch (SkyViewOf(nView).value_or(SkyView::Equatorial)) {
        case SkyView::Sky:
            // A point below the horizon still gets a place, outside the rim, so a caller can tell
            // in which direction it lies.
            return m_sky.SkyToScreenAlways(ra, dec);
        case SkyView::Horizon: {
            bool bVisible = false;
            // The visibility is not passed on: the point may lie outside the image, and pbBehind
            // tells whether it is behind the observer, where its column is folded back.
            const SurfacePoint p = m_horizon.SkyToScreenVisible(ra, dec, &bVisible);
            *pbBehind = m_horizon.IsBehind(ra, dec);
            return p;
        }
        default:
            break;
    }
    std::optional<SurfacePoint> p;
    WithIndex(nView, [&](auto& view) { p = view.SkyToScreen(ra, dec); });
    // Turns the views' marker for a point without a place into an empty result, so that callers
    // never take it for a pixel.
    if (p && p->x == OFF_IMAGE.x && p->y == OFF_IMAGE.y) {
        return std::nullopt;
    }
    return p;
}

std::optional<SkyHit> CSkyViews::Identify(int nView, SurfacePoint p, int nRadius) {
    std::optional<SkyHit> hit;
    WithIndex(nView, [&](auto& view) { hit = view.Identify(p, nRadius); });
    return hit;
}
