#pragma once
// The five sky-view renderers. Each owns an off-screen image, keeps its
// view's pan and zoom, and redraws the image from the shared data on
// request; the main window copies the image to the screen.
//
// CSkyRenderer holds what the five share: the image, the size fields, Draw,
// Pan and Zoom with the order of the layers, the figure walk with clipping,
// the names and the zodiac symbols. Each view class holds its differences
// in one place: its transform, the pixel of a star, the visibility tests of
// figure points, names and symbols, and its pan and zoom rules. The base
// calls them through the view's own type (no virtual calls).
//
// Map units and zoom: the Equatorial, polar and Sky maps span 128 times the
// client size; at zoom z one pixel spans 2^z map units (zoom 7 fits the map
// to the client width). The Horizon view keeps 268 pixels per radian
// horizontally (times the size factor) and uses the zoom only to choose
// which names appear.
//
// Any size: a picture is drawn at the size each call gives. Its layout is
// the portrait one (240 x 268) or, wider than tall, the landscape one
// (320 x 188), and the size factor is how many times that layout fits into
// the size. A new size keeps the sky at the picture's centre and the zoom.
// The density (dots per inch over 96) sizes the texts, dots and pens, and
// the offsets between them (Px); the names a zoom lets in follow the size
// factor over the density, so a larger picture at the same density shows
// the names of a closer zoom.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/horizontal.h"
#include "base/numeric.h"
#include "catalogue/catalogues.h"
#include "ephemeris/bodies.h"
#include "gps/gpsreceiver.h"
#include "platform/surface.h"
#include "platform/surfacerecord.h"
#include "projection/mapsize.h"
#include "projection/projectors.h"
#include "projection/skybuffers.h"
#include "projection/skyprojection.h"
#include "projection/viewtable.h"
#include "settings/skysettings.h"
#include "views/viewfonts.h"

// What the renderers draw from, lent by the application: each picture takes
// its scene from these (CSkyRenderer::TakeScene) and its stars from its
// view's buffer.
struct ViewSources {
    const CSkySettings& settings;  // real time, GPS, heading, scales
    const CGpsReceiver& gps;       // the fix and the course
    Catalogues& catalogues;        // figures, names and named objects
    const CSolarSystem& bodies;    // the bodies' display switches
    CSkyBuffers& buffers;          // the passes and the engine's frames
    const CViewFonts* pFonts;      // none: no texts
};

// The off-image point a transform returns for what a view cannot show.
constexpr SurfacePoint OFF_IMAGE = {-1000000, -1000000};

constexpr std::uint32_t FIGURE_COLOUR = Rgb(255, 0, 255);
constexpr std::uint32_t DARK_RED = Rgb(128, 0, 0);  // celestial equator, planet symbols
constexpr std::uint32_t RED = Rgb(208, 0, 0);       // hour circles, corner texts, names
constexpr std::uint32_t CYAN = Rgb(0, 208, 208);    // horizon and compass
constexpr std::uint32_t GREEN = Rgb(0, 208, 64);    // galactic equator
constexpr std::uint32_t YELLOW = Rgb(208, 208, 0);  // ecliptic, activity fill
constexpr std::uint32_t OLIVE = Rgb(128, 128, 0);   // activity pen
constexpr std::uint32_t VIOLET = Rgb(96, 32, 202);  // named objects
constexpr std::uint32_t WHITE = Rgb(255, 255, 255);
constexpr std::uint32_t DEEP_SKY_COLOUR = Rgb(64, 160, 255);  // galaxies, clusters, nebulae
constexpr int CROSS_BITMAP = 173;
constexpr int NAMED_MARK_BITMAP = 192;
constexpr std::uint32_t ZODIAC_COLOUR = Rgb(96, 96, 96);
constexpr int FIGURE_POLYLINE_POINTS = 30;

// What a tap found: the nearest drawn object within the touch radius.
struct SkyHit {
    enum Kind { STAR, BODY } kind;
    int nIndex;       // STAR: the record's place in the view's pass; BODY: its index in
                      // CSolarSystem::All()
    SurfacePoint at;  // where the picture draws it
    int nDistance2;   // squared distance from the tap, in image pixels
    // Of the picture the tap was on: its observer, and a body's place.
    Observer observer;
    BodyPlace place;
    double moonPhaseAngle;
};

