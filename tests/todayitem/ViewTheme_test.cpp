// Colours that follow the device's colour scheme: with the theme bits the
// Parameters are made with (0x3F for tabs, 0x39 for items) the view takes
// frame, fill and caption colours from the shell colour table instead of
// the stored ones; pictures in the tab strip.
#include "ViewFixture.h"

#include "SampleLauncher.h"
#include "Strings.h"

#include <string>
#include <vector>

namespace {

const wchar_t kColorKey[] = L"Software\\Microsoft\\Color";

// Shell colour entries the view uses, each unlike the others, the wallpaper
// and the stored colours below.
const COLORREF kTheme4 = RGB(250, 250, 80);  // captions
const COLORREF kTheme6 = RGB(0, 0, 200);     // frames
const COLORREF kTheme33 = RGB(90, 30, 120);  // inactive tab fill
const COLORREF kTheme34 = RGB(20, 140, 60);  // active tab fill, pressed item fill
const COLORREF kTheme35 = RGB(255, 128, 0);  // pressed item caption
const COLORREF kTheme38 = RGB(0, 90, 90);    // item fill

// Stored colours the theme must replace.
const COLORREF kStored = RGB(255, 0, 0);

// The test owns the colour key while it runs: what was there is put back.
class ShellColorKey {
  public:
    ShellColorKey() {
        HKEY key;
        existed_ = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kColorKey, 0, KEY_READ, &key) == ERROR_SUCCESS;
        if (!existed_) return;
        for (DWORD i = 0;; i++) {
            wchar_t name[256];
            DWORD nameLength = 256, type = 0, size = 0;
            if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
            Value value{name, type, std::vector<uint8_t>(size)};
            DWORD readSize = size;
            RegQueryValueExW(key, name, nullptr, nullptr, value.data.empty() ? nullptr : value.data.data(), &readSize);
            saved_.push_back(value);
        }
        RegCloseKey(key);
    }
    ~ShellColorKey() {
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kColorKey);
        if (!existed_) return;
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kColorKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
            ERROR_SUCCESS) {
            return;
        }
        for (const Value& v : saved_) RegSetValueExW(key, v.name.c_str(), 0, v.type, v.data.data(), (DWORD)v.data.size());
        RegCloseKey(key);
    }
    // A table of 40 entries, grey but for the ones given.
    bool Write(const std::vector<std::pair<int, COLORREF>>& entries) {
        std::vector<uint32_t> table(40, RGB(128, 128, 128));
        for (const auto& [index, colour] : entries) table[(size_t)index] = colour;
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kColorKey);
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kColorKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
            ERROR_SUCCESS) {
            return false;
        }
        const LONG result = RegSetValueExW(key, L"SHColor", 0, REG_BINARY, (const BYTE*)table.data(),
                                           (DWORD)(table.size() * sizeof(uint32_t)));
        RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }

  private:
    struct Value {
        std::wstring name;
        DWORD type;
        std::vector<uint8_t> data;
    };
    bool existed_ = false;
    std::vector<Value> saved_;
};

class ViewThemeTest : public ViewTest {
  protected:
    // Pixels of `colour` inside `area` (right and bottom exclusive).
    int Count(const std::vector<uint32_t>& picture, const RECT& area, COLORREF colour) const {
        int count = 0;
        for (int32_t y = area.top; y < area.bottom; y++) {
            for (int32_t x = area.left; x < area.right; x++) count += Pixel(picture, x, y) == PixelColor(colour);
        }
        return count;
    }
    ShellColorKey colors;
};

// Two tabs with captions over a framed page (unframed, tabs have no top
// edge), one item with a caption and a frame; every stored
// colour red, the stored fills blue and opaque, so the theme colours show as
// they are.
Params* ThemedLauncher(uint8_t tabThemeColors, uint8_t itemThemeColors) {
    Params* p = PlainLauncher(2, 1);
    p->tabFlags = 0x07;
    p->tabThemeColors = tabThemeColors;
    p->itemThemeColors = itemThemeColors;
    p->tabFrameColor = p->tabTextColor = p->tabTextColorActive = kStored;
    p->itemFrameColor = p->itemTextColor = p->itemTextColorPressed = kStored;
    p->tabFillActive = {255, 0, 0, 0};
    p->tabFillInactive = {255, 0, 0, 0};
    p->itemFill = {255, 0, 0, 0xFF};         // invisible
    p->itemFillPressed = {255, 255, 255, 0}; // white
    p->itemFrameWidth = 1;
    p->itemCornerRadius = 0;
    for (int t = 0; t < 2; t++) SetStr(&p->tabs[t]->caption, L"Mail");
    SetStr(&p->tabs[0]->items[0]->caption, L"Mail");
    return p;
}

