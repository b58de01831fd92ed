#include "ActionRows.h"

#include "ActionDialog.h"
#include "ActionFormat.h"
#include "Blend.h"
#include "DialogScale.h"
#include "Handles.h"
#include "PathParts.h"
#include "PictureFile.h"


namespace {

// The strip holds four glyphs side by side.
constexpr int kGlyphCount = 4;
// Between a glyph and its text, and the room the delay glyph and its number
// take at the right end of the first line, in 96-dpi pixels.
constexpr int kTextGap = 3;
constexpr int kDelayRoom = 48;
// The row font's height in 96-dpi pixels: one line of a row, whose two
// lines with their margins make the (16 + 4) x 2 pixels of a row.
constexpr int kRowFontHeight = 16;

constexpr COLORREF kRowGrey = RGB(0x80, 0x80, 0x80);

constexpr UINT kLineFormat = DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;

ActionRowText Unsupported() {
    ActionRowText text;
    text.title = L"Unsupported";
    text.supported = false;
    return text;
}

// The screen's integer display scale, for a painter not told its own.
int ScreenIntegerScale() {
    const int scale = RoundHalfEven(ScreenScale().y);
    return scale < 1 ? 1 : scale;
}

}  // namespace

COLORREF ActionRowColour(const std::wstring& action) {
    // The row colours by kind, in the kinds' order.
    static constexpr COLORREF kKindColours[kActionKindCount] = {
        RGB(0xE1, 0xFF, 0xC4),  // program: light green
        RGB(0xCE, 0xCE, 0xFF),  // built-in action: light blue
        RGB(0xFF, 0xD9, 0xFF),  // Start Menu entry: light pink
        RGB(0xFF, 0xFF, 0xD2),  // Control Panel applet: light yellow
    };
    ActionKind kind;
    return ActionKindOf(action.c_str(), &kind) ? kKindColours[kind] : kRowGrey;
}

ActionRowText DescribeAction(const std::wstring& action) {
    Action read;
    if (!ReadAction(action, &read)) return Unsupported();
    ActionRowText text;
    text.wait = read.wait;
    text.delay = read.delay;
    switch (read.kind) {
    case kActionExecFile:
    case kActionStartMenu:
        text.title = FileNamePart(read.target);
        text.second = read.parameters;
        break;
    case kActionBuiltin:
        if (IsBuiltinAction(read.number)) {
            text.title = BuiltinActionName(read.number);
            // Only the restart question and the message box carry a text.
            if (BuiltinActionTakesText(read.number)) text.second = read.parameters;
        } else {
            text.title = L"Unknown action";
        }
        break;
    case kActionControlPanel:
        text.title = read.name;
        text.second = read.target + L" #" + std::to_wstring(read.number);
        break;
    }
    text.hasSecondLine = !text.second.empty();
    return text;
}

bool ActionRowPainter::Init(HFONT listFont) { return Init(listFont, ScreenIntegerScale()); }

bool ActionRowPainter::Init(HFONT listFont, int scale) {
    scale_ = scale < 1 ? 1 : scale;

    // The list's face at the row height; the system's dialog face when the
    // list has none.
    LOGFONTW face = {};
    if (!listFont || GetObjectW(listFont, sizeof face, &face) != sizeof face)
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof face, &face);
    face.lfHeight = kRowFontHeight * scale_;
    face.lfWidth = 0;
    font_.Reset(CreateFontIndirectW(&face));

    if (!scratch_) scratch_.Reset(NewDIB(kGlyphSize, kGlyphSize, 24));

    strip_.Reset(LoadPngResource(L"RUNICONS"));
    // A strip of another shape is not ours: drawing from it could read
    // beyond its pixels' meaning, so rows go without glyphs.
    const DIB* strip = strip_.get();
    if (strip && (strip->width != kGlyphSize * kGlyphCount || strip->height != kGlyphSize || !strip->bits))
        strip_.Reset();
    return static_cast<bool>(strip_);
}

