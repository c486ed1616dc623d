#include "engine/yieldcounter.h"

#include <gtest/gtest.h>

namespace {

int g_nYields = 0;
void CountYield() {
    ++g_nYields;
}

// One counter for every star of the thread's life: the yields fall after
// every 101 stars, whatever the passes in between.
TEST(YieldCounter, YieldsAfterEvery101StarsAcrossPasses) {
    g_nYields = 0;
    CYieldCounter counter(&CountYield);
    for (int i = 0; i < 100; ++i) {
        counter.Tick();
    }
    EXPECT_EQ(g_nYields, 0);
    counter.Tick();  // the 101st
    EXPECT_EQ(g_nYields, 1);
    EXPECT_EQ(counter.Left(), 100);
    // A pass of 150 stars and one of 53: 303 stars in all, three yields.
    for (int i = 0; i < 150; ++i) {
        counter.Tick();
    }
    for (int i = 0; i < 52; ++i) {
        counter.Tick();
    }
    EXPECT_EQ(g_nYields, 3);
    EXPECT_EQ(counter.Left(), 100);
}

}  // namespace
