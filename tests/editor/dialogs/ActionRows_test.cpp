// The item editor's action rows: what a row says for each kind of action,
// how the painter lays out the background, glyphs, texts, bottom line and
// focus, and the glyph strip the program carries.
#include "dialogs/ActionRows.h"

#include "ActionText.h"
#include "Blend.h"
#include "Dib.h"
#include "DibPtr.h"
#include "Handles.h"
#include "Mutations.h"
#include "PictureFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks an action row from both ends: the words and flags DescribeAction derives from an encoded
// action text, and the pixels ActionRowPainter leaves on a surface. One table of cases feeds the
// exact expectations and also the damaged texts. The painter tests share one glyph strip and one
// painter per scale, made once for the suite. Their rows go through RowPicture, which fills the
// surface, draws, flushes GDI and only then lets pixels be counted. Glyphs are checked by blending
// the strip's pixels here and comparing the result with the picture.
struct Bgr {
    int b, g, r;
};

// The step from pixel to pixel comes from the bit count, so this reads the 24-bit rows as well as
// the 32-bit strip: x = 10 is byte 30 in the first and byte 40 in the second. A DIB stores blue
// first. The channels widen to int so that callers can subtract them and get negative differences.
Bgr PixelAt(const DIB* dib, int x, int y) {
    const int bytes = dib->info->bmiHeader.biBitCount / 8;
    const uint8_t* p = ScanLine(dib, y, ScanLineSize(dib)) + x * bytes;
    return {p[0], p[1], p[2]};
}
// Opacity is the fourth byte, so this holds for 32-bit pictures only: x = 2 reads byte 11. On a
// 24-bit row the same offset would land in the colour of another pixel.
int AlphaAt(const DIB* dib, int x, int y) { return ScanLine(dib, y, ScanLineSize(dib))[x * 4 + 3]; }

// ---------------------------------------------------------------- texts

struct DescribeCase {
    // Shown when a row fails, and also the key by which EveryKind recognises the "type 0" row.
    const wchar_t* name;
    const wchar_t* action;  // in the <1>..<5> notation
    const wchar_t* title;
    const wchar_t* second;  // empty: no second line
    bool wait;
    // Filled even when wait is true: the program waited for carries 2. That the wait hides the
    // delay is the painter's rule, not DescribeAction's.
    int delay;
    // False for an empty text and for a first character other than the types 1, 3, 4 and 5.
    bool supported;
};

