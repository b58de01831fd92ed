#include "FontDialog.h"

#include "Handles.h"
#include "Localisation.h"
#include "SquareSection.h"

#include <commctrl.h>

#include <algorithm>
#include <cwctype>
#include <map>

namespace {

// Layout in 96-dpi units.
constexpr int kMargin = 4;
constexpr int kGap = 3;
constexpr int kLabelHeight = 14;
constexpr int kRowHeight = 20;
constexpr int kSizeBoxWidth = 46;
constexpr int kSampleHeight = 40;
constexpr int kMarkSide = 16;
constexpr int kMaxPixelHeight = 255;

// With a second colour list DrawSample uses only the first four characters, "AaBb", once in each
// colour, so a new text needs a start that is useful alone.
const wchar_t* const kSampleText = L"AaBbYyZz 0123";

std::wstring Lower(const std::wstring& text) {
    std::wstring lower = text;
    for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
    return lower;
}

bool SameFace(const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }

// EnumFontFamiliesExW can report one family several times, once for each character set; emplace
// keeps the first and ignores the rest. A nonzero return keeps the enumeration going, hence the 1
// for skipped faces too.
int CALLBACK CollectFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM parameter) {
    auto* families = reinterpret_cast<std::map<std::wstring, FontFamily>*>(parameter);
    const std::wstring face = font->lfFaceName;
    if (face.empty() || face[0] == L'@') return 1;
    FontKind kind = FontKind::Unknown;
    if (type & TRUETYPE_FONTTYPE) kind = FontKind::TrueType;
    else if (type & DEVICE_FONTTYPE) kind = FontKind::Device;
    else if (type & RASTER_FONTTYPE) kind = FontKind::Raster;
    families->emplace(Lower(face), FontFamily{face, kind});
    return 1;
}

// A value above 0xFFFFFF is no plain RGB colour and is shown in the system's window text colour
// instead.
COLORREF Shown(uint32_t colour) { return colour > 0xFFFFFF ? GetSysColor(COLOR_WINDOWTEXT) : colour; }

// One mark picture: a blank, "TT" for TrueType, a pixel grid for raster
// and a small printer for device fonts.
void PaintMark(HDC dc, int side, FontKind kind) {
    const RECT all = {0, 0, side, side};
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    switch (kind) {
    case FontKind::TrueType: {
        GdiObject<HFONT> font(CreateFontW(side, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Times New Roman"));
        SelectedObject selected(dc, font.get());
        SetBkMode(dc, TRANSPARENT);
        RECT back = {0, -side / 8, side - side / 4, side};
        SetTextColor(dc, RGB(128, 128, 128));
        DrawTextW(dc, L"T", 1, &back, DT_SINGLELINE | DT_CENTER | DT_TOP | DT_NOCLIP);
        RECT front = {side / 4, side / 8, side, side + side / 4};
        SetTextColor(dc, RGB(0, 0, 160));
        DrawTextW(dc, L"T", 1, &front, DT_SINGLELINE | DT_CENTER | DT_TOP | DT_NOCLIP);
        break;
    }
    case FontKind::Raster: {
        GdiObject<HBRUSH> dot(CreateSolidBrush(RGB(160, 0, 0)));
        // For side 16 a cell is 3 pixels wide, so the grid starts at 1 and ends at 13. The lower
        // limit of 1 matters for sides below 5, where the squares would otherwise have no area.
        const int cell = std::max(1, side / 5);
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                if ((row + column) % 2) continue;
                const RECT square = {cell / 2 + column * cell, cell / 2 + row * cell, cell / 2 + (column + 1) * cell,
                                     cell / 2 + (row + 1) * cell};
                FillRect(dc, &square, dot.get());
            }
        }
        break;
    }
    case FontKind::Device: {
        GdiObject<HBRUSH> ink(CreateSolidBrush(RGB(0, 112, 0)));
        const RECT body = {side / 8, side * 3 / 8, side - side / 8, side * 3 / 4};
        const RECT paper = {side / 4, side / 8, side - side / 4, side * 3 / 8};
        const RECT out = {side / 4, side * 3 / 4, side - side / 4, side - side / 8};
        FillRect(dc, &body, ink.get());
        FrameRect(dc, &paper, ink.get());
        FrameRect(dc, &out, ink.get());
        break;
    }
    case FontKind::Unknown:
        break;
    }
}

