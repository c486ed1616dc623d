#include "projection/skyprojection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "base/horizontal.h"
#include "base/numeric.h"
#include "base/skyconstants.h"
#include "catalogue/catalogues.h"
#include "catalogue/faintstarfile.h"
#include "catalogue/starfile.h"
#include "engine/schedulethread.h"
#include "platform/widetext.h"
#include "projection/viewtable.h"
#include "settings/skysettings.h"
#include "support/allpasses.h"
#include "support/testsky.h"
#include "support/testsupport.h"

namespace {

StarRecord Star(double ra, double dec, double magnitude = 1.0) {
    StarRecord star{};
    star.ra = ra;
    star.dec = dec;
    star.magnitude = magnitude;
    return star;
}

std::vector<ProjectedStar> Walk(CSkyProjection& buffer) {
    std::vector<ProjectedStar> stars;
    ProjectedStar star;
    for (bool b = buffer.FirstVisible(&star); b; b = buffer.NextVisible(&star)) {
        stars.push_back(star);
    }
    return stars;
}

// The one split of an angle into degrees and minutes that every position and
// coordinate text uses: truncated, never rounded, of the magnitude.
TEST(SplitDegreesMinutes, TruncatesTheMagnitude) {
    struct Row {
        double degrees;
        int nDegrees;
        double minutes;
        bool bNegative;
    };
    const Row rows[] = {
        {51.48166666666667, 51, 28.9, false}, {-33.5, 33, 30.0, true}, {-0.5, 0, 30.0, true},
        {179.99999, 179, 59.9994, false},     {-0.0, 0, 0.0, false},   {0.0, 0, 0.0, false},
        {-89.999999, 89, 59.99994, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.degrees);
        const DegreesMinutes dm = SplitDegreesMinutes(row.degrees * sky::RAD_PER_DEG);
        EXPECT_EQ(dm.degrees, row.nDegrees);
        EXPECT_NEAR(dm.minutes, row.minutes, 1e-6);
        EXPECT_EQ(dm.bNegative, row.bNegative);
    }
    // Far beyond any angle: held, never undefined.
    EXPECT_EQ(SplitDegreesMinutes(1e300).degrees, INT32_MAX);
    EXPECT_EQ(SplitDegreesMinutes(-1e300).degrees, INT32_MAX);
    EXPECT_EQ(SplitDegreesMinutes(std::nan("")).degrees, 0);
}

TEST(SkyProjection, GreyLevels) {
    const std::pair<double, std::uint32_t> rows[] = {
        {-1.46, 255},
        {0.0, 219},
        {1.0, 194},
        {5.0, 94},
        {8.75, 0},
        // A damaged record's magnitude beyond any scale: the low byte of the
        // saturated 255 - trunc(...), computed without overflow.
        {-1e300, (255U - 0x80000000U) & 0xFFU},
        {1e300, (255U - 0x7FFFFFFFU) & 0xFFU}};
    for (const auto& [magnitude, grey] : rows) {
        EXPECT_EQ(CSkyProjection::GreyLevel(magnitude), grey) << magnitude;
    }
    CSkyProjection buffer(10);
    buffer.BeginPass();
    buffer.ProjectEquatorial(Star(0, 0, 0.0));
    buffer.EndPass();
    EXPECT_EQ(Walk(buffer)[0].color, 219U + 256U * 219U + 65536U * 219U);
}

TEST(SkyProjection, ThresholdWalkAndEmptyPass) {
    CSkyProjection buffer(10);
    buffer.BeginPass();
    for (const double magnitude : {-1.46, 0.0, 5.0, 8.0}) {
        buffer.ProjectEquatorial(Star(1, 0.5, magnitude));
    }
    buffer.EndPass();
    EXPECT_EQ(Walk(buffer).size(), 4U);
    buffer.m_nThreshold = 255;
    EXPECT_EQ(Walk(buffer).size(), 1U);  // only magnitude -1.46 or brighter
    buffer.m_nThreshold = 100;
    EXPECT_EQ(Walk(buffer).size(), 2U);
    buffer.BeginPass();
    buffer.EndPass();
    ProjectedStar star;
    EXPECT_FALSE(buffer.FirstVisible(&star));
    EXPECT_FALSE(buffer.NextVisible(&star));
}

TEST(SkyProjection, MapCoordinatesOfTheStaticViews) {
    CSkyProjection buffer(10);  // 240 x 268 until told otherwise
    buffer.BeginPass();
    buffer.ProjectEquatorial(Star(0, 0));
    buffer.ProjectEquatorial(Star(2.0, sky::PI / 2));
    buffer.ProjectPolarNorth(Star(0.7, 0));
    buffer.ProjectPolarNorth(Star(2.9, 0));
    buffer.ProjectPolarSouth(Star(1.3, -sky::PI / 2));
    buffer.EndPass();
    const std::vector<ProjectedStar> stars = Walk(buffer);
    ASSERT_EQ(stars.size(), 5U);
    EXPECT_EQ(stars[0].x, 128 * 240);
    EXPECT_EQ(stars[0].y, 64 * 268);
    EXPECT_EQ(stars[1].y, 0);
    for (int i : {2, 3}) {  // the equator lies on the circle of radius W64
        EXPECT_NEAR(std::hypot(stars[i].x, stars[i].y), 64 * 240, 1.5);
    }
    EXPECT_EQ(stars[4].x, 0);
    EXPECT_EQ(stars[4].y, 0);
}

TEST(SkyProjection, AStarFarBeyondEveryMapStaysOffIt) {
    CSkyProjection buffer(10);
    buffer.BeginPass();
    buffer.ProjectEquatorial(Star(-1e300, 1e300));
    buffer.ProjectEquatorial(Star(1e300, -1e300));
    buffer.EndPass();
    const std::vector<ProjectedStar> stars = Walk(buffer);
    ASSERT_EQ(stars.size(), 2U);
    EXPECT_EQ(stars[0].x, INT32_MAX);  // 128 W - INT32_MIN, held to the range
    EXPECT_EQ(stars[0].y, 64 * 268 - INT32_MAX);
    EXPECT_EQ(stars[1].x, 128 * 240 - INT32_MAX);
    EXPECT_EQ(stars[1].y, INT32_MAX);
}

TEST(SkyProjection, SkyAndHorizonKeepWhatIsUp) {
    CSkySettings settings;
    // Observer on the equator, sidereal time 0: a star at RA 0 culminates, and
    // its declination is its zenith distance.
    settings.m_dLatitude = 0.0;
    settings.m_dSiderealTime = 0.0;
    CSkyProjection sky(10);
    CSkyProjection horizon(10);
    sky.BeginPass(settings.CurrentObserver());
    horizon.BeginPass(settings.CurrentObserver());
    // 45 degrees up; just below the horizon (-0.00005 rad); one degree below.
    for (const double altitudeDeg : {45.0, -0.00005 / sky::RAD_PER_DEG, -1.0}) {
        // On the meridian due south at the given altitude: dec = -(90 - alt).
        const StarRecord star = Star(0, -(90 - altitudeDeg) * sky::RAD_PER_DEG);
        sky.ProjectSky(star);
        horizon.ProjectHorizon(star);
    }
    sky.EndPass();
    horizon.EndPass();
    EXPECT_EQ(Walk(sky).size(), 1U);      // never on or below the horizon
    EXPECT_EQ(Walk(horizon).size(), 2U);  // down to -0.0001 rad
    settings.SetLatitude(51, 28.9, L'N');
}

TEST(SkyProjection, CapacityIsNeverPassed) {
    CSkyProjection buffer(3);
    buffer.BeginPass();
    for (int i = 0; i < 10; ++i) {
        buffer.ProjectEquatorial(Star(i * 0.1, 0));
    }
    buffer.EndPass();
    EXPECT_EQ(buffer.PublishedCount(), 3);
    EXPECT_EQ(Walk(buffer).size(), 3U);
}

// The Sky and Horizon passes store, for every bundled star, exactly what the
// direct formulas give: altitude and azimuth from HorizontalOf, then the
// view's own map (read at each star, as the passes once did). With and
// without the declination memo, in a first pass and in a repeated one
// (which takes the memo), for observers from pole to pole.
TEST(SkyProjection, SkyAndHorizonPassesMatchTheDirectFormulasOnTheBundledStars) {
    CSkySettings settings;
    std::vector<StarRecord> stars;
    for (const char* name : {"Reduced50North.ctd", "Reduced50South.ctd"}) {
        const CStarFile table(Utf8ToWide(BundledCatalogue(name)).c_str());
        ASSERT_GT(table.RecordCount(), 0) << name;
        AppendTableRecords(table, &stars);
    }
    auto entry = [](std::int32_t x, std::int32_t y, double magnitude) {
        const std::uint32_t g = CSkyProjection::GreyLevel(magnitude);
        return ProjectedStar{x, y, g + 256 * g + 65536 * g, 0};  // the source is not compared
    };
    auto same = [](const std::vector<ProjectedStar>& a, const std::vector<ProjectedStar>& b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](const auto& p, const auto& q) {
                   return p.x == q.x && p.y == q.y && p.color == q.color;
               });
    };
    const std::pair<int, int> sizes[] = {{240, 268}, {320, 188}};
    CStarMemo skyMemo(2 * CStarFile::MAX_RECORDS);
    CStarMemo horizonMemo(2 * CStarFile::MAX_RECORDS);
    int nCases = 0;
    for (const double latitude : {-89.99, -33.9, 0.0, 51.48, 89.99}) {
        for (const double theta : {0.0, 1.1, 2.9, 4.4, 6.2}) {
            for (const auto& [w, hgt] : sizes) {
                settings.m_dLatitude = latitude * sky::RAD_PER_DEG;
                settings.m_dSiderealTime = theta;
                std::vector<ProjectedStar> sky;
                std::vector<ProjectedStar> horizon;
                const double w64 = 64.0 * w;
                const double w128 = 128.0 * w;
                for (const StarRecord& star : stars) {
                    const auto [h, A] = HorizontalOf(settings.CurrentObserver(), star.ra, star.dec);
                    const double rho = w64 - w128 * h * sky::INV_PI;
                    if (std::fabs(rho) < w64 && sky.size() < 6000) {
                        sky.push_back(entry(TruncToInt32(std::sin(A) * rho),
                                            TruncToInt32(std::cos(A) * rho), star.magnitude));
                    }
                    if (h > -0.0001 && horizon.size() < 6000) {
                        horizon.push_back(entry(TruncToInt32(A * 4096.0), TruncToInt32(h * 4096.0),
                                                star.magnitude));
                    }
                }
                // Without a memo, with one each, and with one shared as in the
                // engine (the Horizon pass then takes the Sky pass's work);
                // each kept from the observer before, then taken again.
                for (int nArrangement = 0; nArrangement < 3; ++nArrangement) {
                    CStarMemo* pSkyMemo = nArrangement == 0 ? nullptr : &skyMemo;
                    CStarMemo* pHorizonMemo = nArrangement == 0   ? nullptr
                                              : nArrangement == 1 ? &horizonMemo
                                                                  : &skyMemo;
                    CSkyProjection skyBuffer(6000, pSkyMemo);
                    CSkyProjection horizonBuffer(6000, pHorizonMemo);
                    skyBuffer.SetSize(w, hgt);
                    horizonBuffer.SetSize(w, hgt);
                    for (int pass = 0; pass < 2; ++pass) {
                        skyBuffer.BeginPass(settings.CurrentObserver());
                        for (const StarRecord& star : stars) {
                            skyBuffer.ProjectSky(star);
                        }
                        skyBuffer.EndPass();
                        horizonBuffer.BeginPass(settings.CurrentObserver());
                        for (const StarRecord& star : stars) {
                            horizonBuffer.ProjectHorizon(star);
                        }
                        horizonBuffer.EndPass();
                        EXPECT_TRUE(same(Walk(skyBuffer), sky))
                            << latitude << " " << theta << " " << w << " memo " << nArrangement;
                        EXPECT_TRUE(same(Walk(horizonBuffer), horizon))
                            << latitude << " " << theta << " " << w << " memo " << nArrangement;
                        ++nCases;
                    }
                }
            }
        }
    }
    EXPECT_EQ(nCases, 5 * 5 * 2 * 3 * 2);
    settings.SetLatitude(51, 28.9, L'N');
}

