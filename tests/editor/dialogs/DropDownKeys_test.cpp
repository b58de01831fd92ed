// The keys of an open drop-down list of the action dialog move the choice
// inside the list and Enter takes it, as a user of a list expects: the
// dialog follows the new kind once the list has closed, and the keys never
// end the dialog on their way.
#include "DialogDriver.h"
#include "Settings.h"
#include "dialogs/ActionDialog.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

namespace {

using namespace dialog_drive;

// Waits up to 5 s for `done`.
template <typename Condition> bool WaitFor(Condition done) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > 5000) return false;
        Sleep(20);
    }
    return true;
}

// A message to a window of the dialog's thread, given up after a while: a
// dialog that a key has ended no longer answers while the test's thread
// waits for this one.
LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 1000, &answer)) return -1;
    return static_cast<LRESULT>(answer);
}

// Returns once the dialog's thread has handled every message posted to it
// before, and what handling those posted in turn (the characters a key
// gives, a command a key leads to): each round posts a mark behind what is
// queued and waits until the thread has taken it. The mark is a number on
// the last choice of `list`, which the dialog never reads. False when the
// thread stopped taking its messages (a dialog that ended).
bool Drain(HWND list) {
    const LRESULT last = Ask(list, CB_GETCOUNT) - 1;
    if (last < 0) return false;
    for (LPARAM round = 1; round <= 3; ++round) {
        const LPARAM mark = 0x5EED00 + round;
        PostMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(last), mark);
        if (!WaitFor([&] { return Ask(list, CB_GETITEMDATA, static_cast<WPARAM>(last)) == mark; })) return false;
    }
    return true;
}

// A key as the keyboard gives it to the window with the focus.
void Key(HWND dialog, WPARAM key) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    HWND focus = GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) ? info.hwndFocus : nullptr;
    PostMessageW(focus ? focus : dialog, WM_KEYDOWN, key, 1);
    PostMessageW(focus ? focus : dialog, WM_KEYUP, key, 0xC0000001);
}

TEST(DropDownKeys, TheArrowKeysMoveInTheOpenKindListAndEnterTakesTheKind) {
    std::atomic<bool> movedInTheList{false}, openAfterDown{false}, openAfterEnter{false}, closedAfterEnter{false},
        builtinShown{false};
    std::atomic<int> kindAfter{-1};
    TStatus status;
    std::wstring action;
    DialogDriver driver(
        kActionDialogClass,
        [&](HWND dialog) {
            HWND kinds = GetDlgItem(dialog, kActionComboKind);
            SendMessageW(kinds, CB_SETCURSEL, kActionExecFile, 0);
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kActionComboKind, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(kinds));
            // The list takes the focus and opens, as a tap on it does.
            SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(kinds), TRUE);
            SendMessageW(kinds, CB_SHOWDROPDOWN, TRUE, 0);
            const auto dropped = [&] { return Ask(kinds, CB_GETDROPPEDSTATE) > 0; };
            ASSERT_TRUE(WaitFor(dropped)) << "the list did not open";
            Key(dialog, VK_DOWN);
            // The choice moves to "Exec action" inside the open list, and the
            // list is still open once the key has been handled all through.
            movedInTheList = WaitFor([&] { return Ask(kinds, CB_GETCURSEL) == kActionBuiltin; });
            Drain(kinds);
            openAfterDown = dropped();
            Key(dialog, VK_RETURN);
            // Whatever Enter leads to has happened once the dialog's thread
            // has taken the marks behind it; an ended dialog takes none.
            Drain(kinds);
            openAfterEnter = IsWindowVisible(dialog) != FALSE;
            closedAfterEnter = Ask(kinds, CB_GETDROPPEDSTATE) == 0;
            kindAfter = static_cast<int>(Ask(kinds, CB_GETCURSEL));
            builtinShown = IsWindowVisible(GetDlgItem(dialog, kActionComboBuiltin)) != FALSE;
        },
        IDCANCEL, kActionComboKind);
    const bool ok = EditAction(nullptr, status, action);
    driver.Join();
    ASSERT_TRUE(driver.found());
    EXPECT_TRUE(movedInTheList) << "the down arrow did not move the choice";
    EXPECT_TRUE(openAfterDown) << "moving the choice closed the list";
    EXPECT_TRUE(openAfterEnter) << "Enter in the list ended the dialog";
    EXPECT_TRUE(closedAfterEnter) << "Enter did not close the list";
    EXPECT_FALSE(ok);
    EXPECT_EQ(kindAfter, kActionBuiltin);
    EXPECT_TRUE(builtinShown) << "the dialog did not follow the kind taken";
}

}  // namespace
