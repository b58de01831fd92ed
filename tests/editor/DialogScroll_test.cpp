// A dialog of the editor's frame whose content is taller than the room above
// the soft keys of a device's screen: the frame shows a scroll bar of its own beside the content,
// every control can be brought into sight, the soft keys stay uncovered, the
// stylus dragged over the background scrolls, the focus moving to a control
// out of sight scrolls it in, and a change of size or of the content's
// height leaves no stale drawing. The dialog is driven from inside its own
// modal loop: each step is a posted message, so it runs after everything the
// step before it posted.
#include "ModalDialog.h"

#include "Density.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 16;
constexpr int kFirstEdit = 100;
constexpr int kBlock = 300;
constexpr UINT kStepMessage = WM_APP + 7;
const COLORREF kBlockColour = RGB(200, 0, 0);

// Sixteen edit rows 20 units high with 4 units between them, then a red
// block 40 units high, within margins of 4 units: 4 + 16 * 24 + 40 + 4 =
// 432 units of content (432 pixels at 96 dpi, 864 at 192), taller than
// the room of a 240x320 (480x640) screen at either density.
class TallDialog : public ModalDialog {
  public:
    using Step = std::function<void(TallDialog&)>;
    explicit TallDialog(std::vector<Step> steps)
        : ModalDialog(FrameStyle{L"qopTallTestDialog"}), steps_(std::move(steps)) {}

    HWND Edit(int row) const { return GetDlgItem(hwnd(), kFirstEdit + row); }
    HWND Block() const { return GetDlgItem(hwnd(), kBlock); }
    // Leaves only the first `rows` rows and the block, as a size field of a
    // real dialog would shorten its content.
    void ShowRows(int rows) {
        shownRows_ = rows;
        Relayout();
    }
    void Finish() { End(IDCANCEL); }
    using ModalDialog::ContentArea;
    using ModalDialog::ScrollOffset;
    using ModalDialog::softKeyBar;

  private:
    bool OnInit() override {
        for (int row = 0; row < kRows; ++row)
            Control(L"EDIT", std::to_wstring(row).c_str(), WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kFirstEdit + row, 0,
                    0, 10, 10);
        Control(L"STATIC", L"", SS_OWNERDRAW, kBlock, 0, 0, 10, 10);
        PostMessageW(hwnd(), kStepMessage, 0, 0);
        return true;
    }

