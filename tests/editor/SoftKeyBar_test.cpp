// The shell library's soft-key bar: made for a window and found again through
// it, labels, command keys tapped or pressed as the device's buttons, the
// input-panel button in its middle, a bar of one key, the pressed look, a menu
// key, and the arguments it refuses.
#include "PrefixFacts.h"
#include "RunAgain.h"
#include "aygshell.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The bar's height at the densities of our devices.
const struct {
    int dpi;
    int height;
} kBarHeights[] = {{96, 26}, {192, 52}};

int BarHeightAt(int dpi) {
    for (const auto& entry : kBarHeights)
        if (entry.dpi == dpi) return entry.height;
    return -1;
}

// Global because a window procedure has no access to the fixture. The commands stand in order of
// arrival, so tests can compare whole sequences; SetUp empties the list between tests.
std::vector<UINT> g_commands;
// What the owner saw of a pop-up menu: the menu announced to it and where
// the menu's window stood once it was up.
HMENU g_initialisedMenu = nullptr;
// In screen coordinates, as GetWindowRect gives them, and so comparable with the bar's own window
// rectangle.
RECT g_menuRect = {};
constexpr UINT_PTR kMenuGuardTimer = 1;

// Records what the bar sends its owner. Each message still goes on to DefWindowProcW after it is
// noted, so the owner otherwise behaves like a plain window.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // The low word is the command's number; the high word tells menus, accelerators and
        // controls apart and is dropped here.
        g_commands.push_back(LOWORD(wParam));
        break;
    case WM_INITMENUPOPUP:
        // Windows sends this before the menu is shown, with the menu's handle in wParam.
        g_initialisedMenu = reinterpret_cast<HMENU>(wParam);
        break;
    case WM_ENTERIDLE:
        // The menu is up and waits for the user: note where, and close it.
        if (wParam == MSGF_MENU) {
            // For MSGF_MENU, lParam is the window that displays the menu. The rectangle has to be
            // read before EndMenu, as the window goes away with the menu. EndMenu also ends the
            // menu's modal loop, without which the tap that opened it would not return.
            GetWindowRect(reinterpret_cast<HWND>(lParam), &g_menuRect);
            EndMenu();
        }
        break;
    case WM_TIMER:
        // A menu that never went idle must not hold the test.
        if (wParam == kMenuGuardTimer) EndMenu();
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class SoftKeyBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WNDCLASSW ownerClass = {};
        ownerClass.lpfnWndProc = OwnerProc;
        ownerClass.hInstance = GetModuleHandleW(nullptr);
        ownerClass.lpszClassName = L"SoftKeyBarTestOwner";
        // The class stays registered for the whole process, so from the second test on this call
        // fails and the first registration serves. The result is ignored for that reason.
        RegisterClassW(&ownerClass);
        // A pop-up without a border has a client area as large as its window, here 240 by 300. It
        // must be visible, since IsWindowVisible on a button inside the bar also asks about the
        // windows above it.
        owner_ = CreateWindowExW(0, L"SoftKeyBarTestOwner", L"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 300, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(owner_, nullptr);
        // The records outlive a test, so each test starts by clearing what the one before it left.
        g_commands.clear();
        g_initialisedMenu = nullptr;
        g_menuRect = RECT{};
    }
    void TearDown() override { DestroyWindow(owner_); }

    // A complete, valid request with two command keys: everything not set here is zero, so there
    // are no flags, no menus and no bar handle yet. Tests change single fields of it to get their
    // special case.
    SHMENUBARINFO Info(const wchar_t* left, UINT leftCommand, const wchar_t* right, UINT rightCommand) {
        SHMENUBARINFO info = {};
        info.cbSize = sizeof(info);
        info.hwndParent = owner_;
        info.keys[SHMB_LEFT_KEY] = {left, leftCommand, nullptr};
        info.keys[SHMB_RIGHT_KEY] = {right, rightCommand, nullptr};
        return info;
    }

    static std::wstring Text(HWND bar, int key) {
        // Zeroed beforehand, so a call that writes nothing reads as an empty label. There is room
        // for 31 characters and the closing zero.
        wchar_t text[32] = {};
        SHGetSoftKeyText(bar, key, text, 32);
        return text;
    }

    HWND owner_ = nullptr;
};

