// The layers after the figures: bodies, named objects, corner texts,
// activity indicator, compass, and the polar hemisphere tests.

#include <gtest/gtest.h>

#include <cmath>

#include "base/skyconstants.h"
#include "catalogue/catalogues.h"
#include "catalogue/cataloguetest.h"
#include "catalogue/deepskyfile.h"
#include "catalogue/namedobjectfile.h"
#include "ephemeris/bodies.h"
#include "ephemeris/moon.h"
#include "ephemeris/planet.h"
#include "ephemeris/sun.h"
#include "gps/gpsreceiver.h"
#include "platform/qt/chartexport.h"
#include "platform/surfacerecord.h"
#include "settings/skysettings.h"
#include "support/allpasses.h"
#include "support/testsky.h"
#include "views/skyviews.h"
#include "views/viewfonts.h"

namespace {

int Count(const CSurface& surface, std::uint32_t colour, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            n += surface.GetPixel(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

class LayersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int& s : m_sky.settings.m_scales) {
            s = 0;  // each test switches on what it looks at
        }
        m_sky.settings.m_bRealTime = 0;
        m_sky.settings.m_bGps = 0;
        for (CPlanet& planet : m_sky.bodies.Planets()) {
            planet.m_bShow = 0;
        }
        m_sky.bodies.Sun().m_bShow = 0;
        m_sky.bodies.Moon().m_bShow = 0;
        PublishSettingsFrame(m_sky.Objects());
    }
    ViewSources Sources() { return m_sky.Views(&m_fonts); }

    TestSky m_sky;
    const CViewFonts m_fonts;
    CTempFolder m_folder;
    CRecordingSink m_sink;
};

TEST_F(LayersTest, CornerTextFormats) {
    wchar_t text[40];
    FormatPositionLine(-33.5 * sky::RAD_PER_DEG, L'N', L'S', text, 40);
    EXPECT_STREQ(text, L"33\u00b030.000S");
    FormatPositionLine(51.48166666666667 * sky::RAD_PER_DEG, L'N', L'S', text, 40);
    EXPECT_STREQ(text, L"51\u00b028.900N");
    FormatPositionLine(-0.2 / 60 * sky::RAD_PER_DEG, L'E', L'W', text, 40);
    EXPECT_STREQ(text, L"0\u00b00.200W");
    const std::pair<double, const wchar_t*> rates[] = {
        {100, L"\u00d7100"}, {-10, L"\u00d7\u221210"}, {0, L"Held"}, {1, L"Not now"}};
    for (const auto& [rate, expected] : rates) {
        TravelText(rate, text, 40);
        EXPECT_STREQ(text, expected);
    }
    // Minus zero (0 degrees 0 minutes typed as west) carries no minus sign.
    FormatPositionLine(-0.0, L'E', L'W', text, 40);
    EXPECT_STREQ(text, L"0\u00b00.000E");
    FormatSiderealTime((5 + 30.5 / 60) * sky::RAD_PER_HOUR, text, 40);
    EXPECT_STREQ(text, L"LST: 5:30");
}

TEST_F(LayersTest, CornerTextRows) {
    CEquatorialView view(Sources(), false);
    auto rowsWithText = [&view]() {
        view.Draw(0, 240, 268);
        std::vector<int> rows;
        for (int band = 0; band < 7; ++band) {
            if (Count(view.Surface(), RED, 120, band * 10, 240, band * 10 + 10) > 0) {
                rows.push_back(band * 10);
            }
        }
        return rows;
    };
    // Nothing in the corner but the held clock's line.
    EXPECT_EQ(rowsWithText(), (std::vector<int>{0}));
    for (const int s : {SCALE_UNIVERSAL_TIME, SCALE_DATE, SCALE_SIDEREAL_TIME, SCALE_POSITION}) {
        m_sky.settings.m_scales[s] = 1;
    }
    // Time, date, sidereal time, latitude, longitude, "Fixed time".
    EXPECT_EQ(rowsWithText(), (std::vector<int>{0, 10, 20, 30, 40, 50}));
    m_sky.settings.m_bRealTime = 1;  // the clock runs: nothing to say of it
    EXPECT_EQ(rowsWithText(), (std::vector<int>{0, 10, 20, 30, 40}));
    m_sky.settings.m_bGps = 1;
    m_sky.gps.SetFix(1);
    EXPECT_EQ(rowsWithText(), (std::vector<int>{0, 10, 20, 30, 40, 50}));  // "GPS"
    m_sky.settings.m_bGps = 0;
    m_sky.settings.m_bLocalTime = 1;  // "22:00 UT", then the zone's clock
    EXPECT_EQ(rowsWithText(), (std::vector<int>{0, 10, 20, 30, 40, 50}));
    m_sky.settings.m_scales[SCALE_UNIVERSAL_TIME] = 0;  // the date moves up to row 0
    EXPECT_EQ(rowsWithText(), (std::vector<int>{0, 10, 20, 30}));
    // Paper shows the moment without saying the clock was held.
    m_sky.settings.m_bRealTime = 0;
    view.Draw(NO_ACTIVITY, 240, 268);
    EXPECT_EQ(Count(view.Surface(), RED, 120, 50, 240, 60), 0);
}

