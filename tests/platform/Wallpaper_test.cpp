// The Today host's wallpaper: a picture tiled from the desktop's origin or a
// gradient down the screen, painted for any area at any offset.
#include "PatternPicture.h"
#include "TempFolder.h"
#include "TodayScreen.h"
#include "Wallpaper.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A 32-bit surface filled with a colour no wallpaper here has.
class Surface {
  public:
    static constexpr uint32_t kUntouched = 0x00FF00FF;
    Surface(int width, int height) : width_(width), height_(height) {
        EXPECT_TRUE(bitmap_.Create(width, height));
        for (int y = 0; y < height; y++) std::fill(bitmap_.Row(y), bitmap_.Row(y) + width, kUntouched);
    }
    HDC dc() const { return bitmap_.dc(); }
    // The row is read straight from memory, so pending GDI drawing is flushed first. Pixels hold
    // red in the high byte and COLORREF holds it in the low one: 0x00112233 becomes 0x00332211,
    // which can be compared with the expected colours.
    COLORREF At(int x, int y) const {
        GdiFlush();
        const uint32_t p = bitmap_.Row(y)[x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // The top byte carries no colour, so it is masked off and a change there alone does not count
    // as painting.
    bool Untouched(int x, int y) const { return (bitmap_.Row(y)[x] & 0xFFFFFF) == kUntouched; }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    HostBitmap bitmap_;
    int width_, height_;
};

class WallpaperTest : public ::testing::Test {
  protected:
    // COM is initialised on the test thread before any picture is loaded, and released after the
    // suite's last test. WatermarkTest inherits both functions, so its suite gets the same.
    static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    static void TearDownTestSuite() { CoUninitialize(); }
    // The size in the name keeps pictures of different sizes apart in the one folder. A failed
    // write is reported with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    std::wstring PatternFile(int width, int height) {
        const std::wstring path = folder_.File(L"pattern" + std::to_wstring(width) + L"x" + std::to_wstring(height) +
                                               L".bmp");
        EXPECT_TRUE(WriteBytes(path, PatternBmp(width, height)));
        return path;
    }
    TempFolder folder_;
};

TEST_F(WallpaperTest, APictureIsTiledFromTheOriginItIsGiven) {
    // Small pictures are repeated into a larger tile, large ones are not.
    const struct {
        int width, height;
    } pictures[] = {{7, 5}, {1, 1}, {131, 3}, {2, 150}};
    // An origin is the place of the surface's pixel (0, 0) in the tiling. At (-5, -7) the 7x5
    // picture must start with its column 2 and row 3, so negative places have to wrap upwards;
    // (1000, -333) starts with column 6 and row 2.
    const POINT origins[] = {{0, 0}, {3, 2}, {-5, -7}, {1000, -333}};
    for (const auto& picture : pictures) {
        Wallpaper wallpaper;
        ASSERT_TRUE(wallpaper.LoadPicture(PatternFile(picture.width, picture.height)));
        EXPECT_TRUE(wallpaper.HasPicture());
        wallpaper.SetScreenSize(240, 320);  // the picture stays
        for (const POINT& origin : origins) {
            SCOPED_TRACE(std::to_string(picture.width) + "x" + std::to_string(picture.height) + " at " +
                         std::to_string(origin.x) + "," + std::to_string(origin.y));
            // The surface is wider and higher than each of the pictures, so every case crosses a
            // seam in both directions.
            Surface surface(300, 170);
            wallpaper.Paint(surface.dc(), RECT{0, 0, surface.width(), surface.height()}, origin);
            // Wrong pixels are counted so that a broken case gives one failure and not up to
            // 51,000.
            int wrong = 0;
            for (int y = 0; y < surface.height(); y++) {
                for (int x = 0; x < surface.width(); x++) {
                    wrong += surface.At(x, y) != PatternAt(picture.width, picture.height, x + origin.x, y + origin.y);
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST_F(WallpaperTest, OnlyTheGivenAreaIsPainted) {
    Wallpaper wallpaper;
    ASSERT_TRUE(wallpaper.LoadPicture(PatternFile(7, 5)));
    Surface surface(40, 30);
    // The right and bottom edges are exclusive, both here and in PtInRect: columns 5 to 20 and
    // rows 4 to 16 are painted.
    const RECT area = {5, 4, 21, 17};
    // The origin belongs to the surface's corner, not to the area's. The area's first pixel (5, 4)
    // therefore shows place (7, 13), which is column 0 and row 3 of the picture.
    wallpaper.Paint(surface.dc(), area, POINT{2, 9});
    for (int y = 0; y < surface.height(); y++) {
        for (int x = 0; x < surface.width(); x++) {
            const POINT point = {x, y};
            if (PtInRect(&area, point)) {
                EXPECT_EQ(surface.At(x, y), PatternAt(7, 5, x + 2, y + 9)) << x << "," << y;
            } else {
                EXPECT_TRUE(surface.Untouched(x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(WallpaperTest, UnreadablePicturesLeaveTheGradient) {
    const std::wstring truncated = folder_.File(L"truncated.bmp");
    std::vector<uint8_t> bytes = PatternBmp(7, 5);
    // Thirty bytes keep the 14-byte file header and the 16 bytes after it, so the file begins like
    // a bitmap but its picture is cut off.
    bytes.resize(30);
    ASSERT_TRUE(WriteBytes(truncated, bytes));
    const std::wstring text = folder_.File(L"text.png");
    ASSERT_TRUE(WriteBytes(text, std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}));
    for (const std::wstring& path : {truncated, text, folder_.File(L"missing.jpg"), std::wstring()}) {
        // A new object for each path shows what that failed load leaves behind, with nothing
        // carried over from the one before.
        Wallpaper wallpaper;
        EXPECT_FALSE(wallpaper.LoadPicture(path));
        EXPECT_FALSE(wallpaper.HasPicture());
        wallpaper.SetScreenSize(10, 100);
        Surface surface(1, 1);
        // A failed load must still leave something that paints: row 0 of the 100-row screen has
        // the gradient's first colour.
        wallpaper.Paint(surface.dc(), RECT{0, 0, 1, 1}, POINT{0, 0});
        EXPECT_EQ(surface.At(0, 0), Wallpaper::kGradientTop);
    }
}

TEST_F(WallpaperTest, TheGradientRunsOnceDownTheScreen) {
    Wallpaper wallpaper;
    wallpaper.SetScreenSize(50, 200);
    // 40 rows above the screen's top to 40 below its bottom.
    Surface surface(3, 280);
    // Surface row y is screen row y - 40, so rows 40 and 239 are screen rows 0 and 199. Rows
    // outside the screen keep the nearest end colour; the gradient does not repeat.
    wallpaper.Paint(surface.dc(), RECT{0, 0, 3, 280}, POINT{0, -40});
    EXPECT_EQ(surface.At(1, 0), Wallpaper::kGradientTop);
    EXPECT_EQ(surface.At(1, 40), Wallpaper::kGradientTop) << "the screen's first row";
    EXPECT_EQ(surface.At(1, 239), Wallpaper::kGradientBottom) << "the screen's last row";
    EXPECT_EQ(surface.At(1, 279), Wallpaper::kGradientBottom);
    // Each channel moves steadily from one end to the other; each row is one colour.
    for (int y = 1; y < surface.height(); y++) {
        const COLORREF above = surface.At(1, y - 1), here = surface.At(1, y);
        // Equal neighbours are allowed, since a channel may not change on every one of the 200
        // rows.
        EXPECT_GE(GetRValue(here), GetRValue(above)) << y;
        EXPECT_GE(GetGValue(here), GetGValue(above)) << y;
        EXPECT_GE(GetBValue(here), GetBValue(above)) << y;
        EXPECT_EQ(surface.At(0, y), here);
        EXPECT_EQ(surface.At(2, y), here);
    }
    // Surface rows 100 and 200 are screen rows 60 and 160. The checks above would also accept one
    // flat colour between the two ends; this one does not.
    EXPECT_NE(surface.At(1, 100), surface.At(1, 200)) << "it changes within the screen";
}

TEST_F(WallpaperTest, TheGradientFollowsTheScreenSize) {
    Wallpaper wallpaper;
    wallpaper.SetScreenSize(50, 200);
    // The second size has to replace the first. Row 99 is the last of 100 rows but only about
    // halfway down 200, so a gradient left from the first size would give a middle colour.
    wallpaper.SetScreenSize(50, 100);
    Surface surface(1, 1);
    wallpaper.Paint(surface.dc(), RECT{0, 0, 1, 1}, POINT{0, 99});
    EXPECT_EQ(surface.At(0, 0), Wallpaper::kGradientBottom);
}

// The wallpaper requests of items, answered for a window on a desktop.
class WatermarkTest : public WallpaperTest {
  protected:
    void SetUp() override {
        // STATIC is a system class, so nothing has to be registered. These styles add no border or
        // caption, so each window's client area starts at its corner and the offsets simply add
        // up: the item lies at (9, 43) on the desktop.
        desktop_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 300, nullptr, nullptr, nullptr, nullptr);
        // Offsets that are not multiples of the picture's size.
        host_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 43, 200, 60, desktop_, nullptr, nullptr, nullptr);
        item_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 9, 0, 190, 60, host_, nullptr, nullptr, nullptr);
        // Checking the last window is enough, because a child window cannot be created without its
        // parent.
        ASSERT_NE(item_, nullptr);
        screen_.desktop = desktop_;
        ASSERT_TRUE(screen_.wallpaper.LoadPicture(PatternFile(7, 5)));
        screen_.wallpaper.SetScreenSize(200, 300);
    }
    // Destroying the desktop window destroys the host and the item inside it too.
    void TearDown() override { DestroyWindow(desktop_); }
    HWND desktop_ = nullptr, host_ = nullptr, item_ = nullptr;
    TodayScreen screen_;
};

TEST_F(WatermarkTest, TheAreaAnItemComposesGetsTheWallpaperUnderIt) {
    // The item composes its area at (x, y) in a picture of that area's size
    // and asks with rc = (-x, -y, width, height).
    const struct {
        // For (13, 6) the surface's first pixel is desktop place (22, 49), column 1 and row 4 of
        // the picture. The area at (-3, -8) starts outside the item, at desktop place (6, 35), and
        // must still continue the same tiling.
        int x, y;
    } areas[] = {{0, 0}, {13, 6}, {0, 25}, {-3, -8}};
    for (const auto& area : areas) {
        Surface surface(30, 20);
        TODAYDRAWWATERMARKINFO info = {surface.dc(), RECT{-area.x, -area.y, 30, 20}, item_};
        EXPECT_TRUE(screen_.DrawWatermark(host_, &info));
        for (int y = 0; y < 20; y++) {
            for (int x = 0; x < 30; x++) {
                // The item lies 9 columns right and 43 rows down on the desktop.
                ASSERT_EQ(surface.At(x, y), PatternAt(7, 5, 9 + area.x + x, 43 + area.y + y))
                    << "area " << area.x << "," << area.y << " pixel " << x << "," << y;
            }
        }
    }
}

TEST_F(WatermarkTest, WithoutAWindowTheHostsPlaceIsUsed) {
    Surface surface(8, 8);
    // With no window named, places count from the host at (0, 43), so pixel (3, 3) is (3, 46).
    // Measured from the item it would be (12, 46), which is column 5 of the picture instead of 3.
    TODAYDRAWWATERMARKINFO info = {surface.dc(), RECT{0, 0, 8, 8}, nullptr};
    EXPECT_TRUE(screen_.DrawWatermark(host_, &info));
    EXPECT_EQ(surface.At(3, 3), PatternAt(7, 5, 3, 46));
}

TEST_F(WatermarkTest, DamagedRequestsAreAnsweredSafely) {
    Surface surface(16, 16);
    // Extreme rectangles are limited to the device context's surface.
    TODAYDRAWWATERMARKINFO huge = {surface.dc(), RECT{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, item_};
    EXPECT_TRUE(screen_.DrawWatermark(host_, &huge));
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) EXPECT_FALSE(surface.Untouched(x, y));
    }
    Surface untouched(4, 4);
    // Left is greater than right, so the area is empty. The request still counts as answered, but
    // nothing is drawn.
    TODAYDRAWWATERMARKINFO inverted = {untouched.dc(), RECT{10, 10, 0, 0}, item_};
    EXPECT_TRUE(screen_.DrawWatermark(host_, &inverted));
    EXPECT_TRUE(untouched.Untouched(0, 0));
    // Without a request or a device context there is nothing to paint on, and the answer is FALSE,
    // unlike for the empty area above.
    EXPECT_FALSE(screen_.DrawWatermark(host_, nullptr));
    TODAYDRAWWATERMARKINFO noDc = {nullptr, RECT{0, 0, 4, 4}, item_};
    EXPECT_FALSE(screen_.DrawWatermark(host_, &noDc));
}

}  // namespace
