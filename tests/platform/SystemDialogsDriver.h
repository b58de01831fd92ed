// Finding, looking at and answering the device's message box and colour
// dialog from a second thread while the test's thread shows them.
#pragma once

#include "SystemDialogs.h"

#include "aygshell.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace sysdialogs_test {

inline constexpr wchar_t kTitle[] = L"qopLauncher";

// A message box or colour dialog of this process with `title` (any title
// for none), once shown.
struct Search {
    const wchar_t* title;
    HWND found = nullptr;
};

inline BOOL CALLBACK FindDialog(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[16] = {}, title[64] = {};
    GetClassNameW(window, className, 16);
    // Not GetWindowTextW, which would wait for the dialog's thread.
    InternalGetWindowText(window, title, 64);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) && lstrcmpW(className, L"#32770") == 0 &&
        (!search->title || lstrcmpW(title, search->title) == 0)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Runs `show` on this thread while a second thread waits for the dialog
// titled `title` and hands it to `act`, which must end it. When none comes
// within 20 s (`shown` false), a dialog of another title is answered so
// that the test ends; one that `act` leaves open is answered after 20 s
// more.
template <typename Result>
Result WithDialog(const wchar_t* title, std::function<Result()> show, std::function<void(HWND)> act,
                  bool* shown = nullptr) {
    std::atomic<bool> done{false};
    std::atomic<bool> acted{false};
    std::thread driver([&] {
        HWND dialog = nullptr;
        for (int i = 0; i < 2000 && !dialog && !done; ++i) {
            Search search{title};
            EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
            dialog = search.found;
            if (!dialog) Sleep(10);
        }
        if (!dialog) {
            Search other{nullptr};
            EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&other));
            if (other.found && !done)
                for (int answer : {IDCANCEL, IDNO, IDOK}) PostMessageW(other.found, WM_COMMAND, answer, 0);
            return;
        }
        acted = true;
        act(dialog);
        for (int i = 0; i < 2000 && !done && IsWindow(dialog); ++i) Sleep(10);
        // Any answer the dialog takes.
        if (!done && IsWindow(dialog))
            for (int answer : {IDCANCEL, IDNO, IDOK}) PostMessageW(dialog, WM_COMMAND, answer, 0);
    });
    const Result result = show();
    done = true;
    driver.join();
    if (shown) *shown = acted;
    return result;
}

inline RECT WindowRect(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

inline RECT ClientOnScreen(HWND window) {
    RECT rect = {};
    GetClientRect(window, &rect);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

inline bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom && inner.right > inner.left && inner.bottom > inner.top;
}

inline bool Overlap(const RECT& a, const RECT& b) {
    RECT common;
    return IntersectRect(&common, &a, &b) != FALSE;
}

inline std::string Show(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

inline std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

inline const RECT& Screen() {
    static const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return screen;
}

// The label of a soft key of `bar`, or "" for none.
inline std::wstring KeyText(HWND bar, int key) {
    wchar_t text[64] = {};
    if (SHGetSoftKeyText(bar, key, text, 64) < 0) return L"?";
    return text;
}

// Taps the soft key `key` of `bar` in its middle.
inline void TapKey(HWND bar, int key) {
    RECT client = {};
    GetClientRect(bar, &client);
    const int x = key == SHMB_LEFT_KEY ? client.right / 4 : client.right * 3 / 4;
    const LPARAM at = MAKELPARAM(x, client.bottom / 2);
    PostMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(bar, WM_LBUTTONUP, 0, at);
}

// The window of the dialog's thread that has the focus, or the dialog.
inline HWND FocusOf(HWND dialog) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) && info.hwndFocus &&
        (info.hwndFocus == dialog || IsChild(dialog, info.hwndFocus)))
        return info.hwndFocus;
    return dialog;
}

inline void PressKey(HWND dialog, UINT key) {
    HWND focus = FocusOf(dialog);
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
}

// An owner for the dialogs, as the editor's application window is, with a
// child to stand for a control the question is asked from.
class Owner {
  public:
    Owner() {
        window_ = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
        child_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, window_, nullptr, nullptr,
                                 nullptr);
    }
    ~Owner() { DestroyWindow(window_); }
    HWND window() const { return window_; }
    HWND child() const { return child_; }

  private:
    HWND window_ = nullptr;
    HWND child_ = nullptr;
};

// ---------------------------------------------------------------------------
// Message boxes

// What a box showed.
struct BoxSeen {
    bool shown = false;
    RECT window = {};
    RECT client = {};
    HWND owner = nullptr;
    bool ownerEnabled = true;
    DWORD exStyle = 0;
    // The text's control and the text wrapped to its width.
    bool hasText = false;
    bool scrolls = false;  // a read-only edit box that scrolls, for a text taller than the screen
    int lines = 0;         // ... its lines, and whether the last shows once it is scrolled to the end
    bool endShown = false;
    std::wstring text;
    RECT textCell = {};
    SIZE wrapped = {};
    // The icon.
    bool hasIcon = false;
    RECT icon = {};
    // The soft keys.
    HWND bar = nullptr;
    RECT barRect = {};
    std::wstring left, right;
    // Buttons in the box: their IDs, texts and places.
    std::vector<int> buttonIds;
    std::vector<std::wstring> buttonTexts;
    std::vector<RECT> buttons;
};

inline BOOL CALLBACK CollectButtons(HWND child, LPARAM parameter) {
    auto* seen = reinterpret_cast<BoxSeen*>(parameter);
    wchar_t className[16] = {}, text[64] = {};
    GetClassNameW(child, className, 16);
    if (lstrcmpiW(className, L"Button") != 0 || !IsWindowVisible(child)) return TRUE;
    GetWindowTextW(child, text, 64);
    seen->buttonIds.push_back(GetDlgCtrlID(child));
    seen->buttonTexts.push_back(text);
    seen->buttons.push_back(WindowRect(child));
    return TRUE;
}

