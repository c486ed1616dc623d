// Builds the four bundled catalogues from public data, and the optional sky
// data when its sources are given.
//
//   catalogue_builder --bsc BSC --clines clines.dat --cnames cnames.dat
//                     --cbounds cbounds.dat --named named_stars.txt --out DIR
//                     [--ngc ngc.tsv] [--stars stars.dat] [--cities cities.tsv]
//
// BSC: the Bright Star Catalogue, 5th revised edition, as a text table (J2000
// declination in degrees, right ascension in hours, visual magnitude, the
// Bayer/Flamsteed designation, HR and HD numbers). clines/cnames/cbounds:
// the Western constellation figures (as HD numbers), label positions and
// names, and boundaries (right ascension in hours, declination in degrees).
// The output is deterministic: the same inputs give the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/skyconstants.h"
#include "builderinput.h"
#include "catalogue/constellationfile.h"
#include "catalogue/namedobjectfile.h"
#include "catalogue/starfile.h"
#include "skydata.h"

namespace {

// One row of the star table in the source's own units; the code that fills the output records
// turns hours and degrees into radians.
struct BscStar {
    double decDeg;
    double raHours;
    double magnitude;
    std::string designation;  // the 10-character name field
    int hr;
    int hd;
};

// The polygon closes itself: ReadBoundaries and Inside both join the last point to the first.
// bNorthPole can be set only once all the points are read, and Inside relies on it.
struct Boundary {
    std::string abbreviation;
    std::vector<std::pair<double, double>> points;  // ra hours, dec degrees
    bool bNorthPole = false;                        // the polygon circles the north pole
};

// The faintest NGC and IC objects kept (Messier's are kept whatever their
// magnitude, and nebulae of no known magnitude when 10' or larger).
constexpr double DEEP_SKY_MAGNITUDE_LIMIT = 13.0;

std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s;
}

