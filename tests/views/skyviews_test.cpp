#include "views/skyviews.h"

#include <gtest/gtest.h>

#include "support/qttestmain.h"

#include <QGuiApplication>
#include <QPainter>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/skyconstants.h"
#include "catalogue/catalogues.h"
#include "catalogue/cataloguetest.h"
#include "catalogue/constellationfile.h"
#include "catalogue/starfile.h"
#include "engine/schedulethread.h"
#include "ephemeris/bodies.h"
#include "ephemeris/moon.h"
#include "ephemeris/planet.h"
#include "ephemeris/sun.h"
#include "platform/paths.h"
#include "platform/qt/qtbridge.h"
#include "platform/qt/surfaceimage.h"
#include "settings/skysettings.h"
#include "support/allpasses.h"
#include "support/testsky.h"
#include "support/testsupport.h"
#include "views/viewfonts.h"

namespace {

constexpr double DEG = sky::RAD_PER_DEG;
constexpr double HOUR = sky::RAD_PER_HOUR;

bool IsFigure(std::uint32_t pixel) {
    return pixel == FIGURE_COLOUR;
}

// Figure pixels in a rectangle of a surface.
int FigurePixels(const CSurface& surface, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            n += IsFigure(surface.GetPixel(x, y)) ? 1 : 0;
        }
    }
    return n;
}

// The test's own objects and fonts, and a constellation table made for it.
class ViewsTest : public ::testing::Test {
  protected:
    // One moment for every test: the horizon curve and the bodies stand where
    // the tests expect them, whatever the hour they run at.
    void SetUp() override {
        m_sky.settings.m_bRealTime = 0;
        m_sky.settings.SetDateTime(L"12:00:00", L"01/06/2020");
        m_sky.settings.m_bTidyLabels = 0;  // each name where it falls, unless a test says
    }
    void UseFigures(const std::vector<ConstellationFigure>& figures) {
        m_sky.catalogues.constellations.reset();
        const std::wstring path = WriteFixture(m_folder, "c.ctd", EncodeConstellationFile(figures));
        m_sky.catalogues.constellations = std::make_unique<CConstellationFile>(path.c_str());
    }
    ViewSources Sources() { return m_sky.Views(&m_fonts); }
    static ConstellationFigure Figure(const char* abbreviation, const char* name, SkyPoint label,
                                      std::vector<std::vector<SkyPoint>> strokes) {
        return ConstellationFigure{abbreviation, name, label, std::move(strokes)};
    }
    TestSky m_sky;
    const CViewFonts m_fonts;
    CTempFolder m_folder;
    CRecordingSink m_sink;
};

// The surface keeps its painter open between operations and draws each text
// once, then copies its pixels: every mix of lines, pixels, texts (new and
// repeated, in every alignment, moved by whole pixels, in two colours and
// fonts) must give the image that a fresh painter per operation gives.
TEST(Surface, OpenPainterAndCachedTextsDrawWhatTheToolkitDraws) {
    // The platform fonts and the toolkit's fonts they stand for (pixel size
    // at 96 dots per inch, not smoothed).
    const CPlatformFont label(L"Tahoma", 80);
    const CPlatformFont title(L"Tahoma Bold", 100);
    auto toolkitFont = [](bool bBold, int nTenthsOfPoint) {
        QFont font(QStringLiteral("Tahoma"));
        font.setBold(bBold);
        font.setPixelSize((nTenthsOfPoint * 96 + 360) / 720);
        font.setStyleStrategy(QFont::NoAntialias);
        return font;
    };
    CSurface surface(240, 268);
    QImage expected(240, 268, QImage::Format_RGB32);
    expected.fill(Qt::black);
    surface.FillRect(0, 0, 240, 268, 0);
    auto colour = [](std::uint32_t c) {
        return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                      static_cast<int>((c >> 16) & 0xFF));
    };
    // The text on the surface, and as the toolkit draws it on the expected image.
    auto drawText = [&](const std::wstring& t, const CPlatformFont* pFont, const QFont& font,
                        std::uint32_t c, int x, int y, unsigned align) {
        surface.SetFont(pFont);
        surface.SetTextColour(c);
        surface.DrawText(t.c_str(), static_cast<int>(t.size()), x - 2, y - 2, x + 2, y + 2, align);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(colour(c));
        painter.drawText(QRect(QPoint(x - 2, y - 2), QPoint(x + 1, y + 1)), ToolkitTextFlags(align),
                         QString::fromStdWString(t));
    };
    auto text = [&](const std::wstring& t, const CPlatformFont* pFont, std::uint32_t c, int x,
                    int y, unsigned align) {
        drawText(t, pFont, pFont == &title ? toolkitFont(true, 100) : toolkitFont(false, 80), c, x,
                 y, align);
    };
    auto line = [&](std::uint32_t c, SurfacePoint a, SurfacePoint b) {
        surface.SetPen(c);
        const SurfacePoint points[2] = {a, b};
        surface.Polyline(points, 2);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPen pen(colour(c));
        pen.setWidth(0);
        painter.setPen(pen);
        painter.drawLine(a.x, a.y, b.x, b.y);
    };
    // Kerned pairs, a long label, a combining mark and Greek letters (laid
    // out in full to find where they go), and an empty text.
    const std::vector<std::wstring> words = {L"Andromeda",
                                             L"UMa",
                                             L"21:30",
                                             L"LST: 4:07",
                                             L"51\u00b028.900N",
                                             L"W",
                                             L"Sirius",
                                             L"AVAWATAVYA Tau",
                                             L"Coma Berenices, Canes Venatici",
                                             L"Ce\u0301phe\u0301e",
                                             L"\u03b1 \u03b2 Cen",
                                             L""};
    const unsigned aligns[] = {TA_LEFT | TA_TOP, TA_HCENTRE | TA_VCENTRE, TA_RIGHT | TA_TOP,
                               TA_HCENTRE | TA_BOTTOM};
    int i = 0;
    for (int round = 0; round < 3; ++round) {  // later rounds come from the cache
        for (const std::wstring& word : words) {
            const int x = 10 + (i * 37 + round * 5) % 220;
            const int y = 8 + (i * 23 + round * 3) % 250;
            text(word, i % 3 == 0 ? &title : &label, i % 2 == 0 ? RED : Rgb(96, 32, 202), x, y,
                 aligns[i % 4]);
            line(FIGURE_COLOUR, SurfacePoint{x, y}, SurfacePoint{239 - y % 200, x + 30});
            surface.SetPixel(x + 3, y + 1, WHITE);
            expected.setPixel(x + 3, y + 1, qRgb(255, 255, 255));
            ++i;
        }
    }
    // A font made where another was (same address, another size) is not
    // taken for the one before it.
    std::optional<CPlatformFont> reused;
    for (const int nTenths : {80, 140}) {
        reused.emplace(L"Tahoma", nTenths);
        drawText(L"Vega", &*reused, toolkitFont(false, nTenths), WHITE, 102, 202, TA_LEFT | TA_TOP);
    }
    // Monochrome blits read the bitmap's bits: the colour ORed in at its
    // black pixels, wherever they fall on the image (one blit hangs off it).
    for (const auto& [nBitmap, x, y] :
         {std::tuple{CROSS_BITMAP, 230, 100}, std::tuple{NAMED_MARK_BITMAP, 50, 60},
          std::tuple{164, -5, 262}}) {
        surface.SetTextColour(Rgb(0, 208, 208));
        ASSERT_TRUE(surface.BlitMono(nBitmap, x, y));
        const QImage bitmap = LoadBitmapResource(nBitmap);
        for (int row = 0; row < bitmap.height(); ++row) {
            for (int col = 0; col < bitmap.width(); ++col) {
                if (qGray(bitmap.pixel(col, row)) < 128 && expected.valid(x + col, y + row)) {
                    expected.setPixel(x + col, y + row,
                                      expected.pixel(x + col, y + row) | qRgb(0, 208, 208));
                }
            }
        }
    }
    EXPECT_TRUE(SurfaceImage(surface) == expected);
}

