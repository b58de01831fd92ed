// The item editor as the user meets it: the fields it opens with, the size
// rules, pictures and meters chosen through the file dialog, the action rows
// and their tool bar, what Ok writes and what Cancel keeps; and the main
// window's Add and Edit of a shortcut and the preview's double tap.
#include "SolidPictures.h"
#include "DibPtr.h"
#include "AheadWatch.h"
#include "DialogDriver.h"
#include "MainWindowFixture.h"
#include "RunAgain.h"
#include "ScreenCheck.h"
#include "PreviewFixture.h"

#include "ActionText.h"
#include "ProgramFolder.h"
#include "Density.h"
#include "TempFolder.h"
#include "WicFiles.h"

#include "AppletCache.h"
#include "Localisation.h"
#include "MainCommands.h"
#include "Settings.h"
#include "dialogs/ActionDialog.h"
#include "dialogs/ItemEditorDialog.h"
#include "StartMenuTree.h"
#include "widgets/DialogScale.h"

#include "Actions.h"
#include "Dib.h"
#include "Meter.h"
#include "Records.h"
#include "Strings.h"
#include "aygshell.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace dialog_drive;

namespace {

// ---------------------------------------------------------------- fixtures

using solid_pictures::PixelOf;
using solid_pictures::SolidPicture;

void WriteFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// A meter file of `count` pictures of width x height, the last one red.
void WriteMeterFile(const std::wstring& path, int width, int height, int count) {
    Meter* meter = NewMeter();
    meter->width = static_cast<uint8_t>(width);
    meter->height = static_cast<uint8_t>(height);
    std::vector<DIB*> pictures;
    for (int i = 0; i < count; ++i)
        pictures.push_back(i == count - 1 ? SolidPicture(width, height, 0xFFFF0000)
                                          : SolidPicture(width, height, 0xFF0000FF));
    ASSERT_TRUE(WriteMeter(path.c_str(), meter));
    ASSERT_TRUE(WriteMeterImages(path.c_str(), pictures.data(), count));
    for (DIB* picture : pictures) FreeDIB(picture);
    FreeMeter(meter);
}

// Bytes that no reader takes for its format.
std::vector<uint8_t> Garbage(size_t size) {
    std::vector<uint8_t> bytes(size);
    uint32_t seed = 12345;
    for (uint8_t& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    return bytes;
}

std::wstring Str(const wchar_t* text) { return text ? text : L""; }

// --- what the driver's thread does in the dialog

int RowCount(HWND dialog) {
    return static_cast<int>(SendMessageW(GetDlgItem(dialog, kItemListActions), LB_GETCOUNT, 0, 0));
}

int SelectedRow(HWND dialog) {
    return static_cast<int>(SendMessageW(GetDlgItem(dialog, kItemListActions), LB_GETCURSEL, 0, 0));
}

std::wstring RowText(HWND dialog, int row) {
    HWND list = GetDlgItem(dialog, kItemListActions);
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, row, 0);
    if (length == LB_ERR || length > 4096) return std::wstring();
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}

std::vector<std::wstring> Rows(HWND dialog) {
    std::vector<std::wstring> rows;
    for (int i = 0, n = RowCount(dialog); i < n; ++i) rows.push_back(RowText(dialog, i));
    return rows;
}

// Waits until `done` holds; false when it never does. The limit only keeps
// a broken dialog from hanging the run, as the driver's own waits do.
bool WaitUntil(const std::function<bool()>& done) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > 20000) return false;
        Sleep(10);
    }
    return true;
}

// A tap on a row. Sent, not posted: the dialog's thread handles a sent
// message before any posted one, so a posted tap could come after the
// steps that follow it.
void TapRow(HWND dialog, int row) {
    HWND list = GetDlgItem(dialog, kItemListActions);
    RECT rect = {};
    SendMessageW(list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
}

// The texts of the tree's selected entry and of the folders above it, the
// top one first; empty when nothing is selected.
std::vector<std::wstring> TreeSelection(HWND tree) {
    std::vector<std::wstring> names;
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    for (int depth = 0; item && depth < 32; ++depth) {
        wchar_t text[MAX_PATH] = {};
        TVITEMW info = {};
        info.mask = TVIF_TEXT;
        info.hItem = item;
        info.pszText = text;
        info.cchTextMax = MAX_PATH;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&info));
        names.insert(names.begin(), text);
        item = reinterpret_cast<HTREEITEM>(
            SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)));
    }
    return names;
}

bool BarButtonEnabled(HWND dialog, int command) {
    return SendMessageW(GetDlgItem(dialog, kItemToolBar), TB_ISBUTTONENABLED, command, 0) != 0;
}

// A tool-bar button pressed; posted, since Add, Delete and Edit open windows.
void PressBar(HWND dialog, int command) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(command, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, kItemToolBar)));
}

// A tap on the upper or lower arrow of the rows' up-down pair.
void TapArrow(HWND dialog, bool up) {
    HWND arrows = GetDlgItem(dialog, kItemUpDownRows);
    RECT client = {};
    GetClientRect(arrows, &client);
    const LPARAM at = MAKELPARAM(client.right / 2, up ? client.bottom / 4 : client.bottom * 3 / 4);
    SendMessageW(arrows, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(arrows, WM_LBUTTONUP, 0, at);
}

// The control that has the focus in the dialog's thread.
HWND FocusOf(HWND dialog) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

// Watches for `edit` to lose the focus: a hook on the dialog's thread sees
// the edit's WM_KILLFOCUS come back, by which time the dialog has handled
// the field's EN_KILLFOCUS. One watch at a time.
class FocusLeaveWatch {
  public:
    explicit FocusLeaveWatch(HWND edit) {
        left_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        watched_ = edit;
        event_ = left_;
        hook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, Seen, nullptr, GetWindowThreadProcessId(edit, nullptr));
    }
    ~FocusLeaveWatch() {
        if (hook_) UnhookWindowsHookEx(hook_);
        watched_ = nullptr;
        event_ = nullptr;
        if (left_) CloseHandle(left_);
    }
    FocusLeaveWatch(const FocusLeaveWatch&) = delete;
    FocusLeaveWatch& operator=(const FocusLeaveWatch&) = delete;

    bool hooked() const { return hook_ != nullptr && left_ != nullptr; }
    // True once the focus has left; the limit only keeps a broken dialog
    // from hanging the run, as the driver's own wait for a window does.
    bool Wait() const { return WaitForSingleObject(left_, 20000) == WAIT_OBJECT_0; }

  private:
    static LRESULT CALLBACK Seen(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION) {
            const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
            if (message->message == WM_KILLFOCUS && message->hwnd == watched_.load()) SetEvent(event_.load());
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static std::atomic<HWND> watched_;
    static std::atomic<HANDLE> event_;
    HANDLE left_ = nullptr;
    HHOOK hook_ = nullptr;
};
std::atomic<HWND> FocusLeaveWatch::watched_{nullptr};
std::atomic<HANDLE> FocusLeaveWatch::event_{nullptr};

// Taps a field, replaces its text by typing `text`, and (when `leave`)
// moves on to the next control with the Tab key.
void Type(HWND dialog, int id, const std::wstring& text, bool leave = true) {
    HWND edit = GetDlgItem(dialog, id);
    SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (wchar_t c : text) SendMessageW(edit, WM_CHAR, c, 0);
    if (leave) {
        // The Tab key goes through the dialog's own loop: posted, and
        // waited for until the field has handed the focus on.
        FocusLeaveWatch watch(edit);
        ASSERT_TRUE(watch.hooked());
        PostMessageW(edit, WM_KEYDOWN, VK_TAB, 0);
        PostMessageW(edit, WM_KEYUP, VK_TAB, 0);
        EXPECT_TRUE(watch.Wait()) << "the focus never left the field";
        Settle(dialog);
        EXPECT_NE(FocusOf(dialog), edit);
    }
}

// A press of a button that opens no window, handled before this returns.
void ClickNow(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

RECT Rect(HWND dialog, int id) { return ControlRect(dialog, id); }

// --- what the dialog shows on the screen

// The dialog's client as it is on the screen once its thread has painted
// what waited: read from the screen, not painted anew (the labels and the
// preview are painted by the dialog itself, which a print of the window
// would not show).
WindowPicture ShownPicture(HWND dialog) {
    WaitForPaints(dialog);
    return ScreenPictureOf(dialog);
}

// The same dialog painted whole anew, its controls and background included.
WindowPicture FreshPicture(HWND dialog) {
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return ShownPicture(dialog);
}

// The content's margin, where the preview's top-left corner is: 4 units.
int Margin() { return AtDensity(4, 8); }

// The preview's box as the dialog paints it: its black frame, from its
// top-left corner at the margin to the last black pixel along its top and
// along its left edge. Empty when that corner is not black.
RECT PreviewBox(const WindowPicture& shown) {
    const int m = Margin();
    if (shown.At(m, m) != 0x000000u) return RECT{};
    int right = m, bottom = m;
    while (shown.At(right + 1, m) == 0x000000u) ++right;
    while (shown.At(m, bottom + 1) == 0x000000u) ++bottom;
    return RECT{m, m, right + 1, bottom + 1};
}

WindowPicture Crop(const WindowPicture& shown, const RECT& box) {
    WindowPicture part;
    if (box.right <= box.left || box.bottom <= box.top) return part;
    part.width = box.right - box.left;
    part.height = box.bottom - box.top;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) part.pixels.push_back(shown.At(x, y));
    return part;
}

// The frame's scroll bar, while the content scrolls.
HWND FrameScrollBar(HWND dialog) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32] = {};
        GetClassNameW(child, name, 32);
        if (lstrcmpiW(name, L"ScrollBar") == 0 && IsWindowVisible(child)) return child;
    }
    return nullptr;
}

// The content's height in pixels as the scroll bar takes it; 0 when the
// content fits and there is no bar.
int ScrolledHeight(HWND dialog) {
    HWND bar = FrameScrollBar(dialog);
    if (!bar) return 0;
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE;
    GetScrollInfo(bar, SB_CTL, &info);
    return info.nMax + 1;
}

// The bar's end of the content in sight, as the bar's own "bottom" does.
void ScrollToEnd(HWND dialog) {
    if (HWND bar = FrameScrollBar(dialog)) SendMessageW(dialog, WM_VSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(bar));
    Settle(dialog);
}

// The room above the soft-key bar, in the dialog's client pixels.
int RoomBottom(HWND dialog) {
    RECT client = {};
    GetClientRect(dialog, &client);
    HWND keys = SHFindMenuBar(dialog);
    if (!keys) return client.bottom;
    RECT bar = {};
    GetWindowRect(keys, &bar);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&bar), 2);
    return bar.top;
}

class ItemEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        item_ = NewItem();
        params_ = Params{};
        params_.itemFlags = ITEM_FLAGS_CAPTIONS;
        status_.IcoW = 32;
        status_.IcoH = 32;
        // The picture folder is not the one the tests pick files from, so
        // that a pick shows in the setting.
        status_.ImageSC = start_.path() + L"\\";
    }
    void TearDown() override { FreeItem(item_); }

    // Opens the editor on the item, runs `steps` in it, then presses `key`.
    bool Run(std::function<void(HWND)> steps, int key = IDOK) {
        DialogDriver driver(kItemEditorDialogClass, std::move(steps), key, kItemListActions);
        const bool ok = EditItem(nullptr, status_, item_, params_);
        driver.Join();
        EXPECT_TRUE(driver.found());
        return ok;
    }

    void SetActions(const std::wstring& actions) { SetStr(&item_->action, actions.c_str()); }

    Item* item_ = nullptr;
    Params params_{};
    TStatus status_;
    TempFolder folder_;  // where the tests' files are
    TempFolder start_;   // the picture folder the file dialog starts in
};

// ---------------------------------------------------------------- opening

TEST_F(ItemEditorTest, WithoutAnIconThePictureFieldsShowTheLastPictureSize) {
    status_.IcoW = 40;
    status_.IcoH = 24;
    item_->width = 50;
    item_->height = 60;
    SetStr(&item_->caption, L"Mail");
    std::wstring w, h, bw, bh, caption;
    EXPECT_FALSE(Run(
        [&](HWND d) {
            w = ControlText(d, kItemEditIconW);
            h = ControlText(d, kItemEditIconH);
            bw = ControlText(d, kItemEditBtnW);
            bh = ControlText(d, kItemEditBtnH);
            caption = ControlText(d, kItemEditCaption);
        },
        IDCANCEL));
    EXPECT_EQ(w, L"40");
    EXPECT_EQ(h, L"24");
    EXPECT_EQ(bw, L"50");
    EXPECT_EQ(bh, L"60");
    EXPECT_EQ(caption, L"Mail");
}

TEST_F(ItemEditorTest, WithAnIconThePictureFieldsShowItsSize) {
    item_->icon = SolidPicture(48, 20, 0xFF00FF00);
    std::wstring w, h;
    Run([&](HWND d) {
        w = ControlText(d, kItemEditIconW);
        h = ControlText(d, kItemEditIconH);
    }, IDCANCEL);
    EXPECT_EQ(w, L"48");
    EXPECT_EQ(h, L"20");
}

TEST_F(ItemEditorTest, NoItemIsNotEdited) { EXPECT_FALSE(EditItem(nullptr, status_, nullptr, params_)); }

// ---------------------------------------------------------------- writing back

TEST_F(ItemEditorTest, TheShortcutIsAtLeastAsLargeAsItsPicture) {
    struct Case {
        bool picture;
        int expectedWidth;
    };
    for (const Case& c : {Case{true, 32}, Case{false, 10}}) {
        SCOPED_TRACE(c.picture ? "with a picture" : "without a picture");
        if (item_->icon) FreeDIB(item_->icon);
        item_->icon = c.picture ? SolidPicture(32, 32, 0xFFFF0000) : nullptr;
        item_->width = 10;
        item_->height = 40;
        ASSERT_TRUE(Run(nullptr));
        EXPECT_EQ(item_->width, c.expectedWidth);
        EXPECT_EQ(item_->height, 40);
        EXPECT_EQ(item_->icon != nullptr, c.picture);
        EXPECT_EQ(status_.BtnW, c.expectedWidth);
        EXPECT_EQ(status_.BtnH, 40);
    }
}

TEST_F(ItemEditorTest, OkWritesThePictureAtTheFieldsSizeAndTheSettings) {
    item_->icon = SolidPicture(32, 32, 0xFFFF0000);
    item_->flags = 0x80;
    item_->width = 40;
    item_->height = 40;
    ASSERT_TRUE(Run([](HWND d) {
        Type(d, kItemEditIconW, L"20");
        Type(d, kItemEditIconH, L"16");
        SetControlText(d, kItemEditCaption, L"Notes");
    }));
    ASSERT_NE(item_->icon, nullptr);
    EXPECT_EQ(item_->icon->width, 20);
    EXPECT_EQ(item_->icon->height, 16);
    EXPECT_EQ(item_->icon->info->bmiHeader.biBitCount, 32);
    // Stretched: still red and opaque.
    const uint8_t* pixel = ScanLine(item_->icon, 8, ScanLineSize(item_->icon)) + 10 * 4;
    EXPECT_EQ(pixel[2], 255);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[3], 255);
    EXPECT_EQ(item_->flags, 0);
    EXPECT_EQ(Str(item_->caption), L"Notes");
    EXPECT_EQ(status_.IcoW, 20);
    EXPECT_EQ(status_.IcoH, 16);
    EXPECT_EQ(item_->width, 40);
}

TEST_F(ItemEditorTest, CancelLeavesTheItemAsItWas) {
    DIB* icon = SolidPicture(32, 32, 0xFFFF0000);
    item_->icon = icon;
    item_->width = 40;
    item_->height = 44;
    SetStr(&item_->caption, L"Mail");
    SetActions(A(L"<1>a.exe<1><1>0<1>0<2>"));
    status_.BtnW = 33;
    status_.IcoW = 32;
    EXPECT_FALSE(Run(
        [](HWND d) {
            Type(d, kItemEditBtnW, L"90");
            Type(d, kItemEditIconW, L"64");
            SetControlText(d, kItemEditCaption, L"Other");
            ClickNow(d, kItemButtonRemove);
        },
        IDCANCEL));
    EXPECT_EQ(item_->icon, icon);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(item_->width, 40);
    EXPECT_EQ(item_->height, 44);
    EXPECT_EQ(Str(item_->caption), L"Mail");
    EXPECT_EQ(Str(item_->action), A(L"<1>a.exe<1><1>0<1>0<2>"));
    EXPECT_EQ(status_.BtnW, 33);
    EXPECT_EQ(status_.IcoW, 32);
}

// ---------------------------------------------------------------- size fields

TEST_F(ItemEditorTest, AShortcutSizeBelowFourBecomesFour) {
    item_->width = 40;
    item_->height = 40;
    std::wstring shown;
    ASSERT_TRUE(Run([&](HWND d) {
        Type(d, kItemEditBtnW, L"2");
        shown = ControlText(d, kItemEditBtnW);
    }));
    EXPECT_EQ(shown, L"4");
    EXPECT_EQ(item_->width, 4);
}

TEST_F(ItemEditorTest, APictureSizeBelowFourBecomesFourWithoutResizingThePanel) {
    // A wide, flat picture: its width alone sets the preview's height.
    item_->icon = SolidPicture(100, 20, 0xFFFF0000);
    RECT before = {}, after = {};
    std::wstring shown;
    ASSERT_TRUE(Run([&](HWND d) {
        before = PreviewBox(ShownPicture(d));
        Type(d, kItemEditIconW, L"2");
        shown = ControlText(d, kItemEditIconW);
        after = PreviewBox(ShownPicture(d));
    }));
    EXPECT_EQ(shown, L"4");
    // The preview is the picture's 100 plus 6 units: 106 pixels at 96 dpi;
    // at 192 dpi the 100 pixels are 50 units, the preview's floor, which
    // gives 56 units.
    EXPECT_EQ(before.bottom - before.top, AtDensity(106, 112));
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(status_.IcoW, 4);
    ASSERT_NE(item_->icon, nullptr);
    EXPECT_EQ(item_->icon->width, 4);
}

// The sizes the layout tests walk, from the smallest to the largest.
constexpr int kPictureSides[] = {4, 32, 100, 200, 255};

// The preview is as tall and wide as the larger of 50 units and the
// picture's larger side (in whole units), plus 6; the caption row starts 3
// units below it, the shortcut row 23 units further, the list 23 below
// that; the list is at least three rows of 40 units and its border high,
// and the bar of 25 units comes 3 below it, then the margin of 4. Typed in
// the width field of a picture 32 high, on every screen of the run.
TEST_F(ItemEditorTest, TheRowsFollowThePictureSize) {
    struct Units {
        int preview, captionTop, listTop, leastContent;
    };
    struct Case {
        int side;
        Units at96, at192;  // in 96-dpi units; at 192 dpi each is two pixels
    };
    // Preview P: 4 + P + 3 is the caption's top, + 46 the list's, + 122 +
    // 3 + 25 + 4 the content's end with the list at its floor.
    const Case cases[] = {
        {4, {56, 63, 109, 263}, {56, 63, 109, 263}},
        {32, {56, 63, 109, 263}, {56, 63, 109, 263}},
        {100, {106, 113, 159, 313}, {56, 63, 109, 263}},
        {200, {206, 213, 259, 413}, {106, 113, 159, 313}},
        {255, {261, 268, 314, 468}, {134, 141, 187, 341}},  // 127.5 units: 128
    };
    static_assert(sizeof(cases) / sizeof(cases[0]) == sizeof(kPictureSides) / sizeof(kPictureSides[0]),
                  "a case for every side the layout tests walk");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        const Units want = AtDensity(c.at96, c.at192);
        const int px = AtDensity(1, 2);
        RECT box = {}, caption = {}, list = {}, bar = {}, sizes = {};
        int content = 0, room = 0, contentRight = 0;
        ASSERT_TRUE(Run([&](HWND d) {
            Type(d, kItemEditIconW, std::to_wstring(c.side), false);
            box = PreviewBox(ShownPicture(d));
            caption = Rect(d, kItemEditCaption);
            list = Rect(d, kItemListActions);
            bar = Rect(d, kItemToolBar);
            sizes = Rect(d, kItemEditIconH);
            content = ScrolledHeight(d);
            room = RoomBottom(d);
            RECT client = {};
            GetClientRect(d, &client);
            contentRight = client.right;
            if (HWND scrollBar = FrameScrollBar(d)) {
                RECT r = {};
                GetWindowRect(scrollBar, &r);
                MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
                contentRight = r.left;
            }
        }, IDCANCEL) == false);
        EXPECT_EQ(box.top, Margin());
        // As wide as tall, unless the size row beside it would not fit.
        EXPECT_LE(box.right - box.left, want.preview * px);
        EXPECT_GT(sizes.left, box.right);
        EXPECT_LE(sizes.right + Margin(), contentRight);
        if ((want.preview + 8) * px <= room) {
            EXPECT_EQ(box.bottom - box.top, want.preview * px);
            EXPECT_EQ(caption.top, want.captionTop * px);
            EXPECT_EQ(list.top, want.listTop * px);
        } else {
            // Never taller than the room with the margins above and below
            // it, whole units: the picture is then shown in part.
            EXPECT_LE(box.bottom + Margin(), room);
            EXPECT_GT(box.bottom + Margin() + px, room);
            EXPECT_EQ(caption.top, box.bottom + 3 * px);
            EXPECT_EQ(list.top, caption.top + 46 * px);
        }
        EXPECT_GE(list.bottom - list.top, 122 * px);
        EXPECT_EQ(bar.top, list.bottom + 3 * px);
        EXPECT_EQ(bar.bottom - bar.top, 25 * px);
        if (content > 0) {
            // Taller than the room: the list at its floor, the content to
            // the bar's margin.
            if ((want.preview + 8) * px <= room) {
                EXPECT_EQ(content, want.leastContent * px);
            }
            EXPECT_EQ(content, bar.bottom + Margin());
            EXPECT_EQ(list.bottom - list.top, 122 * px);
        } else {
            // The list takes the room left, to within a unit: the bar ends
            // at the margin above the soft keys.
            EXPECT_GE(room, want.leastContent * px);
            EXPECT_LE(bar.bottom + Margin(), room);
            EXPECT_GT(bar.bottom + Margin() + px, room);
        }
        status_.IcoW = 32;
        status_.IcoH = 32;
    }
}

