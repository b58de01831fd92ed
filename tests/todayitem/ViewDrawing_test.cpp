// What the launcher window shows, pixel by pixel, where its colours are fixed:
// caption shadows, tab baselines, the scroll arrows' two looks, the ends of
// a strip whose tabs all fit, transparent item fills and icons with alpha.
#include "ViewFixture.h"

#include "Fonts.h"
#include "SampleLauncher.h"
#include "Strings.h"

#include <algorithm>
#include <stdlib.h>
#include <string.h>

namespace {

// Colours no test draws with: fills that are neither black, white, the
// wallpaper nor any text colour below.
const FillColor kActiveFill = {90, 160, 40, 0};    // RGB(40, 160, 90), opaque
const FillColor kInactiveFill = {120, 60, 60, 0};  // RGB(60, 60, 120), opaque
const COLORREF kFrame = RGB(0, 0, 255);

class ViewDrawingTest : public ViewTest {
  protected:
    struct Counts {
        int text = 0;
        int shadow = 0;
    };

    // Captions are smoothed: a pixel that a glyph covers in part mixes the
    // colour drawn with what was there. True when `p` is such a mix of `a`
    // and `b`, one coverage for all channels.
    static bool MixOf(uint32_t p, uint32_t a, uint32_t b) {
        double low = 0.0, high = 1.0;
        for (int shift : {0, 8, 16}) {
            const int pc = (int)(p >> shift & 0xFF), ac = (int)(a >> shift & 0xFF), bc = (int)(b >> shift & 0xFF);
            if (std::abs(ac - bc) < 32) {
                if (pc < std::min(ac, bc) - 2 || pc > std::max(ac, bc) + 2) return false;
                continue;
            }
            const double t = (double)(pc - bc) / (ac - bc); // share of a
            low = std::max(low, t - 0.03);
            high = std::min(high, t + 0.03);
        }
        return low <= high;
    }

    // Within `area` (inclusive): every pixel in the shadow colour has text
    // one pixel left and one up (the same glyphs, one pixel apart, cover
    // whole pixels alike); every pixel wholly covered by text has, one pixel
    // right and one down, shadow, text, or text smoothed over shadow.
    Counts CheckShadow(const std::vector<uint32_t>& picture, const RECT& area, uint32_t text, uint32_t shadow) {
        Counts counts;
        for (int32_t y = area.top; y <= area.bottom; y++) {
            for (int32_t x = area.left; x <= area.right; x++) {
                const uint32_t p = Pixel(picture, x, y);
                if (p == text) {
                    counts.text++;
                    const uint32_t below = Pixel(picture, x + 1, y + 1);
                    EXPECT_TRUE(MixOf(below, text, shadow))
                        << "no shadow right below the text at " << x << "," << y << ": " << std::hex << below;
                } else if (p == shadow) {
                    counts.shadow++;
                    EXPECT_EQ(Pixel(picture, x - 1, y - 1), text) << "shadow without text at " << x << "," << y;
                }
            }
        }
        return counts;
    }

