// A double tap on a dialog's Ok: the first tap closes the dialog, and the
// second, landing where the editor's File soft key now shows, must not open
// the File menu. A tap on the File key a little further away still does,
// so the check below sees menus when they open.
#include "MainWindowFixture.h"

#include "StylusTap.h"

#include "MainCommands.h"
#include "dialogs/OptionsDialog.h"

#include "aygshell.h"

#include <string>

using namespace mainwindow_test;

namespace {

constexpr WORD kMarkerKey = VK_F24;
constexpr UINT_PTR kEndMenuTimer = 0x7a11;

// A key after the taps: input comes in its order, so once the key arrives
// every tap before it has been handled (a menu that opens takes the key).
void PressMarker() {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = kMarkerKey;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

// The left soft key's middle, on the screen, of the bar of `window`.
POINT LeftSoftKey(HWND window) {
    HWND bar = SHFindMenuBar(window);
    RECT client = {};
    GetClientRect(bar, &client);
    POINT at = {client.right / 4, client.bottom / 2};
    ClientToScreen(bar, &at);
    return at;
}

// Counts the menus that open on this thread and closes each at once.
class MenuWatch {
  public:
    MenuWatch() {
        Current() = this;
        hook_ = SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId());
    }
    ~MenuWatch() {
        if (hook_) UnhookWindowsHookEx(hook_);
        Current() = nullptr;
    }
    MenuWatch(const MenuWatch&) = delete;
    MenuWatch& operator=(const MenuWatch&) = delete;
    bool hooked() const { return hook_ != nullptr; }
    int opened() const { return opened_; }

  private:
    static MenuWatch*& Current() {
        static MenuWatch* current = nullptr;
        return current;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && call->message == WM_ENTERMENULOOP && Current()) {
            ++Current()->opened_;
            SetTimer(nullptr, kEndMenuTimer, 10, [](HWND, UINT, UINT_PTR timer, DWORD) WINAPI {
                KillTimer(nullptr, timer);
                EndMenu();
            });
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK hook_ = nullptr;
    int opened_ = 0;
};

// Handles this thread's messages until `done` says so or, when a marker
// was pressed, its release arrives; false when neither comes within a long
// while.
template <typename Done> bool PumpUntil(Done done, DWORD limit = 15000) {
    const DWORD start = GetTickCount();
    MSG message;
    while (GetTickCount() - start < limit) {
        if (done()) return true;
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            continue;
        }
        if (message.message == WM_KEYUP && message.wParam == kMarkerKey) return true;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return false;
}

// The system's double-click time, long for the test so that a loaded
// machine cannot part the two taps of a double tap; put back afterwards.
class LongDoubleClick {
  public:
    LongDoubleClick() : saved_(GetDoubleClickTime()) { SetDoubleClickTime(5000); }
    ~LongDoubleClick() { SetDoubleClickTime(saved_); }
    LongDoubleClick(const LongDoubleClick&) = delete;
    LongDoubleClick& operator=(const LongDoubleClick&) = delete;

  private:
    UINT saved_;
};

class TapThroughTest : public MainWindowTest {};

TEST_F(TapThroughTest, TheSecondTapOfADoubleTapOnOkDoesNotOpenTheMenuBeneath) {
    Open();
    const LongDoubleClick longer;
    MenuWatch menus;
    ASSERT_TRUE(menus.hooked());
    POINT ok = {};
    bool tapped = false;
    // The first tap, from inside the dialog's loop once it shows in front,
    // painted; should it not close the dialog, the dialog is cancelled after
    // a long while so that the test fails instead of waiting for ever.
    struct Tapper {
        static Tapper*& Current() {
            static Tapper* current = nullptr;
            return current;
        }
        POINT* ok;
        bool* tapped;
        DWORD since;
        DWORD tappedAt;
        bool gaveUp;
    } tapper = {&ok, &tapped, GetTickCount(), 0, false};
    Tapper::Current() = &tapper;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) WINAPI {
        Tapper* t = Tapper::Current();
        HWND dialog = FindWindowW(kOptionsDialogClass, nullptr);
        if (!t || !dialog || !IsWindowVisible(dialog)) return;
        if (GetTickCount() - t->since > 20000) {
            if (!t->gaveUp) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            t->gaveUp = true;
            return;
        }
        if (GetForegroundWindow() != dialog || GetUpdateRect(dialog, nullptr, FALSE) || !SHFindMenuBar(dialog))
            return;
        // A busy machine may lose a tap, as a device may: the user taps again
        // when nothing happened for a while.
        if (*t->tapped && GetTickCount() - t->tappedAt < 3000) return;
        *t->tapped = true;
        t->tappedAt = GetTickCount();
        *t->ok = LeftSoftKey(dialog);
        StylusTapAt(*t->ok);
    });
    Command(kCmdOptions);
    KillTimer(nullptr, timer);
    Tapper::Current() = nullptr;
    ASSERT_FALSE(tapper.gaveUp) << "the tap on Ok did not close the dialog";
    ASSERT_TRUE(tapped) << "the options dialog did not show";
    HWND dialog = FindWindowW(kOptionsDialogClass, nullptr);
    ASSERT_FALSE(dialog && IsWindowVisible(dialog)) << "the tap on Ok did not close the dialog";
    // Where Ok was, the editor's soft-key bar shows now.
    ASSERT_EQ(WindowFromPoint(ok), SHFindMenuBar(application_)) << "the editor's soft keys are not beneath Ok";

    StylusTapAt(ok);
    PressMarker();
    ASSERT_TRUE(PumpUntil([&] { return menus.opened() > 0; }));
    EXPECT_EQ(menus.opened(), 0) << "the second tap of the double tap opened the menu beneath";

    // Further away than a double tap wanders, the File key opens its menu.
    POINT aside = ok;
    aside.x += 12 * GetSystemMetrics(SM_CXDOUBLECLK);
    // (A busy machine may lose a tap: tapped again when nothing happened.)
    bool opened = false;
    for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
        StylusTapAt(aside);
        opened = PumpUntil([&] { return menus.opened() == 1; }, 3000);
    }
    EXPECT_TRUE(opened) << "a tap on the File key away from where Ok was opened no menu";
}

}  // namespace
