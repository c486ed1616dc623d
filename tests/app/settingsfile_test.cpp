/*
 * Checks that settings saved to a registry-style hive file come back the same, and that missing,
 * unsuitable or unwritable hives are dealt with as expected. The path is the same through most
 * tests: write a hive as text in a temporary folder, point the registry at it with RegConfigure,
 * run SettingsFile's load or save on the objects, then compare the objects, the file's text and
 * the recorded message boxes. The registry's paths are shared by the whole process, so both
 * fixtures put them back afterwards. After a hive is rewritten on disk, RegConfigure has to run
 * again before a load sees it.
 */
#include "app/settingsfile.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "support/qttestmain.h"

#include <QGuiApplication>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <thread>

#include <string>

#include "base/skyconstants.h"
#include "catalogue/catalogues.h"
#include "catalogue/constellationfile.h"
#include "catalogue/namedobjectfile.h"
#include "ephemeris/bodies.h"
#include "ephemeris/moon.h"
#include "ephemeris/planet.h"
#include "ephemeris/sun.h"
#include "platform/hive.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/widetext.h"
#include "projection/skyprojection.h"
#include "settings/skysettings.h"
#include "support/testsky.h"
#include "support/testsupport.h"
#include "views/skyviews.h"
#include "views/viewfonts.h"

namespace {

// For tests that need no views: Stored() passes a null view pointer, so what is saved and loaded
// here is the settings and the objects of the test sky.
class SettingsFileTest : public ::testing::Test {
  protected:
    // Makes the given text the user's hive. The third path is that of the template from which
    // missing keys and values are filled in; none.reg is never written, so a key left out of the
    // text stays missing, which MissingKeyIsFatal depends on.
    void UseHive(const std::string& text) {
        WriteTextFile(m_folder.File("user.reg"), text);
        RegConfigure(m_folder.File("user.reg"), m_folder.File("machine.reg"),
                     m_folder.File("none.reg"));
    }
    // Runs before the members are destroyed, so the registry has let go of the temporary folder's
    // paths by the time the folder object goes.
    void TearDown() override { RegUseDefaultPaths(); }
    StoredObjects Stored() { return StoredObjectsOf(m_sky.Objects(), nullptr); }
    TestSky m_sky;
    CTempFolder m_folder;
};

// The general key is the parent of the six others, and the polar views are stored as plain "North"
// and "South". These names are the format of users' existing files: a changed one would lose what
// is stored under the old one.
TEST_F(SettingsFileTest, BuildsTheSevenKeyPaths) {
    SettingsFile store(Stored());
    EXPECT_STREQ(store.KeyPath(ViewKeyIndex(SkyView::Equatorial)),
                 L"Software\\Orvane\\Stellaro\\Equatorial");
    EXPECT_STREQ(store.KeyPath(ViewKeyIndex(SkyView::PolarNorth)),
                 L"Software\\Orvane\\Stellaro\\North");
    EXPECT_STREQ(store.KeyPath(ViewKeyIndex(SkyView::PolarSouth)),
                 L"Software\\Orvane\\Stellaro\\South");
    EXPECT_STREQ(store.KeyPath(ViewKeyIndex(SkyView::Horizon)),
                 L"Software\\Orvane\\Stellaro\\Horizon");
    EXPECT_STREQ(store.KeyPath(ViewKeyIndex(SkyView::Sky)), L"Software\\Orvane\\Stellaro\\Sky");
    EXPECT_STREQ(store.KeyPath(KEY_GENERAL), L"Software\\Orvane\\Stellaro");
    EXPECT_STREQ(store.KeyPath(KEY_FILES), L"Software\\Orvane\\Stellaro\\Files");
}

// The degree sign in the north path makes this a test of text beyond ASCII too, which has to
// survive the way from wide text to the file and back.
TEST_F(SettingsFileTest, FilePathsSurviveSaveAndLoad) {
    UseHive(UserHiveTemplate());
    CopyWide(m_sky.settings.m_szNorthStarFile, SETTINGS_PATH_CHARS, L"/data/n\u00b0rth.ctd");
    CopyWide(m_sky.settings.m_szSouthStarFile, SETTINGS_PATH_CHARS, L"/data/south.ctd");
    CopyWide(m_sky.settings.m_szConstellationFile, SETTINGS_PATH_CHARS, L"/data/con.ctd");
    CopyWide(m_sky.settings.m_szNamedObjectFile, SETTINGS_PATH_CHARS, L"/data/named.ctd");
    {
        SettingsFile store(Stored());
        EXPECT_TRUE(store.SaveAll(0));
    }
    const std::string text = ReadTextFile(m_folder.File("user.reg"));
    // The named objects' path is stored under "KnownObjects", a name that does not follow the
    // field's.
    EXPECT_NE(text.find("\"KnownObjects\"=\"/data/named.ctd\""), std::string::npos) << text;

    // Overwritten so that the comparisons below can hold only if LoadAll puts the stored paths
    // back.
    CopyWide(m_sky.settings.m_szNorthStarFile, SETTINGS_PATH_CHARS, L"changed");
    CopyWide(m_sky.settings.m_szNamedObjectFile, SETTINGS_PATH_CHARS, L"changed");
    // Configuring the same paths again makes the registry take its values from the file, not from
    // what the save left in memory.
    RegConfigure(m_folder.File("user.reg"), m_folder.File("machine.reg"),
                 m_folder.File("none.reg"));
    SettingsFile store(Stored());
    int nView = 0;
    EXPECT_TRUE(store.LoadAll(&nView));
    EXPECT_STREQ(m_sky.settings.m_szNorthStarFile, L"/data/n\u00b0rth.ctd");
    EXPECT_STREQ(m_sky.settings.m_szNamedObjectFile, L"/data/named.ctd");
}

TEST_F(SettingsFileTest, AHiveThatCannotBeWrittenIsReported) {
    UseHive(UserHiveTemplate());
    // The hive's folder turns into a file: no new hive can be written there.
    RegConfigure(m_folder.File("user.reg/user.reg"), m_folder.File("machine.reg"),
                 m_folder.File("user.reg"));
    // Must exist before the store is used, so that the boxes are recorded here for the checks.
    CRecordingSink sink;
    SettingsFile store(Stored());
    EXPECT_FALSE(store.SaveAll(0));
    // The hive could not be read either, which is reported first.
    ASSERT_FALSE(sink.requests.empty());
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // the sentence. The reason that follows it is left open.
    EXPECT_EQ(sink.requests.back().text.rfind(L"Your settings could not be saved:", 0), 0U);
    EXPECT_EQ(sink.requests.back().flags, static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION));
}

