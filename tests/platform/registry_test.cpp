#include "platform/registry.h"
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/widetext.h"
#include "support/testsupport.h"

namespace {

const char* const kTemplate =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro]\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\Files]\n";

class RegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteTextFile(m_folder.File("template.reg"), kTemplate);
        Configure();
    }
    void TearDown() override { RegUseDefaultPaths(); }

    // Points the registry at this test's folder and forgets what it read.
    void Configure() {
        RegConfigure(UserHive(), m_folder.File("machine.reg"), m_folder.File("template.reg"));
    }
    std::string UserHive() const { return m_folder.File("config/stellaro/user.reg"); }

    HREGKEY Open(const wchar_t* path) {
        HREGKEY hKey = nullptr;
        EXPECT_TRUE(RegOpenKey(REG_ROOT_CURRENT_USER, path, &hKey));
        return hKey;
    }

    CTempFolder m_folder;
    CRecordingSink m_sink;
};

TEST_F(RegistryTest, FirstStartSeedsTheUserHiveFromTheTemplate) {
    ASSERT_FALSE(FileExists(UserHive()));
    HREGKEY hKey = Open(L"Software\\Orvane\\Stellaro\\Files");
    RegCloseKey(hKey);
    ASSERT_TRUE(FileExists(UserHive()));
    CHive seeded;
    CHive expected;
    std::string error;
    bool bMissing = false;
    ASSERT_TRUE(LoadHiveFile(UserHive(), &seeded, &error, &bMissing));
    ASSERT_TRUE(expected.Parse(kTemplate, &error));
    EXPECT_TRUE(seeded == expected);
    EXPECT_TRUE(m_sink.requests.empty());
}

TEST_F(RegistryTest, KeysAreOpenedNeverCreated) {
    HREGKEY hKey = reinterpret_cast<HREGKEY>(1);
    EXPECT_FALSE(RegOpenKey(REG_ROOT_CURRENT_USER, L"Software\\Orvane\\Stellaro\\Sky", &hKey));
    EXPECT_EQ(hKey, nullptr);
    EXPECT_TRUE(RegOpenKey(REG_ROOT_CURRENT_USER, L"software\\orvane", &hKey));  // a parent
    RegCloseKey(hKey);
}

TEST_F(RegistryTest, NoTemplateAndNoHiveMeansNoKeys) {
    RegConfigure(UserHive(), m_folder.File("machine.reg"), m_folder.File("missing.reg"));
    HREGKEY hKey = nullptr;
    EXPECT_FALSE(RegOpenKey(REG_ROOT_CURRENT_USER, L"Software\\Orvane\\Stellaro", &hKey));
    EXPECT_FALSE(FileExists(UserHive()));
}

TEST_F(RegistryTest, ValuesKeepTypeAndExactLengthAcrossAFlush) {
    HREGKEY hKey = Open(L"Software\\Orvane\\Stellaro");
    EXPECT_TRUE(RegSetDword(hKey, L"Baud", 4800));
    EXPECT_TRUE(RegSetString(hKey, L"Port", L"COM10", 10));  // five characters, no terminator
    EXPECT_TRUE(RegSetString(hKey, L"Scales", L"101", 18));  // zero padding to 18 bytes
    EXPECT_TRUE(RegSetString(hKey, L"Degree", L"51\u00b0N", 10));
    RegCloseKey(hKey);
    const std::string before = ReadTextFile(UserHive());
    ASSERT_TRUE(RegFlush(REG_ROOT_CURRENT_USER));
    EXPECT_NE(ReadTextFile(UserHive()), before);  // nothing reached the disk before the flush

    Configure();  // read everything again from the file
    hKey = Open(L"Software\\Orvane\\Stellaro");
    std::uint32_t nBaud = 0;
    EXPECT_TRUE(RegQueryDword(hKey, L"baud", &nBaud));
    EXPECT_EQ(nBaud, 4800U);

    wchar_t port[8] = {L'x', L'x', L'x', L'x', L'x', L'x', L'x', L'x'};
    std::uint32_t nBytes = 10;
    EXPECT_TRUE(RegQueryString(hKey, L"Port", port, &nBytes));
    EXPECT_EQ(nBytes, 10U);
    EXPECT_EQ(std::wstring(port, 5), L"COM10");
    EXPECT_EQ(port[5], L'x');  // a full buffer gets no terminator

    wchar_t scales[9] = {};
    nBytes = 18;
    EXPECT_TRUE(RegQueryString(hKey, L"Scales", scales, &nBytes));
    EXPECT_EQ(nBytes, 18U);
    EXPECT_STREQ(scales, L"101");

    wchar_t degree[5] = {};
    nBytes = 10;
    EXPECT_TRUE(RegQueryString(hKey, L"Degree", degree, &nBytes));
    EXPECT_STREQ(degree, L"51\u00b0N");

    // Wrong type, wrong length and missing values are refused.
    nBytes = 8;
    EXPECT_FALSE(RegQueryString(hKey, L"Port", port, &nBytes));  // longer than the buffer
    EXPECT_EQ(nBytes, 10U);
    std::uint32_t n = 0;
    EXPECT_FALSE(RegQueryDword(hKey, L"Port", &n));
    nBytes = 8;
    EXPECT_FALSE(RegQueryString(hKey, L"Baud", port, &nBytes));
    EXPECT_FALSE(RegQueryDword(hKey, L"Missing", &n));
    RegCloseKey(hKey);
}