// The routine for many points (an observer's frame taken once) gives the
// bits of the routine for one observer, through latitude changes, and the
// bounded form leaves out exactly the points whose altitude's sine is at
// most the bound.
TEST(Horizontal, FrameAndBoundGiveTheBitsOfTheOneRoutine) {
    int nLeftOut = 0;
    for (const double latitude : {-0.9, 0.0, 0.9, 1.5707}) {
        const Observer observer{latitude, 2.5};
        const ObserverFrame frame = ObserverFrame::Of(observer);
        for (int i = 0; i < 4000; ++i) {
            const double ra = i * 0.0157;
            const double dec = -1.5 + (i % 400) * 0.0075 + (i % 3 == 0 ? 1e-9 * i : 0.0);
            const auto [h, A] = HorizontalOf(observer, ra, dec);
            const auto [h2, A2] = HorizontalOf(frame, ra, dec);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(h), std::bit_cast<std::uint64_t>(h2));
            ASSERT_EQ(std::bit_cast<std::uint64_t>(A), std::bit_cast<std::uint64_t>(A2));
            const std::optional<HorizontalPoint> above = HorizontalAbove(frame, ra, dec, 0.0);
            EXPECT_EQ(above.has_value(), h > 0) << ra << " " << dec;  // asin keeps the sign
            if (above) {
                EXPECT_EQ(std::bit_cast<std::uint64_t>(h),
                          std::bit_cast<std::uint64_t>(above->altitude));
                EXPECT_EQ(std::bit_cast<std::uint64_t>(A),
                          std::bit_cast<std::uint64_t>(above->azimuth));
            } else {
                ++nLeftOut;
            }
        }
    }
    EXPECT_GT(nLeftOut, 1000);
}

