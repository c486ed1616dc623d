#include <gtest/gtest.h>

#include "ephemeris/bodies.h"
#include "support/qttestmain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/skyconstants.h"
#include "ephemeris/moon.h"
#include "ephemeris/planet.h"
#include "ephemeris/sun.h"
#include "platform/surface.h"
#include "settings/skysettings.h"
#include "windows/objectformats.h"
#include "windows/planetdlg.h"
#include "windows/risesetdlg.h"
#include "windows/sunmoondlg.h"

#include "support/testsky.h"
#include "support/testsupport.h"

namespace {

int CountColour(const QImage& image, QRgb colour, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            n += (image.pixel(x, y) & 0xFFFFFFU) == (colour & 0xFFFFFFU) ? 1 : 0;
        }
    }
    return n;
}

constexpr double DEG = sky::RAD_PER_DEG;

TEST(ObjectFormats, EquatorialTable) {
    const struct {
        double ra;
        double dec;
        const wchar_t* raText;
        const wchar_t* decText;
    } rows[] = {
        {0.0, -0.5 * DEG, L"0h00m", L"-0\u00b030'"},
        {sky::TWO_PI - 1e-9, -0.0, L"23h59m", L"0\u00b000'"},  // negative zero is not below 0
        {6.5 * sky::RAD_PER_HOUR, 12.9999 * DEG, L"6h30m", L"12\u00b059'"},
        {1.0, -89.99 * DEG, L"3h49m", L"-89\u00b059'"},
    };
    for (const auto& row : rows) {
        wchar_t ra[24];
        wchar_t dec[24];
        FormatEquatorial(row.ra, row.dec, ra, dec, 24);
        EXPECT_STREQ(ra, row.raText);
        EXPECT_STREQ(dec, row.decText);
    }
}

TEST(ObjectFormats, HorizontalAtKnownPlaces) {
    TestSky sky;
    // On the equator at sidereal time 0.
    sky.settings.m_dLatitude = 0.0;
    sky.settings.m_dSiderealTime = 0.0;
    const struct {
        double ra;
        double dec;
        const wchar_t* elevation;
        const wchar_t* azimuth;
    } rows[] = {
        {0.0, -45 * DEG, L"45\u00b000'", L"0\u00b000'"},                       // due south, 45 up
        {0.0, 45 * DEG, L"45\u00b000'", L"180\u00b000'"},                      // due north
        {12 * sky::RAD_PER_HOUR, 30 * DEG, L"-60\u00b000'", L"180\u00b000'"},  // below, north
    };
    for (const auto& row : rows) {
        wchar_t elevation[24];
        wchar_t azimuth[24];
        FormatHorizontal(sky.settings.CurrentObserver(), row.ra, row.dec, elevation, azimuth, 24);
        EXPECT_STREQ(elevation, row.elevation);
        // Azimuths at 0/180 may land a hair either side; compare the degrees.
        EXPECT_NEAR(std::wcstod(azimuth, nullptr), std::wcstod(row.azimuth, nullptr), 1.0);
    }
    sky.settings.SetLatitude(51, 28.9, L'N');
}

TEST(PlanetWindow, GeometryOn240By268) {
    TestSky sky;
    const PlanetLayout layout = PlanetWindowLayout(240, 268);
    EXPECT_EQ(layout.nRowHeight, 33);
    const int boxes[7] = {44, 78, 111, 145, 178, 212, 245};
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(layout.nBoxY[k], boxes[k - 1]) << k;
        EXPECT_EQ(layout.nSymbolTop[k], 39 + 33 * (k - 1)) << k;
    }
    EXPECT_EQ(layout.nSymbolTop[7], 237);
    EXPECT_EQ(layout.nColumnSplit, 172);
    EXPECT_EQ(layout.nColumnEnd, 225);

    CPlanetDlg window(sky.bodies, sky.settings, 240, 268, nullptr);
    EXPECT_EQ(window.Box(0)->geometry(), QRect(7, 44, 80, 15));
    EXPECT_EQ(window.Box(6)->geometry(), QRect(7, 245, 80, 15));
}