// A tap's touch radius at scale 1, in image pixels: a fingertip.
constexpr int TOUCH_RADIUS = 12;

// How readily a tap takes an object: 1.25 for a body (its symbol is the
// largest mark), 1 for a star of magnitude 1 or brighter, falling by a sixth
// a magnitude to 0.25 from magnitude 5.5 on. A star's magnitude comes from
// its grey (MagnitudeOfGrey); a tap takes the object of least distance /
// reach.
double IdentifyReach(bool bBody, std::uint32_t grey);

// The faintest deep-sky objects a label zoom shows: magnitude 6 at the
// fitted zoom (7), one and a half more for each level in; Messier's objects
// from one level in whatever their magnitude; those of no known magnitude
// (large faint nebulae) from two levels in.
double DeepSkyLimit(int nLabelZoom);
bool DeepSkyShown(const DeepSkyObject& object, int nLabelZoom);

// The rows of the real-time activity indicator, up from a picture's bottom edge.
constexpr int ACTIVITY_ROWS = 8;
constexpr int ACTIVITY_STEPS = 8;  // the indicator's steps, 0..7
// A step that draws no indicator: the chart for paper.
constexpr int NO_ACTIVITY = -1;
// The corner's line while the clock is held (fixed time), on the screen only.
inline constexpr const wchar_t* FIXED_TIME_TEXT = L"Fixed time";

template <class TView>
class CSkyRenderer : public CMapSize {
  public:
    virtual ~CSkyRenderer() = default;
    CSkyRenderer(const CSkyRenderer&) = delete;
    CSkyRenderer& operator=(const CSkyRenderer&) = delete;

    // Full redraw; tick is the main window's real-time indicator step 0..7,
    // or NO_ACTIVITY.
    void Draw(int nTick, int nWidth, int nHeight);
    // A stylus movement of dx, dy pixels, then the reduced layer set.
    void Pan(int dx, int dy, int nTick, int nWidth, int nHeight);
    // One zoom level in (direction >= 0) or out, within the view's limits,
    // about the image's centre, or about a pixel: the sky at that pixel
    // stays there.
    void Zoom(int nDirection, int nTick, int nWidth, int nHeight);
    void ZoomAbout(int nDirection, SurfacePoint anchor, int nTick, int nWidth, int nHeight);
    // Half a zoom level in or out about a pixel (the wheel's and a pinch's
    // step: the scale by the square root of 2), within the view's limits.
    // From half a level, a whole step (ZoomAbout) goes to the next whole
    // level that way.
    void ZoomHalfAbout(int nDirection, SurfacePoint anchor, int nTick, int nWidth, int nHeight);
    // Out to the view's widest zoom, by its own steps, without drawing.
    void ZoomToWidest(int nWidth, int nHeight);
    // Turns the view so that a point of the sky (right ascension and
    // declination, radians) stands at the picture's centre, as far as the
    // view's limits allow: the Horizon view faces its azimuth; the others
    // pan. Nothing drawn. True when the point is in the picture afterwards.
    bool CentreOn(double ra, double dec, int nWidth, int nHeight);
    // The view as it opens: its default centre (the Equatorial map's
    // start, the pole, the zenith, the south) at zoom 7. Nothing drawn.
    void ResetView();
    // The pan the view would have at another size and zoom with the sky at
    // its centre where it is now; and its pan at the size it was made at (in
    // whose units a pan is stored), the view's own at that size.
    std::pair<double, double> PanAtSize(int nWidth, int nHeight, int nZoom) const;
    std::pair<double, double> StoredPan() const;
    // A picture larger than the size it was made at gives its memory back;
    // the next Draw makes it again.
    void ReleaseLargeImage();
    // Dots per inch over 96: the sizes of texts, dots and pens (1 by default).
    void SetDensity(double dDensity);
    // The rows of the activity indicator at the bottom of the picture.
    int ActivityRows() const { return Px(ACTIVITY_ROWS); }
    // How many times the picture's layout (portrait or landscape) fits its size.
    double SizeFactor() const { return m_dSizeFactor; }
    // The last picture's activity indicator moved to step nTick: the same
    // pixels as a Draw of the same scene at that step. False, with nothing
    // drawn, when the last picture has no indicator (not in real time).
    bool StepActivity(int nTick);

