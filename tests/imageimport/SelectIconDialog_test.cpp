// The icon choice as a real modal dialog on the screen. A driver thread waits
// for the dialog by its class, looks at it and works it with window messages
// the way a user's taps and keys would, while the test thread sits in the
// dialog's modal loop.
#include "SelectIconDialog.h"

#include "Blend.h"
#include "DibPtr.h"
#include "Localisation.h"
#include "PngWriter.h"
#include "aygshell.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string.h>
#include <thread>
#include <vector>

namespace {


constexpr int kIconSize = 48;
constexpr wchar_t kScreenshotPath[] = L"Z:\\tmp\\select-icon.png";

// Colour bytes of the transparent pixels of the candidates: if they ever show
// through, the opacity was ignored.
constexpr COLORREF kHiddenColour = RGB(255, 0, 255);
const COLORREF kDiscColours[] = {RGB(220, 40, 30), RGB(30, 160, 60), RGB(40, 70, 220), RGB(240, 190, 20),
                                 RGB(20, 20, 20)};

bool InsideDisc(int x, int y, int size) {
    const int twiceRadius = size - 8;
    const int dx = 2 * x + 1 - size, dy = 2 * y + 1 - size;
    return dx * dx + dy * dy <= twiceRadius * twiceRadius;
}

// A 32-bit candidate: an opaque disc of `colour`, transparent around it.
DibPtr DiscCandidate(COLORREF colour, int size) {
    DibPtr dib(NewDIB(size, size, 32));
    if (!dib || !dib->bits) return nullptr;
    const int rowSize = ScanLineSize(dib.get());
    for (int y = 0; y < size; y++) {
        uint8_t* pixel = dib->bits + size_t(size - 1 - y) * rowSize; // rows bottom-up
        for (int x = 0; x < size; x++, pixel += 4) {
            const bool inside = InsideDisc(x, y, size);
            const COLORREF c = inside ? colour : kHiddenColour;
            pixel[0] = GetBValue(c);
            pixel[1] = GetGValue(c);
            pixel[2] = GetRValue(c);
            pixel[3] = inside ? 255 : 0;
        }
    }
    return dib;
}

std::vector<uint8_t> Storage(const DIB* dib) {
    return std::vector<uint8_t>(dib->bits, dib->bits + size_t(ScanLineSize(dib)) * dib->height);
}

// Pixel (x, y), counted from the top, of a 24-bit picture.
COLORREF PixelOf(const DIB* dib, int x, int y) {
    const uint8_t* pixel = dib->bits + size_t(dib->height - 1 - y) * ScanLineSize(dib) + size_t(x) * 3;
    return RGB(pixel[2], pixel[1], pixel[0]);
}

HWND FindSelectIconDialog() {
    HWND dialog = FindWindowW(kSelectIconDialogClass, nullptr);
    return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
}

HWND ListOf(HWND dialog) {
    return GetDlgItem(dialog, kListIcons);
}

// A tap on the left (Ok) or right (Cancel) soft key, as the stylus gives it.
void TapSoftKey(HWND dialog, int key) {
    HWND bar = SHFindMenuBar(dialog);
    RECT client = {};
    GetClientRect(bar, &client);
    const LPARAM at = MAKELPARAM(key == SHMB_LEFT_KEY ? client.right / 4 : client.right * 3 / 4, client.bottom / 2);
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(bar, WM_LBUTTONUP, 0, at);
}

std::wstring SoftKeyText(HWND bar, int key) {
    wchar_t text[64] = {};
    SHGetSoftKeyText(bar, key, text, 64);
    return text;
}

std::wstring TitleOf(HWND window) {
    wchar_t text[128] = {};
    GetWindowTextW(window, text, 128);
    return text;
}

// Interface texts changed for one test, as a language file changes them.
class ChangedTexts {
  public:
    ChangedTexts(std::initializer_list<std::pair<int, const wchar_t*>> texts) {
        for (const auto& text : texts) {
            kept_.push_back({text.first, Locale().texts.text[text.first]});
            Locale().texts.text[text.first] = text.second;
        }
    }
    ~ChangedTexts() {
        for (const auto& text : kept_) Locale().texts.text[text.first] = text.second;
    }
    ChangedTexts(const ChangedTexts&) = delete;
    ChangedTexts& operator=(const ChangedTexts&) = delete;

