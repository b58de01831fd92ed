/*
 * Draws a combo-box-like colour chooser: a closed face showing the current colour and a pop-up
 * list of named colours with a custom one at the end. The face owns the entries and the selection;
 * the pop-up is created at the first opening, then hidden and shown again, and reads both through
 * a reference to its owner. Picks in the list go through ColourList::Pick, which may run the
 * colour dialog, and changes made by the user reach the parent as WM_COMMAND. An entry's index
 * serves as its row and its picture number too, so the three must stay in step.
 */
#include "ColourList.h"

#include "DialogScale.h"
#include "Handles.h"
#include "SquareSection.h"
#include "SystemDialogs.h"
#include "aygshell.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>

namespace {

constexpr int kListViewId = 100;

// The colour dialog's sixteen custom colours, kept for the whole run as the
// dialog keeps them between openings.
COLORREF g_customColours[16] = {};

// A null font means that no WM_SETFONT has set one. The stock font must not be deleted, so the
// result is only borrowed in both cases.
HFONT FontOrDefault(HFONT font) { return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// Where the open list of `face` may lie, in screen coordinates: the client
// area of the dialog the face is in, less its soft-key bar along the bottom,
// so that the list never hides the keys that close the dialog.
RECT DropDownRoom(HWND face) {
    HWND dialog = GetAncestor(face, GA_ROOT);
    RECT room = {};
    GetClientRect(dialog, &room);
    // With two points this converts both corners of the rectangle from client to screen
    // coordinates, the system in which GetWindowRect reports the bar.
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&room), 2);
    RECT bar = {};
    HWND keys = SHFindMenuBar(dialog);
    // Only a visible bar that reaches above the client area's bottom takes room away. The max
    // keeps the rectangle from turning upside down when the bar starts above the client area: the
    // room is then empty, not negative.
    if (keys && IsWindowVisible(keys) && GetWindowRect(keys, &bar) && bar.top < room.bottom)
        room.bottom = std::max(room.top, bar.top);
    return room;
}

}  // namespace

// Builds a new list for one control, 17 entries long, or 18 with "Sys". "Sys" goes first and moves
// the others down by one, so an index means nothing without knowing withSys: "Red" is 9 without it
// and 10 with it.
std::vector<ColourEntry> ColourListEntries(bool withSys) {
    std::vector<ColourEntry> entries;
    if (withSys) entries.push_back({L"Sys", kSysColour});
    // Values are COLORREFs, with red in the lowest byte: 0x000080 is a dark red and 0xFF0000 is
    // blue.
    const ColourEntry named[] = {
        {L"Black", 0x000000},  {L"Maroon", 0x000080}, {L"Green", 0x008000}, {L"Olive", 0x008080},
        {L"Navy", 0x800000},   {L"Purple", 0x800080}, {L"Teal", 0x808000},  {L"Gray", 0x808080},
        {L"Silver", 0xC0C0C0}, {L"Red", 0x0000FF},    {L"Lime", 0x00FF00},  {L"Yellow", 0x00FFFF},
        {L"Blue", 0xFF0000},   {L"Fuchsia", 0xFF00FF}, {L"Aqua", 0xFFFF00}, {L"White", 0xFFFFFF},
    };
    entries.insert(entries.end(), std::begin(named), std::end(named));
    // The entry starts as black and must stay last: SetColour writes into it, after searching the
    // entries before it.
    entries.push_back({L"Custom...", 0});
    return entries;
}

// Used for the face as well as the list's pictures, so that both show a value alike. The frame is
// drawn last because the fills cover the whole rectangle, edges included.
void PaintColourSwatch(HDC dc, const RECT& rect, uint32_t value) {
    GdiObject<HBRUSH> frame(CreateSolidBrush(RGB(128, 128, 128)));
    // A COLORREF uses 24 bits, so a larger value cannot be a plain colour. It is shown as a grey
    // diagonal hatch on white instead.
    if (value > 0xFFFFFF) {
        FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        GdiObject<HBRUSH> hatch(CreateHatchBrush(HS_DIAGCROSS, RGB(96, 96, 96)));
        // The gaps of a hatch brush are painted in the DC's background colour, so it is set to
        // white here and put back afterwards for the caller.
        const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
        FillRect(dc, &rect, hatch.get());
        SetBkColor(dc, oldBack);
    } else {
        GdiObject<HBRUSH> fill(CreateSolidBrush(value));
        FillRect(dc, &rect, fill.get());
    }
    FrameRect(dc, &rect, frame.get());
}