TEST(PlanetWindow, ModesSwitchesAndOk) {
    TestSky sky;
    sky.settings.m_nPlanetTable = 7;  // not a mode: no item checked
    {
        CPlanetDlg window(sky.bodies, sky.settings, 240, 268, nullptr);
        for (const int id : {ID_PLANET_RADEC, ID_PLANET_AZELV, ID_PLANET_DISTANCE}) {
            EXPECT_FALSE(window.Item(id)->isChecked()) << id;
        }
        window.OnCommand(ID_PLANET_AZELV);
        EXPECT_EQ(sky.settings.m_nPlanetTable, 1);
        EXPECT_TRUE(window.Item(ID_PLANET_AZELV)->isChecked());
        EXPECT_FALSE(window.Item(ID_PLANET_RADEC)->isChecked());
    }
    for (CPlanet& planet : sky.bodies.Planets()) {
        planet.m_bShowName = 0;
        planet.m_bShow = 1;
    }
    sky.bodies.Planets()[PLANET_MARS].m_bShowName = 1;  // only Mercury's value decides
    CPlanetDlg window(sky.bodies, sky.settings, 240, 268, nullptr);
    window.OnCommand(ID_SHOW_NAME);
    for (const CPlanet& planet : sky.bodies.Planets()) {
        EXPECT_EQ(planet.m_bShowName, 1);
    }
    EXPECT_TRUE(window.Item(ID_SHOW_NAME)->isChecked());
    window.Box(PLANET_VENUS)->setChecked(false);
    window.reject();  // Cancel: the boxes are discarded, the menu's change stays
    EXPECT_EQ(sky.bodies.Planets()[PLANET_VENUS].m_bShow, 1);
    EXPECT_EQ(sky.bodies.Planets()[PLANET_VENUS].m_bShowName, 1);
    CPlanetDlg again(sky.bodies, sky.settings, 240, 268, nullptr);
    again.Box(PLANET_VENUS)->setChecked(false);
    QTest::keyClick(&again, Qt::Key_Return);  // OK
    EXPECT_EQ(sky.bodies.Planets()[PLANET_VENUS].m_bShow, 0);
    sky.bodies.Planets()[PLANET_VENUS].m_bShow = 1;
    sky.settings.m_nPlanetTable = 0;
    // Each mode writes its values in every planet's row, right of the
    // symbols, and the three modes write different texts; a value that is
    // not a mode writes none.
    const PlanetLayout layout = PlanetWindowLayout(240, 268);
    std::vector<QImage> tables;
    for (int mode = 0; mode <= 3; ++mode) {
        sky.settings.m_nPlanetTable = mode;
        QImage image(again.size(), QImage::Format_RGB32);
        again.render(&image);
        const QRect values(120, layout.nRowHeight, layout.nColumnEnd - 120, 7 * layout.nRowHeight);
        tables.push_back(image.copy(values));
        for (int k = 1; k <= 7; ++k) {
            const int nRed = CountColour(
                image, SIDE_TEXT_COLOUR.rgb(),
                QRect(120, layout.nRowHeight * k, layout.nColumnEnd - 120, layout.nRowHeight));
            if (mode <= 2) {
                EXPECT_GT(nRed, 10) << "mode " << mode << " row " << k;
            } else {
                EXPECT_EQ(nRed, 0) << "row " << k;
            }
        }
    }
    EXPECT_NE(tables[0], tables[1]);
    EXPECT_NE(tables[1], tables[2]);
    sky.settings.m_nPlanetTable = 0;
}

