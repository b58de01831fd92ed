// Measuring meter values and their short texts.
#include "EmulatorPower.h"
#include "MeterValues.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <malloc.h>
#include <stdint.h>
#include <stdlib.h>
#include <string>
#include <wchar.h>

namespace {

const int64_t kUnknownBatteryValue = 0x00000000FFFFFFFFll;
// Written before a call, to see what the call leaves alone.
const int32_t kUntouchedPercent = -12345;
const int64_t kUntouchedValue = 0x5A5A5A5A5A5All;

class MeterValueTest : public ::testing::Test {
  protected:
    struct Reading {
        int32_t percent = kUntouchedPercent;
        int64_t value = kUntouchedValue;
    };
    static Reading Measure(int32_t kind, int32_t remainder, const wchar_t* path = nullptr) {
        Reading r;
        MeterValue(&r.percent, &r.value, kind, remainder, path);
        return r;
    }

    EmulatorPower power_;
};

// ---------------------------------------------------------------- batteries

struct BatteryCase {
    int32_t kind;
    int32_t remainder;
    DWORD acLine;        // 0 battery, 1 external power, 255 unknown
    DWORD mainPercent;   // 0xFFFFFFFF: not set, the host's reading shows
    DWORD backupPercent; // 0xFFFFFFFF: not set, unknown
    int32_t expected;
};

const DWORD kNotSet = 0xFFFFFFFF;

const BatteryCase kBatteryCases[] = {
    {0, 1, 0, 80, kNotSet, 80},    // what is left
    {0, 0, 0, 80, kNotSet, 20},    // what is used
    {0, 1, 1, 80, kNotSet, -80},   // on external power
    {0, 0, 1, 80, kNotSet, -20},
    {0, 1, 255, 80, kNotSet, 80},  // line state unknown: not external power
    {0, 1, 0, 0, kNotSet, 0},
    {0, 0, 0, 0, kNotSet, 100},
    {0, 1, 0, 100, kNotSet, 100},
    {0, 1, 0, 101, kNotSet, 255},  // above 100: unknown
    {0, 1, 1, 255, kNotSet, 255},  // unknown stays unknown on external power
    {0, 0, 1, 255, kNotSet, 255},
    {1, 1, 0, 80, 30, 30},         // the backup battery has its own level
    {1, 0, 1, 80, 30, -70},
    {1, 1, 0, 80, kNotSet, 255},   // no backup battery unless one is set
};

TEST_F(MeterValueTest, BatteryPercentFollowsLevelRemainderAndExternalPower) {
    for (const BatteryCase& c : kBatteryCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " remainder " << c.remainder << " line " << c.acLine
                                        << " main " << c.mainPercent << " backup " << c.backupPercent);
        power_.Clear();
        power_.Set(L"ACLineStatus", c.acLine);
        if (c.mainPercent != kNotSet) power_.Set(L"BatteryLifePercent", c.mainPercent);
        if (c.backupPercent != kNotSet) power_.Set(L"BackupBatteryLifePercent", c.backupPercent);
        const Reading r = Measure(c.kind, c.remainder);
        EXPECT_EQ(r.percent, c.expected);
        EXPECT_EQ(r.value, kUnknownBatteryValue);
    }
}

TEST_F(MeterValueTest, BatteryValueIsUnknownEvenWithBatteryTimes) {
    power_.SetBattery(50, false);
    power_.Set(L"BatteryLifeTime", 7200);
    power_.Set(L"BatteryFullLifeTime", 14400);
    const Reading r = Measure(0, 1);
    EXPECT_EQ(r.percent, 50);
    EXPECT_EQ(r.value, kUnknownBatteryValue);
}

TEST_F(MeterValueTest, FailingPowerStatusLeavesBatteryUnknownAndValueUntouched) {
    power_.SetBattery(50, false);
    power_.Set(L"Fail", 1);
    for (int32_t kind : {0, 1}) {
        const Reading r = Measure(kind, 1);
        EXPECT_EQ(r.percent, 255) << "kind " << kind;
        EXPECT_EQ(r.value, kUntouchedValue) << "kind " << kind;
    }
}

// ---------------------------------------------------------------- memory and storage

