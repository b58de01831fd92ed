// Enter and Escape in an open drop-down list of a dialog choose or close the
// list, as a user of a list expects; only with the list closed do they end
// the dialog.
#include "DialogDriver.h"
#include "Settings.h"
#include "dialogs/OptionsDialog.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

namespace {

using namespace dialog_drive;

// The language list of the options dialog, from the build's language files.
const wchar_t kLangPath[] = L"Lang\\";

struct KeyCase {
    const char* name;
    WPARAM key;
    int softKey;  // the soft key that then ends the dialog
};

class DropDownKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(DropDownKeys, AKeyInTheOpenListLeavesTheDialogOpen) {
    const KeyCase& c = GetParam();
    std::atomic<bool> openAfterKey{false};
    std::atomic<bool> listClosed{false};
    TStatus status;
    DialogDriver driver(
        kOptionsDialogClass,
        [&](HWND dialog) {
            HWND list = GetDlgItem(dialog, kComboLanguage);
            // A tap on the list's arrow opens it and gives it the focus.
            const RECT box = ControlRect(dialog, kComboLanguage);
            POINT arrow = {box.right - 4, (box.top + box.bottom) / 2};
            MapWindowPoints(dialog, list, &arrow, 1);
            PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(arrow.x, arrow.y));
            PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(arrow.x, arrow.y));
            Settle(dialog);
            ASSERT_TRUE(SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0)) << "the list did not open";
            HWND focus = nullptr;
            GUITHREADINFO info = {sizeof(info)};
            if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info)) focus = info.hwndFocus;
            // A choice moved in the list first, then the key.
            PostMessageW(focus ? focus : list, WM_KEYDOWN, VK_HOME, 1);
            PostMessageW(focus ? focus : list, WM_KEYUP, VK_HOME, 0xC0000001);
            PostMessageW(focus ? focus : list, WM_KEYDOWN, c.key, 1);
            PostMessageW(focus ? focus : list, WM_KEYUP, c.key, 0xC0000001);
            Settle(dialog);
            openAfterKey = IsWindowVisible(dialog) != FALSE;
            listClosed = SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) == 0;
        },
        c.softKey);
    EditOptions(nullptr, status, kLangPath);
    driver.Join();
    ASSERT_TRUE(driver.found());
    EXPECT_TRUE(openAfterKey) << "the key ended the dialog instead of the list";
    EXPECT_TRUE(listClosed) << "the key did not close the list";
}

INSTANTIATE_TEST_SUITE_P(EnterAndEscape, DropDownKeys,
                         testing::Values(KeyCase{"Enter", VK_RETURN, IDOK}, KeyCase{"Escape", VK_ESCAPE, IDCANCEL}),
                         [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