    // The window rectangle of shown tab k, as the strip draws it (inclusive).
    RECT TabArea(const Launcher* l, int32_t k) const {
        const int32_t i = k - l->firstTab;
        const int32_t f = l->params->tabFrameWidth;
        return RECT{l->tabEdges[i], l->gridRect.top, l->tabEdges[i + 1] + f - 1, l->gridRect.top + l->tabStripHeight};
    }
};

// ------------------------------------------------------------------ captions

struct ShadowCase {
    const char* name;
    bool tab;          // a tab caption; else an item caption
    bool active;       // for a tab: the active one
    COLORREF text;
    COLORREF shadow;   // black for light text, white for dark
};

// Brightness 0.3 R + 0.59 G + 0.11 B, rounded up, below 128 is dark.
const ShadowCase kShadowCases[] = {
    {"white item text", false, false, RGB(255, 255, 255), RGB(0, 0, 0)},
    {"dark blue item text", false, false, RGB(0, 0, 90), RGB(255, 255, 255)},
    {"pale yellow item text", false, false, RGB(250, 230, 120), RGB(0, 0, 0)},
    {"grey 128 item text is light", false, false, RGB(128, 128, 128), RGB(0, 0, 0)},
    {"grey 127 item text is dark", false, false, RGB(127, 127, 127), RGB(255, 255, 255)},
    {"brightness 127.3 rounds up to light", false, false, RGB(128, 127, 127), RGB(0, 0, 0)},
    {"light inactive tab text", true, false, RGB(255, 255, 255), RGB(0, 0, 0)},
    {"dark inactive tab text", true, false, RGB(60, 20, 140), RGB(255, 255, 255)},
    {"light active tab text", true, true, RGB(255, 255, 0), RGB(0, 0, 0)},
    {"dark active tab text", true, true, RGB(90, 0, 0), RGB(255, 255, 255)},
};

TEST_F(ViewDrawingTest, ACaptionCastsAOnePixelShadowToItsLowerRightInTheContrastingColour) {
    for (const ShadowCase& c : kShadowCases) {
        SCOPED_TRACE(c.name);
        Params* p = PlainLauncher(2, 1);
        p->tabFillActive = kActiveFill;
        p->tabFillInactive = kInactiveFill;
        p->tabFrameColor = kFrame;
        p->itemFrameColor = kFrame;
        p->itemFrameWidth = 0;
        for (int t = 0; t < 2; t++) SetStr(&p->tabs[t]->caption, L"Mail");
        SetStr(&p->tabs[0]->items[0]->caption, L"Mail");
        if (c.tab) {
            (c.active ? p->tabTextColorActive : p->tabTextColor) = c.text;
        } else {
            p->itemTextColor = c.text;
        }
        ASSERT_NE(Start(p), nullptr);
        const Launcher* l = launcher();
        const std::vector<uint32_t> picture = Capture();
        const RECT area = c.tab ? TabArea(l, c.active ? 0 : 1) : ItemCell(l, l->params->tabs[0]->items[0]);
        const Counts counts = CheckShadow(picture, area, PixelColor(c.text), PixelColor(c.shadow));
        EXPECT_GT(counts.text, 0) << "the caption is drawn in its colour";
        EXPECT_GT(counts.shadow, 0) << "and casts a shadow";
        Stop();
    }
}

// ------------------------------------------------------------------ tab baseline

// Where the baseline lies at 96 dpi, strip without captions and content not
// framed: the strip is max(34, 32) + f high from y 4, so its bottom SB is
// 38 + f, and the baseline SB + (1 when f is even) - f / 2.
struct BaselineCase {
    uint8_t f;
    int32_t baseline;
};

const BaselineCase kBaselines[] = {{1, 39}, {2, 40}, {3, 40}, {4, 41}};

TEST_F(ViewDrawingTest, InactiveTabsSitOnABaselineAndTheActiveTabOpensIntoThePage) {
    ASSERT_EQ(GetLogPixels(), 96) << "the baselines above are worked out for s = 1";
    for (const BaselineCase& c : kBaselines) {
        const uint8_t f = c.f;
        SCOPED_TRACE(testing::Message() << "frame width " << (int)f);
        Params* p = PlainLauncher(3, 0);
        p->tabFlags = 0x01; // strip without captions: nothing else near the baseline
        p->tabFrameWidth = f;
        p->tabFrameColor = kFrame;
        p->tabFillActive = kActiveFill;
        p->tabFillInactive = kInactiveFill;
        ASSERT_NE(Start(p), nullptr);
        const Launcher* l = launcher();
        const int32_t r = l->params->tabCornerRadius;
        const int32_t baseline = c.baseline;

        // Frame colour across the whole inactive tab; the active fill across
        // the inside of the active one, away from its sides.
        auto check = [&](const std::vector<uint32_t>& picture, int32_t active, int32_t inactive) {
            for (int32_t x = l->tabEdges[inactive] + f; x < l->tabEdges[inactive + 1]; x++) {
                EXPECT_EQ(Pixel(picture, x, baseline), PixelColor(kFrame)) << "inactive tab " << inactive << " x " << x;
            }
            for (int32_t x = l->tabEdges[active] + 2 * f + r; x < l->tabEdges[active + 1] - f - r; x++) {
                EXPECT_EQ(Pixel(picture, x, baseline), PixelColor(FillRgb(kActiveFill)))
                    << "active tab " << active << " x " << x;
            }
        };
        check(Capture(), 0, 1);
        // Activating another tab redraws both tabs in place.
        Tap(l->tabEdges[1] + 3, l->gridRect.top + 3);
        ASSERT_EQ(l->activeTab, 1);
        check(CaptureShown(), 1, 0);
        check(Capture(), 1, 2);
        Stop();
    }
}

// ------------------------------------------------------------------ scroll arrows

// The arrow picture the library draws its scroll arrows from, as the
// coverage of each pixel: dark pixels cover most.
std::vector<uint8_t> ArrowCoverage(HMODULE library, int32_t* width, int32_t* height) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    HBITMAP bitmap = (HBITMAP)LoadImageW(library, dpi < 129 ? L"ARROWL" : L"ARROWH", IMAGE_BITMAP, 0, 0, 0);
    std::vector<uint8_t> coverage;
    BITMAP info = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) return coverage;
    *width = info.bmWidth;
    *height = info.bmHeight;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int32_t y = 0; y < info.bmHeight; y++) {
        for (int32_t x = 0; x < info.bmWidth; x++) coverage.push_back((uint8_t)(255 - GetRValue(GetPixel(dc, x, y))));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return coverage;
}