// The open list: a borderless pop-up holding a list view with one row per
// entry. It hides (it is not destroyed) when an entry is picked, on Escape
// and when it loses activation.
class ColourDropDown {
  public:
    static constexpr const wchar_t* kClassName = L"qopColourDropDown";

    // The reference is kept for the pop-up's whole life, so the owner must outlive it; ColourList
    // drops the pop-up in its destructor and on WM_DESTROY.
    explicit ColourDropDown(ColourList& owner) : owner_(owner) {}
    ~ColourDropDown() {
        if (hwnd_) DestroyWindow(hwnd_);
        if (images_) ImageList_Destroy(images_);
    }
    ColourDropDown(const ColourDropDown&) = delete;
    ColourDropDown& operator=(const ColourDropDown&) = delete;

    bool Create();
    void Show();
    void Hide() {
        if (hwnd_ && IsWindowVisible(hwnd_)) ShowWindow(hwnd_, SW_HIDE);
    }
    bool Visible() const { return hwnd_ && IsWindowVisible(hwnd_); }
    HWND listView() const { return listView_; }

  private:
    // The shared window procedure needs the private Handle and hwnd_.
    template <typename> friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnNotify(const NMHDR& header);
    LRESULT OnCustomDraw(const NMLVCUSTOMDRAW& draw);
    void PickFocused();
    void FillImages(int side);
    void RepaintCustomSwatch();
    SIZE ListSize(const RECT& face) const;
    void Place(const RECT& face);
    void SelectAndShow();

    ColourList& owner_;
    HWND hwnd_ = nullptr;
    HWND listView_ = nullptr;
    HIMAGELIST images_ = nullptr;
};