TEST_F(LayersTest, ActivityBoxesMoveInWithTheTick) {
    m_sky.settings.m_bRealTime = 1;
    CEquatorialView view(Sources(), false);
    const std::uint32_t olive = OLIVE;
    auto lit = [&view, olive](int left, int right) {
        return Count(view.Surface(), olive, left, 255, right, 268) +
               Count(view.Surface(), YELLOW, left, 255, right, 268);
    };
    view.Draw(0, 240, 268);
    EXPECT_GT(lit(0, 16), 20);
    EXPECT_GT(lit(224, 240), 20);
    EXPECT_EQ(lit(16, 224), 0);
    view.Draw(7, 240, 268);  // the two boxes meet at (112, 260, 128, 267)
    EXPECT_GT(lit(112, 128), 20);
    EXPECT_EQ(lit(0, 112) + lit(128, 240), 0);
    m_sky.settings.m_bRealTime = 0;
    view.Draw(7, 240, 268);
    EXPECT_EQ(lit(0, 240), 0);
}

TEST_F(LayersTest, CompassHeadingAndPoints) {
    CHorizonView view(Sources(), false);
    int first = -1;
    int second = -1;
    view.m_dViewAzimuth = sky::PI;  // facing north
    EXPECT_EQ(view.Heading(), 0);
    view.CompassPoints(&first, &second);
    EXPECT_EQ(first, 0);                // N at the centre
    EXPECT_EQ(second, 7);               // and NW beside it: a remainder, never -1
    view.m_dViewAzimuth = sky::PI / 2;  // facing east
    EXPECT_EQ(view.Heading(), 90);
    view.CompassPoints(&first, &second);
    EXPECT_EQ(first, 2);
    for (const double azimuth : {-6.2, -3.0, 0.0, 2.0, 6.2, 1e6}) {
        view.m_dViewAzimuth = azimuth;
        const int g = view.Heading();
        EXPECT_GE(g, 0);
        EXPECT_LT(g, 360);
        view.CompassPoints(&first, &second);
        EXPECT_GE(second, 0);
        EXPECT_LT(second, 8);
    }
}

TEST_F(LayersTest, BodiesNamesFromZoomSixAndPolarHemispheres) {
    CPlanet& mars = m_sky.bodies.Planets()[PLANET_MARS];
    mars.m_bShow = 1;
    mars.m_bShowSymbol = 1;
    mars.m_bShowName = 1;
    mars.m_bShowCross = 0;
    mars.m_dRA = 3.0;
    mars.m_dDec = 0.3;               // north of the equator
    m_sky.settings.m_bRealTime = 1;  // no "Fixed time" among the red texts counted
    PublishSettingsFrame(m_sky.Objects());
    CEquatorialView equatorial(Sources(), false);
    equatorial.Draw(0, 240, 268);
    EXPECT_GT(Count(equatorial.Surface(), DARK_RED, 0, 0, 240, 268), 10);  // the symbol
    EXPECT_EQ(Count(equatorial.Surface(), RED, 0, 0, 240, 268), 0);        // no name at zoom 7
    equatorial.Zoom(+1, 0, 240, 268);
    EXPECT_GT(Count(equatorial.Surface(), RED, 0, 0, 240, 268), 0);  // "Mars" at zoom 6

    CPolarNorthView north(Sources(), false);
    CPolarSouthView south(Sources(), false);
    north.Draw(0, 240, 268);
    south.Draw(0, 240, 268);
    EXPECT_GT(Count(north.Surface(), DARK_RED, 0, 0, 240, 268), 10);
    EXPECT_EQ(Count(south.Surface(), DARK_RED, 0, 0, 240, 268), 0);  // nothing of a northern planet

    // Only the cross: a white plus sign.
    mars.m_bShowSymbol = 0;
    mars.m_bShowName = 0;
    mars.m_bShowCross = 1;
    CEquatorialView crossOnly(Sources(), false);
    crossOnly.Draw(0, 240, 268);
    EXPECT_EQ(Count(crossOnly.Surface(), WHITE, 0, 0, 240, 268), 9);
    mars.m_bShow = 0;
}