// The first marker is the type and each later <1> parts two fields. Types 1 and 4 hold file,
// parameters, wait, delay; type 3 holds number, text, delay; type 5 holds name, file, number,
// wait, delay. So <5>Clock<1>cplmain.cpl<1>11<1>0<1>7 gives "Clock", "cplmain.cpl #11", no wait
// and delay 7. Missing trailing fields count as empty or 0. The literals with \x0006 are split in
// two because a, b and c are hex digits and would be taken into the escape.
const DescribeCase kDescribeCases[] = {
    {L"program", L"<1>\\Windows\\calc.exe<1><1>0<1>0", L"calc.exe", L"", false, 0, true},
    {L"program with parameters", L"<1>\\Windows\\pword.exe<1>-n \\My Documents\\a.doc<1>0<1>0", L"pword.exe",
     L"-n \\My Documents\\a.doc", false, 0, true},
    {L"program waited for", L"<1>\\Windows\\a.exe<1>-x<1>1<1>2", L"a.exe", L"-x", true, 2, true},
    {L"program with a delay", L"<1>\\Windows\\a.exe<1><1>0<1>15", L"a.exe", L"", false, 15, true},
    {L"wait flag 2 is not a wait", L"<1>a.exe<1><1>2<1>0", L"a.exe", L"", false, 0, true},
    {L"program path with slashes", L"<1>/Storage Card/bin/tool.exe", L"tool.exe", L"", false, 0, true},
    {L"program on a drive", L"<1>C:tool.exe<1>p", L"tool.exe", L"p", false, 0, true},
    {L"program without a file", L"<1>", L"", L"", false, 0, true},
    {L"Start Menu shortcut", L"<4>\\Windows\\Start Menu\\Programs\\Word.lnk<1><1>0<1>0", L"Word.lnk", L"", false, 0,
     true},
    {L"Start Menu shortcut waited for", L"<4>\\Windows\\Start Menu\\Word.lnk<1><1>1<1>0", L"Word.lnk", L"", true, 0,
     true},
    {L"power off", L"<3>1<1><1>0", L"Power Off", L"", false, 0, true},
    {L"screen on", L"<3>2<1><1>0", L"Screen On", L"", false, 0, true},
    {L"screen off", L"<3>3<1><1>4", L"Screen Off", L"", false, 4, true},
    {L"reset without a question", L"<3>4<1><1>0", L"Reset", L"", false, 0, true},
    {L"reset with a question", L"<3>4<1>Restart now?<1>0", L"Reset", L"Restart now?", false, 0, true},
    {L"rotate to right", L"<3>5<1><1>0", L"Rotate to right", L"", false, 0, true},
    {L"rotate to left", L"<3>6<1><1>0", L"Rotate to left", L"", false, 0, true},
    {L"rotate on 180", L"<3>7<1><1>0", L"Rotate on 180\u00b0", L"", false, 0, true},
    {L"message box without a text", L"<3>8<1><1>0", L"Message box", L"", false, 0, true},
    {L"message box with a text", L"<3>8<1>Hello<1>3", L"Message box", L"Hello", false, 3, true},
    {L"a text on another action is not shown", L"<3>1<1>ignored<1>0", L"Power Off", L"", false, 0, true},
    {L"action number 0", L"<3>0<1><1>0", L"Unknown action", L"", false, 0, true},
    {L"action number 9", L"<3>9<1>text<1>0", L"Unknown action", L"", false, 0, true},
    {L"negative action number", L"<3>-3", L"Unknown action", L"", false, 0, true},
    {L"applet", L"<5>Sound<1>cplmain.cpl<1>3<1>0<1>0", L"Sound", L"cplmain.cpl #3", false, 0, true},
    {L"applet waited for", L"<5>Power<1>\\Windows\\power.cpl<1>0<1>1<1>0", L"Power", L"\\Windows\\power.cpl #0",
     true, 0, true},
    {L"applet with a delay", L"<5>Clock<1>cplmain.cpl<1>11<1>0<1>7", L"Clock", L"cplmain.cpl #11", false, 7, true},
    {L"applet with nothing after its kind", L"<5>", L"", L" #0", false, 0, true},
    {L"empty", L"", L"Unsupported", L"", false, 0, false},
    {L"type 0", L"\x0000" L"abc", L"Unsupported", L"", false, 0, false},
    {L"type 2", L"<2>abc<1>x", L"Unsupported", L"", false, 0, false},
    {L"type 6", L"\x0006" L"abc", L"Unsupported", L"", false, 0, false},
    {L"plain text", L"calc.exe", L"Unsupported", L"", false, 0, false},
};

TEST(DescribeAction, EveryKind) {
    for (const DescribeCase& c : kDescribeCases) {
        SCOPED_TRACE(c.name);
        std::wstring action = A(c.action);
        // "type 0" starts with a terminator the literal cannot carry.
        if (std::wstring(c.name) == L"type 0") action = std::wstring(1, L'\0') + L"abc";
        const ActionRowText text = DescribeAction(action);
        EXPECT_EQ(text.title, c.title);
        EXPECT_EQ(text.second, c.second);
        // The table has no column for this flag: it follows from the second text being non-empty.
        // An applet with nothing after its kind still gets " #0" and therefore a second line.
        EXPECT_EQ(text.hasSecondLine, c.second[0] != 0);
        EXPECT_EQ(text.wait, c.wait);
        EXPECT_EQ(text.delay, c.delay);
        EXPECT_EQ(text.supported, c.supported);
    }
}

