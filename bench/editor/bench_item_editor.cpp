// The item editor opened again (its object made at the first opening and
// kept): from the call that opens it on a shortcut with a picture and four
// actions, through the end of its whole first paint (every control), to its
// return after Cancel. Two floors beside it: a bare top-level window of the
// same size created, activated, painted and destroyed; and the editor's own
// kept window shown, activated, painted whole and hidden with its controls
// as they are (nothing filled anew). Goal: within 2 times the bare
// window. And the first opening of the run as the editor gives it: the
// window made ahead, hidden, as the editor does at idle, then opened. Goal:
// within 1.5 times the reopen. Wine costs each child window time at every
// showing, so the dialog's count of child windows (every level) is printed
// beside. The stages beside it: the same bare window holding the editor's
// kinds of controls only (edit boxes, buttons, a list box with its rows,
// the tool bar and the up-down) made, painted and destroyed, and the same
// made once and kept, shown, painted and hidden; the window with the
// soft-key bar alone; and the opening's own stages: filling the kept form,
// the first paint of the action rows, and the whole paint.
#include "BenchClock.h"
#include "DialogBench.h"

#include "Settings.h"
#include "dialogs/ItemEditorDialog.h"

#include "Dib.h"
#include "Records.h"
#include "Strings.h"
#include "aygshell.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using namespace dialog_bench;

double shownAt = 0;
HHOOK showHook = nullptr;

// The moment the dialog's window is shown: its controls are filled by then.
LRESULT CALLBACK WatchShow(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (call->message == WM_SHOWWINDOW && call->wParam && shownAt == 0) {
            wchar_t name[64] = {};
            GetClassNameW(call->hwnd, name, 64);
            if (lstrcmpW(name, kItemEditorDialogClass) == 0) shownAt = Now();
        }
    }
    return CallNextHookEx(showHook, code, wParam, lParam);
}

std::wstring Actions() {
    const wchar_t f = L'\x0001', s = L'\x0002';
    std::wstring list;
    list += std::wstring(1, f) + L"\\Windows\\calc.exe" + f + L"-x" + f + L"0" + f + L"5" + s;
    list += std::wstring(1, L'\x0003') + L"8" + f + L"Hello" + f + L"0" + s;
    list += std::wstring(1, L'\x0004') + L"\\Windows\\Start Menu\\Word.lnk" + f + f + L"1" + f + L"0" + s;
    list += std::wstring(1, L'\x0005') + L"Sound" + f + L"cplmain.cpl" + f + L"3" + f + L"0" + f + L"0" + s;
    return list;
}

// Seconds from the call to its return, with the stages on the way.
struct Stages {
    double filled = 1e30;      // the call to the window's showing
    double painted = 1e30;     // the call to the end of the rows' first paint
    double allPainted = 1e30;  // the call to the end of the whole paint
};

double OpenPaintClose(TStatus& status, Item* item, const Params& params, Stages* stages) {
    PaintWatch& watch = Watch();
    watch.Rearm();
    shownAt = 0;
    const double start = Now();
    EditItem(nullptr, status, item, params);
    const double end = Now();
    if (shownAt > 0) stages->filled = shownAt - start;
    if (watch.paintedAt > 0) stages->painted = watch.paintedAt - start;
    if (watch.allPaintedAt > 0) stages->allPainted = watch.allPaintedAt - start;
    return watch.allPaintedAt > 0 ? end - start : 1e30;
}

const wchar_t kFloorClass[] = L"qopBenchItemFloor";

enum class Floor { Bare, SoftKeys, Controls };

HWND MakeFloorWindow(Floor floor);

// A top-level window of the screen's size, with what `floor` adds, from
// creation to its destruction after the first paint.
double WindowFloor(Floor floor) {
    return MadePaintedDestroyed([floor] { return MakeFloorWindow(floor); });
}

// The same window with the editor's kinds of controls made once and kept:
// shown, activated, painted and hidden again, as the kept dialog is.
double KeptWindowFloor(HWND window) { return ShownPaintedHidden(window); }

HWND MakeFloorWindow(Floor floor) {
    HWND window = MakeScreenWindow(kFloorClass, 0, WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN, L"qopLauncher");
    if (!window) return nullptr;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (floor == Floor::SoftKeys || floor == Floor::Controls) {
        SHMENUBARINFO bar = {};
        bar.cbSize = sizeof(bar);
        bar.hwndParent = window;
        bar.keys[SHMB_LEFT_KEY] = {L"Ok", IDOK, nullptr};
        bar.keys[SHMB_RIGHT_KEY] = {L"Cancel", IDCANCEL, nullptr};
        SHCreateMenuBar(&bar);
    }
    if (floor == Floor::Controls) {
        RECT client;
        GetClientRect(window, &client);
        auto child = [&](const wchar_t* cls, DWORD style, int x, int y, int w, int h) {
            return CreateWindowExW(0, cls, L"40", WS_CHILD | WS_VISIBLE | style, x, y, w, h, window, nullptr,
                                   instance, nullptr);
        };
        for (int i = 0; i < 4; ++i) child(L"EDIT", WS_BORDER | ES_NUMBER, 100 + (i % 2) * 60, 4 + (i / 2) * 60, 40, 20);
        child(L"BUTTON", BS_PUSHBUTTON, 60, 28, 35, 20);
        child(L"BUTTON", BS_PUSHBUTTON, 100, 28, 35, 20);
        child(L"EDIT", WS_BORDER, 60, 64, client.right - 64, 20);
        HWND list = child(L"LISTBOX", WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0, 110, client.right, client.bottom - 170);
        for (int row = 0; row < 4; ++row) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"calc.exe"));
        HWND tools = child(TOOLBARCLASSNAMEW, TBSTYLE_FLAT | CCS_NOPARENTALIGN | CCS_NORESIZE, 0,
                           client.bottom - 56, client.right - 20, 25);
        SendMessageW(tools, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        child(UPDOWN_CLASSW, 0, client.right - 20, client.bottom - 56, 20, 25);
    }
    return window;
}

}  // namespace