HIMAGELIST MakeMarks(int side) {
    HIMAGELIST marks = ImageList_Create(side, side, ILC_COLOR32, 4, 0);
    if (!marks) return nullptr;
    MemoryDC dc;
    void* bits = nullptr;
    GdiObject<HBITMAP> picture(NewSquareSection(dc.get(), side, &bits));
    if (!picture || !bits) return marks;
    // The order of adding sets each picture's index: Raster 0, Device 1, TrueType 2, Unknown 3.
    // FillFaces passes the FontKind's numeric value as the index, so a change to either order
    // needs the same change to the other.
    for (FontKind kind : {FontKind::Raster, FontKind::Device, FontKind::TrueType, FontKind::Unknown}) {
        {
            // The inner block ends the selection before ImageList_Add, which needs a bitmap that
            // is not selected into a device context.
            SelectedObject selected(dc.get(), picture.get());
            PaintMark(dc.get(), side, kind);
            // GDI may still hold drawing calls in its batch; flushing brings them into the bitmap
            // before the loop below writes to its memory directly.
            GdiFlush();
            // GDI leaves the opacity bytes at 0, which the list would draw
            // as invisible.
            auto* pixels = static_cast<uint8_t*>(bits);
            for (int i = 0; i < side * side; ++i) pixels[i * 4 + 3] = 255;
        }
        ImageList_Add(marks, picture.get(), nullptr);
    }
    return marks;
}

// The font dialog's own table of texts.
const std::wstring& FontText(int key) { return Locale().fontDialog.text[key]; }

std::wstring WindowText(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

}  // namespace

std::vector<FontFamily> ScreenFontFamilies() {
    std::map<std::wstring, FontFamily> byFace;
    LOGFONTW query = {};
    // DEFAULT_CHARSET with an empty face name asks for all families in all character sets. The
    // repeats fall together in the map, whose lower-case keys also put the families in order
    // without regard to letter case.
    query.lfCharSet = DEFAULT_CHARSET;
    ScreenDC screen;
    EnumFontFamiliesExW(screen.get(), &query, CollectFamily, reinterpret_cast<LPARAM>(&byFace), 0);
    std::vector<FontFamily> families;
    families.reserve(byFace.size());
    for (auto& entry : byFace) families.push_back(entry.second);
    return families;
}

// A full-screen frame on the window's colour, the sample's background.
FontDialog::FontDialog(bool withSys, int extraLabelText)
    : ModalDialog(FrameStyle{kClassName, true, COLOR_WINDOW}), withSys_(withSys), extraLabelText_(extraLabelText) {}

bool FontDialog::Show(HWND owner, const std::wstring& title, FontChoice& font) {
    initial_ = font;
    chosen_ = font;
    if (Run(owner, title) != IDOK) return false;
    font = chosen_;
    return true;
}

bool FontDialog::OnOk() {
    chosen_ = Read();
    return true;
}

// Ok and Cancel from the font dialog's own texts.
SoftKeyTexts FontDialog::SoftKeys() const { return {FontText(0), FontText(1)}; }

bool FontDialog::OnInit() {
    // The controls of an earlier showing are gone with its window.
    faces_ = nullptr;
    sample_ = nullptr;
    auto child = [&](const wchar_t* className, DWORD style, int id) {
        return Control(className, L"", style, id, 0, 0, 0, 0);
    };
    child(L"STATIC", SS_LEFT | SS_NOPREFIX, kTextFont);
    faces_ = child(WC_LISTVIEWW,
                   WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                       LVS_SHAREIMAGELISTS,
                   kListFace);
    if (!faces_) return false;
    SendMessageW(faces_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    if (!marks_) marks_.Reset(MakeMarks(ScaleY(scale(), kMarkSide)));
    if (marks_) SendMessageW(faces_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(marks_.get()));
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    SendMessageW(faces_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));

    child(L"STATIC", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, kTextSize);
    if (!size_.Create(hwnd(), kEditSize, layout(), 0, 0, kSizeBoxWidth, kRowHeight, 1, kMaxPixelHeight,
                      BeyondRange::KeepTyped)) {
        return false;
    }
    UseFont(size_.edit());
    child(L"STATIC", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, kTextColour);
    const RECT none = {0, 0, 0, 0};
    if (!colour_.Create(hwnd(), kComboColour, none, withSys_)) return false;
    UseFont(colour_.hwnd());
    if (hasExtraColour()) {
        child(L"STATIC", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, kTextExtraColour);
        if (!extraColour_.Create(hwnd(), kComboExtraColour, none, withSys_)) return false;
        UseFont(extraColour_.hwnd());
    }
    child(L"STATIC", SS_LEFT | SS_NOPREFIX, kTextStyle);
    for (int id : {kCheckBold, kCheckItalic, kCheckUnderline, kCheckStrikeOut}) {
        child(L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, id);
    }
    child(L"STATIC", SS_LEFT | SS_NOPREFIX, kTextPattern);
    sample_ = child(L"STATIC", SS_OWNERDRAW, kPaintSample);
    SetTexts();
    Load(initial_);
    FocusWhenShown(faces_);
    return true;
}

