// The shell library stand-in (aygshell.dll), bound the way the plug-in binds
// it: loaded by name, its calls taken by ordinal.
#include "aygshell.h"

#include "Bytes.h"
#include "Handles.h"
#include "TempFolder.h"
#include "WicFiles.h"

#include <gtest/gtest.h>
#include <wincodec.h>

#include <algorithm>
#include <stdint.h>
#include <stdlib.h>
#include <string>
#include <thread>
#include <vector>

namespace {

class AygShell : public ::testing::Test {
  protected:
    void SetUp() override {
        library_ = LoadLibraryW(AYGSHELL_LIBRARY);
        ASSERT_NE(library_, nullptr) << "error " << GetLastError();
        findMenuBar_ = reinterpret_cast<SHFindMenuBarProc>(
            reinterpret_cast<void*>(GetProcAddress(library_, MAKEINTRESOURCEA(AYGSHELL_ORDINAL_FIND_MENU_BAR))));
        fullScreen_ = reinterpret_cast<SHFullScreenProc>(
            reinterpret_cast<void*>(GetProcAddress(library_, MAKEINTRESOURCEA(AYGSHELL_ORDINAL_FULL_SCREEN))));
        ASSERT_NE(findMenuBar_, nullptr);
        ASSERT_NE(fullScreen_, nullptr);
        window_ = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        bar_ = CreateWindowExW(0, L"STATIC", L"bar", WS_CHILD | WS_VISIBLE, 0, 80, 100, 20, window_, nullptr, nullptr,
                               nullptr);
        button_ = CreateWindowExW(0, L"STATIC", L"button", WS_CHILD | WS_VISIBLE, 40, 0, 20, 20, bar_, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(button_, nullptr);
    }
    void TearDown() override {
        if (window_) {
            RemovePropW(window_, AYGSHELL_MENU_BAR_PROPERTY);
            RemovePropW(window_, AYGSHELL_INPUT_PANEL_BUTTON_PROPERTY);
            RemovePropW(window_, AYGSHELL_FULL_SCREEN_PROPERTY);
            DestroyWindow(window_);
        }
        if (library_) FreeLibrary(library_);
    }
    DWORD RecordedState() const {
        return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(GetPropW(window_, AYGSHELL_FULL_SCREEN_PROPERTY)));
    }

    HMODULE library_ = nullptr;
    SHFindMenuBarProc findMenuBar_ = nullptr;
    SHFullScreenProc fullScreen_ = nullptr;
    HWND window_ = nullptr;
    HWND bar_ = nullptr;
    HWND button_ = nullptr;
};

TEST_F(AygShell, TheCallsAreExportedByNameAsWell) {
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(library_, "SHFindMenuBar")),
              reinterpret_cast<void*>(findMenuBar_));
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(library_, "SHFullScreen")),
              reinterpret_cast<void*>(fullScreen_));
}

TEST_F(AygShell, FindMenuBarReturnsTheBarTiedToTheWindow) {
    EXPECT_EQ(findMenuBar_(window_), nullptr) << "no bar tied yet";
    ASSERT_TRUE(SetPropW(window_, AYGSHELL_MENU_BAR_PROPERTY, bar_));
    EXPECT_EQ(findMenuBar_(window_), bar_);
    EXPECT_EQ(findMenuBar_(bar_), nullptr) << "the bar has no bar of its own";
    EXPECT_EQ(findMenuBar_(nullptr), nullptr);
}

TEST_F(AygShell, FindMenuBarIgnoresABarThatIsGone) {
    HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 1, 1, window_, nullptr, nullptr, nullptr);
    ASSERT_TRUE(SetPropW(window_, AYGSHELL_MENU_BAR_PROPERTY, gone));
    DestroyWindow(gone);
    EXPECT_EQ(findMenuBar_(window_), nullptr);
}

TEST_F(AygShell, FullScreenRecordsWhatIsHidden) {
    const struct {
        DWORD state;
        DWORD hidden;  // expected afterwards
    } steps[] = {
        {SHFS_HIDESIPBUTTON, SHFS_HIDESIPBUTTON},
        {SHFS_HIDETASKBAR | SHFS_HIDESTARTICON, SHFS_HIDESIPBUTTON | SHFS_HIDETASKBAR | SHFS_HIDESTARTICON},
        {SHFS_SHOWSIPBUTTON, SHFS_HIDETASKBAR | SHFS_HIDESTARTICON},
        {SHFS_SHOWTASKBAR | SHFS_SHOWSTARTICON, 0},
        {0, 0},
    };
    for (const auto& step : steps) {
        EXPECT_TRUE(fullScreen_(window_, step.state)) << std::hex << step.state;
        EXPECT_EQ(RecordedState(), step.hidden) << std::hex << step.state;
    }
}