// The engine writes passes while the interface walks: each walk sees one
// complete pass, never a mix and never more than that pass wrote.
TEST(SkyProjection, WalksDuringPassesSeeWholePasses) {
    CSkyProjection buffer(400);
    std::atomic<bool> bStop{false};
    std::thread engine([&] {
        // Passes until the walks have seen enough of them.
        for (int pass = 1; !bStop.load(); ++pass) {
            buffer.BeginPass();
            const int n = 100 + pass % 300;
            for (int i = 0; i < n; ++i) {
                // Every star of pass k shares the right ascension k: one x per pass.
                buffer.ProjectEquatorial(Star((pass % 600) * 0.01, 0.1 * (i % 7)));
            }
            buffer.EndPass();
        }
    });
    int nWalks = 0;
    int nMixed = 0;
    std::set<double> passesSeen;  // each pass's one x
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((nWalks < 3000 || passesSeen.size() < 2) &&
           std::chrono::steady_clock::now() < deadline) {
        const std::vector<ProjectedStar> stars = Walk(buffer);
        ++nWalks;
        for (const ProjectedStar& star : stars) {
            if (star.x != stars.front().x) {
                ++nMixed;
                break;
            }
        }
        if (!stars.empty()) {
            EXPECT_GE(stars.size(), 100U);
            EXPECT_LT(stars.size(), 400U);
            passesSeen.insert(stars.front().x);
        }
    }
    bStop = true;
    engine.join();
    EXPECT_EQ(nMixed, 0);
    EXPECT_GT(passesSeen.size(), 1U);  // the walks ran while the passes were written
}

