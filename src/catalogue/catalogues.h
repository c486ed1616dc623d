#pragma once
// The four catalogue tables of the running program.
//
// The main window reads them before it starts the schedule thread and
// releases them only after that thread has reported its stop, so the thread
// never meets a released table.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/constellationfile.h"
#include "catalogue/deepskyfile.h"
#include "catalogue/faintstarfile.h"
#include "catalogue/namedobjectfile.h"
#include "catalogue/starfile.h"

class CSkySettings;

// What the user chose on the tables: the constellations' names and zodiac
// switches and each figure's flag (by abbreviation), the named objects' name
// and mark switches and each object's tick (by name). Taken before the
// tables are released for a reload and given back to the new ones, so a new
// file keeps every choice that still names something in it.
struct CatalogueChoices {
    struct Pick {
        std::string key;  // an abbreviation or an object's name
        bool bOn;
    };
    bool bConstellations = false;
    unsigned char bShowNames = 0;
    unsigned char bShowZodiacSymbols = 0;
    std::vector<Pick> figures;
    bool bNamedObjects = false;
    std::int32_t bShowObjectNames = 0;
    std::int32_t bShowObjectMarks = 0;
    std::vector<Pick> objects;
};

// The tables, each absent until read.
struct Catalogues {
    std::unique_ptr<CStarFile> northStars;
    std::unique_ptr<CStarFile> southStars;
    std::unique_ptr<CConstellationFile> constellations;
    std::unique_ptr<CNamedObjectFile> namedObjects;

    // Reads the four from the settings' paths, in the order northern stars,
    // southern stars, constellations, named objects. Each reader reports its
    // own failures; every table exists afterwards.
    void Read(const CSkySettings& settings);
    // Releases the four in the same order, and the sky data; safe when
    // they do not exist.
    void Release();

    // The optional sky data of the installation's Data folder: present
    // (perhaps empty) after ReadSkyData, whether or not the files are there.
    std::unique_ptr<CDeepSkyFile> deepSky;
    std::unique_ptr<CFaintStarFile> faintStars;
    // Reads both from a folder (the deep sky alone without bFaintStars);
    // the problems of files that are there but bad, one line each
    // ("DeepSky.sky: the file ends inside a record"). The faint stars take
    // about ten times the deep sky's time: the running program reads them
    // when it first needs them (ReadFaintStars), on the thread that draws;
    // the schedule thread does not read them.
    std::vector<std::string> ReadSkyData(const std::string& folder, bool bFaintStars = true);
    std::vector<std::string> ReadFaintStars(const std::string& folder);
    // The faint stars as the star passes see them: none until ReadFaintStars
    // has read them, then the table it read, until Release. Read from any
    // thread: the schedule thread takes them here, never from faintStars,
    // which the thread that reads them may set while the engine runs.
    const CFaintStarFile* FaintStarsOfPasses() const {
        return m_pFaintOfPasses.load(std::memory_order_acquire);
    }

    CatalogueChoices TakeChoices() const;
    // Entries whose key the choices name take the flag chosen for it (the
    // n-th entry of a key repeated in a file the n-th choice of it); others
    // keep the new table's own.
    void RestoreChoices(const CatalogueChoices& choices);

  private:
    std::atomic<const CFaintStarFile*> m_pFaintOfPasses{nullptr};
};