TEST(SunMoonWindow, LayoutsSwitchesAndOk) {
    TestSky sky;
    CSunMoonDlg narrow(sky.bodies, sky.settings, 240, 268, nullptr);
    EXPECT_TRUE(narrow.IsNarrow());
    EXPECT_EQ(narrow.SunBox()->geometry(), QRect(90, 110, 50, 15));
    EXPECT_EQ(narrow.MoonBox()->geometry(), QRect(150, 110, 50, 15));
    CSunMoonDlg wide(sky.bodies, sky.settings, 241, 188, nullptr);
    EXPECT_FALSE(wide.IsNarrow());  // 241 and wider use the wide layout
    EXPECT_EQ(wide.SunBox()->geometry(), QRect(90, 35, 50, 15));

    sky.bodies.Moon().m_bShowCross = 1;
    sky.bodies.Sun().m_bShowCross = 0;
    narrow.OnCommand(ID_SHOW_CROSS);  // the Moon's switch decides; both follow
    EXPECT_EQ(sky.bodies.Moon().m_bShowCross, 0);
    EXPECT_EQ(sky.bodies.Sun().m_bShowCross, 0);
    EXPECT_FALSE(narrow.Item(ID_SHOW_CROSS)->isChecked());
    narrow.MoonBox()->setChecked(false);
    narrow.accept();
    EXPECT_EQ(sky.bodies.Moon().m_bShow, 0);
    EXPECT_EQ(sky.bodies.Sun().m_bShow, 1);
    sky.bodies.Moon().m_bShow = 1;
    sky.bodies.Moon().m_bShowCross = 1;
    sky.bodies.Sun().m_bShowCross = 1;
    // The five rows: each label, the Sun's value and the Moon's, in red;
    // the Moon's picture lit beside them (the landscape window).
    CSunMoonDlg landscape(sky.bodies, sky.settings, 320, 188, nullptr);
    QImage image(landscape.size(), QImage::Format_RGB32);
    landscape.render(&image);
    for (int row = 0; row < 5; ++row) {
        const int top = 50 + 20 * row;
        for (const QRect column :
             {QRect(7, top, 80, 14), QRect(90, top, 58, 14), QRect(150, top, 20, 14)}) {
            EXPECT_GT(CountColour(image, SIDE_TEXT_COLOUR.rgb(), column), 5)
                << "row " << row << " at x " << column.x();
        }
    }
    const QRect picture(320 - 100, (188 - 100) / 2, 100, 100);
    EXPECT_GT(100 * 100 - CountColour(image, qRgb(0, 0, 0), picture), 500);
}

// The table for the settings' place and date: a row per body, the
// twilights after them, the circumpolar texts where the Sun neither rises
// nor sets, and every row painted.
TEST(RiseSetWindow, RowsForThePlaceAndDate) {
    TestSky sky;
    const struct {
        int latitude;
        const wchar_t* date;
        const wchar_t* sun[RISE_SET_COLUMNS];
        const wchar_t* civil[RISE_SET_COLUMNS];
    } cases[] = {
        {51,
         L"21/12/2026",
         {L"Sun", L"08:03", L"308\u00b0", L"11:58", L"15\u00b0", L"15:53", L"52\u00b0"},
         {L"Civil", L"", L"", L"07:23", L"", L"16:33", L""}},
        {70,
         L"21/06/2026",
         {L"Sun", L"always up", L"", L"10:42", L"43\u00b0", L"", L""},
         {L"Civil", L"", L"", L"all night", L"", L"", L""}},
        {70,
         L"21/12/2026",
         {L"Sun", L"never rises", L"", L"10:38", L"-3\u00b0", L"", L""},
         {L"Civil", L"", L"", L"08:34", L"", L"12:42", L""}},
    };
    for (const auto& c : cases) {
        sky.settings.SetDateTime(L"22:00:00", c.date);
        sky.settings.SetLatitude(c.latitude, c.latitude == 51 ? 28.9 : 0, L'N');
        sky.settings.SetLongitude(c.latitude == 51 ? 0 : 20, c.latitude == 51 ? 0.2 : 0,
                                  c.latitude == 51 ? L'W' : L'E');
        CRiseSetDlg window(sky.settings, 240, 268, nullptr);
        EXPECT_EQ(window.Heading().substr(0, 10), c.date);
        const std::vector<RiseSetRow>& rows = window.Rows();
        ASSERT_EQ(rows.size(), 1U + 9 + 1 + 3) << "one line per body and twilight";
        for (int k = 0; k < RISE_SET_COLUMNS; ++k) {
            EXPECT_EQ(rows[9][static_cast<std::size_t>(k)], c.sun[k]) << "Sun, column " << k;
            EXPECT_EQ(rows[11][static_cast<std::size_t>(k)], c.civil[k]) << "civil, column " << k;
        }
        QImage image(window.size(), QImage::Format_RGB32);
        window.render(&image);
        const int rowHeight = 16;  // 15 lines in 268 pixels: the tallest row
        for (int r = 0; r < 15; ++r) {
            EXPECT_GT(
                CountColour(image, SIDE_TEXT_COLOUR.rgb(),
                            QRect(0, r * rowHeight, 240, rowHeight)) +
                    CountColour(image, qRgb(255, 64, 64), QRect(0, r * rowHeight, 240, rowHeight)),
                10)
                << "row " << r;
        }
    }
    sky.settings.SetLatitude(51, 28.9, L'N');
    sky.settings.SetLongitude(0, 0.2, L'W');
}

