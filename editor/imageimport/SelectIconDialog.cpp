#include "SelectIconDialog.h"

#include "Blend.h"

#include <commctrl.h>

#include <vector>

namespace {

// Control identifiers; the confirm and cancel buttons keep the standard ones.
constexpr int kListIcons = 100;
constexpr int kButtonOk = IDOK;
constexpr int kButtonCancel = IDCANCEL;

// The image list ends with the dialog; the list view only borrows it
// (LVS_SHAREIMAGELISTS), so that it is destroyed exactly once.
class ImageListHandle {
  public:
    explicit ImageListHandle(HIMAGELIST list) : list_(list) {}
    ~ImageListHandle() {
        if (list_) ImageList_Destroy(list_);
    }
    ImageListHandle(const ImageListHandle&) = delete;
    ImageListHandle& operator=(const ImageListHandle&) = delete;
    HIMAGELIST get() const { return list_; }

  private:
    HIMAGELIST list_;
};

// An empty dialog template: no controls, no menu, the default class; the
// controls are made in code and laid out in pixels, because the dialog takes
// the whole work area rather than a size in dialog units.
std::vector<WORD> EmptyDialogTemplate(const wchar_t* title) {
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    DLGTEMPLATE* dialog = reinterpret_cast<DLGTEMPLATE*>(words.data());
    dialog->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    dialog->cdit = 0;
    words.push_back(0); // no menu
    words.push_back(0); // the standard dialog class
    for (const wchar_t* c = title; *c; c++)
        words.push_back(static_cast<WORD>(*c));
    words.push_back(0);
    return words;
}

// The list view's own background, where candidates are transparent.
COLORREF ListBackground(HWND list) {
    const COLORREF colour = ListView_GetBkColor(list);
    return colour == CLR_NONE ? GetSysColor(COLOR_WINDOW) : colour;
}

void FillDib(DIB* dib, COLORREF colour) {
    const int32_t rowSize = ScanLineSize(dib);
    for (int32_t y = 0; y < dib->height; y++) {
        uint8_t* pixel = ScanLine(dib, y, rowSize);
        for (int32_t x = 0; x < dib->width; x++, pixel += 3) {
            pixel[0] = GetBValue(colour);
            pixel[1] = GetGValue(colour);
            pixel[2] = GetRValue(colour);
        }
    }
}

// Adds each candidate composed over the background, one image per
// candidate so that image and candidate indices agree (a missing candidate
// shows as background only).
bool AddCandidates(HIMAGELIST images, const std::vector<DIB*>& candidates, int32_t width, int32_t height,
                   COLORREF background) {
    for (const DIB* candidate : candidates) {
        DIB* tile = NewDIB(width, height, 24);
        if (!tile || !tile->bits) {
            FreeDIB(tile);
            return false;
        }
        FillDib(tile, background);
        if (candidate) DrawMasked(tile, candidate, 0, 0);
        // A bitmap may be selected into one device context only; the image
        // list copies it through a context of its own.
        GdiFlush();
        SelectObject(tile->dc, tile->oldBitmap);
        const int index = ImageList_Add(images, tile->bitmap, nullptr);
        FreeDIB(tile);
        if (index < 0) return false;
    }
    return true;
}

class SelectIconDialog {
  public:
    SelectIconDialog(const std::vector<DIB*>& candidates, int32_t width, int32_t height)
        : candidates_(candidates), width_(width), height_(height),
          images_(ImageList_Create(width, height, ILC_COLOR24, static_cast<int>(candidates.size()), 1)) {}

    int Run(HWND owner) {
        if (!images_.get()) return -1;
        const std::vector<WORD> dialogTemplate = EmptyDialogTemplate(SELECT_ICON_TITLE);
        const INT_PTR result = DialogBoxIndirectParamW(
            GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate.data()), owner,
            Procedure, reinterpret_cast<LPARAM>(this));
        return result == 1 ? chosen_ : -1;
    }