// Every view on the bundled catalogues with every layer on, drawn and
// panned at three zoom levels and both client sizes: the surface's open
// painter and copied texts give exactly the images of a painter per
// operation and texts shaped every time.
TEST(SurfaceReuse, EveryViewOnTheBundledCataloguesDrawsAsWithAPainterPerOperation) {
    TestSky sky;
    const CViewFonts fonts;
    SetInstallFolder(StagedInstallation());
    SetDefaultCataloguePaths(sky.settings);
    sky.catalogues.Read(sky.settings);
    ASSERT_NE(sky.catalogues.northStars, nullptr);
    sky.settings.SetDateTime(L"21:30:00", L"15/08/2007");
    sky.settings.m_bRealTime = 1;
    sky.catalogues.constellations->m_bShowZodiacSymbols = 1;
    for (CPlanet* pBody : sky.bodies.All()) {
        pBody->m_bShowSymbol = 1;
        pBody->m_bShowName = 1;
        pBody->m_bShowCross = 1;
    }
    ComputeSolarSystem(sky.Objects(), true);
    std::vector<StarRecord> stars;
    AppendTableRecords(*sky.catalogues.northStars, &stars);
    AppendTableRecords(*sky.catalogues.southStars, &stars);
    auto render = [&stars, &sky, &fonts](bool bReuse) {
        SetSurfaceReuse(bReuse);
        std::vector<QImage> images;
        for (const bool bWide : {false, true}) {
            const int w = bWide ? 320 : 240;
            const int h = bWide ? 188 : 268;
            for (CSkyProjection* pBuffer : sky.buffers.All()) {
                pBuffer->SetSize(w, h);
            }
            ProjectIntoAllBuffers(sky.Objects(), stars);
            CSkyViews views(sky.Views(&fonts), bWide);
            for (int view = 0; view < 5; ++view) {
                for (int zoom = 0; zoom < 3; ++zoom) {
                    views.Draw(view, zoom, w, h);
                    images.push_back(SurfaceImage(*views.Surface(view)).copy());
                    views.Pan(view, 7, -5, zoom, w, h);
                    images.push_back(SurfaceImage(*views.Surface(view)).copy());
                    views.Zoom(view, 1, zoom, w, h);
                }
            }
        }
        return images;
    };
    const std::vector<QImage> reference = render(false);
    const std::vector<QImage> fast = render(true);
    ASSERT_EQ(reference.size(), fast.size());
    for (std::size_t i = 0; i < fast.size(); ++i) {
        EXPECT_TRUE(fast[i] == reference[i]) << "image " << i;
    }
    SetInstallFolder("");
}