// A tap on a number box's upper arrow, as the stylus gives it.
void TapUpArrow(HWND dialog, int id) {
    HWND box = GetDlgItem(dialog, id);
    RECT r = {};
    GetWindowRect(box, &r);
    const LPARAM up = MAKELPARAM(r.right - 2, r.top + 2);
    SendMessageW(box, WM_NCLBUTTONDOWN, SendMessageW(box, WM_NCHITTEST, 0, up), up);
    SendMessageW(box, WM_LBUTTONUP, 0, 0);
}

// Every size change, typed or by the arrows, leaves on the screen what a
// whole new paint of the dialog shows: from 200 back to 32 the preview
// shrinks and every row below it moves up, leaving nothing behind. The
// focus goes to the list after each change, so that no caret blinks in
// what is compared.
TEST_F(ItemEditorTest, ASizeChangeRepaintsTheWholeDialog) {
    item_->icon = SolidPicture(200, 200, 0xFF2040C0);
    SetActions(A(L"<1>\\Windows\\calc.exe<1>-x<1>0<1>5<2><3>8<1>Hello<1>0<2>"));
    struct Step {
        const char* name;
        int id;
        const wchar_t* typed;  // null: a tap on the box's upper arrow
    };
    const Step steps[] = {{"width 32", kItemEditIconW, L"32"},
                          {"height 32", kItemEditIconH, L"32"},
                          {"width 50", kItemEditIconW, L"50"},
                          {"the width's arrow", kItemEditIconW, nullptr},
                          {"the height's arrow", kItemEditIconH, nullptr},
                          {"height 200", kItemEditIconH, L"200"}};
    std::vector<std::pair<std::string, int>> differing;
    std::vector<int> heights;
    int room = 0;
    ASSERT_TRUE(Run([&](HWND d) {
        room = RoomBottom(d);
        for (const Step& step : steps) {
            if (step.typed) Type(d, step.id, step.typed, false);
            else TapUpArrow(d, step.id);
            // The list scrolls into sight when the content is taller than
            // the room; then the content is dragged back to its top.
            TapRow(d, 0);
            differing.push_back({step.name, Differing(ShownPicture(d), FreshPicture(d))});
            screen_check::DragToTop(d);
            const WindowPicture shown = ShownPicture(d);
            differing.push_back({std::string(step.name) + ", at the top", Differing(shown, FreshPicture(d))});
            heights.push_back(PreviewBox(shown).bottom - Margin());
        }
    }));
    for (const auto& step : differing) EXPECT_EQ(step.second, 0) << "pixels left behind after " << step.first;
    // The preview followed: 200 is 206 units (106 at 192 dpi, where it is
    // 100 units), 32 the floor of 56, 51 beside 33 is 57 (the floor again at
    // 192 dpi).
    std::vector<int> want = AtDensity(std::vector<int>{206, 56, 56, 57, 57, 206},
                                      std::vector<int>{212, 112, 112, 112, 112, 212});
    // Never taller than the room with the margins above and below it.
    const int px = AtDensity(1, 2);
    for (int& height : want) height = std::min(height, (room / px - 8) * px);
    EXPECT_EQ(heights, want);
    EXPECT_EQ(item_->icon->width, 51);
    EXPECT_EQ(item_->icon->height, 200);
}

TEST_F(ItemEditorTest, SizesTypedAbove255AreStoredAs255) {
    item_->icon = SolidPicture(32, 32, 0xFFFF0000);
    std::wstring shown;
    ASSERT_TRUE(Run([&](HWND d) {
        // Left: the field shows what it keeps.
        Type(d, kItemEditBtnH, L"999");
        shown = ControlText(d, kItemEditBtnH);
        Type(d, kItemEditIconW, L"300");
        // Still in the field when Ok comes.
        Type(d, kItemEditBtnW, L"300", false);
    }));
    EXPECT_EQ(shown, L"255");
    EXPECT_EQ(item_->width, 255);
    EXPECT_EQ(item_->height, 255);
    EXPECT_EQ(status_.IcoW, 255);
    ASSERT_NE(item_->icon, nullptr);
    EXPECT_EQ(item_->icon->width, 255);
}

// ---------------------------------------------------------------- action rows

TEST_F(ItemEditorTest, EachActionOfTheListIsARowAndOkWritesThemBackUnchanged) {
    const std::wstring list = A(L"<1>\\Windows\\calc.exe<1><1>0<1>0<2><3>4<1><1>0<2>");
    SetActions(list);
    std::vector<std::wstring> rows;
    ASSERT_TRUE(Run([&](HWND d) { rows = Rows(d); }));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], A(L"<1>\\Windows\\calc.exe<1><1>0<1>0"));
    EXPECT_EQ(rows[1], A(L"<3>4<1><1>0"));
    EXPECT_EQ(Str(item_->action), list);
}