inline BoxSeen LookAt(HWND box, HWND owner) {
    BoxSeen seen;
    seen.shown = true;
    seen.window = WindowRect(box);
    seen.client = ClientOnScreen(box);
    seen.owner = GetWindow(box, GW_OWNER);
    seen.ownerEnabled = owner ? IsWindowEnabled(owner) != FALSE : true;
    seen.exStyle = static_cast<DWORD>(GetWindowLongPtrW(box, GWL_EXSTYLE));
    if (HWND text = GetDlgItem(box, CE_MESSAGE_BOX_TEXT)) {
        seen.hasText = true;
        std::vector<wchar_t> buffer(GetWindowTextLengthW(text) + 1);
        GetWindowTextW(text, buffer.data(), static_cast<int>(buffer.size()));
        seen.text = buffer.data();
        wchar_t className[16] = {};
        GetClassNameW(text, className, 16);
        const LONG_PTR style = GetWindowLongPtrW(text, GWL_STYLE);
        seen.scrolls = lstrcmpiW(className, L"Edit") == 0 && (style & WS_VSCROLL) && (style & ES_READONLY);
        if (seen.scrolls) {
            seen.lines = static_cast<int>(SendMessageW(text, EM_GETLINECOUNT, 0, 0));
            SendMessageW(text, WM_VSCROLL, SB_BOTTOM, 0);
            // The last line's first character lies inside the box's room.
            const int last = static_cast<int>(SendMessageW(text, EM_LINEINDEX, seen.lines - 1, 0));
            const LRESULT at = SendMessageW(text, EM_POSFROMCHAR, last, 0);
            RECT room = {};
            SendMessageW(text, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
            const int y = static_cast<short>(HIWORD(at));
            seen.endShown = at != -1 && y >= room.top && y < room.bottom;
        }
        RECT inside = {};
        GetClientRect(text, &inside);
        // Wrapped at word breaks within the cell's width; a static control
        // of SS_EDITCONTROL also breaks a word too long for a line, as an
        // edit box does.
        const UINT breakWords = (style & SS_TYPEMASK) != SS_SIMPLE && (style & SS_EDITCONTROL) ? DT_EDITCONTROL : 0;
        HDC dc = GetDC(nullptr);
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(text, WM_GETFONT, 0, 0));
        HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
        RECT measured = {0, 0, inside.right, 0};
        DrawTextW(dc, seen.text.c_str(), static_cast<int>(seen.text.size()), &measured,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | breakWords);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        seen.wrapped = {measured.right - measured.left, measured.bottom - measured.top};
        // The cell's own room, less any frame.
        MapWindowPoints(text, nullptr, reinterpret_cast<POINT*>(&inside), 2);
        seen.textCell = inside;
    }
    if (HWND icon = GetDlgItem(box, CE_MESSAGE_BOX_ICON)) {
        seen.hasIcon = IsWindowVisible(icon) && SendMessageW(icon, STM_GETICON, 0, 0) != 0;
        seen.icon = WindowRect(icon);
    }
    if (HWND bar = SHFindMenuBar(box)) {
        seen.bar = bar;
        seen.barRect = WindowRect(bar);
        seen.left = KeyText(bar, SHMB_LEFT_KEY);
        seen.right = KeyText(bar, SHMB_RIGHT_KEY);
    }
    EnumChildWindows(box, CollectButtons, reinterpret_cast<LPARAM>(&seen));
    return seen;
}

// Everything a box shows lies on the screen and the answers are where the
// device puts them. A text that fits the screen is shown whole, wrapped; one
// that does not (`scrolls`) is in a box that scrolls to its end.
inline void ExpectFits(const BoxSeen& seen, const std::string& what, bool scrolls = false) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(Inside(seen.window, Screen())) << "box " << Show(seen.window) << " screen " << Show(Screen());
    EXPECT_EQ(seen.window.right - seen.window.left, Screen().right) << "the box is the screen's width";
    ASSERT_TRUE(seen.hasText);
    EXPECT_TRUE(Inside(seen.textCell, seen.client)) << "text " << Show(seen.textCell) << " box " << Show(seen.client);
    EXPECT_EQ(seen.scrolls, scrolls);
    if (scrolls) {
        EXPECT_TRUE(seen.endShown) << seen.lines << " lines";
    } else {
        EXPECT_LE(seen.wrapped.cx, seen.textCell.right - seen.textCell.left) << "the text is cut on the right";
        EXPECT_LE(seen.wrapped.cy, seen.textCell.bottom - seen.textCell.top) << "the text is cut at the bottom";
    }
    if (seen.hasIcon) {
        EXPECT_TRUE(Inside(seen.icon, seen.client)) << "icon " << Show(seen.icon);
        EXPECT_FALSE(Overlap(seen.icon, seen.textCell));
    }
    if (seen.bar) {
        EXPECT_TRUE(Inside(seen.barRect, seen.client)) << "soft keys " << Show(seen.barRect);
        EXPECT_LE(seen.textCell.bottom, seen.barRect.top);
        EXPECT_EQ(seen.barRect.bottom, seen.client.bottom) << "the soft keys lie along the box's bottom";
    }
    for (const RECT& button : seen.buttons) {
        EXPECT_TRUE(Inside(button, seen.client)) << "button " << Show(button);
        EXPECT_FALSE(Overlap(button, seen.textCell));
    }
}

}  // namespace sysdialogs_test