// Sends a press and a release at one point, in the bar's client coordinates. SendMessageW returns
// only when the bar has handled the message, so a command sent in response is already recorded
// when Tap returns.
void Tap(HWND bar, int x, int y) {
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

RECT ChildRectIn(HWND child, HWND parent) {
    RECT rect;
    GetWindowRect(child, &rect);
    // A null source window means screen coordinates, and the count of 2 treats the rectangle as
    // its two corner points.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The bar as it paints itself, read back pixel by pixel.
class BarPicture {
  public:
    explicit BarPicture(HWND bar) {
        GetClientRect(bar, &size_);
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        // Made for the screen and not for dc_: a new memory DC holds a one-pixel monochrome
        // bitmap, and a bitmap compatible with it would have no colours to compare.
        bitmap_ = CreateCompatibleBitmap(screen, size_.right, size_.bottom);
        ReleaseDC(nullptr, screen);
        // The bitmap that came with the DC is kept, because ours must be selected out again before
        // it can be deleted.
        old_ = SelectObject(dc_, bitmap_);
        // Asks the bar to draw its client area into our DC at once, so the picture does not depend
        // on what covers the bar on the screen.
        SendMessageW(bar, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
    }
    ~BarPicture() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    // A copy would release the same GDI handles a second time.
    BarPicture(const BarPicture&) = delete;
    BarPicture& operator=(const BarPicture&) = delete;
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

  private:
    RECT size_ = {};
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

}  // namespace

TEST_F(SoftKeyBarTest, BarLiesAlongTheOwnersBottomAndIsFoundThroughIt) {
    SHMENUBARINFO info = Info(L"Ok", 1, L"Cancel", 2);
    ASSERT_TRUE(SHCreateMenuBar(&info));
    ASSERT_NE(info.hwndMB, nullptr);
    EXPECT_EQ(SHFindMenuBar(owner_), info.hwndMB);
    RECT client, bar;
    GetClientRect(owner_, &client);
    GetWindowRect(info.hwndMB, &bar);
    MapWindowPoints(nullptr, owner_, reinterpret_cast<POINT*>(&bar), 2);
    EXPECT_EQ(bar.bottom, client.bottom);
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.right, client.right);
    EXPECT_EQ(bar.bottom - bar.top, SHMenuBarHeight());
    EXPECT_EQ(SHMenuBarHeight(), BarHeightAt(PrefixLogPixels())) << "at " << PrefixLogPixels() << " dpi";
    DestroyWindow(info.hwndMB);
    EXPECT_EQ(SHFindMenuBar(owner_), nullptr);
}

// The density is fixed when a process starts: the test above again, in a
// run of this program at the other density.
TEST(SoftKeyBarDensity, TheBarHasItsHeightAtTheOtherDensityToo) {
    const int other = PrefixLogPixels() == 96 ? 192 : 96;
    ChildRun run;
    {
        ScopedUserDword density(L"Control Panel\\Desktop", L"LogPixels", static_cast<DWORD>(other));
        ASSERT_TRUE(density.set());
        run = RunThisProgramAgain(L"SoftKeyBarTest.BarLiesAlongTheOwnersBottomAndIsFoundThroughIt");
    }
    EXPECT_TRUE(run.Passed(1)) << run.output;
    EXPECT_NE(run.output.find("BarLiesAlongTheOwnersBottomAndIsFoundThroughIt"), std::string::npos) << run.output;
}

TEST_F(SoftKeyBarTest, LabelsAreSetAndReadBack) {
    SHMENUBARINFO info = Info(L"-", 1, L"-", 2);
    ASSERT_TRUE(SHCreateMenuBar(&info));
    EXPECT_EQ(Text(info.hwndMB, SHMB_LEFT_KEY), L"-");
    EXPECT_TRUE(SHSetSoftKeyText(info.hwndMB, SHMB_LEFT_KEY, L"Datei"));
    EXPECT_TRUE(SHSetSoftKeyText(info.hwndMB, SHMB_RIGHT_KEY, L"Plug-in"));
    EXPECT_EQ(Text(info.hwndMB, SHMB_LEFT_KEY), L"Datei");
    EXPECT_EQ(Text(info.hwndMB, SHMB_RIGHT_KEY), L"Plug-in");
    // A short buffer gets the start and the length of the whole label.
    wchar_t shortBuffer[4] = {};
    // Four places hold three characters and the closing zero, while the result counts all five of
    // "Datei". A caller can thus tell that the label was cut.
    EXPECT_EQ(SHGetSoftKeyText(info.hwndMB, SHMB_LEFT_KEY, shortBuffer, 4), 5);
    EXPECT_STREQ(shortBuffer, L"Dat");
}

TEST_F(SoftKeyBarTest, ATapOnACommandKeySendsItsCommandToTheOwner) {
    SHMENUBARINFO info = Info(L"Ok", 11, L"Cancel", 12);
    ASSERT_TRUE(SHCreateMenuBar(&info));
    RECT bar;
    GetClientRect(info.hwndMB, &bar);
    Tap(info.hwndMB, 5, bar.bottom / 2);
    Tap(info.hwndMB, bar.right - 5, bar.bottom / 2);
    // Pressed on one key and released on the other: nothing.
    SendMessageW(info.hwndMB, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(info.hwndMB, WM_LBUTTONUP, 0, MAKELPARAM(bar.right - 5, 5));
    // Only the two taps have left a command; the press that slid over to the other key added none.
    EXPECT_EQ(g_commands, (std::vector<UINT>{11, 12}));
}

TEST_F(SoftKeyBarTest, ASecondBarReplacesTheFirst) {
    SHMENUBARINFO first = Info(L"a", 1, L"b", 2);
    ASSERT_TRUE(SHCreateMenuBar(&first));
    SHMENUBARINFO second = Info(L"c", 3, L"d", 4);
    ASSERT_TRUE(SHCreateMenuBar(&second));
    // The first bar is destroyed and not merely hidden, so a handle kept from it is no longer
    // valid.
    EXPECT_FALSE(IsWindow(first.hwndMB));
    EXPECT_EQ(SHFindMenuBar(owner_), second.hwndMB);
}

TEST_F(SoftKeyBarTest, RefusesWrongArguments) {
    SHMENUBARINFO info = Info(L"a", 1, L"b", 2);
    // One byte short of the structure is already refused: the size has to match.
    info.cbSize = sizeof(info) - 1;
    EXPECT_FALSE(SHCreateMenuBar(&info));
    EXPECT_FALSE(SHCreateMenuBar(nullptr));
    SHMENUBARINFO orphan = Info(L"a", 1, L"b", 2);
    orphan.hwndParent = nullptr;
    EXPECT_FALSE(SHCreateMenuBar(&orphan));
    EXPECT_EQ(orphan.hwndMB, nullptr);
    // Windows that are no bars, and keys that do not exist.
    EXPECT_FALSE(SHSetSoftKeyText(owner_, SHMB_LEFT_KEY, L"x"));
    // A refusal is -1, which keeps it apart from 0, the length of an empty label.
    EXPECT_EQ(SHGetSoftKeyText(owner_, SHMB_LEFT_KEY, nullptr, 0), -1);
    SHMENUBARINFO good = Info(L"a", 1, L"b", 2);
    ASSERT_TRUE(SHCreateMenuBar(&good));
    EXPECT_FALSE(SHSetSoftKeyText(good.hwndMB, 2, L"x"));
    EXPECT_EQ(SHGetSoftKeyText(good.hwndMB, -1, nullptr, 0), -1);
}

TEST_F(SoftKeyBarTest, TheDevicesSoftKeyButtonsWorkTheKeys) {
    SHMENUBARINFO info = Info(L"Ok", 21, L"Cancel", 22);
    ASSERT_TRUE(SHCreateMenuBar(&info));
    // F2 is the right key and F1 the left. F2 goes first so that the expected order, 22 before 21,
    // cannot come from a fixed left-to-right order. The other three keys must send nothing.
    const WPARAM keys[] = {VK_F2, VK_F1, VK_F3, VK_RETURN, VK_LEFT};
    for (WPARAM key : keys) SendMessageW(info.hwndMB, WM_KEYDOWN, key, 0);
    EXPECT_EQ(g_commands, (std::vector<UINT>{22, 21}));
}

TEST_F(SoftKeyBarTest, AnInputPanelButtonHoldsTheMiddleBetweenTheKeys) {
    SHMENUBARINFO info = Info(L"Start", 31, L"Settings", 32);
    info.dwFlags = SHMB_INPUT_PANEL_BUTTON;
    ASSERT_TRUE(SHCreateMenuBar(&info));
    const HWND bar = info.hwndMB;
    // The library leaves the button's handle as a window property on the owner, so it can be
    // reached without knowing the bar.
    const HWND button = static_cast<HWND>(GetPropW(owner_, AYGSHELL_INPUT_PANEL_BUTTON_PROPERTY));
    ASSERT_NE(button, nullptr) << "the button is tied to the owner";
    EXPECT_EQ(GetParent(button), bar);
    EXPECT_TRUE(IsWindowVisible(button));
    RECT client;
    GetClientRect(bar, &client);
    const RECT middle = ChildRectIn(button, bar);
    EXPECT_EQ(middle.top, 0);
    EXPECT_EQ(middle.bottom, client.bottom);
    // Centred to the pixel: an odd leftover puts the extra pixel on one side.
    EXPECT_LE(std::abs(middle.left + middle.right - client.right), 1);
    EXPECT_GT(middle.right - middle.left, client.bottom) << "wider than high";

    // Taps beside the button reach the keys; the button's place is no key,
    // shown or hidden.
    const int y = client.bottom / 2;
    // A rectangle's right edge lies outside it, so middle.right is the first pixel past the button
    // and middle.left - 1 the last one before it. The taps go straight to the bar, even those on
    // the button's place, and so test the bar's own division into keys.
    const struct {
        const char* what;
        bool hidden;
        int x;
        std::vector<UINT> commands;
    } taps[] = {
        {"just left of it", false, static_cast<int>(middle.left) - 1, {31}},
        {"just right of it", false, static_cast<int>(middle.right), {32}},
        {"on it", false, (middle.left + middle.right) / 2, {}},
        {"where it was", true, (middle.left + middle.right) / 2, {}},
        {"left of where it was", true, static_cast<int>(middle.left) - 1, {31}},
    };
    for (const auto& tap : taps) {
        SCOPED_TRACE(tap.what);
        ASSERT_TRUE(SHFullScreen(owner_, tap.hidden ? SHFS_HIDESIPBUTTON : SHFS_SHOWSIPBUTTON));
        EXPECT_EQ(IsWindowVisible(button) != FALSE, !tap.hidden);
        // Each row is compared with its own commands only.
        g_commands.clear();
        Tap(bar, tap.x, y);
        EXPECT_EQ(g_commands, tap.commands);
    }

    // The button follows the bar when it is made wider.
    SetWindowPos(bar, nullptr, 0, 0, client.right + 40, client.bottom, SWP_NOMOVE | SWP_NOZORDER);
    const RECT moved = ChildRectIn(button, bar);
    EXPECT_LE(std::abs(moved.left + moved.right - (client.right + 40)), 1);

    DestroyWindow(bar);
    EXPECT_EQ(GetPropW(owner_, AYGSHELL_INPUT_PANEL_BUTTON_PROPERTY), nullptr) << "the tie goes with the bar";
}

TEST_F(SoftKeyBarTest, WithoutAnInputPanelButtonTheKeysMeetInTheMiddle) {
    SHMENUBARINFO info = Info(L"Ok", 41, L"Cancel", 42);
    ASSERT_TRUE(SHCreateMenuBar(&info));
    EXPECT_EQ(GetPropW(owner_, AYGSHELL_INPUT_PANEL_BUTTON_PROPERTY), nullptr);
    // The bar has no child window at all, so nothing takes room from the keys.
    EXPECT_EQ(GetWindow(info.hwndMB, GW_CHILD), nullptr);
    RECT client;
    GetClientRect(info.hwndMB, &client);
    // One pixel either side of the middle: on a bar 240 wide these are 119 and 121, with no dead
    // strip between them.
    Tap(info.hwndMB, client.right / 2 - 1, client.bottom / 2);
    Tap(info.hwndMB, client.right / 2 + 1, client.bottom / 2);
    EXPECT_EQ(g_commands, (std::vector<UINT>{41, 42}));
}

// A bar whose right key has no label, command or menu, as a box with only
// "Ok" makes it, is a bar of one key: the key keeps the left half, and the
// right half is plain bar, without the divider that two keys have between
// them, lit by no press and deaf to taps. Keys without labels leave the bar's
// rows all of one colour but for the divider, so a pixel off its row's colour
// is the divider or a label's ink.
TEST_F(SoftKeyBarTest, ABarOfOneKeyShowsThatKeyOnTheLeftAndNothingBeside) {
    const struct {
        const char* what;
        const wchar_t* left;
        const wchar_t* right;
        UINT rightCommand;
        bool twoKeys;
        // Of taps on the left edge, just right of the middle and on the
        // right edge, then the device's right soft-key button.
        std::vector<UINT> commands;
    } bars[] = {
        {"two keys without labels", L"", L"", 72, true, {71, 72, 72, 72}},
        {"one key without a label", L"", L"", 0, false, {71}},
        {"one key labelled, the right one empty", L"Ok", L"", 0, false, {71}},
        {"one key labelled, the right one not given", L"Ok", nullptr, 0, false, {71}},
    };
    for (const auto& b : bars) {
        SCOPED_TRACE(b.what);
        g_commands.clear();
        SHMENUBARINFO info = Info(b.left, 71, b.right, b.rightCommand);
        ASSERT_TRUE(SHCreateMenuBar(&info));
        const HWND bar = info.hwndMB;
        RECT client;
        GetClientRect(bar, &client);
        const int middle = client.right / 2;
        // Whether a half has a pixel off the colour its rows have at the
        // bar's edge on that side.
        const auto marked = [&](const BarPicture& picture, int from, int to, int edge) {
            for (int y = 0; y < client.bottom; ++y)
                for (int x = from; x < to; ++x)
                    if (picture.At(x, y) != picture.At(edge, y)) return true;
            return false;
        };
        {
            BarPicture picture(bar);
            EXPECT_EQ(marked(picture, middle, client.right, client.right - 1), b.twoKeys) << "a divider";
            EXPECT_EQ(marked(picture, 0, middle, 0), b.left[0] != L'\0') << "the left half shows the label";
        }
        // A press on the right half lights nothing when there is no key.
        const POINT low = {client.right - 3, client.bottom - 3};
        COLORREF released;
        {
            BarPicture picture(bar);
            released = picture.At(low.x, low.y);
        }
        SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(low.x, low.y));
        {
            BarPicture picture(bar);
            EXPECT_EQ(picture.At(low.x, low.y) != released, b.twoKeys) << "lit by a press";
        }
        SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(low.x, low.y));
        g_commands.clear();
        Tap(bar, 3, client.bottom / 2);
        Tap(bar, middle + 1, client.bottom / 2);
        Tap(bar, client.right - 3, client.bottom / 2);
        SendMessageW(bar, WM_KEYDOWN, VK_F2, 0);
        EXPECT_EQ(g_commands, b.commands);
        DestroyWindow(bar);
    }
}

TEST_F(SoftKeyBarTest, APressedKeyIsLitWhileTheStylusStaysOnIt) {
    SHMENUBARINFO info = Info(L"", 51, L"", 52);
    ASSERT_TRUE(SHCreateMenuBar(&info));
    const HWND bar = info.hwndMB;
    RECT client;
    GetClientRect(bar, &client);
    // A point of each key away from its label, low in the bar.
    const POINT left = {3, client.bottom - 3};
    const POINT right = {client.right - 3, client.bottom - 3};
    // Each call has the bar paint itself anew and returns the colours at the left and the right
    // point.
    const auto colours = [&] {
        BarPicture picture(bar);
        return std::make_pair(picture.At(left.x, left.y), picture.At(right.x, right.y));
    };
    const auto released = colours();
    // The comparison at rest makes sure that later differences come from the press and not from
    // the keys' own look.
    EXPECT_EQ(released.first, released.second) << "both keys look alike at rest";

    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(left.x, left.y));
    const auto pressed = colours();
    EXPECT_NE(pressed.first, released.first) << "the pressed key is lit";
    EXPECT_EQ(pressed.second, released.second) << "the other key is not";

    // The button stays down during the move, so the press is not over; only the light has to go
    // out.
    SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(right.x, right.y));
    EXPECT_EQ(colours().first, released.first) << "off the key it goes out";
    SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(left.x + 1, left.y));
    EXPECT_EQ(colours().first, pressed.first) << "back on it, it lights again";

    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(left.x + 1, left.y));
    EXPECT_EQ(colours().first, released.first) << "released";
    // Leaving the key and coming back does not cancel the press or double it: the release sends
    // the command once.
    EXPECT_EQ(g_commands, (std::vector<UINT>{51}));
}