    // The object a tap at an image point aims at, within nRadius pixels: a
    // star of the pass the last picture shows, or a body that it marks. Each
    // is scored by its distance over its reach (IdentifyReach): a body or a
    // bright star wins over a faint star only a little nearer; on a tie the
    // body. A faint star of the faint-star file counts a pixel farther than
    // it stands. None for empty sky.
    std::optional<SkyHit> Identify(SurfacePoint p, int nRadius);
    // Calls visit(at, source, grey) for each star of the last walk the
    // picture draws inside it: its pixel, its place in the pass, its grey.
    template <typename Visit>
    void ForEachDrawnStar(Visit visit) {
        CSkyProjection& projection = Projection();
        const PassScale scale = ScaleOfPass();
        ProjectedStar star;
        for (bool bMore = projection.FirstOfLastWalk(&star); bMore;
             bMore = projection.NextVisible(&star)) {
            scale.Apply(star);
            bool bDraw = true;
            const SurfacePoint at = Self().StarPixel(star, &bDraw);
            if (bDraw && Inside(at)) {
                visit(at, star.source, star.color & 0xFFU);
            }
        }
    }

    // Draws a monochrome symbol centred on a point of the sky, when the
    // view's symbol condition holds.
    void DrawSymbol(double ra, double dec, std::uint32_t colour, int nBitmapId);
    // Sets the pixel of a point of the sky.
    void PlotPoint(double ra, double dec, std::uint32_t colour);
    // Where the segment from a (inside) to b (outside) meets the first edge
    // of (0, 0, width, height), in integer arithmetic.
    SurfacePoint ClipSegment(SurfacePoint a, SurfacePoint b) const;
    // The point is inside (0, 0, width, height): left and top edges included.
    bool Inside(SurfacePoint p) const {
        return p.x >= 0 && p.y >= 0 && p.x < m_nWidth && p.y < m_nHeight;
    }

    CSurface& Surface() { return m_surface; }
    const CSurface& Surface() const { return m_surface; }

    std::int32_t m_nZoom;      // one pixel spans 2^z map units
    bool m_bHalfStep = false;  // half a level in from m_nZoom: 2^z / sqrt 2
    // The map units a pixel spans, and the pixel of a map coordinate.
    static double SpanOf(int nZoom, bool bHalf) {
        const double s = static_cast<double>(std::int64_t{1} << nZoom);
        return bHalf ? s * 0.70710678118654752440 : s;
    }
    double Span() const { return SpanOf(m_nZoom, m_bHalfStep); }
    int ToPixel(std::int64_t v) const {
        return m_bHalfStep ? TruncToInt32(std::floor(static_cast<double>(v) / Span()))
                           : ShiftDown(v, m_nZoom);
    }
    double m_dPanX;  // map units (the Horizon view uses m_dViewAzimuth instead)
    double m_dPanY;  // map units

  protected:
    CSkyRenderer(const ViewSources& sources, bool bWide);

    // A pass projected at another size than the picture's (the engine has
    // not yet projected at a new size): its stars' map points scaled to the
    // picture's map, until the pass of the size comes.
    struct PassScale {
        bool bScale = false;
        double sx = 1;
        double sy = 1;
        void Apply(ProjectedStar& star) const {
            if (bScale) {
                star.x = TruncToInt32(star.x * sx);
                star.y = TruncToInt32(star.y * sy);
            }
        }
    };
    PassScale ScaleOfPass();

    ViewSources m_sources;
    // The view's buffer of passes.
    CSkyProjection& Projection() { return m_sources.buffers.Of(TView::VIEW); }

