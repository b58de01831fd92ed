// The shell library stand-in (aygshell.dll), bound the way the plug-in binds
// it: loaded by name, its calls taken by ordinal.
#include "aygshell.h"

#include <gtest/gtest.h>

namespace {

class AygShell : public ::testing::Test {
  protected:
    void SetUp() override {
        library_ = LoadLibraryW(AYGSHELL_LIBRARY);
        ASSERT_NE(library_, nullptr) << "error " << GetLastError();
        findMenuBar_ = reinterpret_cast<SHFindMenuBarProc>(
            reinterpret_cast<void*>(GetProcAddress(library_, MAKEINTRESOURCEA(AYGSHELL_ORDINAL_FIND_MENU_BAR))));
        fullScreen_ = reinterpret_cast<SHFullScreenProc>(
            reinterpret_cast<void*>(GetProcAddress(library_, MAKEINTRESOURCEA(AYGSHELL_ORDINAL_FULL_SCREEN))));
        ASSERT_NE(findMenuBar_, nullptr);
        ASSERT_NE(fullScreen_, nullptr);
        window_ = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        bar_ = CreateWindowExW(0, L"STATIC", L"bar", WS_CHILD | WS_VISIBLE, 0, 80, 100, 20, window_, nullptr, nullptr,
                               nullptr);
        button_ = CreateWindowExW(0, L"STATIC", L"button", WS_CHILD | WS_VISIBLE, 40, 0, 20, 20, bar_, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(button_, nullptr);
    }
    void TearDown() override {
        if (window_) {
            RemovePropW(window_, AYGSHELL_MENU_BAR_PROPERTY);
            RemovePropW(window_, AYGSHELL_INPUT_PANEL_BUTTON_PROPERTY);
            RemovePropW(window_, AYGSHELL_FULL_SCREEN_PROPERTY);
            DestroyWindow(window_);
        }
        if (library_) FreeLibrary(library_);
    }
    DWORD RecordedState() const {
        return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(GetPropW(window_, AYGSHELL_FULL_SCREEN_PROPERTY)));
    }

    HMODULE library_ = nullptr;
    SHFindMenuBarProc findMenuBar_ = nullptr;
    SHFullScreenProc fullScreen_ = nullptr;
    HWND window_ = nullptr;
    HWND bar_ = nullptr;
    HWND button_ = nullptr;
};

TEST_F(AygShell, TheCallsAreExportedByNameAsWell) {
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(library_, "SHFindMenuBar")),
              reinterpret_cast<void*>(findMenuBar_));
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(library_, "SHFullScreen")),
              reinterpret_cast<void*>(fullScreen_));
}

TEST_F(AygShell, FindMenuBarReturnsTheBarTiedToTheWindow) {
    EXPECT_EQ(findMenuBar_(window_), nullptr) << "no bar tied yet";
    ASSERT_TRUE(SetPropW(window_, AYGSHELL_MENU_BAR_PROPERTY, bar_));
    EXPECT_EQ(findMenuBar_(window_), bar_);
    EXPECT_EQ(findMenuBar_(bar_), nullptr) << "the bar has no bar of its own";
    EXPECT_EQ(findMenuBar_(nullptr), nullptr);
}

TEST_F(AygShell, FindMenuBarIgnoresABarThatIsGone) {
    HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 1, 1, window_, nullptr, nullptr, nullptr);
    ASSERT_TRUE(SetPropW(window_, AYGSHELL_MENU_BAR_PROPERTY, gone));
    DestroyWindow(gone);
    EXPECT_EQ(findMenuBar_(window_), nullptr);
}

TEST_F(AygShell, FullScreenRecordsWhatIsHidden) {
    const struct {
        DWORD state;
        DWORD hidden;  // expected afterwards
    } steps[] = {
        {SHFS_HIDESIPBUTTON, SHFS_HIDESIPBUTTON},
        {SHFS_HIDETASKBAR | SHFS_HIDESTARTICON, SHFS_HIDESIPBUTTON | SHFS_HIDETASKBAR | SHFS_HIDESTARTICON},
        {SHFS_SHOWSIPBUTTON, SHFS_HIDETASKBAR | SHFS_HIDESTARTICON},
        {SHFS_SHOWTASKBAR | SHFS_SHOWSTARTICON, 0},
        {0, 0},
    };
    for (const auto& step : steps) {
        EXPECT_TRUE(fullScreen_(window_, step.state)) << std::hex << step.state;
        EXPECT_EQ(RecordedState(), step.hidden) << std::hex << step.state;
    }
}

TEST_F(AygShell, FullScreenRefusesContradictionsAndMissingWindows) {
    ASSERT_TRUE(fullScreen_(window_, SHFS_HIDETASKBAR));
    EXPECT_FALSE(fullScreen_(window_, SHFS_SHOWSIPBUTTON | SHFS_HIDESIPBUTTON));
    EXPECT_EQ(RecordedState(), static_cast<DWORD>(SHFS_HIDETASKBAR)) << "a refused call changes nothing";
    EXPECT_FALSE(fullScreen_(nullptr, SHFS_HIDESIPBUTTON));
}

TEST_F(AygShell, FullScreenHidesAndShowsTheInputPanelButton) {
    // Without a button tied to the window only the state changes.
    EXPECT_TRUE(fullScreen_(window_, SHFS_HIDESIPBUTTON));
    EXPECT_TRUE(GetWindowLongW(button_, GWL_STYLE) & WS_VISIBLE);

    ASSERT_TRUE(SetPropW(window_, AYGSHELL_INPUT_PANEL_BUTTON_PROPERTY, button_));
    EXPECT_TRUE(fullScreen_(window_, SHFS_HIDESIPBUTTON));
    EXPECT_FALSE(GetWindowLongW(button_, GWL_STYLE) & WS_VISIBLE);
    EXPECT_TRUE(fullScreen_(window_, SHFS_HIDETASKBAR));
    EXPECT_FALSE(GetWindowLongW(button_, GWL_STYLE) & WS_VISIBLE) << "other flags leave the button alone";
    EXPECT_TRUE(fullScreen_(window_, SHFS_SHOWSIPBUTTON));
    EXPECT_TRUE(GetWindowLongW(button_, GWL_STYLE) & WS_VISIBLE);
}

}  // namespace