void FontDialog::SetTexts() {
    SetControlTexts({{kTextFont, 2, L"", FontText},
                     {kTextSize, 3, L"", FontText},
                     {kTextColour, 4, L"", FontText},
                     {kTextStyle, 5, L"", FontText},
                     {kCheckBold, 6, L"", FontText},
                     {kCheckItalic, 7, L"", FontText},
                     {kCheckUnderline, 8, L"", FontText},
                     {kCheckStrikeOut, 9, L"", FontText},
                     {kTextPattern, 10, L"", FontText}});
    // The second list's label, an interface text, stands a blank apart.
    if (hasExtraColour())
        SetDlgItemTextW(hwnd(), kTextExtraColour, (L" " + LocaleText(extraLabelText_)).c_str());
    // The labels' widths follow their texts.
    Layout();
}

// A label is as tall as a line of the dialog's font, which at some
// densities is a pixel more than its height in units.
int FontDialog::LabelHeight() const {
    SIZE line = {};
    ScreenDC screen;
    SelectedObject selected(screen.get(), font());
    GetTextExtentPoint32W(screen.get(), L"Ag", 2, &line);
    return std::max<int>(ScaleY(scale(), kLabelHeight), line.cy);
}

void FontDialog::Layout() {
    HWND dialog = hwnd();
    if (!dialog) return;
    const RECT content = ContentArea();
    const int width = content.right;
    const int bottom = content.bottom;
    const DisplayScale& scale = this->scale();
    const int margin = ScaleX(scale, kMargin);
    const int gap = ScaleX(scale, kGap);
    const int label = LabelHeight();
    const int row = ScaleY(scale, kRowHeight);
    auto place = [&](int id, int x, int y, int w, int h) {
        MoveWindow(GetDlgItem(dialog, id), x, y, std::max(0, w), std::max(0, h), TRUE);
    };
    auto textWidth = [&](int id) { return TextWidth(WindowText(GetDlgItem(dialog, id))) + gap; };

    // From the bottom up: the sample, its label, two rows of styles, the
    // colour rows and the size row; the family list takes what is left.
    const int sampleTop = bottom - margin - ScaleY(scale, kSampleHeight);
    const int patternTop = sampleTop - label;
    const int style2Top = patternTop - gap - row;
    const int style1Top = style2Top - row;
    const int styleTop = style1Top - label;
    const int extraTop = hasExtraColour() ? styleTop - gap - row : styleTop;
    const int sizeTop = extraTop - gap - row;
    const int facesTop = margin + label;
    const int facesBottom = sizeTop - gap;

    place(kTextFont, margin, margin, width - 2 * margin, label);
    place(kListFace, margin, facesTop, width - 2 * margin, facesBottom - facesTop);
    FitFaceColumn();

    int x = margin;
    const int sizeLabel = textWidth(kTextSize);
    place(kTextSize, x, sizeTop, sizeLabel, row);
    x += sizeLabel;
    const int sizeBox = std::max(ScaleX(scale, kSizeBoxWidth), size_.FitWidth());
    MoveWindow(size_.edit(), x, sizeTop, sizeBox, row, TRUE);
    x += sizeBox + 2 * gap;
    const int colourLabel = textWidth(kTextColour);
    int listLeft = x + colourLabel;
    if (hasExtraColour()) listLeft = std::max(listLeft, margin + textWidth(kTextExtraColour));
    place(kTextColour, listLeft - colourLabel, sizeTop, colourLabel, row);
    place(kComboColour, listLeft, sizeTop, width - margin - listLeft, row);
    if (hasExtraColour()) {
        const int extraLabel = textWidth(kTextExtraColour);
        place(kTextExtraColour, listLeft - extraLabel, extraTop, extraLabel, row);
        place(kComboExtraColour, listLeft, extraTop, width - margin - listLeft, row);
    }

    // The style label above the check boxes, which then have the whole
    // width for long names.
    place(kTextStyle, margin, styleTop, width - 2 * margin, label);
    PlaceStyles(style1Top, style2Top, width, margin, gap, row);

    place(kTextPattern, margin, patternTop, width - 2 * margin, label);
    place(kPaintSample, margin, sampleTop, width - 2 * margin, bottom - margin - sampleTop);
}