TEST_F(ItemEditorTest, TheRowsFitTheListsWidthWhateverTheirNumber) {
    // Few rows: no scroll bar at all; many: a vertical one only, the rows
    // as wide as the list inside it.
    for (int count : {1, 12}) {
        std::wstring list;
        for (int i = 0; i < count; ++i) list += A(L"<1>\\Windows\\calc.exe<1><1>0<1>0<2>");
        SetActions(list);
        LONG style = 0;
        RECT client = {}, row = {};
        ASSERT_TRUE(Run([&](HWND d) {
            HWND rows = GetDlgItem(d, kItemListActions);
            style = GetWindowLongW(rows, GWL_STYLE);
            GetClientRect(rows, &client);
            SendMessageW(rows, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
        }, IDCANCEL) == false);
        EXPECT_FALSE(style & WS_HSCROLL) << count << " rows";
        EXPECT_EQ(count == 12, (style & WS_VSCROLL) != 0) << count << " rows";
        EXPECT_EQ(row.right - row.left, client.right) << count << " rows";
    }
}

TEST_F(ItemEditorTest, AnEmptyPieceIsAnEmptyRowAndAnEmptyListStaysEmpty) {
    SetActions(A(L"<1>a<2><2><3>1<2>"));
    std::vector<std::wstring> rows;
    ASSERT_TRUE(Run([&](HWND d) { rows = Rows(d); }));
    EXPECT_EQ(rows, (std::vector<std::wstring>{A(L"<1>a"), L"", A(L"<3>1")}));
    EXPECT_EQ(Str(item_->action), A(L"<1>a<2><2><3>1<2>"));

    SetActions(L"");
    ASSERT_TRUE(Run([&](HWND d) { rows = Rows(d); }));
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(Str(item_->action), L"");
}

TEST_F(ItemEditorTest, DeleteAndEditNeedASelectedRow) {
    SetActions(A(L"<1>a<2><1>b<2>"));
    bool deleteBefore = true, editBefore = true, deleteAfter = false, editAfter = false;
    Run([&](HWND d) {
        deleteBefore = BarButtonEnabled(d, kItemCmdDelete);
        editBefore = BarButtonEnabled(d, kItemCmdEdit);
        TapRow(d, 1);
        deleteAfter = BarButtonEnabled(d, kItemCmdDelete);
        editAfter = BarButtonEnabled(d, kItemCmdEdit);
    }, IDCANCEL);
    EXPECT_FALSE(deleteBefore);
    EXPECT_FALSE(editBefore);
    EXPECT_TRUE(deleteAfter);
    EXPECT_TRUE(editAfter);
}

TEST_F(ItemEditorTest, TheArrowsMoveTheSelectedRowButNotBeyondTheEnds) {
    SetActions(A(L"<1>a<2><1>b<2><1>c<2>"));
    std::vector<std::wstring> firstUp, lastDown, secondUp, secondDown;
    int selectedAfterUp = -1, selectedAfterDown = -1;
    ASSERT_TRUE(Run([&](HWND d) {
        TapRow(d, 0);
        TapArrow(d, true);
        firstUp = Rows(d);
        TapRow(d, 2);
        TapArrow(d, false);
        lastDown = Rows(d);
        TapRow(d, 1);
        TapArrow(d, true);
        secondUp = Rows(d);
        selectedAfterUp = SelectedRow(d);
        TapArrow(d, false);
        TapArrow(d, false);
        secondDown = Rows(d);
        selectedAfterDown = SelectedRow(d);
    }));
    const std::wstring a = A(L"<1>a"), b = A(L"<1>b"), c = A(L"<1>c");
    EXPECT_EQ(firstUp, (std::vector<std::wstring>{a, b, c}));
    EXPECT_EQ(lastDown, (std::vector<std::wstring>{a, b, c}));
    EXPECT_EQ(secondUp, (std::vector<std::wstring>{b, a, c}));
    EXPECT_EQ(selectedAfterUp, 0);
    EXPECT_EQ(secondDown, (std::vector<std::wstring>{a, c, b}));
    EXPECT_EQ(selectedAfterDown, 2);
    EXPECT_EQ(Str(item_->action), A(L"<1>a<2><1>c<2><1>b<2>"));
}

TEST_F(ItemEditorTest, DeleteAsksAndRemovesTheSelectedRow) {
    SetActions(A(L"<1>a<2><1>b<2><1>c<2>"));
    std::vector<std::wstring> afterNo, afterYes, afterLast;
    int selectedAfterYes = -1, selectedAfterLast = -1;
    std::vector<std::wstring> questions;
    ASSERT_TRUE(Run([&](HWND d) {
        mainwindow_test::BoxAnswerer answers({IDNO, IDYES, IDYES});
        // Presses Delete and waits until the question was answered and the
        // dialog's loop runs again.
        auto pressDelete = [&](size_t asked) {
            PressBar(d, kItemCmdDelete);
            EXPECT_TRUE(WaitUntil([&] { return answers.texts().size() >= asked; })) << "question " << asked;
            EXPECT_TRUE(WaitUntil([] { return FindDialog(L"#32770") == nullptr; })) << "question " << asked;
            Settle(d);
        };
        TapRow(d, 1);
        pressDelete(1);
        afterNo = Rows(d);
        pressDelete(2);
        afterYes = Rows(d);
        selectedAfterYes = SelectedRow(d);
        // The last row goes: the row before it is selected.
        pressDelete(3);
        afterLast = Rows(d);
        selectedAfterLast = SelectedRow(d);
        questions = answers.texts();
    }));
    const std::wstring a = A(L"<1>a"), b = A(L"<1>b"), c = A(L"<1>c");
    EXPECT_EQ(afterNo, (std::vector<std::wstring>{a, b, c}));
    EXPECT_EQ(afterYes, (std::vector<std::wstring>{a, c}));
    EXPECT_EQ(selectedAfterYes, 1);
    EXPECT_EQ(afterLast, (std::vector<std::wstring>{a}));
    EXPECT_EQ(selectedAfterLast, 0);
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_EQ(questions[0], LocaleText(52));
    EXPECT_EQ(Str(item_->action), A(L"<1>a<2>"));
}

// Edit on the first row, the file box changed in the action dialog and the
// dialog ended with `key`.
// The second tap of a double tap on a row, which edits it; posted, since
// it opens the action dialog.
void DoubleTapRow(HWND dialog, int row) {
    HWND list = GetDlgItem(dialog, kItemListActions);
    RECT rect = {};
    SendMessageW(list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageW(list, WM_LBUTTONUP, 0, at);
}

void EditFirstRowFile(HWND d, const wchar_t* file, int key, bool doubleTap = false) {
    TapRow(d, 0);
    if (doubleTap) DoubleTapRow(d, 0);
    else PressBar(d, kItemCmdEdit);
    HWND action = WaitForDialog(kActionDialogClass, kActionEditFile);
    ASSERT_NE(action, nullptr);
    Settle(action);
    SetControlText(action, kActionEditFile, file);
    PressKey(action, key);
    WaitGone(action);
    Settle(d);
}

TEST_F(ItemEditorTest, EditingARowThroughTheActionDialogFillsAnEmptyCaption) {
    // The Edit button, and a double tap on the row.
    for (bool doubleTap : {false, true}) {
        SCOPED_TRACE(doubleTap ? "a double tap" : "the Edit button");
        SetActions(A(L"<1>C:\\nowhere\\Notes.exe<1><1>0<1>0<2>"));
        SetStr(&item_->caption, L"");
        ASSERT_TRUE(Run([&](HWND d) { EditFirstRowFile(d, L"C:\\nowhere\\Word.exe", IDOK, doubleTap); }));
        EXPECT_EQ(Str(item_->action), A(L"<1>C:\\nowhere\\Word.exe<1><1>0<1>0<2>"));
        EXPECT_EQ(Str(item_->caption), L"Word.exe");
    }
}

TEST_F(ItemEditorTest, AStartMenuShortcutChosenInTheActionDialogNamesTheItemWithoutItsExtension) {
    // A shortcut of the test's own in the Start Menu folder, for the tree.
    const std::wstring root = StartMenuFolder();
    ASSERT_FALSE(root.empty());
    const std::wstring folder = root + L"\\qopItemTest" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring word = folder + L"\\Word.lnk";
    WriteFileBytes(word, {0});
    // A neighbour listed before it, which a tree that selects the first
    // entry would take.
    const std::wstring other = folder + L"\\Calc.lnk";
    WriteFileBytes(other, {0});
    const std::wstring action = A(L"<4>") + word + A(L"<1><1>0<1>0");
    SetActions(action + ACTION_SEPARATOR);
    for (bool captionsShown : {true, false}) {
        SCOPED_TRACE(captionsShown ? "captions shown" : "captions not shown");
        params_.itemFlags = captionsShown ? ITEM_FLAGS_CAPTIONS : 0;
        SetStr(&item_->caption, L"");
        std::vector<std::wstring> selected;
        ASSERT_TRUE(Run([&](HWND d) {
            TapRow(d, 0);
            PressBar(d, kItemCmdEdit);
            HWND dialog = WaitForDialog(kActionDialogClass, kActionTreeStartMenu);
            ASSERT_NE(dialog, nullptr);
            Settle(dialog);
            // The row's shortcut is what the tree selected, so that Ok
            // gives the row back from the tree and not by chance.
            selected = TreeSelection(GetDlgItem(dialog, kActionTreeStartMenu));
            PressKey(dialog, IDOK);
            WaitGone(dialog);
            Settle(d);
        }));
        const std::wstring folderName = L"qopItemTest" + std::to_wstring(GetCurrentProcessId());
        EXPECT_EQ(selected, (std::vector<std::wstring>{folderName, L"Word"}));
        EXPECT_EQ(Str(item_->action), action + ACTION_SEPARATOR);
        EXPECT_EQ(Str(item_->caption), captionsShown ? L"Word" : L"");
    }
    DeleteFileW(word.c_str());
    DeleteFileW(other.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST_F(ItemEditorTest, ACancelledActionDialogChangesNoRow) {
    SetActions(A(L"<1>C:\\nowhere\\Notes.exe<1><1>0<1>0<2>"));
    ASSERT_TRUE(Run([&](HWND d) { EditFirstRowFile(d, L"C:\\nowhere\\Word.exe", IDCANCEL); }));
    EXPECT_EQ(Str(item_->action), A(L"<1>C:\\nowhere\\Notes.exe<1><1>0<1>0<2>"));
    EXPECT_EQ(Str(item_->caption), L"");
}

// Add pressed, a program action made in the action dialog and confirmed.
void AddFileRow(HWND d, const wchar_t* file) {
    PressBar(d, kItemCmdAdd);
    HWND action = WaitForDialog(kActionDialogClass, kActionComboKind);
    ASSERT_NE(action, nullptr);
    Settle(action);
    // The kind the dialog was last used with stays; "Exec file" is chosen
    // as the user does, the list reporting it (sent: handled on return).
    HWND kinds = GetDlgItem(action, kActionComboKind);
    SendMessageW(kinds, CB_SETCURSEL, kActionExecFile, 0);
    SendMessageW(action, WM_COMMAND, MAKEWPARAM(kActionComboKind, CBN_SELCHANGE), reinterpret_cast<LPARAM>(kinds));
    SetControlText(action, kActionEditFile, file);
    PressKey(action, IDOK);
    WaitGone(action);
    Settle(d);
}

TEST_F(ItemEditorTest, AddPutsTheNewRowAfterTheSelectedOneOrFirst) {
    const std::wstring a = A(L"<1>a"), b = A(L"<1>b"), c = A(L"<1>c");
    const std::wstring added = A(L"<1>C:\\nowhere\\New.exe<1><1>0<1>0");
    struct Case {
        int selected;  // -1: no row selected
        std::vector<std::wstring> rows;
        int selectedAfter;
    };
    const Case cases[] = {
        {-1, {added, a, b, c}, 0},
        {0, {a, added, b, c}, 1},
        {1, {a, b, added, c}, 2},
        {2, {a, b, c, added}, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.selected);
        SetActions(a + ACTION_SEPARATOR + b + ACTION_SEPARATOR + c + ACTION_SEPARATOR);
        int selectedBefore = -2, selectedAfter = -2;
        std::vector<std::wstring> rows;
        ASSERT_TRUE(Run([&](HWND d) {
            if (k.selected >= 0) TapRow(d, k.selected);
            selectedBefore = SelectedRow(d);
            AddFileRow(d, L"C:\\nowhere\\New.exe");
            rows = Rows(d);
            selectedAfter = SelectedRow(d);
        }));
        EXPECT_EQ(selectedBefore, k.selected);
        EXPECT_EQ(rows, k.rows);
        EXPECT_EQ(selectedAfter, k.selectedAfter);
        std::wstring written;
        for (const std::wstring& row : k.rows) written += row + ACTION_SEPARATOR;
        EXPECT_EQ(Str(item_->action), written);
    }
}

// ---------------------------------------------------------------- applying an action

struct ApplyCase {
    const wchar_t* name;
    const wchar_t* action;
    const wchar_t* caption;  // the caption box before
    bool fillCaption;
    bool accepted;
    bool setsCaption;
    const wchar_t* newCaption;
};

TEST(ApplyActionToItem, DecidesAndFillsTheCaptionByTheActionsType) {
    const std::wstring reset = BuiltinActionName(3);
    const ApplyCase cases[] = {
        {L"a shortcut's name without its extension", L"<4>\\Windows\\Start Menu\\Word.lnk<1><1>0<1>0", L"", true, true,
         true, L"Word"},
        {L"a program's file name with it", L"<1>\\Windows\\Word.exe<1>-n<1>0<1>0", L"", true, true, true, L"Word.exe"},
        {L"a path with slashes", L"<1>/Storage Card/tool.v2.exe<1><1>0<1>0", L"", true, true, true, L"tool.v2.exe"},
        {L"captions not shown", L"<4>\\Windows\\Start Menu\\Word.lnk<1><1>0<1>0", L"", false, true, false, L""},
        {L"a caption already there", L"<4>\\Windows\\Start Menu\\Word.lnk<1><1>0<1>0", L"Mine", true, true, false,
         L""},
        {L"an empty file", L"<1><1>-x<1>0<1>0", L"", true, false, false, L""},
        {L"an empty shortcut", L"<4>", L"", true, false, false, L""},
        {L"a built-in action", L"<3>4<1><1>0", L"", true, true, true, reset.c_str()},
        {L"a built-in action beyond the eight", L"<3>9<1><1>0", L"", true, false, false, L""},
        {L"a built-in action before the first", L"<3>0<1><1>0", L"", true, false, false, L""},
        {L"an empty text", L"", L"", true, false, false, L""},
        {L"type 2", L"<2>a", L"", true, false, false, L""},
        {L"type 6", L"\x0006" L"a", L"", true, false, false, L""},
        {L"a plain text", L"calc.exe", L"", true, false, false, L""},
        {L"an applet the cache does not hold", L"<5>Sound<1>nothere.cpl<1>3<1>0<1>0", L"", true, true, true, L""},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ItemDraft draft;
        draft.caption = c.caption;
        draft.fillCaption = c.fillCaption;
        ActionEffect effect = ApplyActionToItem(A(c.action), draft);
        EXPECT_EQ(effect.accepted, c.accepted);
        EXPECT_EQ(effect.setCaption, c.setsCaption);
        if (c.setsCaption) {
            EXPECT_EQ(effect.caption, c.newCaption);
        }
        // None of these files exists: no picture comes of them.
        EXPECT_EQ(effect.picture, nullptr);
        FreeDIB(effect.picture);
    }
}

TEST(ApplyActionToItem, AProgramGivesAnItemWithoutAPictureOneOfTheFieldsSize) {
    TempFolder folder;
    // A bitmap file: the loader by file type reads it as any program's icon.
    const std::wstring file = folder.File(L"picture.bmp");
    {
        DIB* picture = SolidPicture(8, 8, 0xFFFF0000);
        BITMAPFILEHEADER header = {};
        header.bfType = 0x4D42;
        header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
        const size_t bytes = static_cast<size_t>(ScanLineSize(picture)) * 8;
        header.bfSize = static_cast<DWORD>(header.bfOffBits + bytes);
        BITMAPINFOHEADER info = picture->info->bmiHeader;
        info.biSizeImage = static_cast<DWORD>(bytes);
        std::vector<uint8_t> data(reinterpret_cast<uint8_t*>(&header), reinterpret_cast<uint8_t*>(&header) + sizeof(header));
        data.insert(data.end(), reinterpret_cast<uint8_t*>(&info), reinterpret_cast<uint8_t*>(&info) + sizeof(info));
        GdiFlush();
        data.insert(data.end(), picture->bits, picture->bits + bytes);
        WriteFileBytes(file, data);
        FreeDIB(picture);
    }
    ItemDraft draft;
    draft.pictureWidth = 24;
    draft.pictureHeight = 12;
    ActionEffect effect = ApplyActionToItem(A(L"<1>") + file + A(L"<1><1>0<1>0"), draft);
    EXPECT_TRUE(effect.accepted);
    ASSERT_NE(effect.picture, nullptr);
    EXPECT_EQ(effect.picture->width, 24);
    EXPECT_EQ(effect.picture->height, 12);
    FreeDIB(effect.picture);

    // An item that has a picture keeps it.
    DIB* own = SolidPicture(4, 4, 0xFF00FF00);
    draft.picture = own;
    effect = ApplyActionToItem(A(L"<1>") + file + A(L"<1><1>0<1>0"), draft);
    EXPECT_TRUE(effect.accepted);
    EXPECT_EQ(effect.picture, nullptr);
    FreeDIB(own);
}

// The applet cache read from a folder holding the test applet file with
// two applets: 0 "Red Applet" and 1 "Blue Applet", each picture one colour
// with its top-left eighth by eighth transparent.
class AppletActionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(CopyFileW((ProgramFolder() + L"testapplets\\qtwo.cpl").c_str(),
                              applets_.File(L"qtwo.cpl").c_str(), FALSE));
        AppletCache::Configure({applets_.path()}, 0, ProgramFolder() + L"qopApplets.exe");
        AppletCache::Fill(nullptr);
        ASSERT_EQ(AppletCache::Entries().size(), 2u);
    }
    void TearDown() override { AppletCache::ResetConfiguration(); }

    TempFolder applets_;
};

TEST_F(AppletActionTest, AnAppletTheCacheHoldsGivesItsPictureAtTheFieldsSizeAndItsName) {
    struct Case {
        const char* name;
        const wchar_t* action;
        bool hasPicture;         // the dialog has a picture already
        const wchar_t* caption;  // the caption box before
        bool fillCaption;
        uint32_t pictureColour;  // 0: no new picture
        bool setsCaption;
        const wchar_t* newCaption;
    };
    const uint32_t red = 0xFFFF0000, blue = 0xFF0000FF;
    const Case cases[] = {
        {"the second applet", L"<5>x<1>qtwo.cpl<1>1<1>0<1>0", false, L"", true, blue, true, L"Blue Applet"},
        {"the first applet", L"<5>x<1>qtwo.cpl<1>0<1>1<1>3", false, L"", true, red, true, L"Red Applet"},
        {"captions not shown", L"<5>x<1>qtwo.cpl<1>1<1>0<1>0", false, L"", false, blue, false, L""},
        {"a caption already there", L"<5>x<1>qtwo.cpl<1>1<1>0<1>0", false, L"Mine", true, blue, false, L""},
        {"a picture already there", L"<5>x<1>qtwo.cpl<1>1<1>0<1>0", true, L"", true, 0, true, L"Blue Applet"},
        {"a picture and a caption", L"<5>x<1>qtwo.cpl<1>1<1>0<1>0", true, L"Mine", true, 0, false, L""},
        {"a picture, captions not shown", L"<5>x<1>qtwo.cpl<1>1<1>0<1>0", true, L"", false, 0, false, L""},
        // The cache compares file names exactly.
        {"the file name in capitals", L"<5>x<1>QTWO.CPL<1>1<1>0<1>0", false, L"", true, 0, true, L""},
        {"a number the file does not have", L"<5>x<1>qtwo.cpl<1>2<1>0<1>0", false, L"", true, 0, true, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemDraft draft;
        DibPtr own(c.hasPicture ? SolidPicture(8, 8, 0xFF00FF00) : nullptr);
        draft.picture = own.get();
        draft.caption = c.caption;
        draft.fillCaption = c.fillCaption;
        // Not square, and not the cache's size at either density.
        draft.pictureWidth = 24;
        draft.pictureHeight = 40;
        const ActionEffect effect = ApplyActionToItem(A(c.action), draft);
        DibPtr picture(effect.picture);
        EXPECT_TRUE(effect.accepted);
        EXPECT_EQ(effect.setCaption, c.setsCaption);
        if (c.setsCaption) {
            EXPECT_EQ(effect.caption, c.newCaption);
        }
        if (!c.pictureColour) {
            EXPECT_EQ(picture, nullptr);
            continue;
        }
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->width, 24);
        ASSERT_EQ(picture->height, 40);
        EXPECT_EQ(picture->info->bmiHeader.biBitCount, 32);
        // Stretched whole: the transparent corner at the top left, the
        // applet's colour opaque in the middle and along the other edges.
        EXPECT_EQ(PixelOf(picture.get(), 0, 0) >> 24, 0u);
        EXPECT_EQ(PixelOf(picture.get(), 12, 20), c.pictureColour);
        EXPECT_EQ(PixelOf(picture.get(), 12, 0), c.pictureColour);
        EXPECT_EQ(PixelOf(picture.get(), 0, 20), c.pictureColour);
        EXPECT_EQ(PixelOf(picture.get(), 23, 39), c.pictureColour);
        EXPECT_EQ(PixelOf(picture.get(), 0, 39), c.pictureColour);
    }
}

// ---------------------------------------------------------------- pictures and meters

TEST_F(ItemEditorTest, AMeterFileWithACapitalExtensionIsLoadedAsAMeter) {
    const std::wstring meter = folder_.File(L"Gauge.MLM");
    WriteMeterFile(meter, 40, 20, 3);
    SetStr(&item_->caption, L"Old");
    FileDialogSeen seen;
    std::wstring w, h, bw, bh, caption;
    bool captionEnabled = true, sizeEnabled = true, shortcutEnabled = true;
    ASSERT_TRUE(Run([&](HWND d) {
        Click(d, kItemButtonBrowse);
        seen = PickInFileDialog(d, meter);
        w = ControlText(d, kItemEditIconW);
        h = ControlText(d, kItemEditIconH);
        bw = ControlText(d, kItemEditBtnW);
        bh = ControlText(d, kItemEditBtnH);
        caption = ControlText(d, kItemEditCaption);
        captionEnabled = Enabled(d, kItemEditCaption);
        sizeEnabled = Enabled(d, kItemEditIconW);
        shortcutEnabled = Enabled(d, kItemEditBtnH);
    }));
    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(seen.folder, start_.path() + L"\\");
    EXPECT_EQ(w, L"40");
    EXPECT_EQ(h, L"20");
    EXPECT_EQ(bw, L"40");
    EXPECT_EQ(bh, L"20");
    EXPECT_EQ(caption, L"Gauge.MLM");
    EXPECT_FALSE(captionEnabled);
    EXPECT_FALSE(sizeEnabled);
    EXPECT_FALSE(shortcutEnabled);
    // Written as a meter item: the path in the caption, no picture of its own.
    EXPECT_EQ(item_->flags, ITEM_FLAG_METER);
    EXPECT_EQ(Str(item_->caption), meter);
    EXPECT_EQ(item_->icon, nullptr);
    EXPECT_EQ(item_->meter, nullptr);
    EXPECT_EQ(item_->width, 40);
    EXPECT_EQ(item_->height, 20);
    EXPECT_EQ(status_.ImageSC, folder_.path() + L"\\");
}

TEST_F(ItemEditorTest, TheFileDialogOffersEverySupportedTypeFirstInThePictureFolder) {
    // The file dialog shows a filter as its name and its patterns; an
    // empty pattern ("*.tga;") is no pattern.
    const std::vector<std::wstring> expected = {
        LocaleText(54) + L" (*.mlm;*.exe;*.dll;*.tga;*.png;*.bmp;*.gif;*.jpg;*.jpeg;*.ico)",
        L"TGA (*.tga)",
        L"PNG (*.png)",
        L"ICO (*.ico)",
        L"BMP (*.bmp)",
        L"GIF (*.gif)",
        L"JPEG (*.jpg;*.jpeg)",
        L"EXE (*.exe)",
        L"DLL (*.dll)",
        L"Meters (*.mlm)",
    };
    bool opened = false;
    std::wstring folder, first, afterLast;
    std::vector<std::wstring> offered;
    Run([&](HWND d) {
        Click(d, kItemButtonBrowse);
        HWND files = WaitForDialog(FileDialogIds::kClassName, FileDialogIds::kEditFileName);
        if (!files) return;
        opened = true;
        Settle(files);
        folder = ControlText(files, FileDialogIds::kTextFolder);
        first = ControlText(files, FileDialogIds::kTextFilter);
        // Each entry of the type menu chosen in turn; sent, so that the
        // dialog shows it on return.
        for (size_t i = 0; i < expected.size(); ++i) {
            SendMessageW(files, WM_COMMAND, MAKEWPARAM(FileDialogIds::kCmdType + i, 0), 0);
            offered.push_back(ControlText(files, FileDialogIds::kTextFilter));
        }
        // One entry more is none the dialog has: the last one stays.
        SendMessageW(files, WM_COMMAND, MAKEWPARAM(FileDialogIds::kCmdType + expected.size(), 0), 0);
        afterLast = ControlText(files, FileDialogIds::kTextFilter);
        PressKey(files, IDCANCEL);
        WaitGone(files);
        Settle(d);
    }, IDCANCEL);
    ASSERT_TRUE(opened);
    EXPECT_EQ(first, expected[0]);
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(afterLast, expected.back());
    EXPECT_EQ(folder, start_.path() + L"\\");
    // Nothing picked: the picture folder stays.
    EXPECT_EQ(status_.ImageSC, start_.path() + L"\\");
}

// A picture with a detail in every pixel: colours red, green and blue in
// turn along each row and column, and a transparent 3 x 2 corner at the top
// left, so that a picture loaded at another size and stretched, or turned
// over, or swapped in x and y, differs. 0xAARRGGBB, top row first.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

Pixels Pattern(int width, int height) {
    const uint32_t colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    Pixels p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.argb.push_back(x < 3 && y < 2 ? 0x00000000u : colours[(x + 2 * y) % 3]);
    return p;
}

void PutU16(std::vector<uint8_t>& bytes, uint32_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& bytes, uint32_t v) {
    PutU16(bytes, v & 0xFFFF);
    PutU16(bytes, v >> 16);
}

// An icon file of one 32-bit image of the pixels; the mask marks the
// transparent ones.
std::vector<uint8_t> IconFile(const Pixels& p) {
    const uint32_t maskRow = static_cast<uint32_t>((p.width + 31) / 32 * 4);
    const uint32_t imageSize = 40 + static_cast<uint32_t>(p.width * p.height * 4) + maskRow * p.height;
    std::vector<uint8_t> bytes;
    PutU16(bytes, 0);  // reserved
    PutU16(bytes, 1);  // an icon
    PutU16(bytes, 1);  // one image
    bytes.push_back(static_cast<uint8_t>(p.width));
    bytes.push_back(static_cast<uint8_t>(p.height));
    bytes.push_back(0);  // colours
    bytes.push_back(0);
    PutU16(bytes, 1);   // planes
    PutU16(bytes, 32);  // bits
    PutU32(bytes, imageSize);
    PutU32(bytes, 22);  // the image follows the directory
    PutU32(bytes, 40);
    PutU32(bytes, static_cast<uint32_t>(p.width));
    PutU32(bytes, static_cast<uint32_t>(p.height * 2));  // colour rows and mask rows
    PutU16(bytes, 1);
    PutU16(bytes, 32);
    for (int i = 0; i < 6; ++i) PutU32(bytes, 0);
    for (int y = p.height - 1; y >= 0; --y)
        for (int x = 0; x < p.width; ++x) PutU32(bytes, p.At(x, y));
    for (int y = p.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskRow, 0);
        for (int x = 0; x < p.width; ++x)
            if ((p.At(x, y) >> 24) == 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    return bytes;
}

// The image of `width` pixels of the editor program's own icon, as its
// resources hold it (a 32-bit image with its mask): what a pick of the
// program at that size shows, read through the system's resource calls.
Pixels ProgramIcon(const std::wstring& program, int width) {
    Pixels p;
    HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return p;
    auto bytesOf = [module](const wchar_t* name, const wchar_t* type, DWORD& size) -> const uint8_t* {
        HRSRC found = FindResourceW(module, name, type);
        HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
        size = found ? SizeofResource(module, found) : 0;
        return loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
    };
    auto u16 = [](const uint8_t* b) { return static_cast<uint32_t>(b[0] | b[1] << 8); };
    auto u32 = [](const uint8_t* b) { return static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16) | uint32_t(b[3]) << 24; };
    DWORD groupSize = 0;
    const uint8_t* group = bytesOf(L"MAINICON", MAKEINTRESOURCEW(14), groupSize);
    int id = -1;
    for (uint32_t i = 0; group && groupSize >= 6 && i < u16(group + 4) && 6 + 14 * (i + 1) <= groupSize; ++i) {
        const uint8_t* entry = group + 6 + 14 * i;
        if (entry[0] == width && u16(entry + 6) == 32) id = static_cast<int>(u16(entry + 12));
    }
    DWORD size = 0;
    const uint8_t* image = id > 0 ? bytesOf(MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3), size) : nullptr;
    const uint32_t height = image && size >= 40 ? u32(image + 8) / 2 : 0;
    const uint32_t maskRow = static_cast<uint32_t>((width + 31) / 32 * 4);
    if (image && u32(image + 4) == static_cast<uint32_t>(width) && height > 0 &&
        size >= 40 + width * height * 4 + maskRow * height) {
        p.width = width;
        p.height = static_cast<int>(height);
        p.argb.assign(static_cast<size_t>(width) * height, 0);
        const uint8_t* colour = image + 40;
        const uint8_t* mask = colour + width * height * 4;
        for (uint32_t row = 0; row < height; ++row)  // bottom-up
            for (int x = 0; x < width; ++x) {
                const uint32_t y = height - 1 - row;
                const bool masked = (mask[row * maskRow + x / 8] & (0x80 >> (x % 8))) != 0;
                const uint32_t pixel = u32(colour + (static_cast<size_t>(row) * width + x) * 4);
                p.argb[y * width + x] = masked ? (pixel & 0xFFFFFF) : pixel;
            }
    }
    FreeLibrary(module);
    return p;
}

// Checks a picture against the pixels: the opacity of each, the colour of
// each that shows.
void ExpectPicture(const DIB* picture, const Pixels& want) {
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width, want.width);
    ASSERT_EQ(picture->height, want.height);
    int wrong = 0;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) {
            const uint32_t got = PixelOf(picture, x, y), expected = want.At(x, y);
            const bool same = (got >> 24) == (expected >> 24) && ((expected >> 24) == 0 || got == expected);
            if (!same && ++wrong <= 3) ADD_FAILURE() << "pixel " << x << "," << y << std::hex << ": " << got << " not " << expected;
        }
    EXPECT_EQ(wrong, 0);
}