// Memory and disk figures are the machine's own, and other programs take and
// give back memory and disk space while a test runs. Two readings taken just
// before and just after a measurement bracket it only when the figures move
// one way in between: a large block freed and taken again (a compiler's, a
// linker's output) can move them back and forth by hundreds of megabytes in
// that moment. So the bracket is widened by this much on each side; it stays
// far smaller than the gap between the used and the free part that a
// measurement reporting the wrong one would show.
const uint64_t kMovingBytes = 512ull << 20;

// The readings before and after, as a range of bytes and a range of
// percents, each widened by what the machine may have moved meanwhile.
struct Bracket {
    int64_t lowBytes, highBytes;
    int32_t lowPercent, highPercent;
};

Bracket Widened(uint64_t bytesA, uint64_t bytesB, int32_t percentA, int32_t percentB, uint64_t total) {
    Bracket b;
    const uint64_t low = std::min(bytesA, bytesB), high = std::max(bytesA, bytesB);
    b.lowBytes = (int64_t)(low > kMovingBytes ? low - kMovingBytes : 0);
    b.highBytes = (int64_t)(high + kMovingBytes);
    // The moved bytes as a share of the total, rounded up, and one more for
    // the truncation of each percent.
    const int32_t movingPercent = (int32_t)((kMovingBytes * 100 + total - 1) / total) + 1;
    b.lowPercent = std::min(percentA, percentB) - movingPercent;
    b.highPercent = std::max(percentA, percentB) + movingPercent;
    return b;
}

void ExpectWithin(int32_t percent, int64_t value, const Bracket& b) {
    EXPECT_GE(percent, b.lowPercent);
    EXPECT_LE(percent, b.highPercent);
    EXPECT_GE(value, b.lowBytes);
    EXPECT_LE(value, b.highBytes);
}

TEST_F(MeterValueTest, MemoryReportsLoadAndBytesOfGlobalMemoryStatus) {
    for (int32_t remainder : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "remainder " << remainder);
        MEMORYSTATUS before = {}, after = {};
        before.dwLength = after.dwLength = sizeof(MEMORYSTATUS);
        GlobalMemoryStatus(&before);
        const Reading r = Measure(2, remainder);
        GlobalMemoryStatus(&after);

        const uint64_t total = before.dwTotalPhys;
        ASSERT_EQ(before.dwTotalPhys, after.dwTotalPhys);
        ASSERT_GT(total, 0u);
        const int32_t loadBefore = (int32_t)before.dwMemoryLoad, loadAfter = (int32_t)after.dwMemoryLoad;
        if (remainder) {
            ExpectWithin(r.percent, r.value,
                         Widened(before.dwAvailPhys, after.dwAvailPhys, 100 - loadBefore, 100 - loadAfter, total));
        } else {
            ExpectWithin(r.percent, r.value,
                         Widened(total - before.dwAvailPhys, total - after.dwAvailPhys, loadBefore, loadAfter, total));
        }
    }
}

struct Disk {
    uint64_t total = 0;
    uint64_t free = 0;
};

Disk DiskOf(const wchar_t* path) {
    ULARGE_INTEGER available, total, free;
    Disk d;
    if (GetDiskFreeSpaceExW(path, &available, &total, &free)) {
        d.total = total.QuadPart;
        d.free = free.QuadPart;
    }
    return d;
}

// Checks a storage reading against the disk as it was just before and just
// after it.
void ExpectStorageReading(int32_t percent, int64_t value, int32_t remainder, const Disk& before, const Disk& after) {
    ASSERT_GT(before.total, 0u);
    ASSERT_EQ(before.total, after.total);
    const uint64_t total = before.total;
    const int32_t shareBefore = (int32_t)(before.free * 100 / total), shareAfter = (int32_t)(after.free * 100 / total);
    if (remainder) {
        ExpectWithin(percent, value, Widened(before.free, after.free, shareBefore, shareAfter, total));
    } else {
        ExpectWithin(percent, value,
                     Widened(total - before.free, total - after.free, 100 - shareBefore, 100 - shareAfter, total));
    }
}

TEST_F(MeterValueTest, StorageOfAFolderMatchesItsDisk) {
    TempFolder folder;
    for (int32_t remainder : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "remainder " << remainder);
        const Disk before = DiskOf(folder.path().c_str());
        const Reading r = Measure(3, remainder, folder.path().c_str());
        const Disk after = DiskOf(folder.path().c_str());
        ExpectStorageReading(r.percent, r.value, remainder, before, after);
    }
}