// Action texts come from launcher files: damaged ones give a row, whatever
// they hold, and the painter draws it.
TEST(DescribeAction, DamagedTextsGiveARow) {
    ActionRowPainter painter;
    painter.Init((HFONT)GetStockObject(DEFAULT_GUI_FONT), 1);
    // The surface is exactly one row high at scale 1 and twelve glyphs wide, and it is used again
    // for each damaged text, since nothing here looks at the pixels.
    DibPtr picture(NewDIB(kGlyphSize * 12, ActionRowPainter::RowHeight(1), 24));
    const RECT row = {0, 0, picture->width, picture->height};
    Mutator mutator(7);
    int cases = 0;
    for (int round = 0; round < 100; round++) {
        for (const DescribeCase& c : kDescribeCases) {
            const std::wstring valid = A(c.action);
            // The mutator works on bytes, so the text is copied out as raw memory and can come
            // back with half a character changed, added or gone.
            std::vector<uint8_t> bytes(valid.size() * sizeof(wchar_t));
            memcpy(bytes.data(), valid.data(), bytes.size());
            const std::vector<uint8_t> damaged = mutator.Mutant(bytes, 16);
            // The division drops an odd last byte: a mutant of 23 bytes makes 11 characters of two
            // bytes each.
            std::wstring action(damaged.size() / sizeof(wchar_t), L'\0');
            memcpy(&action[0], damaged.data(), action.size() * sizeof(wchar_t));
            const ActionRowText text = DescribeAction(action);
            if (!text.supported) {
                // Damage to the first character may turn a supported text into an unsupported one,
                // or the reverse, so the type is not predicted. Only the fixed title that goes
                // with the answer is required.
                ASSERT_EQ(text.title, L"Unsupported");
            }
            // The flag and the text are two ways of saying the same thing, so they have to agree
            // for any input.
            ASSERT_EQ(text.hasSecondLine, !text.second.empty());
            // Odd rounds draw the row as selected, so damaged texts also pass through the painter
            // with the focus on.
            painter.Draw(picture->dc, row, action, (round & 1) != 0, 1);
            cases++;
        }
    }
    // 100 rounds over the 33 rows of the table make 3300 cases. The bound guards against a loop
    // that silently ran short, and it has to be lowered if the table shrinks to 30 rows or fewer.
    EXPECT_GT(cases, 3000);
}

TEST(ActionRowColour, ByType) {
    const struct {
        const wchar_t* action;
        COLORREF colour;
    } cases[] = {
        {L"<1>a.exe", RGB(0xE1, 0xFF, 0xC4)}, {L"<3>1", RGB(0xCE, 0xCE, 0xFF)},
        {L"<4>s.lnk", RGB(0xFF, 0xD9, 0xFF)}, {L"<5>Sound<1>a.cpl", RGB(0xFF, 0xFF, 0xD2)},
        {L"<2>x", RGB(0x80, 0x80, 0x80)},     {L"", RGB(0x80, 0x80, 0x80)},
        {L"x", RGB(0x80, 0x80, 0x80)},
    };
    for (const auto& c : cases) {
        // The trace prints the code of the first character, so the "x" case reads as action 120.
        // An empty text has no first character to read and is reported as 0.
        SCOPED_TRACE(testing::Message() << "action " << (c.action[0] ? (int)A(c.action)[0] : 0));
        EXPECT_EQ(ActionRowColour(A(c.action)), c.colour);
    }
}

// ---------------------------------------------------------------- strip

TEST(RunIcons, TheProgramCarriesFourGlyphsWithOpacity) {
    DibPtr strip(LoadPngResource(L"RUNICONS"));
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->width, 4 * kGlyphSize);
    ASSERT_EQ(strip->height, kGlyphSize);
    // AlphaAt and the counting below read four bytes a pixel, so another depth has to end the test
    // here.
    ASSERT_EQ(strip->info->bmiHeader.biBitCount, 32);
    for (int glyph = 0; glyph < 4; glyph++) {
        SCOPED_TRACE(testing::Message() << "glyph " << glyph);
        int transparent = 0, opaque = 0, between = 0;
        int red = 0, white = 0, grey = 0, blue = 0;
        for (int y = 0; y < kGlyphSize; y++) {
            // The glyphs lie side by side in one strip, so a glyph's columns start at its number
            // times the glyph size: glyph 2 covers two sizes up to, but not including, three.
            for (int x = glyph * kGlyphSize; x < (glyph + 1) * kGlyphSize; x++) {
                const int a = AlphaAt(strip.get(), x, y);
                const Bgr p = PixelAt(strip.get(), x, y);
                if (a == 0) transparent++;
                else if (a == 255) opaque++;
                else between++;
                // Colour is judged only where a pixel is nearly solid. In the faded outline and
                // the transparent surround the stored colour says little about what is seen.
                if (a < 200) continue;
                if (p.r > 180 && p.g < 80 && p.b < 80) red++;
                if (p.r > 240 && p.g > 240 && p.b > 240) white++;
                // Grey means that neighbouring channels differ by less than 16 and that the pixel
                // is neither near black nor near white: (128, 130, 125) counts, (250, 250, 250)
                // does not.
                if (std::abs(p.r - p.g) < 16 && std::abs(p.g - p.b) < 16 && p.r > 40 && p.r < 200) grey++;
                // Blue has to stand clear of red as well as be bright, or white would count: (60,
                // 100, 200) passes, (255, 255, 255) fails because its blue does not exceed its
                // red.
                if (p.b > 160 && p.b > p.r + 80) blue++;
            }
        }
        EXPECT_GT(opaque, 40);
        EXPECT_GT(transparent, 0);
        // Curved outlines fade out through the opacity.
        if (glyph != kGlyphProgram) {
            EXPECT_GT(between, 4);
        }
        switch (glyph) {
        case kGlyphProgram: EXPECT_GT(red, 40); EXPECT_GT(white, 40); break;
        // The zero matters as much as the grey: a strip with its glyphs in another order would
        // show a red or blue one at this place.
        case kGlyphParameters: EXPECT_GT(grey, 80); EXPECT_EQ(red + blue, 0); break;
        case kGlyphWait: EXPECT_GT(red, 8); break;
        case kGlyphDelay: EXPECT_GT(blue, 8); EXPECT_GT(white, 20); break;
        }
    }
}

