/*
 * Checks how colour values are resolved, looked up in a table, copied into a fill and loaded from
 * the registry. A value with its top bit set refers to a system colour and other values are
 * colours themselves; GetShellColor resolves a table entry this way and ThemeFill writes the
 * result into a FillColor. The first tests use a table in memory. Those built on LoadSysColorsTest
 * change a real key under HKEY_LOCAL_MACHINE, so they need write access to it and must not run in
 * parallel. LoadSysColors hands over a table that the caller releases with free.
 */
#include "ShellColors.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>
#include <vector>

namespace {

// --- Resolving colours without the registry ------------------------------------

TEST(ResolveColor, PlainColoursPassThrough) {
    // The last two have bits set in the high byte but not the top bit, so they must come back
    // whole, not cut to 24 bits.
    const ColorValue values[] = {0, 0x00123456u, 0x00FFFFFFu, 0x7FFFFFFFu, 0x01000000u};
    for (ColorValue v : values)
        EXPECT_EQ(ResolveColor(v), v) << std::hex << v;
}

TEST(ResolveColor, SystemBitLooksUpTheSystemColour) {
    // The expected colours are asked from the system at run time, so the test does not depend on
    // the colour scheme in use.
    for (int index = 0; index <= 30; index++) {
        EXPECT_EQ(ResolveColor(0x80000000u | (ColorValue)index), (ColorValue)GetSysColor(index)) << index;
    }
    // All 31 low bits make the index, even where the system has no such colour.
    EXPECT_EQ(ResolveColor(0x80000105u), (ColorValue)GetSysColor(0x105));
    // An index cut to 16 bits would look up colour 5 here.
    EXPECT_EQ(ResolveColor(0x80010005u), (ColorValue)GetSysColor(0x10005));
}

// Plain colours alternate with references to system colours 5 and 15, so the lookups cover both
// kinds.
const ColorValue kTable[] = {0x00010203u, 0x80000005u, 0x00A0B0C0u, 0x8000000Fu};
const int32_t kCount = 4;

TEST(GetShellColor, EntriesResolvedAndOutOfRangeGivesBlack) {
    EXPECT_EQ(GetShellColor(kTable, kCount, 0), 0x00010203u);
    EXPECT_EQ(GetShellColor(kTable, kCount, 1), (ColorValue)GetSysColor(5));
    EXPECT_EQ(GetShellColor(kTable, kCount, 2), 0x00A0B0C0u);
    EXPECT_EQ(GetShellColor(kTable, kCount, 3), (ColorValue)GetSysColor(15));
    EXPECT_EQ(GetShellColor(kTable, kCount, kCount), 0u) << "index equal to the count";
    EXPECT_EQ(GetShellColor(kTable, kCount, 100), 0u);
    EXPECT_EQ(GetShellColor(kTable, kCount, -1), 0u);
    EXPECT_EQ(GetShellColor(nullptr, 0, 0), 0u) << "an empty table";
    EXPECT_EQ(GetShellColor(kTable, 2, 2), 0u) << "the count bounds the table, not its storage";
}

TEST(ThemeFill, SetsBlueGreenRedAndKeepsTheTransparency) {
    struct Case {
        int32_t index;
        ColorValue expected;
    };
    // Index 9 is past the end of the table and gives black, which is still written into the fill.
    const Case cases[] = {{0, 0x00010203u}, {1, (ColorValue)GetSysColor(5)}, {2, 0x00A0B0C0u}, {9, 0u}};
    for (const Case& c : cases) {
        // The colour bytes start non-zero, so a channel left unwritten would show, above all where
        // black is expected.
        FillColor fill = {0x11, 0x22, 0x33, 0x5A};
        EXPECT_EQ(ThemeFill(kTable, kCount, c.index, &fill), c.expected) << c.index;
        EXPECT_EQ(fill.red, GetRValue(c.expected)) << c.index;
        EXPECT_EQ(fill.green, GetGValue(c.expected)) << c.index;
        EXPECT_EQ(fill.blue, GetBValue(c.expected)) << c.index;
        EXPECT_EQ(fill.transparency, 0x5A) << c.index;
    }
    // Byte order in memory is blue, green, red, transparency; the colour
    // 0x00A0B0C0 is red C0, green B0, blue A0.
    FillColor fill = {0, 0, 0, 0xEE};
    ThemeFill(kTable, kCount, 2, &fill);
    // Reads the struct as raw bytes, which pins the order in memory and not just the field names.
    const uint8_t* bytes = (const uint8_t*)&fill;
    EXPECT_EQ(bytes[0], 0xA0);
    EXPECT_EQ(bytes[1], 0xB0);
    EXPECT_EQ(bytes[2], 0xC0);
    EXPECT_EQ(bytes[3], 0xEE);
}

// --- Reading the table from the registry ----------------------------------------

const wchar_t kColorKey[] = L"Software\\Microsoft\\Color";

// The tests own the colour key while they run: whatever was there is saved
// first and put back afterwards, and a key that did not exist is removed.
class LoadSysColorsTest : public ::testing::Test {
  protected:
    // A saved registry value with its type and raw bytes, so that it can be put back unchanged
    // whatever its type.
    struct Value {
        std::wstring name;
        DWORD type;
        std::vector<uint8_t> data;
    };