TEST_F(ViewsTest, EquatorialTransformAndZoom) {
    CEquatorialView view(Sources(), false);
    EXPECT_EQ(view.SkyToScreen(0, 0).x, 0);
    EXPECT_EQ(view.SkyToScreen(0, 0).y, 134);
    EXPECT_EQ(view.SkyToScreen(1.0, 0).x, 201);
    view.Zoom(+1, 0, 240, 268);
    EXPECT_EQ(view.m_nZoom, 6);
    EXPECT_EQ(view.m_dPanX, -240.0 * 32);
    EXPECT_EQ(view.m_dPanY, -268.0 * 32);
    // The map coordinate at the image centre stays (W64, H64).
    EXPECT_EQ(240 * 32 - view.m_dPanX, 64 * 240);
    EXPECT_EQ(268 * 32 - view.m_dPanY, 64 * 268);
}

TEST_F(ViewsTest, EquatorialVerticalPanLimits) {
    CEquatorialView view(Sources(), false);
    view.Pan(0, 50, 0, 240, 268);
    EXPECT_EQ(view.m_dPanY, 0.0);  // at zoom 7 always 0
    view.Pan(0, -50, 0, 240, 268);
    EXPECT_EQ(view.m_dPanY, 0.0);
    for (int i = 0; i < 4; ++i) {
        view.Zoom(+1, 0, 240, 268);
    }
    ASSERT_EQ(view.m_nZoom, 3);
    view.Pan(0, -100000, 0, 240, 268);
    EXPECT_EQ(view.m_dPanY, 268.0 * 8 - 128 * 268);
    view.Pan(0, 100000, 0, 240, 268);
    EXPECT_EQ(view.m_dPanY, 0.0);
    view.Pan(-5, 0, 0, 240, 268);
    EXPECT_GE(view.m_dPanX, 0.0);  // a negative pan takes one map width
}

TEST_F(ViewsTest, PolarNorthPoleAndEquator) {
    CPolarNorthView view(Sources(), false);
    const SurfacePoint pole = view.SkyToScreen(1.0, sky::PI / 2);
    EXPECT_EQ(pole.x, 120);
    EXPECT_EQ(pole.y, 134);
    for (const double ra : {0.0, 1.0, 2.5, 4.0}) {
        const SurfacePoint p = view.SkyToScreen(ra, 0.0);
        EXPECT_NEAR(std::hypot(p.x - 120, p.y - 134), 120, 1.5) << ra;
    }
    // 0 h straight up from the pole, 6 h to its right.
    EXPECT_LT(view.SkyToScreen(0.0, 0.5).y, 134);
    EXPECT_GT(view.SkyToScreen(6 * HOUR, 0.5).x, 120);
}

TEST_F(ViewsTest, ZoomLimitsPerView) {
    CEquatorialView equatorial(Sources(), false);
    CPolarNorthView polar(Sources(), false);
    CSkyView skyView(Sources(), false);
    CHorizonView horizon(Sources(), false);
    for (int i = 0; i < 10; ++i) {
        equatorial.Zoom(+1, 0, 240, 268);
        polar.Zoom(+1, 0, 240, 268);
        skyView.Zoom(+1, 0, 240, 268);
        horizon.Zoom(+1, 0, 240, 268);
    }
    EXPECT_EQ(equatorial.m_nZoom, 3);
    EXPECT_EQ(polar.m_nZoom, 3);
    EXPECT_EQ(skyView.m_nZoom, 3);
    EXPECT_EQ(horizon.m_nZoom, 4);
    // At the limit the Equatorial image stays as it was; the polar view redraws.
    equatorial.Surface().SetPixel(10, 10, Rgb(1, 2, 3));
    polar.Surface().SetPixel(10, 10, Rgb(1, 2, 3));
    const double panX = polar.m_dPanX;
    equatorial.Zoom(+1, 0, 240, 268);
    polar.Zoom(+1, 0, 240, 268);
    EXPECT_EQ(equatorial.Surface().GetPixel(10, 10), Rgb(1, 2, 3));
    EXPECT_NE(polar.Surface().GetPixel(10, 10), Rgb(1, 2, 3));  // redrawn
    EXPECT_EQ(polar.m_dPanX, panX);
    for (int i = 0; i < 10; ++i) {
        equatorial.Zoom(-1, 0, 240, 268);
        horizon.Zoom(-1, 0, 240, 268);
    }
    EXPECT_EQ(equatorial.m_nZoom, 7);
    EXPECT_EQ(horizon.m_nZoom, 7);
}

// Zoomed out as far as it goes, a centred map shows its whole disc in
// either layout: the edge of the polar maps' hemisphere and the Sky view's
// horizon lie inside the image all round. The Equatorial map and the
// Horizon view keep zoom 7.
TEST_F(ViewsTest, TheWidestZoomShowsTheWholeDisc) {
    m_sky.settings.m_dLatitude = 0.0;
    m_sky.settings.m_dSiderealTime = 0.0;
    for (const bool bWide : {false, true}) {
        SCOPED_TRACE(bWide ? "landscape" : "portrait");
        const int w = bWide ? 320 : 240;
        const int h = bWide ? 188 : 268;
        CSkyViews views(Sources(), bWide);
        for (int v = 0; v < SKY_VIEW_COUNT; ++v) {
            views.Zoom(v, +1, 0, w, h);  // in first
            views.ZoomToWidest(v, w, h);
        }
        EXPECT_EQ(views.Equatorial().m_nZoom, 7);
        EXPECT_EQ(views.Horizon().m_nZoom, 7);
        EXPECT_EQ(views.PolarNorth().m_nZoom, bWide ? 8 : 7);
        EXPECT_EQ(views.Sky().m_nZoom, bWide ? 8 : 7);
        // Points a degree inside the disc's edge, every 15 degrees round.
        const double edge = 89 * DEG;
        for (int k = 0; k < 24; ++k) {
            const double turn = k * 15 * DEG;
            EXPECT_TRUE(views.PolarNorth().Inside(views.PolarNorth().SkyToScreen(turn, 1 * DEG)))
                << k;
            EXPECT_TRUE(views.PolarSouth().Inside(views.PolarSouth().SkyToScreen(turn, -1 * DEG)))
                << k;
            // At latitude 0 and sidereal time 0 the zenith is at (0 h, 0);
            // a point 89 degrees from it along the bearing turn.
            const double dec = std::asin(std::sin(edge) * std::cos(turn));
            const double ra = std::atan2(std::sin(edge) * std::sin(turn), std::cos(edge));
            EXPECT_TRUE(views.Sky().Inside(views.Sky().SkyToScreen(ra, dec))) << k;
        }
    }
}