// ---------------------------------------------------------------- painter

// A row drawn on a 24-bit surface of its own size.
class RowPicture {
  public:
    // The surface has the size of the row itself, so coordinates in the tests are row coordinates
    // and the bottom line ends at height() - 1.
    RowPicture(int width, int height) : dib_(NewDIB(width, height, 24)) {}
    void Draw(const ActionRowPainter& painter, const std::wstring& action, bool selected, int scale) {
        const RECT row = {0, 0, dib_->width, dib_->height};
        // Something the row must cover everywhere.
        GdiObject<HBRUSH> fill(CreateSolidBrush(RGB(1, 2, 3)));
        FillRect(dib_->dc, &row, fill.get());
        // The fill is repeated on each call, so nothing from an earlier drawing shows through. A
        // pixel the painter leaves out keeps (1, 2, 3), which is no row colour in these tests, and
        // is counted as ink.
        painter.Draw(dib_->dc, row, action, selected, scale);
        // GDI may hold drawing calls back in a batch. The pixels are read straight from memory
        // afterwards, so the batch has to be carried out first.
        GdiFlush();
    }
    Bgr At(int x, int y) const { return PixelAt(dib_.get(), x, y); }
    int width() const { return dib_->width; }
    int height() const { return dib_->height; }
    // Pixels of the rectangle unlike `colour`.
    int InkIn(int left, int top, int right, int bottom, COLORREF colour) const {
        // Right and bottom are exclusive: 10, 0, 12, 3 looks at six pixels, and an empty rectangle
        // gives 0. The bounds are not checked, so the caller has to keep them inside the picture.
        int ink = 0;
        for (int y = top; y < bottom; y++)
            for (int x = left; x < right; x++)
                if (!Is(At(x, y), colour)) ink++;
        return ink;
    }
    // The rows of the rectangle holding any pixel unlike `colour`: first and
    // one past the last; both -1 when none.
    std::pair<int, int> InkRows(int left, int top, int right, int bottom, COLORREF colour) const {
        int first = -1, last = -1;
        for (int y = top; y < bottom; y++)
            if (InkIn(left, y, right, y + 1, colour)) {
                // The first row is set once while the end moves on with each inked row, so gaps
                // are spanned: ink on rows 3 and 7 gives 3 and 8.
                if (first < 0) first = y;
                last = y + 1;
            }
        return {first, last};
    }
    // The match is exact, without tolerance. That suits flat areas; blended glyph edges go through
    // ShowsGlyph instead.
    static bool Is(const Bgr& p, COLORREF c) {
        return p.r == GetRValue(c) && p.g == GetGValue(c) && p.b == GetBValue(c);
    }

  private:
    DibPtr dib_;
};