TEST_F(RegistryTest, DamagedHiveIsKeptAsideReportedAndReplaced) {
    const std::string damaged = "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X\n";
    ASSERT_TRUE(MakeFolders(m_folder.File("config/stellaro"), 0700));
    WriteTextFile(UserHive(), damaged);
    Configure();
    HREGKEY hKey = Open(L"Software\\Orvane\\Stellaro\\Files");
    RegCloseKey(hKey);

    ASSERT_EQ(m_sink.requests.size(), 1U);
    EXPECT_EQ(m_sink.requests[0].flags, static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_NE(m_sink.requests[0].text.find(L"line 2"), std::wstring::npos);
    // The damaged file is kept, byte for byte, under a new name.
    std::string aside;
    for (const std::string& name : FolderEntries(m_folder.File("config/stellaro"))) {
        if (name.rfind("user.reg.damaged-", 0) == 0) {
            aside = name;
        }
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(ReadTextFile(m_folder.File("config/stellaro/" + aside)), damaged);
    EXPECT_NE(m_sink.requests[0].text.find(std::wstring(aside.begin(), aside.end())),
              std::wstring::npos);
    // The hive in place is the template.
    CHive seeded;
    std::string error;
    bool bMissing = false;
    ASSERT_TRUE(LoadHiveFile(UserHive(), &seeded, &error, &bMissing)) << error;
    EXPECT_NE(seeded.FindKey("Software\\Orvane\\Stellaro\\Files"), nullptr);
}

// Reading only: the template's defaults for a missing or damaged hive, no
// file made, moved or written, and a flush of a change refused.
TEST_F(RegistryTest, ReadOnlyMakesMovesAndWritesNoFile) {
    RegSetReadOnly(true);
    HREGKEY hKey = Open(L"Software\\Orvane\\Stellaro\\Files");
    EXPECT_TRUE(RegSetDword(hKey, L"Changed", 1));
    RegCloseKey(hKey);
    std::string error;
    EXPECT_FALSE(RegFlush(REG_ROOT_CURRENT_USER, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(FileExists(UserHive()));

    const std::string damaged = "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X\n";
    ASSERT_TRUE(MakeFolders(m_folder.File("config/stellaro"), 0700));
    WriteTextFile(UserHive(), damaged);
    Configure();
    hKey = Open(L"Software\\Orvane\\Stellaro\\Files");
    RegCloseKey(hKey);
    RegSetReadOnly(false);
    ASSERT_EQ(m_sink.requests.size(), 1U);
    EXPECT_EQ(FolderEntries(m_folder.File("config/stellaro")).size(), 1U);
    EXPECT_EQ(ReadTextFile(UserHive()), damaged);
}

// A settings folder that is not the user's alone is neither read nor
// written: the defaults are used, the user is told, and a flush refused.
TEST_F(RegistryTest, ASharedSettingsFolderIsNeitherReadNorWritten) {
    const std::string planted =
        std::string(kTemplate) + "\n[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\Sky]\n";
    ASSERT_TRUE(MakeFolders(m_folder.File("config/stellaro"), 0700));
    WriteTextFile(UserHive(), planted);
    ASSERT_EQ(chmod(m_folder.File("config/stellaro").c_str(), 0777), 0);
    Configure();
    HREGKEY hKey = reinterpret_cast<HREGKEY>(1);
    EXPECT_FALSE(RegOpenKey(REG_ROOT_CURRENT_USER, L"Software\\Orvane\\Stellaro\\Sky", &hKey));
    hKey = Open(L"Software\\Orvane\\Stellaro\\Files");  // the template's
    EXPECT_TRUE(RegSetDword(hKey, L"Changed", 1));
    RegCloseKey(hKey);
    ASSERT_EQ(m_sink.requests.size(), 1U);
    EXPECT_NE(m_sink.requests[0].text.find(L"others may write in the folder"), std::wstring::npos)
        << WideToUtf8(m_sink.requests[0].text.c_str());
    std::string error;
    EXPECT_FALSE(RegFlush(REG_ROOT_CURRENT_USER, &error));
    EXPECT_NE(error.find("nothing is saved"), std::string::npos) << error;
    EXPECT_EQ(ReadTextFile(UserHive()), planted);
    ASSERT_EQ(chmod(m_folder.File("config/stellaro").c_str(), 0700), 0);
}

// A settings file the user may not read is a permission to mend, not a
// damage: it is left as it is, the defaults are used and nothing is saved
// over it. Run in a child without the right to pass over file modes (root
// has it, and CI runs as root).
TEST_F(RegistryTest, AFileTheUserMayNotReadIsLeftAlone) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string mine =
        std::string(kTemplate) + "\n[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\Sky]\n";
    ASSERT_TRUE(MakeFolders(m_folder.File("config/stellaro"), 0700));
    WriteTextFile(UserHive(), mine);
    ASSERT_EQ(chmod(UserHive().c_str(), 0), 0);
    // In the child: without the right to pass over file modes, the file is
    // refused, the user told, and a flush refused (0), or something else (1).
    const auto child = [this]() -> int {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[2] = {};
        if (syscall(SYS_capget, &header, caps) == 0) {
            caps[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
            (void)syscall(SYS_capset, &header, caps);
        }
        Configure();
        HREGKEY hKey = nullptr;
        if (RegOpenKey(REG_ROOT_CURRENT_USER, L"Software\\Orvane\\Stellaro\\Sky", &hKey)) {
            return 1;  // the file was read after all
        }
        std::string error;
        if (!RegFlush(REG_ROOT_CURRENT_USER, &error) &&
            error.find("not saved over") == std::string::npos) {
            return 1;
        }
        return m_sink.requests.size() == 1 &&
                       m_sink.requests[0].text.find(L"Permission denied") != std::wstring::npos &&
                       m_sink.requests[0].text.find(L"leaves the file as it is") !=
                           std::wstring::npos
                   ? 0
                   : 1;
    };
    EXPECT_EXIT(std::exit(child()), ::testing::ExitedWithCode(0), "");
    ASSERT_EQ(chmod(UserHive().c_str(), 0600), 0);
    EXPECT_EQ(ReadTextFile(UserHive()), mine);
    EXPECT_EQ(FolderEntries(m_folder.File("config/stellaro")).size(), 1U);  // nothing set aside
}

TEST_F(RegistryTest, MachineHiveNamesTheInstallation) {
    WriteTextFile(m_folder.File("machine.reg"),
                  "Windows Registry Editor Version 5.00\n\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Orvaneworks Stellaro]\n"
                  "\"InstallDir\"=\"/usr/share/stellaro\"\n");
    HREGKEY hKey = nullptr;
    ASSERT_TRUE(RegOpenKey(REG_ROOT_LOCAL_MACHINE, L"SOFTWARE\\Apps\\Orvaneworks Stellaro", &hKey));
    wchar_t folder[64] = {};
    std::uint32_t nBytes = sizeof(folder) / 2 * 2;
    EXPECT_TRUE(RegQueryString(hKey, L"InstallDir", folder, &nBytes));
    EXPECT_STREQ(folder, L"/usr/share/stellaro");
    RegCloseKey(hKey);
}

}  // namespace