TEST_F(AygShell, FullScreenRefusesContradictionsAndMissingWindows) {
    ASSERT_TRUE(fullScreen_(window_, SHFS_HIDETASKBAR));
    EXPECT_FALSE(fullScreen_(window_, SHFS_SHOWSIPBUTTON | SHFS_HIDESIPBUTTON));
    EXPECT_EQ(RecordedState(), static_cast<DWORD>(SHFS_HIDETASKBAR)) << "a refused call changes nothing";
    EXPECT_FALSE(fullScreen_(nullptr, SHFS_HIDESIPBUTTON));
}

TEST_F(AygShell, FullScreenHidesAndShowsTheInputPanelButton) {
    // Without a button tied to the window only the state changes.
    EXPECT_TRUE(fullScreen_(window_, SHFS_HIDESIPBUTTON));
    EXPECT_TRUE(GetWindowLongW(button_, GWL_STYLE) & WS_VISIBLE);

    ASSERT_TRUE(SetPropW(window_, AYGSHELL_INPUT_PANEL_BUTTON_PROPERTY, button_));
    EXPECT_TRUE(fullScreen_(window_, SHFS_HIDESIPBUTTON));
    EXPECT_FALSE(GetWindowLongW(button_, GWL_STYLE) & WS_VISIBLE);
    EXPECT_TRUE(fullScreen_(window_, SHFS_HIDETASKBAR));
    EXPECT_FALSE(GetWindowLongW(button_, GWL_STYLE) & WS_VISIBLE) << "other flags leave the button alone";
    EXPECT_TRUE(fullScreen_(window_, SHFS_SHOWSIPBUTTON));
    EXPECT_TRUE(GetWindowLongW(button_, GWL_STYLE) & WS_VISIBLE);
}

}  // namespace

// The image-file loader at ordinal 75, fed with pictures that the test writes
// with the Windows Imaging Component's own encoders.
namespace {

struct Rgb {
    uint8_t red, green, blue;
};

// Four solid quadrants, so that a picture turned upside down or mirrored
// shows. 38 pixels of 3 bytes leave row padding in a 24-bit bitmap; the
// quadrant edges lie on JPEG's 16-pixel block edges, so that lossy blocks stay
// single-coloured.
constexpr int kPatternWidth = 38;
constexpr int kPatternHeight = 32;
constexpr int kSplitX = 16;
constexpr int kSplitY = 16;
constexpr Rgb kQuadrantColours[4] = {
    {200, 30, 40},    // top left
    {20, 180, 60},    // top right
    {30, 50, 210},    // bottom left
    {240, 240, 240},  // bottom right
};

int QuadrantAt(int x, int y) {
    return (y >= kSplitY ? 2 : 0) + (x >= kSplitX ? 1 : 0);
}

// Writes the pattern with the encoder of `container`: 24-bit, or 8-bit with
// the four colours as palette for formats that only take indices.
bool WritePattern(const std::wstring& path, const GUID& container, bool indexed) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kPatternHeight; y++)
        for (int x = 0; x < kPatternWidth; x++) {
            const Rgb& c = kQuadrantColours[QuadrantAt(x, y)];
            pixels.push_back((uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue);
        }
    return WriteWicFile(path.c_str(), container, kPatternWidth, kPatternHeight, pixels,
                        indexed ? WicPixels::Indexed8 : WicPixels::Bgr24);
}

// A 1-bit bitmap file of any size, all pixels black: big pictures in small
// files, for the size limits.
std::vector<uint8_t> OneBitBitmapFile(uint32_t width, uint32_t height) {
    const uint32_t stride = (width + 31) / 32 * 4;
    const uint32_t dataOffset = 14 + 40 + 8;
    Bytes file;
    file.u8('B').u8('M').u32(dataOffset + stride * height).u32(0).u32(dataOffset);
    file.u32(40).u32(width).u32(height).u16(1).u16(1).u32(BI_RGB).u32(stride * height).u32(2835).u32(2835).u32(2).u32(2);
    file.u32(0x000000).u32(0xFFFFFF);
    file.data.resize(file.data.size() + size_t(stride) * height, 0);
    return file.data;
}