int main() {
    StartBench(ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS);
    if (!RegisterFloorClass(kFloorClass)) return BenchExitCode();
    // Once the action list's first paint has been taken from the queue, a
    // message to this thread follows it; when that one is taken the rows
    // are painted, every control still waiting is painted, and the dialog
    // is cancelled.
    PaintWatch& watch = Watch();
    watch.paintedId = kItemListActions;
    watch.dialogClass = kItemEditorDialogClass;
    watch.paintAll = true;
    const bool watching = StartWatching();
    showHook = SetWindowsHookExW(WH_CALLWNDPROC, WatchShow, nullptr, GetCurrentThreadId());
    if (!watching || !showHook) {
        printf("the message hook could not be set\n");
        return 1;
    }

    TStatus status;
    Params params = {};
    params.itemFlags = ITEM_FLAGS_CAPTIONS;
    Item* item = NewItem();
    item->width = 40;
    item->height = 44;
    item->icon = NewDIB(32, 32, 32);
    SetStr(&item->caption, L"Calculator");
    SetStr(&item->action, Actions().c_str());

    // As the editor does at idle after its first paint: the dialog's object,
    // its glyph strip, row font and hidden window made ahead.
    const double aheadStart = Now();
    MakeItemEditorAhead(nullptr, status, params);
    const double ahead = Now() - aheadStart;
    Stages firstStages;
    const double first = OpenPaintClose(status, item, params, &firstStages);
    const int children = CountWindowsBelow(FindWindowW(kItemEditorDialogClass, nullptr));
    HWND kept = MakeFloorWindow(Floor::Controls);

    // The measures take turns round by round, so that a busy moment of the
    // machine slows all of them alike; each keeps its fastest round.
    const int rounds = 21;
    double again = 1e30, againFilled = 1e30, againPainted = 1e30, againAllPainted = 1e30;
    double bare = 1e30, softKeys = 1e30, controlsOnly = 1e30, keptControls = 1e30, keptDialog = 1e30;
    for (int r = 0; r < rounds; ++r) {
        Stages stages;
        again = std::min(again, OpenPaintClose(status, item, params, &stages));
        againFilled = std::min(againFilled, stages.filled);
        againPainted = std::min(againPainted, stages.painted);
        againAllPainted = std::min(againAllPainted, stages.allPainted);
        keptDialog = std::min(keptDialog, KeptDialogFloor(kItemEditorDialogClass));
        bare = std::min(bare, WindowFloor(Floor::Bare));
        softKeys = std::min(softKeys, WindowFloor(Floor::SoftKeys));
        controlsOnly = std::min(controlsOnly, WindowFloor(Floor::Controls));
        keptControls = std::min(keptControls, KeptWindowFloor(kept));
    }
    DestroyWindow(kept);
    UnhookWindowsHookEx(showHook);
    StopWatching();
    FreeItem(item);

    printf("the item editor's window holds %d child windows (every level)\n", children);
    printf("at idle: the dialog made ahead, hidden: %.2f ms\n", ahead * 1000);
    printf("first opening (made ahead), stages: filled %.2f ms, the rows' first paint %.2f ms, the whole first "
           "paint %.2f ms; to its return: %.2f ms\n",
           firstStages.filled * 1000, firstStages.painted * 1000, firstStages.allPainted * 1000, first * 1000);
    printf("opening again, stage: filled, up to the window's showing: %.2f ms\n", againFilled * 1000);
    printf("opening again, stage: open to the first paint of the action rows: %.2f ms\n", againPainted * 1000);
    printf("opening again, stage: open to the end of the whole paint: %.2f ms\n", againAllPainted * 1000);
    printf("opening again, shown, painted whole, closed: %.2f ms\n", again * 1000);
    printf("floor: bare window of the screen's size, created, activated, painted, destroyed: %.2f ms\n", bare * 1000);
    printf("stage: that window with the soft-key bar: %.2f ms (%.2fx bare window)\n", softKeys * 1000,
           Ratio(softKeys, bare));
    printf("stage: that window with the soft-key bar and the editor's kinds of controls: %.2f ms (%.2fx bare "
           "window)\n",
           controlsOnly * 1000, Ratio(controlsOnly, bare));
    printf("stage: that window made once and kept, shown, activated, painted, hidden: %.2f ms (%.2fx bare window)\n",
           keptControls * 1000, Ratio(keptControls, bare));
    printf("floor: the editor's own kept window, controls left as they are, shown, activated, painted, hidden: "
           "%.2f ms (%.2fx bare window)\n",
           keptDialog * 1000, Ratio(keptDialog, bare));
    printf("opening again / the editor's own kept window: %.2fx\n", Ratio(again, keptDialog));
    const double firstRatio = Ratio(first, again);
    GoalLine(firstRatio <= 1.5,
             "item editor's first opening (made ahead at idle) / its opening again: %.2fx (goal within 1.5x)",
             firstRatio);
    const double ratio = Ratio(again, bare);
    GoalLine(ratio <= 2.0,
             "item editor opened again, shown, painted whole, closed / floor of a bare window made, painted, "
             "destroyed: %.2fx (goal within 2x)",
             ratio);
    return BenchExitCode();
}