// Checks that the preview shows the pixels centred in its box on white:
// opaque ones in their colour, transparent ones white.
void ExpectPreview(const WindowPicture& shown, const Pixels& want) {
    ASSERT_GT(shown.width, 0);
    const int left = (shown.width - want.width) / 2, top = (shown.height - want.height) / 2;
    int wrong = 0, compared = 0;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) {
            const int bx = left + x, by = top + y;
            const uint32_t alpha = want.At(x, y) >> 24;
            // Inside the frame only; a picture wider than the box is cut.
            if (bx < 1 || by < 1 || bx >= shown.width - 1 || by >= shown.height - 1 || (alpha != 0 && alpha != 255))
                continue;
            ++compared;
            const uint32_t expected = alpha == 0 ? 0xFFFFFFu : (want.At(x, y) & 0xFFFFFF);
            if (shown.At(bx, by) != expected && ++wrong <= 3)
                ADD_FAILURE() << "preview " << x << "," << y << std::hex << ": " << shown.At(bx, by) << " not " << expected;
        }
    EXPECT_GT(compared, want.width * want.height / 2);
    EXPECT_EQ(wrong, 0);
    // White around it, inside the frame.
    if (left > 1) {
        EXPECT_EQ(shown.At(left - 1, top + want.height / 2), 0xFFFFFFu);
    }
    if (top > 1) {
        EXPECT_EQ(shown.At(left + want.width / 2, top - 1), 0xFFFFFFu);
    }
}

