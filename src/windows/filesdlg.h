#pragma once
// The Files dialog: the paths of the four catalogue files, each typed,
// chosen with a file chooser, or reset to the installation's own. OK writes
// them into m_settings; Cancel writes nothing. PathsChanged() tells the
// main window that a star file was chosen, or that Defaults gave new star
// paths and OK took them, which reloads the catalogues.

#include <QFileDialog>
#include <functional>

#include "settings/skysettings.h"
#include "windows/sidewindow.h"

constexpr int IDC_NORTH_PATH = 1000;
constexpr int IDC_SOUTH_PATH = 1001;
constexpr int IDC_CONSTELLATION_PATH = 1002;
constexpr int IDC_NAMED_PATH = 1003;
constexpr int IDC_DEFAULTS = 1012;
constexpr int IDC_CHOOSE_NORTH = 1018;
constexpr int IDC_CHOOSE_SOUTH = 1019;
constexpr int IDC_CHOOSE_NAMED = 1020;
constexpr int IDC_CHOOSE_CONSTELLATION = 1021;

// What a file chooser is asked: the default name, the default extension
// and the filter ("Star File (*.ctd)").
struct FileChoice {
    QString defaultName;
    QString defaultExtension;
    QString filter;
    QString currentPath;  // the field's path: the chooser opens in its folder
};
// Returns the full path of the confirmed file, or an empty text.
using FileChooser = std::function<QString(const FileChoice&)>;

// The toolkit's file chooser made ready for a choice: the style's own
// colours (the windows' black text on black would hide every name), the
// folder of the current path when that folder exists, the filter, the
// default name.
void PrepareFileDialog(QFileDialog& dialog, const FileChoice& choice);

class CFilesDlg : public CSideWindow {
  private:
    CSkySettings& m_settings;

  public:
    CFilesDlg(CSkySettings& settings, int nClientWidth, int nClientHeight, QWidget* pParent);

    void OnCommand(int nId) override;
    // OK: the four paths into m_settings; a path too long for its field
    // is refused and the dialog stays open.
    void accept() override;

    bool PathsChanged() const { return m_bPathsChanged != 0; }
    // The chooser the "..." buttons run; the toolkit's file dialog unless set.
    void SetChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

  private:
    void Choose(int nField, const FileChoice& choice, bool bStarFile);
    void OnDefaults();
    void FieldsToControls();

    QString m_paths[4];  // northern, southern, constellation, named objects
    int m_bPathsChanged = 0;
    bool m_bDefaultStarsTaken = false;  // Defaults changed a star path
    FileChooser m_chooser;
};