// Loading the strip and preparing the painters happens once for the suite. Drawing goes through a
// const painter, so the tests can share them in any order.
class ActionRowPainterTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        strip_ = LoadPngResource(L"RUNICONS");
        for (int scale = 1; scale <= 2; scale++) {
            painters_[scale] = new ActionRowPainter();
            // The answer is kept rather than checked here, so that SetUp can report a failed load
            // in each test that depends on it.
            loaded_[scale] = painters_[scale]->Init((HFONT)GetStockObject(DEFAULT_GUI_FONT), scale);
        }
    }
    static void TearDownTestSuite() {
        for (int scale = 1; scale <= 2; scale++) delete painters_[scale];
        FreeDIB(strip_);
    }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use the
        // strip and the painters without checking them again.
        ASSERT_TRUE(strip_);
        ASSERT_TRUE(loaded_[1]);
        ASSERT_TRUE(loaded_[2]);
    }

    // The scale is the array index, and only 1 and 2 have a painter behind them.
    static const ActionRowPainter& Painter(int scale) { return *painters_[scale]; }

    // Whether the square at (x, y) of the picture shows glyph `glyph` of the
    // strip over `background`, each glyph pixel as scale x scale pixels,
    // within one step of rounding.
    static bool ShowsGlyph(const RowPicture& picture, int glyph, int x, int y, COLORREF background, int scale) {
        for (int py = 0; py < kGlyphSize * scale; py++) {
            for (int px = 0; px < kGlyphSize * scale; px++) {
                // Integer division maps each block of scale x scale picture pixels to one strip
                // pixel: at scale 2, columns 4 and 5 both compare with strip column 2.
                const int gx = px / scale, gy = py / scale;
                const Bgr s = PixelAt(strip_, glyph * kGlyphSize + gx, gy);
                const int a = AlphaAt(strip_, glyph * kGlyphSize + gx, gy);
                // Strip colours are not premultiplied, so each is weighted by its opacity here.
                // Colour 200 at opacity 128 over background 100 gives (200 * 128 + 100 * 127) /
                // 255 = 150, and 149 to 151 are accepted.
                const Bgr expected = {(s.b * a + GetBValue(background) * (255 - a)) / 255,
                                      (s.g * a + GetGValue(background) * (255 - a)) / 255,
                                      (s.r * a + GetRValue(background) * (255 - a)) / 255};
                const Bgr p = picture.At(x + px, y + py);
                if (std::abs(p.b - expected.b) > 1 || std::abs(p.g - expected.g) > 1 ||
                    std::abs(p.r - expected.r) > 1)
                    return false;
            }
        }
        return true;
    }

    static DIB* strip_;
    // Three places so that the scale can be the index directly; place 0 stays null.
    static ActionRowPainter* painters_[3];
    static bool loaded_[3];
};
DIB* ActionRowPainterTest::strip_ = nullptr;
ActionRowPainter* ActionRowPainterTest::painters_[3] = {};
bool ActionRowPainterTest::loaded_[3] = {};

constexpr int kRowWidth = 240;

TEST_F(ActionRowPainterTest, BackgroundByTypeAndTheGreyBottomLine) {
    const wchar_t* actions[] = {L"<1>a.exe<1><1>0<1>0", L"<3>1<1><1>0", L"<4>s.lnk<1><1>0<1>0",
                                L"<5>Sound<1>a.cpl<1>0<1>0<1>0", L"<2>x", L""};
    for (int scale = 1; scale <= 2; scale++) {
        for (const wchar_t* a : actions) {
            const std::wstring action = A(a);
            SCOPED_TRACE(testing::Message() << "scale " << scale << " type " << (action.empty() ? 0 : (int)action[0]));
            RowPicture row(kRowWidth, ActionRowPainter::RowHeight(scale));
            row.Draw(Painter(scale), action, false, scale);
            // The expected colour comes from the function itself, so this shows that the painter
            // uses it. ActionRowColour's own test pins the values.
            const COLORREF colour = ActionRowColour(action);
            // The margins and the gap between the lines show the colour.
            const int middle = row.height() / 2;
            // The columns 60 and 120 run through the text area, yet at half the height they fall
            // between the two lines, so even there the plain background is expected.
            for (int x : {0, 60, kRowWidth / 2, kRowWidth - 1}) {
                EXPECT_TRUE(RowPicture::Is(row.At(x, middle), colour)) << "x " << x;
                EXPECT_TRUE(RowPicture::Is(row.At(x, 0), colour)) << "x " << x;
            }
            // The lowest row above the grey line: at scale 2 the line takes the last two pixel
            // rows and this looks at the third from the bottom. A line drawn too thick would show
            // here.
            EXPECT_TRUE(RowPicture::Is(row.At(kRowWidth - 1, row.height() - 1 - scale), colour));
            // The grey line: the bottom pixel rows of the row, one per scale step.
            for (int y = row.height() - scale; y < row.height(); y++)
                for (int x = 0; x < kRowWidth; x++)
                    ASSERT_TRUE(RowPicture::Is(row.At(x, y), RGB(0x80, 0x80, 0x80))) << x << "," << y;
        }
    }
}