// A picture takes the newest pass with the frame it was computed for: while
// the engine publishes pass after pass, each with its own frame, the walk
// of the pass taken shows that pass's stars and no other's.
TEST(SkyProjection, ThePassTakenComesWithItsOwnFrame) {
    CSkyProjection buffer(400);
    std::atomic<bool> bStop{false};
    std::thread engine([&] {
        for (int pass = 1; !bStop.load(); ++pass) {
            SkyFrame frame;
            frame.moment.dayNumber = pass % 600;
            buffer.BeginPass();
            for (int i = 0; i < 100 + pass % 300; ++i) {
                buffer.ProjectEquatorial(Star((pass % 600) * 0.01, 0.1 * (i % 7)));
            }
            buffer.EndPass(frame);
        }
    });
    // The x of a pass's stars, by the pass number its frame carries.
    CSkyProjection reference(400);
    std::map<double, std::int32_t> xOfPass;
    for (int pass = 0; pass < 600; ++pass) {
        reference.BeginPass();
        reference.ProjectEquatorial(Star(pass * 0.01, 0.0));
        reference.EndPass();
        xOfPass[pass] = Walk(reference).front().x;
    }
    int nPictures = 0;
    int nMismatched = 0;
    std::set<double> framesSeen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((nPictures < 3000 || framesSeen.size() < 2) &&
           std::chrono::steady_clock::now() < deadline) {
        const SkyFrame frame = buffer.TakeNewestPass();
        ProjectedStar star;
        for (bool b = buffer.FirstOfLastWalk(&star); b; b = buffer.NextVisible(&star)) {
            if (star.x != xOfPass[frame.moment.dayNumber]) {
                ++nMismatched;
                break;
            }
        }
        framesSeen.insert(frame.moment.dayNumber);
        ++nPictures;
    }
    bStop = true;
    engine.join();
    EXPECT_EQ(nMismatched, 0) << "of " << nPictures;
    EXPECT_GT(framesSeen.size(), 1U);
}

}  // namespace

