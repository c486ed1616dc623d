#include "platform/hive.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/paths.h"
#include "support/testsupport.h"

namespace {

HiveValue Bytes(const std::string& name, std::uint32_t type, std::vector<std::uint8_t> data) {
    return HiveValue{name, type, std::move(data)};
}

// UTF-16LE bytes of an ASCII text, without a terminator.
std::vector<std::uint8_t> Utf16(const std::string& text) {
    std::vector<std::uint8_t> data;
    for (const char c : text) {
        data.push_back(static_cast<std::uint8_t>(c));
        data.push_back(0);
    }
    return data;
}

std::vector<std::uint8_t> Terminated(const std::string& text) {
    std::vector<std::uint8_t> data = Utf16(text);
    data.push_back(0);
    data.push_back(0);
    return data;
}

CHive SampleHive() {
    CHive hive("HKEY_CURRENT_USER");
    hive.EnsureKey("Software\\Orvane\\Stellaro");
    hive.EnsureKey("Software\\Orvane\\Stellaro\\Files");
    const std::string key = "Software\\Orvane\\Stellaro";
    std::vector<std::uint8_t> padded = Terminated("10");
    padded.resize(22, 0);  // a fixed-length text with zero padding
    const HiveValue values[] = {
        Bytes("Baud", REG_TYPE_DWORD, {0xc0, 0x12, 0, 0}),
        Bytes("Max", REG_TYPE_DWORD, {0xff, 0xff, 0xff, 0xff}),
        Bytes("PosLat", REG_TYPE_SZ, Terminated("51 28.9000N")),
        Bytes("Port", REG_TYPE_SZ, Utf16("COM10")),  // ten bytes, no terminator
        Bytes("Planets", REG_TYPE_SZ, padded),
        Bytes("Empty", REG_TYPE_SZ, {0, 0}),
        Bytes("NoBytes", REG_TYPE_SZ, {}),
        Bytes("Odd", REG_TYPE_SZ, {0x41, 0, 0x42}),
        Bytes("Quote \"and\" \\slash", REG_TYPE_SZ, Terminated("C:\\Data \"x\"")),
        Bytes("Line", REG_TYPE_SZ, Terminated("two\nlines")),
        Bytes("Degree", REG_TYPE_SZ, {0xb0, 0x00, 0x00, 0x00}),        // U+00B0 and terminator
        Bytes("Astral", REG_TYPE_SZ, {0x3d, 0xd8, 0x2b, 0xdf, 0, 0}),  // a surrogate pair
        Bytes("Lone", REG_TYPE_SZ, {0x00, 0xd8, 0, 0}),                // a lone surrogate
        Bytes("Blob", REG_TYPE_BINARY, {0, 1, 2, 0xfe, 0xff}),
        Bytes("Multi", 7, Terminated("a")),
        Bytes("", REG_TYPE_SZ, Terminated("default value")),
    };
    for (const HiveValue& value : values) {
        EXPECT_TRUE(hive.SetValue(key, value)) << value.name;
    }
    EXPECT_TRUE(hive.SetValue("Software\\Orvane\\Stellaro\\Files",
                              Bytes("North", REG_TYPE_SZ, Terminated("/opt/a b/North.ctd"))));
    return hive;
}

TEST(Hive, EveryTypeAndByteLengthSurvivesARoundTrip) {
    const CHive hive = SampleHive();
    const std::string text = hive.Serialize();
    CHive again("HKEY_CURRENT_USER");
    std::string error;
    ASSERT_TRUE(again.Parse(text, &error)) << error << "\n" << text;
    EXPECT_TRUE(again == hive) << text;
    EXPECT_EQ(again.Serialize(), text);

    // Plain texts stay readable; the others keep their bytes as hex(1).
    EXPECT_NE(text.find("\"PosLat\"=\"51 28.9000N\"\n"), std::string::npos);
    EXPECT_NE(text.find("\"Baud\"=dword:000012c0\n"), std::string::npos);
    EXPECT_NE(text.find("\"Port\"=hex(1):43,00,4f,00,4d,00,31,00,30,00\n"), std::string::npos);
    EXPECT_NE(text.find("\"Degree\"=\"\xC2\xB0\"\n"), std::string::npos);
    EXPECT_NE(text.find("\"Quote \\\"and\\\" \\\\slash\"=\"C:\\\\Data \\\"x\\\"\""),
              std::string::npos);
    EXPECT_NE(text.find("@=\"default value\""), std::string::npos);
    EXPECT_NE(text.find("\"Blob\"=hex:00,01,02,fe,ff"), std::string::npos);
}

TEST(Hive, KeysAndNamesIgnoreCaseAndParentsExist) {
    const CHive hive = SampleHive();
    EXPECT_TRUE(hive.HasKey("software\\ORVANE\\stellaro\\files"));
    EXPECT_TRUE(hive.HasKey("Software\\Orvane"));  // a parent of listed keys
    EXPECT_TRUE(hive.HasKey(""));
    EXPECT_FALSE(hive.HasKey("Software\\Orvane\\Stellar"));  // a prefix is not a parent
    EXPECT_FALSE(hive.HasKey("Software\\Orvane\\Stellaro\\Sky"));
    EXPECT_NE(hive.FindValue("SOFTWARE\\orvane\\Stellaro", "baud"), nullptr);
}

TEST(Hive, ReadsWhatAnExportToolWrites) {
    const std::string text =
        "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
        "\r\n"
        "; a comment\r\n"
        "[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro]\r\n"
        "\"Planets\"=hex(1):31,00,30,00,31,00,31,00,30,00,30,00,31,00,31,00,30,00,31,\\\r\n"
        "  00,32,00\r\n"
        "\"SkyType\"=dword:4\r\n";
    CHive hive;
    std::string error;
    ASSERT_TRUE(hive.Parse(text, &error)) << error;
    const HiveValue* pPlanets = hive.FindValue("Software\\Orvane\\Stellaro", "Planets");
    ASSERT_NE(pPlanets, nullptr);
    EXPECT_EQ(pPlanets->data, Utf16("10110011012"));
    const HiveValue* pSkyType = hive.FindValue("Software\\Orvane\\Stellaro", "SkyType");
    ASSERT_NE(pSkyType, nullptr);
    EXPECT_EQ(pSkyType->data, (std::vector<std::uint8_t>{4, 0, 0, 0}));
}

struct BadHiveRow {
    const char* name;
    const char* text;
    const char* error;  // the start of the message
};

const BadHiveRow kBadHives[] = {
    {"empty file", "", "the file is empty"},
    {"no version line", "[HKEY_CURRENT_USER\\A]\n", "line 1:"},
    {"value before any key", "Windows Registry Editor Version 5.00\n\"a\"=dword:1\n", "line 2:"},
    {"another root", "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n", "line 2:"},
    {"key line not closed", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A\n",
     "line 2:"},
    {"empty key part", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A\\\\B]\n",
     "line 2:"},
    {"key deletion", "Windows Registry Editor Version 5.00\n[-HKEY_CURRENT_USER\\A]\n", "line 2:"},
    {"dword too long",
     "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=dword:123456789\n",
     "line 3:"},
    {"dword not hex",
     "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=dword:12g4\n", "line 3:"},
    {"text not closed",
     "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=\"abc\n", "line 3:"},
    {"unknown escape",
     "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=\"a\\nb\"\n", "line 3:"},
    {"garbage after text",
     "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=\"x\" y\n", "line 3:"},
    {"odd hex digit",
     "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=hex:0,12\n", "line 3:"},
    {"trailing comma",
     "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=hex:01,\n", "line 3:"},
    {"value deletion", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=-\n",
     "line 3:"},
    {"unquoted name", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\na=dword:1\n",
     "line 3:"},
};

