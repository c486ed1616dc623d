// The Files dialog: the four paths, the choosers, the installation's
// defaults and the checks on OK.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include "platform/messagebox.h"
#include "platform/qt/dataexchange.h"
#include "platform/qt/qtbridge.h"
#include "platform/registry.h"
#include "platform/widetext.h"
#include "settings/skysettings.h"
#include "support/testsky.h"
#include "support/testsupport.h"
#include "windows/filesdlg.h"

namespace {

// Each test opens the dialog on the fixture's settings, drives it through its control ids, and
// then compares two things separately: the text in the fields and the paths in the settings. A
// field may change long before the settings do, and most of the checks turn on that gap. The
// registry is redirected to files in a temporary folder, which is where the Defaults button finds
// the installation, and message boxes end up in the recording sink. The index 0 to 3 means north,
// south, constellation and named objects, both here and in Field(), so the two lists must keep the
// same order.
const int FIELDS[4] = {IDC_NORTH_PATH, IDC_SOUTH_PATH, IDC_CONSTELLATION_PATH, IDC_NAMED_PATH};

class FilesDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteTextFile(m_folder.File("machine.reg"),
                      "Windows Registry Editor Version 5.00\n"
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Orvaneworks Stellaro]\n"
                      "\"InstallDir\"=\"/opt/stellaro\"\n");
        // No test writes user.reg or none.reg, so the installation key can come only from the
        // machine file.
        RegConfigure(m_folder.File("user.reg"), m_folder.File("machine.reg"),
                     m_folder.File("none.reg"));
        // Four different paths, so that a field filled from the wrong setting shows up.
        SetPaths({L"/a/n.ctd", L"/a/s.ctd", L"/a/c.ctd", L"/a/o.ctd"});
    }
    // The redirection lives outside the fixture and would carry over into later tests. This runs
    // before the members are destroyed, so the registry lets go of the folder first.
    void TearDown() override { RegUseDefaultPaths(); }
    // Gives the settings' own buffer, not a copy: SetPaths() writes through it. The index is not
    // checked and must be 0 to 3.
    wchar_t* Field(int i) {
        wchar_t* const fields[4] = {
            m_sky.settings.m_szNorthStarFile, m_sky.settings.m_szSouthStarFile,
            m_sky.settings.m_szConstellationFile, m_sky.settings.m_szNamedObjectFile};
        return fields[i];
    }
    // The conversion to a string makes the expectations compare characters, where two raw pointers
    // would be compared by address.
    std::wstring Path(int i) { return Field(i); }
    // Needs at least four entries, in the order of FIELDS. Call it before the dialog is built, as
    // the tests read the fields straight after construction.
    void SetPaths(const std::vector<std::wstring>& paths) {
        for (int i = 0; i < 4; ++i) {
            CopyWide(Field(i), SETTINGS_PATH_CHARS, paths[i].c_str());
        }
    }
    static QString Text(const CFilesDlg& dialog, int i) {
        return FieldText(dialog.Control(FIELDS[i]));
    }
    CTempFolder m_folder;
    // Never handed to the dialog, yet its requests list receives the dialog's messages, so it has
    // to exist while a dialog is in use.
    CRecordingSink m_sink;
    TestSky m_sky;
};

TEST_F(FilesDialog, DefaultsFillTheInstallationPathsAndCancelWritesNothing) {
    CFilesDlg dialog(m_sky.settings, 240, 268, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Files"));
    EXPECT_EQ(Text(dialog, 0), QStringLiteral("/a/n.ctd"));
    EXPECT_EQ(Text(dialog, 3), QStringLiteral("/a/o.ctd"));
    // Clicking the button tests its connection too; other tests call OnCommand() directly.
    qobject_cast<QPushButton*>(dialog.Control(IDC_DEFAULTS))->click();
    const char* const expected[4] = {
        "/opt/stellaro/Data/Reduced50North.ctd", "/opt/stellaro/Data/Reduced50South.ctd",
        "/opt/stellaro/Data/ConData.ctd", "/opt/stellaro/Data/Named100.ctd"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Text(dialog, i), QString::fromLatin1(expected[i]));
    }
    // The defaults were only in the fields, so leaving without OK must keep the old paths in the
    // settings.
    dialog.reject();
    EXPECT_EQ(Path(0), L"/a/n.ctd");
    EXPECT_EQ(Path(2), L"/a/c.ctd");
    EXPECT_FALSE(dialog.PathsChanged());
    EXPECT_TRUE(m_sink.requests.empty());
}