    // What one picture shows of the state that the engine and the receiver
    // move: taken once at the start of each Draw and Pan (and when the
    // renderer is made), so that one picture never mixes two cycles. The
    // moment and the bodies come from one frame of the engine's (the frame
    // of the pass the stars are drawn from, for the Sky and Horizon views).
    struct Scene {
        SkyFrame sky;         // the engine's frame the picture is drawn from
        ObserverFrame frame;  // of sky.moment.observer
        bool bRealTime;
        bool bGpsFix;                  // the GPS on, with a fix
        bool bLocalTime;               // the system zone's time beside universal time
        bool bTidyLabels;              // names placed so that none overlaps another
        std::optional<double> travel;  // in real time away from now: the moment's rate
        std::optional<double> course;  // degrees, while the Horizon view follows it
    };
    void TakeScene();
    Scene m_scene;

    TView& Self() { return static_cast<TView&>(*this); }
    void DrawZodiac();
    void DrawStars();
    void DrawFigures();
    void DrawNames();
    void DrawNamedObjects();
    // The galaxies, clusters and nebulae bright enough for the zoom, each
    // with its kind's symbol at its size (DeepSkyLimit), and the names the
    // zoom lets in.
    void DrawDeepSky();
    void DrawDeepSkySymbol(const DeepSkyObject& object, SurfacePoint p);
    void DrawBodies();
    // The celestial grid; the reduced form (Sky and Horizon views while
    // dragging) takes 2-degree steps on the equator and writes no labels.
    void DrawGrid(bool bReduced);
    // The observer's horizon as a curve in right ascension and declination,
    // with its letters (the Equatorial and polar views).
    void DrawHorizonCurve();
    void DrawGalacticEquator();
    void DrawEcliptic();
    void DrawActivity(int nTick);
    // The title and the corner's lines; bSayFixedTime adds FIXED_TIME_TEXT.
    void DrawTexts(bool bSayFixedTime);
    // The curve of points at altitude 0 for a pole at (phi, theta): the
    // horizon, or with the galactic pole the galactic equator.
    void DrawGreatCircle(double phi, double theta, int nStepDegrees, std::uint32_t colour,
                         bool bLetters);
    // One text line, its rectangle given by one point per the alignment.
    // With tidy labels its box is taken: no name is placed over it.
    void Text(const wchar_t* text, int x, int y, unsigned align);

    // A name of a point of the sky, and how it stands by the point when it
    // is where it always was: above it (a body), to its lower right (a named
    // object), or on it (a constellation). Without tidy labels it is drawn
    // there at once; with them it waits for PlaceNames, which takes the
    // names in order of rank (lowest first) and puts each at the first of
    // its places around the point whose box meets no box taken so far, or
    // leaves it out.
    enum class NameStand { Above, LowerRight, On };
    void Name(const wchar_t* text, int nLength, SurfacePoint p, NameStand stand, double rank,
              std::uint32_t colour);
    void PlaceNames();
    // A named object's rank, by the brightest star within a fifth of a
    // degree of it (its magnitude), found once for a table before its walk.
    void RankNamedObjectsOnce();
    double NamedObjectRank(int nIndex) const;
    // The limits of the polar and Sky views' pan, with the current zoom.
    void LimitCentredPan();
    // A length of the layout at 96 dots per inch, in the picture's pixels.
    int Px(int n) const {
        return m_dDensity == 1 ? n : static_cast<int>(std::lround(n * m_dDensity));
    }
    // The zoom that chooses which names appear: the zoom, less the whole
    // doublings of the size factor over the density.
    int LabelZoom() const { return m_nZoom - m_nLabelShift; }
    // The dotted lines' points between two of the layout's (m_nDotSteps).
    int DotSteps() const { return m_nDotSteps; }

  private:
    // The size of the next picture: a new one keeps the sky at the centre.
    void Fit(int nWidth, int nHeight);
    // Half a level in or out, false at a limit.
    bool HalfStep(int nDirection, SurfacePoint anchor);
    void Clear();
    // The layers after the figures, shared by Draw and Pan.
    void DrawLines(int nTick, bool bPan);
    // One point of the figure walk (step 3.2 of the walk).
    struct FigureState {
        SurfacePoint prev;
        bool bPrevIn;
        bool bDraw;
        int nCount;
        SurfacePoint buffer[FIGURE_POLYLINE_POINTS];
    };
    void FigureLine(FigureState& s, SurfacePoint cur, bool bCurIn);
    void Append(FigureState& s, SurfacePoint p);
    void Flush(FigureState& s);

