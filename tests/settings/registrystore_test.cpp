/*
 * Checks how CRegistryStore moves settings between the global g_settings and registry hives kept
 * as text files in a temporary folder. A test usually writes a hive, points the registry layer at
 * it, then saves or loads through a store and compares the fields or the file's text. The fixture
 * does not reset g_settings, so each test that compares its fields fills them first or expects the
 * load to do so. Failures are observed as a reported message or as the exit of a child process.
 */
#include "settings/registrystore.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/registry.h"
#include "platform/widetext.h"
#include "settings/skysettings.h"
#include "support/testsupport.h"

namespace {

class RegistryStoreTest : public ::testing::Test {
  protected:
    // Writes only user.reg; the fixture creates neither of the other two files it names. Call it
    // before a store loads or saves.
    void UseHive(const std::string& text) {
        WriteTextFile(m_folder.File("user.reg"), text);
        RegConfigure(m_folder.File("user.reg"), m_folder.File("machine.reg"),
                     m_folder.File("none.reg"));
    }
    // Runs before m_folder is destroyed, so the registry layer stops pointing into the folder
    // while that object still exists.
    void TearDown() override { RegUseDefaultPaths(); }
    CTempFolder m_folder;
};

TEST_F(RegistryStoreTest, BuildsTheSevenKeyPaths) {
    CRegistryStore store;
    EXPECT_STREQ(store.KeyPath(KEY_EQUATORIAL), L"Software\\Orvane\\Stellaro\\Equatorial");
    EXPECT_STREQ(store.KeyPath(KEY_NORTH), L"Software\\Orvane\\Stellaro\\North");
    EXPECT_STREQ(store.KeyPath(KEY_SOUTH), L"Software\\Orvane\\Stellaro\\South");
    EXPECT_STREQ(store.KeyPath(KEY_HORIZON), L"Software\\Orvane\\Stellaro\\Horizon");
    EXPECT_STREQ(store.KeyPath(KEY_SKY), L"Software\\Orvane\\Stellaro\\Sky");
    EXPECT_STREQ(store.KeyPath(KEY_GENERAL), L"Software\\Orvane\\Stellaro");
    EXPECT_STREQ(store.KeyPath(KEY_FILES), L"Software\\Orvane\\Stellaro\\Files");
}

TEST_F(RegistryStoreTest, FilePathsSurviveSaveAndLoad) {
    UseHive(UserHiveTemplate());
    // The degree sign lies outside ASCII, so the round trip also covers character conversion.
    CopyWide(g_settings.m_szNorthStarFile, SETTINGS_PATH_CHARS, L"/data/n\u00b0rth.ctd");
    CopyWide(g_settings.m_szSouthStarFile, SETTINGS_PATH_CHARS, L"/data/south.ctd");
    CopyWide(g_settings.m_szConstellationFile, SETTINGS_PATH_CHARS, L"/data/con.ctd");
    CopyWide(g_settings.m_szNamedObjectFile, SETTINGS_PATH_CHARS, L"/data/named.ctd");
    {
        CRegistryStore store;
        EXPECT_TRUE(store.SaveAll(0));
    }
    const std::string text = ReadTextFile(m_folder.File("user.reg"));
    // Looks at the stored value name itself, which a save and load using the same wrong name would
    // not reveal.
    EXPECT_NE(text.find("\"KnownObjects\"=\"/data/named.ctd\""), std::string::npos) << text;

    // Overwritten so that the texts expected below can only come from the load.
    CopyWide(g_settings.m_szNorthStarFile, SETTINGS_PATH_CHARS, L"changed");
    CopyWide(g_settings.m_szNamedObjectFile, SETTINGS_PATH_CHARS, L"changed");
    RegConfigure(m_folder.File("user.reg"), m_folder.File("machine.reg"),
                 m_folder.File("none.reg"));
    CRegistryStore store;
    int nView = 0;
    EXPECT_TRUE(store.LoadAll(&nView));
    EXPECT_STREQ(g_settings.m_szNorthStarFile, L"/data/n\u00b0rth.ctd");
    EXPECT_STREQ(g_settings.m_szNamedObjectFile, L"/data/named.ctd");
}

TEST_F(RegistryStoreTest, AHiveThatCannotBeWrittenIsReported) {
    UseHive(UserHiveTemplate());
    // The hive's folder turns into a file: no new hive can be written there.
    RegConfigure(m_folder.File("user.reg/user.reg"), m_folder.File("machine.reg"),
                 m_folder.File("user.reg"));
    CRecordingSink sink;
    CRegistryStore store;
    EXPECT_FALSE(store.SaveAll(0));
    // The hive could not be read either, which is reported first.
    ASSERT_FALSE(sink.requests.empty());
    // With start position 0, rfind can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(sink.requests.back().text.rfind(L"Your settings could not be saved:", 0), 0U);
    EXPECT_EQ(sink.requests.back().flags, static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION));
}

TEST_F(RegistryStoreTest, PathValuesThatDoNotFitAreRefused) {
    const std::string tooLong(300, 'p');
    // "North" holds 301 characters, "South" has a number where text is expected, and the bytes of
    // "Constellations" are UTF-16 "AB" with no closing zero.
    UseHive(UserHiveTemplate() + "\n[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\Files]\n" +
            "\"North\"=\"/" + tooLong + "\"\n" + "\"South\"=dword:00000001\n" +
            "\"Constellations\"=hex(1):41,00,42,00\n");
    CopyWide(g_settings.m_szNorthStarFile, SETTINGS_PATH_CHARS, L"kept");
    CopyWide(g_settings.m_szSouthStarFile, SETTINGS_PATH_CHARS, L"kept too");
    CRegistryStore store;
    // Refused values do not make the load fail; their fields keep what they held before.
    EXPECT_TRUE(store.LoadFilePaths());
    EXPECT_STREQ(g_settings.m_szNorthStarFile, L"kept");
    EXPECT_STREQ(g_settings.m_szSouthStarFile, L"kept too");
    // A text without a terminator that fits its field is read and terminated.
    EXPECT_STREQ(g_settings.m_szConstellationFile, L"AB");
}

TEST_F(RegistryStoreTest, MissingKeyIsFatal) {
    // The threadsafe style starts the test program anew for each child, which repeats the test up
    // to its death statement, hive setup included.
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
        // The exit happens in the child, so the loop goes on to the next row; the message is
        // matched against the child's stderr.
        EXPECT_EXIT(
            {
                CRegistryStore store;
                int nView = 0;
                store.LoadAll(&nView);
            },
            ::testing::ExitedWithCode(1), "Failure: Software Not Installed Correctly");
    }
}

}  // namespace