// "CANES VENATICI" -> "Canes Venatici".
std::string TitleCase(const std::string& s) {
    std::string out = s;
    bool bStart = true;
    for (char& c : out) {
        if (c == ' ') {
            bStart = true;
            continue;
        }
        if (!bStart && c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        bStart = false;
    }
    return out;
}

std::vector<BscStar> ReadBsc(const std::string& path) {
    std::vector<BscStar> stars;
    for (const std::string& line : Lines(path)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // The designation can hold blanks of its own, so it is cut out by its quotes before the
        // numbers on either side are read with >>. Without a first quote q2 is npos as well, and
        // the line fails the same test.
        const std::size_t q1 = line.find('"');
        const std::size_t q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
        if (q2 == std::string::npos || q2 - q1 - 1 != 10) {
            Fail("unexpected BSC line: " + line);
        }
        BscStar star{};
        std::istringstream head(line.substr(0, q1));
        std::istringstream tail(line.substr(q2 + 1));
        int sao = 0;
        if (!(head >> star.decDeg >> star.raHours >> star.magnitude) ||
            !(tail >> star.hr >> star.hd >> sao)) {
            Fail("unexpected BSC line: " + line);
        }
        star.designation = line.substr(q1 + 1, 10);
        stars.push_back(star);
    }
    return stars;
}

struct NameEntry {
    std::string abbreviation;  // of the constellation
    std::string upperName;
    double raHours;
    double decDeg;
};

// The Western section of cnames.dat: "HHMMSS+DDMMSSAbb NAME".
std::vector<NameEntry> ReadNames(const std::string& path) {
    std::vector<NameEntry> names;
    bool bWestern = false;
    for (const std::string& line : Lines(path)) {
        // A "C " line starts a new section, so entries count only between "C Western" and the next
        // such heading.
        if (line.rfind("C ", 0) == 0) {
            bWestern = Trim(line.substr(2)) == "Western";
            continue;
        }
        if (!bWestern || line.size() < 17) {
            continue;
        }
        NameEntry entry;
        const int h = std::atoi(line.substr(0, 2).c_str());
        const int m = std::atoi(line.substr(2, 2).c_str());
        const int s = std::atoi(line.substr(4, 2).c_str());
        const int dd = std::atoi(line.substr(7, 2).c_str());
        const int dm = std::atoi(line.substr(9, 2).c_str());
        const int ds = std::atoi(line.substr(11, 2).c_str());
        // "103000" gives 10 + 30/60 = 10.5 hours. The sign of the declination is taken from its
        // own column, because -00 read as a number would lose it: "-003000" becomes -0.5 degrees.
        entry.raHours = h + m / 60.0 + s / 3600.0;
        entry.decDeg = (line[6] == '-' ? -1 : 1) * (dd + dm / 60.0 + ds / 3600.0);
        entry.abbreviation = line.substr(13, 3);
        entry.upperName = Trim(line.substr(16));
        // Serpens is one constellation drawn in two parts.
        if (entry.abbreviation == "SCp" || entry.abbreviation == "SCd") {
            entry.abbreviation = "Ser";
        }
        names.push_back(entry);
    }
    return names;
}

// A key for comparing names whatever their case and blanks: "LEO MINOR" and "LeoMinor" both give
// "LEOMINOR".
std::string Squeezed(const std::string& s) {
    std::string out;
    for (const char c : Upper(s)) {
        if (c != ' ') {
            out.push_back(c);
        }
    }
    return out;
}

// The figure file writes some names without their blank ("LeoMinor").
const NameEntry& NameOf(const std::vector<NameEntry>& names, const std::string& fullName) {
    // The first match wins. The result refers into names, which has to outlive it. An unknown name
    // ends the builder, which is why no return follows the loop.
    for (const NameEntry& entry : names) {
        if (Squeezed(entry.upperName) == Squeezed(fullName)) {
            return entry;
        }
    }
    Fail("no constellation named " + fullName);
}

// Brings a difference of right ascensions into (-12, 12], the short way round the circle: from
// 23.5h to 0.5h is -23, which becomes 1.
double WrapHours(double d) {
    while (d > 12) {
        d -= 24;
    }
    while (d <= -12) {
        d += 24;
    }
    return d;
}

// A line starting with ':' names a constellation, and the lines after it are its corners. The
// names have to be read beforehand, since NameOf turns the heading into an abbreviation.
std::vector<Boundary> ReadBoundaries(const std::string& path, const std::vector<NameEntry>& names) {
    std::vector<Boundary> boundaries;
    for (const std::string& line : Lines(path)) {
        if (line.empty()) {
            continue;
        }
        if (line[0] == ':') {
            boundaries.push_back(Boundary{NameOf(names, Trim(line.substr(1))).abbreviation, {}});
            continue;
        }
        if (boundaries.empty()) {
            Fail("boundary point before any constellation");
        }
        std::istringstream fields(line);
        double ra = 0;
        double dec = 0;
        if (!(fields >> ra >> dec)) {
            Fail("unexpected boundary line: " + line);
        }
        boundaries.back().points.emplace_back(ra, dec);
    }
    for (Boundary& b : boundaries) {
        // The signed steps in right ascension add up to 0 for an ordinary polygon and to 24 or -24
        // for one that circles a pole, so 12 separates them. The mean declination then tells north
        // from south; the southern one needs no flag, as a ray going north does leave it.
        double winding = 0;
        double meanDec = 0;
        for (std::size_t i = 0; i < b.points.size(); ++i) {
            const auto& p = b.points[i];
            const auto& q = b.points[(i + 1) % b.points.size()];
            winding += WrapHours(q.first - p.first);
            meanDec += p.second;
        }
        meanDec /= static_cast<double>(b.points.size());
        b.bNorthPole = std::fabs(winding) > 12 && meanDec > 0;
    }
    return boundaries;
}

// Point in a boundary: a ray towards the north pole crosses the boundary an
// odd number of times, except for the polygon that circles the north pole,
// which the ray never leaves.
bool Inside(const Boundary& b, double raHours, double decDeg) {
    int nCrossings = 0;
    for (std::size_t i = 0; i < b.points.size(); ++i) {
        const auto& p = b.points[i];
        const auto& q = b.points[(i + 1) % b.points.size()];
        const double span = WrapHours(q.first - p.first);
        // An edge along an hour circle runs parallel to the ray; skipping it also avoids a
        // division by zero.
        if (span == 0) {
            continue;
        }
        // The fraction of the edge at which the star's right ascension falls: on an edge from
        // 23.5h to 0.5h, a star at 0h gives 0.5 / 1 = 0.5.
        const double t = WrapHours(raHours - p.first) / span;
        // The range is half open, so a corner between two edges running the same way counts once,
        // for the edge that starts there.
        if (t < 0 || t >= 1) {
            continue;
        }
        const double dec = p.second + t * (q.second - p.second);
        if (dec > decDeg) {
            ++nCrossings;
        }
    }
    return ((nCrossings % 2) == 1) != b.bNorthPole;
}

std::string BoundaryAbbreviation(const std::vector<Boundary>& boundaries, double raHours,
                                 double decDeg) {
    // All boundaries are tried at the exact declination first. A point on a border that lands in
    // none of them is tried again 0.0001 degrees to the north, then to the south. The first match
    // in file order wins.
    for (const double nudge : {0.0, 1e-4, -1e-4}) {
        for (const Boundary& b : boundaries) {
            if (Inside(b, raHours, decDeg + nudge)) {
                return b.abbreviation;
            }
        }
    }
    Fail("no boundary holds the star at " + std::to_string(raHours) + "h " +
         std::to_string(decDeg));
}

StarRecord ToRecord(const BscStar& star, const std::string& abbreviation) {
    StarRecord record{};
    std::memcpy(record.abbreviation, abbreviation.data(), 3);
    record.abbreviation[3] = '\0';
    record.ra = star.raHours * sky::RAD_PER_HOUR;
    record.dec = star.decDeg * sky::RAD_PER_DEG;
    record.magnitude = star.magnitude;
    return record;
}

// Binary mode keeps Windows from writing a 0x0A byte as two, which would shift everything after
// it.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        Fail("cannot write " + path);
    }
}

