// The device's colour dialog: the whole screen, a grid of swatches to pick
// from and the chosen colour's red, green and blue values to type, a sample
// of the colour beside them, Ok and Cancel on the soft keys. On a portrait
// screen the values are under the swatches, on a landscape one beside them.
#include "SystemDialogs.h"

#include "DialogParts.h"
#include "Handles.h"

#include <windowsx.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

using sysdialogs::Px;

// Swatch indexes run row by row from 0 to this count minus 1. Painting, hit testing, the arrow
// keys and the colour lookup all rely on index = row * CE_COLOUR_COLUMNS + column.
constexpr int kSwatchCount = CE_COLOUR_COLUMNS * CE_COLOUR_ROWS;
// The swatch control's selection given by the dialog: wParam the index, or
// -1 for none. It tells nothing back.
constexpr UINT kSetSelection = WM_USER + 2;
// The notification a swatch picked with the stylus or the keys sends.
constexpr WORD kSwatchPicked = 1;

const wchar_t kSwatchClass[] = L"qopColourSwatches";

// In 96-dpi units.
constexpr int kMargin = 6;
constexpr int kGap = 4;
constexpr int kRowHeight = 22;
constexpr int kEditWidth = 44;

// The swatches, row by row: the eight hues a shade lighter, as they are,
// and three shades darker, then eight greys from black to white.
COLORREF SwatchColour(int index) {
    static const BYTE hues[CE_COLOUR_COLUMNS][3] = {
        {255, 0, 0}, {255, 128, 0}, {255, 255, 0}, {0, 255, 0},
        {0, 255, 255}, {0, 0, 255}, {128, 0, 255}, {255, 0, 255},
    };
    // The last row is tested first because its greys follow another formula: column 3 of 8 gives
    // 255 * 3 / 7 = 109, and the end columns give exactly 0 and 255.
    const int row = index / CE_COLOUR_COLUMNS;
    const int column = index % CE_COLOUR_COLUMNS;
    if (row == CE_COLOUR_ROWS - 1) {
        const int level = 255 * column / (CE_COLOUR_COLUMNS - 1);
        return RGB(level, level, level);
    }
    const BYTE* hue = hues[column];
    // Averaging with white lightens the hue: 255 stays 255, 128 becomes 191 and 0 becomes 127.
    if (row == 0) return RGB((hue[0] + 255) / 2, (hue[1] + 255) / 2, (hue[2] + 255) / 2);
    // Rows 1 to 4: the hue at 4/4, 3/4, 2/4 and 1/4 of its strength.
    const int strength = 5 - row;
    // Multiplying before dividing keeps the precision of the integer arithmetic. Orange's green
    // part, 128, in row 3 has strength 2 and gives 128 * 2 / 4 = 64.
    return RGB(hue[0] * strength / 4, hue[1] * strength / 4, hue[2] * strength / 4);
}

// The index of the swatch with exactly this colour, or -1. There is no nearest match, so a typed
// colour one step away from a swatch selects nothing.
int SwatchOf(COLORREF colour) {
    for (int i = 0; i < kSwatchCount; ++i)
        if (SwatchColour(i) == colour) return i;
    return -1;
}

// The swatch grid: one window that paints every swatch, frames the selected
// one and takes the stylus and the arrow keys.
struct Swatches {
    // Either -1 for none or an index below kSwatchCount.
    int selected = -1;
};

