// The page under the preview: the Today wallpaper setting, the default
// wallpaper files in their order, white without any, pictures tiled.
#include "EditorBackground.h"

#include "Dib.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// The fields lie in the order of a 24-bit bitmap pixel, blue first, and take three bytes without
// padding, so a Colour can be copied straight into a row.
struct Colour {
    uint8_t b, g, r;
    bool operator==(const Colour& o) const { return b == o.b && g == o.g && r == o.r; }
};

// A 24-bit bitmap file of `width` x `height` whose pixel (x, y), counted
// from the top, is colours[y * width + x].
std::vector<char> BitmapFile(int width, int height, const std::vector<Colour>& colours) {
    // Bitmap rows are padded to a multiple of four bytes: 3 pixels need 9 bytes and take 12, 2
    // pixels need 6 and take 8.
    const int rowSize = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    // The letters "BM" as a little-endian word, the mark of a bitmap file.
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + rowSize * height;
    info.biSize = sizeof(info);
    info.biWidth = width;
    // A positive height means that the rows are stored bottom-up, which is why the loop below
    // turns them over.
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    std::vector<char> bytes(file.bfSize, 0);
    memcpy(bytes.data(), &file, sizeof(file));
    memcpy(bytes.data() + sizeof(file), &info, sizeof(info));
    for (int y = 0; y < height; ++y) {
        // The top row goes last. With two rows of 12 bytes after 54 bytes of headers, y = 0 starts
        // at byte 66 and y = 1 at byte 54.
        char* row = bytes.data() + file.bfOffBits + (height - 1 - y) * rowSize;
        for (int x = 0; x < width; ++x) memcpy(row + x * 3, &colours[y * width + x], 3);
    }
    return bytes;
}

// Returns void because ASSERT_NE needs that; a failure leaves only this function, not the test
// that called it. An existing file is replaced.
void WriteFileBytes(const std::wstring& path, const std::vector<char>& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot write the wallpaper file";
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::wstring WindowsFolder() {
    wchar_t folder[MAX_PATH] = {};
    GetWindowsDirectoryW(folder, MAX_PATH);
    return folder;
}

// Expects a 24-bit DIB, as it steps three bytes a pixel, and counts y from the top like the tests'
// expected colours.
Colour PixelAt(const DIB* dib, int x, int y) {
    const uint8_t* row = ScanLine(dib, y, ScanLineSize(dib));
    return {row[x * 3], row[x * 3 + 1], row[x * 3 + 2]};
}

// Written blue, green, red: kRed has its 255 last, and kYellow is green and red together.
const Colour kRed = {0, 0, 255}, kGreen = {0, 255, 0}, kBlue = {255, 0, 0}, kGrey = {128, 128, 128},
             kYellow = {0, 255, 255}, kBlack = {0, 0, 0}, kWhite = {255, 255, 255};

// Keeps the Today wallpaper setting and the default wallpaper files away
// for a test and puts back what was there.
class WallpaperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kTodayKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            wchar_t value[MAX_PATH] = {};
            // One character less than the buffer is offered, so the last one stays zero and the
            // value ends in a null even if the registry data doesn't.
            DWORD size = sizeof(value) - sizeof(wchar_t);
            // Kept apart from the text, so that TearDown can tell a missing value from an empty
            // one.
            hadWall_ = RegQueryValueExW(key, L"Wall", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) ==
                       ERROR_SUCCESS;
            savedWall_ = value;
            RegCloseKey(key);
        }
        SetWall(nullptr);
        // The tests write and later delete files under these names, so one that is already there
        // stops the test before its body runs. TearDown still runs then and puts the setting back,
        // while written_ is empty and no file is deleted.
        for (const std::wstring& file : Candidates()) ASSERT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES)
            << "a wallpaper file of the prefix is in the way";
    }
    void TearDown() override {
        // Also removes what a test left behind when an ASSERT ended it early.
        for (const std::wstring& file : written_) DeleteFileW(file.c_str());
        SetWall(hadWall_ ? savedWall_.c_str() : nullptr);
    }

    static std::vector<std::wstring> Candidates() {
        // The screen size is part of some of the names, so the list is built for the screen the
        // test runs on.
        return DefaultWallpaperFiles(WindowsFolder(), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    }

    // A null path removes the value instead of storing an empty one. The key is created if it is
    // missing, and the stored size includes the terminating null.
    void SetWall(const wchar_t* path) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kTodayKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return;
        if (path)
            RegSetValueExW(key, L"Wall", 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                           static_cast<DWORD>((wcslen(path) + 1) * sizeof(wchar_t)));
        else
            RegDeleteValueW(key, L"Wall");
        RegCloseKey(key);
    }

    void Write(const std::wstring& path, const std::vector<char>& bytes) {
        WriteFileBytes(path, bytes);
        written_.push_back(path);
    }

    static constexpr const wchar_t* kTodayKey = L"Software\\Microsoft\\Today";
    bool hadWall_ = false;
    std::wstring savedWall_;
    std::vector<std::wstring> written_;
};

}  // namespace