// The four style check boxes in two rows of two. The second column starts
// at half the width, or further left when its longer name needs the room
// and the first column's names allow it (long names in some languages).
void FontDialog::PlaceStyles(int firstTop, int secondTop, int width, int margin, int gap, int row) {
    HWND dialog = hwnd();
    auto place = [&](int id, int x, int y, int w, int h) {
        MoveWindow(GetDlgItem(dialog, id), x, y, std::max(0, w), std::max(0, h), TRUE);
    };
    auto textWidth = [&](int id) { return TextWidth(WindowText(GetDlgItem(dialog, id))) + gap; };
    const int box = GetSystemMetrics(SM_CXMENUCHECK) + 2 * gap;
    const int available = width - 2 * margin;
    const int firstNeeds = box + std::max(textWidth(kCheckBold), textWidth(kCheckUnderline));
    const int secondNeeds = box + std::max(textWidth(kCheckItalic), textWidth(kCheckStrikeOut));
    const int secondLeft = margin + std::max(firstNeeds, std::min(available / 2, available - secondNeeds));
    place(kCheckBold, margin, firstTop, secondLeft - margin, row);
    place(kCheckItalic, secondLeft, firstTop, width - margin - secondLeft, row);
    place(kCheckUnderline, margin, secondTop, secondLeft - margin, row);
    place(kCheckStrikeOut, secondLeft, secondTop, width - margin - secondLeft, row);
}

void FontDialog::FitFaceColumn() {
    // The client width once the rows are in, so that the vertical scroll
    // bar, when there is one, leaves no horizontal one.
    RECT faces = {};
    GetClientRect(faces_, &faces);
    SendMessageW(faces_, LVM_SETCOLUMNWIDTH, 0, faces.right);
}