TEST_F(MeterValueTest, InternalCardEmptyAndNoPathMeasureTheOwnStorage) {
    const wchar_t* const paths[] = {nullptr, L"", L"Internal Card"};
    for (const wchar_t* path : paths) {
        SCOPED_TRACE(testing::Message() << "path " << (path ? path : L"(none)"));
        const Disk before = DiskOf(nullptr);
        const Reading r = Measure(3, 1, path);
        const Disk after = DiskOf(nullptr);
        ExpectStorageReading(r.percent, r.value, 1, before, after);
    }
}

TEST_F(MeterValueTest, StorageThatIsNoFolderIsUnknown) {
    TempFolder folder;
    const std::wstring file = folder.File(L"card.txt");
    ASSERT_TRUE(WriteBytes(file, {1, 2, 3}));
    const std::wstring missing = folder.File(L"Storage Card");
    for (const std::wstring& path : {missing, file}) {
        SCOPED_TRACE(testing::Message() << "path " << path);
        for (int32_t remainder : {0, 1}) {
            const Reading r = Measure(3, remainder, path.c_str());
            EXPECT_EQ(r.percent, 255);
            EXPECT_EQ(r.value, -1);
        }
    }
}

// A card is named by its folder below the device's root, which is the root
// of the system drive here; a bare name never reads the current folder.
TEST_F(MeterValueTest, StorageOfABareNameMeasuresTheCardBelowTheRoot) {
    wchar_t windows[MAX_PATH];
    ASSERT_GE(GetSystemWindowsDirectoryW(windows, MAX_PATH), 3u);
    const std::wstring root = std::wstring(windows, 2) + L"\\";
    const std::wstring card = L"Meter Card " + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(GetTickCount());
    const std::wstring cardFolder = root + card;
    wchar_t current[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, current), 0u);
    const std::wstring besideUs = std::wstring(current) + L"\\" + card;
    ASSERT_NE(besideUs, cardFolder) << "the test needs a current folder other than the root";
    for (int32_t remainder : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "remainder " << remainder);
        // Only below the current folder: no card.
        ASSERT_TRUE(CreateDirectoryW(besideUs.c_str(), nullptr));
        Reading r = Measure(3, remainder, card.c_str());
        RemoveDirectoryW(besideUs.c_str());
        EXPECT_EQ(r.percent, 255);
        EXPECT_EQ(r.value, -1);
        // Below the root: that folder's disk.
        ASSERT_TRUE(CreateDirectoryW(cardFolder.c_str(), nullptr));
        const Disk before = DiskOf(cardFolder.c_str());
        r = Measure(3, remainder, card.c_str());
        const Disk after = DiskOf(cardFolder.c_str());
        RemoveDirectoryW(cardFolder.c_str());
        ExpectStorageReading(r.percent, r.value, remainder, before, after);
    }
    // A name too long for any folder below the root reads as no card.
    const std::wstring tooLong(MAX_PATH, L'x');
    const Reading r = Measure(3, 1, tooLong.c_str());
    EXPECT_EQ(r.percent, 255);
    EXPECT_EQ(r.value, -1);
}

// The storage figures are real whatever the battery says.
TEST_F(MeterValueTest, StorageDoesNotDependOnTheBattery) {
    TempFolder folder;
    const wchar_t* path = folder.path().c_str();
    for (bool failing : {false, true}) {
        SCOPED_TRACE(testing::Message() << (failing ? "power status fails" : "battery unknown"));
        power_.Clear();
        power_.Set(L"BatteryLifePercent", 255);
        if (failing) power_.Set(L"Fail", 1);
        const Disk before = DiskOf(path);
        const Reading r = Measure(3, 1, path);
        const Disk after = DiskOf(path);
        ExpectStorageReading(r.percent, r.value, 1, before, after);
    }
}

TEST_F(MeterValueTest, UnknownKindsAndMissingResultsWriteNothing) {
    for (int32_t kind : {-1, 4, 255}) {
        const Reading r = Measure(kind, 1);
        EXPECT_EQ(r.percent, kUntouchedPercent) << "kind " << kind;
        EXPECT_EQ(r.value, kUntouchedValue) << "kind " << kind;
    }
    int32_t percent = kUntouchedPercent;
    int64_t value = kUntouchedValue;
    MeterValue(nullptr, &value, 2, 1, nullptr);
    MeterValue(&percent, nullptr, 2, 1, nullptr);
    EXPECT_EQ(percent, kUntouchedPercent);
    EXPECT_EQ(value, kUntouchedValue);
}