TEST(Hive, MalformedFilesAreRefusedWithTheLine) {
    for (const BadHiveRow& row : kBadHives) {
        SCOPED_TRACE(row.name);
        CHive hive = SampleHive();
        const CHive before = SampleHive();
        std::string error;
        EXPECT_FALSE(hive.Parse(row.text, &error));
        EXPECT_EQ(error.rfind(row.error, 0), 0U) << error;
        EXPECT_TRUE(hive == before);  // a failed parse changes nothing
    }
    CHive hive;
    std::string error;
    const char raw[] =
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\0\"=dword:1\n";
    const std::string zeroByte(raw, sizeof(raw) - 1);
    EXPECT_FALSE(hive.Parse(zeroByte, &error));
    EXPECT_EQ(error.rfind("line 3:", 0), 0U) << error;
}

// Keys and values are found by an index, not against every earlier one, and
// their numbers are bounded: the largest hive the limits allow parses (with
// a key and a value repeated in another case, which replace the first), one
// key or one value more is refused with the limit and the line.
TEST(Hive, AsManyKeysAndValuesAsTheLimitsAllowAndNoMore) {
    const std::size_t nValuesPerKey = HIVE_MAX_VALUES / HIVE_MAX_KEYS;
    auto text = [&](std::size_t nKeys, std::size_t nExtraValues) {
        std::string t = "Windows Registry Editor Version 5.00\n";
        for (std::size_t k = 0; k < nKeys; ++k) {
            t += "[HKEY_CURRENT_USER\\K" + std::to_string(k) + "]\n";
            for (std::size_t v = 0; v < nValuesPerKey + (k == 0 ? nExtraValues : 0); ++v) {
                t += "\"v" + std::to_string(v) + "\"=dword:00000001\n";
            }
        }
        return t + "[hkey_current_user\\k0]\n\"V0\"=dword:00000002\n";
    };
    CHive hive;
    std::string error;
    ASSERT_TRUE(hive.Parse(text(HIVE_MAX_KEYS, 0), &error)) << error;
    EXPECT_EQ(hive.Keys().size(), HIVE_MAX_KEYS);
    const HiveValue* pValue = hive.FindValue("K0", "v0");
    ASSERT_NE(pValue, nullptr);
    EXPECT_EQ(pValue->data, (std::vector<std::uint8_t>{2, 0, 0, 0}));
    EXPECT_EQ(hive.Keys()[0].values.size(), nValuesPerKey);
    EXPECT_FALSE(hive.Parse(text(HIVE_MAX_KEYS + 1, 0), &error));
    EXPECT_NE(error.find("more than 4096 keys"), std::string::npos) << error;
    EXPECT_FALSE(hive.Parse(text(HIVE_MAX_KEYS, 1), &error));
    EXPECT_NE(error.find("more than 65536 values"), std::string::npos) << error;
    EXPECT_EQ(hive.Keys().size(), HIVE_MAX_KEYS);  // a refused text leaves the hive as it was
}