// The arrow's colour over the background: the coverage weighs the colour,
// or, for a disabled arrow, the background.
uint32_t Tinted(COLORREF background, COLORREF color, uint32_t m, bool disabled) {
    const uint32_t colorWeight = disabled ? 255 - m : m;
    auto channel = [&](uint32_t b, uint32_t c) { return std::min<uint32_t>((b * (255 - colorWeight) + c * colorWeight) / 255, 255); };
    return PixelColor(RGB(channel(GetRValue(background), GetRValue(color)), channel(GetGValue(background), GetGValue(color)),
                          channel(GetBValue(background), GetBValue(color))));
}

struct ArrowCase {
    int32_t firstTab;
    bool leftDisabled;
    bool rightDisabled;
};

TEST_F(ViewDrawingTest, ScrollArrowsAreDrawnDisabledAtTheEndsOfTheStrip) {
    ASSERT_EQ(GetLogPixels(), 96) << "the arrow places below are worked out for s = 1";
    Params* p = PlainLauncher(7, 0);
    p->tabFlags = 0x01; // no captions: the strip's height is known
    const int32_t strip = GetSystemMetrics(SM_CXSCREEN) - 8 - GetSystemMetrics(SM_CXVSCROLL);
    p->tabWidth = (uint8_t)(strip / 3 - 2); // three of seven fit
    p->tabIconWidth = 0;
    p->tabFrameColor = kFrame; // strongly unlike the wallpaper's blue channel
    ASSERT_NE(Start(p), nullptr);
    const Launcher* l = launcher();
    ASSERT_EQ(l->visibleTabs, 3);
    const int32_t f = l->params->tabFrameWidth;

    int32_t width = 0, height = 0;
    const std::vector<uint8_t> coverage = ArrowCoverage(library, &width, &height);
    ASSERT_FALSE(coverage.empty());
    ASSERT_EQ(l->arrowWidth, width + 2 * f + 2) << "the button holds the arrow picture";
    ASSERT_EQ(l->arrowHeight, height + 2 * f + 2);

    // The buttons (12 x 17) stand on the strip's bottom, 4 + 35 = 39; each
    // arrow sits f + 1 = 2 pixels in from its button's top left: the left
    // button starts at the content's left, 4, the right one ends at its
    // right, 240 - 5 = 235.
    const int32_t top = 39 - 17 + 2;
    const int32_t leftX = 4 + 2;
    const int32_t rightX = 235 - 12 + 2;
    auto setTabLeft = Export<void (*)(int32_t)>("Launcher_SetTabLeft");
    ASSERT_NE(setTabLeft, nullptr);

    const ArrowCase cases[] = {{0, true, false}, {4, false, true}, {2, false, false}};
    for (const ArrowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "first tab " << c.firstTab);
        setTabLeft(c.firstTab);
        ASSERT_EQ(l->firstTab, c.firstTab);
        for (const std::vector<uint32_t>& picture : {CaptureShown(), Capture()}) {
            int covered = 0, towardsColourLeft = 0, towardsColourRight = 0;
            for (int32_t y = 0; y < height; y++) {
                for (int32_t x = 0; x < width; x++) {
                    const uint32_t m = coverage[(size_t)y * width + x];
                    // The left arrow points left: the picture mirrored.
                    const uint32_t mirrored = coverage[(size_t)y * width + (width - 1 - x)];
                    const uint32_t left = Pixel(picture, leftX + x, top + y);
                    const uint32_t right = Pixel(picture, rightX + x, top + y);
                    const uint32_t wallpaper = PixelColor(kWallpaper);
                    EXPECT_EQ(left, mirrored ? Tinted(kWallpaper, kFrame, mirrored, c.leftDisabled) : wallpaper)
                        << "left arrow at " << x << "," << y;
                    EXPECT_EQ(right, m ? Tinted(kWallpaper, kFrame, m, c.rightDisabled) : wallpaper)
                        << "right arrow at " << x << "," << y;
                    if (m >= 192) {
                        covered++;
                        // Mostly covered pixels lean to the frame colour's
                        // strong blue when enabled and to the wallpaper when not.
                        if ((right & 0xFF) > 0x80) towardsColourRight++;
                    }
                    if (mirrored >= 192 && (left & 0xFF) > 0x80) towardsColourLeft++;
                }
            }
            ASSERT_GT(covered, 0) << "the arrow picture has a dark chevron";
            EXPECT_EQ(towardsColourLeft, c.leftDisabled ? 0 : covered);
            EXPECT_EQ(towardsColourRight, c.rightDisabled ? 0 : covered);
        }
    }
}