// A zoom step about a pixel keeps the sky at that pixel: a point d pixels
// from it lies 2d from it after a step in (d/2 after a step out), to the
// pixel. About the centre it is the view's own step; Reset view brings back
// the opening state.
TEST_F(ViewsTest, ZoomAboutAPixelKeepsTheSkyThere) {
    for (const bool bWide : {false, true}) {
        SCOPED_TRACE(bWide ? "landscape" : "portrait");
        const int w = bWide ? 320 : 240;
        const int h = bWide ? 188 : 268;
        CSkyViews views(Sources(), bWide);
        CSkyViews fresh(Sources(), bWide);
        for (const SkyView view :
             {SkyView::Equatorial, SkyView::PolarNorth, SkyView::PolarSouth, SkyView::Sky}) {
            SCOPED_TRACE(static_cast<int>(view));
            const int v = static_cast<int>(view);
            views.With(view, [&](auto& r) {
                for (const SurfacePoint a : {SurfacePoint{12, 20}, SurfacePoint{w - 8, h - 30},
                                             SurfacePoint{w / 3, h / 2}}) {
                    views.ZoomAbout(v, +1, SurfacePoint{w / 2, h / 2}, 0, w, h);
                    // A point of the sky near the anchor.
                    double ra = 0;
                    double dec = 0;
                    int nBest = 1 << 30;
                    for (int i = 0; i < 360; ++i) {
                        for (int j = -89; j <= 89; ++j) {
                            const SurfacePoint p = r.SkyToScreen(i * DEG, j * DEG);
                            const int d = std::abs(p.x - a.x) + std::abs(p.y - a.y);
                            if (r.Inside(p) && d < nBest) {
                                nBest = d;
                                ra = i * DEG;
                                dec = j * DEG;
                            }
                        }
                    }
                    ASSERT_LT(nBest, 8);
                    const SurfacePoint p0 = r.SkyToScreen(ra, dec);
                    views.ZoomAbout(v, +1, a, 0, w, h);
                    const SurfacePoint p1 = r.SkyToScreen(ra, dec);
                    EXPECT_NEAR(p1.x - a.x, 2 * (p0.x - a.x), 1) << a.x << "," << a.y;
                    EXPECT_NEAR(p1.y - a.y, 2 * (p0.y - a.y), 1) << a.x << "," << a.y;
                    views.ZoomAbout(v, -1, a, 0, w, h);
                    const SurfacePoint p2 = r.SkyToScreen(ra, dec);
                    EXPECT_NEAR(p2.x, p0.x, 1);
                    EXPECT_NEAR(p2.y, p0.y, 1);
                }
                // About the centre, the view's own step.
                fresh.With(view, [&](auto& f) {
                    views.ResetView(v);
                    views.ZoomAbout(v, +1, SurfacePoint{w / 2, h / 2}, 0, w, h);
                    fresh.Zoom(v, +1, 0, w, h);
                    EXPECT_EQ(r.m_nZoom, f.m_nZoom);
                    EXPECT_EQ(r.m_dPanX, f.m_dPanX);
                    EXPECT_EQ(r.m_dPanY, f.m_dPanY);
                    fresh.Zoom(v, -1, 0, w, h);
                    views.Pan(v, 17, -9, 0, w, h);
                    views.ResetView(v);
                    EXPECT_EQ(r.m_nZoom, f.m_nZoom);
                    EXPECT_EQ(r.m_dPanX, f.m_dPanX);
                    EXPECT_EQ(r.m_dPanY, f.m_dPanY);
                });
            });
        }
        views.Horizon().Pan(40, 0, 0, w, h);
        views.ResetView(static_cast<int>(SkyView::Horizon));
        EXPECT_EQ(views.Horizon().m_dViewAzimuth, fresh.Horizon().m_dViewAzimuth);
    }
}