  private:
    std::vector<std::pair<int, std::wstring>> kept_;
};

void SelectItem(HWND list, int index) {
    ListView_SetItemState(list, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

POINT ItemCentre(HWND list, int index) {
    RECT rect = {};
    ListView_GetItemRect(list, index, &rect, LVIR_ICON);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

void DoubleClick(HWND list, POINT at) {
    SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

// Keys go through the dialog's own message loop, as typed keys do.
void PressKey(HWND target, WPARAM key) {
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

// Writes what the dialog shows on the screen to a PNG file.
bool SaveScreenshot(HWND dialog, const wchar_t* path) {
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(300); // the dialog's thread paints
    RECT rect = {};
    GetWindowRect(dialog, &rect);
    DibPtr picture(NewDIB(rect.right - rect.left, rect.bottom - rect.top, 24));
    if (!picture || !picture->bits) return false;
    HDC screen = GetDC(nullptr);
    const bool copied = BitBlt(picture->dc, 0, 0, picture->width, picture->height, screen, rect.left,
                               rect.top, SRCCOPY) != FALSE;
    ReleaseDC(nullptr, screen);
    const bool comReady = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    const bool written = copied && WritePng(path, picture.get());
    if (comReady) CoUninitialize();
    return written;
}

struct DialogRun {
    int result = -2;
    bool dialogShown = false;
    bool leftOpen = false; // the scenario did not close it; the test did
};

// Shows the dialog for `candidates` and runs `drive` with its window on a
// thread of its own. A dialog that the scenario leaves open is cancelled
// after a while, so that a failing test ends.
DialogRun RunDialog(HWND owner, const std::vector<DIB*>& candidates, int size,
                    const std::function<void(HWND)>& drive) {
    DialogRun run;
    std::atomic<bool> returned{false};
    std::thread driver([&] {
        HWND dialog = nullptr;
        for (int i = 0; i < 400 && !returned && !(dialog = FindSelectIconDialog()); i++)
            Sleep(25);
        if (!dialog) return;
        run.dialogShown = true;
        drive(dialog);
        for (int i = 0; i < 200 && !returned; i++)
            Sleep(25);
        if (!returned) {
            run.leftOpen = true;
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    });
    run.result = SelectIcon(owner, candidates, size, size);
    returned = true;
    driver.join();
    return run;
}

class SelectIconDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (COLORREF colour : kDiscColours) {
            owned_.push_back(DiscCandidate(colour, kIconSize));
            ASSERT_TRUE(owned_.back());
            candidates_.push_back(owned_.back().get());
            before_.push_back(Storage(owned_.back().get()));
        }
    }
    // Whatever happened, the candidates are still the caller's, unchanged.
    void TearDown() override {
        for (size_t i = 0; i < owned_.size(); i++) {
            EXPECT_EQ(GetObjectType(owned_[i]->bitmap), static_cast<DWORD>(OBJ_BITMAP)) << "candidate " << i;
            EXPECT_EQ(Storage(owned_[i].get()), before_[i]) << "candidate " << i;
        }
    }
    DialogRun Drive(const std::function<void(HWND)>& drive) {
        return RunDialog(nullptr, candidates_, kIconSize, drive);
    }

    std::vector<DibPtr> owned_;
    std::vector<DIB*> candidates_;
    std::vector<std::vector<uint8_t>> before_;
};

// What the driver saw of the open dialog.
struct Seen {
    int items = -1;
    int images = -1;
    int iconWidth = 0, iconHeight = 0;
    DWORD viewKind = 0;
    bool usesSharedList = false;
    RECT client = {}, list = {}, bar = {};
    RECT window = {}, screen = {};
    std::wstring title, leftKey, rightKey;
    bool ownerDisabled = false;
    COLORREF background = 0;
    // Per image: a pixel inside the disc and one in the transparent corner.
    std::vector<COLORREF> centres, corners;
};

RECT ChildRect(HWND dialog, HWND child) {
    RECT rect = {};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

Seen Look(HWND dialog) {
    Seen seen;
    HWND list = ListOf(dialog);
    if (!list) return seen;
    seen.items = ListView_GetItemCount(list);
    seen.viewKind = GetWindowLongW(list, GWL_STYLE) & LVS_TYPEMASK;
    seen.background = ListView_GetBkColor(list);
    if (seen.background == CLR_NONE) seen.background = GetSysColor(COLOR_WINDOW);
    GetClientRect(dialog, &seen.client);
    seen.list = ChildRect(dialog, list);
    HWND bar = SHFindMenuBar(dialog);
    if (bar) seen.bar = ChildRect(dialog, bar);
    seen.leftKey = SoftKeyText(bar, SHMB_LEFT_KEY);
    seen.rightKey = SoftKeyText(bar, SHMB_RIGHT_KEY);
    seen.title = TitleOf(dialog);
    GetWindowRect(dialog, &seen.window);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
    seen.screen = monitor.rcMonitor;
    seen.ownerDisabled = GetWindow(dialog, GW_OWNER) && !IsWindowEnabled(GetWindow(dialog, GW_OWNER));

    HIMAGELIST images = ListView_GetImageList(list, LVSIL_NORMAL);
    if (!images) return seen;
    seen.images = ImageList_GetImageCount(images);
    ImageList_GetIconSize(images, &seen.iconWidth, &seen.iconHeight);
    // Each image drawn on a surface of a colour that appears nowhere else.
    DibPtr surface(NewDIB(seen.iconWidth, seen.iconHeight, 24));
    for (int i = 0; surface && surface->bits && i < seen.images; i++) {
        memset(surface->bits, 0x5A, size_t(ScanLineSize(surface.get())) * surface->height);
        ImageList_Draw(images, i, surface->dc, 0, 0, ILD_NORMAL);
        GdiFlush();
        seen.centres.push_back(PixelOf(surface.get(), seen.iconWidth / 2, seen.iconHeight / 2));
        seen.corners.push_back(PixelOf(surface.get(), 1, seen.iconHeight - 2));
    }
    return seen;
}

TEST_F(SelectIconDialogTest, ShowsEveryCandidateOverTheListBackground) {
    // An owner of its own that is never activated: the dialog is modal to it.
    HWND owner = CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"owner", WS_POPUP, 0, 0, 50, 50, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    // The title and the soft keys are the language's texts 30, 0 and 1.
    const ChangedTexts texts = {{30, L"Bild aus der Liste"}, {0, L"Gut"}, {1, L"Lieber nicht"}};
    Seen seen;
    bool screenshot = false;
    const DialogRun run = RunDialog(owner, candidates_, kIconSize, [&](HWND dialog) {
        seen = Look(dialog);
        SelectItem(ListOf(dialog), 1);
        screenshot = SaveScreenshot(dialog, kScreenshotPath);
        TapSoftKey(dialog, SHMB_RIGHT_KEY);
    });
    EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner is enabled again";
    DestroyWindow(owner);

    ASSERT_TRUE(run.dialogShown);
    EXPECT_FALSE(run.leftOpen);
    EXPECT_EQ(run.result, -1);
    EXPECT_TRUE(screenshot) << "no screenshot";
    EXPECT_TRUE(seen.ownerDisabled);

    const int count = static_cast<int>(candidates_.size());
    EXPECT_EQ(seen.items, count);
    EXPECT_EQ(seen.images, count);
    EXPECT_EQ(seen.iconWidth, kIconSize);
    EXPECT_EQ(seen.iconHeight, kIconSize);
    EXPECT_EQ(seen.viewKind, static_cast<DWORD>(LVS_ICON));
    ASSERT_EQ(seen.centres.size(), candidates_.size());
    for (int i = 0; i < count; i++) {
        EXPECT_EQ(seen.centres[i], kDiscColours[i]) << "image " << i;
        EXPECT_EQ(seen.corners[i], seen.background) << "image " << i;
    }

    // The dialog covers the whole screen, with the soft keys along its
    // bottom; the list fills its width and all of its height above them.
    EXPECT_TRUE(EqualRect(&seen.window, &seen.screen));
    EXPECT_EQ(seen.title, L"Bild aus der Liste");
    EXPECT_EQ(seen.leftKey, L"Gut");
    EXPECT_EQ(seen.rightKey, L"Lieber nicht");
    EXPECT_EQ(seen.bar.left, 0);
    EXPECT_EQ(seen.bar.right, seen.client.right);
    EXPECT_EQ(seen.bar.bottom, seen.client.bottom);
    EXPECT_GT(seen.bar.bottom - seen.bar.top, 0);
    EXPECT_EQ(seen.list.left, 0);
    EXPECT_EQ(seen.list.top, 0);
    EXPECT_EQ(seen.list.right, seen.client.right);
    EXPECT_EQ(seen.list.bottom, seen.bar.top);
}

TEST_F(SelectIconDialogTest, ReturnsWhatTheUserChose) {
    const struct {
        const char* name;
        std::function<void(HWND dialog, HWND list)> act;
        int expected;
    } cases[] = {
        {"Ok with nothing selected", [](HWND dialog, HWND) { TapSoftKey(dialog, SHMB_LEFT_KEY); }, -1},
        {"item 2 selected, Cancel",
         [](HWND dialog, HWND list) {
             SelectItem(list, 2);
             TapSoftKey(dialog, SHMB_RIGHT_KEY);
         },
         -1},
        {"item 0 selected, window closed",
         [](HWND dialog, HWND list) {
             SelectItem(list, 0);
             PostMessageW(dialog, WM_CLOSE, 0, 0);
         },
         -1},
        {"item 3 selected, some other command",
         [](HWND dialog, HWND list) {
             SelectItem(list, 3);
             PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(1234, 0), 0);
         },
         -1},
        {"item 1 selected, the confirm command",
         [](HWND dialog, HWND list) {
             SelectItem(list, 1);
             PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(1, 0), 0);
         },
         1},
        {"item 2 selected, double click on it",
         [](HWND, HWND list) {
             SelectItem(list, 2);
             DoubleClick(list, ItemCentre(list, 2));
         },
         2},
        {"item 3 selected, Enter",
         [](HWND, HWND list) {
             SelectItem(list, 3);
             PressKey(list, VK_RETURN);
         },
         3},
        {"item 1 selected, Escape",
         [](HWND, HWND list) {
             SelectItem(list, 1);
             PressKey(list, VK_ESCAPE);
         },
         -1},
        {"selection moved from 0 to 4, Ok",
         [](HWND dialog, HWND list) {
             SelectItem(list, 0);
             SelectItem(list, 4);
             TapSoftKey(dialog, SHMB_LEFT_KEY);
         },
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DialogRun run = Drive([&](HWND dialog) { c.act(dialog, ListOf(dialog)); });
        ASSERT_TRUE(run.dialogShown);
        EXPECT_FALSE(run.leftOpen);
        EXPECT_EQ(run.result, c.expected);
    }
}

TEST_F(SelectIconDialogTest, ActivationWithoutASelectionKeepsTheDialogOpen) {
    bool stillOpen = false;
    const DialogRun run = Drive([&](HWND dialog) {
        HWND list = ListOf(dialog);
        // The list view's own activation notice, with nothing selected.
        NMITEMACTIVATE activation = {};
        activation.hdr.hwndFrom = list;
        activation.hdr.idFrom = GetDlgCtrlID(list);
        activation.hdr.code = LVN_ITEMACTIVATE;
        activation.iItem = 1;
        SendMessageW(dialog, WM_NOTIFY, activation.hdr.idFrom, reinterpret_cast<LPARAM>(&activation));
        Sleep(100);
        stillOpen = IsWindowVisible(dialog) != FALSE;
        SelectItem(list, 1);
        SendMessageW(dialog, WM_NOTIFY, activation.hdr.idFrom, reinterpret_cast<LPARAM>(&activation));
    });
    ASSERT_TRUE(run.dialogShown);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(run.leftOpen);
    EXPECT_EQ(run.result, 1) << "the same notice with item 1 selected chooses it";
}

TEST_F(SelectIconDialogTest, TwoCandidatesAndSizesOtherThanTheCandidates) {
    // Only the two first candidates; an image list of 32 x 32 shows the
    // top-left part of each 48 x 48 candidate.
    const std::vector<DIB*> two(candidates_.begin(), candidates_.begin() + 2);
    Seen seen;
    const DialogRun run = RunDialog(nullptr, two, 32, [&](HWND dialog) {
        seen = Look(dialog);
        SelectItem(ListOf(dialog), 1);
        PressKey(ListOf(dialog), VK_RETURN);
    });
    ASSERT_TRUE(run.dialogShown);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(seen.items, 2);
    EXPECT_EQ(seen.images, 2);
    EXPECT_EQ(seen.iconWidth, 32);
    EXPECT_EQ(seen.iconHeight, 32);
    ASSERT_EQ(seen.centres.size(), 2u);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(seen.centres[i], kDiscColours[i]) << "image " << i;
        EXPECT_EQ(seen.corners[i], seen.background) << "image " << i;
    }
}

TEST_F(SelectIconDialogTest, ShowsNoDialogForAnImpossibleSize) {
    for (int size : {0, -5}) {
        const DialogRun run =
            RunDialog(nullptr, candidates_, size, [](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); });
        EXPECT_EQ(run.result, -1) << size;
        EXPECT_FALSE(run.dialogShown) << size;
    }
}

} // namespace