// ------------------------------------------------------------------ strip ends

TEST_F(ViewDrawingTest, WhenAllTabsFitTheOuterEndsOfTheStripHaveNoFrameSide) {
    for (uint8_t f : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "frame width " << (int)f);
        Params* p = PlainLauncher(3, 0);
        p->tabFlags = 0x01; // unframed content, no captions
        p->tabFrameWidth = f;
        p->tabFrameColor = kFrame;
        p->tabFillActive = kActiveFill;
        p->tabFillInactive = kInactiveFill;
        ASSERT_NE(Start(p), nullptr);
        const Launcher* l = launcher();
        ASSERT_EQ(l->visibleTabs, 3);
        ASSERT_EQ(l->arrowWidth, 0);
        const std::vector<uint32_t> picture = Capture();
        const int32_t y = l->gridRect.top + l->tabStripHeight / 2;
        const uint32_t active = PixelColor(FillRgb(kActiveFill)), inactive = PixelColor(FillRgb(kInactiveFill));
        const uint32_t frame = PixelColor(kFrame), wallpaper = PixelColor(kWallpaper);

        // The strip's fill runs from the content's left to its right edge.
        EXPECT_EQ(Pixel(picture, l->gridRect.left - 1, y), wallpaper);
        EXPECT_EQ(Pixel(picture, l->gridRect.right + 1, y), wallpaper);
        // The first tab's frame begins f pixels in and the last one's ends f
        // pixels early, so the strip's outer f columns show the tabs' fill.
        for (int32_t i = 0; i < f; i++) {
            EXPECT_EQ(Pixel(picture, l->gridRect.left + i, y), active) << "column " << i << " of the first tab";
            EXPECT_EQ(Pixel(picture, l->gridRect.right - i, y), inactive) << "column " << i << " from the right";
        }
        // Between tabs the frame is there, f pixels wide.
        for (int32_t k = 1; k < 3; k++) {
            for (int32_t i = 0; i < f; i++) {
                EXPECT_EQ(Pixel(picture, l->tabEdges[k] + i, y), frame) << "edge " << k << " column " << i;
            }
            EXPECT_NE(Pixel(picture, l->tabEdges[k] + f, y), frame) << "edge " << k << " is f pixels wide";
        }
        Stop();
    }

    // With the content framed the outer sides are drawn.
    Params* p = PlainLauncher(3, 0);
    p->tabFlags = 0x05;
    p->tabFrameWidth = 1;
    p->tabFrameColor = kFrame;
    p->tabFillActive = kActiveFill;
    p->tabFillInactive = kInactiveFill;
    ASSERT_NE(Start(p), nullptr);
    const Launcher* l = launcher();
    const std::vector<uint32_t> picture = Capture();
    const int32_t y = l->gridRect.top + l->tabStripHeight / 2;
    EXPECT_EQ(Pixel(picture, l->gridRect.left, y), PixelColor(kFrame));
    EXPECT_EQ(Pixel(picture, l->gridRect.right, y), PixelColor(kFrame));
}

