// Writes the seed corpora of the fuzz targets with the project's own writers:
// small catalogues of each kind (whole, empty, cut short), NMEA streams of
// the two sentences the receiver uses, and the hives that a first start and
// a save of the defaults leave. Usage: make_seeds FOLDER (fuzz/corpus).

#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/settingsfile.h"
#include "catalogue/catalogues.h"
#include "catalogue/constellationfile.h"
#include "catalogue/datafile.h"
#include "catalogue/deepskyfile.h"
#include "catalogue/faintstarfile.h"
#include "catalogue/namedobjectfile.h"
#include "catalogue/placefile.h"
#include "catalogue/starfile.h"
#include "platform/hive.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "settings/skysettings.h"
#include "support/nmeasentence.h"
#include "support/skydatafixture.h"
#include "support/testsky.h"
#include "views/skyviews.h"

namespace {

// Builds small inputs for the fuzz targets and writes them below one folder, with a subfolder per
// target. main sets g_root first, because Write places its files under it; the seed functions then
// pass structures through the project's encoders and cut or overfill some of the results. The last
// seeds come from a real save: a copy of the user template is configured as the registry, the
// program's objects are stored into it, and the file is read back. A second run replaces files of
// the same name and leaves others in place.
std::filesystem::path g_root;

void Write(const std::string& target, const std::string& name, const std::string& bytes) {
    const std::filesystem::path folder = g_root / target;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The iterator pair carries the length, so zero bytes within a binary file do not end the string.
void Write(const std::string& target, const std::string& name,
           const std::vector<std::uint8_t>& bytes) {
    Write(target, name, std::string(bytes.begin(), bytes.end()));
}

// A file that cannot be opened gives an empty string, because the iterator of a failed stream is
// at its end from the start. The caller cannot tell it from an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Angles are in radians. The record starts zeroed and snprintf cuts an abbreviation that is too
// long, so the field always ends in a NUL.
StarRecord Star(const char* abbreviation, double ra, double dec, double magnitude) {
    StarRecord star{};
    std::snprintf(star.abbreviation, sizeof(star.abbreviation), "%s", abbreviation);
    star.ra = ra;
    star.dec = dec;
    star.magnitude = magnitude;
    return star;
}

void StarSeeds() {
    // The first and fifth stars lie close to the north and south poles, at 1.5580 and -1.55 of
    // about 1.5708 radians, and Sirius has a negative magnitude.
    const std::vector<StarRecord> stars = {
        Star("UMi", 0.6622, 1.5580, 2.02),   Star("Ori", 1.5497, 0.1293, 0.18),
        Star("CMa", 1.7677, -0.2918, -1.46), Star("Cru", 3.2576, -1.1013, 0.77),
        Star("Oct", 5.6, -1.55, 5.4),        Star("Lyr", 4.8736, 0.6769, 0.03)};
    const std::vector<std::uint8_t> whole = EncodeStarFile(stars, StarTerminator());
    Write("starfile", "six-stars", whole);
    Write("starfile", "terminator-only", EncodeStarFile({}, StarTerminator()));
    // Keeps 66 bytes: the magic byte, two whole records of 27 bytes and the first 11 bytes of the
    // third.
    Write("starfile", "cut-inside-a-record",
          std::vector<std::uint8_t>(whole.begin(), whole.begin() + 1 + 2 * 27 + 11));
    Write("starfile", "magic-only", std::string(1, static_cast<char>(STAR_FILE_MAGIC)));
    // At the table's limit (9198 stars and the terminator) and one star over
    // it, so that the code at the table's end is within the fuzzer's reach.
    std::vector<StarRecord> many;
    // One place is left for the terminator. Declination runs from 1.5 down to 1.5 - 0.0003 * 9197
    // = -1.2591, and the remainder by 6000 keeps the magnitude between -1.0 and 4.999.
    for (int i = 0; i < CStarFile::MAX_RECORDS - 1; ++i) {
        many.push_back(Star(i % 2 == 0 ? "Ori" : "Cru", 0.0007 * i, 1.5 - 0.0003 * i,
                            -1.0 + 0.001 * (i % 6000)));
    }
    Write("starfile", "full-table", EncodeStarFile(many, StarTerminator()));
    many.push_back(Star("Lyr", 4.87, 0.68, 0.03));
    Write("starfile", "one-star-too-many", EncodeStarFile(many, StarTerminator()));
}

void ConstellationSeeds() {
    ConstellationFigure orion{"Ori", "Orion", {1.45, 0.05}, {}};
    // Each inner list is a line drawn through its points, given as right ascension and
    // declination: here one stroke of three points and one of two.
    orion.strokes = {{{1.5497, 0.1293}, {1.4186, 0.1108}, {1.3724, -0.1434}},
                     {{1.5864, -0.0342}, {1.5385, -0.1687}}};
    ConstellationFigure crux{"Cru", "Crux", {3.25, -1.05}, {}};
    crux.strokes = {{{3.2576, -1.1013}, {3.2785, -0.9961}}};
    ConstellationFigure ursa{"UMi", "Ursa Minor", {3.9, 1.35}, {}};
    ursa.strokes = {{{0.6622, 1.5580}, {4.5, 1.51}, {4.02, 1.29}}};
    const std::vector<std::uint8_t> three = EncodeConstellationFile({orion, crux, ursa});
    Write("constellationfile", "three-figures", three);
    Write("constellationfile", "one-figure", EncodeConstellationFile({crux}));
    Write("constellationfile", "cut-short",
          std::vector<std::uint8_t>(three.begin(), three.begin() + three.size() / 2));
    // Near and beyond the point table's 750 points (markers counted); the
    // one beyond also fills the name pool: 100 names of 19 characters and
    // their NULs.
    for (const auto& [name, nFigures] :
         {std::pair{"near-the-point-table", 92}, std::pair{"beyond-the-point-table", 100}}) {
        std::vector<ConstellationFigure> figures;
        // With one marker to a stroke of 7 points, a figure takes 8 entries: 92 figures make 736,
        // just under the 750, and 100 make 800.
        for (int f = 0; f < nFigures; ++f) {
            char figureName[32];
            // 13 letters and 6 digits make the 19 characters; with the NUL that is 20 bytes a
            // name, or 2000 bytes for 100 figures.
            std::snprintf(figureName, sizeof(figureName), "Constellation%06d", f);
            ConstellationFigure figure{"Abc", figureName, {0.06 * f, 0.5}, {}};
            figure.strokes.emplace_back();
            for (int p = 0; p < 7; ++p) {
                figure.strokes.back().push_back({0.06 * f + 0.01 * p, 0.5 - 0.01 * p});
            }
            figures.push_back(figure);
        }
        Write("constellationfile", name, EncodeConstellationFile(figures));
    }
    // Beyond the name pool: 51 names of 39 characters; the 51st does not fit.
    std::vector<ConstellationFigure> named;
    // A name takes 40 bytes with its NUL, so 50 names fill 2000 bytes and the 51st would end at
    // 2040. The figures have only two points each, 102 in all, so the names overflow long before
    // the point table could.
    for (int f = 0; f < 51; ++f) {
        char figureName[48];
        std::snprintf(figureName, sizeof(figureName), "A constellation of a long name, no %04d", f);
        named.push_back(
            {"Abc", figureName, {0.1 * f, -0.2}, {{{0.1 * f, -0.2}, {0.1 * f + 0.01, -0.21}}}});
    }
    Write("constellationfile", "beyond-the-name-pool", EncodeConstellationFile(named));
}

void NamedObjectSeeds() {
    const std::vector<NamedObject> objects = {
        {"Sirius", 1.7677, -0.2918}, {"Polaris", 0.6622, 1.5580}, {"Acrux", 3.2576, -1.1013}};
    const std::vector<std::uint8_t> three = EncodeNamedObjectFile(objects);
    Write("namedobjectfile", "three-objects", three);
    Write("namedobjectfile", "none", EncodeNamedObjectFile({}));
    // Dropping the last five bytes leaves the file ending early, after the encoder has written it
    // for three objects.
    Write("namedobjectfile", "cut-short",
          std::vector<std::uint8_t>(three.begin(), three.end() - 5));
    // One object more than a table keeps.
    std::vector<NamedObject> many(NAMED_OBJECT_MAX_RECORDS + 1, NamedObject{"M", 1.0, 0.5});
    Write("namedobjectfile", "one-object-too-many", EncodeNamedObjectFile(many));
}

// The sky data's seeds: a selector byte (0 deep sky, 1 faint stars, 2
// places) and the file after its header.
void SkyDataSeed(const std::string& name, std::uint8_t selector,
                 const std::vector<std::uint8_t>& file) {
    std::vector<std::uint8_t> bytes = {selector};
    // The file must be at least as long as its header, as the encoders' output is. The skydata
    // target hands the decoders the bytes after the selector, so a header left in would be read as
    // data.
    bytes.insert(bytes.end(), file.begin() + DATA_FILE_HEADER_BYTES, file.end());
    Write("skydata", name, bytes);
}

void SkyDataSeeds() {
    const DeepSkyObject galaxy = AndromedaGalaxy();
    // The copy keeps the galaxy's position and size. Only its kind and its identity change, which
    // gives a second record without a Messier number or common names.
    DeepSkyObject cluster = galaxy;
    cluster.kind = DeepSkyKind::OpenCluster;
    cluster.messier = 0;
    cluster.designation = "NGC 869";
    cluster.names.clear();
    SkyDataSeed("deep-sky-two", 0, EncodeDeepSkyFile({galaxy, cluster}));
    // The stars lie on both sides of the equator and near the north pole, and one carries the
    // marker for a missing colour.
    const std::vector<FaintStar> stars = {{0.5, 0.5, 700, 30},
                                          {4.0, 0.5, 800, FAINT_STAR_NO_COLOUR},
                                          {0.5, -0.5, 650, 120},
                                          {6.0, 1.5, 890, 0}};
    SkyDataSeed("faint-stars-four", 1,
                EncodeFaintStarFile(CStarTiling::Even(30), stars,
                                    {{1.7677, -0.2918, -144, "alp CMa", "Sirius"}}));
    // The ü takes two bytes in UTF-8, so this seed also holds a name whose byte count differs from
    // its letter count.
    SkyDataSeed("places-two", 2,
                EncodePlaceFile({{"Paris", "", "France", 48.85, 2.33, 60, "EU"},
                                 {"Zürich", "", "Switzerland", 47.38, 8.54, 60, "EU"}}));
}

void NmeaSeeds() {
    const std::string rmc =
        NmeaSentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
    const std::string gga =
        NmeaSentence("GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    // A southern latitude, 23 degrees 7.1256 minutes, with fractions of a second in the time and
    // empty fields near the end.
    const std::string south =
        NmeaSentence("GPRMC,064951.000,A,2307.1256,S,12016.4438,E,0.03,165.48,260406,,,A");
    // Status V marks a fix that is not valid: the position fields are empty, while the time and
    // date are still filled in.
    const std::string stale = NmeaSentence("GPRMC,235959,V,,,,,,,311299,,");
    // The first byte sets the size of the reads (byte % 82 + 1).
    Write("nmea", "rmc-gga-whole-lines", std::string(1, 81) + rmc + "\r\n" + gga + "\r\n");
    // The byte 6 gives reads of 7 bytes, so sentences are split across many reads. The last line
    // ends in a bare line feed, unlike the others.
    Write("nmea", "south-in-small-reads", std::string(1, 6) + south + "\r\n" + rmc + "\n");
    // A count of 1 and a value of 0 make a string of one NUL byte, not an empty one; it selects
    // reads of a single byte.
    Write("nmea", "no-fix-then-fix", std::string(1, 0) + stale + "\r\n" + rmc + "\r\n");
    // A multi-constellation receiver: the combined talker, GNS, ZDA and a
    // high-precision RMC longer than 82 characters.
    const std::string modern =
        NmeaSentence("GNRMC,014500.00,A,4404.1306024,N,12118.8446777,W,0.013,,231221,,,D,V") +
        "\r\n" +
        NmeaSentence(
            "GNGNS,014500.00,4404.1306024,N,12118.8446777,W,RRRN,24,0.6,1107.0,-21.5,,,V") +
        "\r\n" + NmeaSentence("GNZDA,014501.00,23,12,2021,00,00") + "\r\n" +
        NmeaSentence("GPGGA,142216,3348.452,S,11821.143,W,1,05,1.8,38.4,M,-32.4,M,,") + "\r\n";
    Write("nmea", "modern-receiver", std::string(1, 40) + modern);
}

void HiveSeeds() {
    CHive hive;
    HiveKey& key = hive.EnsureKey("Software\\Orvane\\Stellaro");
    // A DWORD is stored with its low byte first: c0 12 00 00 is 0x12c0, or 4800.
    key.values.push_back({"Baud", REG_TYPE_DWORD, {0xc0, 0x12, 0, 0}});
    // Strings are UTF-16 with the low byte first, so each letter is followed by a zero byte; the
    // last two zeros are the terminator.
    key.values.push_back({"PosLat", REG_TYPE_SZ, {'5', 0, '1', 0, 'N', 0, 0, 0}});
    // Type 1 is the registry's string type. This string has no terminator, so a reader must go by
    // the length of the data.
    key.values.push_back({"Port", 1, {'C', 0, 'O', 0, 'M', 0}});
    key.values.push_back({"Blob", REG_TYPE_BINARY, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}});
    key.values.push_back({"", REG_TYPE_SZ, {'x', 0, 0, 0}});
    hive.EnsureKey("Software\\Orvane\\Stellaro\\Files");
    Write("hive", "value-kinds.reg", hive.Serialize());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    g_root = argv[1];
    // Qt chooses its platform when the application object is constructed, so this must come before
    // it. The offscreen platform needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    SetInstallFolder(STELLARO_STAGED_INSTALLATION);
    const std::string userTemplate = ReadFile(UserHiveTemplatePath());
    // Checked before the first seed is written, so a missing template leaves the corpus untouched.
    if (userTemplate.empty()) {
        std::fprintf(stderr, "make_seeds: no template at %s\n", UserHiveTemplatePath().c_str());
        return 1;
    }

    StarSeeds();
    ConstellationSeeds();
    NamedObjectSeeds();
    SkyDataSeeds();
    NmeaSeeds();
    HiveSeeds();
    Write("hive", "template.reg", userTemplate);

    // The hive a save of the defaults leaves, for the hive parser and LoadAll.
    char pattern[] = "/tmp/stellaro-seeds-XXXXXX";
    // mkdtemp replaces the six X's in place, which is why the pattern is a writable array and not
    // a literal.
    const std::string folder = mkdtemp(pattern);
    const std::string user = folder + "/user.reg";
    // The save goes to this copy, so the staged template stays as it was.
    std::filesystem::copy_file(UserHiveTemplatePath(), user);
    RegConfigure(user, folder + "/machine.reg", folder + "/none.reg");
    {
        TestSky sky;
        SetDefaultCataloguePaths(sky.settings);
        // The catalogues are read while the paths still point into the staged installation. The
        // folder is changed only afterwards, so the new paths are saved but not read here.
        sky.catalogues.Read(sky.settings);
        CSkyViews views(sky.Views(nullptr), false);
        // The saved paths name an installed program's catalogues, not this build's.
        SetInstallFolder("/usr/share/stellaro");
        SetDefaultCataloguePaths(sky.settings);
        SettingsFile store(StoredObjectsOf(sky.Objects(), &views));
        store.SaveAll(3);
    }
    // Read after the block has closed, when the store, the views and the sky are gone, and before
    // the temporary folder is removed.
    const std::string saved = ReadFile(user);
    Write("hive", "saved-defaults.reg", saved);
    Write("loadall", "saved-defaults.reg", saved);
    Write("loadall", "template.reg", userTemplate);
    std::filesystem::remove_all(folder);
    std::printf("seeds written to %s\n", g_root.c_str());
    return 0;
}