void FontDialog::FillFaces(const std::wstring& current) {
    SendMessageW(faces_, LVM_DELETEALLITEMS, 0, 0);
    std::vector<FontFamily> families = ScreenFontFamilies();
    const bool known = std::any_of(families.begin(), families.end(),
                                   [&](const FontFamily& family) { return SameFace(family.face, current); });
    // A face this system lacks stays choosable, so that it comes back
    // unchanged when the user picks nothing else.
    if (!current.empty() && !known) families.insert(families.begin(), FontFamily{current, FontKind::Unknown});
    int selected = -1;
    for (size_t i = 0; i < families.size(); ++i) {
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        // Rows go in at ascending positions and the list has no sort style, so row i shows
        // families[i] and the index remembered below is also the row to select.
        item.iItem = static_cast<int>(i);
        item.iImage = static_cast<int>(families[i].kind);  // the marks are in FontKind's order
        item.pszText = const_cast<wchar_t*>(families[i].face.c_str());
        SendMessageW(faces_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        if (selected < 0 && SameFace(families[i].face, current)) selected = static_cast<int>(i);
    }
    FitFaceColumn();
    if (selected >= 0) {
        LVITEMW state = {};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(faces_, LVM_SETITEMSTATE, selected, reinterpret_cast<LPARAM>(&state));
        SendMessageW(faces_, LVM_ENSUREVISIBLE, selected, FALSE);
    }
}

void FontDialog::Load(const FontChoice& font) {
    FillFaces(font.face);
    size_.SetValue(font.pixelHeight);
    colour_.SetColour(font.colour);
    if (hasExtraColour()) extraColour_.SetColour(font.extraColour);
    CheckDlgButton(hwnd(), kCheckBold, (font.style & kFontBold) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd(), kCheckItalic, (font.style & kFontItalic) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd(), kCheckUnderline, (font.style & kFontUnderline) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd(), kCheckStrikeOut, (font.style & kFontStrikeOut) ? BST_CHECKED : BST_UNCHECKED);
    RedrawSample();
}

FontChoice FontDialog::Read() const {
    FontChoice font = initial_;
    const int selected = static_cast<int>(SendMessageW(faces_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (selected >= 0) {
        wchar_t face[LF_FACESIZE * 2] = {};
        LVITEMW item = {};
        item.iSubItem = 0;
        item.pszText = face;
        item.cchTextMax = LF_FACESIZE * 2;
        SendMessageW(faces_, LVM_GETITEMTEXTW, selected, reinterpret_cast<LPARAM>(&item));
        // The same family written another way keeps the caller's spelling.
        if (!SameFace(face, initial_.face)) font.face = face;
    }
    font.pixelHeight = size_.Value();
    uint32_t style = initial_.style & ~(kFontBold | kFontItalic | kFontUnderline | kFontStrikeOut);
    if (IsDlgButtonChecked(hwnd(), kCheckBold) == BST_CHECKED) style |= kFontBold;
    if (IsDlgButtonChecked(hwnd(), kCheckItalic) == BST_CHECKED) style |= kFontItalic;
    if (IsDlgButtonChecked(hwnd(), kCheckUnderline) == BST_CHECKED) style |= kFontUnderline;
    if (IsDlgButtonChecked(hwnd(), kCheckStrikeOut) == BST_CHECKED) style |= kFontStrikeOut;
    font.style = style;
    font.colour = colour_.Colour();
    if (hasExtraColour()) font.extraColour = extraColour_.Colour();
    return font;
}

namespace {

// A part of the sample: the text in `colour` over `fill`, centred.
void DrawSamplePart(HDC dc, RECT area, COLORREF fill, COLORREF colour, const wchar_t* text, int length) {
    GdiObject<HBRUSH> brush(CreateSolidBrush(fill == CLR_INVALID ? GetSysColor(COLOR_WINDOW) : fill));
    FillRect(dc, &area, brush.get());
    SetTextColor(dc, colour);
    DrawTextW(dc, text, length, &area, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
}

}  // namespace

void FontDialog::DrawSample(const DRAWITEMSTRUCT& item) const {
    HDC dc = item.hDC;
    RECT area = item.rcItem;
    GdiObject<HBRUSH> frame(CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW)));
    FrameRect(dc, &area, frame.get());
    InflateRect(&area, -1, -1);

    const FontChoice font = Read();
    LOGFONTW shape = {};
    shape.lfHeight = std::clamp(font.pixelHeight, 1, kMaxPixelHeight);
    shape.lfWeight = (font.style & kFontBold) ? FW_BOLD : FW_NORMAL;
    shape.lfItalic = (font.style & kFontItalic) ? 1 : 0;
    shape.lfUnderline = (font.style & kFontUnderline) ? 1 : 0;
    shape.lfStrikeOut = (font.style & kFontStrikeOut) ? 1 : 0;
    shape.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(shape.lfFaceName, font.face.c_str(), LF_FACESIZE);
    GdiObject<HFONT> sampleFont(CreateFontIndirectW(&shape));

    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    SelectedObject selected(dc, sampleFont.get());
    SetBkMode(dc, TRANSPARENT);
    if (hasExtraColour()) {
        // The text in the font's colour on the left, in the second colour on
        // the right, each over the fill it is seen on: the two captions (or
        // the text and its shadow) side by side.
        RECT left = area, right = area;
        left.right = right.left = (area.left + area.right) / 2;
        DrawSamplePart(dc, left, fills_[0], Shown(font.colour), kSampleText, 4);
        DrawSamplePart(dc, right, fills_[1], Shown(font.extraColour), kSampleText, 4);
    } else {
        DrawSamplePart(dc, area, fills_[0], Shown(font.colour), kSampleText, -1);
    }
    RestoreDC(dc, saved);
}

bool FontDialog::OnCommand(int id, int code, HWND) {
    switch (id) {
    case kEditSize:
        if (code == EN_CHANGE) RedrawSample();
        return true;
    case kComboColour:
    case kComboExtraColour:
    case kCheckBold:
    case kCheckItalic:
    case kCheckUnderline:
    case kCheckStrikeOut:
        RedrawSample();
        return true;
    default:
        return false;
    }
}

bool FontDialog::OnNotify(NMHDR* header, LRESULT& result) {
    if (header->idFrom == kListFace && header->code == LVN_ITEMCHANGED) RedrawSample();
    result = 0;
    return true;
}

bool FontDialog::OnDrawItem(const DRAWITEMSTRUCT* item) {
    if (item->CtlID != kPaintSample) return false;
    DrawSample(*item);
    return true;
}