    CSurface m_surface;
    // What the last picture has under its activity indicator (the top
    // ACTIVITY_ROWS rows), and below it the indicator's rows at each step
    // drawn so far since that picture, so that each step is drawn once.
    CSurface m_activityGround;
    bool m_bActivityGround = false;
    unsigned m_nActivitySteps = 0;  // bit t: the rows of step t are kept
    // The names waiting for PlaceNames, and the boxes taken so far.
    struct PendingName {
        std::wstring text;
        SurfacePoint p;
        NameStand stand;
        double rank;
        std::uint32_t colour;
    };
    std::vector<PendingName> m_names;
    std::vector<SurfaceRect> m_taken;
    // The named objects' ranks, for the table they were found for.
    const void* m_pRankedTable = nullptr;
    std::vector<double> m_namedRanks;
    // The size factor and the label zoom's shift of the size and density.
    void TakeSizeFactor();
    int m_nLayoutWidth = 0;  // the size it was made at
    int m_nLayoutHeight = 0;
    double m_dDensity = 1;
    double m_dSizeFactor = 1;
    int m_nLabelShift = 0;
    // The dotted lines' points between two of the layout's: the size factor
    // over the density, whole, so that the dots stand as close as there.
    int m_nDotSteps = 1;
};

// How a view's map point at the picture's centre follows its pan, for Fit:
// the polar maps' y runs up; the Equatorial map's y is in units of the
// height, the others' in units of the width. The Horizon view has no map.
enum class MapAxes { Equatorial, Polar, Sky, None };

class CEquatorialView : public CSkyRenderer<CEquatorialView> {
  public:
    CEquatorialView(const ViewSources& sources, bool bWide);
    SurfacePoint SkyToScreen(double ra, double dec) const;

  private:
    friend class CSkyRenderer<CEquatorialView>;
    static constexpr SkyView VIEW = SkyView::Equatorial;
    static constexpr MapAxes AXES = MapAxes::Equatorial;
    bool Hemisphere(double dec) const {
        (void)dec;
        return true;
    }
    bool NameTest(SurfacePoint p) const {
        (void)p;
        return true;
    }
    void DrawHorizonLayer() { DrawHorizonCurve(); }
    SurfacePoint StarPixel(const ProjectedStar& star, bool* pbDraw) const;
    SurfacePoint FigurePoint(double ra, double dec, std::uint32_t flags, bool bFirst,
                             bool* pbVisible) const;
    bool LabelTest(double dec, SurfacePoint p) const;
    bool SymbolCondition(double dec, SurfacePoint p) const;
    void UpdatePan(int dx, int dy);
    bool ZoomStep(int nDirection, SurfacePoint anchor);
    void CentrePan();
    void LimitVerticalPan();
    // The pan within the map after a new size: x in one turn, y as dragged.
    void LimitPan();
    // After a zoom step: the map's wrap and the vertical limit.
    void AfterZoom();
    void BeforeDraw() {}
};

// The two polar maps differ only in the radius of a declination and in which
// hemisphere their tests keep.
template <bool NORTH>
class CPolarView : public CSkyRenderer<CPolarView<NORTH>> {
  public:
    CPolarView(const ViewSources& sources, bool bWide);
    SurfacePoint SkyToScreen(double ra, double dec) const;

  private:
    friend class CSkyRenderer<CPolarView<NORTH>>;
    static constexpr SkyView VIEW = NORTH ? SkyView::PolarNorth : SkyView::PolarSouth;
    static constexpr MapAxes AXES = MapAxes::Polar;
    bool Hemisphere(double dec) const { return OnOwnSide(dec, 0.0001); }
    bool NameTest(SurfacePoint p) const {
        (void)p;
        return true;
    }
    void DrawHorizonLayer() { this->DrawHorizonCurve(); }
    bool OnOwnSide(double dec, double margin) const { return NORTH ? dec > -margin : dec < margin; }
    SurfacePoint StarPixel(const ProjectedStar& star, bool* pbDraw) const;
    SurfacePoint FigurePoint(double ra, double dec, std::uint32_t flags, bool bFirst,
                             bool* pbVisible) const;
    bool LabelTest(double dec, SurfacePoint p) const;
    bool SymbolCondition(double dec, SurfacePoint p) const;
    void UpdatePan(int dx, int dy);
    bool ZoomStep(int nDirection, SurfacePoint anchor);
    void CentrePan();
    void LimitPan() { this->LimitCentredPan(); }
    void AfterZoom() { this->LimitCentredPan(); }
    void BeforeDraw() {}
};

