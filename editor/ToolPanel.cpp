#include "ToolPanel.h"

#include "MainCommands.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

namespace {

// The standard tool-bar pictures of each button, in button order.
constexpr int kButtonImages[4] = {STD_FILENEW, STD_DELETE, 18, STD_PROPERTIES};
// The columns run in the same order as kButtonImages, because CreateRow uses one index for both
// picture and command. Row 0 acts on items, row 1 on tabs.
constexpr UINT kRowCommands[2][4] = {
    {kCmdItemAdd, kCmdItemDelete, kCmdItemEdit, kCmdItemParameters},
    {kCmdTabAdd, kCmdTabDelete, kCmdTabEdit, kCmdTabParameters},
};

HFONT MakeLabelFont() {
    // The system font at 65 % of its height, in the face of the system's
    // messages: a device's system font is that scalable face, where this
    // platform's is the raster "System", whose few fixed sizes would draw
    // the labels of a dense screen at their 96-dpi size.
    LOGFONTW font = {};
    if (!GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(font), &font)) return nullptr;
    font.lfHeight = ScalePixels(font.lfHeight * 0.65);
    font.lfWidth = 0;
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        lstrcpynW(font.lfFaceName, metrics.lfMessageFont.lfFaceName, LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

int TextWidth(HWND window, HFONT font, const std::wstring& text) {
    HDC dc = GetDC(window);
    // The same fallback as in OnPaint, so that the measured width fits the text drawn later.
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size.cx;
}

// The four pictures of a row at the display's scale: the standard tool-bar
// pictures, drawn enlarged on a dense screen. Where the system's set ends
// before an index, the Edit button takes the "replace" picture.
HIMAGELIST MakeButtonImages(HWND toolbar, double scale) {
    SendMessageW(toolbar, TB_LOADIMAGES, IDB_STD_SMALL_COLOR, reinterpret_cast<LPARAM>(HINST_COMMCTRL));
    HIMAGELIST standard = reinterpret_cast<HIMAGELIST>(SendMessageW(toolbar, TB_GETIMAGELIST, 0, 0));
    if (!standard) return nullptr;
    int width = 16, height = 16;
    ImageList_GetIconSize(standard, &width, &height);
    // Pictures are never made smaller than the standard ones: 16 pixels at scale 1.5 give 24,
    // while at 0.75 the computed 12 is raised to 16 again.
    const int side = std::max(width, ScalePixels(width * scale));
    HIMAGELIST images = ImageList_Create(side, side, ILC_COLOR32 | ILC_MASK, 4, 0);
    if (!images) return nullptr;
    const int count = ImageList_GetImageCount(standard);
    for (int picture : kButtonImages) {
        if (picture >= count) picture = STD_REPLACE;
        HICON icon = ImageList_GetIcon(standard, picture, ILD_NORMAL);
        if (ImageList_AddIcon(images, icon) < 0) {
            // A placeholder keeps the later pictures at their indices.
            ImageList_AddIcon(images, LoadIconW(nullptr, IDI_APPLICATION));
        }
        // ImageList_GetIcon makes a new icon that must be destroyed here; the list holds its own
        // copy. The placeholder from LoadIconW is shared and must not be destroyed.
        if (icon) DestroyIcon(icon);
    }
    return images;
}

HWND CreateRow(HWND panel, int row, double scale, HIMAGELIST* images) {
    HWND toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                                   WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | CCS_NORESIZE | CCS_NODIVIDER | CCS_NOPARENTALIGN,
                                   0, 0, 0, 0, panel, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!toolbar) return nullptr;
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    *images = MakeButtonImages(toolbar, scale);
    if (*images) {
        int side = 16, unused = 16;
        ImageList_GetIconSize(*images, &side, &unused);
        SendMessageW(toolbar, TB_SETBITMAPSIZE, 0, MAKELPARAM(side, side));
        SendMessageW(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(*images));
    }
    TBBUTTON buttons[4] = {};
    for (int i = 0; i < 4; ++i) {
        buttons[i].iBitmap = *images ? i : kButtonImages[i];
        buttons[i].idCommand = static_cast<int>(kRowCommands[row][i]);
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = BTNS_BUTTON;
    }
    SendMessageW(toolbar, TB_ADDBUTTONSW, 4, reinterpret_cast<LPARAM>(buttons));
    SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
    return toolbar;
}

}  // namespace

// So 2.5 becomes 2, while 1.5 becomes 2 and 3.5 becomes 4.
int ScalePixels(double pixels) {
    // The default rounding mode rounds halves to even.
    return static_cast<int>(std::nearbyint(pixels));
}