// The wheel's half levels: about a pixel, a point d pixels from it lies
// d times the square root of 2 from it after one, to the pixel; two are
// the whole level about the same pixel; from half a level the view's own
// step goes on to the next whole level.
TEST_F(ViewsTest, HalfLevelsScaleByTheSquareRootOfTwo) {
    const int w = 240;
    const int h = 268;
    for (const SkyView view :
         {SkyView::Equatorial, SkyView::PolarNorth, SkyView::PolarSouth, SkyView::Sky}) {
        SCOPED_TRACE(static_cast<int>(view));
        const int v = static_cast<int>(view);
        CSkyViews halves(Sources(), false);
        CSkyViews wholes(Sources(), false);
        halves.With(view, [&](auto& r) {
            wholes.With(view, [&](auto& f) {
                const SurfacePoint a{70, 90};
                halves.Zoom(v, +1, 0, w, h);
                wholes.Zoom(v, +1, 0, w, h);
                const SurfacePoint p0 = r.SkyToScreen(1.2, 0.6);
                halves.ZoomHalfAbout(v, +1, a, 0, w, h);
                EXPECT_TRUE(r.m_bHalfStep);
                const SurfacePoint p1 = r.SkyToScreen(1.2, 0.6);
                EXPECT_NEAR(p1.x - a.x, std::sqrt(2.0) * (p0.x - a.x), 2);
                EXPECT_NEAR(p1.y - a.y, std::sqrt(2.0) * (p0.y - a.y), 2);
                halves.ZoomHalfAbout(v, +1, a, 0, w, h);
                wholes.ZoomAbout(v, +1, a, 0, w, h);
                EXPECT_FALSE(r.m_bHalfStep);
                EXPECT_EQ(r.m_nZoom, f.m_nZoom);
                EXPECT_NEAR(r.m_dPanX, f.m_dPanX, 1e-6);
                EXPECT_NEAR(r.m_dPanY, f.m_dPanY, 1e-6);
                halves.ZoomHalfAbout(v, -1, a, 0, w, h);
                halves.Zoom(v, -1, 0, w, h);  // from half a level out: the next whole level
                EXPECT_FALSE(r.m_bHalfStep);
                EXPECT_EQ(r.m_nZoom, f.m_nZoom + 1);
            });
        });
    }
}

// A picture drawn at another size keeps the sky at its centre and the zoom:
// a point's distance from the centre grows with the size (the Equatorial
// map's height with the height, every other distance with the width), to
// the pixel; back at the first size the point is where it was. The pan it
// stores is the one it had at the size it was made at.
TEST_F(ViewsTest, ANewSizeKeepsTheSkyAtTheCentre) {
    struct Sizes {
        int w, h, w2, h2;
    };
    for (const Sizes sizes : {Sizes{240, 268, 960, 1340}, Sizes{320, 188, 1920, 1080}}) {
        const int w = sizes.w;
        const int h = sizes.h;
        SCOPED_TRACE(testing::Message() << sizes.w2 << "x" << sizes.h2);
        CSkyViews views(Sources(), w > h);
        for (const SkyView view :
             {SkyView::Equatorial, SkyView::PolarNorth, SkyView::PolarSouth, SkyView::Sky}) {
            SCOPED_TRACE(static_cast<int>(view));
            const int v = static_cast<int>(view);
            views.With(view, [&](auto& r) {
                views.ZoomAbout(v, +1, SurfacePoint{w / 3, h / 3}, 0, w, h);
                views.ZoomAbout(v, +1, SurfacePoint{w / 2 + 20, h / 2 + 9}, 0, w, h);
                const int nZoom = r.m_nZoom;
                const double panX = r.m_dPanX;
                const double panY = r.m_dPanY;
                // Points of the sky in the picture's middle half.
                std::vector<std::pair<double, double>> points;
                std::vector<SurfacePoint> before;
                for (int i = 0; i < 360; i += 3) {
                    for (int j = -87; j <= 87; j += 3) {
                        const SurfacePoint p = r.SkyToScreen(i * DEG, j * DEG);
                        if (std::abs(p.x - w / 2) < w / 4 && std::abs(p.y - h / 2) < h / 4) {
                            points.emplace_back(i * DEG, j * DEG);
                            before.push_back(p);
                        }
                    }
                }
                ASSERT_GT(points.size(), 10U);
                views.Draw(v, 0, sizes.w2, sizes.h2);
                EXPECT_EQ(r.m_nZoom, nZoom);
                EXPECT_EQ(r.Surface().Width(), sizes.w2);
                // The Equatorial map repeats: its pan is a place up to whole turns.
                const double turn = view == SkyView::Equatorial ? 128.0 * w : 1e30;
                const double dx = std::remainder(r.StoredPan().first - panX, turn);
                EXPECT_NEAR(dx, 0, 1e-6 * w * 128);
                EXPECT_NEAR(r.StoredPan().second, panY, 1e-6 * w * 128);
                const double rx = static_cast<double>(sizes.w2) / w;
                const double ry =
                    view == SkyView::Equatorial ? static_cast<double>(sizes.h2) / h : rx;
                for (std::size_t k = 0; k < points.size(); ++k) {
                    const SurfacePoint p = r.SkyToScreen(points[k].first, points[k].second);
                    EXPECT_NEAR(p.x - sizes.w2 / 2.0, rx * (before[k].x - w / 2.0), rx + 1) << k;
                    EXPECT_NEAR(p.y - sizes.h2 / 2.0, ry * (before[k].y - h / 2.0), ry + 1) << k;
                }
                views.Draw(v, 0, w, h);
                for (std::size_t k = 0; k < points.size(); ++k) {
                    const SurfacePoint p = r.SkyToScreen(points[k].first, points[k].second);
                    EXPECT_NEAR(p.x, before[k].x, 1) << k;
                    EXPECT_NEAR(p.y, before[k].y, 1) << k;
                }
            });
        }
    }
}

// Only the view drawn last keeps a picture larger than its layout's: the
// others give theirs back, and draw the same picture again when asked.
TEST_F(ViewsTest, OnlyTheViewDrawnLastKeepsALargePicture) {
    CSkyViews views(Sources(), true);
    views.Draw(0, 0, 1920, 1080);
    const QImage first = SurfaceImage(*views.Surface(0)).copy();
    views.Draw(3, 0, 1920, 1080);
    EXPECT_EQ(views.Surface(3)->Width(), 1920);
    EXPECT_LT(views.Surface(0)->MemoryBytes(), 1024U);
    views.Draw(0, 0, 1920, 1080);
    EXPECT_EQ(SurfaceImage(*views.Surface(0)), first);
    // At the layout's own size every view keeps its picture, as always.
    views.Draw(0, 0, 320, 188);
    views.Draw(3, 0, 320, 188);
    EXPECT_EQ(views.Surface(0)->Width(), 320);
}