// A month of the Moon, which misses a rise, a transit and a set about one
// day in 29: a day without one says so with a dash, never a blank cell.
TEST(RiseSetWindow, ADayWithoutAnEventSaysSo) {
    TestSky sky;
    int nDashes[RISE_SET_COLUMNS] = {};
    for (int day = 1; day <= 30; ++day) {
        wchar_t date[11];
        std::swprintf(date, 11, L"%02d/01/2027", day);
        sky.settings.SetDateTime(L"12:00:00", date);
        CRiseSetDlg window(sky.settings, 240, 268, nullptr);
        const std::vector<RiseSetRow>& rows = window.Rows();
        const auto at = std::find_if(rows.begin(), rows.end(),
                                     [](const RiseSetRow& row) { return row[0] == L"Moon"; });
        ASSERT_NE(at, rows.end());
        const RiseSetRow& moon = *at;
        for (const std::size_t column : {1U, 3U, 5U}) {
            EXPECT_FALSE(moon[column].empty()) << "day " << day << ", column " << column;
            if (moon[column] == L"\u2014") {
                ++nDashes[column];
                EXPECT_TRUE(moon[column + 1].empty()) << "no angle for no event";
            }
        }
    }
    for (const int column : {1, 3, 5}) {
        EXPECT_GE(nDashes[column], 1) << "column " << column;
    }
    sky.settings.SetDateTime(L"22:00:00", L"21/12/2026");
}

