// The screen's density in a test program, and the expectation that goes with
// it. Programs that depend on the density run once at the prefix's 96 dpi
// and once at 192 dpi (tests/CMakeLists.txt); a test gives its value for
// each, worked out by hand, and the run picks the one of its density.
#pragma once

#include <windows.h>

#include <stdexcept>

// Logical pixels per inch of the screen, as every window of the program sees.
inline int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// `at96` at 96 dpi, `at192` at 192 dpi. Any other density has no expectation
// written down: the test fails rather than compare with a guess.
template <typename T>
T AtDensity(T at96, T at192) {
    const int dpi = ScreenDpi();
    if (dpi == 96) return at96;
    if (dpi == 192) return at192;
    throw std::runtime_error("no expectation written for this density");
}