// The state belongs to the window, from WM_NCCREATE to WM_NCDESTROY. Outside that span this gives
// null, which is why the window procedure checks it.
Swatches* SwatchesOf(HWND window) { return reinterpret_cast<Swatches*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// Each edge is computed from the full client size, so neighbouring cells share an edge and
// leftover pixels are spread over the grid. In a client 100 wide with 8 columns, column 1 spans 12
// to 25 and column 2 spans 25 to 37.
RECT CellRect(HWND window, int index) {
    RECT client;
    GetClientRect(window, &client);
    const int column = index % CE_COLOUR_COLUMNS;
    const int row = index / CE_COLOUR_COLUMNS;
    return RECT{client.right * column / CE_COLOUR_COLUMNS, client.bottom * row / CE_COLOUR_ROWS,
                client.right * (column + 1) / CE_COLOUR_COLUMNS, client.bottom * (row + 1) / CE_COLOUR_ROWS};
}

// Fills the whole client, then each swatch shrunk by `inset` on all sides, which leaves room for
// the selection frame. A client 240 wide has cells of 30 and an inset of 30 / 8 = 3; narrow grids
// keep at least 2.
void PaintSwatches(HWND window, HDC dc, const Swatches& state) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    const int inset = std::max<int>(2, client.right / CE_COLOUR_COLUMNS / 8);
    for (int i = 0; i < kSwatchCount; ++i) {
        RECT cell = CellRect(window, i);
        InflateRect(&cell, -inset, -inset);
        GdiObject<HBRUSH> fill(CreateSolidBrush(SwatchColour(i)));
        FillRect(dc, &cell, fill.get());
        FrameRect(dc, &cell, GetSysColorBrush(COLOR_GRAYTEXT));
    }
    if (state.selected < 0) return;
    // The selected swatch framed in the text colour, as wide as the gap.
    RECT frame = CellRect(window, state.selected);
    // Each pass draws a one-pixel ring and moves inwards, so `inset` passes fill the margin and
    // stop where the swatch begins.
    for (int i = 0; i < inset; ++i) {
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWTEXT));
        InflateRect(&frame, -1, -1);
    }
    if (GetFocus() == window) {
        RECT focus = CellRect(window, state.selected);
        // This lands on the innermost ring of the frame, inset - 1 pixels in. DrawFocusRect
        // inverts what is under it, so the dots show against the solid frame.
        InflateRect(&focus, 1 - inset, 1 - inset);
        DrawFocusRect(dc, &focus);
    }
}

// Selects a swatch for the user and tells the dialog. The selection must be stored before the
// message is sent: SendMessageW returns only after the dialog has handled it, and the handler asks
// this window for its selection.
void Pick(HWND window, Swatches& state, int index) {
    if (index < 0 || index >= kSwatchCount) return;
    state.selected = index;
    InvalidateRect(window, nullptr, FALSE);
    SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), kSwatchPicked),
                 reinterpret_cast<LPARAM>(window));
}

// Moves the selection by one cell and stops at the edges instead of wrapping. With nothing
// selected it starts from index 0, so Right picks swatch 1 while Left picks swatch 0. Keys other
// than the arrows leave the selection alone and send nothing.
void Step(HWND window, Swatches& state, UINT key) {
    const int current = std::max(0, state.selected);
    int column = current % CE_COLOUR_COLUMNS;
    int row = current / CE_COLOUR_COLUMNS;
    switch (key) {
    case VK_LEFT: column = std::max(0, column - 1); break;
    case VK_RIGHT: column = std::min(CE_COLOUR_COLUMNS - 1, column + 1); break;
    case VK_UP: row = std::max(0, row - 1); break;
    case VK_DOWN: row = std::min(CE_COLOUR_ROWS - 1, row + 1); break;
    default: return;
    }
    Pick(window, state, row * CE_COLOUR_COLUMNS + column);
}