TEST_F(ActionRowPainterTest, GlyphsAndLinesOfAProgramRow) {
    const COLORREF green = RGB(0xE1, 0xFF, 0xC4);
    for (int scale = 1; scale <= 2; scale++) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const int height = ActionRowPainter::RowHeight(scale);
        // A text line is 16 pixels high for each scale step. The first begins one step below the
        // top, and the second is measured up from the grey line.
        const int line = 16 * scale;
        const int glyphTop = scale;
        const int secondGlyphTop = height - scale - kGlyphSize * scale;
        // Margin, glyph and a gap of three, each times the scale. With a glyph of 16 pixels the
        // texts start at 20 for scale 1 and at 40 for scale 2.
        const int textLeft = scale + kGlyphSize * scale + 3 * scale;

        RowPicture plain(kRowWidth, height);
        plain.Draw(Painter(scale), A(L"<1>\\Windows\\calc.exe<1><1>0<1>0"), false, scale);
        EXPECT_TRUE(ShowsGlyph(plain, kGlyphProgram, scale, glyphTop, green, scale));
        // The title after the glyph, on the first line only.
        EXPECT_GT(plain.InkIn(textLeft, scale, kRowWidth / 2, scale + line, green), 20);
        // No parameters: the second line stays empty, glyph included.
        EXPECT_EQ(plain.InkIn(0, scale + line, kRowWidth, height - scale, green), 0);
        // Neither wait nor delay: nothing at the right end.
        EXPECT_EQ(plain.InkIn(kRowWidth - 48 * scale - scale, 0, kRowWidth, height - scale, green), 0);

        RowPicture withParameters(kRowWidth, height);
        withParameters.Draw(Painter(scale), A(L"<1>\\Windows\\calc.exe<1>-x y<1>0<1>0"), false, scale);
        EXPECT_TRUE(ShowsGlyph(withParameters, kGlyphProgram, scale, glyphTop, green, scale));
        EXPECT_TRUE(ShowsGlyph(withParameters, kGlyphParameters, scale, secondGlyphTop, green, scale));
        // The parameters on the second line, ending on its bottom edge.
        const auto rows = withParameters.InkRows(textLeft, scale + line, kRowWidth, height - scale, green);
        // InkRows gives -1 when it finds no ink, so this only asks that some text was drawn.
        EXPECT_GT(rows.first, 0);
        EXPECT_LE(rows.second, height - scale);
        // The last inked row has to lie in the lower half of the line. A text placed at the top of
        // its line would end too early, while letters without descenders still pass.
        EXPECT_GE(rows.second, height - scale - line / 2);
    }
}

TEST_F(ActionRowPainterTest, WaitGlyphInTheLastSixteenPixels) {
    const COLORREF pink = RGB(0xFF, 0xD9, 0xFF);
    for (int scale = 1; scale <= 2; scale++) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const int height = ActionRowPainter::RowHeight(scale);
        const int glyphTop = scale;
        const int glyph = kGlyphSize * scale;
        const int right = kRowWidth - scale;
        RowPicture row(kRowWidth, height);
        // A title long enough to reach the glyph if it were not cut.
        row.Draw(Painter(scale), A(L"<4>\\Windows\\Start Menu\\A very long shortcut name that goes on and on.lnk<1><1>1<1>5"),
                 false, scale);
        EXPECT_TRUE(ShowsGlyph(row, kGlyphWait, right - glyph, glyphTop, pink, scale));
        // The title ends before the glyph.
        EXPECT_EQ(row.InkIn(right - glyph - 3 * scale, scale, right - glyph, scale + 16 * scale, pink), 0);
        // The companion of the empty gap: the long title really was drawn up to near the glyph.
        // Without it, a row with no title at all would pass the gap check.
        EXPECT_GT(row.InkIn(scale + glyph, scale, right - glyph, scale + 16 * scale, pink), 40);
        // The wait wins over the delay: the row is the one without a delay.
        RowPicture undelayed(kRowWidth, height);
        undelayed.Draw(Painter(scale),
                       A(L"<4>\\Windows\\Start Menu\\A very long shortcut name that goes on and on.lnk<1><1>1<1>0"),
                       false, scale);
        // Comparing whole pictures leaves no place for a trace of the delay. The texts differ only
        // in their last field, 5 against 0, so a single differing pixel means the delay was drawn
        // beside the wait.
        int differ = 0;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < kRowWidth; x++) {
                const Bgr p = row.At(x, y), q = undelayed.At(x, y);
                if (p.r != q.r || p.g != q.g || p.b != q.b) differ++;
            }
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(ActionRowPainterTest, DelayGlyphWithItsNumber) {
    const COLORREF blue = RGB(0xCE, 0xCE, 0xFF);
    for (int scale = 1; scale <= 2; scale++) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const int height = ActionRowPainter::RowHeight(scale);
        const int line = 16 * scale;
        const int glyphTop = scale;
        const int right = kRowWidth - scale;
        // The delay takes a block of 48 pixels at the right for glyph, gap and number. At scale 1
        // the block starts at 240 - 1 - 48 = 191, and with a glyph of 16 the number has columns
        // 210 to 238.
        const int glyphX = right - 48 * scale;
        const int numberLeft = glyphX + kGlyphSize * scale + 3 * scale;

        RowPicture delayed(kRowWidth, height);
        delayed.Draw(Painter(scale), A(L"<3>4<1>A question long enough to run into the right end of the row<1>25"),
                     false, scale);
        EXPECT_TRUE(ShowsGlyph(delayed, kGlyphDelay, glyphX, glyphTop, blue, scale));
        const int number = delayed.InkIn(numberLeft, scale, right, scale + line, blue);
        EXPECT_GT(number, 10);
        // The title "Reset" is short: nothing between it and the glyph.
        EXPECT_EQ(delayed.InkIn(kRowWidth / 2, scale, glyphX, scale + line, blue), 0);
        // The question on the second line runs under the delay, cut at the row's end.
        EXPECT_GT(delayed.InkIn(glyphX, scale + line, right, height - scale, blue), 10);

        // Another number draws other pixels there; no delay draws none.
        RowPicture other(kRowWidth, height);
        other.Draw(Painter(scale), A(L"<3>4<1>A question long enough to run into the right end of the row<1>7"), false,
                   scale);
        EXPECT_TRUE(ShowsGlyph(other, kGlyphDelay, glyphX, glyphTop, blue, scale));
        // The number is not read back as text. That 25 and 7 leave different pixels in its area is
        // enough to show that the value reaches the drawing.
        int differ = 0;
        for (int y = scale; y < scale + line; y++)
            for (int x = numberLeft; x < right; x++) {
                const Bgr p = delayed.At(x, y), q = other.At(x, y);
                if (p.r != q.r || p.g != q.g || p.b != q.b) differ++;
            }
        EXPECT_GT(differ, 5);

        RowPicture none(kRowWidth, height);
        // With delay 0 the whole right half of the first line stays background, so neither the
        // glyph nor a "0" is drawn.
        none.Draw(Painter(scale), A(L"<3>4<1>Restart?<1>0"), false, scale);
        EXPECT_EQ(none.InkIn(kRowWidth / 2, scale, kRowWidth, scale + line, blue), 0);
    }
}