// Three values that are unusual in different ways: a path of 301 characters with its slash, a
// number where a text belongs, and a text with no terminator. The first two leave their fields as
// they were, and LoadFilePaths still returns true, since a refused value is not a failed load.
TEST_F(SettingsFileTest, PathValuesThatDoNotFitAreRefused) {
    const std::string tooLong(300, 'p');
    UseHive(UserHiveTemplate() + "\n[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\Files]\n" +
            "\"North\"=\"/" + tooLong + "\"\n" + "\"South\"=dword:00000001\n" +
            "\"Constellations\"=hex(1):41,00,42,00\n");
    CopyWide(m_sky.settings.m_szNorthStarFile, SETTINGS_PATH_CHARS, L"kept");
    CopyWide(m_sky.settings.m_szSouthStarFile, SETTINGS_PATH_CHARS, L"kept too");
    SettingsFile store(Stored());
    EXPECT_TRUE(store.LoadFilePaths());
    EXPECT_STREQ(m_sky.settings.m_szNorthStarFile, L"kept");
    EXPECT_STREQ(m_sky.settings.m_szSouthStarFile, L"kept too");
    // A text without a terminator that fits its field is read and terminated.
    EXPECT_STREQ(m_sky.settings.m_szConstellationFile, L"AB");
}