// Run once for each object, by OpenList. After a false return the object must be dropped, not
// shown; its destructor then removes a pop-up window that was already made.
bool ColourDropDown::Create() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterBoundClass<ColourDropDown>(instance, kClassName)) return false;
    // The dialog, not the face, owns the pop-up: an owner has to be a top-level window, and an
    // owned pop-up stays above it.
    HWND root = GetAncestor(owner_.hwnd(), GA_ROOT);
    // The returned handle is not stored here. The object goes along as the creation parameter, and
    // hwnd_ is filled in while the window is being created, which the next check relies on.
    CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP | WS_BORDER, 0, 0, 10, 10, root, nullptr, instance,
                    this);
    if (!hwnd_) return false;
    listView_ = CreateWindowExW(0, WC_LISTVIEWW, L"",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | LVS_REPORT | LVS_NOCOLUMNHEADER |
                                    LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                                0, 0, 10, 10, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListViewId)),
                                instance, nullptr);
    if (!listView_) return false;
    SendMessageW(listView_, WM_SETFONT, reinterpret_cast<WPARAM>(FontOrDefault(owner_.font_)), FALSE);
    SendMessageW(listView_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);

    // Rows as tall as the face, so that a finger hits them as well as it
    // hits the closed list.
    RECT face = {};
    GetClientRect(owner_.hwnd(), &face);
    // In report view the small pictures set the least row height, so their side follows the face:
    // a client height of 24 gives pictures of 20, and very low faces still get 8. The list view
    // must exist by now, since FillImages hands it the pictures.
    FillImages(std::max(8, static_cast<int>(face.bottom) - 4));

    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH;
    // A provisional width; Place fits the column to the list at each opening.
    column.cx = 100;
    SendMessageW(listView_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    const auto& entries = owner_.entries();
    // Rows are inserted only here. That is enough because later changes touch the custom entry's
    // value, not the names or the number of entries.
    for (size_t i = 0; i < entries.size(); ++i) {
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = static_cast<int>(i);
        item.iImage = static_cast<int>(i);
        item.pszText = const_cast<wchar_t*>(entries[i].name.c_str());
        SendMessageW(listView_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    return true;
}

// Draws the swatches one after another into a single bitmap and adds a copy of each to the image
// list, in entry order, so that picture i belongs to entry i.
void ColourDropDown::FillImages(int side) {
    if (images_) ImageList_Destroy(images_);
    images_ = ImageList_Create(side, side, ILC_COLOR32, static_cast<int>(owner_.entries().size()), 0);
    if (!images_) return;
    MemoryDC dc;
    void* bits = nullptr;
    GdiObject<HBITMAP> picture(NewSquareSection(dc.get(), side, &bits));
    if (!picture || !bits) return;
    for (const ColourEntry& entry : owner_.entries()) {
        {
            SelectedObject selected(dc.get(), picture.get());
            const RECT all = {0, 0, side, side};
            FillRect(dc.get(), &all, GetSysColorBrush(COLOR_WINDOW));
            const RECT swatch = {1, 1, side - 1, side - 1};
            PaintColourSwatch(dc.get(), swatch, entry.value);
            // GDI may still hold drawing calls in a batch. They must reach the bitmap before its
            // bytes are changed directly, or they could overwrite the opacity set below.
            GdiFlush();
            // GDI leaves the opacity bytes at 0; the list would draw the
            // swatches invisible.
            auto* pixels = static_cast<uint8_t*>(bits);
            for (int i = 0; i < side * side; ++i) pixels[i * 4 + 3] = 255;
        }
        // The bitmap must not be selected into a DC while the image list copies it, which is why
        // the drawing sits in its own block.
        ImageList_Add(images_, picture.get(), nullptr);
    }
    SendMessageW(listView_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_));
}

void ColourDropDown::Show() {
    // SetColour changes only the entry, so its picture is brought up to date at each opening,
    // before the list is seen.
    RepaintCustomSwatch();
    RECT face = {};
    GetWindowRect(owner_.hwnd(), &face);
    Place(face);
    SelectAndShow();
}

// The swatch of "Custom..." follows its value.
void ColourDropDown::RepaintCustomSwatch() {
    if (!images_) return;
    const int custom = owner_.CustomIndex();
    int side = 0, unused = 0;
    ImageList_GetIconSize(images_, &side, &unused);
    MemoryDC dc;
    GdiObject<HBITMAP> picture;
    {
        ScreenDC screen;
        picture.Reset(CreateCompatibleBitmap(screen.get(), side, side));
    }
    if (!picture) return;
    {
        SelectedObject selected(dc.get(), picture.get());
        const RECT all = {0, 0, side, side};
        FillRect(dc.get(), &all, GetSysColorBrush(COLOR_WINDOW));
        const RECT swatch = {1, 1, side - 1, side - 1};
        PaintColourSwatch(dc.get(), swatch, owner_.entries()[custom].value);
    }
    ImageList_Replace(images_, custom, picture.get(), nullptr);
}

// Width: the face's, or the widest name beside its swatch when wider;
// height: every row.
SIZE ColourDropDown::ListSize(const RECT& face) const {
    int width = face.right - face.left;
    int rowHeight = face.bottom - face.top;
    {
        WindowDC dc(listView_);
        SelectedObject font(dc.get(), FontOrDefault(owner_.font_));
        for (const ColourEntry& entry : owner_.entries()) {
            SIZE size = {};
            GetTextExtentPoint32W(dc.get(), entry.name.c_str(), static_cast<int>(entry.name.size()), &size);
            // Two face heights leave room for the swatch and margins, and the scroll bar is always
            // counted. A name 60 wide with a face 24 high and a scroll bar of 16 needs 60 + 48 +
            // 16 = 124, so a face 100 wide gets a list of 124.
            width = std::max(width, static_cast<int>(size.cx) + rowHeight * 2 + GetSystemMetrics(SM_CXVSCROLL));
        }
    }
    RECT itemRect = {};
    // LVM_GETITEMRECT reads from left which part of the row is wanted, then overwrites the
    // rectangle. If it fails, the face's height stands in for the row's.
    itemRect.left = LVIR_BOUNDS;
    if (SendMessageW(listView_, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&itemRect))) {
        rowHeight = itemRect.bottom - itemRect.top;
    }
    const int count = static_cast<int>(owner_.entries().size());
    const int border = 2 * GetSystemMetrics(SM_CYBORDER);
    return {width, rowHeight * count + border};
}