// What the loader returned, read back through the section's own header.
struct LoadedPicture {
    explicit LoadedPicture(HBITMAP bitmap) : owner(bitmap) {
        if (bitmap && GetObjectW(bitmap, sizeof(section), &section) == sizeof(section)) isSection = true;
    }
    int width() const { return section.dsBmih.biWidth; }
    int height() const { return section.dsBmih.biHeight; }
    // Pixel (x, y) counted from the top, from bottom-up rows.
    Rgb At(int x, int y) const {
        const int stride = (width() * 3 + 3) / 4 * 4;
        const uint8_t* pixel =
            static_cast<const uint8_t*>(section.dsBm.bmBits) + size_t(height() - 1 - y) * stride + size_t(x) * 3;
        return {pixel[2], pixel[1], pixel[0]};
    }

    GdiObject<HBITMAP> owner;
    DIBSECTION section = {};
    bool isSection = false;
};

class ImageFileLoader : public ::testing::Test {
  protected:
    void SetUp() override {
        // The encoders need COM on this thread; the loader copes either way.
        comInitialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        library_.Reset(LoadLibraryW(AYGSHELL_LIBRARY));
        ASSERT_TRUE(library_) << "error " << GetLastError();
        load_ = reinterpret_cast<SHLoadImageFileProc>(reinterpret_cast<void*>(
            GetProcAddress(library_.get(), MAKEINTRESOURCEA(AYGSHELL_ORDINAL_LOAD_IMAGE_FILE))));
        ASSERT_NE(load_, nullptr);
    }
    void TearDown() override {
        library_.Reset();
        if (comInitialised_) CoUninitialize();
    }
    std::wstring WrittenPattern(const wchar_t* name, const GUID& container, bool indexed) {
        const std::wstring path = folder_.File(name);
        EXPECT_TRUE(WritePattern(path, container, indexed)) << "could not write the fixture";
        return path;
    }

    TempFolder folder_;
    LoadedLibrary library_;
    SHLoadImageFileProc load_ = nullptr;
    bool comInitialised_ = false;
};

TEST_F(ImageFileLoader, IsExportedByNameAsWell) {
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(library_.get(), "SHLoadImageFile")),
              reinterpret_cast<void*>(load_));
}

TEST_F(ImageFileLoader, DecodesEachFormatToABottomUp24BitSection) {
    const struct {
        const wchar_t* name;
        GUID container;
        bool indexed;
        int tolerance;  // per channel
    } formats[] = {
        {L"pattern.gif", GUID_ContainerFormatGif, true, 0},
        {L"pattern.png", GUID_ContainerFormatPng, false, 0},
        {L"pattern.bmp", GUID_ContainerFormatBmp, false, 0},
        {L"pattern.jpg", GUID_ContainerFormatJpeg, false, 8},  // lossy
    };
    for (const auto& format : formats) {
        SCOPED_TRACE(testing::Message() << std::string(format.name, format.name + wcslen(format.name)));
        const std::wstring path = WrittenPattern(format.name, format.container, format.indexed);
        LoadedPicture picture(load_(path.c_str()));
        ASSERT_TRUE(picture.isSection) << "no DIB section";
        EXPECT_EQ(picture.section.dsBmih.biBitCount, 24);
        EXPECT_EQ(picture.width(), kPatternWidth);
        EXPECT_EQ(picture.height(), kPatternHeight) << "a positive height: rows bottom-up";
        if (picture.width() != kPatternWidth || picture.height() != kPatternHeight) continue;
        int worst = 0;
        for (int y = 0; y < kPatternHeight; y++) {
            for (int x = 0; x < kPatternWidth; x++) {
                const Rgb got = picture.At(x, y);
                const Rgb& want = kQuadrantColours[QuadrantAt(x, y)];
                const int error = std::max({std::abs(got.red - want.red), std::abs(got.green - want.green),
                                            std::abs(got.blue - want.blue)});
                worst = std::max(worst, error);
            }
        }
        EXPECT_LE(worst, format.tolerance);
    }
}