TEST_F(ItemEditorTest, APictureChosenIsLoadedAtTheSizeFieldsAndPreviewed) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const Pixels png = Pattern(40, 24);
    const std::wstring pngFile = folder_.File(L"pattern.png");
    ASSERT_TRUE(WriteWicFile(pngFile.c_str(), GUID_ContainerFormatPng, png.width, png.height, png.argb, WicPixels::Bgra32));
    const Pixels ico = Pattern(24, 40);
    const std::wstring icoFile = folder_.File(L"pattern.ico");
    WriteFileBytes(icoFile, IconFile(ico));
    // The editor program beside the tests: one icon group of 16, 32 and 48
    // pixels, of which a 48-pixel field takes the 48.
    const std::wstring program = ProgramFolder() + L"qopLauncher.exe";
    const Pixels icon = ProgramIcon(program, 48);
    ASSERT_EQ(icon.width, 48) << "the editor program's 48-pixel icon";
    ASSERT_EQ(icon.height, 48);
    struct Case {
        const wchar_t* name;
        std::wstring file;
        const Pixels& pixels;
        std::wstring folder;  // the picture folder after the pick
    };
    const Case cases[] = {{L"PNG", pngFile, png, folder_.path() + L"\\"},
                          {L"ICO", icoFile, ico, folder_.path() + L"\\"},
                          {L"program", program, icon, ProgramFolder()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fields start at the last size, 32 x 32, and are set to the
        // file's own size before the pick.
        status_.IcoW = 32;
        status_.IcoH = 32;
        if (item_->icon) FreeDIB(item_->icon);
        item_->icon = nullptr;
        SetStr(&item_->caption, L"Kept");
        FileDialogSeen seen;
        WindowPicture shown;
        std::wstring caption;
        ASSERT_TRUE(Run([&](HWND d) {
            Type(d, kItemEditIconW, std::to_wstring(c.pixels.width));
            Type(d, kItemEditIconH, std::to_wstring(c.pixels.height));
            Click(d, kItemButtonBrowse);
            seen = PickInFileDialog(d, c.file);
            const WindowPicture all = ShownPicture(d);
            shown = Crop(all, PreviewBox(all));
            caption = ControlText(d, kItemEditCaption);
        }));
        EXPECT_TRUE(seen.opened);
        ExpectPreview(shown, c.pixels);
        // Ok stretches the dialog's picture to the fields: a picture loaded
        // at any other size would lose its one-pixel details.
        ExpectPicture(item_->icon, c.pixels);
        EXPECT_EQ(caption, L"Kept");
        EXPECT_EQ(Str(item_->caption), L"Kept");
        EXPECT_EQ(item_->flags, 0);
        EXPECT_EQ(status_.ImageSC, c.folder);
    }
    CoUninitialize();
}