// Three names with four extensions each give twelve paths, with the extension changing fastest.
// Index 5 is therefore 1 * 4 + 1, the name with the screen size as .jpg. A backslash at the end of
// the folder makes no difference.
TEST(DefaultWallpaperFiles, TriesEachNameWithEachExtensionInOrder) {
    const std::vector<std::wstring> expected = {
        L"C:\\windows\\stwater.gif",
        L"C:\\windows\\stwater.jpg",
        L"C:\\windows\\stwater.png",
        L"C:\\windows\\stwater.bmp",
        L"C:\\windows\\Default_stwater_240_320.gif",
        L"C:\\windows\\Default_stwater_240_320.jpg",
        L"C:\\windows\\Default_stwater_240_320.png",
        L"C:\\windows\\Default_stwater_240_320.bmp",
        L"C:\\windows\\Default_stwater.gif",
        L"C:\\windows\\Default_stwater.jpg",
        L"C:\\windows\\Default_stwater.png",
        L"C:\\windows\\Default_stwater.bmp",
    };
    EXPECT_EQ(DefaultWallpaperFiles(L"C:\\windows", 240, 320), expected);
    EXPECT_EQ(DefaultWallpaperFiles(L"C:\\windows\\", 240, 320), expected);
    EXPECT_EQ(DefaultWallpaperFiles(L"C:\\windows", 640, 480)[5], L"C:\\windows\\Default_stwater_640_480.jpg");
}

TEST_F(WallpaperTest, WithoutAnyWallpaperThePageIsWhite) {
    DIB* page = NewDIB(37, 23, 24);
    ASSERT_NE(page, nullptr);
    // Black first, so a pixel that the painting misses shows up against the expected white.
    PatBlt(page->dc, 0, 0, 37, 23, BLACKNESS);
    PaintEditorBackground(page);
    // GDI may hold drawing back in a batch; it has to be finished before the pixels are read from
    // memory.
    GdiFlush();
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) ASSERT_TRUE(PixelAt(page, x, y) == kWhite) << x << "," << y;
    FreeDIB(page);
}

TEST_F(WallpaperTest, WallpaperFilesAreTiledFromTheTopLeftAndTheSettingComesFirst) {
    const std::vector<Colour> tile = {kRed, kGreen, kBlue, kGrey, kYellow, kBlack};  // 3 x 2
    const std::vector<Colour> other = {kGreen, kGreen, kGreen, kGreen};               // 2 x 2
    const std::vector<std::wstring> files = Candidates();
    struct Case {
        const wchar_t* setting;  // the Today wallpaper setting, or none
        int file;                // index of the default file to write, or -1
        bool settingWins;
    } cases[] = {
        {nullptr, 11, false},                  // the last default file alone
        {nullptr, 3, false},                   // "stwater.bmp" before "Default_stwater_..."
        {L"C:\\qop-missing-wall.bmp", 11, false},  // a setting whose file is missing falls back
        {L"wall", 11, true},                   // the setting's file comes first
    };
    const std::wstring settingFile = WindowsFolder() + L"\\qop-wall-test.bmp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Index 7 is the sized name as .bmp, which comes after index 3. Its plain green picture
        // would show at once if the order were wrong.
        if (c.file == 3) Write(files[7], BitmapFile(2, 2, other));  // a later one that must lose
        Write(files[c.file], BitmapFile(3, 2, tile));
        // "wall" is only a mark in the table; the real path depends on the Windows folder and is
        // put in here.
        if (c.setting && wcscmp(c.setting, L"wall") == 0) {
            Write(settingFile, BitmapFile(2, 2, other));
            SetWall(settingFile.c_str());
        } else {
            SetWall(c.setting);
        }
        // 8 x 5 is no multiple of the 3 x 2 tile, so cut-off tiles at the right and bottom edges
        // are checked too.
        DIB* page = NewDIB(8, 5, 24);
        ASSERT_NE(page, nullptr);
        PaintEditorBackground(page);
        GdiFlush();
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 8; ++x) {
                // Pixel (4, 3) takes tile[(3 % 2) * 3 + 4 % 3], which is tile[4], yellow. The
                // setting's picture is green all over, so its position needs no working out.
                const Colour expected = c.settingWins ? kGreen : tile[(y % 2) * 3 + x % 3];
                EXPECT_TRUE(PixelAt(page, x, y) == expected) << x << "," << y;
            }
        FreeDIB(page);
        // Each case has to start without files: the "stwater.bmp" of the second would otherwise
        // come before the file that the third writes. Emptying the list leaves TearDown nothing to
        // delete twice.
        for (const std::wstring& file : written_) DeleteFileW(file.c_str());
        written_.clear();
        SetWall(nullptr);
    }
}