TEST_F(ViewThemeTest, TheDefaultThemeBitsTakeFramesFillsAndCaptionsFromTheShellColours) {
    ASSERT_TRUE(colors.Write({{4, kTheme4}, {6, kTheme6}, {33, kTheme33}, {34, kTheme34}, {35, kTheme35}, {38, kTheme38}}));
    Params* defaults = NewParams();
    const uint8_t tabBits = defaults->tabThemeColors, itemBits = defaults->itemThemeColors;
    FreeParams(&defaults);
    ASSERT_EQ(tabBits, 0x3F);
    ASSERT_EQ(itemBits, 0x39);
    ASSERT_NE(Start(ThemedLauncher(tabBits, itemBits)), nullptr);
    const Launcher* l = launcher();
    const Item* it = l->params->tabs[0]->items[0];
    const RECT cell = ItemCell(l, it);
    const std::vector<uint32_t> picture = Capture();

    // The page and the active tab: colour 34; the inactive tab: colour 33.
    const int32_t pageY = (cell.bottom + l->gridRect.bottom) / 2;
    EXPECT_EQ(Pixel(picture, (l->gridRect.left + l->gridRect.right) / 2, pageY), PixelColor(kTheme34));
    const int32_t insideY = l->gridRect.top + 6;
    EXPECT_EQ(Pixel(picture, (l->tabEdges[0] + l->tabEdges[1]) / 2, insideY), PixelColor(kTheme34));
    EXPECT_EQ(Pixel(picture, (l->tabEdges[1] + l->tabEdges[2]) / 2, insideY), PixelColor(kTheme33));
    // Tab frames: colour 6 along the top of the strip.
    EXPECT_EQ(Pixel(picture, (l->tabEdges[0] + l->tabEdges[1]) / 2, l->gridRect.top), PixelColor(kTheme6));
    // Both tab captions: colour 4, nothing in the stored red.
    const RECT strip = {l->tabEdges[0], l->gridRect.top, l->tabEdges[2], l->gridRect.top + l->tabStripHeight};
    const RECT firstTab = {l->tabEdges[0], strip.top, l->tabEdges[1], strip.bottom};
    const RECT secondTab = {l->tabEdges[1], strip.top, l->tabEdges[2], strip.bottom};
    EXPECT_GT(Count(picture, firstTab, kTheme4), 0);
    EXPECT_GT(Count(picture, secondTab, kTheme4), 0);
    EXPECT_EQ(Count(picture, strip, kStored), 0);
    // The item: frame colour 6, caption colour 4; its fill (bit 2 clear) is
    // the stored, invisible one, so the page shows inside.
    EXPECT_EQ(Pixel(picture, (cell.left + cell.right) / 2, cell.top), PixelColor(kTheme6));
    EXPECT_EQ(Pixel(picture, (cell.left + cell.right) / 2, cell.top + 3), PixelColor(kTheme34));
    EXPECT_GT(Count(picture, cell, kTheme4), 0);
    EXPECT_EQ(Count(picture, cell, kStored), 0);

    // Pressed: the stored pressed fill (bit 1 clear), caption colour 35.
    Press(cell.left + 3, cell.top + 3);
    const std::vector<uint32_t> pressed = CaptureShown();
    EXPECT_EQ(Pixel(pressed, (cell.left + cell.right) / 2, cell.top + 3), 0xFFFFFFu);
    EXPECT_GT(Count(pressed, cell, kTheme35), 0);
    EXPECT_EQ(Count(pressed, cell, kStored), 0);
    Release(cell.left + 3, cell.bottom + 40);
}

TEST_F(ViewThemeTest, WithoutThemeBitsTheStoredColoursStay) {
    ASSERT_TRUE(colors.Write({{4, kTheme4}, {6, kTheme6}, {33, kTheme33}, {34, kTheme34}, {35, kTheme35}, {38, kTheme38}}));
    ASSERT_NE(Start(ThemedLauncher(0x00, 0x00)), nullptr);
    const Launcher* l = launcher();
    const RECT cell = ItemCell(l, l->params->tabs[0]->items[0]);
    const std::vector<uint32_t> picture = Capture();
    const int32_t pageY = (cell.bottom + l->gridRect.bottom) / 2;
    EXPECT_EQ(Pixel(picture, (l->gridRect.left + l->gridRect.right) / 2, pageY), 0x0000FFu);
    EXPECT_EQ(Pixel(picture, (l->tabEdges[0] + l->tabEdges[1]) / 2, l->gridRect.top), PixelColor(kStored));
    EXPECT_EQ(Pixel(picture, (cell.left + cell.right) / 2, cell.top), PixelColor(kStored));
    EXPECT_GT(Count(picture, cell, kStored), 0);
    EXPECT_EQ(Count(picture, cell, kTheme4), 0);
}