// An upgrade keeps every setting: a file written by the program, less a key
// and a value that a newer template has, gets them from the template and
// keeps everything else, with no box and nothing set aside. So does a file
// of only its version line; only a file that does not parse is set aside.
TEST_F(SettingsFileTest, AUsersFileWithoutAKeyOrValueGetsThemFromTheTemplate) {
    // Unlike the other tests, this one gives RegConfigure a template that exists, so missing keys
    // and values have somewhere to come from.
    const std::string templatePath = m_folder.File("template.reg");
    WriteTextFile(templatePath, UserHiveTemplate());
    const std::string user = m_folder.File("user.reg");
    // Today's program writes its settings; a newer release's template has a
    // value more.
    WriteTextFile(user, UserHiveTemplate());
    RegConfigure(user, m_folder.File("machine.reg"), templatePath);
    // A latitude and a baud rate that the rows below can recognise as the user's: 33 degrees 30
    // minutes south is -33.5 degrees.
    m_sky.settings.SetLatitude(33, 30.0, L'S');
    m_sky.settings.m_nBaud = 9600;
    {
        SettingsFile store(Stored());
        ASSERT_TRUE(store.SaveAll(3));
    }
    std::string newer = UserHiveTemplate();
    const std::string general = "[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro]\n";
    // Inserted straight after the header line of the general key, so that the new value belongs to
    // that key and not to the one before it.
    newer.insert(newer.find(general) + general.size(), "\"NewInRelease\"=dword:00000007\n");
    WriteTextFile(templatePath, newer);
    std::string older = ReadTextFile(user);
    const std::string skyKey = "[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\Sky]\n";
    const std::size_t sky = older.find(skyKey);
    ASSERT_NE(sky, std::string::npos) << older;
    const std::size_t afterSky = older.find("\n[", sky + 1);
    // Cuts from the Sky header up to, but not including, the bracket of the next header. With the
    // header at 100 and the next "\n[" at 180, 81 characters go and the bracket at 181 moves to
    // 100. If Sky is the last key, everything to the end goes.
    older.erase(sky, afterSky == std::string::npos ? std::string::npos : afterSky + 1 - sky);
    const struct {
        const char* name;
        std::string hive;
        bool bUsersLatitude;
    } rows[] = {
        {"a file of today's program less the Sky key", older, true},
        {"only the version line", "Windows Registry Editor Version 5.00\n", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from its own file. The save at the end of the row before has rewritten
        // user.reg, and the registry still holds that row's values until it is configured again.
        WriteTextFile(user, row.hive);
        RegConfigure(user, m_folder.File("machine.reg"), templatePath);
        // Values that differ from the saved ones, so the checks can tell a loaded setting from an
        // untouched one. With only the version line in the file nothing sets them, and 51 degrees
        // 28.9 minutes (51.48) and 1234 stay.
        m_sky.settings.SetLatitude(51, 28.9, L'N');
        m_sky.settings.m_nBaud = 1234;
        CRecordingSink sink;
        {
            SettingsFile store(Stored());
            int nView = 0;
            EXPECT_TRUE(store.LoadAll(&nView));
            // The save puts the merged result on disk, where the checks on the saved text look for
            // the restored key and the new value.
            EXPECT_TRUE(store.SaveAll(nView));
        }
        EXPECT_TRUE(sink.requests.empty());
        // A hive that does not parse is set aside under a name that starts this way, so finding
        // none shows that both files were taken as sound.
        for (const std::string& name : FolderEntries(m_folder.Path())) {
            EXPECT_EQ(name.rfind("user.reg.damaged-", 0), std::string::npos) << name;
        }
        EXPECT_EQ(m_sky.settings.m_nBaud, row.bUsersLatitude ? 9600 : 1234);  // the user's, or kept
        EXPECT_NEAR(m_sky.settings.m_dLatitude * sky::DEG_PER_RAD,
                    row.bUsersLatitude ? -33.5 : 51.48, 0.01);
        const std::string saved = ReadTextFile(user);
        EXPECT_NE(saved.find(skyKey), std::string::npos) << saved;
        EXPECT_NE(saved.find("\"NewInRelease\"=dword:00000007"), std::string::npos) << saved;
        // Compares two truths: the first row must have the user's latitude in its text, and the
        // second must not, as it saved the 51 degrees set above.
        EXPECT_EQ(saved.find("\"PosLat\"=\"33 30.0000S\"") != std::string::npos, row.bUsersLatitude)
            << saved;
    }
    m_sky.settings.SetLatitude(51, 28.9, L'N');
    m_sky.settings.m_nBaud = 4800;

    // The ports' key alone is missing: restored, and the user's value kept.
    std::string noPorts = UserHiveTemplate();
    // Keeps what stands before the ports' key and drops it with everything after it. The Sky key
    // is then added by hand with a value to be kept.
    noPorts =
        noPorts.substr(0, noPorts.find("[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\Ports]"));
    noPorts += "[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\Sky]\n\"Zoom\"=dword:00000003\n";
    WriteTextFile(user, noPorts);
    RegConfigure(user, m_folder.File("machine.reg"), templatePath);
    CRecordingSink sink;
    HREGKEY hKey = nullptr;
    // Opening succeeds although the file has no such key, because the template's keys have been
    // merged in by then.
    ASSERT_TRUE(RegOpenKey(REG_ROOT_CURRENT_USER, L"Software\\Orvane\\Stellaro\\Ports", &hKey));
    RegCloseKey(hKey);
    std::string error;
    // No SettingsFile is used in this part, so the registry is flushed directly to bring the
    // restored key to disk.
    ASSERT_TRUE(RegFlush(REG_ROOT_CURRENT_USER, &error)) << error;
    const std::string saved = ReadTextFile(user);
    EXPECT_NE(saved.find("\"COM1:\"=\"/dev/ttyS0\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"Zoom\"=dword:00000003"), std::string::npos) << saved;
    EXPECT_TRUE(sink.requests.empty());
}

// A hive that parses but lacks the program's keys ends the process with code 1 and a message on
// the error stream. Both rows carry the version line, so it is the missing keys that are tested
// and not a damaged file.
TEST_F(SettingsFileTest, MissingKeyIsFatal) {
    // In this style the test program is started anew for the child instead of only being forked,
    // which matters once other threads may be running. The child goes through the test again up to
    // its own row, hive included.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        const char* hive;
    } rows[] = {
        {"only some view keys",
         "Windows Registry Editor Version 5.00\n"
         "[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\Equatorial]\n"
         "[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\Files]\n"},
        {"no Files key",
         "Windows Registry Editor Version 5.00\n"
         "[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\Sky]\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        UseHive(row.hive);
        EXPECT_EXIT(
            {
                SettingsFile store(Stored());
                int nView = 0;
                store.LoadAll(&nView);
            },
            ::testing::ExitedWithCode(1), "Failure: Software Not Installed Correctly");
    }
}

// ---- every group, with the objects that hold the settings ----

class StoreTest : public ::testing::Test {
  protected:
    // The order matters: the catalogue paths have to be in the settings before UseFresh, because
    // ResetObjects reads the catalogues from them.
    void SetUp() override {
        SetInstallFolder(StagedInstallation());
        SetDefaultCataloguePaths(m_sky.settings);
        UseFresh();
    }
    void TearDown() override {
        RegUseDefaultPaths();
        SetInstallFolder("");
    }
    // A new user's hive and a fresh set of objects, as after a start.
    void UseFresh() {
        // The file comes first, then the registry is pointed at it, and the objects are reset
        // last, so that neither stored nor remembered values of an earlier step remain.
        WriteTextFile(m_folder.File("user.reg"), UserHiveTemplate());
        Reread();
        ResetObjects();
    }
    // Same paths as before, given again so that the next access takes the hive from disk.
    void Reread() {
        RegConfigure(m_folder.File("user.reg"), m_folder.File("machine.reg"),
                     m_folder.File("none.reg"));
    }
    // Puts the objects into a known state, so that a value found after a load must have come from
    // the hive. The views are made anew, with the layout m_bWide asks for, once the catalogues
    // have been read. The time, label and deep-sky choices are not reset here: a test of those has
    // to change them itself before it loads.
    void ResetObjects() {
        m_sky.catalogues.Release();
        m_sky.catalogues.Read(m_sky.settings);
        m_pViews = std::make_unique<CSkyViews>(m_sky.Views(&m_fonts), m_bWide);
        for (CSkyProjection* p : m_sky.buffers.All()) {
            p->m_nThreshold = 0;
        }
        for (CPlanet* p : m_sky.bodies.All()) {
            p->m_bShow = 1;
            p->m_bShowSymbol = 0;
            p->m_bShowName = 0;
            p->m_bShowCross = 1;
        }
        for (int& s : m_sky.settings.m_scales) {
            s = 1;
        }
        m_sky.settings.m_nPlanetTable = 0;
        m_sky.settings.m_nBaud = 4800;
        m_sky.settings.m_port.Set(L"COM2");
        m_sky.settings.m_dLatitude = 0.8985156400262222;
        // In radians. Times 57.29578 and 60 this is -0.2248 minutes of arc, the "000 0.2248W" that
        // EdgeCases looks for in the hive.
        m_sky.settings.m_dLongitude = -6.53974870722256e-05;
    }
    std::string Hive() const { return ReadTextFile(m_folder.File("user.reg")); }
    // The assertion ends only this helper when a save fails; the test that called it goes on to
    // its own checks.
    void Save(int nView = 0) {
        SettingsFile store(Stored());
        ASSERT_TRUE(store.SaveAll(nView));
    }
    // Acts as a restart: hive from disk, objects reset, then the stored values applied. The store
    // is made after ResetObjects because Stored() passes the address of the current views, and the
    // reset has just replaced them. Returns the stored view number, or 0 when LoadAll sets none.
    int Load() {
        Reread();
        ResetObjects();
        SettingsFile store(Stored());
        int nView = 0;
        store.LoadAll(&nView);
        return nView;
    }
    // Replaces the general key's values with the given lines.
    void UseGeneralValues(const std::string& lines) {
        WriteTextFile(
            m_folder.File("user.reg"),
            UserHiveTemplate() + "\n[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro]\n" + lines);
    }
    // To be called afresh after each ResetObjects, since the view pointer it hands over does not
    // outlive one.
    StoredObjects Stored() { return StoredObjectsOf(m_sky.Objects(), m_pViews.get()); }

    // Members are destroyed in reverse order, so the views go before the fonts and the sky they
    // were built from. Keep m_pViews below both.
    TestSky m_sky;
    const CViewFonts m_fonts;
    std::unique_ptr<CSkyViews> m_pViews;
    bool m_bWide = false;  // the views in the landscape layout
    CTempFolder m_folder;
    // Records message boxes for the whole test. A test that expects none checks that it is empty
    // at the end, and one that counts them clears it first.
    CRecordingSink m_sink;
};

TEST_F(StoreTest, EdgeCases) {
    // A latitude of -0.5 degrees, and the default longitude.
    m_sky.settings.SetLatitude(0, 30, L'S');
    Save();
    // "00 30.0000S" and its terminator fill the 24 bytes exactly: a plain text.
    EXPECT_NE(Hive().find("\"PosLat\"=\"00 30.0000S\"\n"), std::string::npos) << Hive();
    // "000 0.2248W" and zero padding to 26 bytes.
    EXPECT_NE(Hive().find("\"PosLong\"=hex(1):30,00,30,00,30,00,20,00,30,00,2e,00,32,00,32,00,34,"
                          "00,38,00,57,00,00,00,00,00\n"),
              std::string::npos);
    Load();
    EXPECT_NEAR(m_sky.settings.m_dLatitude * sky::DEG_PER_RAD, -0.5, 1e-9);

    // A negative Horizon azimuth is saved after one full turn, and kept so.
    m_pViews->Horizon().m_dViewAzimuth = -1.0;
    // Saving changes the object as well as the file: -1 becomes 2 pi - 1, about 5.283, in the view
    // itself.
    Save();
    EXPECT_NEAR(m_pViews->Horizon().m_dViewAzimuth, sky::TWO_PI - 1.0, 1e-12);
    EXPECT_NE(Hive().find("\"XPos\"=dword:"), std::string::npos);

    // "Planets" 10110011012: eleven characters, 22 bytes, no terminator.
    UseGeneralValues(
        "\"Planets\"=hex(1):31,00,30,00,31,00,31,00,30,00,30,00,31,00,31,00,30,00,"
        "31,00,32,00\n");
    Load();
    // The first seven digits, 1011001, show or hide one planet each. The remaining 1, 0, 1 and 2
    // are symbols on, names off, crosses on for the planets together, and planet table 2.
    const int shown[PLANET_COUNT] = {1, 0, 1, 1, 0, 0, 1};
    for (int i = 0; i < PLANET_COUNT; ++i) {
        EXPECT_EQ(m_sky.bodies.Planets()[i].m_bShow, shown[i]) << i;
        EXPECT_EQ(m_sky.bodies.Planets()[i].m_bShowSymbol, 1);
        EXPECT_EQ(m_sky.bodies.Planets()[i].m_bShowName, 0);
        EXPECT_EQ(m_sky.bodies.Planets()[i].m_bShowCross, 1);
    }
    EXPECT_EQ(m_sky.settings.m_nPlanetTable, 2);

    // A five-character port survives without its terminator; a longer one is cut.
    m_sky.settings.m_port.Set(L"COM10");
    Save();
    EXPECT_NE(Hive().find("\"Port\"=hex(1):43,00,4f,00,4d,00,31,00,30,00\n"), std::string::npos);
    Load();
    EXPECT_STREQ(m_sky.settings.m_port.Value().data(), L"COM10");
    // Ten bytes, "COM12" without a terminator, as a stored port of five characters has it. The
    // number is written without leading zeros and still has to be read as 4.
    UseGeneralValues("\"Port\"=hex(1):43,00,4f,00,4d,00,31,00,32,00\n\"SkyType\"=dword:4\n");
    EXPECT_EQ(Load(), 4);  // "SkyType" 4: the Horizon view
    EXPECT_STREQ(m_sky.settings.m_port.Value().data(), L"COM12");
    m_sky.settings.m_port.Set(L"gpsd");
    Save();
    Load();
    EXPECT_STREQ(m_sky.settings.m_port.Value().data(), L"gpsd");
    // A device's path is longer than the fixed form: a plain text of its own.
    const wchar_t* const device = L"/dev/serial/by-id/usb-u-blox_AG_GNSS_receiver-if00";
    m_sky.settings.m_port.Set(device);
    Save();
    EXPECT_NE(Hive().find("\"Port\"=\"/dev/serial/by-id/usb-u-blox_AG_GNSS_receiver-if00\"\n"),
              std::string::npos)
        << Hive();
    // Another port in between, so that the device's path can come only from the hive.
    m_sky.settings.m_port.Set(L"COM1");
    Load();
    EXPECT_STREQ(m_sky.settings.m_port.Value().data(), device);

    // A position whose letter names no hemisphere of it is refused, not read
    // as north or east: the same as no position at all.
    UseGeneralValues("");
    Load();
    // The position that stands when the hive has nothing to replace it. The refused values below
    // must leave exactly this, so they are compared without a tolerance.
    const double latitude = m_sky.settings.m_dLatitude;
    const double longitude = m_sky.settings.m_dLongitude;
    // In turn: a space before the letter, letters that belong to the other coordinate (E for a
    // latitude, N for a longitude), and letters that do not fit in lower case either.
    for (const char* values : {"\"PosLat\"=\"33 48.452 S\"\n\"PosLong\"=\"118 21.142 W\"\n",
                               "\"PosLat\"=\"33 48.4520E\"\n\"PosLong\"=\"118 21.1420N\"\n",
                               "\"PosLat\"=\"33 48.4520x\"\n\"PosLong\"=\"118 21.1420n\"\n"}) {
        SCOPED_TRACE(values);
        UseGeneralValues(values);
        Load();
        EXPECT_EQ(m_sky.settings.m_dLatitude, latitude);
        EXPECT_EQ(m_sky.settings.m_dLongitude, longitude);
    }
    // A user's lower-case letters are their hemispheres: "s" is south.
    UseGeneralValues("\"PosLat\"=\"33 48.4520s\"\n\"PosLong\"=\"118 21.1420w\"\n");
    Load();
    EXPECT_NEAR(m_sky.settings.m_dLatitude * sky::DEG_PER_RAD, -(33 + 48.452 / 60), 1e-9);
    EXPECT_NEAR(m_sky.settings.m_dLongitude * sky::DEG_PER_RAD, -(118 + 21.142 / 60), 1e-9);

    // A longitude of -0 (typed as 0 degrees 0 minutes west) is saved without
    // a minus sign in its minutes.
    m_sky.settings.SetLongitude(0, 0, L'W');
    Save();
    // "000 0.0000E", not "000 -0.0000E".
    EXPECT_NE(Hive().find("\"PosLong\"=hex(1):30,00,30,00,30,00,20,00,30,00,2e,00,30,00,30,00,30,"
                          "00,30,00,45,00,00,00"),
              std::string::npos)
        << Hive();
}

// The toolkit takes the user's locale for the C library too: in one whose
// decimal mark is a comma the position must still be stored with a point
// and read back, or every start would lose it.
TEST_F(StoreTest, APositionKeepsItsPointInACommaLocale) {
    // Copied into a string, because the text setlocale returns may be overwritten by the next
    // call.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // A null result means the locale is not installed and nothing has changed. On a build machine
    // that is a failure, so that this test cannot drop out unnoticed; elsewhere it is skipped.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        if (RunningInCi()) {
            FAIL() << "the de_DE.UTF-8 locale is missing: the locales-all package is not installed";
        }
        GTEST_SKIP() << "no de_DE.UTF-8 locale here (Debian's locales-all)";
    }
    m_sky.settings.SetLatitude(33, 51.5, L'S');
    m_sky.settings.SetLongitude(151, 12.25, L'E');
    Save();
    // The text is taken now and judged later, after the locale is back, so that the checks and
    // their messages run under the usual one.
    const std::string hive = Hive();
    const double latitude = m_sky.settings.m_dLatitude;
    const double longitude = m_sky.settings.m_dLongitude;
    Load();
    // Put back only after Load, since reading the position has to work under the comma as well as
    // writing it.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_NE(hive.find("\"PosLat\"=\"33 51.5000S\"\n"), std::string::npos) << hive;
    EXPECT_DOUBLE_EQ(m_sky.settings.m_dLatitude, latitude);
    EXPECT_DOUBLE_EQ(m_sky.settings.m_dLongitude, longitude);
}