// The Day menu steps through the days and back to the chart's; local time
// shows the zone's day on its clock, and stays chosen.
TEST(RiseSetWindow, OtherDaysAndTheZonesClock) {
    TestSky sky;
    const CZoneOverride zone("EST5EDT,M3.2.0,M11.1.0");
    sky.settings.SetDateTime(L"02:30:00", L"01/01/2027");  // 21:30 on 31 December in New York
    sky.settings.SetLatitude(40, 42.8, L'N');
    sky.settings.SetLongitude(74, 0.4, L'W');
    CRiseSetDlg window(sky.settings, 240, 268, nullptr);
    const auto sunRow = [&window] { return window.Rows()[9]; };
    EXPECT_EQ(window.Heading().substr(0, 13), L"01/01/2027 UT");
    EXPECT_EQ(sunRow()[1], L"12:20");  // sunrise 07:20 EST is 12:20 UT
    window.OnCommand(ID_RISESET_NEXT_DAY);
    window.OnCommand(ID_RISESET_NEXT_DAY);
    EXPECT_EQ(window.Heading().substr(0, 10), L"03/01/2027");
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &left);
    EXPECT_EQ(window.Heading().substr(0, 10), L"02/01/2027");
    window.OnCommand(ID_RISESET_CHART_DAY);
    window.OnCommand(ID_RISESET_LOCAL_TIME);
    EXPECT_EQ(sky.settings.m_bLocalTime, 1);
    EXPECT_TRUE(window.Item(ID_RISESET_LOCAL_TIME)->isChecked());
    // The chart's moment is still 31 December on New York's clocks.
    EXPECT_EQ(window.Heading().substr(0, 14), L"31/12/2026 EST");
    EXPECT_EQ(sunRow()[1], L"07:20");
    EXPECT_EQ(sunRow()[5], L"16:38");
    // No day beyond the time base's last.
    sky.settings.SetDateTime(L"12:00:00", L"27/02/2100");
    sky.settings.m_bLocalTime = 0;
    CRiseSetDlg last(sky.settings, 240, 268, nullptr);
    for (int i = 0; i < 3; ++i) {
        last.OnCommand(ID_RISESET_NEXT_DAY);
    }
    EXPECT_EQ(last.Heading().substr(0, 10), L"28/02/2100");
    sky.settings.SetDateTime(L"22:00:00", L"21/12/2026");
}

// The mask: white where the Moon is lit. Counts white pixels in the left
// and right halves of the disc.
std::pair<int, int> LitHalves(double psi) {
    CSurface surface(100, 100);
    DrawMoonMask(surface, psi);
    int left = 0;
    int right = 0;
    for (int y = 0; y < 99; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (surface.GetPixel(x, y) == Rgb(255, 255, 255)) {
                (x < 50 ? left : right) += 1;
            }
        }
    }
    return {left, right};
}

// Two ellipses of nearly the same box differ by a pixel here and there on
// the rim; the photographs are black there, so the picture shows them dark.
constexpr int RIM = 150;

TEST(MoonPicture, TheLitPartFollowsThePhase) {
    const int half = LitHalves(sky::PI).first;  // full Moon: both halves lit
    EXPECT_GT(half, 3500);
    EXPECT_NEAR(LitHalves(sky::PI).second, half, RIM);
    const auto newMoon = LitHalves(0.0);
    EXPECT_LT(newMoon.first + newMoon.second, RIM);   // all dark
    const auto lastQuarter = LitHalves(sky::PI / 2);  // lit on the left
    EXPECT_GT(lastQuarter.first, half - RIM);
    EXPECT_LT(lastQuarter.second, RIM);
    const auto firstQuarter = LitHalves(3 * sky::PI / 2);  // lit on the right
    EXPECT_LT(firstQuarter.first, RIM);
    EXPECT_GT(firstQuarter.second, half - RIM);
    const auto gibbous = LitHalves(2.5);  // waning gibbous: the left and part of the right
    EXPECT_GT(gibbous.first, half - RIM);
    EXPECT_GT(gibbous.second, 300);
    EXPECT_LT(gibbous.second, half - 300);
}

TEST(MoonPicture, PhotographsCombineOverTheMask) {
    CSurface surface(100, 100);
    DrawMoonPicture(surface, sky::PI / 2);  // left lit, right dark
    auto brightness = [&surface](int x0, int x1) {
        long sum = 0;
        for (int y = 30; y < 70; ++y) {
            for (int x = x0; x < x1; ++x) {
                sum += surface.GetPixel(x, y) & 0xFF;
            }
        }
        return sum;
    };
    const long lit = brightness(15, 40);
    const long dark = brightness(60, 85);
    EXPECT_GT(dark, 0);                     // the darkened photograph shows on the dark side
    EXPECT_GT(lit, 3 * dark);               // the bright one on the lit side
    EXPECT_EQ(surface.GetPixel(0, 0), 0U);  // black outside the disc
}

}  // namespace

STELLARO_QT_TEST_MAIN(QApplication)