LRESULT CALLBACK SwatchesProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Swatches* state = SwatchesOf(window);
    switch (message) {
    case WM_NCCREATE:
        // `state` was read before this and is still null here; later messages find the new object.
        // The break lets DefWindowProcW do its part of the creation and return its result.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new Swatches));
        break;
    case WM_NCDESTROY:
        delete state;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
    case WM_ERASEBKGND:
        // Claims the background is erased, since PaintSwatches covers the whole client. Erasing as
        // well would only add flicker.
        return 1;
    case WM_PAINT:
        if (state) {
            PaintScope paint(window);
            PaintSwatches(window, paint.dc(), *state);
            return 0;
        }
        break;
    case WM_GETDLGCODE:
        // Without this the dialog manager would use the arrow keys to move between controls, and
        // Step would not see them.
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The focus rectangle is drawn only while the window has the focus, so both gaining and
        // losing it need a repaint.
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
        if (state) {
            SetFocus(window);
            RECT client;
            GetClientRect(window, &client);
            const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            // The bounds check also keeps the divisions below from dividing by zero. The row is
            // truncated before it is multiplied by the columns: in an 80 by 60 grid of 8 by 6, the
            // point (25, 15) gives row 1 and column 2, hence index 10.
            if (client.right > 0 && client.bottom > 0 && x >= 0 && y >= 0 && x < client.right && y < client.bottom)
                Pick(window, *state, y * CE_COLOUR_ROWS / client.bottom * CE_COLOUR_COLUMNS +
                                         x * CE_COLOUR_COLUMNS / client.right);
        }
        return 0;
    case WM_KEYDOWN:
        if (state) Step(window, *state, static_cast<UINT>(wParam));
        return 0;
    case kSetSelection:
        if (state) {
            // An index past the end counts as no selection. Unlike Pick, this sends no
            // notification, so the dialog can follow typed values without having its boxes
            // rewritten.
            state->selected = static_cast<int>(wParam) < kSwatchCount ? static_cast<int>(wParam) : -1;
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    case CE_COLOUR_GETSELECTION:
        return state ? state->selected : -1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterSwatches() {
    WNDCLASSW existing = {};
    // The class stays registered after a dialog closes, and registering it twice would fail, so
    // later dialogs in the process reuse it.
    if (GetClassInfoW(GetModuleHandleW(nullptr), kSwatchClass, &existing)) return true;
    WNDCLASSW swatches = {};
    swatches.lpfnWndProc = SwatchesProc;
    swatches.hInstance = GetModuleHandleW(nullptr);
    swatches.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    swatches.lpszClassName = kSwatchClass;
    return RegisterClassW(&swatches) != 0;
}

// Where the dialog's parts go in a content area of `width` by `height`
// pixels (the client above the soft keys).
struct ColourLayout {
    RECT swatches;
    RECT labels[3];
    RECT values[3];
    RECT sample;
};

// Splits the content area, using the portrait arrangement when width equals height. The cells are
// square, sized by the tighter direction. At 96 dpi with labels 34 wide, a 240 by 294 area leaves
// 228 by 200 for the swatches: min(228 / 8, 200 / 6) = 28, so the grid is 224 by 168 and starts at
// x = 8.
ColourLayout LayOut(int width, int height, int dpi, int labelWidth) {
    const int margin = Px(kMargin, dpi);
    const int gap = Px(kGap, dpi);
    const int rowHeight = Px(kRowHeight, dpi);
    const int valuesWidth = labelWidth + gap + Px(kEditWidth, dpi);
    const int valuesHeight = 3 * rowHeight + 2 * gap;
    const bool portrait = width <= height;
    // The room of the swatches, and the cell side that fills it.
    const int roomWidth = portrait ? width - 2 * margin : width - 2 * margin - 2 * gap - valuesWidth;
    const int roomHeight = portrait ? height - 2 * margin - 2 * gap - valuesHeight : height - 2 * margin;
    // At least one pixel a cell, so a tiny area does not give an empty or inverted grid.
    const int cell = std::max(1, std::min(roomWidth / CE_COLOUR_COLUMNS, roomHeight / CE_COLOUR_ROWS));
    ColourLayout layout = {};
    const int swatchesWidth = cell * CE_COLOUR_COLUMNS;
    const int swatchesLeft = portrait ? (width - swatchesWidth) / 2 : margin;
    layout.swatches = {swatchesLeft, margin, swatchesLeft + swatchesWidth, margin + cell * CE_COLOUR_ROWS};
    // The values: under the swatches with the sample to their right, or in
    // a column along the right edge with the sample under them.
    const int left = portrait ? margin : width - margin - valuesWidth;
    const int top = portrait ? layout.swatches.bottom + 2 * gap : margin;
    for (int i = 0; i < 3; ++i) {
        const int y = top + i * (rowHeight + gap);
        layout.labels[i] = {left, y, left + labelWidth, y + rowHeight};
        layout.values[i] = {left + labelWidth + gap, y, left + valuesWidth, y + rowHeight};
    }
    // The sample takes what is left beside or below the values. In landscape its bottom is kept
    // from rising above its top when the height is too small.
    if (portrait)
        layout.sample = {left + valuesWidth + 2 * gap, top, width - margin, top + valuesHeight};
    else
        layout.sample = {left, top + valuesHeight + 2 * gap, width - margin,
                         std::max(top + valuesHeight + 2 * gap, height - margin)};
    return layout;
}

// Red, green, blue: the labels below, the layout's arrays and the RGB call in TypedColour depend
// on this same order.
const int kValueIds[3] = {CE_COLOUR_RED, CE_COLOUR_GREEN, CE_COLOUR_BLUE};
const wchar_t* const kValueLabels[3] = {L"Red:", L"Green:", L"Blue:"};

// Holds one run of the dialog. `colour_` is the current colour; a picked swatch updates it and
// then the value boxes, while a typed value updates it and then the swatch selection. The caller's
// structure is written only on Ok.
class ColourDialog {
  public:
    explicit ColourDialog(CHOOSECOLORW& choice)
        : choice_(choice), colour_((choice.Flags & CC_RGBINIT) ? choice.rgbResult & 0xFFFFFF : 0) {}

    static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        // The object's address arrives with WM_INITDIALOG. Messages sent before that find no
        // object and get the default handling.
        if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        auto* self = reinterpret_cast<ColourDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
        return self ? self->Handle(dialog, message, wParam, lParam) : FALSE;
    }

  private:
    INT_PTR Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    bool OnInit(HWND dialog);
    void OnCommand(HWND dialog, int id, int code);
    void ShowValues(HWND dialog);
    COLORREF TypedColour(HWND dialog) const;
    void OnPaint(HWND dialog);

    CHOOSECOLORW& choice_;
    COLORREF colour_;
    GdiObject<HFONT> font_;
    RECT sample_ = {};
    bool filling_ = false;  // the dialog sets the value boxes itself
};

INT_PTR ColourDialog::Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // The answer -1 differs from IDOK, so a failed setup reaches the caller as FALSE.
        if (!OnInit(dialog)) EndDialog(dialog, -1);
        // FALSE tells the dialog manager to leave the focus on the swatches, where OnInit put it.
        return FALSE;
    case WM_COMMAND:
        OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_PAINT:
        OnPaint(dialog);
        return TRUE;
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        // For this message a dialog procedure returns the brush itself rather than TRUE. It is a
        // system brush, so nobody has to delete it.
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    }
    }
    return FALSE;
}