// The Equatorial map repeats: zoomed in about its right edge and out about
// its left, the picture still shows the sky across its whole width.
TEST_F(ViewsTest, TheEquatorialMapWrapsUnderZoomsAboutItsEdges) {
    CEquatorialView view(Sources(), false);
    for (int i = 0; i < 4; ++i) {
        view.ZoomAbout(+1, SurfacePoint{239, 134}, 0, 240, 268);
    }
    for (int i = 0; i < 3; ++i) {
        view.ZoomAbout(-1, SurfacePoint{0, 134}, 0, 240, 268);
    }
    // Points along the equator land in every part of the picture's width.
    bool bLeft = false;
    bool bRight = false;
    for (int i = 0; i < 3600; ++i) {
        const SurfacePoint p = view.SkyToScreen(i * 0.1 * DEG, 0.0);
        bLeft = bLeft || (view.Inside(p) && p.x < 60);
        bRight = bRight || (view.Inside(p) && p.x >= 180);
    }
    EXPECT_TRUE(bLeft);
    EXPECT_TRUE(bRight);
}

TEST_F(ViewsTest, HorizonTransformAndTurning) {
    // On the equator, at sidereal time 0, a star due south at 45 degrees.
    m_sky.settings.m_dLatitude = 0.0;
    m_sky.settings.m_dSiderealTime = 0.0;
    CHorizonView view(Sources(), false);
    const SurfacePoint ahead = view.SkyToScreen(0.0, -45 * DEG);
    EXPECT_EQ(ahead.x, 120);
    EXPECT_EQ(ahead.y, 79);
    EXPECT_EQ(view.SkyToScreen(0.0, -90 * DEG + 1e-9).y, 268);  // on the horizon: just below
    const SurfacePoint behind = view.SkyToScreen(12 * HOUR, 45 * DEG);  // due north
    EXPECT_EQ(behind.x, OFF_IMAGE.x);
    EXPECT_EQ(behind.y, OFF_IMAGE.y);
    view.Zoom(+1, 0, 240, 268);
    EXPECT_EQ(view.SkyToScreen(0.0, -45 * DEG).x, 120);  // zoom moves no star

    view.Pan(10, 0, 0, 240, 268);
    EXPECT_NEAR(view.m_dViewAzimuth, std::asin(10.0 / 268), 1e-12);
    // A drag wider than 268 pixels turns the view by a quarter turn at most.
    view.m_dViewAzimuth = 0;
    view.Pan(400, 0, 0, 240, 268);
    EXPECT_NEAR(view.m_dViewAzimuth, sky::PI / 2, 1e-9);
    view.Pan(-4000, 0, 0, 240, 268);
    EXPECT_TRUE(std::isfinite(view.m_dViewAzimuth));
    EXPECT_NEAR(view.m_dViewAzimuth, 0.0, 1e-9);
}

// Turning a view to a point: the point at the picture's centre, within a
// pixel, at any size and across the Equatorial map's seam; the Horizon view
// faces it (its column the centre's; its height is its altitude's).
TEST_F(ViewsTest, CentreOnBringsAPointToThePictureCentre) {
    const Observer o = m_sky.settings.CurrentObserver();
    const std::pair<double, double> high = {o.siderealTime + 0.3, o.latitude - 25 * DEG};
    const std::vector<std::pair<SkyView, std::pair<double, double>>> cases = {
        {SkyView::Equatorial, {5 * HOUR, 20 * DEG}},
        {SkyView::Equatorial, {0.05 * HOUR, -10 * DEG}},
        {SkyView::Equatorial, {23.95 * HOUR, 10 * DEG}},
        {SkyView::PolarNorth, {3 * HOUR, 55 * DEG}},
        {SkyView::PolarSouth, {15 * HOUR, -55 * DEG}},
        {SkyView::Sky, high},
        {SkyView::Horizon, high},
    };
    CSkyViews views(Sources(), false);
    for (const auto& [w, h] : {std::pair{240, 268}, std::pair{1920, 1080}}) {
        for (const auto& [view, target] : cases) {
            views.With(view, [&, w = w, h = h, target = target](auto& renderer) {
                renderer.ResetView();
                for (int i = 0; i < 3; ++i) {
                    renderer.Zoom(+1, NO_ACTIVITY, w, h);
                }
                EXPECT_TRUE(renderer.CentreOn(target.first, target.second, w, h));
                const SurfacePoint p = renderer.SkyToScreen(target.first, target.second);
                EXPECT_NEAR(p.x, w / 2, 1) << static_cast<int>(view) << " " << w;
                if (view != SkyView::Horizon) {
                    EXPECT_NEAR(p.y, h / 2, 1) << static_cast<int>(view) << " " << w;
                }
            });
        }
    }
    // Below the horizon the Sky view goes as far as its limits let it: the
    // point stays out of the picture.
    views.Sky().ResetView();
    EXPECT_FALSE(views.Sky().CentreOn(o.siderealTime + sky::PI, -o.latitude - 30 * DEG, 240, 268));
}

