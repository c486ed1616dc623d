/*
 * Checks how a play script's text becomes a flat list of steps, and how bad text is refused. A
 * step holds its action as a variant and the line it came from. Nesting is kept by indices instead
 * of a tree: a repeat stores the index of its end, and the end stores the index of its repeat.
 * Parsing alone is tested here; no step is played.
 */
#include "player/inputplayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

namespace {

// Indices into steps start at 0 and line numbers at 1, so the menu step is steps[6] with nLine 7.
// The inner repeat at 3 closes at 5 and the outer one at 1 closes at 7; a parser that paired an
// end with the outermost open repeat would fail here.
TEST(PlayScript, ReadsStepsAndNestedRepeats) {
    PlayScript script;
    std::string error;
    ASSERT_TRUE(
        ParsePlayScript("ready\n"
                        "repeat 3   # rounds\n"
                        "  view horizon\n"
                        "  repeat 2s\n"
                        "    drag 1 2 30 -40 7\n"
                        "  end\n"
                        "  menu  Zodiac Symbols \n"
                        "end\n"
                        "zoom out 4\n"
                        "moment 21/12/2026 22:00:00\n"
                        "open find\n"
                        "type  andro meda\n"
                        "find NGC 7000\n",
                        &script, &error))
        << error;
    ASSERT_EQ(script.steps.size(), 13U);
    EXPECT_EQ(std::get<play::Open>(script.steps[10].action).command, Command::Find);
    // The spaces before the text are dropped but the one inside it stays, since the rest of the
    // line is a single argument. The menu text also loses its trailing space.
    EXPECT_EQ(std::get<play::Type>(script.steps[11].action).text, "andro meda");
    EXPECT_EQ(std::get<play::Find>(script.steps[12].action).name, "NGC 7000");
    EXPECT_EQ(std::get<play::Moment>(script.steps[9].action).date, L"21/12/2026");
    EXPECT_EQ(std::get<play::Moment>(script.steps[9].action).time, L"22:00:00");
    auto step = [&script](std::size_t i) -> const PlayAction& { return script.steps[i].action; };
    ASSERT_TRUE(std::holds_alternative<play::Repeat>(step(1)));
    EXPECT_EQ(std::get<play::Repeat>(step(1)).nCount, 3);
    EXPECT_FALSE(std::get<play::Repeat>(step(1)).bSeconds);
    EXPECT_EQ(std::get<play::Repeat>(step(1)).nEnd, 7U);
    EXPECT_EQ(std::get<play::End>(step(7)).nRepeat, 1U);
    EXPECT_EQ(std::get<play::Repeat>(step(3)).nEnd, 5U);
    EXPECT_EQ(std::get<play::Repeat>(step(3)).nCount, 2);
    EXPECT_TRUE(std::get<play::Repeat>(step(3)).bSeconds);  // seconds, not rounds
    EXPECT_EQ(std::get<play::View>(step(2)).view, SkyView::Horizon);
    const play::Drag& drag = std::get<play::Drag>(step(4));
    // Gathered into an array so that one comparison covers the five numbers, including the
    // negative coordinate that a drag may have.
    const int points[5] = {drag.x1, drag.y1, drag.x2, drag.y2, drag.nMoves};
    const int wanted[5] = {1, 2, 30, -40, 7};
    EXPECT_TRUE(std::equal(points, points + 5, wanted));
    EXPECT_EQ(std::get<play::Menu>(step(6)).text, "Zodiac Symbols");
    EXPECT_EQ(script.steps[6].nLine, 7);
    // The direction is a sign, with out as -1; the count is kept apart and stays positive.
    EXPECT_EQ(std::get<play::Zoom>(step(8)).nDirection, -1);
    EXPECT_EQ(std::get<play::Zoom>(step(8)).nCount, 4);
}

TEST(PlayScript, RefusesBadLinesWithTheirNumber) {
    const std::pair<const char*, const char*> rows[] = {
        {"ready\nfly away\n", "line 2: unknown step 'fly'"},
        {"view west\n", "line 1: 'view' takes"},
        {"zoom in 0\n", "line 1: 'zoom' takes a whole number from 1"},
        {"drag 1 2 3\n", "line 1: 'drag' takes X1 Y1 X2 Y2"},
        {"drag 1 2 3 x\n", "line 1: 'drag' takes a whole number"},
        {"wait 99999999999999999999\n", "line 1: 'wait' takes a whole number"},
        {"ready now\n", "line 1: 'ready' takes nothing"},
        {"button\n", "line 1: 'button' takes the text"},
        {"choose  \n", "line 1: 'choose' takes the text"},
        {"type\n", "line 1: 'type' takes a text"},
        {"find \n", "line 1: 'find' takes a text"},
        {"\n\nrepeat 2\nready\n", "line 3: 'repeat' without its 'end'"},
        {"end\n", "line 1: 'end' without its 'repeat'"},
        {"repeat s\nend\n", "line 1: 'repeat' takes a number"},
        {"moment 30/02/2026 22:00:00\n", "line 1: 'moment' takes a universal date and time"},
        {"moment 21/12/2026\n", "line 1: 'moment' takes a universal date and time"},
    };
    for (const auto& [text, message] : rows) {
        PlayScript script;
        std::string error;
        EXPECT_FALSE(ParsePlayScript(text, &script, &error)) << text;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(error.rfind(message, 0), 0U) << error;
    }
    PlayScript script;
    std::string error;
    // A file that cannot be read has no line to blame, so the error names the path instead, and
    // here the whole text is compared.
    EXPECT_FALSE(LoadPlayScript("/nonexistent/soak.play", &script, &error));
    EXPECT_EQ(error, "cannot read /nonexistent/soak.play");
}

}  // namespace