// In a client area of 240 by 268 a panel of 200 by 50 asked to go to (1000, 1000) lands at (40,
// 217), leaving one pixel free below. The upper limit is applied last and wins: in a width of 150
// the left edge becomes -50.
POINT ClampPanelPosition(int left, int top, int panelWidth, int panelHeight, int clientWidth, int clientHeight) {
    return {std::min(std::max(0, left), clientWidth - panelWidth),
            std::min(std::max(0, top), clientHeight - panelHeight - 1)};
}

ToolPanel::~ToolPanel() {
    // The window goes first, since its toolbars still use the image lists and its painting uses
    // the font.
    if (hwnd_) DestroyWindow(hwnd_);
    for (HIMAGELIST images : images_)
        if (images) ImageList_Destroy(images);
    if (labelFont_) DeleteObject(labelFont_);
}

bool ToolPanel::Create(HWND parent, double scale) {
    scale_ = scale;
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    if (!GetClassInfoExW(GetModuleHandleW(nullptr), kClassName, &existing)) {
        WNDCLASSEXW panelClass = {};
        panelClass.cbSize = sizeof(panelClass);
        panelClass.lpfnWndProc = BoundWindowProc<ToolPanel>;
        panelClass.hInstance = GetModuleHandleW(nullptr);
        panelClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        panelClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        panelClass.lpszClassName = kClassName;
        if (!RegisterClassExW(&panelClass)) return false;
    }
    labelFont_ = MakeLabelFont();
    // Created hidden, so the owner has to show it. WS_CLIPCHILDREN keeps the panel's own painting
    // off the toolbars.
    hwnd_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, parent,
                            nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd_) return false;
    // At least one pixel, so that a small scale can't make the line between the rows vanish.
    dividerHeight_ = std::max(1, ScalePixels(scale_));
    for (int row = 0; row < 2; ++row) {
        toolbars_[row] = CreateRow(hwnd_, row, scale_, &images_[row]);
        if (!toolbars_[row]) return false;
    }
    // Only the first toolbar is measured, and its button size is used for both rows. This needs
    // the pictures and buttons in place, because they determine the size.
    const DWORD size = static_cast<DWORD>(SendMessageW(toolbars_[0], TB_GETBUTTONSIZE, 0, 0));
    buttonWidth_ = LOWORD(size);
    rowHeight_ = HIWORD(size);
    Layout();
    return true;
}