TEST_F(ItemEditorTest, AnotherFileChosenInMeterModeEmptiesTheCaption) {
    const std::wstring meter = folder_.File(L"gauge.mlm");
    WriteMeterFile(meter, 40, 20, 2);
    const std::wstring picture = folder_.File(L"small.ico");
    WriteFileBytes(picture, IconFile(Pattern(16, 16)));
    const std::wstring broken = folder_.File(L"broken.mlm");
    WriteFileBytes(broken, Garbage(300));
    struct Case {
        const wchar_t* name;
        std::wstring file;
        bool picture;
    };
    const Case cases[] = {{L"a picture", picture, true}, {L"a meter file that cannot be read", broken, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        item_->flags = ITEM_FLAG_METER;
        SetStr(&item_->caption, meter.c_str());
        std::wstring captionBefore, captionAfter;
        bool enabledBefore = true, enabledAfter = false;
        ASSERT_TRUE(Run([&](HWND d) {
            captionBefore = ControlText(d, kItemEditCaption);
            enabledBefore = Enabled(d, kItemEditCaption);
            Click(d, kItemButtonBrowse);
            PickInFileDialog(d, c.file);
            captionAfter = ControlText(d, kItemEditCaption);
            enabledAfter = Enabled(d, kItemEditCaption) && Enabled(d, kItemEditIconW) && Enabled(d, kItemEditBtnH);
        }));
        EXPECT_EQ(captionBefore, L"gauge.mlm");
        EXPECT_FALSE(enabledBefore);
        EXPECT_EQ(captionAfter, L"");
        EXPECT_TRUE(enabledAfter);
        EXPECT_EQ(item_->flags, 0);
        EXPECT_EQ(Str(item_->caption), L"");
        EXPECT_EQ(item_->icon != nullptr, c.picture);
    }
}

TEST_F(ItemEditorTest, RemovingAMeterItemsPictureLeavesAPlainItemWithTheEnteredSizes) {
    const std::wstring meter = folder_.File(L"battery.mlm");
    WriteMeterFile(meter, 40, 20, 2);
    item_->flags = ITEM_FLAG_METER;
    SetStr(&item_->caption, meter.c_str());
    bool enabledAtOpening = true, enabledAfter = false;
    std::wstring captionAtOpening, captionAfter;
    // The painted labels of the rows that take no input are in the colour
    // of a disabled control's text, and in the text colour again after.
    std::vector<std::pair<int, int>> labelsAtOpening, labelsAfter;  // grey, black pixels of each
    auto colours = [](HWND d) {
        std::vector<std::pair<int, int>> counted;
        const WindowPicture shown = ShownPicture(d);
        const uint32_t grey = GetSysColor(COLOR_GRAYTEXT), black = GetSysColor(COLOR_BTNTEXT);
        auto rgb = [](COLORREF c) { return static_cast<uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c); };
        for (const DialogPaintedText& text : PaintedTextsOf(d)) {
            int greyPixels = 0, blackPixels = 0;
            for (int y = text.cell.top; y < text.cell.bottom; ++y)
                for (int x = text.cell.left; x < text.cell.right; ++x) {
                    greyPixels += shown.At(x, y) == rgb(grey);
                    blackPixels += shown.At(x, y) == rgb(black);
                }
            counted.push_back({greyPixels, blackPixels});
        }
        return counted;
    };
    ASSERT_TRUE(Run([&](HWND d) {
        enabledAtOpening = Enabled(d, kItemEditBtnW);
        captionAtOpening = ControlText(d, kItemEditCaption);
        labelsAtOpening = colours(d);
        ClickNow(d, kItemButtonRemove);
        labelsAfter = colours(d);
        captionAfter = ControlText(d, kItemEditCaption);
        enabledAfter = Enabled(d, kItemEditBtnW) && Enabled(d, kItemEditIconH) && Enabled(d, kItemEditCaption);
        Type(d, kItemEditBtnW, L"50");
        Type(d, kItemEditBtnH, L"30");
    }));
    EXPECT_FALSE(enabledAtOpening);
    // "Size: ", " X ", "Caption: ", "Shortcut size: ", " X ".
    ASSERT_EQ(labelsAtOpening.size(), 5u);
    ASSERT_EQ(labelsAfter.size(), 5u);
    for (size_t i = 0; i < labelsAtOpening.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(labelsAtOpening[i].first, 0);
        EXPECT_EQ(labelsAtOpening[i].second, 0);
        EXPECT_EQ(labelsAfter[i].first, 0);
        EXPECT_GT(labelsAfter[i].second, 0);
    }
    EXPECT_EQ(captionAtOpening, L"battery.mlm");
    EXPECT_EQ(captionAfter, L"");
    EXPECT_TRUE(enabledAfter);
    EXPECT_EQ(item_->flags, 0);
    EXPECT_EQ(Str(item_->caption), L"");
    EXPECT_EQ(item_->icon, nullptr);
    EXPECT_EQ(item_->width, 50);
    EXPECT_EQ(item_->height, 30);
}

TEST_F(ItemEditorTest, AMeterItemWhoseFileIsDamagedIsEditedAsAPlainItem) {
    const std::wstring meter = folder_.File(L"broken.mlm");
    WriteFileBytes(meter, Garbage(300));
    item_->flags = ITEM_FLAG_METER;
    item_->width = 36;
    item_->height = 36;
    SetStr(&item_->caption, meter.c_str());
    bool enabled = false;
    ASSERT_TRUE(Run([&](HWND d) { enabled = Enabled(d, kItemEditCaption) && Enabled(d, kItemEditIconW); }));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(item_->flags, 0);
    EXPECT_EQ(item_->icon, nullptr);
    EXPECT_EQ(Str(item_->caption), meter);
}

TEST_F(ItemEditorTest, DamagedFilesChosenLeaveTheFieldsAsTheyWere) {
    struct Case {
        const wchar_t* name;
        size_t size;
        bool picture;  // a program file nobody can read still shows the shell's icon for it
    };
    for (const Case& c : {Case{L"bad.png", 200, false}, Case{L"bad.tga", 60, false}, Case{L"bad.ico", 90, false},
                          Case{L"bad.bmp", 120, false}, Case{L"bad.mlm", 300, false}, Case{L"empty.mlm", 0, false},
                          Case{L"bad.exe", 4096, true}}) {
        SCOPED_TRACE(c.name);
        const std::wstring file = folder_.File(c.name);
        std::vector<uint8_t> bytes = Garbage(c.size);
        // An image type no Targa reader knows.
        if (bytes.size() > 2 && std::wstring(c.name) == L"bad.tga") bytes[2] = 77;
        WriteFileBytes(file, bytes);
        if (item_->icon) FreeDIB(item_->icon);
        item_->icon = SolidPicture(32, 32, 0xFFFF0000);
        item_->flags = 0;
        item_->width = 40;
        item_->height = 40;
        SetStr(&item_->caption, L"Keep");
        std::wstring w, bw, caption;
        bool enabled = false;
        ASSERT_TRUE(Run([&](HWND d) {
            Click(d, kItemButtonBrowse);
            PickInFileDialog(d, file);
            w = ControlText(d, kItemEditIconW);
            bw = ControlText(d, kItemEditBtnW);
            caption = ControlText(d, kItemEditCaption);
            enabled = Enabled(d, kItemEditCaption);
        }));
        EXPECT_EQ(w, L"32");
        EXPECT_EQ(bw, L"40");
        EXPECT_EQ(caption, L"Keep");
        EXPECT_TRUE(enabled);
        EXPECT_EQ(item_->icon != nullptr, c.picture);
        EXPECT_EQ(item_->flags, 0);
        EXPECT_EQ(Str(item_->caption), L"Keep");
    }
}

TEST_F(ItemEditorTest, ThePictureButtonsLeaveTheFocusWhereItWas) {
    item_->icon = SolidPicture(32, 32, 0xFFFF0000);
    HWND focusAfter = nullptr, caption = nullptr;
    bool removed = false;
    Run([&](HWND d) {
        caption = GetDlgItem(d, kItemEditCaption);
        SendMessageW(caption, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        SendMessageW(caption, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        // A tap on "X", as the button takes it.
        HWND button = GetDlgItem(d, kItemButtonRemove);
        SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        Settle(d);
        focusAfter = FocusOf(d);
    });
    removed = item_->icon == nullptr;
    EXPECT_EQ(focusAfter, caption);
    EXPECT_TRUE(removed);
}

TEST_F(ItemEditorTest, EveryNumberBoxShowsThreeDigitsWhole) {
    std::vector<std::pair<int, int>> room;  // text width, formatting rectangle width
    Run([&](HWND d) {
        for (int id : {kItemEditIconW, kItemEditIconH, kItemEditBtnW, kItemEditBtnH}) {
            HWND edit = GetDlgItem(d, id);
            RECT format = {};
            SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
            HDC dc = GetDC(edit);
            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
            SIZE text = {};
            GetTextExtentPoint32W(dc, L"255", 3, &text);
            SelectObject(dc, old);
            ReleaseDC(edit, dc);
            room.push_back({text.cx, format.right - format.left});
        }
    }, IDCANCEL);
    ASSERT_EQ(room.size(), 4u);
    for (const auto& r : room) EXPECT_GT(r.second, r.first);
}

TEST_F(ItemEditorTest, ThePreviewShowsThePictureCentredOnWhiteInsideABlackFrame) {
    item_->icon = SolidPicture(20, 20, 0xFFFF0000);
    WindowPicture shown;
    Run([&](HWND d) { shown = ShownPicture(d); }, IDCANCEL);
    const RECT box = PreviewBox(shown);
    const WindowPicture picture = Crop(shown, box);
    ASSERT_GT(picture.width, 0);
    // The preview's floor: 56 units square.
    EXPECT_EQ(picture.width, AtDensity(56, 112));
    EXPECT_EQ(picture.height, AtDensity(56, 112));
    const int w = picture.width, h = picture.height;
    EXPECT_EQ(picture.At(w - 1, 0), 0x000000u);
    EXPECT_EQ(picture.At(w - 1, h - 1), 0x000000u);
    EXPECT_EQ(picture.At(0, h - 1), 0x000000u);
    EXPECT_EQ(picture.At(2, 2), 0xFFFFFFu);
    const int x = (w - 20) / 2, y = (h - 20) / 2;
    EXPECT_EQ(picture.At(x, y), 0xFF0000u);
    EXPECT_EQ(picture.At(x + 19, y + 19), 0xFF0000u);
    EXPECT_EQ(picture.At(x - 1, y + 10), 0xFFFFFFu);
    EXPECT_EQ(picture.At(x + 20, y + 10), 0xFFFFFFu);
}

// ---------------------------------------------------------------- device screens

// The shipped languages: English is built in, the others are the files the
// build puts in the program's Lang folder.
struct Language {
    const char* name;
    const wchar_t* file;  // empty for English
};
const Language kLanguages[] = {{"English", L""}, {"Deutsch", L"Deutsch.1031"}, {"Russkiy", L"Russkiy.1049"}};

// Everything the dialog shows is on the screen or comes there when the
// content is dragged, every label shows its whole text, no input control
// lies over another; the list keeps its three rows, and at the content's end
// the tool bar and its arrows lie whole above the soft keys: at each picture
// size the layout tests walk, with the smallest and the largest shortcut, in
// every shipped language.
TEST_F(ItemEditorTest, EveryControlIsReachableAtEverySizeAndLanguage) {
    SetActions(A(L"<1>\\Windows\\A program with a long name.exe<1>-a -b<1>1<1>0<2><3>8<1>Hello<1>0<2>"));
    SetStr(&item_->caption, L"A caption far longer than the screen is wide, to see that its box keeps its place");
    for (const Language& language : kLanguages) {
        LoadLanguage(Locale(), ProgramFolder() + L"Lang\\", language.file);
        for (int side : kPictureSides) {
            for (int shortcut : {4, 255}) {
                const std::string where = std::string(language.name) + ", picture " + std::to_string(side) +
                                          ", shortcut " + std::to_string(shortcut);
                SCOPED_TRACE(where);
                if (item_->icon) FreeDIB(item_->icon);
                item_->icon = SolidPicture(side, side, 0xFFC04020);
                item_->width = item_->height = static_cast<uint8_t>(shortcut);
                std::vector<std::string> problems;
                RECT list = {}, bar = {}, arrows = {}, keys = {};
                int room = 0;
                EXPECT_FALSE(Run([&](HWND d) {
                    problems = screen_check::CheckDialog(d);
                    list = Rect(d, kItemListActions);
                    ScrollToEnd(d);
                    bar = Rect(d, kItemToolBar);
                    arrows = Rect(d, kItemUpDownRows);
                    room = RoomBottom(d);
                    keys = screen_check::RectIn(d, SHFindMenuBar(d));
                }, IDCANCEL));
                for (const std::string& problem : problems) ADD_FAILURE() << problem;
                EXPECT_GE(list.bottom - list.top, AtDensity(122, 244));
                for (const RECT& r : {bar, arrows}) {
                    EXPECT_GE(r.top, 0);
                    EXPECT_LE(r.bottom, room);
                    EXPECT_FALSE(screen_check::Overlap(r, keys));
                }
            }
        }
    }
    LoadLanguage(Locale(), ProgramFolder() + L"Lang\\", L"");
}

// The device's screen of the run's density, upright and turned: this
// program runs its layout tests again inside a Wine desktop of that size.
struct DeviceScreen {
    const wchar_t* name;  // of the run and of its desktop
    int width96, height96, width192, height192;
};
const DeviceScreen kDeviceScreens[] = {{L"item-upright", 240, 320, 480, 640}, {L"item-turned", 320, 240, 640, 480}};

const wchar_t kOnDeviceFilter[] =
    L"ItemEditorOnDevice.*:ItemEditorTest.TheRowsFollowThePictureSize:ItemEditorTest.ASizeChangeRepaints*:"
    L"ItemEditorTest.EveryControlIsReachable*";
constexpr int kOnDeviceTests = 4;

const bool kOnDeviceRegistered = [] {
    for (const DeviceScreen& screen : kDeviceScreens) {
        if (!RunningAgainAs(screen.name)) continue;
        testing::RegisterTest("ItemEditorOnDevice", "TheScreenIsTheDevicesScreen", nullptr, nullptr, __FILE__,
                              __LINE__, [screen]() -> ::testing::Test* {
                                  struct Screen : ::testing::Test {
                                      explicit Screen(const DeviceScreen& s) : screen(s) {}
                                      void TestBody() override {
                                          EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN),
                                                    AtDensity(screen.width96, screen.width192));
                                          EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN),
                                                    AtDensity(screen.height96, screen.height192));
                                      }
                                      DeviceScreen screen;
                                  };
                                  return new Screen(screen);
                              });
    }
    return true;
}();