// Below the face when it fits, else on the side with more room; never
// beyond the dialog's room above its soft keys.
void ColourDropDown::Place(const RECT& face) {
    // Example: in a room from 0 to 268, a face from 200 to 224 has 44 below and 200 above. A list
    // 380 high goes above, is cut to 200 and starts at 0; the remaining rows are reached by
    // scrolling.
    const SIZE size = ListSize(face);
    int width = size.cx, height = size.cy;
    const RECT room = DropDownRoom(owner_.hwnd());
    const int below = room.bottom - face.bottom;
    const int above = face.top - room.top;
    int top = face.bottom;
    if (height > below) {
        if (above > below) {
            height = std::min(height, above);
            top = face.top - height;
        } else if (below > 0) {
            height = below;
        }
        // A face outside the room keeps the whole list below it.
    }
    width = std::min(width, static_cast<int>(room.right - room.left));
    // Moves the list left when it would pass the room's right edge: with a room from 0 to 240, a
    // width of 124 and a face at 150, it starts at 116. The outer max keeps the left edge inside.
    const int left = std::max(static_cast<int>(room.left), std::min(static_cast<int>(face.left),
                                                                     static_cast<int>(room.right) - width));
    SetWindowPos(hwnd_, HWND_TOP, left, top, width, height, SWP_NOACTIVATE);
    RECT client = {};
    GetClientRect(hwnd_, &client);
    MoveWindow(listView_, 0, 0, client.right, client.bottom, TRUE);
    // For the last column this setting fills the remaining width, so it has to follow the resizing
    // of the list view.
    SendMessageW(listView_, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER);
}

// Marks the row and scrolls to it while the pop-up is still hidden, so that it appears in its
// final state.
void ColourDropDown::SelectAndShow() {
    const int selected = owner_.Selected();
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(listView_, LVM_SETITEMSTATE, selected, reinterpret_cast<LPARAM>(&state));
    SendMessageW(listView_, LVM_ENSUREVISIBLE, selected, FALSE);
    ShowWindow(hwnd_, SW_SHOW);
    // Handle answers WM_ACTIVATE itself, so no default processing sets the focus; without this
    // call the keys would not reach the list.
    SetFocus(listView_);
}

void ColourDropDown::PickFocused() {
    // Goes by the selected row; -1 means there is none, and the list then closes without a pick.
    const int index = static_cast<int>(SendMessageW(listView_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    // Hidden before Pick, which may open the modal colour dialog and sends the parent a message;
    // neither should find the list still open.
    Hide();
    if (index >= 0) owner_.Pick(index);
}

// The list blends a selected row's picture with the highlight, which would
// show "Black" as dark blue: the swatch of the selected row is drawn again
// in its own colour once the row is painted.
LRESULT ColourDropDown::OnCustomDraw(const NMLVCUSTOMDRAW& draw) {
    // The list view sends the later stages only on request: the answer to the first asks for item
    // stages, and the answer to each item asks for a call after it is painted.
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT: {
        const int row = static_cast<int>(draw.nmcd.dwItemSpec);
        RECT icon = {};
        icon.left = LVIR_ICON;
        if (images_ && ListView_GetItemState(listView_, row, LVIS_SELECTED) &&
            SendMessageW(listView_, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&icon)))
            ImageList_Draw(images_, row, draw.nmcd.hdc, icon.left, icon.top, ILD_NORMAL);
        return CDRF_DODEFAULT;
    }
    default:
        return CDRF_DODEFAULT;
    }
}

LRESULT ColourDropDown::OnNotify(const NMHDR& header) {
    // The casts below depend on the notification coming from the list view.
    if (header.hwndFrom != listView_) return 0;
    switch (header.code) {
    case NM_CLICK: {
        const auto& activate = reinterpret_cast<const NMITEMACTIVATE&>(header);
        // A click beside the rows reports -1 and leaves the list open.
        if (activate.iItem >= 0) {
            Hide();
            owner_.Pick(activate.iItem);
        }
        return 0;
    }
    case NM_RETURN:
        PickFocused();
        return 0;
    case NM_CUSTOMDRAW:
        return OnCustomDraw(reinterpret_cast<const NMLVCUSTOMDRAW&>(header));
    case LVN_KEYDOWN:
        if (reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_ESCAPE) {
            // Escape makes no pick, so selection and colour stay as they were; the focus returns
            // to the face.
            Hide();
            SetFocus(owner_.hwnd());
        }
        return 0;
    default:
        return 0;
    }
}

LRESULT ColourDropDown::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NOTIFY:
        return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_ACTIVATE:
        // A pop-up that is already hidden must not touch the face's flag, hence the check of
        // Visible().
        if (LOWORD(wParam) == WA_INACTIVE && Visible()) {
            // A press on the face itself takes the activation away first;
            // the face must then not open the list again.
            const DWORD position = GetMessagePos();
            // The position packs two signed 16-bit values. The casts keep the sign, as screen
            // coordinates can be negative on a desktop with several monitors.
            const POINT point = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
            RECT face = {};
            GetWindowRect(owner_.hwnd(), &face);
            owner_.closedByFacePress_ = PtInRect(&face, point) != FALSE;
            Hide();
        }
        return 0;
    default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