TEST_F(ActionRowPainterTest, LongTitleEndsBeforeTheDelayGlyph) {
    const COLORREF yellow = RGB(0xFF, 0xFF, 0xD2);
    const int scale = 1;
    RowPicture row(kRowWidth, ActionRowPainter::RowHeight(scale));
    row.Draw(Painter(scale), A(L"<5>An applet whose name is much too long for one row<1>a.cpl<1>2<1>0<1>3"), false,
             scale);
    // One step of margin and the block of 48 put the glyph at column 191.
    const int glyphX = kRowWidth - scale - 48;
    EXPECT_TRUE(ShowsGlyph(row, kGlyphDelay, glyphX, scale, yellow, scale));
    EXPECT_EQ(row.InkIn(glyphX - 3, scale, glyphX, scale + 16, yellow), 0);
    // Ink in columns 151 to 187 together with the empty columns 188 to 190 shows that the title
    // was cut just before the gap and did not simply end early.
    EXPECT_GT(row.InkIn(glyphX - 40, scale, glyphX - 3, scale + 16, yellow), 10);
    // The applet's file and number on the second line.
    EXPECT_TRUE(ShowsGlyph(row, kGlyphParameters, scale, row.height() - scale - 16, yellow, scale));
}

TEST_F(ActionRowPainterTest, UnsupportedShowsOnlyItsTitleAtTheBottom) {
    const COLORREF grey = RGB(0x80, 0x80, 0x80);
    for (int scale = 1; scale <= 2; scale++) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const int height = ActionRowPainter::RowHeight(scale);
        const int line = 16 * scale;
        RowPicture row(kRowWidth, height);
        // The text carries a wait flag of 1 and a delay of 5 so that a painter reading them for an
        // unsupported type would draw a glyph and be caught.
        row.Draw(Painter(scale), A(L"<2>something<1>1<1>5"), false, scale);
        // No glyphs, no first line.
        EXPECT_EQ(row.InkIn(0, 0, kRowWidth, scale + line, grey), 0);
        // The glyph's columns stay empty over the full height, so the title keeps the indent of a
        // text although no glyph stands before it.
        EXPECT_EQ(row.InkIn(0, 0, scale + kGlyphSize * scale, height - scale, grey), 0);
        const auto rows = row.InkRows(0, 0, kRowWidth, height - scale, grey);
        // The only ink starts below the first line, past row 17 at scale 1, so the title sits on
        // the second line here.
        EXPECT_GT(rows.first, scale + line);
        EXPECT_LE(rows.second, height - scale);
    }
}

