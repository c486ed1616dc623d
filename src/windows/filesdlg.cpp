/*
 * Edits four file paths held in three places: the settings buffers, the working copies in m_paths
 * and the text in the edit fields. The constructor loads the settings into m_paths and shows them;
 * a chooser or Defaults changes m_paths and rewrites the fields; OK reads the fields back and
 * stores them in the settings. Field numbers 0 to 3 (northern stars, southern stars,
 * constellations, named objects) index every table here, so those tables must stay in the same
 * order.
 */
#include "windows/filesdlg.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <algorithm>

#include "platform/messagebox.h"
#include "platform/qt/dataexchange.h"
#include "platform/qt/nightvision.h"
#include "platform/qt/qtbridge.h"
#include "platform/qt/screenfit.h"
#include "platform/registry.h"
#include "platform/widetext.h"
#include "settings/skysettings.h"

namespace {

const int FIELD_IDS[4] = {IDC_NORTH_PATH, IDC_SOUTH_PATH, IDC_CONSTELLATION_PATH, IDC_NAMED_PATH};

// The result points into the settings object itself, so a write through it changes the settings at
// once. nField is not checked and must be 0 to 3.
wchar_t* SettingsPath(CSkySettings& settings, int nField) {
    wchar_t* const paths[4] = {settings.m_szNorthStarFile, settings.m_szSouthStarFile,
                               settings.m_szConstellationFile, settings.m_szNamedObjectFile};
    return paths[nField];
}

QString ToolkitChooser(const FileChoice& choice) {
    QFileDialog dialog(nullptr, QStringLiteral("Open"));
    PrepareFileDialog(dialog, choice);
    // Cancelling and confirming with no file both give the empty text that Choose takes as no
    // choice.
    if (ExecFitting(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

}  // namespace

void PrepareFileDialog(QFileDialog& dialog, const FileChoice& choice) {
    UseToolkitPalette(&dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(choice.filter);
    dialog.setDefaultSuffix(choice.defaultExtension);
    // The file itself need not exist, only its folder: /maps/a.ctd opens /maps. An empty path is
    // ruled out separately because its absoluteDir is the working directory, which would pass the
    // exists() test.
    const QDir folder = QFileInfo(choice.currentPath).absoluteDir();
    if (!choice.currentPath.isEmpty() && folder.exists()) {
        dialog.setDirectory(folder);
    }
    dialog.selectFile(choice.defaultName);
}

CFilesDlg::CFilesDlg(CSkySettings& settings, int nClientWidth, int nClientHeight, QWidget* pParent)
    : CSideWindow(nClientWidth, nClientHeight, QStringLiteral("Files"), pParent),
      m_settings(settings),
      m_chooser(&ToolkitChooser) {
    CreateMenuBar(QString());  // an empty menu bar
    const DialogUnits du = UnitsOf(*this, 150, 150);
    const struct {
        const char* label;
        int labelY;
        int editY;
        int nChooser;
    } rows[4] = {{"Northern Stars", 7, 19, IDC_CHOOSE_NORTH},
                 {"Southern Stars", 38, 50, IDC_CHOOSE_SOUTH},
                 {"Constellations", 70, 81, IDC_CHOOSE_CONSTELLATION},
                 {"Named Stars", 100, 113, IDC_CHOOSE_NAMED}};
    for (int i = 0; i < 4; ++i) {
        AddLabel(QString::fromLatin1(rows[i].label), du.Rect(0, rows[i].labelY, 0, 0).topLeft());
        AddEdit(FIELD_IDS[i], du.Rect(0, rows[i].editY, 113, 14));
        AddButton(rows[i].nChooser, QStringLiteral("..."), du.Rect(116, rows[i].editY, 20, 14));
    }
    AddButton(IDC_DEFAULTS, QStringLiteral("Defaults"), du.Rect(91, 133, 45, 14));
    // Its two lines end above the menu bar, however the layout was shrunk.
    QLabel* pUpdates = AddLabel(QStringLiteral("Get updates at\nyour package manager"),
                                du.Rect(0, 131, 0, 0).topLeft());
    pUpdates->move(pUpdates->x(), std::min(pUpdates->y(), ClientHeight() - pUpdates->height()));
    for (int i = 0; i < 4; ++i) {
        m_paths[i] = ToQString(SettingsPath(m_settings, i));
    }
    FieldsToControls();
}

void CFilesDlg::FieldsToControls() {
    for (int i = 0; i < 4; ++i) {
        SetFieldText(Control(FIELD_IDS[i]), m_paths[i]);
    }
}

void CFilesDlg::OnCommand(int nId) {
    // Each field's chooser: its button, the name and extension it offers,
    // its filter, and whether a choice counts as a new star file.
    static const struct {
        int nButton;
        const char* name;
        const char* extension;
        const char* filter;
        bool bStarFile;
    } CHOOSERS[4] = {
        {IDC_CHOOSE_NORTH, "StarNorth.ctd", "cxd", "Star File (*.ctd)", true},
        {IDC_CHOOSE_SOUTH, "StarSouth.ctd", "cxd", "Star File (*.ctd)", true},
        {IDC_CHOOSE_CONSTELLATION, "ConData.ctd", "cxc", "Constellations File (*.ctd)", false},
        {IDC_CHOOSE_NAMED, "NamedObjects.ctd", "cxd", "Names File (*.ctd)", false},
    };
    if (nId == IDC_DEFAULTS) {
        OnDefaults();
        return;
    }
    // A chooser is given the path from m_paths, so text typed but not yet confirmed does not
    // affect where it opens. An id that matches no button is ignored.
    for (int i = 0; i < 4; ++i) {
        if (CHOOSERS[i].nButton == nId) {
            Choose(
                i,
                {QString::fromLatin1(CHOOSERS[i].name), QString::fromLatin1(CHOOSERS[i].extension),
                 QString::fromLatin1(CHOOSERS[i].filter), m_paths[i]},
                CHOOSERS[i].bStarFile);
            return;
        }
    }
}

void CFilesDlg::Choose(int nField, const FileChoice& choice, bool bStarFile) {
    // Calling an empty std::function throws, so a chooser set to nothing is treated as a cancelled
    // one.
    const QString path = m_chooser ? m_chooser(choice) : QString();
    if (path.isEmpty()) {
        return;  // the chooser was cancelled
    }
    m_paths[nField] = path;
    FieldsToControls();  // typing not yet taken in is discarded
    if (bStarFile) {
        m_bPathsChanged = 1;
    }
}

void CFilesDlg::OnDefaults() {
    HREGKEY hKey = nullptr;
    if (!RegOpenKey(REG_ROOT_LOCAL_MACHINE, L"SOFTWARE\\Apps\\Orvaneworks Stellaro", &hKey)) {
        // The paths stay as they are; the session's settings are not lost.
        ShowMessageBox(L"Software Not Installed Correctly", L"Failure", MB_OK | MB_ICONSTOP);
        return;
    }
    wchar_t folder[261] = {};
    std::uint32_t nBytes = 520;
    const bool bRead = RegQueryString(hKey, L"InstallDir", folder, &nBytes);
    // Closed before the result is judged, so that the failure return below releases the key too.
    RegCloseKey(hKey);
    folder[260] = L'\0';
    // An empty value counts as unread: it would give "/Data/", a folder at the root of the file
    // system.
    if (!bRead || folder[0] == L'\0') {
        // Never a path built from a value that was not read.
        ShowMessageBox(L"The installation folder is not recorded; the paths are unchanged.",
                       nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const QString dataFolder = ToQString(folder) + QStringLiteral("/Data/");
    const QString north = dataFolder + QStringLiteral("Reduced50North.ctd");
    const QString south = dataFolder + QStringLiteral("Reduced50South.ctd");
    // Compared before m_paths is overwritten, or the two sides would always match. The flag is
    // never cleared, so a second press, which finds equal paths, keeps what the first one noted.
    if (north != m_paths[0] || south != m_paths[1]) {
        m_bDefaultStarsTaken = true;  // new star files: OK reloads as for a picked one
    }
    m_paths[0] = north;
    m_paths[1] = south;
    m_paths[2] = dataFolder + QStringLiteral("ConData.ctd");
    m_paths[3] = dataFolder + QStringLiteral("Named100.ctd");
    FieldsToControls();
}

void CFilesDlg::accept() {
    QString paths[4];
    // All four fields are read into a local array first, so a refusal at the last one leaves both
    // m_paths and the settings as they were. The limit is one less than the buffer size, for the
    // terminating zero.
    for (int i = 0; i < 4; ++i) {
        if (!ExchangeText(Control(FIELD_IDS[i]), SETTINGS_PATH_CHARS - 1, &paths[i])) {
            return;  // too long for its field: nothing is written
        }
    }
    for (int i = 0; i < 4; ++i) {
        m_paths[i] = paths[i];
        CopyWide(SettingsPath(m_settings, i), SETTINGS_PATH_CHARS, FromQString(paths[i]).c_str());
    }
    // Held back until here so that Defaults followed by Cancel does not by itself report changed
    // star paths.
    if (m_bDefaultStarsTaken) {
        m_bPathsChanged = 1;
    }
    QDialog::accept();
}