// Most values set here differ from those ResetObjects gives, so a field that is not stored, or not
// read back, shows up as its reset value after Load.
TEST_F(StoreTest, EveryPersistedFieldRoundTrips) {
    m_pViews->Equatorial().m_dPanX = 12345;
    m_pViews->Equatorial().m_dPanY = 0;
    m_pViews->PolarNorth().m_nZoom = 5;
    m_pViews->PolarNorth().m_dPanX = 240 * 16 + 100;
    m_pViews->PolarNorth().m_dPanY = 268 * 16 - 50;
    m_pViews->Sky().m_nZoom = 6;
    m_pViews->Sky().m_dPanX = 240 * 32;
    m_pViews->Sky().m_dPanY = 268 * 32;
    m_pViews->Horizon().m_dViewAzimuth = 1.25;
    m_pViews->Horizon().m_nZoom = 5;
    m_sky.catalogues.constellations->m_bShowNames = 0;
    m_sky.catalogues.constellations->m_bShowZodiacSymbols = 1;
    m_sky.catalogues.namedObjects->m_bShowObjectNames = 0;
    m_sky.catalogues.namedObjects->m_bShowObjectMarks = 1;
    // Set on one projection only. The hive holds a single star threshold, and after the load all
    // of them are expected to have it.
    m_sky.buffers.equatorial.m_nThreshold = 120;
    m_sky.bodies.Planets()[PLANET_VENUS].m_bShow = 0;
    // Set on all planets alike, because symbols and names take one digit each for the planets
    // together; only being shown is stored planet by planet, as for Venus above.
    for (CPlanet& p : m_sky.bodies.Planets()) {
        p.m_bShowSymbol = 1;
        p.m_bShowName = 1;
    }
    m_sky.settings.m_nPlanetTable = 1;
    m_sky.bodies.Moon().m_bShow = 0;
    m_sky.bodies.Sun().m_bShowName = 1;
    m_sky.bodies.Moon().m_bShowName = 1;
    m_sky.settings.m_scales[SCALE_ECLIPTIC] = 0;
    m_sky.settings.m_scales[SCALE_POSITION] = 0;
    m_sky.settings.SetLatitude(33, 51.5, L'S');
    m_sky.settings.SetLongitude(151, 12.25, L'E');
    m_sky.settings.m_port.Set(L"COM3");
    m_sky.settings.m_nBaud = 38400;
    Save(3);

    EXPECT_EQ(Load(), 3);
    EXPECT_EQ(m_pViews->Equatorial().m_dPanX, 12345.0);
    EXPECT_EQ(m_pViews->PolarNorth().m_nZoom, 5);
    EXPECT_EQ(m_pViews->PolarNorth().m_dPanX, 240.0 * 16 + 100);
    EXPECT_EQ(m_pViews->PolarNorth().m_dPanY, 268.0 * 16 - 50);
    EXPECT_EQ(m_pViews->Sky().m_nZoom, 6);
    // The azimuth is stored as a whole number of hundredths of a degree, so it may come back up to
    // one hundredth off.
    EXPECT_NEAR(m_pViews->Horizon().m_dViewAzimuth, 1.25, 0.01 * sky::RAD_PER_DEG);  // hundredths
    EXPECT_EQ(m_pViews->Horizon().m_nZoom, 5);
    EXPECT_EQ(m_sky.catalogues.constellations->m_bShowNames, 0);
    EXPECT_EQ(m_sky.catalogues.constellations->m_bShowZodiacSymbols, 1);
    EXPECT_EQ(m_sky.catalogues.namedObjects->m_bShowObjectNames, 0);
    EXPECT_EQ(m_sky.catalogues.namedObjects->m_bShowObjectMarks, 1);
    for (CSkyProjection* p : m_sky.buffers.All()) {
        EXPECT_EQ(p->m_nThreshold, 120);
    }
    EXPECT_EQ(m_sky.bodies.Planets()[PLANET_VENUS].m_bShow, 0);
    EXPECT_EQ(m_sky.bodies.Planets()[PLANET_MARS].m_bShow, 1);
    EXPECT_EQ(m_sky.bodies.Planets()[PLANET_MERCURY].m_bShowName, 1);
    EXPECT_EQ(m_sky.settings.m_nPlanetTable, 1);
    EXPECT_EQ(m_sky.bodies.Moon().m_bShow, 0);
    EXPECT_EQ(m_sky.bodies.Sun().m_bShowName, 1);
    EXPECT_EQ(m_sky.settings.m_scales[SCALE_ECLIPTIC], 0);
    EXPECT_EQ(m_sky.settings.m_scales[SCALE_POSITION], 0);
    EXPECT_EQ(m_sky.settings.m_scales[SCALE_TITLE], 1);
    EXPECT_NEAR(m_sky.settings.m_dLatitude * sky::DEG_PER_RAD, -(33 + 51.5 / 60), 1e-6);
    EXPECT_NEAR(m_sky.settings.m_dLongitude * sky::DEG_PER_RAD, 151 + 12.25 / 60, 1e-6);
    EXPECT_STREQ(m_sky.settings.m_port.Value().data(), L"COM3");
    EXPECT_EQ(m_sky.settings.m_nBaud, 38400);
}

