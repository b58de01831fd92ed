// A run meant for one density (QOP_TEST_DPI, set by tests/CMakeLists.txt for
// the 192-dpi runs) fails at once when the screen has another: otherwise the
// 96-dpi expectations would pass again under the 192-dpi run's name.
#include "Density.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(DensityOfTheRun, IsTheOneTheRunWasStartedFor) {
    const char* wanted = std::getenv("QOP_TEST_DPI");
    const int expected = wanted && *wanted ? std::atoi(wanted) : 96;
    EXPECT_EQ(ScreenDpi(), expected) << "the screen's density is not the run's";
}