void ActionRowPainter::DrawGlyph(HDC dc, HBRUSH background, int glyph, int x, int y, int scale) const {
    DIB* scratch = scratch_.get();
    if (!strip_ || !scratch || !scratch->dc || glyph < 0 || glyph >= kGlyphCount) return;
    const RECT square = {0, 0, kGlyphSize, kGlyphSize};
    FillRect(scratch->dc, &square, background);
    GdiFlush();
    DrawMaskedRect(scratch, strip_.get(), glyph * kGlyphSize, 0, 0, 0, kGlyphSize, kGlyphSize);
    if (scale <= 1) {
        DrawDIB(dc, x, y, scratch);
        return;
    }
    // On a denser screen every pixel of the glyph becomes a square of
    // scale x scale: the glyph keeps its size beside the text and its edges
    // stay as sharp as at 96 dpi, where smoothing would blur them.
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, x, y, kGlyphSize * scale, kGlyphSize * scale, scratch->dc, 0, 0, kGlyphSize, kGlyphSize,
               SRCCOPY);
    SetStretchBltMode(dc, oldMode);
}

// The first line: the target, its title, and at the right end the wait or
// the delay.
void ActionRowPainter::DrawFirstLine(HDC dc, HBRUSH background, const ActionRowText& text, const RECT& inner,
                                     int scale) const {
    const int line = kRowFontHeight * scale;
    const int glyph = kGlyphSize * scale;
    const int gap = kTextGap * scale;
    const int top = inner.top;
    DrawGlyph(dc, background, kGlyphProgram, inner.left, top, scale);
    int titleRight = inner.right;
    if (text.wait) {
        const int x = inner.right - glyph;
        DrawGlyph(dc, background, kGlyphWait, x, top, scale);
        titleRight = x - gap;
    } else if (text.delay >= 1) {
        const int x = inner.right - kDelayRoom * scale;
        DrawGlyph(dc, background, kGlyphDelay, x, top, scale);
        RECT number = {x + glyph + gap, top, inner.right, top + line};
        const std::wstring delay = std::to_wstring(text.delay);
        DrawTextW(dc, delay.c_str(), -1, &number, kLineFormat | DT_VCENTER);
        titleRight = x - gap;
    }
    RECT title = {inner.left + glyph + gap, top, titleRight, top + line};
    if (title.right > title.left) DrawTextW(dc, text.title.c_str(), -1, &title, kLineFormat | DT_VCENTER);
}

// The second line sits on the inner rectangle's bottom edge.
void ActionRowPainter::DrawSecondLine(HDC dc, HBRUSH background, const ActionRowText& text, const RECT& inner,
                                      int scale) const {
    if (!text.hasSecondLine) return;
    const int top = inner.bottom - kRowFontHeight * scale;
    DrawGlyph(dc, background, kGlyphParameters, inner.left, top, scale);
    RECT second = {inner.left + (kGlyphSize + kTextGap) * scale, top, inner.right, inner.bottom};
    DrawTextW(dc, text.second.c_str(), -1, &second, kLineFormat | DT_BOTTOM);
}

void ActionRowPainter::Draw(HDC dc, const RECT& row, const std::wstring& action, bool selected, int scale) const {
    if (scale < 1) scale = 1;
    const ActionRowText text = DescribeAction(action);

    GdiObject<HBRUSH> background(CreateSolidBrush(ActionRowColour(action)));
    FillRect(dc, &row, background.get());
    SelectedObject font(dc, font_.get());
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    const int oldMode = SetBkMode(dc, TRANSPARENT);

    // The row is its 96-dpi layout times the scale: each of the two lines is
    // one row-font high, as is a glyph.
    const RECT inner = {row.left + scale, row.top + scale, row.right - scale, row.bottom - scale};
    if (!text.supported) {
        RECT title = {inner.left + (kGlyphSize + kTextGap) * scale, inner.top, inner.right, inner.bottom};
        DrawTextW(dc, text.title.c_str(), -1, &title, kLineFormat | DT_BOTTOM);
    } else {
        DrawFirstLine(dc, background.get(), text, inner, scale);
        DrawSecondLine(dc, background.get(), text, inner, scale);
    }

    // The grey line along the bottom fills the margin below the inner
    // rectangle, one pixel at 96 dpi.
    GdiObject<HBRUSH> grey(CreateSolidBrush(kRowGrey));
    const RECT bottom = {row.left, row.bottom - scale, row.right, row.bottom};
    FillRect(dc, &bottom, grey.get());

    if (selected) DrawFocusRect(dc, &row);

    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
}