// ---- constellation figures ----

struct Edge {
    int a;  // HD numbers
    int b;
    double faintness;  // magnitude of the fainter end
};

struct FigureSource {
    std::string abbreviation;
    std::vector<Edge> edges;  // in the order the figure file draws them
};

// The figure's lines as few strokes as its shape allows: each connected
// part with k odd-degree stars takes max(1, k/2) strokes. A virtual star
// joined to every odd star makes all degrees even; an Euler circuit through
// it, cut at the virtual star, gives the strokes.
std::vector<std::vector<int>> Strokes(const std::vector<Edge>& edges) {
    constexpr int VIRTUAL = -1;
    struct Arc {
        int to;
        int edge;
    };
    // Each edge is listed at both its ends under one id, an index into all and used, so walking it
    // from either end marks it spent for both.
    std::map<int, std::vector<Arc>> adjacency;
    std::vector<std::pair<int, int>> all;
    std::vector<int> order;  // stars in order of first appearance
    auto addEdge = [&](int a, int b) {
        const int id = static_cast<int>(all.size());
        all.emplace_back(a, b);
        for (int v : {a, b}) {
            if (adjacency.find(v) == adjacency.end()) {
                order.push_back(v);
            }
        }
        adjacency[a].push_back(Arc{b, id});
        adjacency[b].push_back(Arc{a, id});
    };
    for (const Edge& e : edges) {
        addEdge(e.a, e.b);
    }
    // The odd stars are collected before any virtual edge is added, since addEdge changes the
    // degrees and appends to order.
    std::vector<int> odd;
    for (int v : order) {
        if (adjacency[v].size() % 2 == 1) {
            odd.push_back(v);
        }
    }
    for (int v : odd) {
        addEdge(VIRTUAL, v);
    }
    std::vector<bool> used(all.size(), false);
    std::map<int, std::size_t> next;
    std::vector<std::vector<int>> strokes;
    auto circuit = [&](int start) {
        // Hierholzer: the circuit comes out reversed; reversing it back
        // keeps the strokes in drawing order.
        std::vector<int> stack{start};
        std::vector<int> path;
        while (!stack.empty()) {
            const int v = stack.back();
            std::size_t& i = next[v];
            const std::vector<Arc>& arcs = adjacency[v];
            while (i < arcs.size() && used[static_cast<std::size_t>(arcs[i].edge)]) {
                ++i;
            }
            if (i == arcs.size()) {
                // A star joins the path only when no unused arc leaves it. Until then it stays on
                // the stack, so a detour found on the way back is spliced in where it branches
                // off.
                path.push_back(v);
                stack.pop_back();
            } else {
                used[static_cast<std::size_t>(arcs[i].edge)] = true;
                stack.push_back(arcs[i].to);
            }
        }
        std::reverse(path.begin(), path.end());
        std::vector<int> stroke;
        for (int v : path) {
            if (v == VIRTUAL) {
                if (stroke.size() > 1) {
                    strokes.push_back(stroke);
                }
                stroke.clear();
            } else {
                stroke.push_back(v);
            }
        }
        if (stroke.size() > 1) {
            strokes.push_back(stroke);
        }
    };
    if (!odd.empty()) {
        // One circuit covers every part that has an odd star, since the virtual star is joined to
        // all of those.
        circuit(VIRTUAL);
    }
    for (int v : order) {
        // Parts with no odd star are closed circuits of their own.
        for (const Arc& arc : adjacency[v]) {
            // One unused arc is enough to start from: with all degrees even, the circuit takes in
            // the whole part and returns to v, so the search of this star's arcs can stop.
            if (!used[static_cast<std::size_t>(arc.edge)]) {
                circuit(v);
                break;
            }
        }
    }
    return strokes;
}

}  // namespace