TEST_F(ImageFileLoader, GivesNullForWhatIsNoPicture) {
    const std::wstring png = WrittenPattern(L"good.png", GUID_ContainerFormatPng, false);
    const std::wstring gif = WrittenPattern(L"good.gif", GUID_ContainerFormatGif, true);
    const std::wstring jpeg = WrittenPattern(L"good.jpg", GUID_ContainerFormatJpeg, false);
    const std::vector<uint8_t> pngBytes = ReadBytes(png);
    const std::vector<uint8_t> gifBytes = ReadBytes(gif);
    const std::vector<uint8_t> jpegBytes = ReadBytes(jpeg);
    ASSERT_GT(pngBytes.size(), 40u);
    ASSERT_GT(gifBytes.size(), 40u);
    ASSERT_GT(jpegBytes.size(), 40u);
    const std::string text = "Just a few words of plain text, nothing else.\r\n";

    const struct {
        const wchar_t* name;
        std::vector<uint8_t> bytes;
    } files[] = {
        {L"empty.gif", {}},
        {L"words.txt", std::vector<uint8_t>(text.begin(), text.end())},
        {L"words.gif", std::vector<uint8_t>(text.begin(), text.end())},
        {L"words.jpg", std::vector<uint8_t>(text.begin(), text.end())},
        {L"signature-only.png", std::vector<uint8_t>(pngBytes.begin(), pngBytes.begin() + 8)},
        {L"header-only.png", std::vector<uint8_t>(pngBytes.begin(), pngBytes.begin() + 33)},
        {L"header-only.gif", std::vector<uint8_t>(gifBytes.begin(), gifBytes.begin() + 13)},
        {L"header-only.jpg", std::vector<uint8_t>(jpegBytes.begin(), jpegBytes.begin() + 20)},
    };
    for (const auto& file : files) {
        const std::wstring path = folder_.File(file.name);
        ASSERT_TRUE(WriteBytes(path, file.bytes));
        HBITMAP bitmap = load_(path.c_str());
        EXPECT_EQ(bitmap, nullptr) << std::string(file.name, file.name + wcslen(file.name));
        if (bitmap) DeleteObject(bitmap);
    }
    EXPECT_EQ(load_(folder_.File(L"missing.gif").c_str()), nullptr);
    EXPECT_EQ(load_(folder_.path().c_str()), nullptr) << "a folder";
    EXPECT_EQ(load_(L""), nullptr);
    EXPECT_EQ(load_(nullptr), nullptr);
}

TEST_F(ImageFileLoader, RefusesPicturesBeyondTheSizeLimits) {
    const struct {
        uint32_t width, height;
        bool loads;
    } sizes[] = {
        {16384, 1, true},
        {16385, 1, false},
        {1, 16385, false},
        {4097, 4096, false},  // each side allowed, too many pixels
    };
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        const std::wstring path = folder_.File(L"big.bmp");
        ASSERT_TRUE(WriteBytes(path, OneBitBitmapFile(size.width, size.height)));
        LoadedPicture picture(load_(path.c_str()));
        EXPECT_EQ(picture.isSection, size.loads);
        if (picture.isSection) {
            EXPECT_EQ(picture.width(), int(size.width));
            EXPECT_EQ(picture.height(), int(size.height));
            EXPECT_EQ(picture.At(0, 0).red, 0);
        }
    }
}

// Whether COM is initialised on this thread now, and in which mode: probing
// initialises it once more, which is undone right away when it succeeded.
enum class ComState { None, Apartment, Multithreaded };
std::ostream& operator<<(std::ostream& out, ComState state) {
    const char* names[] = {"no COM", "apartment", "multithreaded"};
    return out << names[static_cast<int>(state)];
}
ComState ProbeComState() {
    const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (apartment == RPC_E_CHANGED_MODE) return ComState::Multithreaded;
    if (SUCCEEDED(apartment)) CoUninitialize();
    return apartment == S_FALSE ? ComState::Apartment : ComState::None;
}

TEST_F(ImageFileLoader, LeavesTheCallersComAsItWas) {
    const std::wstring path = WrittenPattern(L"pattern.png", GUID_ContainerFormatPng, false);
    const struct {
        const char* name;
        bool initialise;
        DWORD mode;
        ComState before;
    } callers[] = {
        {"no COM", false, 0, ComState::None},
        {"apartment", true, COINIT_APARTMENTTHREADED, ComState::Apartment},
        {"multithreaded", true, COINIT_MULTITHREADED, ComState::Multithreaded},
    };
    for (const auto& caller : callers) {
        SCOPED_TRACE(caller.name);
        bool loaded = false;
        ComState before = ComState::None, after = ComState::None, afterOwnRelease = ComState::None;
        // A fresh thread for each caller, so that nothing of the test's own
        // COM initialisation is seen.
        std::thread thread([&] {
            const bool initialised = caller.initialise && SUCCEEDED(CoInitializeEx(nullptr, caller.mode));
            before = ProbeComState();
            HBITMAP bitmap = load_(path.c_str());
            loaded = bitmap != nullptr;
            if (bitmap) DeleteObject(bitmap);
            after = ProbeComState();
            if (initialised) CoUninitialize();
            afterOwnRelease = ProbeComState();
        });
        thread.join();
        EXPECT_EQ(before, caller.before);
        EXPECT_TRUE(loaded);
        EXPECT_EQ(after, caller.before) << "the loader changed the caller's COM";
        EXPECT_EQ(afterOwnRelease, ComState::None) << "the loader left COM initialised";
    }
}

}  // namespace