TEST_F(SoftKeyBarTest, AMenuKeyOpensItsMenuAboveItselfForTheOwner) {
    HMENU menus[2] = {CreatePopupMenu(), CreatePopupMenu()};
    for (HMENU menu : menus) {
        ASSERT_NE(menu, nullptr);
        AppendMenuW(menu, MF_STRING, 61, L"One");
        AppendMenuW(menu, MF_STRING, 62, L"Two");
    }
    SHMENUBARINFO info = Info(L"File", 0, L"Plugin", 0);
    info.keys[SHMB_LEFT_KEY].menu = menus[0];
    info.keys[SHMB_RIGHT_KEY].menu = menus[1];
    ASSERT_TRUE(SHCreateMenuBar(&info));
    RECT bar, client;
    GetWindowRect(info.hwndMB, &bar);
    GetClientRect(info.hwndMB, &client);
    // Without this timer a menu that never reports idle would keep Tap from returning. The menu's
    // modal loop still dispatches timer messages, so OwnerProc can close it after five seconds.
    // The timer repeats and thus guards both menus.
    SetTimer(owner_, kMenuGuardTimer, 5000, nullptr);
    const struct {
        int x;
        HMENU menu;
    } keys[] = {{4, menus[0]}, {static_cast<int>(client.right) - 4, menus[1]}};
    for (const auto& key : keys) {
        g_initialisedMenu = nullptr;
        g_menuRect = RECT{};
        // Returns after the menu has been closed again, so the handle and the rectangle are ready
        // to be read.
        Tap(info.hwndMB, key.x, client.bottom / 2);
        EXPECT_EQ(g_initialisedMenu, key.menu) << "the owner may update the menu first";
        // The menu stands on the bar's upper edge and lines up with its own key's outer side: left
        // for the left key, right for the right one.
        EXPECT_EQ(g_menuRect.bottom, bar.top);
        if (key.menu == menus[0]) {
            EXPECT_EQ(g_menuRect.left, bar.left);
        } else {
            EXPECT_EQ(g_menuRect.right, bar.right);
        }
    }
    KillTimer(owner_, kMenuGuardTimer);
    EXPECT_TRUE(g_commands.empty()) << "closed without a choice";
    // The bar goes first, to show that destroying it does not destroy the menus given to it.
    DestroyWindow(info.hwndMB);
    // The menus stay the caller's.
    for (HMENU menu : menus) {
        EXPECT_TRUE(IsMenu(menu));
        DestroyMenu(menu);
    }
}