TEST_F(ViewThemeTest, AThemedFillKeepsItsOwnTransparencyAndASystemColourEntryIsResolved) {
    // Entry 34 names a system colour; the active fill keeps transparency 128.
    ASSERT_TRUE(colors.Write({{34, 0x80000000u | COLOR_HIGHLIGHT}}));
    Params* p = ThemedLauncher(0x02, 0x00);
    p->tabFillActive = {255, 0, 0, 128};
    ASSERT_NE(Start(p), nullptr);
    const Launcher* l = launcher();
    const RECT cell = ItemCell(l, l->params->tabs[0]->items[0]);
    const std::vector<uint32_t> picture = Capture();
    const COLORREF system = GetSysColor(COLOR_HIGHLIGHT);
    // colour x 127 / 255 + wallpaper x 128 / 255, per channel, truncated.
    auto half = [](uint32_t wall, uint32_t colour) { return (wall * 128 + colour * 127) / 255; };
    const COLORREF expected = RGB(half(200, GetRValue(system)), half(120, GetGValue(system)), half(40, GetBValue(system)));
    const int32_t pageY = (cell.bottom + l->gridRect.bottom) / 2;
    EXPECT_EQ(Pixel(picture, (l->gridRect.left + l->gridRect.right) / 2, pageY), PixelColor(expected));
}

// ------------------------------------------------------------------ tab pictures

// A 20 x 20 picture: its left half opaque red, its right half clear.
DIB* HalfRedPicture() {
    DIB* picture = NewDIB(20, 20, 32);
    const int32_t rowSize = ScanLineSize(picture);
    for (int32_t y = 0; y < 20; y++) {
        uint8_t* row = picture->bits + (size_t)y * rowSize;
        for (int32_t x = 0; x < 20; x++) {
            const bool red = x < 10;
            row[x * 4 + 0] = 0;
            row[x * 4 + 1] = 0;
            row[x * 4 + 2] = red ? 255 : 0;
            row[x * 4 + 3] = red ? 255 : 0;
        }
    }
    return picture;
}

struct TabPictureCase {
    int tab;
    COLORREF fill;
    int32_t left, top; // the picture's top-left corner in the window
};

// At 96 dpi, three tabs without captions in a 240-pixel window: tabs from
// x 4, 81 and 158, each 77 wide, the strip 35 high from y 4. A picture of
// 20 x 20 is centred: x + (77 - 20) / 2 = x + 28, y 4 + (35 - 20) / 2 = 11.
const TabPictureCase kTabPictures[] = {
    {0, RGB(40, 160, 90), 32, 11},
    {1, RGB(60, 60, 120), 109, 11},
};

TEST_F(ViewThemeTest, ATabsPictureIsCentredInItsTabOverItsFill) {
    Params* p = PlainLauncher(3, 0);
    p->tabFlags = 0x01; // strip without captions, not framed
    p->tabFillActive = {90, 160, 40, 0};
    p->tabFillInactive = {120, 60, 60, 0};
    for (int t = 0; t < 2; t++) p->tabs[t]->image = HalfRedPicture();
    ASSERT_NE(Start(p), nullptr);
    const Launcher* l = launcher();
    ASSERT_EQ(l->tabEdges[1], 81);
    const std::vector<uint32_t> picture = Capture();
    for (const TabPictureCase& c : kTabPictures) {
        SCOPED_TRACE(testing::Message() << "tab " << c.tab);
        const uint32_t red = 0xFF0000u, fill = PixelColor(c.fill);
        for (int32_t y = 0; y < 20; y++) {
            for (int32_t x = 0; x < 20; x++) {
                EXPECT_EQ(Pixel(picture, c.left + x, c.top + y), x < 10 ? red : fill) << x << "," << y;
            }
        }
        // Around it, the tab's fill.
        EXPECT_EQ(Pixel(picture, c.left - 1, c.top), fill);
        EXPECT_EQ(Pixel(picture, c.left, c.top - 1), fill);
        EXPECT_EQ(Pixel(picture, c.left, c.top + 20), fill);
    }
}

} // namespace