using CPolarNorthView = CPolarView<true>;
using CPolarSouthView = CPolarView<false>;

class CSkyView : public CSkyRenderer<CSkyView> {
  public:
    CSkyView(const ViewSources& sources, bool bWide);
    // OFF_IMAGE for a point on or below the horizon.
    SurfacePoint SkyToScreen(double ra, double dec) const;
    // The same transform without the horizon test.
    SurfacePoint SkyToScreenAlways(double ra, double dec) const;
    // The picture's pixel of a point of the map.
    SurfacePoint ScreenOf(const MapPoint& p) const {
        return SurfacePoint{ToPixel(TruncToInt32(p.x + m_dPanX)),
                            ToPixel(TruncToInt32(p.y + m_dPanY))};
    }

  private:
    friend class CSkyRenderer<CSkyView>;
    static constexpr SkyView VIEW = SkyView::Sky;
    static constexpr MapAxes AXES = MapAxes::Sky;
    bool Hemisphere(double dec) const {
        (void)dec;
        return true;
    }
    bool NameTest(SurfacePoint p) const { return Inside(p); }
    // The horizon circle around the zenith, its four spokes and letters.
    void DrawHorizonLayer();
    SurfacePoint StarPixel(const ProjectedStar& star, bool* pbDraw) const;
    SurfacePoint FigurePoint(double ra, double dec, std::uint32_t flags, bool bFirst,
                             bool* pbVisible) const;
    bool LabelTest(double dec, SurfacePoint p) const;
    bool SymbolCondition(double dec, SurfacePoint p) const;
    void UpdatePan(int dx, int dy);
    bool ZoomStep(int nDirection, SurfacePoint anchor);
    void CentrePan();
    void LimitPan() { LimitCentredPan(); }
    void AfterZoom() { LimitCentredPan(); }
    void BeforeDraw() {}
};

class CHorizonView : public CSkyRenderer<CHorizonView> {
  public:
    CHorizonView(const ViewSources& sources, bool bWide);
    // OFF_IMAGE for a point below the horizon or behind the viewer.
    SurfacePoint SkyToScreen(double ra, double dec) const;
    // The transform for every point, and whether the view shows it.
    SurfacePoint SkyToScreenVisible(double ra, double dec, bool* pbVisible) const;
    // The point lies behind the viewer (more than a quarter turn aside).
    bool IsBehind(double ra, double dec) const;

    double m_dViewAzimuth;  // rad: with 180 degrees the viewer faces north
    double m_dWidth;
    double m_dHeight;
    // Pixels per radian across the view: 268 times the size factor.
    double HorizonScale() const { return 268.0 * SizeFactor(); }

  private:
    friend class CSkyRenderer<CHorizonView>;
    static constexpr SkyView VIEW = SkyView::Horizon;
    static constexpr MapAxes AXES = MapAxes::None;
    bool Hemisphere(double dec) const {
        (void)dec;
        return true;
    }
    bool NameTest(SurfacePoint p) const { return Inside(p); }
    // The compass: the heading and two neighbouring points along the bottom.
    void DrawHorizonLayer();

  public:
    // The compass heading at the image centre, degrees from north toward
    // the east, 0..359, and the two compass points it writes (0 N .. 7 NW).
    int Heading() const;
    void CompassPoints(int* pnFirst, int* pnSecond) const;

  private:
    SurfacePoint StarPixel(const ProjectedStar& star, bool* pbDraw) const;
    SurfacePoint FigurePoint(double ra, double dec, std::uint32_t flags, bool bFirst,
                             bool* pbVisible) const;
    bool LabelTest(double dec, SurfacePoint p) const;
    bool SymbolCondition(double dec, SurfacePoint p) const;
    void UpdatePan(int dx, int dy);
    bool ZoomStep(int nDirection, SurfacePoint anchor);
    void CentrePan();
    void LimitPan() {}
    void AfterZoom() {}
    void BeforeDraw();
    // Azimuth plus the viewing direction, into -pi..pi; and the column of
    // a point at that angle and altitude.
    double Aside(double azimuth) const;
    int Column(double altitude, double aside) const;
};

