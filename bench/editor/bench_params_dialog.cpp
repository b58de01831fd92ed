// The two parameters dialogs opened again (their windows are kept): from the
// call that opens one until it has been shown, activated, painted whole and
// closed. Two floors beside each: the one Wine sets for any dialog of the
// editor, a bare top-level window of the same size and style created,
// activated, painted and destroyed; and the dialog's own kept window shown,
// activated, painted whole and hidden with its controls as they are
// (nothing filled anew). Goal: each within 1.5 times the bare window.
// Beside them: the first openings of the run (which make the windows), and
// a bare window kept hidden and shown, activated, painted and hidden again.
#include "BenchClock.h"
#include "DialogBench.h"

#include "dialogs/ItemParamsDialog.h"
#include "dialogs/LauncherParamsDialog.h"

#include "Records.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace dialog_bench;

Params* MakeParams() {
    auto* p = static_cast<Params*>(calloc(1, sizeof(Params)));
    p->indentLeft = p->indentTop = p->indentRight = p->indentBottom = 4;
    p->tabFontSize = 9.0f;
    p->tabFillActive = {0, 0, 0, 0xCC};
    p->tabFillInactive = {0, 0, 0, 0xB3};
    p->tabFlags = 7;
    p->tabThemeColors = 0x3F;
    p->tabWidth = 33;
    p->tabHeight = 34;
    p->tabIconWidth = 32;
    p->tabIconHeight = 32;
    p->tabCornerRadius = 4;
    p->tabFrameWidth = 1;
    p->tabFontStyle = 1;
    p->itemFontSize = 7.0f;
    p->itemFill = {0, 0, 0, 0xFF};
    p->itemFillPressed = {0xFF, 0xFF, 0xFF, 0xB3};
    p->itemFlags = 2;
    p->itemThemeColors = 0x39;
    p->itemCornerRadius = 3;
    return p;
}

double OpenPaintClose(bool launcherHalf, Params& params) {
    PaintWatch& watch = Watch();
    watch.Rearm();
    watch.paintedClass = watch.dialogClass = launcherHalf ? kLauncherParamsDialogClass : kItemParamsDialogClass;
    const double start = Now();
    if (launcherHalf)
        EditLauncherParams(nullptr, params);
    else
        EditItemParams(nullptr, params);
    const double took = Now() - start;
    return watch.sawPaint ? took : 1e30;
}

const wchar_t kFloorClass[] = L"qopBenchParamsFloor";

HWND MakeBareWindow() {
    return MakeDialogFloorWindow(kFloorClass);
}

// The bare window: the dialogs' style and size, nothing inside.
double WindowFloor() { return MadePaintedDestroyed(MakeBareWindow); }

// That window kept, shown, activated, painted and hidden.
HWND kept = nullptr;
double KeptFloor() { return ShownPaintedHidden(kept); }

}  // namespace

int wmain() {
    StartBench(ICC_WIN95_CLASSES);
    if (!RegisterFloorClass(kFloorClass, DefWindowProcW, true)) return BenchExitCode();
    Watch().paintAll = true;
    if (!StartWatching()) {
        printf("the message hook could not be set\n");
        return 1;
    }
    Params* params = MakeParams();
    const double firstLauncher = OpenPaintClose(true, *params);
    const double firstItem = OpenPaintClose(false, *params);
    kept = MakeBareWindow();
    // The measures take turns round by round, so that a busy moment of the
    // machine slows all of them alike; each keeps its fastest round.
    const int rounds = 21;
    double launcher = 1e30, item = 1e30, bare = 1e30, keptBare = 1e30, keptLauncher = 1e30, keptItem = 1e30;
    for (int r = 0; r < rounds; ++r) {
        launcher = std::min(launcher, OpenPaintClose(true, *params));
        item = std::min(item, OpenPaintClose(false, *params));
        bare = std::min(bare, WindowFloor());
        keptBare = std::min(keptBare, KeptFloor());
        keptLauncher = std::min(keptLauncher, KeptDialogFloor(kLauncherParamsDialogClass));
        keptItem = std::min(keptItem, KeptDialogFloor(kItemParamsDialogClass));
    }
    DestroyWindow(kept);
    StopWatching();
    FreeParams(&params);
    printf("launcher parameters, first opening (window made), shown, painted, closed: %.2f ms\n", firstLauncher * 1000);
    printf("item parameters, first opening (window made), shown, painted, closed: %.2f ms\n", firstItem * 1000);
    printf("launcher parameters opened again, shown, painted, closed: %.2f ms\n", launcher * 1000);
    printf("item parameters opened again, shown, painted, closed: %.2f ms\n", item * 1000);
    printf("floor: bare window of the dialogs' size created, activated, painted, destroyed: %.2f ms\n", bare * 1000);
    printf("stage: that window kept, shown, activated, painted, hidden: %.2f ms\n", keptBare * 1000);
    printf("floor: the launcher parameters' own kept window, controls left as they are, shown, activated, painted, "
           "hidden: %.2f ms (%.2fx bare window)\n",
           keptLauncher * 1000, Ratio(keptLauncher, bare));
    printf("floor: the item parameters' own kept window, controls left as they are, shown, activated, painted, "
           "hidden: %.2f ms (%.2fx bare window)\n",
           keptItem * 1000, Ratio(keptItem, bare));
    printf("launcher parameters opened again / their own kept window: %.2fx\n", Ratio(launcher, keptLauncher));
    printf("item parameters opened again / their own kept window: %.2fx\n", Ratio(item, keptItem));
    const double itemRatio = Ratio(item, bare);
    GoalLine(itemRatio <= 1.5,
             "item parameters opened again, shown, painted, closed / floor of a bare window made, painted, "
             "destroyed: %.2fx (goal within 1.5x)",
             itemRatio);
    const double ratio = Ratio(launcher, bare);
    GoalLine(ratio <= 1.5,
             "launcher parameters opened again, shown, painted, closed / floor of a bare window made, painted, "
             "destroyed: %.2fx (goal within 1.5x)",
             ratio);
    return BenchExitCode();
}