TEST_F(ActionRowPainterTest, TextGrowsWithTheScale) {
    // The same title's ink is taller at scale 2, within the line of 16 x 2 pixels.
    const COLORREF green = RGB(0xE1, 0xFF, 0xC4);
    int heights[3] = {};
    for (int scale = 1; scale <= 2; scale++) {
        RowPicture row(kRowWidth, ActionRowPainter::RowHeight(scale));
        row.Draw(Painter(scale), A(L"<1>Hg.exe"), false, scale);
        const auto rows = row.InkRows((kGlyphSize + 4) * scale, 0, kRowWidth, row.height() - scale, green);
        // Without ink both rows would be -1 and the height 0, which would pass the upper bound;
        // the test has to stop before that.
        ASSERT_GE(rows.first, 0);
        heights[scale] = rows.second - rows.first;
    }
    EXPECT_LE(heights[1], 16);
    // At least half as tall again, in whole pixels: a title 9 high at scale 1 has to be 13 or more
    // at scale 2. Exact doubling is not asked, because a font need not scale its ink evenly.
    EXPECT_GE(heights[2], heights[1] * 3 / 2);
    EXPECT_LE(heights[2], 32);
}

TEST_F(ActionRowPainterTest, FocusRectangleAroundTheSelectedRow) {
    for (int scale = 1; scale <= 2; scale++) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        // This action has parameters and a wait, so both lines and the right end hold something
        // the focus frame could disturb.
        const std::wstring action = A(L"<1>\\Windows\\calc.exe<1>-x<1>1<1>0");
        RowPicture plain(kRowWidth, ActionRowPainter::RowHeight(scale));
        RowPicture selected(kRowWidth, ActionRowPainter::RowHeight(scale));
        plain.Draw(Painter(scale), action, false, scale);
        selected.Draw(Painter(scale), action, true, scale);
        int border = 0, inside = 0;
        for (int y = 0; y < plain.height(); y++)
            for (int x = 0; x < kRowWidth; x++) {
                const Bgr p = plain.At(x, y), q = selected.At(x, y);
                if (p.r == q.r && p.g == q.g && p.b == q.b) continue;
                // The frame is one pixel wide at either scale. Half of the perimeter is 240 +
                // height - 2 pixels, which is where the lower bound of one row width for the
                // dotted border comes from.
                const bool edge = x == 0 || y == 0 || x == kRowWidth - 1 || y == plain.height() - 1;
                (edge ? border : inside)++;
            }
        // A dotted frame: about every other pixel of the edge.
        EXPECT_GT(border, kRowWidth);
        EXPECT_EQ(inside, 0);
    }
}

TEST_F(ActionRowPainterTest, DamagedActionsDrawWithinTheRow) {
    // Texts that end early, have too many fields, or hold the smallest and the largest int as
    // action number and delay.
    const wchar_t* actions[] = {L"<1>", L"<3>", L"<5>", L"<4><1><1><1><1><1><1>", L"<3>-2147483648<1><1>-5",
                                L"<1>a<1>b<1>1<1>2147483647", L"<5><1><1>-1<1>1<1>-1"};
    for (size_t i = 0; i < sizeof actions / sizeof actions[0]; i++) {
        const wchar_t* a = actions[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        // The row sits inside a larger picture whose surround must stay untouched.
        DibPtr picture(NewDIB(kRowWidth + 20, 60, 24));
        const RECT all = {0, 0, kRowWidth + 20, 60};
        HBRUSH white = (HBRUSH)GetStockObject(WHITE_BRUSH);
        FillRect(picture->dc, &all, white);
        // The row leaves ten pixels of white on each side of the 260 x 60 picture, so drawing that
        // strays by up to ten pixels in any direction still lands where it can be seen.
        const RECT row = {10, 10, 10 + kRowWidth, 50};
        // Drawn as selected, so that the focus frame too has to follow the row's offset and not
        // start at 0, 0.
        Painter(1).Draw(picture->dc, row, A(a), true, 1);
        GdiFlush();
        for (int y = 0; y < 60; y++)
            for (int x = 0; x < kRowWidth + 20; x++) {
                if (x >= row.left && x < row.right && y >= row.top && y < row.bottom) continue;
                const Bgr p = PixelAt(picture.get(), x, y);
                ASSERT_TRUE(p.r == 255 && p.g == 255 && p.b == 255) << x << "," << y;
            }
    }
}

}  // namespace