    void OnSize() override {
        const RECT area = ContentArea();
        const int width = static_cast<int>(area.right / scale().x) - 8;
        int y = 4;
        for (int row = 0; row < kRows; ++row) {
            HWND edit = Edit(row);
            ShowWindow(edit, row < shownRows_ ? SW_SHOWNA : SW_HIDE);
            if (row >= shownRows_) continue;
            const RECT place = layout().Rect(4, y, width, 20);
            SetWindowPos(edit, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            y += 24;
        }
        const RECT block = layout().Rect(4, y, width, 40);
        SetWindowPos(Block(), nullptr, block.left, block.top, block.right - block.left, block.bottom - block.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SetContentHeight(ScaleY(scale(), y + 40 + 4));
    }

    bool OnDrawItem(const DRAWITEMSTRUCT* item) override {
        if (item->CtlID != kBlock) return false;
        HBRUSH red = CreateSolidBrush(kBlockColour);
        FillRect(item->hDC, &item->rcItem, red);
        DeleteObject(red);
        return true;
    }

    bool OnMessage(UINT message, WPARAM, LPARAM, LRESULT& result) override {
        if (message != kStepMessage) return false;
        result = 0;
        if (next_ < steps_.size()) {
            const size_t step = next_++;
            steps_[step](*this);
            PostMessageW(hwnd(), kStepMessage, 0, 0);
        } else {
            End(IDCANCEL);
        }
        return true;
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    int shownRows_ = kRows;
};

RECT RectIn(HWND window, HWND parent) {
    RECT place = {};
    GetWindowRect(window, &place);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// The frame's scroll bar: the child of the dialog of the system's class.
HWND ScrollBarOf(HWND dialog) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32] = {};
        GetClassNameW(child, name, 32);
        if (lstrcmpiW(name, L"ScrollBar") == 0) return child;
    }
    return nullptr;
}

int ScrollBarPos(HWND bar) {
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(bar, SB_CTL, &info);
    return info.nPos;
}

// The dialog's client pixels once everything waiting to be painted is.
struct Picture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Picture Capture(HWND dialog) {
    RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    Picture picture;
    RECT client = {};
    GetClientRect(dialog, &client);
    picture.width = client.right;
    picture.height = client.bottom;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC window = GetDC(dialog);
    HDC memory = CreateCompatibleDC(window);
    HBITMAP section = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, section);
    BitBlt(memory, 0, 0, picture.width, picture.height, window, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* raw = static_cast<const uint32_t*>(bits);
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = RGB((raw[i] >> 16) & 0xFF, (raw[i] >> 8) & 0xFF, raw[i] & 0xFF);
    SelectObject(memory, old);
    DeleteObject(section);
    DeleteDC(memory);
    ReleaseDC(dialog, window);
    return picture;
}

// Pixels of the content area that no shown control covers but that are not
// the dialog's background: what a control left behind where it was.
int StalePixels(const TallDialog& dialog) {
    const Picture picture = Capture(dialog.hwnd());
    const RECT area = dialog.ContentArea();
    std::vector<RECT> controls;
    for (HWND child = GetWindow(dialog.hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child)) controls.push_back(RectIn(child, dialog.hwnd()));
    const COLORREF background = GetSysColor(COLOR_BTNFACE);
    int stale = 0;
    for (int y = area.top; y < area.bottom && y < picture.height; ++y) {
        for (int x = area.left; x < area.right && x < picture.width; ++x) {
            bool covered = false;
            for (const RECT& control : controls) covered = covered || PtInRect(&control, POINT{x, y});
            if (!covered && picture.At(x, y) != background) ++stale;
        }
    }
    return stale;
}

// Pixels of the visible part of the block that are not its red.
int UnpaintedBlockPixels(const TallDialog& dialog) {
    const Picture picture = Capture(dialog.hwnd());
    RECT block = RectIn(dialog.Block(), dialog.hwnd());
    const RECT area = dialog.ContentArea();
    IntersectRect(&block, &block, &area);
    int wrong = 0;
    for (int y = block.top; y < block.bottom; ++y)
        for (int x = block.left; x < block.right; ++x)
            if (picture.At(x, y) != kBlockColour) ++wrong;
    return wrong;
}

std::vector<COLORREF> BarPixels(const TallDialog& dialog) {
    const Picture picture = Capture(dialog.hwnd());
    const RECT bar = RectIn(dialog.softKeyBar(), dialog.hwnd());
    std::vector<COLORREF> pixels;
    for (int y = bar.top; y < bar.bottom; ++y)
        for (int x = bar.left; x < bar.right; ++x) pixels.push_back(picture.At(x, y));
    return pixels;
}

// Whether a control lies wholly in the room above the soft keys.
bool InSight(const TallDialog& dialog, HWND control) {
    const RECT place = RectIn(control, dialog.hwnd());
    const RECT area = dialog.ContentArea();
    return place.top >= area.top && place.bottom <= area.bottom && place.left >= area.left &&
           place.right <= area.right;
}

// Runs the dialog on a device's portrait screen, 240x320 at 96 dpi and
// 480x640 at 192 dpi, whatever screen the tests have.
void RunDialog(std::vector<TallDialog::Step> steps) {
    steps.insert(steps.begin(), [](TallDialog& d) {
        SetWindowPos(d.hwnd(), nullptr, 0, 0, AtDensity(240, 480), AtDensity(320, 640), SWP_NOZORDER | SWP_NOACTIVATE);
    });
    TallDialog dialog(std::move(steps));
    ASSERT_EQ(dialog.Run(nullptr), IDCANCEL);
}

TEST(DialogScroll, TheScrollBarSpansTheContentBesideItAboveTheSoftKeys) {
    RunDialog({[](TallDialog& d) {
        HWND bar = ScrollBarOf(d.hwnd());
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(IsWindowVisible(bar));
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
        EXPECT_EQ(info.nMin, 0);
        EXPECT_EQ(info.nMax + 1, AtDensity(432, 864));
        EXPECT_EQ(info.nPos, 0);
        RECT client = {};
        GetClientRect(d.hwnd(), &client);
        const RECT keys = RectIn(d.softKeyBar(), d.hwnd());
        const RECT place = RectIn(bar, d.hwnd());
        // One page is the room above the soft keys.
        EXPECT_EQ(static_cast<int>(info.nPage), keys.top);
        // Along the right edge from the top down to the soft keys, which
        // keep the whole width.
        EXPECT_EQ(place.right, client.right);
        EXPECT_EQ(place.top, 0);
        EXPECT_EQ(place.bottom, keys.top);
        EXPECT_EQ(keys.left, 0);
        EXPECT_EQ(keys.right, client.right);
        EXPECT_EQ(keys.bottom, client.bottom);
        // The content keeps clear of the bar's column.
        EXPECT_LE(RectIn(d.Edit(0), d.hwnd()).right, place.left);
        EXPECT_EQ(d.ContentArea().right, place.left);
    }});
}

// Page by page to the end: each control is wholly in sight at some page,
// and the last page ends with the block and its margin at the soft keys.
TEST(DialogScroll, EveryControlComesIntoSightAndTheSoftKeysStayUncovered) {
    RunDialog({[](TallDialog& d) {
        HWND bar = ScrollBarOf(d.hwnd());
        ASSERT_NE(bar, nullptr);
        const std::vector<COLORREF> keysAtTop = BarPixels(d);
        std::set<HWND> seen;
        int last = -1;
        for (int page = 0; page < 20 && d.ScrollOffset() != last; ++page) {
            last = d.ScrollOffset();
            for (int row = 0; row < kRows; ++row)
                if (InSight(d, d.Edit(row))) seen.insert(d.Edit(row));
            if (InSight(d, d.Block())) seen.insert(d.Block());
            EXPECT_EQ(BarPixels(d), keysAtTop) << "the soft keys at " << d.ScrollOffset();
            EXPECT_EQ(StalePixels(d), 0) << "at " << d.ScrollOffset();
            SendMessageW(d.hwnd(), WM_VSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(bar));
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(kRows + 1));
        const RECT keys = RectIn(d.softKeyBar(), d.hwnd());
        EXPECT_EQ(d.ScrollOffset(), AtDensity(432, 864) - keys.top);
        EXPECT_EQ(ScrollBarPos(bar), d.ScrollOffset());
        EXPECT_EQ(RectIn(d.Block(), d.hwnd()).bottom, keys.top - AtDensity(4, 8));
        EXPECT_EQ(UnpaintedBlockPixels(d), 0);
        // A step back up by the arrow moves 20 units.
        const int bottom = d.ScrollOffset();
        SendMessageW(d.hwnd(), WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(bar));
        EXPECT_EQ(d.ScrollOffset(), bottom - AtDensity(20, 40));
        EXPECT_EQ(RectIn(d.Edit(0), d.hwnd()).top, AtDensity(4, 8) - d.ScrollOffset());
    }});
}

// The stylus down on the background between two rows and moved up by 50
// pixels scrolls the content by 50; moved back down beyond the start, it
// stops at the top. Down on a control it does not scroll.
TEST(DialogScroll, DraggingTheBackgroundScrollsAndTapsReachTheControls) {
    RunDialog({[](TallDialog& d) {
        const int x = AtDensity(2, 4);
        // The gap below the third row: 4 + 3 * 24 - 2 units.
        const int y = AtDensity(74, 148);
        POINT at = {x, y};
        ASSERT_EQ(ChildWindowFromPoint(d.hwnd(), at), d.hwnd());
        SendMessageW(d.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        EXPECT_EQ(GetCapture(), d.hwnd());
        SendMessageW(d.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y - 50));
        EXPECT_EQ(d.ScrollOffset(), 50);
        EXPECT_EQ(RectIn(d.Edit(0), d.hwnd()).top, AtDensity(4, 8) - 50);
        EXPECT_EQ(StalePixels(d), 0);
        SendMessageW(d.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y + 30));
        EXPECT_EQ(d.ScrollOffset(), 0);
        SendMessageW(d.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y - 20));
        EXPECT_EQ(d.ScrollOffset(), 20);
        SendMessageW(d.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(x, y - 20));
        EXPECT_NE(GetCapture(), d.hwnd());
        // Once lifted, moving does nothing.
        SendMessageW(d.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y - 90));
        EXPECT_EQ(d.ScrollOffset(), 20);
        // The system gives a tap on a row to the row's box, not the dialog.
        const RECT row = RectIn(d.Edit(4), d.hwnd());
        EXPECT_EQ(ChildWindowFromPoint(d.hwnd(), POINT{row.left + 4, row.top + 4}), d.Edit(4));
    }});
}