TEST_F(LayersTest, NamedObjectsMarksAndNames) {
    const std::wstring path =
        WriteFixture(m_folder, "n.ctd", EncodeNamedObjectFile({{"Vega", 3.0, 0.2}}));
    m_sky.catalogues.namedObjects = std::make_unique<CNamedObjectFile>(path.c_str());
    CEquatorialView view(Sources(), false);
    auto violet = [this](int nZoomSteps) {
        CEquatorialView fresh(Sources(), false);
        for (int i = 0; i < nZoomSteps; ++i) {
            fresh.Zoom(+1, 0, 240, 268);
        }
        fresh.Draw(0, 240, 268);
        return Count(fresh.Surface(), VIOLET, 0, 0, 240, 268);
    };
    EXPECT_EQ(violet(0), 9);  // the 3 x 3 mark alone
    EXPECT_EQ(violet(1), 9);  // zoom 6: still no name
    EXPECT_GT(violet(2), 9);  // zoom 5: "Vega"
    m_sky.catalogues.namedObjects->ToggleObject(0);
    EXPECT_EQ(violet(2), 0);  // its own flag cleared: nothing at all
    m_sky.catalogues.namedObjects->ToggleObject(0);
    m_sky.catalogues.namedObjects->m_bShowObjectMarks = 0;
    EXPECT_EQ(violet(0), 0);
}

// A name with bytes above 127 is drawn, the same from UTF-8 and from
// Latin-1 bytes (both read as "Ach\u00e9rnar").
TEST_F(LayersTest, NamesOutsideAsciiAreDrawn) {
    auto violet = [this](const char* name) {
        m_sky.catalogues.namedObjects.reset();
        const std::wstring path =
            WriteFixture(m_folder, "n.ctd", EncodeNamedObjectFile({{name, 3.0, 0.2}}));
        m_sky.catalogues.namedObjects = std::make_unique<CNamedObjectFile>(path.c_str());
        m_sky.catalogues.namedObjects->m_bShowObjectMarks = 0;
        CEquatorialView view(Sources(), false);
        view.Zoom(+1, 0, 240, 268);
        view.Zoom(+1, 0, 240, 268);  // zoom 5: names
        return Count(view.Surface(), VIOLET, 0, 0, 240, 268);
    };
    const int nUtf8 = violet("Ach\xC3\xA9rnar");
    EXPECT_GT(nUtf8, 20);
    EXPECT_EQ(violet("Ach\xE9rnar"), nUtf8);
}

TEST(DeepSkyLimits, TheZoomLetsInFainterObjects) {
    DeepSkyObject messier;
    messier.messier = 81;
    messier.centiMagnitude = 690;
    DeepSkyObject bright;
    bright.centiMagnitude = 500;
    DeepSkyObject faint;
    faint.centiMagnitude = 1250;
    DeepSkyObject unknown;  // no magnitude
    const struct {
        int nZoom;
        bool bMessier, bBright, bFaint, bUnknown;
    } rows[] = {{7, false, true, false, false},
                {6, true, true, false, false},
                {5, true, true, false, true},
                {3, true, true, false, true},
                {2, true, true, true, true}};
    for (const auto& r : rows) {
        EXPECT_EQ(DeepSkyShown(messier, r.nZoom), r.bMessier) << r.nZoom;
        EXPECT_EQ(DeepSkyShown(bright, r.nZoom), r.bBright) << r.nZoom;
        EXPECT_EQ(DeepSkyShown(faint, r.nZoom), r.bFaint) << r.nZoom;
        EXPECT_EQ(DeepSkyShown(unknown, r.nZoom), r.bUnknown) << r.nZoom;
    }
}

