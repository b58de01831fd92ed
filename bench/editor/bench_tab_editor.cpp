// The tab editor opened again (its window is kept) on a tab with a caption
// and a 32 x 32 picture: from the call that opens it until it has been
// shown, activated, painted whole and closed. Two floors beside it: the one
// Wine sets for any dialog of the editor, a bare top-level window of the
// same size and style created, activated, painted and destroyed; and the
// dialog's own kept window shown, activated, painted whole and hidden with
// its controls as they are (nothing filled anew). Goal: within 2 times the
// bare window. And its first opening of the run as the editor gives it: its
// window made ahead at idle, then opened. Goal: within 1.5 times its
// reopen. Beside them: how many windows the dialog holds, and what any new
// window's first showing costs over its next one.
#include "BenchClock.h"
#include "DialogBench.h"

#include "Settings.h"
#include "dialogs/TabEditorDialog.h"

#include "Dib.h"
#include "Records.h"
#include "Strings.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using namespace dialog_bench;

constexpr int kPicture = 32;

double OpenPaintClose(TStatus& status, Tab* tab) {
    PaintWatch& watch = Watch();
    watch.Rearm();
    const double start = Now();
    EditTab(nullptr, status, tab, kPicture, kPicture);
    const double took = Now() - start;
    return watch.sawPaint ? took : 1e30;
}

// A tab as the editor gives one: shown, a caption, an opaque picture.
Tab* MakeTab() {
    Tab* tab = NewTab();
    if (!tab) return nullptr;
    tab->flags = TAB_SHOWN;
    SetStr(&tab->caption, L"Programs");
    tab->image = NewDIB(kPicture, kPicture, 32);
    if (tab->image && tab->image->bits) {
        auto* pixels = reinterpret_cast<uint32_t*>(tab->image->bits);
        std::fill(pixels, pixels + kPicture * kPicture, 0xFF3060C0u);
    }
    return tab;
}

const wchar_t kFloorClass[] = L"qopBenchTabEditorFloor";

HWND MakeBareWindow() { return MakeDialogFloorWindow(kFloorClass); }

// The bare window: the dialog's style and size, nothing inside.
double WindowFloor() { return MadePaintedDestroyed(MakeBareWindow); }


}  // namespace

int wmain() {
    StartBench(ICC_WIN95_CLASSES);
    if (!RegisterFloorClass(kFloorClass, DefWindowProcW, true)) return BenchExitCode();
    PaintWatch& watch = Watch();
    watch.paintedClass = watch.dialogClass = kTabEditorDialogClass;
    watch.paintAll = true;
    if (!StartWatching()) {
        printf("the message hook could not be set\n");
        return 1;
    }
    TStatus status;
    Tab* tab = MakeTab();
    if (!tab || !tab->image) {
        printf("the tab could not be made\n");
        return 1;
    }
    // The editor's own window is on the screen before it makes its dialogs
    // ahead: what a program pays for its first window is paid here.
    BareShowings(MakeBareWindow);
    // As the editor does at idle after its first paint.
    const double aheadStart = Now();
    MakeTabEditorAhead(nullptr, status);
    const double ahead = Now() - aheadStart;
    const double first = OpenPaintClose(status, tab);
    HWND dialog = FindWindowW(kTabEditorDialogClass, nullptr);
    const int windows = dialog ? CountWindowsBelow(dialog) : -1;
    // The measures take turns round by round, so that a busy moment of the
    // machine slows all of them alike; each keeps its fastest round.
    const int rounds = 21;
    double again = 1e30, bare = 1e30, keptDialog = 1e30;
    Showings bareShowings;
    for (int r = 0; r < rounds; ++r) {
        const Showings showings = BareShowings(MakeBareWindow);
        bareShowings.first = std::min(bareShowings.first, showings.first);
        bareShowings.again = std::min(bareShowings.again, showings.again);
        again = std::min(again, OpenPaintClose(status, tab));
        bare = std::min(bare, WindowFloor());
        keptDialog = std::min(keptDialog, KeptDialogFloor(kTabEditorDialogClass));
    }
    StopWatching();
    FreeTab(tab);
    printf("windows inside the tab editor (EnumChildWindows): %d\n", windows);
    printf("at idle: the tab editor made ahead, hidden: %.2f ms\n", ahead * 1000);
    printf("first opening (made ahead), shown, painted, closed: %.2f ms\n", first * 1000);
    printf("opening again, shown, painted, closed: %.2f ms\n", again * 1000);
    printf("floor: bare window of the dialog's size created, activated, painted, destroyed: %.2f ms\n", bare * 1000);
    printf("floor: the dialog's own kept window, controls left as they are, shown, activated, painted, hidden: "
           "%.2f ms (%.2fx bare window)\n",
           keptDialog * 1000, Ratio(keptDialog, bare));
    printf("opening again / the dialog's own kept window: %.2fx\n", Ratio(again, keptDialog));
    printf("stage: a new bare window's first showing (shown, activated, painted, hidden): %.2f ms; its next: %.2f ms "
           "(%.2fx)\n",
           bareShowings.first * 1000, bareShowings.again * 1000, Ratio(bareShowings.first, bareShowings.again));
    const double firstRatio = Ratio(first, again);
    GoalLine(firstRatio <= 1.5,
             "tab editor's first opening (made ahead at idle) / its opening again: %.2fx (goal within 1.5x; a bare "
             "window's first showing / its next beside: %.2fx)",
             firstRatio, Ratio(bareShowings.first, bareShowings.again));
    const double ratio = Ratio(again, bare);
    GoalLine(ratio <= 2.0,
             "tab editor opened again, shown, painted, closed / floor of a bare window made, painted, destroyed: "
             "%.2fx (goal within 2x; floor beside: %.2fx)",
             ratio, Ratio(keptDialog, bare));
    return BenchExitCode();
}