// The tab key through every row and round to the first: each row that
// takes the focus is wholly in sight; so is a row the dialog's own code
// gives the focus to.
TEST(DialogScroll, TheFocusedControlIsScrolledIntoSight) {
    std::vector<TallDialog::Step> steps;
    std::vector<int> outOfSight;
    steps.push_back([](TallDialog& d) {
        ASSERT_EQ(GetFocus(), d.Edit(0));
        EXPECT_EQ(d.ScrollOffset(), 0);
    });
    for (int row = 1; row <= kRows; ++row) {
        steps.push_back([](TallDialog&) { PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0); });
        steps.push_back([row, &outOfSight](TallDialog& d) {
            const int expected = row % kRows;
            EXPECT_EQ(GetFocus(), d.Edit(expected));
            if (!InSight(d, d.Edit(expected))) outOfSight.push_back(expected);
        });
    }
    steps.push_back([](TallDialog& d) {
        // Round to the first row: back at the top.
        EXPECT_EQ(d.ScrollOffset(), 0);
        SetFocus(d.Edit(kRows - 1));
    });
    steps.push_back([&outOfSight](TallDialog& d) {
        if (!InSight(d, d.Edit(kRows - 1))) outOfSight.push_back(kRows - 1);
        EXPECT_GT(d.ScrollOffset(), 0);
        EXPECT_EQ(StalePixels(d), 0);
    });
    RunDialog(std::move(steps));
    EXPECT_TRUE(outOfSight.empty()) << outOfSight.size() << " rows took the focus out of sight, the first "
                                    << (outOfSight.empty() ? -1 : outOfSight[0]);
}