namespace {

// A star file of nStars bright stars spread over one hemisphere, and its
// terminator, as the format lays it out.
std::wstring WriteFullStarFile(const CTempFolder& folder, const std::string& name, int nStars,
                               bool bNorth) {
    std::vector<char> bytes{static_cast<char>(STAR_FILE_MAGIC)};
    const auto record = [&bytes](double magnitude, double ra, double dec, const char* abbr) {
        for (const double v : {magnitude, ra, dec}) {
            const auto bits = std::bit_cast<std::array<char, 8>>(v);
            bytes.insert(bytes.end(), bits.begin(), bits.end());
        }
        bytes.insert(bytes.end(), abbr, abbr + 3);
    };
    for (int i = 0; i < nStars; ++i) {
        const double u = (i + 0.5) / nStars;  // even in sin(dec) over the hemisphere
        const double dec = std::asin(bNorth ? u : -u);
        record(1.0, std::fmod(i * 2.399963, sky::TWO_PI), dec, "Ori");
    }
    record(STAR_TERMINATOR_MAGNITUDE, 0, 0, "XXX");
    const std::string path = folder.File(name);
    WriteTextFile(path, std::string(bytes.begin(), bytes.end()));
    return Utf8ToWide(path);
}

// Two star files at the format's limit: every record reaches every view's
// buffer, none is cut off by a fixed capacity.
TEST(SkyProjection, EveryStarOfFullTablesReachesEveryView) {
    CTempFolder folder;
    constexpr int STARS = CStarFile::MAX_RECORDS - 2;  // 9198, and the terminator
    TestSky sky;
    sky.catalogues.northStars =
        std::make_unique<CStarFile>(WriteFullStarFile(folder, "north.ctd", STARS, true).c_str());
    sky.catalogues.southStars =
        std::make_unique<CStarFile>(WriteFullStarFile(folder, "south.ctd", STARS, false).c_str());
    const CStarFile& north = *sky.catalogues.northStars;
    const CStarFile& south = *sky.catalogues.southStars;
    ASSERT_EQ(north.RecordCount(), STARS);
    ASSERT_EQ(south.RecordCount(), STARS);
    sky.buffers.FitToTables(&north, &south);
    sky.settings.SetLatitude(51, 28.9, L'N');
    ComputeSkyNow(sky.Objects());
    const Observer observer = sky.settings.CurrentObserver();
    int nUp = 0;
    int nOnHorizon = 0;
    for (const CStarFile* pTable : {&north, &south}) {
        StarRecord star;
        int nCursor = pTable->GetFirstStar(&star);
        do {
            const double h = HorizontalOf(observer, star.ra, star.dec).altitude;
            nUp += h > 0 ? 1 : 0;
            nOnHorizon += h > -0.0001 ? 1 : 0;
        } while (pTable->GetNextStar(&nCursor, &star));
    }
    EXPECT_GT(nUp, 9000);  // more than the Sky buffer's fixed 6000
    const int expected[SKY_VIEW_COUNT] = {2 * (STARS + 1), STARS + 1, STARS + 1, nUp, nOnHorizon};
    for (int v = 0; v < SKY_VIEW_COUNT; ++v) {
        EXPECT_EQ(sky.buffers.All()[static_cast<std::size_t>(v)]->PublishedCount(), expected[v])
            << "view " << v;
    }
}

// The faint stars follow the tables' walk in every pass, at their own
// places, down to the threshold and no further: the tiles a pass reads lose
// no star that the whole file would give, the vectors of the Sky and
// Horizon passes put each where the tables' routines would, and the
// tables' stars stay as they were.
TEST(SkyProjection, FaintStarsFollowTheTablesToTheThreshold) {
    CTempFolder folder;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<FaintStar> faint;
    faint.reserve(4000);
    for (int i = 0; i < 4000; ++i) {
        faint.push_back({unit(random) * 2 * sky::PI, std::asin(2 * unit(random) - 1),
                         static_cast<std::int16_t>(500 + unit(random) * 420), 0, "Lyr"});
    }
    const std::vector<std::uint8_t> bytes = EncodeFaintStarFile(CStarTiling::Even(5), faint, {});
    WriteTextFile(folder.File("FaintStars.sky"), std::string(bytes.begin(), bytes.end()));

    TestSky sky;
    sky.catalogues.northStars =
        std::make_unique<CStarFile>(Utf8ToWide(BundledCatalogue("Reduced50North.ctd")).c_str());
    sky.catalogues.southStars =
        std::make_unique<CStarFile>(Utf8ToWide(BundledCatalogue("Reduced50South.ctd")).c_str());
    sky.settings.SetLatitude(51, 28.9, L'N');
    const auto walks = [&sky] {
        std::array<std::vector<ProjectedStar>, SKY_VIEW_COUNT> all;
        for (int v = 0; v < SKY_VIEW_COUNT; ++v) {
            CSkyProjection& buffer = *sky.buffers.All()[static_cast<std::size_t>(v)];
            buffer.m_nThreshold = 0;  // the whole pass
            all[static_cast<std::size_t>(v)] = Walk(buffer);
        }
        return all;
    };
    ComputeSkyNow(sky.Objects());
    const auto before = walks();

    ASSERT_TRUE(sky.catalogues.ReadFaintStars(folder.Path()).empty());
    const CFaintStarFile& file = *sky.catalogues.faintStars;
    ASSERT_EQ(file.Stars().size(), faint.size());
    sky.buffers.FitToTables(sky.catalogues.northStars.get(), sky.catalogues.southStars.get(),
                            file.Stars().size());
    const std::int32_t threshold = static_cast<std::int32_t>(CSkyProjection::GreyLevel(8.0));
    sky.buffers.SetThreshold(threshold);
    ComputeSkyNow(sky.Objects());
    const auto after = walks();

    // Each faint star that one pass of its own would keep, by view.
    const Observer observer = sky.settings.CurrentObserver();
    for (int v = 0; v < SKY_VIEW_COUNT; ++v) {
        SCOPED_TRACE(testing::Message() << "view " << v);
        const SkyView view = static_cast<SkyView>(v);
        const std::vector<ProjectedStar>& was = before[static_cast<std::size_t>(v)];
        const std::vector<ProjectedStar>& now = after[static_cast<std::size_t>(v)];
        ASSERT_GE(now.size(), was.size());
        for (std::size_t i = 0; i < was.size(); ++i) {
            ASSERT_EQ(std::memcmp(&now[i], &was[i], sizeof(ProjectedStar)), 0) << i;
        }
        std::map<std::int32_t, ProjectedStar> expected;
        for (std::size_t i = 0; i < file.Stars().size(); ++i) {
            const FaintStar& f = file.Stars()[i];
            if (!CSkyProjection::BrightEnough(f.Magnitude(), threshold) ||
                (view == SkyView::PolarNorth && f.dec < 0) ||
                (view == SkyView::PolarSouth && f.dec >= 0)) {
                continue;
            }
            CSkyProjection alone(1);
            alone.SetSize(sky.buffers.Of(view).m_nWidth, sky.buffers.Of(view).m_nHeight);
            alone.BeginPass(observer);
            alone.SetSource(FAINT_SOURCE_BASE + static_cast<std::int32_t>(i));
            (alone.*RowOf(view).pass)(Star(f.ra, f.dec, f.Magnitude()));
            alone.EndPass();
            ProjectedStar p;
            if (alone.FirstVisible(&p)) {
                expected[p.source] = p;
            }
        }
        EXPECT_GT(expected.size(), 300U);
        std::map<std::int32_t, ProjectedStar> got;
        for (std::size_t i = was.size(); i < now.size(); ++i) {
            ASSERT_GE(now[i].source, FAINT_SOURCE_BASE);
            got[now[i].source] = now[i];
        }
        ASSERT_EQ(got.size(), now.size() - was.size()) << "each faint star once";
        ASSERT_EQ(got.size(), expected.size());
        // The sphere charts take them by the tables' routines; Sky and
        // Horizon by their vectors, the same points to a map unit.
        const int nSlack = IsSphereChart(view) ? 0 : 1;
        for (const auto& [source, p] : expected) {
            ASSERT_EQ(got.count(source), 1U) << source;
            const ProjectedStar& g = got[source];
            EXPECT_LE(std::abs(g.x - p.x), nSlack) << source;
            EXPECT_LE(std::abs(g.y - p.y), nSlack) << source;
            EXPECT_EQ(g.color, p.color) << source;
        }
        // What a tap on one names: the faint star, of its constellation.
        StarRecord star{};
        const std::int32_t source = got.begin()->first;
        ASSERT_TRUE(StarOfPass(sky.catalogues, view, source, &star));
        const FaintStar& f = file.Stars()[static_cast<std::size_t>(source - FAINT_SOURCE_BASE)];
        EXPECT_EQ(star.ra, f.ra);
        EXPECT_EQ(star.magnitude, f.Magnitude());
        EXPECT_STREQ(star.abbreviation, "Lyr");
        EXPECT_FALSE(StarOfPass(sky.catalogues, view,
                                FAINT_SOURCE_BASE + static_cast<std::int32_t>(faint.size()),
                                &star));
    }

    // A threshold above every faint star: the passes are the tables' alone.
    sky.buffers.SetThreshold(static_cast<std::int32_t>(CSkyProjection::GreyLevel(4.9)));
    ComputeSkyNow(sky.Objects());
    for (CSkyProjection* pBuffer : sky.buffers.All()) {
        pBuffer->m_nThreshold = 0;
        for (const ProjectedStar& p : Walk(*pBuffer)) {
            EXPECT_LT(p.source, FAINT_SOURCE_BASE);
        }
    }
}

TEST(SkyProjection, BrightEnoughKeepsTheGreyLevelsUnwrapped) {
    const struct {
        double magnitude;
        std::int32_t threshold;
        bool bEnough;
    } rows[] = {
        {8.0, 19, true},  {8.0, 20, false}, {8.74, 1, true},          {8.78, 0, true},
        {8.79, 0, false}, {8.99, 0, false}, {-1.46, 255, true},       {-1.51, 0, false},
        {5.0, 94, true},  {5.0, 95, false}, {std::nan(""), 0, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CSkyProjection::BrightEnough(row.magnitude, row.threshold), row.bEnough)
            << row.magnitude << " " << row.threshold;
    }
}

}  // namespace