// ---------------------------------------------------------------- texts

struct TextCase {
    int32_t kind;
    int32_t percentFlag;
    int64_t value;
    const wchar_t* expected; // null: no text
};

const TextCase kTextCases[] = {
    // Percent texts, whatever the kind.
    {0, 1, 80, L"80%"},
    {0, 1, -80, L"80%"}, // on external power
    {2, 1, 0, L"0%"},
    {3, 1, 100, L"100%"},
    {3, 1, -100, L"100%"},
    {7, 1, 50, L"50%"},
    {0, 1, 101, nullptr},
    {0, 1, -101, nullptr},
    {0, 1, 255, nullptr}, // unknown
    {0, 1, 0x0000000100000050ll, nullptr}, // high half positive
    {0, 1, INT64_MIN, nullptr},
    // Battery times in seconds.
    {0, 0, 0x00000000FFFFFFFFll, nullptr}, // unknown
    {1, 0, 0x00000000FFFFFFFFll, nullptr},
    {0, 0, 59, nullptr}, // under a minute
    {0, 0, 60, L"1M"},
    {0, 0, 3600, L"60M"},
    {0, 0, 3660, L"1H"},
    {1, 0, 7199, L"1H"},
    {0, 0, 7200, L"2H"},
    {0, 0, -150, L"2M"}, // on external power
    {1, 0, -36000, L"10H"},
    // Bytes, in the first unit from Tb down in which the amount is at least
    // 0.1. The limits: 0.1 x 2^10 = 102.4, 0.1 x 2^20 = 104857.6,
    // 0.1 x 2^30 = 107374182.4, 0.1 x 2^40 = 109951162777.6 bytes.
    {2, 0, 0, L"0.0b"},
    {2, 0, 51, L"51.0b"},
    {2, 0, 52, L"52.0b"},   // 0.0508Kb, printed 0.1, is still below 0.1
    {2, 0, 100, L"100.0b"},
    {2, 0, 102, L"102.0b"}, // 0.0996Kb
    {2, 0, 103, L"0.1Kb"},  // 0.1006Kb
    {3, 0, 1024, L"1.0Kb"},
    {2, 0, 104857, L"102.4Kb"}, // 0.099999Mb
    {2, 0, 104858, L"0.1Mb"},
    {2, 0, 5ll << 20, L"5.0Mb"},
    {3, 0, 50ll << 20, L"50.0Mb"},
    {2, 0, 60ll << 20, L"60.0Mb"},  // 0.0586Gb
    {3, 0, 102ll << 20, L"102.0Mb"},
    {3, 0, 107374182, L"102.4Mb"},  // 0.0999999996Gb
    {3, 0, 107374183, L"0.1Gb"},
    {3, 0, 3ll << 29, L"1.5Gb"},
    {3, 0, 51ll << 30, L"51.0Gb"},
    {3, 0, 52ll << 30, L"52.0Gb"},
    {3, 0, 85ll << 30, L"85.0Gb"},  // 0.083Tb
    {3, 0, 109951162777ll, L"102.4Gb"},
    {3, 0, 109951162778ll, L"0.1Tb"},
    {2, 0, 2ll << 40, L"2.0Tb"},
    {2, 0, INT64_MAX, L"8388608.0Tb"},
    {3, 0, -1, nullptr},
    {2, 0, INT64_MIN, nullptr},
    // Other kinds have no value text.
    {4, 0, 100, nullptr},
    {-1, 0, 100, nullptr},
};

TEST(MeterValue2StrTest, TextsOfPercentsTimesAndBytes) {
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " percent " << c.percentFlag << " value " << c.value);
        wchar_t* text = MeterValue2Str(c.kind, c.percentFlag, c.value);
        if (!c.expected) {
            EXPECT_EQ(text, nullptr) << (text ? text : L"");
        } else if (text == nullptr) {
            ADD_FAILURE() << "no text, expected " << c.expected;
        } else {
            EXPECT_STREQ(text, c.expected);
            // Exactly the text and its terminator, from the C runtime's heap.
            EXPECT_EQ(_msize(text), (wcslen(c.expected) + 1) * sizeof(wchar_t));
        }
        free(text);
    }
}

} // namespace