// Scrolled to the end, the window shortened by a quarter: the layout
// follows, the scroll position stays, and nothing of the former picture
// stays. The
// content then shortened below the room: no scroll bar, back at the top.
TEST(DialogScroll, ASizeChangeLeavesNoStalePixels) {
    RunDialog({[](TallDialog& d) {
        HWND bar = ScrollBarOf(d.hwnd());
        ASSERT_NE(bar, nullptr);
        SendMessageW(d.hwnd(), WM_VSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(bar));
        const int end = d.ScrollOffset();
        ASSERT_GT(end, 0);
        EXPECT_EQ(StalePixels(d), 0);
        RECT window = {};
        GetWindowRect(d.hwnd(), &window);
        const int width = window.right - window.left;
        const int height = (window.bottom - window.top) * 3 / 4;
        SetWindowPos(d.hwnd(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        const RECT keys = RectIn(d.softKeyBar(), d.hwnd());
        RECT client = {};
        GetClientRect(d.hwnd(), &client);
        EXPECT_EQ(keys.bottom, client.bottom);
        // The same part of the content at the top, laid out again: the
        // block, 428 units down the content, lies that far less the scroll.
        EXPECT_EQ(d.ScrollOffset(), end);
        EXPECT_EQ(RectIn(d.Block(), d.hwnd()).bottom, AtDensity(428, 856) - end);
        EXPECT_EQ(StalePixels(d), 0);
        EXPECT_EQ(UnpaintedBlockPixels(d), 0);
        // Scrolled to the new end, the block is above the soft keys.
        SendMessageW(d.hwnd(), WM_VSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(bar));
        EXPECT_EQ(d.ScrollOffset(), AtDensity(432, 864) - keys.top);
        EXPECT_EQ(RectIn(d.Block(), d.hwnd()).bottom, keys.top - AtDensity(4, 8));
        EXPECT_EQ(StalePixels(d), 0);
        EXPECT_EQ(UnpaintedBlockPixels(d), 0);

        // Three rows and the block: 4 + 3 * 24 + 40 + 4 = 120 units fit.
        d.ShowRows(3);
        EXPECT_FALSE(IsWindowVisible(bar));
        EXPECT_EQ(d.ScrollOffset(), 0);
        EXPECT_EQ(RectIn(d.Edit(0), d.hwnd()).top, AtDensity(4, 8));
        EXPECT_EQ(RectIn(d.Block(), d.hwnd()).top, AtDensity(76, 152));
        EXPECT_EQ(d.ContentArea().right, client.right);
        EXPECT_EQ(StalePixels(d), 0);
        EXPECT_EQ(UnpaintedBlockPixels(d), 0);
        // A background drag on content that fits does nothing.
        SendMessageW(d.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, keys.top - 4));
        SendMessageW(d.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, keys.top - 40));
        SendMessageW(d.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(2, keys.top - 40));
        EXPECT_EQ(d.ScrollOffset(), 0);
    }});
}

}  // namespace
