// Apply chosen from the "Plugin" soft key's menu: the Today screen comes
// forward once the menu has ended, and stays in front. The soft-key bar, its
// menu and the editor are the real ones; the Today screen is a desktop window
// of the test's own in the test's thread, so that its activation happens
// inside the editor's call and its place among the menu's messages shows.
#include "MainWindowFixture.h"
#include "StylusTap.h"

#include "MainCommands.h"

#include "aygshell.h"

#include <string>
#include <vector>

using namespace mainwindow_test;

namespace {

// What the test's thread was sent, in order: the menu's loop starting and
// ending at the editor's window, and each window becoming the active one.
struct Recording {
    HWND editor = nullptr;
    HWND today = nullptr;
    std::vector<std::wstring> events;
};
Recording* g_recording = nullptr;

LRESULT CALLBACK RecordSent(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && g_recording) {
        const CWPSTRUCT& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
        Recording& r = *g_recording;
        if (sent.hwnd == r.editor && sent.message == WM_ENTERMENULOOP) r.events.push_back(L"menu opens");
        if (sent.hwnd == r.editor && sent.message == WM_EXITMENULOOP) r.events.push_back(L"menu ends");
        if (sent.message == WM_ACTIVATE && LOWORD(sent.wParam) != WA_INACTIVE) {
            if (sent.hwnd == r.editor) r.events.push_back(L"editor active");
            if (sent.hwnd == r.today) r.events.push_back(L"Today screen active");
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Records for its lifetime.
class SentRecorder {
  public:
    explicit SentRecorder(Recording& recording)
        : hook_(SetWindowsHookExW(WH_CALLWNDPROC, RecordSent, nullptr, GetCurrentThreadId())) {
        g_recording = &recording;
    }
    ~SentRecorder() {
        g_recording = nullptr;
        if (hook_) UnhookWindowsHookEx(hook_);
    }
    SentRecorder(const SentRecorder&) = delete;
    SentRecorder& operator=(const SentRecorder&) = delete;
    bool hooked() const { return hook_ != nullptr; }

  private:
    HHOOK hook_;
};

int g_reloads = 0;

LRESULT CALLBACK CountReloads(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LAUNCHER_RELOAD) g_reloads++;
    return DefWindowProcW(window, message, wParam, lParam);
}

// A visible Today screen: the desktop window with the plug-in's window in
// it, which counts the reload messages it is given.
class TodayScreen {
  public:
    TodayScreen() {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"DesktopExplorerWindow";
        RegisterClassW(&windowClass);
        windowClass.lpfnWndProc = CountReloads;
        windowClass.lpszClassName = L"qopLauncherTd";
        RegisterClassW(&windowClass);
        g_reloads = 0;
        desktop_ = CreateWindowExW(0, L"DesktopExplorerWindow", L"Desktop", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                   nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        plugin_ = CreateWindowExW(0, L"qopLauncherTd", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, desktop_, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    }
    ~TodayScreen() {
        DestroyWindow(desktop_);
        UnregisterClassW(L"qopLauncherTd", GetModuleHandleW(nullptr));
        UnregisterClassW(L"DesktopExplorerWindow", GetModuleHandleW(nullptr));
    }
    HWND desktop() const { return desktop_; }
    // The reload messages the plug-in's window was given since the last call.
    int TakeReloads() const {
        const int count = g_reloads;
        g_reloads = 0;
        return count;
    }

  private:
    HWND desktop_ = nullptr;
    HWND plugin_ = nullptr;
};

// What happens while the menu is open, from a timer that the menu's own
// loop runs.
enum class WhileOpen {
    TapApply,            // a tap on the Apply item, as a person does
    ApplyThenMenuEnds,   // the Apply command reaches the editor, then the menu is closed
};

struct MenuDriver {
    WhileOpen action;
    HWND editor;
    HMENU plugin;
};
MenuDriver* g_driver = nullptr;

constexpr UINT_PTR kDriveTimer = 1;
constexpr UINT_PTR kGuardTimer = 2;
// The Plugin menu: Soft-keys, separator, Install, Apply, ...
constexpr UINT kApplyPosition = 3;

void CALLBACK DriveMenu(HWND window, UINT, UINT_PTR timer, DWORD) {
    KillTimer(window, timer);
    if (timer == kGuardTimer || !g_driver) {
        // Whatever went wrong, the menu must not stay open for ever.
        EndMenu();
        return;
    }
    if (g_driver->action == WhileOpen::TapApply) {
        // No window: the rectangle is then the open menu's, on the screen.
        RECT item = {};
        if (!GetMenuItemRect(nullptr, g_driver->plugin, kApplyPosition, &item)) return;
        StylusTapAt({(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    } else {
        SendMessageW(g_driver->editor, WM_COMMAND, MAKEWPARAM(kCmdApply, 0), 0);
        EndMenu();
    }
}

class ApplyOrderTest : public MainWindowTest {
  protected:
    // Opens the Plugin menu with the right soft key, acts while it is open,
    // and records what follows until the editor is quiet again.
    std::vector<std::wstring> ApplyFromTheMenu(WhileOpen action) {
        Recording recording;
        recording.editor = application_;
        recording.today = today_.desktop();
        MenuDriver driver = {action, application_, form()->menus().plugin};
        g_driver = &driver;
        HWND bar = form()->softKeyBar();
        SetTimer(bar, kDriveTimer, 200, DriveMenu);
        SetTimer(bar, kGuardTimer, 5000, DriveMenu);
        {
            SentRecorder recorder(recording);
            EXPECT_TRUE(recorder.hooked());
            // The device's right soft-key button; the menu's loop runs inside.
            SendMessageW(bar, WM_KEYDOWN, VK_F2, 0);
            Pump(100);
        }
        KillTimer(bar, kGuardTimer);
        g_driver = nullptr;
        return recording.events;
    }

    TodayScreen today_;
};

TEST_F(ApplyOrderTest, TheTodayScreenComesForwardAfterTheMenuAndStaysInFront) {
    const struct {
        WhileOpen action;
        const char* name;
    } cases[] = {
        {WhileOpen::TapApply, "Apply tapped in the menu"},
        {WhileOpen::ApplyThenMenuEnds, "Apply arriving while the menu is still open"},
    };
    ASSERT_TRUE(RegisterPlugin(registration_));
    Open();
    ASSERT_EQ(GetMenuItemID(form()->menus().plugin, kApplyPosition), static_cast<UINT>(kCmdApply));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The editor in front, as when the user opens its menu.
        SetForegroundWindow(application_);
        Pump();
        ASSERT_EQ(GetForegroundWindow(), application_);
        ASSERT_EQ(GetMenuState(form()->menus().plugin, kCmdApply, MF_BYCOMMAND) & MF_GRAYED, 0u);

        const std::vector<std::wstring> events = ApplyFromTheMenu(c.action);
        const std::vector<std::wstring> expected = {L"menu opens", L"menu ends", L"Today screen active"};
        EXPECT_EQ(events, expected);
        EXPECT_EQ(today_.TakeReloads(), 1);
        EXPECT_EQ(GetForegroundWindow(), today_.desktop()) << "the Today screen is not in front";
    }
}

}  // namespace
