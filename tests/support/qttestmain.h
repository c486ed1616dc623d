#pragma once
// The main function of a test program that needs a toolkit application,
// always on the offscreen platform.

#include <gtest/gtest.h>

#define STELLARO_QT_TEST_MAIN(ApplicationClass)               \
    int main(int argc, char** argv) {                         \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) { \
            qputenv("QT_QPA_PLATFORM", "offscreen");          \
        }                                                     \
        ApplicationClass application(argc, argv);             \
        ::testing::InitGoogleTest(&argc, argv);               \
        return RUN_ALL_TESTS();                               \
    }
