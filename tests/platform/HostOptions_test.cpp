// The Today host's command line.
#include "HostOptions.h"

#include <gtest/gtest.h>

namespace {

// Feeds argument lists to ParseHostOptions and compares the HostOptions it returns. Usable options
// must arrive without a complaint; an unusable one must leave its default and add exactly one
// complaint, while the options after it are still read. Each test walks a table of rows, so a new
// case is normally one more row.
TEST(HostOptions, ReadsEachOptionInBothForms) {
    const struct {
        std::vector<std::wstring> arguments;
        std::wstring screenshot, wallpaper, itemsKey;
    } cases[] = {
        {{}, L"", L"", L""},
        {{L"--screenshot", L"C:\\a b\\shot.png"}, L"C:\\a b\\shot.png", L"", L""},
        {{L"--screenshot=shot.png"}, L"shot.png", L"", L""},
        {{L"--wallpaper", L"w.jpg", L"--items-key", L"Software\\Test\\Items"}, L"", L"w.jpg", L"Software\\Test\\Items"},
        {{L"--items-key=Software\\X", L"--wallpaper=a=b.png"}, L"", L"a=b.png", L"Software\\X"},
        // The last of a repeated option counts.
        {{L"--wallpaper", L"one.png", L"--wallpaper", L"two.png"}, L"", L"two.png", L""},
    };
    // Paths may hold an equals sign: "--wallpaper=a=b.png" is split at the first one and gives
    // "a=b.png".
    for (const auto& c : cases) {
        const HostOptions options = ParseHostOptions(c.arguments);
        EXPECT_EQ(options.screenshot, c.screenshot);
        EXPECT_EQ(options.wallpaper, c.wallpaper);
        EXPECT_EQ(options.itemsKey, c.itemsKey);
        EXPECT_TRUE(options.complaints.empty());
    }
}

TEST(HostOptions, IgnoresWhatItCannotUseAndSaysSo) {
    // An unknown option takes no value with it: after "--dpi", "--screenshot" is still read as an
    // option and gets "s.png".
    const struct {
        std::vector<std::wstring> arguments;
        size_t complaints;
        std::wstring screenshot;  // what is still taken
    } cases[] = {
        {{L"--dpi", L"--screenshot", L"s.png"}, 1, L"s.png"},
        {{L"stray"}, 1, L""},
        {{L"--screenshot"}, 1, L""},                      // no value at the end
        {{L"--screenshot="}, 1, L""},                     // empty value
        {{L"--screenshotx=s.png"}, 1, L""},               // not the option's name
        {{L"--items-key", L"\\Leading"}, 1, L""},         // not a relative key path
        {{L"--items-key", L"Trailing\\"}, 1, L""},
        {{L"--items-key", L"Two\\\\Separators"}, 1, L""},
        {{L"--items-key", std::wstring(256, L'k')}, 1, L""},  // a key name over 255 characters
        {{L"--wallpaper", std::wstring(40000, L'w'), L"--screenshot", L"s.png"}, 1, L"s.png"},
    };
    for (const auto& c : cases) {
        const HostOptions options = ParseHostOptions(c.arguments);
        // Every row needs at least one argument, because the first one labels a failure. It is cut
        // to 40 characters, as one row holds a value of 40000.
        EXPECT_EQ(options.complaints.size(), c.complaints) << c.arguments[0].substr(0, 40);
        EXPECT_EQ(options.screenshot, c.screenshot) << c.arguments[0].substr(0, 40);
        // No row here carries a usable key or wallpaper, so both must stay empty throughout.
        EXPECT_TRUE(options.itemsKey.empty());
        EXPECT_TRUE(options.wallpaper.empty());
    }
}

TEST(HostOptions, TheRefreshIntervalIsTwoSecondsUnlessAUsableOneIsGiven) {
    // The limits 50 and 60000 are themselves accepted. 4294967546 is 2^32 + 250, so cut to 32 bits
    // it would pass as 250.
    const struct {
        std::vector<std::wstring> arguments;
        unsigned interval;
        size_t complaints;
    } cases[] = {
        {{}, 2000, 0},
        {{L"--refresh-ms", L"250"}, 250, 0},
        {{L"--refresh-ms=50"}, 50, 0},
        {{L"--refresh-ms", L"60000"}, 60000, 0},
        {{L"--refresh-ms", L"49"}, 2000, 1},      // below the smallest
        {{L"--refresh-ms", L"60001"}, 2000, 1},   // above the largest
        {{L"--refresh-ms", L"4294967546"}, 2000, 1},  // would wrap around in 32 bits
        {{L"--refresh-ms", L"-300"}, 2000, 1},
        {{L"--refresh-ms", L"2e3"}, 2000, 1},
        {{L"--refresh-ms", L" 300"}, 2000, 1},
        {{L"--refresh-ms"}, 2000, 1},
    };
    for (const auto& c : cases) {
        const HostOptions options = ParseHostOptions(c.arguments);
        // The first row has no arguments, and back() on an empty vector is undefined.
        const std::wstring shown = c.arguments.empty() ? L"" : c.arguments.back();
        EXPECT_EQ(options.refreshInterval, c.interval) << shown;
        EXPECT_EQ(options.complaints.size(), c.complaints) << shown;
    }
}

TEST(HostOptions, AValueThatLooksLikeAnOptionIsStillTheValue) {
    // The wallpaper takes the next argument whatever it looks like, so no screenshot option is
    // left to read.
    const HostOptions options = ParseHostOptions({L"--wallpaper", L"--screenshot"});
    EXPECT_EQ(options.wallpaper, L"--screenshot");
    EXPECT_TRUE(options.screenshot.empty());
}

}  // namespace