  private:
    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            reinterpret_cast<SelectIconDialog*>(lParam)->dialog_ = dialog;
        }
        auto* self = reinterpret_cast<SelectIconDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
        return self ? self->HandleMessage(message, wParam, lParam) : FALSE;
    }

    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog();
        case WM_SIZE:
            OnSize(LOWORD(lParam), HIWORD(lParam));
            return TRUE;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_NOTIFY:
            OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
            return TRUE;
        default:
            return FALSE;
        }
    }

    INT_PTR OnInitDialog() {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_ICON | LVS_SINGLESEL |
                                    LVS_SHOWSELALWAYS | LVS_AUTOARRANGE | LVS_SHAREIMAGELISTS,
                                0, 0, 0, 0, dialog_, reinterpret_cast<HMENU>(kListIcons), instance, nullptr);
        okButton_ = CreateButton(kButtonOk, L"OK", BS_DEFPUSHBUTTON);
        cancelButton_ = CreateButton(kButtonCancel, L"Cancel", BS_PUSHBUTTON);
        if (!list_ || !okButton_ || !cancelButton_ ||
            !AddCandidates(images_.get(), candidates_, width_, height_, ListBackground(list_))) {
            EndDialog(dialog_, -1);
            return TRUE;
        }
        ListView_SetImageList(list_, images_.get(), LVSIL_NORMAL);
        AddItems();
        FitToWorkArea();
        SetFocus(list_);
        return FALSE; // the focus is set
    }

    HWND CreateButton(int id, const wchar_t* text, DWORD kind) {
        HWND button = CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, 0, 0, 0,
                                      0, dialog_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                      GetModuleHandleW(nullptr), nullptr);
        if (button) SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        return button;
    }

    void AddItems() {
        for (size_t i = 0; i < candidates_.size(); i++) {
            LVITEMW item = {};
            item.mask = LVIF_IMAGE | LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            item.iImage = static_cast<int>(i);
            item.pszText = const_cast<wchar_t*>(L"");
            ListView_InsertItem(list_, &item);
        }
    }

    // The device's screen is small: the dialog takes the work area of the
    // owner's screen, like the editor's other forms.
    void FitToWorkArea() {
        HWND owner = GetWindow(dialog_, GW_OWNER);
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof(monitor);
        if (!GetMonitorInfoW(MonitorFromWindow(owner ? owner : dialog_, MONITOR_DEFAULTTOPRIMARY), &monitor))
            return;
        const RECT& area = monitor.rcWork;
        SetWindowPos(dialog_, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The list view fills the client area above a row with the two buttons.
    void OnSize(int width, int height) {
        if (!list_) return;
        const int margin = Scaled(4);
        const int buttonHeight = ButtonHeight();
        const int buttonWidth = Scaled(72);
        const int rowTop = height - margin - buttonHeight;
        MoveWindow(list_, 0, 0, width, rowTop - margin > 0 ? rowTop - margin : 0, TRUE);
        MoveWindow(cancelButton_, width - margin - buttonWidth, rowTop, buttonWidth, buttonHeight, TRUE);
        MoveWindow(okButton_, width - 2 * (margin + buttonWidth), rowTop, buttonWidth, buttonHeight, TRUE);
    }

    int Scaled(int pixels) const {
        HDC screen = GetDC(nullptr);
        const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen) ReleaseDC(nullptr, screen);
        return MulDiv(pixels, dpi, 96);
    }

    int ButtonHeight() const {
        HDC dc = GetDC(dialog_);
        TEXTMETRICW metrics = {};
        HGDIOBJ old = SelectObject(dc, font_);
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(dialog_, dc);
        return metrics.tmHeight + Scaled(10);
    }

    void OnCommand(int id, int code) {
        // Only clicks, menu and accelerator commands; other notifications
        // from the buttons are not commands.
        if (code != BN_CLICKED && code != 1) return;
        Close(id == kButtonOk ? 1 : -1);
    }

    void OnNotify(const NMHDR& header) {
        if (header.hwndFrom != list_ || header.code != LVN_ITEMACTIVATE) return;
        if (SelectedItem() >= 0) Close(1);
    }

    int SelectedItem() const { return ListView_GetNextItem(list_, -1, LVNI_SELECTED); }

    // The choice is read before the list view goes away with the dialog.
    void Close(int result) {
        chosen_ = result == 1 ? SelectedItem() : -1;
        EndDialog(dialog_, result);
    }

    const std::vector<DIB*>& candidates_;
    const int32_t width_;
    const int32_t height_;
    ImageListHandle images_;
    HWND dialog_ = nullptr;
    HWND list_ = nullptr;
    HWND okButton_ = nullptr;
    HWND cancelButton_ = nullptr;
    HFONT font_ = nullptr;
    int chosen_ = -1;
};

} // namespace

int SelectIcon(HWND owner, const std::vector<DIB*>& candidates, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return -1;
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    SelectIconDialog dialog(candidates, width, height);
    return dialog.Run(owner);
}
