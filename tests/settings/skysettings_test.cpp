#include "settings/skysettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <string>

#include "base/skyconstants.h"
#include "base/timebase.h"
#include "platform/clock.h"
#include "platform/paths.h"

namespace {

std::wstring TextOf(const CSharedText<9>& text) {
    return text.Value().data();
}
std::wstring TextOf(const CSharedText<11>& text) {
    return text.Value().data();
}

class SkySettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetPlatformClock(&m_clock);
        SetInstallFolder("/opt/stellaro-test");
    }
    void TearDown() override {
        SetPlatformClock(nullptr);
        SetInstallFolder("");
    }
    CManualClock m_clock{UtcDateTime{2026, 12, 21, 9, 5, 37, 250}};
};

TEST_F(SkySettingsTest, FreshRecordHoldsTheDefaults) {
    CSkySettings settings;
    EXPECT_DOUBLE_EQ(settings.m_dLatitude, 0.8985156400262222);
    EXPECT_DOUBLE_EQ(settings.m_dLongitude, -6.53974870722256e-05);
    EXPECT_EQ(TextOf(settings.m_szTime), L"09:05:00");  // whole minutes
    EXPECT_EQ(TextOf(settings.m_szDate), L"21/12/2026");
    EXPECT_EQ(settings.m_bRealTime.load(), 0);
    EXPECT_EQ(settings.m_bGps.load(), 0);
    EXPECT_EQ(settings.m_nPlanetTable, 0);
    EXPECT_EQ(settings.m_nBaud.load(), 4800);
    EXPECT_STREQ(settings.m_szPort.Value().data(), L"COM2");
    for (int i = 0; i < SCALE_COUNT; ++i) {
        EXPECT_EQ(settings.m_bScales[i], 1) << i;
    }
    EXPECT_EQ(settings.m_bSlaveHeading.load(), 0);
    EXPECT_STREQ(settings.m_szNorthStarFile, L"/opt/stellaro-test/Data/Reduced50North.ctd");
    EXPECT_STREQ(settings.m_szSouthStarFile, L"/opt/stellaro-test/Data/Reduced50South.ctd");
    EXPECT_STREQ(settings.m_szConstellationFile, L"/opt/stellaro-test/Data/ConData.ctd");
    EXPECT_STREQ(settings.m_szNamedObjectFile, L"/opt/stellaro-test/Data/Named100.ctd");

    const DayNumberResult t = ComputeDayNumberOf(L"09:05:00", L"21/12/2026");
    EXPECT_DOUBLE_EQ(settings.m_dDayNumber, t.dDayNumber);
    EXPECT_DOUBLE_EQ(settings.m_dUniversalTime, t.dUniversalTime);
    EXPECT_DOUBLE_EQ(settings.m_dDecimalYear, t.dDecimalYear);
    // Computed with the default longitude, so it differs from Greenwich by it.
    const double greenwich = LocalSiderealTime(t.dDayNumber, t.dUniversalTime, 0.0);
    EXPECT_NEAR(greenwich - settings.m_dSiderealTime, 6.53974870722256e-05, 1e-12);
}

TEST_F(SkySettingsTest, SetDateTimeWidensTwoDigitYears) {
    CSkySettings settings;
    settings.SetDateTime(L"21:30:45", L"15/08/07");
    EXPECT_EQ(TextOf(settings.m_szDate), L"15/08/2007");
    EXPECT_EQ(TextOf(settings.m_szTime), L"21:30:45");
    EXPECT_NEAR(settings.m_dUniversalTime, 21 + 30 / 60.0 + 45 / 3600.0, 1e-12);
    EXPECT_NEAR(settings.m_dDayNumber, 2784 + settings.m_dUniversalTime / 24, 1e-9);

    // A receiver's two-digit years from 1980: a rollover receiver's 99 is
    // 1999 (a day number before 2000), never 2099.
    const struct {
        const wchar_t* date;
        const wchar_t* widened;
    } rows[] = {{L"22/08/99", L"22/08/1999"},
                {L"06/01/80", L"06/01/1980"},
                {L"31/12/79", L"31/12/2079"},
                {L"01/01/00", L"01/01/2000"}};
    for (const auto& row : rows) {
        settings.SetDateTime(L"00:02:31", row.date);
        EXPECT_EQ(TextOf(settings.m_szDate), row.widened);
    }
    settings.SetDateTime(L"00:02:31", L"22/08/99");
    EXPECT_NEAR(settings.m_dDayNumber, -131 + (2 + 31 / 60.0) / 60 / 24, 1e-9);
}

TEST_F(SkySettingsTest, SetDateTimeNeverOverrunsItsFields) {
    CSkySettings settings;
    settings.SetDateTime(L"123:456:789012", L"1/1/7");  // time cut to 8, date short
    EXPECT_EQ(TextOf(settings.m_szTime), L"123:456:");
    EXPECT_EQ(TextOf(settings.m_szDate),
              L"1/1/7"
              L"20");
    settings.SetDateTime(L"", L"");
    EXPECT_EQ(TextOf(settings.m_szDate), L"20");
    settings.SetDateTime(L"00:00:00", L"01/01/2000 and more");
    EXPECT_EQ(TextOf(settings.m_szDate), L"01/01/2000");
    EXPECT_DOUBLE_EQ(settings.m_dDayNumber, 1.0);
}

TEST_F(SkySettingsTest, LatitudeLeavesSiderealTimeLongitudeMovesIt) {
    CSkySettings settings;
    const double before = settings.m_dSiderealTime;
    settings.SetLatitude(33, 51.0, L'S');
    EXPECT_DOUBLE_EQ(settings.m_dSiderealTime, before);
    EXPECT_NEAR(settings.m_dLatitude, -(51.0 / 60 + 33) * sky::RAD_PER_DEG, 1e-15);

    settings.SetLongitude(10, 0.0, L'E');
    const double moved =
        std::fmod(settings.m_dSiderealTime - before + 2 * sky::TWO_PI, sky::TWO_PI);
    EXPECT_NEAR(moved, 10 * sky::RAD_PER_DEG + 6.53974870722256e-05, 1e-12);
}

TEST_F(SkySettingsTest, OverlongInstallFolderIsRefusedNotCut) {
    SetInstallFolder("/" + std::string(300, 'x'));
    CSkySettings settings;
    EXPECT_STREQ(settings.m_szNorthStarFile, L"");
    EXPECT_FALSE(SetDefaultCataloguePaths(settings));
    // Exactly at the limit: 259 characters and the terminator fit.
    const std::string name = "/Data/Reduced50North.ctd";
    SetInstallFolder("/" + std::string(259 - name.size() - 1, 'y'));
    wchar_t field[SETTINGS_PATH_CHARS];
    EXPECT_TRUE(MakeDataPath(field, SETTINGS_PATH_CHARS, L"Reduced50North.ctd"));
    EXPECT_EQ(std::wcslen(field), 259U);
}

}  // namespace