// Constructor and destructor are defined here because the owning pointer needs the complete
// ColourDropDown type.
ColourList::ColourList() = default;

ColourList::~ColourList() {
    // The pop-up goes first, while the face it refers to still exists. The WM_DESTROY sent by
    // DestroyWindow resets the pointer again, which does nothing when it is empty.
    dropDown_.reset();
    if (hwnd_) DestroyWindow(hwnd_);
}

bool ColourList::Create(HWND parent, int id, const RECT& rect, bool withSys) {
    // Filled before the window exists, so that messages arriving during its creation find valid
    // entries and a valid selection.
    entries_ = ColourListEntries(withSys);
    selected_ = 0;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterBoundClass<ColourList>(instance, kClassName)) return false;
    CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, parent,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
    return hwnd_ != nullptr;
}

// Sets the colour from code and sends no notification. A value equal to an earlier entry selects
// that entry and leaves the custom one alone: 0x0000FF selects "Red", while 0x123456 is stored in
// "Custom..." and selects that.
void ColourList::SetColour(uint32_t value) {
    const int custom = CustomIndex();
    for (int i = 0; i < custom; ++i) {
        if (entries_[i].value == value) {
            Select(i, false);
            return;
        }
    }
    entries_[custom].value = value;
    Select(custom, false);
}

uint32_t ColourList::Colour() const {
    // Without a valid selection the result is 0, which a caller cannot tell from black.
    if (selected_ < 0 || selected_ >= static_cast<int>(entries_.size())) return 0;
    return entries_[selected_].value;
}

// Takes the user's choice from the list. Picking the selected named entry again sends nothing,
// whereas "Custom..." opens the dialog every time, even when it is already selected.
void ColourList::Pick(int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    if (index != CustomIndex()) {
        const bool changed = index != selected_;
        Select(index, false);
        if (changed) Notify();
        return;
    }
    CHOOSECOLORW choice = {};
    choice.lStructSize = sizeof(choice);
    choice.hwndOwner = hwnd_ ? GetAncestor(hwnd_, GA_ROOT) : nullptr;
    // "Sys" has no colour of its own: the dialog then starts from black.
    const uint32_t start = entries_[index].value;
    choice.rgbResult = start > 0xFFFFFF ? 0 : start;
    choice.lpCustColors = g_customColours;
    choice.Flags = CC_RGBINIT | CC_FULLOPEN;
    // The device's colour dialog, which fills the screen.
    if (!CeChooseColorW(&choice)) return;
    const uint32_t before = Colour();
    const int beforeIndex = selected_;
    SetColour(choice.rgbResult);
    // Both must be compared. If "Custom..." is selected while still black and the dialog returns
    // black, SetColour moves to "Black": the colour is the same but the index is not, and the
    // parent is told.
    if (Colour() != before || selected_ != beforeIndex) Notify();
}

void ColourList::OpenList() {
    if (!hwnd_) return;
    if (!dropDown_) {
        dropDown_ = std::make_unique<ColourDropDown>(*this);
        if (!dropDown_->Create()) {
            // Dropping the half-made list lets the next opening try again from the start.
            dropDown_.reset();
            return;
        }
    }
    dropDown_->Show();
}

void ColourList::CloseList() {
    if (dropDown_) dropDown_->Hide();
}

bool ColourList::ListOpen() const { return dropDown_ && dropDown_->Visible(); }

HWND ColourList::ListView() const { return dropDown_ ? dropDown_->listView() : nullptr; }

// Does not check the index; callers must pass a valid one. It also works before the window exists,
// when there is nothing to repaint.
void ColourList::Select(int index, bool notify) {
    selected_ = index;
    if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
    if (notify) Notify();
}

void ColourList::Notify() {
    HWND parent = GetParent(hwnd_);
    if (parent) {
        // Follows the form of standard control notifications: id in the low word, code in the high
        // word, and the control's handle. The call returns only after the parent has handled it,
        // so the new selection must be stored beforehand.
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), kChanged), reinterpret_cast<LPARAM>(hwnd_));
    }
}

