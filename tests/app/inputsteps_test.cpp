#include "app/inputsteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Whole notches give a step each, parts of a notch add up, the direction
// follows the sign.
TEST(WheelSteps, WholeNotchesInEitherDirection) {
    const struct {
        std::vector<int> deltas;
        std::vector<int> steps;
    } rows[] = {
        {{120, 120, -120}, {1, 1, -1}},
        {{40, 40, 40, 40}, {0, 0, 1, 0}},  // a touchpad's thirds of a notch
        {{360}, {3}},
        {{-60, -60, 60}, {0, -1, 0}},
        {{100, -100}, {0, 0}},
    };
    for (const auto& row : rows) {
        CWheelSteps wheel;
        std::vector<int> steps;
        for (const int delta : row.deltas) {
            steps.push_back(wheel.Add(delta));
        }
        EXPECT_EQ(steps, row.steps);
    }
}

// A step each time the fingers' distance passes half again (or two thirds)
// of where the last step left it; nothing before a start or for nonsense.
TEST(PinchSteps, StepsAtEachRatioFromTheLastStep) {
    CPinchSteps pinch;
    EXPECT_EQ(pinch.Update(100), 0);  // not begun
    pinch.Begin(40);
    EXPECT_TRUE(pinch.Active());
    EXPECT_EQ(pinch.Update(56), 0);  // each step the square root of 2 from the last
    EXPECT_EQ(pinch.Update(57), 1);
    EXPECT_EQ(pinch.Update(79), 0);
    EXPECT_EQ(pinch.Update(81), 1);
    EXPECT_EQ(pinch.Update(39), -2);  // straight back: two steps out
    EXPECT_EQ(pinch.Update(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(pinch.Update(0), 0);
    EXPECT_EQ(pinch.Update(1e300), 8);  // at most eight steps at once
    pinch.End();
    EXPECT_FALSE(pinch.Active());
    EXPECT_EQ(pinch.Update(500), 0);
}

}  // namespace