// The corner texts' sidereal time ("LST: %d:%02d") and position lines
// ("%d°%.3fN": whole degrees, then minutes with three decimals).
void FormatSiderealTime(double theta, wchar_t* pText, std::size_t nCapacity);
// The corner's line while the moment shown is not now, in real time: its
// rate ("×100", "×−10"), "Held" at 0, "Not now" at the clock's rate.
void TravelText(double rate, wchar_t* pText, std::size_t nCapacity);
void FormatPositionLine(double angle, wchar_t positive, wchar_t negative, wchar_t* pText,
                        std::size_t nCapacity);

// The five renderers of one image size, made together in the order
// Equatorial, Polar - North, Polar - South, Sky, Horizon.
class CSkyViews {
  public:
    CSkyViews(const ViewSources& sources, bool bWide);
    CSkyViews(const CSkyViews&) = delete;
    CSkyViews& operator=(const CSkyViews&) = delete;

    CEquatorialView& Equatorial() { return m_equatorial; }
    CPolarNorthView& PolarNorth() { return m_polarNorth; }
    CPolarSouthView& PolarSouth() { return m_polarSouth; }
    CSkyView& Sky() { return m_sky; }
    CHorizonView& Horizon() { return m_horizon; }

    // Calls fn with the renderer of a view (each its own type).
    template <class Fn>
    void With(SkyView view, Fn fn) {
        switch (view) {
            case SkyView::Equatorial:
                fn(m_equatorial);
                break;
            case SkyView::PolarNorth:
                fn(m_polarNorth);
                break;
            case SkyView::PolarSouth:
                fn(m_polarSouth);
                break;
            case SkyView::Sky:
                fn(m_sky);
                break;
            case SkyView::Horizon:
                fn(m_horizon);
                break;
        }
    }

    // A Draw of one view gives back the memory of the others' pictures that
    // are larger than the layout's size (ReleaseLargeImage): only the view
    // shown keeps a large picture.
    // By a view's index (0 Equatorial .. 4 Horizon): the image, or nullptr;
    // Draw, Pan and Zoom, nothing for another index; StepActivity, false for
    // another index; Identify, none for another index.
    const CSurface* Surface(int nView);
    void Draw(int nView, int nTick, int nWidth, int nHeight);
    void Pan(int nView, int dx, int dy, int nTick, int nWidth, int nHeight);
    void Zoom(int nView, int nDirection, int nTick, int nWidth, int nHeight);
    void ZoomAbout(int nView, int nDirection, SurfacePoint anchor, int nTick, int nWidth,
                   int nHeight);
    void ZoomHalfAbout(int nView, int nDirection, SurfacePoint anchor, int nTick, int nWidth,
                       int nHeight);
    void ZoomToWidest(int nView, int nWidth, int nHeight);
    void ResetView(int nView);
    void SetDensity(double dDensity);
    bool StepActivity(int nView, int nTick);
    std::optional<SkyHit> Identify(int nView, SurfacePoint p, int nRadius);
    // CentreOn of a view's renderer; false for another index.
    bool CentreOn(int nView, double ra, double dec, int nWidth, int nHeight);
    // Where the last picture of a view has a point of the sky, inside it or
    // not, for a mark or an arrow toward it: the Sky view's map beyond the
    // horizon too, the Horizon view's plane also behind the viewer (then
    // *pbBehind). None where the view has no such point.
    std::optional<SurfacePoint> Locate(int nView, double ra, double dec, bool* pbBehind);

  private:
    void ReleaseLargeImagesBut(int nView);
    template <class Fn>
    void WithIndex(int nView, Fn fn) {
        if (const std::optional<SkyView> view = SkyViewOf(nView)) {
            With(*view, fn);
        }
    }

    CEquatorialView m_equatorial;
    CPolarNorthView m_polarNorth;
    CPolarSouthView m_polarSouth;
    CSkyView m_sky;
    CHorizonView m_horizon;
};
