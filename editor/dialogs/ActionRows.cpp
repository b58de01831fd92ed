#include "ActionRows.h"

#include "ActionDialog.h"
#include "ActionFields.h"
#include "Actions.h"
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
    switch (action.empty() ? L'\0' : action[0]) {
    case ACTION_KIND_FILE: return RGB(0xE1, 0xFF, 0xC4);
    case ACTION_KIND_INTERNAL: return RGB(0xCE, 0xCE, 0xFF);
    case ACTION_KIND_START_MENU: return RGB(0xFF, 0xD9, 0xFF);
    case ACTION_KIND_CONTROL_PANEL: return RGB(0xFF, 0xFF, 0xD2);
    default: return kRowGrey;
    }
}

ActionRowText DescribeAction(const std::wstring& action) {
    if (action.empty()) return Unsupported();
    ActionRowText text;
    switch (action[0]) {
    case ACTION_KIND_FILE:
    case ACTION_KIND_START_MENU: {
        const FileActionFields fields = ReadFileAction(action);
        text.title = FileNamePart(fields.file);
        text.second = fields.parameters;
        text.wait = fields.wait;
        text.delay = fields.delay;
        break;
    }
    case ACTION_KIND_INTERNAL: {
        const BuiltinActionFields fields = ReadBuiltinAction(action);
        if (fields.index >= 0 && fields.index < INTERNAL_ACTION_COUNT) {
            text.title = BuiltinActionName(fields.index);
            // Only the restart question and the message box carry a text.
            if (fields.index == INTERNAL_RESET || fields.index == INTERNAL_MESSAGE_BOX) text.second = fields.parameter;
        } else {
            text.title = L"Unknown action";
        }
        text.delay = fields.delay;
        break;
    }
    case ACTION_KIND_CONTROL_PANEL: {
        const AppletActionFields fields = ReadAppletAction(action);
        text.title = fields.name;
        text.second = fields.file + L" #" + std::to_wstring(fields.number);
        text.wait = fields.wait;
        text.delay = fields.delay;
        break;
    }
    default: return Unsupported();
    }
    text.hasSecondLine = !text.second.empty();
    return text;
}

ActionRowPainter::~ActionRowPainter() {
    FreeDIB(strip_);
    FreeDIB(scratch_);
    if (font_) DeleteObject(font_);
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
    if (font_) DeleteObject(font_);
    font_ = CreateFontIndirectW(&face);

    if (!scratch_) scratch_ = NewDIB(kGlyphSize, kGlyphSize, 24);

    FreeDIB(strip_);
    strip_ = LoadPngResource(L"RUNICONS");
    // A strip of another shape is not ours: drawing from it could read
    // beyond its pixels' meaning, so rows go without glyphs.
    if (strip_ && (strip_->width != kGlyphSize * kGlyphCount || strip_->height != kGlyphSize || !strip_->bits)) {
        FreeDIB(strip_);
        strip_ = nullptr;
    }
    return strip_ != nullptr;
}

void ActionRowPainter::DrawGlyph(HDC dc, HBRUSH background, int glyph, int x, int y, int scale) const {
    if (!strip_ || !scratch_ || !scratch_->dc || glyph < 0 || glyph >= kGlyphCount) return;
    const RECT square = {0, 0, kGlyphSize, kGlyphSize};
    FillRect(scratch_->dc, &square, background);
    GdiFlush();
    DrawMaskedRect(scratch_, strip_, glyph * kGlyphSize, 0, 0, 0, kGlyphSize, kGlyphSize);
    if (scale <= 1) {
        DrawDIB(dc, x, y, scratch_);
        return;
    }
    // On a denser screen every pixel of the glyph becomes a square of
    // scale x scale: the glyph keeps its size beside the text and its edges
    // stay as sharp as at 96 dpi, where smoothing would blur them.
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, x, y, kGlyphSize * scale, kGlyphSize * scale, scratch_->dc, 0, 0, kGlyphSize, kGlyphSize,
               SRCCOPY);
    SetStretchBltMode(dc, oldMode);
}

void ActionRowPainter::Draw(HDC dc, const RECT& row, const std::wstring& action, bool selected, int scale) const {
    if (scale < 1) scale = 1;
    const ActionRowText text = DescribeAction(action);

    GdiObject<HBRUSH> background(CreateSolidBrush(ActionRowColour(action)));
    FillRect(dc, &row, background.get());
    SelectedObject font(dc, font_);
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    const int oldMode = SetBkMode(dc, TRANSPARENT);

    const RECT inner = {row.left + scale, row.top + scale, row.right - scale, row.bottom - scale};
    // The row is its 96-dpi layout times the scale: each of the two lines is
    // one row-font high, as is a glyph.
    const int line = kRowFontHeight * scale;
    const int glyph = kGlyphSize * scale;
    const int gap = kTextGap * scale;
    const int textLeft = inner.left + glyph + gap;

    if (!text.supported) {
        RECT title = {textLeft, inner.top, inner.right, inner.bottom};
        DrawTextW(dc, text.title.c_str(), -1, &title, kLineFormat | DT_BOTTOM);
    } else {
        // The first line: the target, its title, and at the right end the
        // wait or the delay.
        const int firstTop = inner.top;
        DrawGlyph(dc, background.get(), kGlyphProgram, inner.left, firstTop, scale);
        int titleRight = inner.right;
        if (text.wait) {
            const int x = inner.right - glyph;
            DrawGlyph(dc, background.get(), kGlyphWait, x, firstTop, scale);
            titleRight = x - gap;
        } else if (text.delay >= 1) {
            const int x = inner.right - kDelayRoom * scale;
            DrawGlyph(dc, background.get(), kGlyphDelay, x, firstTop, scale);
            RECT number = {x + glyph + gap, firstTop, inner.right, firstTop + line};
            const std::wstring delay = std::to_wstring(text.delay);
            DrawTextW(dc, delay.c_str(), -1, &number, kLineFormat | DT_VCENTER);
            titleRight = x - gap;
        }
        RECT title = {textLeft, firstTop, titleRight, firstTop + line};
        if (title.right > title.left) DrawTextW(dc, text.title.c_str(), -1, &title, kLineFormat | DT_VCENTER);

        // The second line sits on the inner rectangle's bottom edge.
        if (text.hasSecondLine) {
            const int secondTop = inner.bottom - line;
            DrawGlyph(dc, background.get(), kGlyphParameters, inner.left, secondTop, scale);
            RECT second = {textLeft, secondTop, inner.right, inner.bottom};
            DrawTextW(dc, text.second.c_str(), -1, &second, kLineFormat | DT_BOTTOM);
        }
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