// The program opens on the sky of now, in universal time, with tidy labels,
// unless the user held the clock, asked for local time too or for each name
// where it falls.
TEST_F(StoreTest, TheTimeChoicesAreStoredAndStartInRealUniversalTime) {
    UseGeneralValues("");
    // The opposite of what a fresh start should give. ResetObjects leaves these fields alone, so
    // only Load can turn them round.
    m_sky.settings.m_bLocalTime = 1;
    m_sky.settings.m_bTidyLabels = 0;
    m_sky.settings.m_bDeepSky = 0;
    Load();
    EXPECT_EQ(m_sky.settings.m_bRealTime, 1);
    EXPECT_EQ(m_sky.settings.m_bLocalTime, 0);
    EXPECT_EQ(m_sky.settings.m_bTidyLabels, 1);
    EXPECT_EQ(m_sky.settings.m_bDeepSky, 1);
    m_sky.settings.m_bRealTime = 0;
    m_sky.settings.m_bLocalTime = 1;
    m_sky.settings.m_bTidyLabels = 0;
    m_sky.settings.m_bDeepSky = 0;
    Save();
    EXPECT_NE(Hive().find("\"RealTime\"=dword:00000000\n"), std::string::npos) << Hive();
    EXPECT_NE(Hive().find("\"LocalTime\"=dword:00000001\n"), std::string::npos) << Hive();
    EXPECT_NE(Hive().find("\"TidyLabels\"=dword:00000000\n"), std::string::npos) << Hive();
    EXPECT_NE(Hive().find("\"DeepSky\"=dword:00000000\n"), std::string::npos) << Hive();
    // Turned back after the save, so that the second load has to bring the user's choices from the
    // file.
    m_sky.settings.m_bRealTime = 1;
    m_sky.settings.m_bLocalTime = 0;
    m_sky.settings.m_bTidyLabels = 1;
    m_sky.settings.m_bDeepSky = 1;
    Load();
    EXPECT_EQ(m_sky.settings.m_bRealTime, 0);
    EXPECT_EQ(m_sky.settings.m_bLocalTime, 1);
    EXPECT_EQ(m_sky.settings.m_bTidyLabels, 0);
    EXPECT_EQ(m_sky.settings.m_bDeepSky, 0);
}