void ToolPanel::SetLabels(const std::wstring& shortcuts, const std::wstring& tabs) {
    labels_[0] = shortcuts;
    labels_[1] = tabs;
    Layout();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// Sizes the panel from its parts and keeps its corner. At scale 1, with a widest label of 40,
// buttons of 24 by 22 and a divider of 1, the labels take 43, the panel is 142 by 45 and the
// second row starts at 23.
void ToolPanel::Layout() {
    if (!hwnd_) return;
    const int widest = std::max(TextWidth(hwnd_, labelFont_, labels_[0]), TextWidth(hwnd_, labelFont_, labels_[1]));
    labelWidth_ = widest + ScalePixels(3 * scale_);
    const int width = labelWidth_ + 4 * buttonWidth_ + ScalePixels(3 * scale_);
    const int height = 2 * rowHeight_ + dividerHeight_;
    for (int row = 0; row < 2; ++row) {
        SetWindowPos(toolbars_[row], nullptr, labelWidth_, row * (rowHeight_ + dividerHeight_), 4 * buttonWidth_,
                     rowHeight_, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ToolPanel::EnableButton(UINT command, bool enabled) {
    // Sent to both rows, because the caller doesn't say which one holds the command; the other row
    // has no such button and ignores it.
    for (HWND toolbar : toolbars_) SendMessageW(toolbar, TB_ENABLEBUTTON, command, MAKELPARAM(enabled ? TRUE : FALSE, 0));
}

bool ToolPanel::ButtonEnabled(UINT command) const {
    for (HWND toolbar : toolbars_) {
        // The row that holds the command answers. A command found in neither row counts as
        // disabled.
        if (SendMessageW(toolbar, TB_COMMANDTOINDEX, command, 0) >= 0)
            return SendMessageW(toolbar, TB_ISBUTTONENABLED, command, 0) != 0;
    }
    return false;
}

RECT ToolPanel::WindowRectInParent() const {
    RECT rect;
    GetWindowRect(hwnd_, &rect);
    // The rectangle is converted as two points, from screen coordinates to the parent's.
    MapWindowPoints(nullptr, GetParent(hwnd_), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void ToolPanel::PlaceAt(int left, int top) {
    RECT client, panel;
    GetClientRect(GetParent(hwnd_), &client);
    GetWindowRect(hwnd_, &panel);
    const POINT place = ClampPanelPosition(left, top, panel.right - panel.left, panel.bottom - panel.top,
                                           client.right, client.bottom);
    // HWND_TOP also raises the panel above its siblings, such as a preview that covers the same
    // area.
    SetWindowPos(hwnd_, HWND_TOP, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT ToolPanel::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_COMMAND:
        // The buttons' commands are the main window's.
        return SendMessageW(GetParent(hwnd_), WM_COMMAND, wParam, lParam);
    case WM_LBUTTONDOWN:
        OnLButtonDown(x, y);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(x, y);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(x, y);
        return 0;
    case WM_CAPTURECHANGED:
        // Reached with dragging_ still set only when the capture is lost in mid-drag. The outline
        // is erased and the panel stays where it was.
        if (dragging_) {
            DrawOutline(outline_);
            dragging_ = false;
        }
        return 0;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

void ToolPanel::OnPaint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    RECT client;
    GetClientRect(hwnd_, &client);
    RECT divider = {0, rowHeight_, client.right, rowHeight_ + dividerHeight_};
    FillRect(dc, &divider, GetSysColorBrush(COLOR_BTNSHADOW));
    HGDIOBJ oldFont = SelectObject(dc, labelFont_ ? labelFont_ : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    for (int row = 0; row < 2; ++row) {
        const int top = row * (rowHeight_ + dividerHeight_);
        RECT label = {0, top, labelWidth_, top + rowHeight_};
        FillRect(dc, &label, GetSysColorBrush(COLOR_ACTIVEBORDER));
        // DT_NOPREFIX draws an ampersand in a label as it is instead of underlining the next
        // letter.
        DrawTextW(dc, labels_[row].c_str(), static_cast<int>(labels_[row].size()), &label,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd_, &paint);
}

bool ToolPanel::OnDragHandle(int x, int y) const {
    // The labels and the divider between them, as wide as the labels.
    return x >= 0 && x < labelWidth_ && y >= 0 && y < 2 * rowHeight_ + dividerHeight_;
}

RECT ToolPanel::DraggedRect(int x, int y) const {
    POINT point = {x, y};
    // Pointer, press point and press rectangle must share the parent's coordinates. A panel at 100
    // that was pressed at 110 goes to 120 when the pointer reaches 130, unless the clamp holds it
    // back.
    MapWindowPoints(hwnd_, GetParent(hwnd_), &point, 1);
    RECT client;
    GetClientRect(GetParent(hwnd_), &client);
    const int width = pressRect_.right - pressRect_.left;
    const int height = pressRect_.bottom - pressRect_.top;
    const POINT place = ClampPanelPosition(pressRect_.left + point.x - pressPoint_.x,
                                           pressRect_.top + point.y - pressPoint_.y, width, height, client.right,
                                           client.bottom);
    return {place.x, place.y, place.x + width, place.y + height};
}

void ToolPanel::DrawOutline(const RECT& rect) {
    // Inverted, so drawing it again erases it: on the preview beneath the
    // panel and on the parent around it.
    HWND parent = GetParent(hwnd_);
    for (HWND target : {outlineSibling_, parent}) {
        if (!target) continue;
        RECT local = rect;
        // The rectangle comes in the parent's coordinates, but each window's context draws in that
        // window's own.
        MapWindowPoints(parent, target, reinterpret_cast<POINT*>(&local), 2);
        HDC dc = GetDC(target);
        DrawFocusRect(dc, &local);
        ReleaseDC(target, dc);
    }
}

void ToolPanel::OnLButtonDown(int x, int y) {
    if (!OnDragHandle(x, y)) return;
    // With the capture, moves and the release arrive here even when the pointer has left the
    // panel.
    SetCapture(hwnd_);
    dragging_ = true;
    pressPoint_ = {x, y};
    MapWindowPoints(hwnd_, GetParent(hwnd_), &pressPoint_, 1);
    pressRect_ = WindowRectInParent();
    outline_ = pressRect_;
    DrawOutline(outline_);
}

void ToolPanel::OnMouseMove(int x, int y) {
    if (!dragging_) return;
    // The first call erases the old outline and must use exactly the rectangle drawn last;
    // otherwise traces of it would stay on the screen.
    DrawOutline(outline_);
    outline_ = DraggedRect(x, y);
    DrawOutline(outline_);
}

void ToolPanel::OnLButtonUp(int x, int y) {
    if (!dragging_) return;
    const RECT target = DraggedRect(x, y);
    // Erased before the panel moves, while the pixels beneath are still those it was drawn on.
    // Clearing dragging_ before the capture is released keeps WM_CAPTURECHANGED from drawing the
    // outline once more.
    DrawOutline(outline_);
    dragging_ = false;
    if (GetCapture() == hwnd_) ReleaseCapture();
    PlaceAt(target.left, target.top);
}
