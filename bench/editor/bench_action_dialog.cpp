// The action dialog opened again as the item editor's Add opens it (an
// empty action, so the kind used last): from the call that opens it until
// it has been shown, painted whole and closed. Two floors beside it: the
// one Wine sets for any dialog of the editor, a bare top-level window of the
// same size and style created, activated, painted and destroyed; and the
// dialog's own kept window shown, activated, painted whole and hidden with
// its controls as they are (nothing filled anew). Goal: within 2 times
// the bare window. Beside them, by stage: openings that change the kind (a
// program, the Start Menu tree, the applet list), and a bare window kept
// hidden and shown, activated, painted and hidden again. And the dialog's
// first opening of the run as the editor gives it: its window made ahead at
// idle (after the applets' background read, kept on disk in the bench's
// temporary folder), then opened. Goal: within 1.5 times the reopen. And
// the dialog's child windows, the lever of its reopen: each costs Wine
// time whenever the dialog is shown.
#include "BenchClock.h"
#include "DialogBench.h"

#include "AppletCache.h"
#include "Settings.h"
#include "dialogs/ActionDialog.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using namespace dialog_bench;

double OpenPaintClose(TStatus& status, const std::wstring& text) {
    PaintWatch& watch = Watch();
    watch.Rearm();
    std::wstring action = text;
    const double start = Now();
    EditAction(nullptr, status, action);
    const double took = Now() - start;
    return watch.sawPaint ? took : 1e30;
}

const wchar_t kFloorClass[] = L"qopBenchActionFloor";

// The bare window: the dialog's style and size, nothing inside.
HWND MakeBareWindow() {
    return MakeDialogFloorWindow(kFloorClass);
}
HWND kept = nullptr;

// The kept bare window, shown, activated, painted and hidden.
double KeptFloor() { return ShownPaintedHidden(kept); }

double WindowFloor() { return MadePaintedDestroyed(MakeBareWindow); }

// The windows inside the dialog's kept window, at every depth (a list's
// header, a combo box's parts), and how many of them are shown: each costs
// Wine time whenever the dialog is shown.
struct ChildCount {
    int all = 0;
    int shown = 0;
};

BOOL CALLBACK CountChild(HWND child, LPARAM counting) {
    ChildCount& count = *reinterpret_cast<ChildCount*>(counting);
    ++count.all;
    if (GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) ++count.shown;
    return TRUE;
}

ChildCount ChildWindows(HWND dialog) {
    ChildCount count;
    if (dialog) EnumChildWindows(dialog, CountChild, reinterpret_cast<LPARAM>(&count));
    return count;
}

}  // namespace

int wmain() {
    StartBench(ICC_WIN95_CLASSES);
    if (!RegisterFloorClass(kFloorClass, DefWindowProcW, true)) return BenchExitCode();
    PaintWatch& watch = Watch();
    watch.paintedClass = watch.dialogClass = kActionDialogClass;
    watch.paintAll = true;
    if (!StartWatching()) {
        printf("the message hook could not be set\n");
        return 1;
    }
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder = self;
    folder.erase(folder.find_last_of(L"\\/") + 1);
    TStatus status;
    status.Run = folder;

    // As the editor does at idle after its first paint.
    wchar_t temporary[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temporary);
    AppletCache::SetDiskFile(std::wstring(temporary) + L"bench_action_dialog.apc");
    const double readStart = Now();
    AppletCache::StartRefresh(nullptr);
    AppletCache::FinishRefresh();
    const double read = Now() - readStart;
    const bool fromDisk = AppletCache::LastFill().diskRead;
    const double aheadStart = Now();
    MakeActionDialogAhead(nullptr, status);
    const double ahead = Now() - aheadStart;
    const double first = OpenPaintClose(status, L"");
    const std::wstring program = std::wstring(1, L'\x01') + L"\\Windows\\pword.exe" + L'\x01' + L'\x01' + L"1" +
                                 L'\x01' + L"0";
    const std::wstring startMenu = std::wstring(1, L'\x04') + L'\x01' + L'\x01' + L"0" + L'\x01' + L"0";
    const std::wstring applet = std::wstring(1, L'\x05') + L"x" + L'\x01' + L"x.cpl" + L'\x01' + L"0" + L'\x01' +
                                L"0" + L'\x01' + L"0";
    // The measures take turns round by round, so that a busy moment of the
    // machine slows all of them alike; each keeps its fastest round.
    const int rounds = 21;
    kept = MakeBareWindow();
    double again = 1e30, files = 1e30, tree = 1e30, applets = 1e30, bare = 1e30, keptBare = 1e30;
    double keptDialog = 1e30;
    ChildCount children;
    for (int r = 0; r < rounds; ++r) {
        files = std::min(files, OpenPaintClose(status, program));
        again = std::min(again, OpenPaintClose(status, L""));
        // Right after the measured opening, so that the kept window shows
        // the same kind's controls that opening showed.
        keptDialog = std::min(keptDialog, KeptDialogFloor(kActionDialogClass));
        if (r == 0) children = ChildWindows(FindWindowW(kActionDialogClass, nullptr));
        tree = std::min(tree, OpenPaintClose(status, startMenu));
        applets = std::min(applets, OpenPaintClose(status, applet));
        bare = std::min(bare, WindowFloor());
        keptBare = std::min(keptBare, KeptFloor());
    }
    DestroyWindow(kept);
    StopWatching();
    printf("applets in the cache: %zu\n", AppletCache::Entries().size());
    AppletCache::Free();
    printf("at idle: the applets' background read (%s): %.2f ms; the dialog made ahead, hidden: %.2f ms\n",
           fromDisk ? "the list on disk matched" : "every file read", read * 1000, ahead * 1000);
    printf("first opening (made ahead), shown, painted, closed: %.2f ms\n", first * 1000);
    printf("opening again on a program, after the applet list: %.2f ms (%.2fx bare window)\n", files * 1000,
           Ratio(files, bare));
    printf("opening again with the Start Menu tree: %.2f ms (%.2fx bare window)\n", tree * 1000, Ratio(tree, bare));
    printf("opening again with the applet list: %.2f ms (%.2fx bare window)\n", applets * 1000, Ratio(applets, bare));
    printf("the dialog's child windows, every level: %d, of them shown on an empty action after a program: %d\n",
           children.all, children.shown);
    printf("opening again on an empty action, shown, painted, closed: %.2f ms\n", again * 1000);
    printf("floor: bare window of the dialog's size created, activated, painted, destroyed: %.2f ms\n", bare * 1000);
    printf("stage: that window kept, shown, activated, painted, hidden: %.2f ms\n", keptBare * 1000);
    printf("floor: the dialog's own kept window, controls left as they are, shown, activated, painted, hidden: "
           "%.2f ms (%.2fx bare window)\n",
           keptDialog * 1000, Ratio(keptDialog, bare));
    printf("opening again on an empty action / the dialog's own kept window: %.2fx\n", Ratio(again, keptDialog));
    const double firstRatio = Ratio(first, again);
    GoalLine(firstRatio <= 1.5,
             "action dialog's first opening (made ahead at idle) / its opening again on an empty action: %.2fx (goal "
             "within 1.5x)",
             firstRatio);
    const double ratio = Ratio(again, bare);
    GoalLine(ratio <= 2.0,
             "action dialog opened again on an empty action, shown, painted, closed / floor of a bare window made, "
             "painted, destroyed: %.2fx (goal within 2x)",
             ratio);
    return BenchExitCode();
}