// On the device's screen of the run's density, upright and turned, from the
// first opening of a run on: the rows at every size, no stale drawing after
// a size change, every control reachable at every size and in every language.
TEST(ItemEditorOnDevices, TheLayoutHoldsOnTheDevicesScreens) {
    for (const DeviceScreen& screen : kDeviceScreens) {
        SCOPED_TRACE(std::string(screen.name, screen.name + wcslen(screen.name)));
        const std::wstring size = std::to_wstring(AtDensity(screen.width96, screen.width192)) + L"x" +
                                  std::to_wstring(AtDensity(screen.height96, screen.height192));
        const ChildRun run = RunChild(std::wstring(L"explorer.exe /desktop=") + screen.name + L"," + size + L" \"" +
                                          ThisProgram() + L"\" --gtest_filter=" + kOnDeviceFilter,
                                      nullptr, screen.name);
        ChangeDisplaySettingsW(nullptr, 0);
        EXPECT_TRUE(run.Passed(kOnDeviceTests)) << run.output;
    }
}

// ---------------------------------------------------------------- made ahead

const wchar_t kAheadRun[] = L"item-ahead";

// Made ahead over an editor's window in front: nothing of the dialog comes
// on the screen and the editor's window keeps the activation; the first
// opening then shows the dialog over the whole screen with the item's
// fields.
void CheckMadeAhead() {
    HWND editor = CreateWindowExW(0, L"STATIC", L"editor", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(editor, nullptr);
    SetForegroundWindow(editor);
    ASSERT_EQ(GetForegroundWindow(), editor);
    TStatus status;
    status.IcoW = 40;
    status.IcoH = 24;
    Params params = {};
    AheadWatch watched(kItemEditorDialogClass);
    ASSERT_TRUE(watched.Watch());
    MakeItemEditorAhead(editor, status, params);
    watched.Stop();
    HWND made = FindWindowW(kItemEditorDialogClass, nullptr);
    ASSERT_NE(made, nullptr) << "made ahead";
    EXPECT_FALSE(GetWindowLongW(made, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(GetForegroundWindow(), editor);
    EXPECT_EQ(watched.activations(), 0);
    const RECT screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                         GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                         GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    for (const RECT& place : watched.shownAt())
        EXPECT_FALSE(screen_check::Overlap(place, screen)) << place.left << "," << place.top;
    RECT opened = {};
    std::wstring width;
    DialogDriver driver(kItemEditorDialogClass, [&](HWND d) {
        GetWindowRect(d, &opened);
        width = ControlText(d, kItemEditIconW);
    }, IDCANCEL, kItemListActions);
    Item* item = NewItem();
    EditItem(editor, status, item, params);
    FreeItem(item);
    driver.Join();
    EXPECT_EQ(opened.left, screen.left);
    EXPECT_EQ(opened.top, screen.top);
    EXPECT_EQ(width, L"40");
    DestroyWindow(editor);
}

// In a run of its own, where no item editor was made before.
const bool kAheadRegistered = [] {
    if (!RunningAgainAs(kAheadRun)) return false;
    testing::RegisterTest("ItemEditorAhead", "NothingShowsOnTheScreen", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> ::testing::Test* {
                              struct Ahead : ::testing::Test {
                                  void TestBody() override { CheckMadeAhead(); }
                              };
                              return new Ahead;
                          });
    return true;
}();

TEST(ItemEditorRuns, MadeAheadNothingOfItShowsOnTheScreen) {
    const ChildRun run =
        RunChild(L"\"" + ThisProgram() + L"\" --gtest_filter=ItemEditorAhead.*", nullptr, kAheadRun);
    EXPECT_TRUE(run.Passed(1)) << run.output;
}

// ---------------------------------------------------------------- the main window

class ItemCommandsTest : public preview_test::PreviewTest {};

TEST_F(ItemCommandsTest, AddPlacesTheNewItemInTheMiddleOfTheGridAndSelectsIt) {
    Open();
    Launcher* l = launcher();
    ASSERT_NE(l, nullptr);
    session_.status.BtnW = 40;
    session_.status.BtnH = 36;
    const int countBefore = l->params->tabs[l->activeTab]->itemCount;
    const RECT grid = l->gridRect;
    DialogDriver driver(kItemEditorDialogClass, [](HWND d) { SetControlText(d, kItemEditCaption, L"New"); }, IDOK,
                        kItemListActions);
    Command(kCmdItemAdd);
    driver.Join();
    ASSERT_TRUE(driver.found());
    const Tab* tab = l->params->tabs[l->activeTab];
    ASSERT_EQ(tab->itemCount, countBefore + 1);
    const Item* item = tab->items[tab->itemCount - 1];
    EXPECT_EQ(Str(item->caption), L"New");
    EXPECT_EQ(item->width, 40);
    EXPECT_EQ(item->height, 36);
    const int o = l->portrait ? 1 : 0;
    EXPECT_EQ(item->x[o], (grid.right - grid.left - 40) / 2 + grid.left);
    EXPECT_EQ(item->y[o], (grid.bottom - grid.top - 0) / 2 + grid.top);
    EXPECT_EQ(l->editorSelection, item);
    EXPECT_TRUE(form()->modified());
    EXPECT_TRUE(form()->toolPanel().ButtonEnabled(kCmdItemEdit));
    EXPECT_TRUE(form()->toolPanel().ButtonEnabled(kCmdItemDelete));
}

TEST_F(ItemCommandsTest, CancelledAddAddsNothing) {
    Open();
    Launcher* l = launcher();
    ASSERT_NE(l, nullptr);
    const int countBefore = l->params->tabs[l->activeTab]->itemCount;
    DialogDriver driver(kItemEditorDialogClass, nullptr, IDCANCEL, kItemListActions);
    Command(kCmdItemAdd);
    driver.Join();
    ASSERT_TRUE(driver.found());
    EXPECT_EQ(l->params->tabs[l->activeTab]->itemCount, countBefore);
    EXPECT_EQ(l->editorSelection, nullptr);
    EXPECT_FALSE(form()->modified());
}

TEST_F(ItemCommandsTest, AddOnAFullTabKeepsTheLauncherAsItWas) {
    Open();
    Launcher* l = launcher();
    ASSERT_NE(l, nullptr);
    Tab* tab = l->params->tabs[l->activeTab];
    while (tab->itemCount < 255) {
        Item* item = NewItem();
        item->width = item->height = 8;
        AddItem(l->params, l->activeTab, item);
    }
    form()->preview().Relayout(true, true);
    mainwindow_test::Pump();
    Item* last = tab->items[254];
    DialogDriver driver(kItemEditorDialogClass, [](HWND d) { SetControlText(d, kItemEditCaption, L"One more"); }, IDOK,
                        kItemListActions);
    Command(kCmdItemAdd);
    driver.Join();
    ASSERT_TRUE(driver.found());
    EXPECT_EQ(tab->itemCount, 255);
    EXPECT_EQ(tab->items[254], last);
    EXPECT_EQ(l->editorSelection, nullptr);
    EXPECT_FALSE(form()->modified());
}

TEST_F(ItemCommandsTest, EditWorksOnTheSelectionOnly) {
    Open();
    MakeTabs(1);
    Item* item = AddItemAt(0, 10, 10);
    launcher()->editorSelection = nullptr;
    // Without a selection nothing opens. The command is handled before it
    // returns, and an editor it opened would keep it from returning until
    // the watcher cancels it: the watcher looks until then.
    {
        std::atomic<bool> opened{false}, returned{false};
        std::thread watcher([&] {
            while (!returned) {
                if (HWND d = FindDialog(kItemEditorDialogClass)) {
                    opened = true;
                    PressKey(d, IDCANCEL);
                    return;
                }
                Sleep(10);
            }
        });
        Command(kCmdItemEdit);
        returned = true;
        watcher.join();
        EXPECT_FALSE(opened);
    }
    EXPECT_FALSE(form()->modified());
    launcher()->editorSelection = item;
    DialogDriver driver(kItemEditorDialogClass, [](HWND d) { SetControlText(d, kItemEditCaption, L"Edited"); }, IDOK,
                        kItemListActions);
    Command(kCmdItemEdit);
    driver.Join();
    EXPECT_TRUE(driver.found());
    EXPECT_EQ(Str(item->caption), L"Edited");
    EXPECT_TRUE(form()->modified());
}

TEST_F(ItemCommandsTest, ADoubleTapOnAnItemOpensTheEditor) {
    Open();
    MakeTabs(1);
    Item* item = AddItemAt(0, 20, 20);
    const POINT middle = Middle(item);
    std::wstring caption;
    DialogDriver driver(kItemEditorDialogClass, [&](HWND d) {
        caption = ControlText(d, kItemEditCaption);
        SetControlText(d, kItemEditCaption, L"Tapped");
    }, IDOK, kItemListActions);
    DoubleTap(middle.x, middle.y);
    driver.Join();
    ASSERT_TRUE(driver.found());
    EXPECT_EQ(caption, L"");
    EXPECT_EQ(Str(item->caption), L"Tapped");
    EXPECT_TRUE(form()->modified());
}

}  // namespace