TEST_F(StoreTest, HostileValuesLeaveAWorkingProgram) {
    // Wrong types, lengths and ranges for the general key: a text with one flag where more belong,
    // letters for digits, a latitude of 99 degrees, a baud rate that is -256 as a signed number.
    // "PosLong" is thirteen letters, 26 bytes, the length of a proper longitude, so a check of its
    // size alone would let it through.
    const std::string general =
        "\"Constellations\"=dword:00000001\n"
        "\"Stars\"=\"1\"\n"
        "\"StarMag\"=dword:ffffffff\n"
        "\"Planets\"=hex(1):31,00\n"
        "\"SunMoon\"=\"xyzzy\"\n"
        "\"Scales\"=hex:00,01\n"
        "\"PosLat\"=\"99 99.9999N\"\n"
        "\"PosLong\"=hex(1):41,00,42,00,43,00,44,00,45,00,46,00,47,00,48,00,49,00,4a,00,4b,00,4c,"
        "00,"
        "4d,00\n"
        "\"Port\"=dword:00000005\n"
        "\"Baud\"=dword:ffffff00\n"
        "\"SkyType\"=dword:7fffffff\n";
    // Values at the edges of a signed 32-bit number: 80000000 is the smallest and 7fffffff the
    // largest. The Equatorial zoom, ffffffe0, is -32, and the North one is 64.
    const std::string views =
        "[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\Equatorial]\n"
        "\"XPos\"=dword:80000000\n\"YPos\"=dword:7fffffff\n\"Scale\"=dword:ffffffe0\n"
        "[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\North]\n"
        "\"XPos\"=dword:7fffffff\n\"YPos\"=\"text\"\n\"Scale\"=dword:00000040\n"
        "[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\Horizon]\n"
        "\"XPos\"=dword:7fffffff\n\"Scale\"=dword:00000003\n"
        "[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\Sky]\n"
        "\"XPos\"=hex:01,02,03\n\"Scale\"=dword:00000007\n";
    UseGeneralValues(general + views);
    const double latitude = m_sky.settings.m_dLatitude;
    const int nView = Load();
    EXPECT_EQ(nView, 0x7fffffff);  // kept, and no view is shown
    EXPECT_EQ(m_sky.buffers.equatorial.m_nThreshold, 0);
    EXPECT_EQ(m_sky.settings.m_nBaud, 4800);
    EXPECT_DOUBLE_EQ(m_sky.settings.m_dLatitude, latitude);
    // A zoom the view does not take ends as 7, here for -32 and below for 64 on the North map and
    // 3 on the Horizon.
    EXPECT_EQ(m_pViews->Equatorial().m_nZoom, 7);
    EXPECT_EQ(m_pViews->Equatorial().m_dPanY, 0.0);
    EXPECT_EQ(m_pViews->PolarNorth().m_nZoom, 7);
    EXPECT_EQ(m_pViews->Horizon().m_nZoom, 7);
    EXPECT_TRUE(std::isfinite(m_pViews->Horizon().m_dViewAzimuth));
    // The stored 7fffffff is 21474836.47 degrees, many thousands of turns, and has to be brought
    // to less than one.
    EXPECT_LT(std::fabs(m_pViews->Horizon().m_dViewAzimuth), sky::TWO_PI);
    // Every view still draws, pans and zooms (the sanitizer runs watch it).
    for (int v = 0; v < 5; ++v) {
        m_pViews->Draw(v, 0, 240, 268);
        m_pViews->Pan(v, 500, -500, 0, 240, 268);
        m_pViews->Zoom(v, +1, 0, 240, 268);
        m_pViews->Zoom(v, -1, 0, 240, 268);
    }
    EXPECT_TRUE(m_sink.requests.empty());
}

