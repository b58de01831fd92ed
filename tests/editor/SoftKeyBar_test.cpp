// The shell library's soft-key bar: made for a window and found again through
// it, labels, a command key and the arguments it refuses.
#include "aygshell.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

std::vector<UINT> g_commands;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) g_commands.push_back(LOWORD(wParam));
    return DefWindowProcW(window, message, wParam, lParam);
}

class SoftKeyBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WNDCLASSW ownerClass = {};
        ownerClass.lpfnWndProc = OwnerProc;
        ownerClass.hInstance = GetModuleHandleW(nullptr);
        ownerClass.lpszClassName = L"SoftKeyBarTestOwner";
        RegisterClassW(&ownerClass);
        owner_ = CreateWindowExW(0, L"SoftKeyBarTestOwner", L"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 300, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(owner_, nullptr);
        g_commands.clear();
    }
    void TearDown() override { DestroyWindow(owner_); }

    SHMENUBARINFO Info(const wchar_t* left, UINT leftCommand, const wchar_t* right, UINT rightCommand) {
        SHMENUBARINFO info = {};
        info.cbSize = sizeof(info);
        info.hwndParent = owner_;
        info.keys[SHMB_LEFT_KEY] = {left, leftCommand, nullptr};
        info.keys[SHMB_RIGHT_KEY] = {right, rightCommand, nullptr};
        return info;
    }

    static std::wstring Text(HWND bar, int key) {
        wchar_t text[32] = {};
        SHGetSoftKeyText(bar, key, text, 32);
        return text;
    }

    HWND owner_ = nullptr;
};

void Tap(HWND bar, int x, int y) {
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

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
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(SHMenuBarHeight(), MulDiv(26, GetDeviceCaps(screen, LOGPIXELSY), 96));
    ReleaseDC(nullptr, screen);
    DestroyWindow(info.hwndMB);
    EXPECT_EQ(SHFindMenuBar(owner_), nullptr);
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
    EXPECT_EQ(g_commands, (std::vector<UINT>{11, 12}));
}

TEST_F(SoftKeyBarTest, ASecondBarReplacesTheFirst) {
    SHMENUBARINFO first = Info(L"a", 1, L"b", 2);
    ASSERT_TRUE(SHCreateMenuBar(&first));
    SHMENUBARINFO second = Info(L"c", 3, L"d", 4);
    ASSERT_TRUE(SHCreateMenuBar(&second));
    EXPECT_FALSE(IsWindow(first.hwndMB));
    EXPECT_EQ(SHFindMenuBar(owner_), second.hwndMB);
}

TEST_F(SoftKeyBarTest, RefusesWrongArguments) {
    SHMENUBARINFO info = Info(L"a", 1, L"b", 2);
    info.cbSize = sizeof(info) - 1;
    EXPECT_FALSE(SHCreateMenuBar(&info));
    EXPECT_FALSE(SHCreateMenuBar(nullptr));
    SHMENUBARINFO orphan = Info(L"a", 1, L"b", 2);
    orphan.hwndParent = nullptr;
    EXPECT_FALSE(SHCreateMenuBar(&orphan));
    EXPECT_EQ(orphan.hwndMB, nullptr);
    // Windows that are no bars, and keys that do not exist.
    EXPECT_FALSE(SHSetSoftKeyText(owner_, SHMB_LEFT_KEY, L"x"));
    EXPECT_EQ(SHGetSoftKeyText(owner_, SHMB_LEFT_KEY, nullptr, 0), -1);
    SHMENUBARINFO good = Info(L"a", 1, L"b", 2);
    ASSERT_TRUE(SHCreateMenuBar(&good));
    EXPECT_FALSE(SHSetSoftKeyText(good.hwndMB, 2, L"x"));
    EXPECT_EQ(SHGetSoftKeyText(good.hwndMB, -1, nullptr, 0), -1);
}