TEST(HiveFile, SaveAndLoad) {
    CTempFolder folder;
    const std::string path = folder.File("user.reg");
    std::string error;
    ASSERT_TRUE(SaveHiveFile(path, SampleHive(), &error)) << error;
    CHive loaded;
    bool bMissing = true;
    ASSERT_TRUE(LoadHiveFile(path, &loaded, &error, &bMissing)) << error;
    EXPECT_FALSE(bMissing);
    EXPECT_TRUE(loaded == SampleHive());
    EXPECT_FALSE(LoadHiveFile(folder.File("none.reg"), &loaded, &error, &bMissing));
    EXPECT_TRUE(bMissing);
    // Only the hive and its lock file remain: no temporary file is left behind.
    EXPECT_EQ(FolderEntries(folder.Path()),
              (std::vector<std::string>{"user.reg", "user.reg.lock"}));
}

TEST(HiveFile, ASaveThatCannotStartSaysWhyAndKeepsTheOldFile) {
    CTempFolder folder;
    WriteTextFile(folder.File("afile"), "not a folder");
    std::string error;
    EXPECT_FALSE(SaveHiveFile(folder.File("afile") + "/user.reg", SampleHive(), &error));
    EXPECT_NE(error.find("is not a folder"), std::string::npos) << error;
    EXPECT_EQ(error.find("another copy"), std::string::npos) << error;
    // A hive whose temporary file cannot be made stays as it was.
    const std::string path = folder.File("user.reg");
    ASSERT_TRUE(SaveHiveFile(path, SampleHive(), &error)) << error;
    const std::string before = ReadTextFile(path);
    ASSERT_EQ(mkdir((path + ".new").c_str(), 0700), 0);  // the temporary name is taken
    EXPECT_FALSE(SaveHiveFile(path, CHive("HKEY_CURRENT_USER"), &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    EXPECT_EQ(ReadTextFile(path), before);
}

TEST(HiveFile, OversizedFileIsRefused) {
    CTempFolder folder;
    const std::string path = folder.File("big.reg");
    WriteTextFile(path, std::string("Windows Registry Editor Version 5.00\n") +
                            std::string(HIVE_MAX_FILE_BYTES, ';'));
    CHive hive;
    std::string error;
    bool bMissing = false;
    EXPECT_FALSE(LoadHiveFile(path, &hive, &error, &bMissing));
    EXPECT_FALSE(bMissing);
}

// A process killed at any moment of a save leaves the old hive or the new
// one on disk, whole, never a mixture or a truncated file.
TEST(HiveFile, KilledWhileSavingLeavesOldOrNew) {
    CTempFolder folder;
    const std::string path = folder.File("user.reg");
    CHive hiveA("HKEY_CURRENT_USER");
    CHive hiveB("HKEY_CURRENT_USER");
    for (int i = 0; i < 400; ++i) {
        const std::string key = "Software\\K" + std::to_string(i);
        hiveA.EnsureKey(key);
        hiveB.EnsureKey(key);
        hiveA.SetValue(key, Bytes("v", REG_TYPE_SZ, Terminated(std::string(200, 'a'))));
        hiveB.SetValue(key, Bytes("v", REG_TYPE_DWORD, {1, 2, 3, 4}));
    }
    std::string error;
    ASSERT_TRUE(SaveHiveFile(path, hiveA, &error)) << error;
    std::mt19937 random(20261221);
    for (int nRound = 0; nRound < 40; ++nRound) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) {
                std::string childError;
                SaveHiveFile(path, i % 2 == 0 ? hiveB : hiveA, &childError);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        CHive loaded;
        bool bMissing = false;
        ASSERT_TRUE(LoadHiveFile(path, &loaded, &error, &bMissing))
            << "round " << nRound << ": " << error;
        EXPECT_TRUE(loaded == hiveA || loaded == hiveB) << "round " << nRound;
    }
}

// Only a regular file is read: a named pipe at the path is refused at once
// (an open for reading would wait for a writer for ever), as is a folder.
TEST(HiveFile, OnlyARegularFileIsRead) {
    CTempFolder folder;
    const std::string pipe = folder.File("user.reg");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    CHive hive;
    std::string error;
    bool bMissing = true;
    EXPECT_FALSE(LoadHiveFile(pipe, &hive, &error, &bMissing));
    EXPECT_FALSE(bMissing);
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(LoadHiveFile(folder.Path(), &hive, &error, &bMissing));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
}

// A save never writes a file that loading would refuse, and a settings file
// that is a symbolic link stays a link, to the new settings.
TEST(HiveFile, ASaveWritesOnlyWhatLoadsAndKeepsALink) {
    CTempFolder folder;
    const std::string path = folder.File("user.reg");
    std::string error;
    ASSERT_TRUE(SaveHiveFile(path, SampleHive(), &error)) << error;
    const std::string before = ReadTextFile(path);
    CHive huge("HKEY_CURRENT_USER");
    huge.EnsureKey("Software\\Big");
    // Each tab of a text is saved as hex: six characters for one.
    huge.SetValue("Software\\Big",
                  Bytes("v", REG_TYPE_SZ, Terminated(std::string(HIVE_MAX_FILE_BYTES / 5, '\t'))));
    EXPECT_FALSE(SaveHiveFile(path, huge, &error));
    EXPECT_NE(error.find("more than a settings file can hold"), std::string::npos) << error;
    EXPECT_EQ(ReadTextFile(path), before);

    ASSERT_EQ(mkdir(folder.File("real").c_str(), 0700), 0);
    const std::string target = folder.File("real/user.reg");
    ASSERT_TRUE(SaveHiveFile(target, CHive("HKEY_CURRENT_USER"), &error)) << error;
    const std::string link = folder.File("link.reg");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_TRUE(SaveHiveFile(link, SampleHive(), &error)) << error;
    struct stat info {};
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    CHive loaded;
    bool bMissing = false;
    ASSERT_TRUE(LoadHiveFile(target, &loaded, &error, &bMissing)) << error;
    EXPECT_TRUE(loaded == SampleHive());
    // A link to nothing is not replaced by a file.
    const std::string dangling = folder.File("dangling.reg");
    ASSERT_EQ(symlink(folder.File("none/user.reg").c_str(), dangling.c_str()), 0);
    EXPECT_FALSE(SaveHiveFile(dangling, SampleHive(), &error));
    ASSERT_EQ(lstat(dangling.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// Names another user could plant: a link at the temporary file or at the
// lock is never written through, and a folder that is not the user's alone
// is refused.
TEST(HiveFile, NoPlantedLinkOrSharedFolderRedirectsASave) {
    CTempFolder folder;
    const std::string path = folder.File("user.reg");
    const std::string victim = folder.File("victim");
    WriteTextFile(victim, "someone else's file\n");
    std::string error;
    ASSERT_EQ(symlink(victim.c_str(), (path + ".new").c_str()), 0);
    ASSERT_TRUE(SaveHiveFile(path, SampleHive(), &error)) << error;
    EXPECT_EQ(ReadTextFile(victim), "someone else's file\n");
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    CHive loaded;
    bool bMissing = false;
    ASSERT_TRUE(LoadHiveFile(path, &loaded, &error, &bMissing)) << error;
    EXPECT_TRUE(loaded == SampleHive());

    // A link at the lock: the save is refused, the link's target never made
    // and the settings left as they were.
    const std::string saved = ReadTextFile(path);
    ASSERT_EQ(unlink((path + ".lock").c_str()), 0);
    ASSERT_EQ(symlink(folder.File("made-by-the-lock").c_str(), (path + ".lock").c_str()), 0);
    EXPECT_FALSE(SaveHiveFile(path, CHive("HKEY_CURRENT_USER"), &error));
    EXPECT_FALSE(FileExists(folder.File("made-by-the-lock")));
    EXPECT_EQ(ReadTextFile(path), saved);

    // A folder others may write in, and one of another user's.
    const std::string shared = folder.File("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    EXPECT_FALSE(SaveHiveFile(shared + "/user.reg", SampleHive(), &error));
    EXPECT_NE(error.find("others may write in the folder"), std::string::npos) << error;
    EXPECT_FALSE(FileExists(shared + "/user.reg"));
    ASSERT_EQ(chmod(shared.c_str(), 0700), 0);
    if (chown(shared.c_str(), 4242, 4242) == 0) {  // as root, as CI runs
        EXPECT_FALSE(SaveHiveFile(shared + "/user.reg", SampleHive(), &error));
        EXPECT_NE(error.find("belongs to another user (uid 4242)"), std::string::npos) << error;
        EXPECT_FALSE(FileExists(shared + "/user.reg"));
    }
}

TEST(Paths, WithoutAHomeTheSettingsAreInTheUsersHomeNeverInTmp) {
    const char* pHome = std::getenv("HOME");
    const char* pXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string home = pHome != nullptr ? pHome : "";
    const std::string xdg = pXdg != nullptr ? pXdg : "";
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    const std::string folder = UserConfigFolder();
    if (pHome != nullptr) {
        setenv("HOME", home.c_str(), 1);
    }
    if (pXdg != nullptr) {
        setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    }
    EXPECT_NE(folder.rfind("/tmp", 0), 0U) << folder;
    const passwd* pEntry = getpwuid(geteuid());
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(folder, std::string(pEntry->pw_dir) + "/.config/stellaro");
}

// A file written whole or not at all: a new file, a replaced one keeping its
// mode, a link's target; a folder, a pipe or a missing folder refused with
// the reason, the old file untouched and no temporary file left.
TEST(Paths, AWholeFileIsWrittenOrNothingIs) {
    CTempFolder folder;
    std::string error;
    const std::string made = folder.File("new.png");
    ASSERT_TRUE(WriteWholeFile(made, "picture", &error)) << error;
    EXPECT_EQ(ReadTextFile(made), "picture");
    const std::string kept = folder.File("kept.png");
    WriteTextFile(kept, "old");
    ASSERT_EQ(chmod(kept.c_str(), 0640), 0);
    ASSERT_TRUE(WriteWholeFile(kept, "new", &error)) << error;
    EXPECT_EQ(ReadTextFile(kept), "new");
    struct stat info {};
    ASSERT_EQ(stat(kept.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640U);
    const std::string link = folder.File("link.png");
    ASSERT_EQ(symlink(kept.c_str(), link.c_str()), 0);
    ASSERT_TRUE(WriteWholeFile(link, "through the link", &error)) << error;
    EXPECT_EQ(ReadTextFile(kept), "through the link");
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));

    ASSERT_EQ(mkdir(folder.File("x.png").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(folder.File("pipe.png").c_str(), 0600), 0);
    const struct {
        const char* name;
        std::string path;
        const char* reason;
    } refused[] = {
        {"a folder", folder.File("x.png"), "is a folder"},
        {"a named pipe", folder.File("pipe.png"), "is not a regular file"},
        {"a missing folder", folder.File("none/chart.png"), "No such file or directory"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(WriteWholeFile(row.path, "picture", &error));
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
    }
    // A full disk (a small memory file system, where this may mount one).
    const std::string disk = folder.File("disk");
    ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") == 0) {
        WriteTextFile(disk + "/chart.png", "the old picture");
        EXPECT_FALSE(WriteWholeFile(disk + "/chart.png", std::string(64 * 1024, 'x'), &error));
        EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
        EXPECT_EQ(ReadTextFile(disk + "/chart.png"), "the old picture");
        EXPECT_EQ(FolderEntries(disk).size(), 1U);  // no temporary file left
        umount2(disk.c_str(), MNT_DETACH);
    }
    EXPECT_EQ(FolderEntries(folder.Path()).size(), 6U);  // nothing left beside the files
}

// The doorbell's folder: the runtime folder when it is the user's alone, else
// the settings folder; never a shared one.
TEST(Paths, SocketsLiveInAFolderOfTheUsersAlone) {
    const char* pRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string runtime = pRuntime != nullptr ? pRuntime : "";
    CTempFolder folder;
    const std::string own = folder.File("run");
    const std::string shared = folder.File("shared");
    ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    setenv("XDG_RUNTIME_DIR", own.c_str(), 1);
    EXPECT_EQ(UserRuntimeFolder(), own);
    setenv("XDG_RUNTIME_DIR", shared.c_str(), 1);
    EXPECT_EQ(UserRuntimeFolder(), UserConfigFolder());
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(UserRuntimeFolder(), UserConfigFolder());
    if (pRuntime != nullptr) {
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
}

}  // namespace