// Defaults that give new star paths count as a change once OK takes them;
// Defaults that leave them as they were do not.
TEST_F(FilesDialog, DefaultsWithNewStarPathsCountAsAChangeOnOk) {
    // In the first round /a/n.ctd gives way to the installed file, which is a change. In the
    // second the star paths are already the installed ones.
    for (const bool bAlreadyDefault : {false, true}) {
        if (bAlreadyDefault) {
            // The first round's OK stored all four defaults. The last two paths are set apart
            // again, so Defaults still alters them and the test shows that they do not count.
            SetPaths({L"/opt/stellaro/Data/Reduced50North.ctd",
                      L"/opt/stellaro/Data/Reduced50South.ctd", L"/a/c.ctd", L"/a/o.ctd"});
        }
        CFilesDlg dialog(m_sky.settings, 240, 268, nullptr);
        qobject_cast<QPushButton*>(dialog.Control(IDC_DEFAULTS))->click();
        EXPECT_FALSE(dialog.PathsChanged());  // nothing until OK
        dialog.accept();
        EXPECT_EQ(dialog.PathsChanged(), !bAlreadyDefault);
        EXPECT_EQ(Path(0), L"/opt/stellaro/Data/Reduced50North.ctd");
    }
}

TEST_F(FilesDialog, OnlyAChosenStarFileCountsAsAChange) {
    CFilesDlg dialog(m_sky.settings, 240, 268, nullptr);
    std::vector<FileChoice> asked;
    QString answer;
    // Stands in for the file chooser. It captures by reference, so setting answer before a command
    // decides the next reply, and an empty answer means cancelled.
    dialog.SetChooser([&](const FileChoice& choice) {
        asked.push_back(choice);
        return answer;
    });
    // A typed path, a chosen constellation file and a cancelled chooser: no change.
    SetFieldText(dialog.Control(IDC_NAMED_PATH), QStringLiteral("/typed/o.ctd"));
    answer = QStringLiteral("/chosen/c.ctd");
    dialog.OnCommand(IDC_CHOOSE_CONSTELLATION);
    EXPECT_EQ(Text(dialog, 2), answer);
    EXPECT_EQ(Text(dialog, 3), QStringLiteral("/a/o.ctd"));  // typing not taken in is discarded
    answer.clear();
    dialog.OnCommand(IDC_CHOOSE_SOUTH);
    EXPECT_EQ(Text(dialog, 1), QStringLiteral("/a/s.ctd"));
    EXPECT_FALSE(dialog.PathsChanged());
    // A chosen northern star file is.
    answer = QStringLiteral("/chosen/n.ctd");
    // Unlike Defaults, a chosen star file counts at once, before OK.
    dialog.OnCommand(IDC_CHOOSE_NORTH);
    EXPECT_TRUE(dialog.PathsChanged());
    // The cancelled call is recorded as well: 0 is the constellation file, 1 the south, 2 the
    // north.
    ASSERT_EQ(asked.size(), 3U);
    EXPECT_EQ(asked[0].defaultName, QStringLiteral("ConData.ctd"));
    EXPECT_EQ(asked[0].filter, QStringLiteral("Constellations File (*.ctd)"));
    EXPECT_EQ(asked[2].defaultName, QStringLiteral("StarNorth.ctd"));
    EXPECT_EQ(asked[2].filter, QStringLiteral("Star File (*.ctd)"));
    // Typed again because the earlier text was dropped when a file was chosen; this time OK
    // follows and stores it.
    SetFieldText(dialog.Control(IDC_NAMED_PATH), QStringLiteral("/typed/o.ctd"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Path(0), L"/chosen/n.ctd");
    EXPECT_EQ(Path(1), L"/a/s.ctd");
    EXPECT_EQ(Path(2), L"/chosen/c.ctd");
    EXPECT_EQ(Path(3), L"/typed/o.ctd");
}

// The chooser opens in the folder of the field's path (where that folder
// exists) and in colours where a name can be read: its text differs from
// its background, unlike the windows' black on black.
TEST_F(FilesDialog, ChooserOpensLegiblyInTheCurrentPathsFolder) {
    WriteTextFile(m_folder.File("n.ctd"), "");
    const struct {
        QString current;
        bool bInFolder;
    } rows[] = {
        {QString::fromStdString(m_folder.File("n.ctd")), true},
        {QStringLiteral("/no/such/folder/n.ctd"), false},
        {QString(), false},
    };
    for (const auto& row : rows) {
        QFileDialog dialog;
        // The toolkit's own dialog is needed here, since a native one would not draw with the
        // palette checked below.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        PrepareFileDialog(dialog, {QStringLiteral("StarNorth.ctd"), QStringLiteral("cxd"),
                                   QStringLiteral("Star File (*.ctd)"), row.current});
        // For a missing folder or an empty path no starting folder is expected; those rows check
        // only the colours and the filter.
        if (row.bInFolder) {
            EXPECT_EQ(dialog.directory().absolutePath(),
                      QDir(QString::fromStdString(m_folder.File(""))).absolutePath());
        }
        const QPalette palette = dialog.palette();
        EXPECT_NE(palette.color(QPalette::Text), palette.color(QPalette::Base));
        EXPECT_NE(palette.color(QPalette::WindowText), palette.color(QPalette::Window));
        EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("Star File (*.ctd)")});
    }
    // The dialog passes the field's path to the chooser.
    CFilesDlg files(m_sky.settings, 240, 268, nullptr);
    QString asked;
    // Replying with nothing cancels the choice, so only the request is observed.
    files.SetChooser([&asked](const FileChoice& choice) {
        asked = choice.currentPath;
        return QString();
    });
    files.OnCommand(IDC_CHOOSE_SOUTH);
    EXPECT_EQ(asked, QStringLiteral("/a/s.ctd"));
}

