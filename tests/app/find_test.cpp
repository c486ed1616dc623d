// "stellaro find": an object found by name and described for a moment and
// a place, over the staged installation's catalogues and sky data.

#include <gtest/gtest.h>

#include "app/findcommand.h"
#include "app/programobjects.h"
#include "app/rendercommand.h"
#include "app/startoptions.h"
#include "support/stagedsettings.h"

namespace {

// The arguments come in by value, so putting "find" in slot 0, where a command line has its
// command, leaves the caller's list alone. The parser's own result is handed back.
bool ParseFind(std::vector<const char*> args, FindOptions* pOptions, std::string* pError) {
    args.insert(args.begin(), "find");
    return ParseFindOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()),
                            pOptions, pError);
}

TEST(FindOptions, TakesTheNameWordsAndTheMoment) {
    FindOptions options;
    std::string error;
    // The options stand between the two words of the name on purpose: the words left over are
    // joined with one space, in order. A latitude is one argument, spaces included, and is enough
    // to set bPlace without a longitude.
    ASSERT_TRUE(ParseFind({"Andromeda", "--date", "26/12/2026", "Galaxy", "--lat", "51 28.6 N"},
                          &options, &error))
        << error;
    EXPECT_EQ(options.name, "Andromeda Galaxy");
    EXPECT_EQ(options.date, L"26/12/2026");
    EXPECT_TRUE(options.bPlace);
    // The messages are compared whole. The second row shows that an option's value is not taken
    // for the name.
    const std::vector<std::pair<std::vector<const char*>, const char*>> bad = {
        {{}, "find needs the name of what to find"},
        {{"--date", "26/12/2026"}, "find needs the name of what to find"},
        {{"M31", "--zoom", "3"}, "unknown option --zoom"},
        {{"M31", "--time", "25:00:00"}, "--time takes a universal time as HH:MM:SS"},
    };
    for (const auto& [args, message] : bad) {
        // Fresh options for each row, so nothing parsed from one row can reach the next; error is
        // shared, so each refusal has to overwrite it.
        FindOptions rejected;
        EXPECT_FALSE(ParseFind(args, &rejected, &error));
        EXPECT_EQ(error, message);
    }
}

class FindTest : public ::testing::Test {
  protected:
    // Fills in by hand a fixed moment and place, 51°28.6′ N on the zero meridian, so that the
    // altitudes and risings expected below do not depend on the clock.
    static FindOptions At(const char* name) {
        FindOptions options;
        options.name = name;
        options.date = L"26/12/2026";
        options.time = L"22:00:00";
        options.bPlace = true;
        options.nLatDegrees = 51;
        options.dLatMinutes = 28.6;
        options.latLetter = L'N';
        options.nLonDegrees = 0;
        options.dLonMinutes = 0;
        options.lonLetter = L'W';
        return options;
    }
    CProgramObjects m_objects;
    CTempFolder m_folder;
    // Must stay declared after m_folder and m_objects: it is built from both, and members are
    // constructed in order of declaration and destroyed in reverse.
    CStagedSettings m_staged{m_folder, m_objects.Settings()};
};

TEST_F(FindTest, DescribesWhatItFindsAndNamesWhatItDoesNot) {
    struct Case {
        const char* name;
        // Only these leading lines are compared, so a row may stop early, as Jupiter's does before
        // its changing position.
        std::vector<std::string> lines;  // the first lines of the description
    } cases[] = {
        {"M31",
         {"M 31 (NGC 224, Andromeda Galaxy, PGC 2557, UGC 454)", "  kind: galaxy",
          "  right ascension 0h42m44s, declination +41°16′ (J2000)", "  magnitude 4.36",
          "  altitude +52°, azimuth 277° (from the north through the east), at 26/12/2026 "
          "22:00:00 UT"}},
        {"NGC 7000",
         {"NGC 7000 (North America Nebula)", "  kind: nebula",
          "  right ascension 20h59m17s, declination +44°32′ (J2000)"}},
        {"Betelgeuse",
         {"Betelgeuse (α Ori)", "  kind: star",
          "  right ascension 5h55m10s, declination +7°24′ (J2000)", "  magnitude 0.45"}},
        {"Jupiter", {"Jupiter", "  kind: planet"}},
        {"Orion", {"Orion (Ori)", "  kind: constellation"}},
        // Below the horizon of the place at that moment: when it rises.
        {"Acrux", {"Acrux (α2 Cru)", "  kind: star"}},  // as the star table designates it
    };
    for (const Case& c : cases) {
        std::string text;
        std::string error;
        ASSERT_TRUE(FindInSky(m_objects, At(c.name), &text, &error)) << c.name << ": " << error;
        EXPECT_EQ(error, "") << c.name;
        std::vector<std::string> lines;
        // Each line, the last included, has to end in a newline: for "a\nb\n", from goes 0, 2, 4,
        // and 4 is the size, which ends the loop.
        for (std::size_t from = 0; from < text.size();) {
            const std::size_t end = text.find('\n', from);
            lines.push_back(text.substr(from, end - from));
            from = end + 1;
        }
        // Stops the test before lines[i] could be read past the end.
        ASSERT_GE(lines.size(), c.lines.size()) << text;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(lines[i], c.lines[i]) << c.name;
        }
    }
    std::string text;
    std::string error;
    // Being below the horizon still counts as found. At latitude 51.5° N nothing south of about
    // declination −38.5° rises, and Acrux lies near −63°.
    EXPECT_TRUE(FindInSky(m_objects, At("Acrux"), &text, &error));
    EXPECT_NE(text.find("below the horizon, and it does not rise within a day"), std::string::npos)
        << text;
    // At 22:00 UT in December the Sun has set here but rises next morning, which gives the other
    // wording; the length of the wait is left unchecked.
    EXPECT_TRUE(FindInSky(m_objects, At("Sun"), &text, &error));
    EXPECT_NE(text.find("below the horizon; it rises in "), std::string::npos) << text;
    EXPECT_FALSE(FindInSky(m_objects, At("Xyzzy"), &text, &error));
    EXPECT_EQ(error, "nothing in the sky is called \"Xyzzy\"");
}

// render --center: the chart of a name that names something is made; of one
// that names nothing, refused with the name.
TEST_F(FindTest, RenderCentresOnlyOnWhatItFinds) {
    RenderOptions options;
    // Assigns only the MomentOptions part of what At returns, leaving the fields that belong to
    // RenderOptions itself untouched.
    static_cast<MomentOptions&>(options) = At("");
    options.nView = 0;
    options.output = "unused.png";
    RenderedChart chart;
    std::string error;
    options.center = "M31";
    EXPECT_TRUE(RenderChart(m_objects, options, &chart, &error)) << error;
    EXPECT_EQ(chart.image.width(), 240);
    options.center = "Xyzzy";
    // The chart is the one already used for M31, so the refusal is judged by the result and the
    // message, which matches that of FindInSky.
    EXPECT_FALSE(RenderChart(m_objects, options, &chart, &error));
    EXPECT_EQ(error, "nothing in the sky is called \"Xyzzy\"");
}

}  // namespace