// Reads the shared sources first, then writes the star, constellation and named object files, and
// the optional ones last. Fail ends the run where it is called, so files written before that point
// stay on disk.
int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    // Arguments are taken in pairs. The last value of a repeated key wins, and a key at the end
    // without a value is not stored, so a required one is then reported as missing.
    for (int i = 1; i + 1 < argc; i += 2) {
        args[argv[i]] = argv[i + 1];
    }
    for (const char* key : {"--bsc", "--clines", "--cnames", "--cbounds", "--named", "--out"}) {
        if (args.find(key) == args.end()) {
            Fail(std::string("missing ") + key);
        }
    }
    const std::string out = args["--out"];
    const std::vector<BscStar> bsc = ReadBsc(args["--bsc"]);
    const std::vector<NameEntry> names = ReadNames(args["--cnames"]);
    const std::vector<Boundary> boundaries = ReadBoundaries(args["--cbounds"], names);

    // ---- star files ----
    std::vector<std::pair<BscStar, std::string>> north;
    std::vector<std::pair<BscStar, std::string>> south;
    int nFromBoundaries = 0;
    int nDisagree = 0;
    // Every star is looked up in the boundaries, even one whose designation names its
    // constellation, to count the disagreements; a star that no boundary holds therefore ends the
    // build. Declination 0 counts as north.
    for (const BscStar& star : bsc) {
        std::string abbreviation = Trim(star.designation.substr(7, 3));
        const std::string fromBoundary =
            BoundaryAbbreviation(boundaries, star.raHours, star.decDeg);
        if (abbreviation.empty()) {
            abbreviation = fromBoundary;
            ++nFromBoundaries;
        } else if (abbreviation != fromBoundary) {
            ++nDisagree;
        }
        (star.decDeg >= 0 ? north : south).emplace_back(star, abbreviation);
    }
    // The brightest star has the smallest magnitude. The HR number settles ties, because std::sort
    // may leave equal elements in any order.
    auto brightestFirst = [](const auto& x, const auto& y) {
        if (x.first.magnitude != y.first.magnitude) {
            return x.first.magnitude < y.first.magnitude;
        }
        return x.first.hr < y.first.hr;
    };
    std::sort(north.begin(), north.end(), brightestFirst);
    std::sort(south.begin(), south.end(), brightestFirst);
    for (const auto& [list, name] :
         {std::pair{&north, "Reduced50North.ctd"}, std::pair{&south, "Reduced50South.ctd"}}) {
        std::vector<StarRecord> records;
        for (const auto& [star, abbreviation] : *list) {
            records.push_back(ToRecord(star, abbreviation));
        }
        WriteFile(out + "/" + name, EncodeStarFile(records, StarTerminator()));
    }
    std::printf(
        "stars: %zu north, %zu south; %d took their constellation from the boundaries "
        "(%d designated stars lie across a boundary and keep their designation)\n",
        north.size(), south.size(), nFromBoundaries, nDisagree);

    // ---- constellation file ----
    std::map<int, const BscStar*> byHd;
    // emplace keeps the first star when several share an HD number. The pointers lead into bsc,
    // which is const and so keeps its stars in place.
    for (const BscStar& star : bsc) {
        byHd.emplace(star.hd, &star);
    }
    // Both ends of each edge pass through here, and an unknown number ends the builder, so
    // byHd[hd] further down finds an entry instead of inserting a null pointer.
    auto magnitudeOf = [&](int hd) {
        const auto it = byHd.find(hd);
        if (it == byHd.end()) {
            Fail("HD " + std::to_string(hd) + " is not in the star catalogue");
        }
        return it->second->magnitude;
    };
    std::map<std::string, FigureSource> sources;
    {
        bool bWestern = false;
        std::string figureName;
        // The star where the pen stands: an M line moves it, a D line draws from it. It carries
        // over from one figure to the next, so each figure has to begin with an M line.
        int previous = 0;
        std::set<std::pair<int, int>> seen;
        for (const std::string& line : Lines(args["--clines"])) {
            if (line.rfind("C ", 0) == 0) {
                bWestern = Trim(line.substr(2)) == "Western";
                continue;
            }
            if (!bWestern) {
                continue;
            }
            if (line.rfind("#", 0) == 0) {
                if (!Trim(line.substr(1)).empty()) {
                    figureName = Trim(line.substr(1));
                }
                continue;
            }
            if (line.size() < 3 || (line[0] != 'M' && line[0] != 'D')) {
                continue;
            }
            const int hd = std::atoi(line.c_str() + 2);
            if (line[0] == 'D' && previous != 0 && previous != hd) {
                const std::string abbreviation = NameOf(names, figureName).abbreviation;
                // The smaller number comes first, so 100 to 200 and 200 to 100 share a key. A line
                // drawn twice is kept once, for the figure that draws it first.
                const std::pair<int, int> key{std::min(previous, hd), std::max(previous, hd)};
                if (seen.insert(key).second) {
                    FigureSource& source = sources[abbreviation];
                    source.abbreviation = abbreviation;
                    // A larger magnitude is fainter: ends of 2.1 and 4.3 give 4.3.
                    source.edges.push_back(
                        Edge{previous, hd, std::max(magnitudeOf(previous), magnitudeOf(hd))});
                }
            }
            previous = hd;
        }
    }
    std::vector<ConstellationFigure> figures;
    std::vector<const FigureSource*> order;
    std::set<std::string> done;
    // Entries that share an abbreviation make one figure, and the first of them gives the label
    // position.
    for (const NameEntry& entry : names) {
        if (!done.insert(entry.abbreviation).second) {
            continue;
        }
        ConstellationFigure figure;
        figure.abbreviation = entry.abbreviation;
        figure.name = entry.abbreviation == "Ser" ? "Serpens" : TitleCase(entry.upperName);
        figure.label = SkyPoint{entry.raHours * sky::RAD_PER_HOUR, entry.decDeg * sky::RAD_PER_DEG};
        figures.push_back(figure);
    }
    std::sort(
        figures.begin(), figures.end(),
        [](const ConstellationFigure& x, const ConstellationFigure& y) { return x.name < y.name; });
    if (figures.size() != 88) {
        Fail("expected 88 constellations, found " + std::to_string(figures.size()));
    }
    // Leave out the lines that reach the faintest stars until the figures
    // fit the point table, keeping each constellation's brightest line.
    std::vector<double> thresholds;
    // Each distinct faintness is a candidate limit, as a value between two of them would keep the
    // same lines as the lower one. std::unique removes only neighbours, hence the sort before it.
    for (const auto& [abbreviation, source] : sources) {
        for (const Edge& e : source.edges) {
            thresholds.push_back(e.faintness);
        }
    }
    std::sort(thresholds.rbegin(), thresholds.rend());
    thresholds.erase(std::unique(thresholds.begin(), thresholds.end()), thresholds.end());
    double chosen = 0;
    int nPoints = 0;
    std::size_t nLines = 0;
    std::size_t nAllLines = 0;
    // The limits run from the faintest down, so the first that fits keeps the most lines. Every
    // pass rebuilds the counts and strokes from nothing, and the strokes of the last pass are the
    // ones written to the file.
    for (const double limit : thresholds) {
        nPoints = 0;
        nLines = 0;
        nAllLines = 0;
        for (ConstellationFigure& figure : figures) {
            const auto it = sources.find(figure.abbreviation);
            if (it == sources.end()) {
                Fail("no figure for " + figure.abbreviation);
            }
            const std::vector<Edge>& edges = it->second.edges;
            // A source is created together with its first edge, so front() has something to
            // return.
            const Edge* pBrightest = &edges.front();
            for (const Edge& e : edges) {
                if (e.faintness < pBrightest->faintness) {
                    pBrightest = &e;
                }
            }
            std::vector<Edge> kept;
            for (const Edge& e : edges) {
                // The brightest line is recognised by its address, so exactly one escapes the
                // limit even when others are equally faint.
                if (e.faintness <= limit || &e == pBrightest) {
                    kept.push_back(e);
                }
            }
            nLines += kept.size();
            nAllLines += edges.size();
            figure.strokes.clear();
            // Leaving out lines can split a stroke, so the strokes are worked out anew: four stars
            // in a row without the middle line become two strokes of two, still four points.
            for (const std::vector<int>& stroke : Strokes(kept)) {
                std::vector<SkyPoint> points;
                for (int hd : stroke) {
                    const BscStar& star = *byHd[hd];
                    points.push_back(
                        SkyPoint{star.raHours * sky::RAD_PER_HOUR, star.decDeg * sky::RAD_PER_DEG});
                }
                figure.strokes.push_back(points);
            }
            nPoints += ConstellationPointCount(figure);
        }
        if (nPoints <= CConstellationFile::MAX_POINTS) {
            chosen = limit;
            break;
        }
    }
    // nPoints holds the count of the last trial, so being over the maximum here means that even
    // the smallest selection was too large.
    if (nPoints > CConstellationFile::MAX_POINTS) {
        Fail("the figures do not fit the point table");
    }
    int nNameBytes = 0;
    int nStrokes = 0;
    for (const ConstellationFigure& figure : figures) {
        nNameBytes += static_cast<int>(figure.name.size()) + 1;
        nStrokes += static_cast<int>(figure.strokes.size());
    }
    WriteFile(out + "/ConData.ctd", EncodeConstellationFile(figures));
    std::printf(
        "constellations: %zu entries, %d points with markers, %d strokes, %zu of %zu lines "
        "(lines to stars fainter than magnitude %.2f left out), %d name bytes\n",
        figures.size(), nPoints, nStrokes, nLines, nAllLines, chosen, nNameBytes);

    // ---- named objects ----
    std::vector<std::pair<double, NamedObject>> named;
    for (const std::string& line : Lines(args["--named"])) {
        if (Trim(line).empty() || line[0] == '#') {
            continue;
        }
        const std::size_t bar = line.find('|');
        if (bar == std::string::npos) {
            Fail("named star line without '|': " + line);
        }
        const std::string name = Trim(line.substr(0, bar));
        const std::string designation = Trim(line.substr(bar + 1));
        // Components of a double star share one designation: the brightest
        // one carries the name.
        const BscStar* pFound = nullptr;
        for (const BscStar& star : bsc) {
            // The first three characters of the designation are left out, and the rest has to
            // match exactly, inner blanks included. The strict comparison keeps the first of two
            // equally bright stars.
            if (Trim(star.designation.substr(3)) == designation &&
                (pFound == nullptr || star.magnitude < pFound->magnitude)) {
                pFound = &star;
            }
        }
        if (pFound == nullptr) {
            Fail("no star " + designation + " for " + name);
        }
        if (name.size() > 43) {
            Fail("name too long: " + name);
        }
        named.emplace_back(pFound->magnitude, NamedObject{name, pFound->raHours * sky::RAD_PER_HOUR,
                                                          pFound->decDeg * sky::RAD_PER_DEG});
    }
    // A stable sort keeps names of equal magnitude in the order of the source file. The magnitude
    // serves as the sort key and for the printed range, and is dropped from the objects.
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<NamedObject> objects;
    for (const auto& [magnitude, object] : named) {
        objects.push_back(object);
    }
    WriteFile(out + "/Named100.ctd", EncodeNamedObjectFile(objects));
    std::printf("named objects: %zu, magnitudes %.2f to %.2f\n", objects.size(),
                named.front().first, named.back().first);

    // ---- the optional sky data ----
    if (args.count("--ngc") != 0) {
        BuildDeepSky(args["--ngc"], DEEP_SKY_MAGNITUDE_LIMIT, out + "/DeepSky.sky");
    }
    if (args.count("--stars") != 0) {
        std::vector<BrightStar> bright;
        for (const BscStar& star : bsc) {
            bright.push_back({star.raHours, star.decDeg, star.magnitude});
        }
        BuildFaintStars(
            args["--stars"], bright,
            [&boundaries](double raHours, double decDeg) {
                // The same lookup as for the bright stars, so a position that no boundary holds
                // ends the builder here too.
                return BoundaryAbbreviation(boundaries, raHours, decDeg);
            },
            out + "/FaintStars.sky");
    }
    if (args.count("--cities") != 0) {
        BuildPlaces(args["--cities"], out + "/Places.sky");
    }
    return 0;
}