// Builds the dialog in a fixed order: the window gets its size before the client is measured, and
// the bar height and label width must be known before LayOut runs. False when the class, the soft
// keys, the swatches or a value box cannot be made.
bool ColourDialog::OnInit(HWND dialog) {
    const int dpi = sysdialogs::ScreenDpi();
    font_.Reset(sysdialogs::CreateDialogFont(dpi));
    const RECT screen = sysdialogs::ScreenOf(choice_.hwndOwner ? choice_.hwndOwner : dialog);
    SetWindowPos(dialog, nullptr, screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (!RegisterSwatches()) return false;

    RECT client;
    GetClientRect(dialog, &client);
    int barHeight = 0;
    if (sysdialogs::SoftKeysAvailable()) {
        SHMENUBARINFO bar = {};
        bar.cbSize = sizeof(bar);
        bar.hwndParent = dialog;
        bar.keys[SHMB_LEFT_KEY] = {L"Ok", IDOK, nullptr};
        bar.keys[SHMB_RIGHT_KEY] = {L"Cancel", IDCANCEL, nullptr};
        if (!sysdialogs::CreateSoftKeys(&bar)) return false;
        barHeight = sysdialogs::SoftKeysHeight();
    } else {
        // Without the shell's bar: the two keys as buttons in its place.
        barHeight = Px(SHMB_HEIGHT_96DPI, dpi);
        const int middle = client.right / 2;
        const RECT ok = {0, client.bottom - barHeight, middle, client.bottom};
        const RECT cancel = {middle, client.bottom - barHeight, client.right, client.bottom};
        sysdialogs::MakeControl(dialog, L"BUTTON", L"Ok", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, ok, font_.get());
        sysdialogs::MakeControl(dialog, L"BUTTON", L"Cancel", WS_TABSTOP, IDCANCEL, cancel, font_.get());
    }

    int labelWidth = 0;
    {
        WindowDC dc(dialog);
        // The labels are measured in the font they are shown in; the device context's default font
        // would give other widths.
        SelectedObject selected(dc.get(), font_.get());
        for (const wchar_t* label : kValueLabels) {
            SIZE size = {};
            GetTextExtentPoint32W(dc.get(), label, lstrlenW(label), &size);
            labelWidth = std::max<int>(labelWidth, size.cx);
        }
    }
    const ColourLayout layout = LayOut(client.right, client.bottom - barHeight, dpi, labelWidth);
    sample_ = layout.sample;
    HWND swatches = sysdialogs::MakeControl(dialog, kSwatchClass, L"", WS_TABSTOP, CE_COLOUR_SWATCHES,
                                            layout.swatches, nullptr);
    if (!swatches) return false;
    for (int i = 0; i < 3; ++i) {
        sysdialogs::MakeControl(dialog, L"STATIC", kValueLabels[i], SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, -1,
                                layout.labels[i], font_.get());
        HWND value = sysdialogs::MakeControl(dialog, L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL,
                                             kValueIds[i], layout.values[i], font_.get());
        if (!value) return false;
        // Three digits still allow 999, which TypedColour brings down to 255.
        SendMessageW(value, EM_LIMITTEXT, 3, 0);
    }
    ShowValues(dialog);
    // ShowValues suppresses the boxes' change handling, so the starting selection has to be set
    // here.
    SendMessageW(swatches, kSetSelection, static_cast<WPARAM>(SwatchOf(colour_)), 0);
    // The caption last: whoever finds the dialog by it finds it whole.
    SetWindowTextW(dialog, L"Color");
    SetFocus(swatches);
    return true;
}

void ColourDialog::ShowValues(HWND dialog) {
    // SetDlgItemInt raises EN_CHANGE at once. Unguarded, going from (0, 0, 255) to (255, 128, 0)
    // would read back (255, 0, 255) after the first box, overwrite `colour_` and lose the picked
    // green and blue.
    filling_ = true;
    SetDlgItemInt(dialog, CE_COLOUR_RED, GetRValue(colour_), FALSE);
    SetDlgItemInt(dialog, CE_COLOUR_GREEN, GetGValue(colour_), FALSE);
    SetDlgItemInt(dialog, CE_COLOUR_BLUE, GetBValue(colour_), FALSE);
    filling_ = false;
    InvalidateRect(dialog, &sample_, FALSE);
}

// The colour of the value boxes; a value above 255 counts as 255, an empty
// box as 0.
COLORREF ColourDialog::TypedColour(HWND dialog) const {
    UINT values[3] = {};
    for (int i = 0; i < 3; ++i) values[i] = std::min(255u, GetDlgItemInt(dialog, kValueIds[i], nullptr, FALSE));
    return RGB(values[0], values[1], values[2]);
}

void ColourDialog::OnCommand(HWND dialog, int id, int code) {
    switch (id) {
    case IDOK:
        // The result is read from the boxes, not from `colour_`. Cancel leaves rgbResult as the
        // caller set it.
        choice_.rgbResult = TypedColour(dialog);
        EndDialog(dialog, IDOK);
        return;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return;
    case CE_COLOUR_SWATCHES:
        if (code != kSwatchPicked) return;
        // The notification comes only from Pick, which has stored a valid index by then, so -1
        // does not reach SwatchColour here.
        colour_ = SwatchColour(static_cast<int>(SendDlgItemMessageW(dialog, id, CE_COLOUR_GETSELECTION, 0, 0)));
        ShowValues(dialog);
        return;
    case CE_COLOUR_RED:
    case CE_COLOUR_GREEN:
    case CE_COLOUR_BLUE:
        if (code != EN_CHANGE || filling_) return;
        colour_ = TypedColour(dialog);
        // Selects the swatch that equals the typed colour, or clears the selection when SwatchOf
        // gives -1.
        SendDlgItemMessageW(dialog, CE_COLOUR_SWATCHES, kSetSelection, static_cast<WPARAM>(SwatchOf(colour_)), 0);
        InvalidateRect(dialog, &sample_, FALSE);
        return;
    }
}

void ColourDialog::OnPaint(HWND dialog) {
    PaintScope paint(dialog);
    RECT client;
    GetClientRect(dialog, &client);
    FillRect(paint.dc(), &client, GetSysColorBrush(COLOR_BTNFACE));
    GdiObject<HBRUSH> fill(CreateSolidBrush(colour_));
    FillRect(paint.dc(), &sample_, fill.get());
    FrameRect(paint.dc(), &sample_, GetSysColorBrush(COLOR_WINDOWTEXT));
}

}  // namespace

// Runs the dialog modally and returns TRUE only for Ok; Cancel and a failure to open both give
// FALSE. The ColourDialog can live on the stack because the call below returns only after the
// dialog has ended.
extern "C" BOOL WINAPI CeChooseColorW(LPCHOOSECOLORW choice) {
    if (!choice || choice->lStructSize != sizeof(CHOOSECOLORW)) return FALSE;
    HWND owner = choice->hwndOwner ? GetAncestor(choice->hwndOwner, GA_ROOT) : nullptr;
    ColourDialog dialog(*choice);
    // DWORD elements give the template the alignment that Windows requires. The caption starts
    // empty and is set at the end of OnInit.
    const std::vector<DWORD> dialogTemplate = sysdialogs::EmptyDialogTemplate(WS_POPUP | WS_CAPTION, 0, L"");
    const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                                   reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
                                                   owner, &ColourDialog::Proc, reinterpret_cast<LPARAM>(&dialog));
    return answer == IDOK;
}