// Each object's symbol, as many as the zoom lets in, of the layer "dso" in
// the record and in the SVG; a galaxy's outline follows its axes and angle;
// the switch takes them all away.
TEST_F(LayersTest, DeepSkySymbolsBySizeKindAndZoom) {
    DeepSkyObject globular;
    globular.kind = DeepSkyKind::GlobularCluster;
    globular.ra = 3.0;
    globular.dec = 0.2;
    globular.centiMagnitude = 500;
    globular.majorTenths = globular.minorTenths = 160;
    globular.designation = "NGC 1";
    DeepSkyObject galaxy;
    galaxy.kind = DeepSkyKind::Galaxy;
    galaxy.messier = 81;
    galaxy.ra = 3.1;
    galaxy.dec = 0.0;
    galaxy.centiMagnitude = 690;
    galaxy.majorTenths = 3600;  // 6 degrees by 2, the major axis east to west
    galaxy.minorTenths = 1200;
    galaxy.positionAngle = 90;
    galaxy.designation = "NGC 3031";
    m_sky.catalogues.deepSky = std::make_unique<CDeepSkyFile>(
        (WriteFixture(m_folder, "d.sky", EncodeDeepSkyFile({globular, galaxy})),
         m_folder.File("d.sky")));
    auto draw = [this](int nZoomSteps, SurfaceRecord* pRecord) {
        CEquatorialView view(Sources(), false);
        for (int i = 0; i < nZoomSteps; ++i) {
            view.Zoom(+1, 0, 240, 268);
        }
        view.CentreOn(3.1, 0.0, 240, 268);
        pRecord->clear();
        view.Surface().Record(pRecord);
        view.Draw(0, 240, 268);
        view.Surface().Record(nullptr);
        std::vector<const SurfaceOp*> symbols;
        for (const SurfaceOp& op : *pRecord) {
            if (op.group != nullptr && std::string(op.group) == "dso") {
                EXPECT_EQ(op.kind, SurfaceOpKind::Polyline);
                EXPECT_EQ(op.colour, DEEP_SKY_COLOUR);
                symbols.push_back(&op);
            }
        }
        return symbols;
    };
    SurfaceRecord record;
    EXPECT_EQ(draw(0, &record).size(), 3U);  // zoom 7: the globular alone, a circle and its cross
    std::vector<const SurfaceOp*> symbols = draw(3, &record);  // zoom 4: the galaxy too
    ASSERT_EQ(symbols.size(), 4U);
    const std::string svg = ChartSvg(record, 240, 268, 240, 268, ChartScheme::Screen);
    std::size_t nClass = 0;
    for (std::size_t at = svg.find("class=\"dso\""); at != std::string::npos;
         at = svg.find("class=\"dso\"", at + 1)) {
        ++nClass;
    }
    EXPECT_EQ(nClass, 4U);
    // The galaxy's outline about the centre: three times as long east to west
    // as north to south, as the chart draws a degree each way there (the
    // Equatorial map's degree of declination is longer than its degree of
    // right ascension).
    const SurfaceOp* pOutline = nullptr;
    for (const SurfaceOp* op : symbols) {
        if (op->points.size() == 25) {
            const auto [minX, maxX] =
                std::minmax_element(op->points.begin(), op->points.end(),
                                    [](SurfacePoint a, SurfacePoint b) { return a.x < b.x; });
            if (std::abs((minX->x + maxX->x) / 2 - 120) <= 1) {
                pOutline = op;
            }
        }
    }
    ASSERT_NE(pOutline, nullptr);
    int minX = 1 << 20, maxX = -(1 << 20), minY = 1 << 20, maxY = -(1 << 20);
    for (const SurfacePoint p : pOutline->points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    CEquatorialView view(Sources(), false);
    for (int i = 0; i < 3; ++i) {
        view.Zoom(+1, 0, 240, 268);
    }
    const SurfacePoint c = view.SkyToScreen(3.1, 0.0);
    const double east = std::abs(view.SkyToScreen(3.2, 0.0).x - c.x);
    const double north = std::abs(view.SkyToScreen(3.1, 0.1).y - c.y);
    EXPECT_NEAR(static_cast<double>(maxX - minX) / (maxY - minY), 3.0 * east / north, 0.25);
    m_sky.settings.m_bDeepSky = 0;
    EXPECT_TRUE(draw(3, &record).empty());
}

TEST_F(LayersTest, HorizonCurveOnTheEquatorIsTheTruePoleToPoleCircle) {
    m_sky.settings.SetLatitude(0, 0.0, L'N');
    m_sky.settings.m_dSiderealTime = 1.0;
    m_sky.settings.m_scales[SCALE_HORIZON_LINE] = 1;
    PublishSettingsFrame(m_sky.Objects());
    CEquatorialView view(Sources(), false);
    view.Draw(0, 240, 268);
    // Two meridians at hour angles -6 h and +6 h: columns of cyan dots.
    const int west = view.SkyToScreen(1.0 - sky::PI / 2, 0.3).x;
    const int east = view.SkyToScreen(1.0 + sky::PI / 2, -0.3).x;
    EXPECT_GT(Count(view.Surface(), CYAN, west - 1, 0, west + 2, 268), 20);
    EXPECT_GT(Count(view.Surface(), CYAN, east - 1, 0, east + 2, 268), 20);
}

}  // namespace