// ------------------------------------------------------------------ items

struct ItemFillCase {
    uint8_t transparency;
    bool pageShows; // the fill draws nothing
};

TEST_F(ViewDrawingTest, AnItemsFillBlendsByItsTransparencyAndAtFullTransparencyOnlyCaptionAndFrameShow) {
    const COLORREF itemFrame = RGB(255, 0, 0);
    const COLORREF text = RGB(255, 255, 255);
    const FillColor page = {10, 20, 30, 0x80}; // half over the wallpaper
    for (const ItemFillCase& c : {ItemFillCase{255, true}, ItemFillCase{0, false}, ItemFillCase{100, false}}) {
        SCOPED_TRACE(testing::Message() << "transparency " << (int)c.transparency);
        Params* p = PlainLauncher(1, 1);
        p->tabFillActive = page;
        p->itemFill = {250, 250, 0, c.transparency}; // cyan
        p->itemFrameWidth = 1;
        p->itemFrameColor = itemFrame;
        p->itemTextColor = text;
        p->itemCornerRadius = 3;
        SetStr(&p->tabs[0]->items[0]->caption, L"Go");
        ASSERT_NE(Start(p), nullptr);
        const Launcher* l = launcher();
        const Item* it = l->params->tabs[0]->items[0];
        ASSERT_EQ(it->icon, nullptr);
        ASSERT_GT(it->captionHeight, 0);
        const RECT cell = ItemCell(l, it);
        const std::vector<uint32_t> picture = Capture();

        const COLORREF pageColor = FillOver(kWallpaper, page);
        const COLORREF expected = FillOver(pageColor, l->params->itemFill);
        if (c.pageShows) {
            ASSERT_EQ(expected, pageColor);
        }
        // The inside above the caption, clear of the frame and its corners.
        const int32_t r = l->params->itemCornerRadius;
        int wrong = 0;
        for (int32_t y = cell.top + r + 2; y < cell.bottom - it->captionHeight - 1; y++) {
            for (int32_t x = cell.left + 2; x < cell.right - 2; x++) {
                if (Pixel(picture, x, y) != PixelColor(expected)) wrong++;
            }
        }
        EXPECT_EQ(wrong, 0);
        // The frame and the caption are drawn whatever the fill.
        EXPECT_EQ(Pixel(picture, (cell.left + cell.right) / 2, cell.top), PixelColor(itemFrame));
        EXPECT_EQ(Pixel(picture, cell.left, (cell.top + cell.bottom) / 2), PixelColor(itemFrame));
        int captionPixels = 0;
        for (int32_t y = cell.bottom - it->captionHeight; y < cell.bottom; y++) {
            for (int32_t x = cell.left; x < cell.right; x++) captionPixels += Pixel(picture, x, y) == PixelColor(text);
        }
        EXPECT_GT(captionPixels, 0);
        Stop();
    }
}

