#pragma once
// Moves the persistent settings to and from the current user's registry
// hive, under "Software\Orvane\Stellaro" and six keys below it.
//
// A short-lived object: create one, call LoadAll, LoadFilePaths or SaveAll,
// destroy it. Keys are opened, never created: a key that cannot be opened is
// fatal ("Software Not Installed Correctly", exit code 1). A value that is
// missing or of the wrong length leaves its target unchanged; a failure to
// write one value is ignored.

#include "engine/skyobjects.h"
#include "views/skyviews.h"

// What the store reads into and saves from.
struct StoredObjects {
    CSkySettings& settings;
    Catalogues& catalogues;  // the layer switches of the tables that exist
    CSolarSystem& bodies;    // the bodies' display switches
    CSkyBuffers& buffers;    // the magnitude threshold
    CSkyViews* pViews;       // each view's pan and zoom; none: neither read nor saved
};

// The store's keys: one per view, in the order of the table of views, then
// the general key and the Files key.
enum RegistryKeyIndex {
    KEY_GENERAL = SKY_VIEW_COUNT,
    KEY_FILES,
    KEY_COUNT,
};
constexpr RegistryKeyIndex ViewKeyIndex(SkyView view) {
    return static_cast<RegistryKeyIndex>(static_cast<int>(view));
}

class SettingsFile {
  public:
    explicit SettingsFile(const StoredObjects& objects);
    virtual ~SettingsFile() = default;
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Every stored group, in order; the stored view index goes to *pnView.
    bool LoadAll(int* pnView);
    // Every group, in the same order, with the view index as "SkyType"; then
    // the hive is written to disk.
    bool SaveAll(int nView);

    // The four catalogue paths, "South", "North", "KnownObjects",
    // "Constellations", into and out of the settings.
    bool LoadFilePaths();
    bool SaveFilePaths();

    const wchar_t* KeyPath(RegistryKeyIndex index) const { return m_szKeys[index]; }

  private:
    bool LoadViewStates();
    bool SaveViewStates();
    bool LoadGeneral(int* pnView);
    bool SaveGeneral(int nView);

    StoredObjects m_objects;
    wchar_t m_szKeys[KEY_COUNT][48];
};

// The objects of the engine's set, with a set of views or none.
StoredObjects StoredObjectsOf(const SkyObjects& sky, CSkyViews* pViews);