// Zoom 8 shows the whole disc of a centred map in the landscape layout; it
// is kept there and refused where the map has no such zoom.
TEST_F(StoreTest, AZoomIsKeptOnlyWhereTheLayoutHasIt) {
    const std::string views =
        "[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\Equatorial]\n\"Scale\"=dword:00000008\n"
        "[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\South]\n\"Scale\"=dword:00000008\n"
        "[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\Sky]\n\"Scale\"=dword:00000008\n";
    for (const bool bWide : {false, true}) {
        SCOPED_TRACE(bWide ? "landscape" : "portrait");
        // Set before Load, because ResetObjects builds the views for the layout this holds at that
        // moment.
        m_bWide = bWide;
        UseGeneralValues(views);
        Load();
        // This map has no zoom 8 in either layout, so it ends at 7 in both rounds.
        EXPECT_EQ(m_pViews->Equatorial().m_nZoom, 7);
        EXPECT_EQ(m_pViews->PolarSouth().m_nZoom, bWide ? 8 : 7);
        EXPECT_EQ(m_pViews->Sky().m_nZoom, bWide ? 8 : 7);
    }
}

// A program killed at any moment of a save leaves the hive as it was or as
// the save meant it, whole, and the next start reads it.
// A disk with no room left for the hive's folder: a small tmpfs mounted
// there and filled when the process may mount (as root), otherwise the
// save's new file made a link to /dev/full. Either way writes fail with
// ENOSPC. Undone by the destructor.
class CFullDisk {
  public:
    // The folder must already hold user.reg. It is read before the mount, which hides what the
    // folder held, and written again into the new file system, so that the hive is there to be
    // compared after the failed save.
    explicit CFullDisk(const std::string& folder) : m_folder(folder) {
        const std::string previous = ReadTextFile(folder + "/user.reg");
        if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0700") == 0) {
            m_bMounted = true;
            WriteTextFile(folder + "/user.reg", previous);
            // Fill what is left, a block at a time, until the disk says no.
            std::FILE* pFill = std::fopen((folder + "/filler").c_str(), "wb");
            // Small blocks, each flushed, so that the disk's refusal is noticed at once and little
            // room is left over at the end.
            const std::string block(512, 'x');
            while (pFill != nullptr &&
                   std::fwrite(block.data(), 1, block.size(), pFill) == block.size() &&
                   std::fflush(pFill) == 0) {
            }
            if (pFill != nullptr) {
                std::fclose(pFill);
            }
        } else {
            // Depends on the save writing its new file under exactly this name. Opening it follows
            // the link to /dev/full, where each write fails for want of space. If the save used
            // another name, this would no longer make it fail.
            std::filesystem::create_symlink("/dev/full", folder + "/user.reg.new");
        }
    }
    // The lazy unmount works even while a file there is still open, and the folder's earlier
    // contents show again. In the other case only the link is removed, not what it points to; if
    // the save has already removed it, the call does nothing.
    ~CFullDisk() {
        if (m_bMounted) {
            umount2(m_folder.c_str(), MNT_DETACH);
        } else {
            std::remove((m_folder + "/user.reg.new").c_str());
        }
    }
    // A copy would undo the same mount or link a second time.
    CFullDisk(const CFullDisk&) = delete;
    CFullDisk& operator=(const CFullDisk&) = delete;

  private:
    std::string m_folder;
    // Tells the destructor which of the two ways was taken.
    bool m_bMounted = false;
};