TEST_F(ViewsTest, ClipSegmentEdges) {
    CEquatorialView view(Sources(), false);
    const struct {
        SurfacePoint a;
        SurfacePoint b;
        SurfacePoint expected;
    } rows[] = {
        {{100, 100}, {300, 200}, {240, 170}},  // right edge
        {{100, 100}, {-100, 0}, {0, 50}},      // left edge
        {{100, 100}, {200, 400}, {156, 268}},  // bottom edge
        {{100, 100}, {0, -100}, {50, 0}},      // top edge
    };
    for (const auto& row : rows) {
        const SurfacePoint p = view.ClipSegment(row.a, row.b);
        EXPECT_EQ(p.x, row.expected.x);
        EXPECT_EQ(p.y, row.expected.y);
    }
}

TEST_F(ViewsTest, FiguresAreClippedAtTheEdges) {
    // At zoom 6 the Equatorial view shows the middle of the map; a stroke
    // from the centre northward leaves through the top edge, and a stroke
    // from far north to far south crosses the image with both ends outside.
    UseFigures({Figure("Out", "Leaving", {0, 0}, {{{sky::PI, 0.0}, {sky::PI, 80 * DEG}}}),
                Figure("Thr", "Through", {0, 0},
                       {{{sky::PI + 0.3, 85 * DEG}, {sky::PI + 0.3, -85 * DEG}}})});
    CEquatorialView view(Sources(), false);
    view.Zoom(+1, 0, 240, 268);
    view.Draw(0, 240, 268);
    const SurfacePoint centre = view.SkyToScreen(sky::PI, 0.0);
    const SurfacePoint clip = view.ClipSegment(centre, view.SkyToScreen(sky::PI, 80 * DEG));
    EXPECT_EQ(clip.y, 0);
    EXPECT_GT(FigurePixels(view.Surface(), clip.x - 1, 0, clip.x + 2, 2), 0);
    EXPECT_GT(FigurePixels(view.Surface(), centre.x - 1, centre.y - 3, centre.x + 2, centre.y), 0);
    const SurfacePoint through = view.SkyToScreen(sky::PI + 0.3, 0.0);
    EXPECT_EQ(FigurePixels(view.Surface(), through.x - 2, 0, through.x + 3, 268), 0);
}

TEST_F(ViewsTest, SeamStrokeIsTwoPiecesAtTheEdges) {
    UseFigures(
        {Figure("Sea", "Seam", {0, 0}, {{{23.5 * HOUR, 10 * DEG}, {0.5 * HOUR, 10 * DEG}}})});
    CEquatorialView view(Sources(), false);
    view.Draw(0, 240, 268);
    const int row = view.SkyToScreen(0, 10 * DEG).y;
    EXPECT_GT(FigurePixels(view.Surface(), 0, row - 1, 6, row + 2), 0);
    EXPECT_GT(FigurePixels(view.Surface(), 234, row - 1, 240, row + 2), 0);
    EXPECT_EQ(FigurePixels(view.Surface(), 10, 0, 230, 268), 0);  // nothing across the image
}

// A Sky picture shows the figures its pass's frame found above the horizon,
// not what the table says by the time the picture is drawn.
TEST_F(ViewsTest, SkyFiguresFollowTheFrameOfThePass) {
    // The first figure's first point is drawn whatever its visibility: the
    // one looked at is the second, near the north pole.
    UseFigures({Figure("Sou", "South", {0, 0}, {{{0.0, -80 * DEG}, {1.0, -80 * DEG}}}),
                Figure("Nor", "North", {0, 0}, {{{0.0, 80 * DEG}, {1.0, 80 * DEG}}})});
    m_sky.settings.SetLatitude(51, 28.9, L'N');  // the northern figure never sets
    m_sky.catalogues.constellations->ClassifyVisibility(m_sky.settings.CurrentObserver());
    ProjectIntoAllBuffers(m_sky.Objects(), {});
    CSkyView view(Sources(), false);
    view.Draw(0, 240, 268);
    const int nDrawn = FigurePixels(view.Surface(), 0, 0, 240, 268);
    ASSERT_GT(nDrawn, 0);
    // Classified meanwhile for the far south, where the northern figure
    // never rises: the picture of the same pass stays as it was.
    m_sky.catalogues.constellations->ClassifyVisibility(Observer{-60 * DEG, 0.0});
    view.Draw(0, 240, 268);
    EXPECT_EQ(FigurePixels(view.Surface(), 0, 0, 240, 268), nDrawn);
    // The next pass comes with that classification: the figure is down.
    ProjectIntoAllBuffers(m_sky.Objects(), {});
    view.Draw(0, 240, 268);
    EXPECT_EQ(FigurePixels(view.Surface(), 0, 0, 240, 268), 0);
}