    // Saves the values, then empties the key, so each test starts with a key that is present and
    // has no values.
    void SetUp() override {
        HKEY key;
        existed_ = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kColorKey, 0, KEY_READ, &key) == ERROR_SUCCESS;
        if (existed_) {
            for (DWORD i = 0;; i++) {
                wchar_t name[256];
                // The name length is in characters and is overwritten by the call, so it has to be
                // set again in each round.
                DWORD nameLength = 256, type = 0, size = 0;
                // Asks for the size of the data but not the data itself, which is read by name
                // once a buffer of that size exists.
                LONG result = RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, &size);
                if (result != ERROR_SUCCESS) break;
                Value value{name, type, std::vector<uint8_t>(size)};
                DWORD readSize = size;
                RegQueryValueExW(key, name, nullptr, nullptr,
                                 value.data.empty() ? nullptr : value.data.data(), &readSize);
                saved_.push_back(value);
            }
            RegCloseKey(key);
        }
        ClearKey();
    }

    void TearDown() override {
        // Also creates the key again if the test deleted it, so both paths below start from an
        // empty key that exists.
        ClearKey();
        if (!existed_) {
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, kColorKey);
            return;
        }
        HKEY key = OpenForWriting();
        for (const Value& v : saved_) {
            RegSetValueExW(key, v.name.c_str(), 0, v.type, v.data.data(), (DWORD)v.data.size());
        }
        RegCloseKey(key);
    }

    // Creates the key if it is missing and opens it otherwise. The caller closes the handle.
    HKEY OpenForWriting() {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kColorKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        return key;
    }

    // Leaves the key present and without values.
    void ClearKey() {
        HKEY key = OpenForWriting();
        for (;;) {
            wchar_t name[256];
            DWORD nameLength = 256;
            // Index 0 is read every time because the remaining values move down after a deletion;
            // counting upwards would skip some.
            if (RegEnumValueW(key, 0, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            // Without this exit, a value that cannot be deleted would be found again forever.
            if (RegDeleteValueW(key, name) != ERROR_SUCCESS) break;
        }
        RegCloseKey(key);
    }

    // Writes the bytes under the given type; the size is in bytes and need not be a multiple of
    // four.
    void SetBinary(const wchar_t* name, const void* data, DWORD size, DWORD type = REG_BINARY) {
        HKEY key = OpenForWriting();
        EXPECT_EQ(RegSetValueExW(key, name, 0, type, (const BYTE*)data, size), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    void SetTable(const std::vector<ColorValue>& colors) {
        SetBinary(L"SHColor", colors.data(), (DWORD)(colors.size() * 4));
    }

    // Calls LoadSysColors, checks that the count and the pointer agree, and returns the entries as
    // a copy after freeing the table. An empty result must come with a null pointer.
    std::vector<ColorValue> Load(LONG* result = nullptr) {
        // Neither start value is a valid result, so an output that LoadSysColors leaves unwritten
        // is noticed.
        int32_t count = -1;
        ColorValue* table = (ColorValue*)1;
        const LONG r = LoadSysColors(&count, &table);
        if (result) *result = r;
        EXPECT_GE(count, 0);
        std::vector<ColorValue> colors;
        if (count > 0) {
            EXPECT_NE(table, nullptr);
            if (table) colors.assign(table, table + count);
        } else {
            EXPECT_EQ(table, nullptr);
        }
        // The start value 1 was never allocated and must not reach free.
        free(table == (ColorValue*)1 ? nullptr : table);
        return colors;
    }

    bool existed_ = false;
    std::vector<Value> saved_;
};

TEST_F(LoadSysColorsTest, MissingKeyGivesAnEmptyTableAndTheError) {
    // SetUp has just created or emptied the key, so it has to be removed to get the missing case.
    ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, kColorKey), ERROR_SUCCESS) << "the key has subkeys";
    int32_t count = 5;
    ColorValue* table = (ColorValue*)1;
    EXPECT_EQ(LoadSysColors(&count, &table), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(table, nullptr);
    // Every theme colour is then black.
    EXPECT_EQ(GetShellColor(table, count, 0), 0u);
}

TEST_F(LoadSysColorsTest, ReadsTheBinaryTable) {
    const std::vector<ColorValue> colors = {0x00112233u, 0x80000005u, 0x00FFFFFFu,
                                            0,           0x00ABCDEFu, 0x80000001u};
    SetTable(colors);
    LONG result = -1;
    // The entries come back as stored: 0x80000005 keeps its top bit, because resolving is left to
    // GetShellColor.
    EXPECT_EQ(Load(&result), colors);
    EXPECT_EQ(result, ERROR_SUCCESS);
}

TEST_F(LoadSysColorsTest, KeyWithoutTableGivesNoEntries) {
    const ColorValue one = 0x00010203u;
    // A numbered value replaces an entry of the table and cannot create one, so without a table
    // the result is empty, yet still a success.
    SetBinary(L"2", &one, 4);
    LONG result = -1;
    EXPECT_TRUE(Load(&result).empty());
    EXPECT_EQ(result, ERROR_SUCCESS);
}

// One registry size and the entry count it should give. The name becomes part of the test's name,
// so it must be unique and made of letters, digits or underscores.
struct SizeCase {
    const char* name;
    DWORD bytes;
    size_t expectedCount;
};

// Adds the parameter to the registry fixture, so the saving and restoring of the key apply to each
// size too.
class LoadSysColorsSizeTest : public LoadSysColorsTest, public ::testing::WithParamInterface<SizeCase> {};

// Only a table of more than four bytes counts; a trailing part entry is
// dropped.
TEST_P(LoadSysColorsSizeTest, CountIsTheSizeInWholeEntries) {
    const SizeCase c = GetParam();
    std::vector<uint8_t> bytes(c.bytes);
    // Neighbouring bytes differ, so a shifted or swapped byte shows. The first four are 0x01,
    // 0x12, 0x23 and 0x34, which make the entry 0x34231201.
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = (uint8_t)(i * 17 + 1);
    SetBinary(L"SHColor", bytes.data(), c.bytes);
    const std::vector<ColorValue> colors = Load();
    ASSERT_EQ(colors.size(), c.expectedCount);
    for (size_t i = 0; i < colors.size(); i++) {
        // The lowest byte comes first. The top byte is cast before the shift so that its high bit
        // lands in an unsigned value.
        const ColorValue expected = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 |
                                    (ColorValue)bytes[4 * i + 3] << 24;
        EXPECT_EQ(colors[i], expected) << i;
    }
}

// The sizes lie around the limits: 4 bytes give no entry although they would fill one, 5 give one,
// and 10 give 10 / 4 = 2 with two bytes dropped.
INSTANTIATE_TEST_SUITE_P(Sizes, LoadSysColorsSizeTest,
                         ::testing::Values(SizeCase{"Empty", 0, 0}, SizeCase{"Three", 3, 0},
                                           SizeCase{"One", 4, 0}, SizeCase{"Five", 5, 1},
                                           SizeCase{"Two", 8, 2}, SizeCase{"TwoAndAHalf", 10, 2},
                                           SizeCase{"Many", 4 * 70, 70}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

TEST_F(LoadSysColorsTest, NumberedValuesOverrideSingleEntries) {
    // Forty entries make 39 the last index, and each has its own value, so an override written to
    // the wrong place is noticed.
    std::vector<ColorValue> colors(40);
    for (size_t i = 0; i < colors.size(); i++)
        colors[i] = 0x00100000u + (ColorValue)i;
    SetTable(colors);

    const ColorValue c33 = 0x80000008u, c34 = 0x00334455u, c1 = 0x00AABBCCu, c39 = 0x00393939u;
    SetBinary(L"33", &c33, 4);
    // The type does not matter as long as the data is four bytes long.
    SetBinary(L"34", &c34, 4, REG_DWORD);
    SetBinary(L"1", &c1, 4);
    SetBinary(L"39", &c39, 4); // the last entry
    // Not overriding: entry 0, entries at or past the count, data that is not
    // four bytes, names that are not numbers.
    const ColorValue ignored = 0x00DEAD00u;
    const uint8_t fiveBytes[5] = {1, 2, 3, 4, 5};
    SetBinary(L"0", &ignored, 4);
    SetBinary(L"40", &ignored, 4);
    SetBinary(L"400", &ignored, 4);
    SetBinary(L"-3", &ignored, 4);
    SetBinary(L"5", fiveBytes, 5);
    SetBinary(L"6", &ignored, 3);
    SetBinary(L"Seven", &ignored, 4);

    std::vector<ColorValue> expected = colors;
    expected[33] = c33;
    expected[34] = c34;
    expected[1] = c1;
    expected[39] = c39;
    // Comparing the whole table also shows that none of the ignored values changed an entry.
    EXPECT_EQ(Load(), expected);
}

TEST_F(LoadSysColorsTest, ShellColoursFollowTheLoadedTable) {
    // Entry 2 is a system colour here, and the numbered value below turns it into a plain one.
    SetTable({0x00010101u, 0x00020202u, 0x80000005u});
    const ColorValue override2 = 0x00C0FFEEu;
    SetBinary(L"2", &override2, 4);
    int32_t count = 0;
    ColorValue* table = nullptr;
    ASSERT_EQ(LoadSysColors(&count, &table), ERROR_SUCCESS);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(GetShellColor(table, count, 1), 0x00020202u);
    EXPECT_EQ(GetShellColor(table, count, 2), 0x00C0FFEEu);
    // Index 3 equals the count, so it gives black.
    EXPECT_EQ(GetShellColor(table, count, 3), 0u);
    FillColor fill = {0, 0, 0, 77};
    ThemeFill(table, count, 2, &fill);
    EXPECT_EQ(fill.blue, 0xC0);
    EXPECT_EQ(fill.green, 0xFF);
    EXPECT_EQ(fill.red, 0xEE);
    EXPECT_EQ(fill.transparency, 77);
    // The same pointer receives the next table, so this one has to be freed first.
    free(table);

    // The value named 2 is still in the key, but with two entries it is now past the end and
    // ignored.
    SetTable({0x00010101u, 0x80000005u});
    ASSERT_EQ(LoadSysColors(&count, &table), ERROR_SUCCESS);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(GetShellColor(table, count, 1), (ColorValue)GetSysColor(5));
    free(table);
}

} // namespace