TEST_F(StoreTest, SavingFaultsKeepThePreviousHiveAndTellTheUser) {
    const std::string folder = m_folder.File("config");
    const std::string path = folder + "/user.reg";
    struct Row {
        const char* fault;
        // Makes the fault; returns what undoes it (nothing when it needs no undoing).
        std::function<std::function<void()>()> make;
        bool bSaved;
        const wchar_t* reason;
    };
    const Row rows[] = {
        {"hive made read-only",
         [&] {
             chmod(path.c_str(), 0444);
             // Write permission is given back so that the next row can write its own hive to the
             // same path.
             return std::function<void()>([&] { chmod(path.c_str(), 0600); });
         },
         false, L"read-only"},
        {"folder missing",
         [&] {
             // The save is expected to make the folder again by itself. Nothing needs undoing, as
             // each row begins by creating the folder if it is missing.
             std::filesystem::remove_all(folder);
             return std::function<void()>();
         },
         true, nullptr},
        {"disk full",
         [&] {
             // Held by a shared pointer because std::function needs something that can be copied
             // and CFullDisk cannot be. Should an assertion end the test early, destroying the
             // undo function still releases the disk.
             auto pDisk = std::make_shared<CFullDisk>(folder);
             return std::function<void()>([pDisk]() mutable { pDisk.reset(); });
         },
         false, L"No space left on device"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        std::filesystem::create_directories(folder);
        WriteTextFile(path, UserHiveTemplate());
        RegConfigure(path, m_folder.File("machine.reg"), m_folder.File("none.reg"));
        int nView = 0;
        {
            SettingsFile store(Stored());
            store.LoadAll(&nView);
        }
        const std::string before = ReadTextFile(path);
        // Drops the boxes of earlier rows and of this load, so that the count below is that of the
        // save alone.
        m_sink.requests.clear();
        m_sky.settings.m_nBaud = 19200;  // a change, so that there is something to save
        // Made only after the load and after the file's bytes were kept, so that just the save
        // meets it.
        const std::function<void()> undo = row.make();
        SettingsFile store(Stored());
        EXPECT_EQ(store.SaveAll(3), row.bSaved);
        if (row.bSaved) {
            // 19200 is 4b00 in hexadecimal.
            EXPECT_NE(ReadTextFile(path).find("\"Baud\"=dword:00004b00"), std::string::npos);
            EXPECT_TRUE(m_sink.requests.empty());
        } else {
            EXPECT_EQ(ReadTextFile(path), before);  // byte for byte
            ASSERT_EQ(m_sink.requests.size(), 1U);
            const std::wstring& text = m_sink.requests[0].text;
            EXPECT_EQ(text.rfind(L"Your settings could not be saved:", 0), 0U)
                << WideToUtf8(text.c_str());
            // The system's or the save's own reason must reach the user, not only the news that
            // saving failed.
            EXPECT_NE(text.find(row.reason), std::wstring::npos) << WideToUtf8(text.c_str());
            // A failed save must take its half-written new file away; with the link to /dev/full
            // this means the link itself.
            EXPECT_FALSE(FileExists(path + ".new"));
        }
        if (undo) {
            undo();
        }
    }
    m_sky.settings.m_nBaud = 4800;
}

TEST_F(StoreTest, KilledWhileSavingLeavesOldOrNew) {
    // Gives the hive a "Baud" value before the first child starts, so that the check below finds
    // one even if a child is killed before it has saved anything.
    Save();
    const std::string before = Hive();
    // A fixed seed, so each run uses the same row of delays.
    std::mt19937 random(8);
    for (int round = 0; round < 25; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Runs until it is killed. The baud rate changes on each turn, starting with 9600
            // against the stored 4800, so that there is something new to write each time. The
            // child must not leave this loop: its copy of the fixture would clean up the folder
            // the parent is using.
            for (int i = 0;; ++i) {
                m_sky.settings.m_nBaud = i % 2 == 0 ? 9600 : 4800;
                SettingsFile store(Stored());
                store.SaveAll(i % 5);
            }
        }
        // Between 200 and 5199 microseconds, so that over the rounds the kill falls at different
        // points of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 5000));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so that it cannot write any more while the file is
        // read.
        waitpid(child, &status, 0);
        CHive hive;
        std::string error;
        bool bMissing = false;
        // Reads the file directly, since the parent's registry would answer from its own memory
        // and not show what the child left on disk.
        ASSERT_TRUE(LoadHiveFile(m_folder.File("user.reg"), &hive, &error, &bMissing))
            << "round " << round << ": " << error;
        const HiveValue* pBaud = hive.FindValue("Software\\Orvane\\Stellaro", "Baud");
        ASSERT_NE(pBaud, nullptr);
        // The number is stored with its lowest byte first: 4800 is 12C0 and begins with C0, 9600
        // is 2580 and begins with 80.
        EXPECT_TRUE(pBaud->data[0] == 0xC0 || pBaud->data[0] == 0x80);  // 4800 or 9600
    }
    EXPECT_TRUE(m_sink.requests.empty());
}

}  // namespace

// A GUI application object, because Qt's fonts, which the views use, need more than a
// QCoreApplication.
STELLARO_QT_TEST_MAIN(QGuiApplication)