TEST_F(FilesDialog, APathTooLongOrAMissingInstallationChangesNothing) {
    CFilesDlg dialog(m_sky.settings, 240, 268, nullptr);
    // Without this the later isVisible() check could not tell a dialog that stayed open from one
    // never shown.
    dialog.show();
    // A text as long as the whole buffer leaves no place for the terminating null.
    SetFieldText(dialog.Control(IDC_SOUTH_PATH), QString(SETTINGS_PATH_CHARS, QLatin1Char('x')));
    // This path is valid by itself. It must still not be stored, because one bad field stops OK
    // for all four.
    SetFieldText(dialog.Control(IDC_NORTH_PATH), QStringLiteral("/b/n.ctd"));
    dialog.accept();
    ASSERT_EQ(m_sink.requests.size(), 1U);
    EXPECT_EQ(m_sink.requests[0].text, L"Please enter no more than 259 characters.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Path(0), L"/a/n.ctd");

    WriteTextFile(m_folder.File("machine.reg"), "Windows Registry Editor Version 5.00\n");
    RegConfigure(m_folder.File("user.reg"), m_folder.File("machine.reg"),
                 m_folder.File("none.reg"));
    // Emptied so that the count of one below covers this step alone.
    m_sink.requests.clear();
    dialog.OnCommand(IDC_DEFAULTS);
    ASSERT_EQ(m_sink.requests.size(), 1U);
    EXPECT_EQ(m_sink.requests[0].text, L"Software Not Installed Correctly");
    EXPECT_EQ(m_sink.requests[0].caption, L"Failure");
    // The field keeps the text typed before the refused OK, not the /a/n.ctd of the settings, so
    // the failed Defaults left the fields alone.
    EXPECT_EQ(Text(dialog, 0), QStringLiteral("/b/n.ctd"));

    // The key without its value: a warning, and the paths stay.
    WriteTextFile(m_folder.File("machine2.reg"),
                  "Windows Registry Editor Version 5.00\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Orvaneworks Stellaro]\n"
                  "\"Other\"=\"x\"\n");
    RegConfigure(m_folder.File("user.reg"), m_folder.File("machine2.reg"),
                 m_folder.File("none.reg"));
    m_sink.requests.clear();
    dialog.OnCommand(IDC_DEFAULTS);
    ASSERT_EQ(m_sink.requests.size(), 1U);
    // The mask picks out the icon, as the flags can carry other choices such as the buttons.
    EXPECT_EQ(m_sink.requests[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONEXCLAMATION));
    EXPECT_EQ(Text(dialog, 0), QStringLiteral("/b/n.ctd"));
}

}  // namespace