TEST_F(ViewsTest, SwitchedOffFigureLeavesTheOthers) {
    UseFigures({Figure("One", "One", {0, 0}, {{{1.0, 0.1}, {1.2, 0.3}}}),
                Figure("Two", "Two", {0, 0}, {{{2.0, 0.1}, {2.2, 0.3}}}),
                Figure("Thr", "Three", {0, 0}, {{{3.0, 0.1}, {3.2, 0.3}}})});
    CEquatorialView view(Sources(), false);
    view.Draw(0, 240, 268);
    auto regionOf = [&view](double ra) {
        const SurfacePoint a = view.SkyToScreen(ra, 0.1);
        const SurfacePoint b = view.SkyToScreen(ra + 0.2, 0.3);
        return FigurePixels(view.Surface(), std::min(a.x, b.x), std::min(a.y, b.y),
                            std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
    };
    const int one = regionOf(1.0);
    const int three = regionOf(3.0);
    ASSERT_GT(regionOf(2.0), 0);
    m_sky.catalogues.constellations->ToggleShown(1);
    view.Draw(0, 240, 268);
    EXPECT_EQ(regionOf(2.0), 0);
    EXPECT_EQ(regionOf(1.0), one);
    EXPECT_EQ(regionOf(3.0), three);
}

TEST_F(ViewsTest, NamesByZoomAndHemisphere) {
    // The figure lies far from the label, so only the text is near it.
    UseFigures({Figure("Ori", "Orion", {sky::PI, 0.0}, {{{0.1, -1.0}, {0.2, -1.1}}})});
    CEquatorialView view(Sources(), false);
    auto textWidth = [&view]() {
        view.Draw(0, 240, 268);
        const SurfacePoint p = view.SkyToScreen(sky::PI, 0.0);
        int left = 1000;
        int right = -1;
        for (int y = p.y - 8; y <= p.y + 8; ++y) {
            for (int x = p.x - 60; x <= p.x + 60; ++x) {
                if (IsFigure(view.Surface().GetPixel(x, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return right < 0 ? 0 : right - left + 1;
    };
    EXPECT_EQ(textWidth(), 0);  // zoom 7: no names
    view.Zoom(+1, 0, 240, 268);
    const int abbreviation = textWidth();
    view.Zoom(+1, 0, 240, 268);
    const int fullName = textWidth();
    EXPECT_GT(abbreviation, 0);
    EXPECT_GT(fullName, abbreviation);  // "Orion" is wider than "Ori"

    // Polar - North writes no label south of the equator.
    UseFigures({Figure("Sou", "Southern", {1.0, -0.2}, {{{1.0, 0.5}, {1.1, 0.5}}})});
    CPolarNorthView polar(Sources(), false);
    polar.Zoom(+1, 0, 240, 268);
    polar.Draw(0, 240, 268);
    const SurfacePoint label = polar.SkyToScreen(1.0, -0.2);
    EXPECT_EQ(FigurePixels(polar.Surface(), label.x - 20, label.y - 6, label.x + 20, label.y + 6),
              0);
}

TEST_F(ViewsTest, StartupPictureUntilTheFirstDraw) {
    CSkyView view(Sources(), false);
    int nLit = 0;
    for (int y = 0; y < 268; y += 4) {
        for (int x = 0; x < 240; x += 4) {
            nLit += view.Surface().GetPixel(x, y) != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(nLit, 1000);
    view.Draw(0, 240, 268);
    EXPECT_EQ(view.Surface().GetPixel(5, 5), 0U);
}

TEST_F(ViewsTest, ZodiacSymbolsWhenSwitchedOn) {
    UseFigures({Figure("Ari", "Aries", {0, 0}, {{{0.1, -1.0}, {0.2, -1.1}}})});
    CEquatorialView view(Sources(), false);
    m_sky.catalogues.constellations->m_bShowZodiacSymbols = 1;
    view.Draw(0, 240, 268);
    const SurfacePoint aries = view.SkyToScreen(3 * HOUR, 20 * DEG);
    int nGrey = 0;
    for (int y = aries.y - 10; y < aries.y + 10; ++y) {
        for (int x = aries.x - 12; x < aries.x + 12; ++x) {
            nGrey += view.Surface().GetPixel(x, y) == ZODIAC_COLOUR ? 1 : 0;
        }
    }
    EXPECT_GT(nGrey, 10);
}

}  // namespace

STELLARO_QT_TEST_MAIN(QGuiApplication)

namespace {

// A tap counts a faint star of the faint-star file a pixel farther than it
// stands, and a table's star as far as it stands: under the finger, a faint
// star wins over a bright one only when that is farther than four pixels
// (its score 1 / 0.25 against the bright one's distance / 1).
TEST_F(ViewsTest, ATapCountsAFaintStarAPixelFarther) {
    const struct {
        int nApart;       // pixels between the bright star and the other
        bool bFaintFile;  // the other is of the faint-star file
        bool bBrightExpected;
    } rows[] = {
        {3, true, true},
        {6, true, false},
        {3, false, false},
        {6, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.nApart << " px, faint file " << row.bFaintFile);
        CSkyProjection& buffer = m_sky.buffers.equatorial;
        buffer.SetSize(240, 268);
        buffer.BeginPass();
        StarRecord bright{};
        bright.ra = 3.0;
        bright.magnitude = 1.0;
        buffer.ProjectEquatorial(bright);  // place 0
        StarRecord other = bright;
        other.magnitude = 8.0;
        other.ra = 3.0 - row.nApart * sky::TWO_PI / 240;  // a pixel is 1/240 of a turn
        const std::int32_t nOther = row.bFaintFile ? FAINT_SOURCE_BASE + 7 : 1;
        buffer.SetSource(nOther);
        buffer.ProjectEquatorial(other);
        buffer.EndPass();
        CSkyViews views(Sources(), false);
        views.Draw(0, 0, 240, 268);
        std::vector<std::pair<std::int32_t, SurfacePoint>> drawn;
        views.With(SkyView::Equatorial, [&drawn](auto& renderer) {
            renderer.ForEachDrawnStar([&drawn](SurfacePoint at, std::int32_t source,
                                               std::uint32_t) { drawn.emplace_back(source, at); });
        });
        ASSERT_EQ(drawn.size(), 2U);
        ASSERT_EQ(std::abs(drawn[0].second.x - drawn[1].second.x), row.nApart);
        const std::optional<SkyHit> hit = views.Identify(0, drawn[1].second, TOUCH_RADIUS);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->nIndex, row.bBrightExpected ? 0 : nOther);
    }
}

}  // namespace