void ColourList::OnPaint() {
    PaintScope paint(hwnd_);
    HDC dc = paint.dc();
    RECT client = {};
    GetClientRect(hwnd_, &client);
    const bool enabled = IsWindowEnabled(hwnd_) != FALSE;
    FillRect(dc, &client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT);

    const int inset = 2 * GetSystemMetrics(SM_CXEDGE);
    const int height = client.bottom - client.top;
    // The arrow is square but takes at most a third of the width, which leaves room for the swatch
    // on narrow faces.
    const int arrowWidth = std::min(static_cast<int>(client.right) / 3, height);
    RECT arrow = {client.right - arrowWidth - GetSystemMetrics(SM_CXEDGE), client.top + GetSystemMetrics(SM_CYEDGE),
                  client.right - GetSystemMetrics(SM_CXEDGE), client.bottom - GetSystemMetrics(SM_CYEDGE)};
    DrawFrameControl(dc, &arrow, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (enabled ? 0 : DFCS_INACTIVE));

    // With a height of 24 and edges of 2, the inset is 4 and the swatch is 16 square.
    const int side = std::max(4, height - 2 * inset);
    RECT swatch = {client.left + inset, client.top + inset, client.left + inset + side, client.top + inset + side};
    RECT text = {swatch.right + inset, client.top, arrow.left - 1, client.bottom};
    const std::wstring name = selected_ >= 0 && selected_ < static_cast<int>(entries_.size()) ? entries_[selected_].name
                                                                                              : std::wstring();
    // Selected before measuring, so that the width is that of the font the name is drawn in.
    SelectedObject font(dc, FontOrDefault(font_));
    SIZE nameSize = {};
    GetTextExtentPoint32W(dc, name.c_str(), static_cast<int>(name.size()), &nameSize);
    // A face too narrow for the name (the fill rows' lists) shows the
    // colour alone, across the room the name would take.
    const bool nameFits = nameSize.cx <= text.right - text.left;
    // For a face 100 by 24 with edges of 2, the arrow starts at 74 and the name has 49 pixels,
    // from 24 to 73. A wider name is left out and the swatch then runs from 4 to 70 instead of 20.
    if (!nameFits) swatch.right = std::max(swatch.right, static_cast<LONG>(arrow.left - inset));
    PaintColourSwatch(dc, swatch, Colour());

    if (nameFits) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        DrawTextW(dc, name.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
    if (GetFocus() == hwnd_) {
        // The focus rectangle surrounds the name when there is one, otherwise the widened swatch.
        RECT focus = {nameFits ? swatch.right + 1 : client.left + inset - 1, client.top + inset - 1, arrow.left - 1,
                      client.bottom - inset + 1};
        DrawFocusRect(dc, &focus);
    }
}

void ColourList::OnKeyDown(UINT key) {
    const int last = static_cast<int>(entries_.size()) - 1;
    switch (key) {
    case VK_DOWN:
        // Moving with the keys passes over "Custom..." without the dialog:
        // the entry keeps the last custom colour.
        if (selected_ < last) Select(selected_ + 1, true);
        break;
    case VK_UP:
        if (selected_ > 0) Select(selected_ - 1, true);
        break;
    case VK_F4:
    case VK_SPACE:
    case VK_RETURN:
        OpenList();
        break;
    default:
        break;
    }
}

LRESULT ColourList::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        // Claims the erasing as done: OnPaint fills the whole client area itself, and erasing
        // first would only flicker.
        return 1;
    case WM_LBUTTONDOWN: {
        // Read before CloseList, which would make ListOpen() false. The flag covers a list that
        // this same press has already closed by taking its activation; it is cleared at once, so
        // that it counts for one press only.
        const bool wasOpen = ListOpen() || closedByFacePress_;
        closedByFacePress_ = false;
        CloseList();
        SetFocus(hwnd_);
        if (!wasOpen) OpenList();
        return 0;
    }
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam));
        return 0;
    case WM_GETDLGCODE:
        // Otherwise a dialog would use the arrow keys to move between its controls, and they would
        // not reach OnKeyDown.
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        // Focus and enabling change what OnPaint draws: the focus rectangle and the grey colours.
        InvalidateRect(hwnd_, nullptr, FALSE);
        return 0;
    case WM_SETFONT:
        // The font is borrowed from the sender, which has to keep it alive while the control uses
        // it.
        font_ = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_DESTROY:
        // The pop-up belongs to the dialog, not to this window, so it does not go with it as a
        // child would and must be removed here.
        dropDown_.reset();
        return 0;
    default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}