// A 32-bit icon in three bands: opaque red, fully transparent green, and
// half-transparent blue.
const COLORREF kOpaque = RGB(250, 20, 20);
const COLORREF kHidden = RGB(20, 250, 20);
const COLORREF kHalf = RGB(20, 20, 250);
const int32_t kIconSide = 18;

struct Band {
    COLORREF color;
    uint8_t alpha;
};

Band IconBand(int32_t x) {
    if (x < kIconSide / 3) return {kOpaque, 255};
    if (x < 2 * kIconSide / 3) return {kHidden, 0};
    return {kHalf, 128};
}

DIB* BandedIcon() {
    DIB* icon = NewDIB(kIconSide, kIconSide, 32);
    const int32_t rowSize = ScanLineSize(icon);
    for (int32_t y = 0; y < kIconSide; y++) {
        uint8_t* row = icon->bits + (size_t)y * rowSize;
        for (int32_t x = 0; x < kIconSide; x++) {
            const Band band = IconBand(x);
            row[x * 4 + 0] = GetBValue(band.color);
            row[x * 4 + 1] = GetGValue(band.color);
            row[x * 4 + 2] = GetRValue(band.color);
            row[x * 4 + 3] = band.alpha;
        }
    }
    return icon;
}

TEST_F(ViewDrawingTest, AnItemIconIsComposedByItsAlphaOverThePage) {
    // Icons held in memory, and icons read from the file at each drawing.
    for (uint8_t onDemand : {0x00, 0x10}) {
        SCOPED_TRACE(onDemand ? "icons on demand" : "icons in memory");
        Params* p = PlainLauncher(1, 1);
        p->tabFillActive = kActiveFill;
        p->itemFlags = (uint8_t)(0x02 | onDemand);
        Item* it = p->tabs[0]->items[0];
        SetStr(&it->caption, L"");
        it->icon = BandedIcon();
        ASSERT_NE(Start(p), nullptr);
        const Launcher* l = launcher();
        const Item* shown = l->params->tabs[0]->items[0];
        EXPECT_EQ(l->params->iconFile != nullptr, onDemand != 0);
        ASSERT_NE(shown->icon, nullptr);
        ASSERT_EQ(shown->icon->width, kIconSide);
        const RECT cell = ItemCell(l, shown);
        // Centred across the cell, and down the part above the (empty) caption.
        const int32_t left = cell.left + (cell.right - cell.left - kIconSide) / 2;
        const int32_t top = cell.top + std::max<int32_t>((cell.bottom - cell.top - shown->captionHeight - kIconSide) / 2, 0);
        const std::vector<uint32_t> picture = Capture();
        const COLORREF page = FillRgb(kActiveFill);
        for (int32_t y = 0; y < kIconSide; y++) {
            for (int32_t x = 0; x < kIconSide; x++) {
                const Band band = IconBand(x);
                const uint32_t a = band.alpha;
                auto channel = [&](uint32_t under, uint32_t over) { return (under * (255 - a) + over * a) / 255; };
                const COLORREF expected = RGB(channel(GetRValue(page), GetRValue(band.color)),
                                              channel(GetGValue(page), GetGValue(band.color)),
                                              channel(GetBValue(page), GetBValue(band.color)));
                EXPECT_EQ(Pixel(picture, left + x, top + y), PixelColor(expected)) << "icon pixel " << x << "," << y;
            }
        }
        // Opaque pixels show the icon, transparent ones the page.
        EXPECT_EQ(Pixel(picture, left, top), PixelColor(kOpaque));
        EXPECT_EQ(Pixel(picture, left + kIconSide / 2, top), PixelColor(page));
        // Around the icon the cell shows the page.
        EXPECT_EQ(Pixel(picture, left - 1, top), PixelColor(page));
        EXPECT_EQ(Pixel(picture, left + kIconSide, top + kIconSide - 1), PixelColor(page));
        Stop();
    }
}

} // namespace
