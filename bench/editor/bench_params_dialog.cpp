// The two parameters dialogs opened again (their windows are kept): from the
// call that opens one until it has been shown, activated, painted whole and
// closed. Two floors beside each: the one Wine sets for any dialog of the
// editor, a bare top-level window of the same size and style created,
// activated, painted and destroyed; and the dialog's own kept window shown,
// activated, painted whole and hidden with its controls as they are
// (nothing filled anew). Goal: each within 2 times the bare window. And each
// dialog's first opening of the run as the editor gives it: its window made
// ahead at idle, then opened. Goal: within 1.5 times its reopen.
//
// By stage beside them: how many windows each dialog holds (every child and
// the children's children), and what the kinds of controls they hold cost
// when they are shown: the bare window kept with as many track bars, colour
// lists, number boxes or check boxes as the launcher parameters hold, shown,
// activated, painted and hidden, against the same window with none, and
// the first showing of each (its controls' first paint); and what any new
// window's first showing costs over its next one.
#include "BenchClock.h"
#include "DialogBench.h"

#include "ColourList.h"
#include "DialogScale.h"
#include "NumberBox.h"
#include "dialogs/ItemParamsDialog.h"
#include "dialogs/LauncherParamsDialog.h"

#include "Records.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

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

int WindowsOf(const wchar_t* className) {
    HWND dialog = FindWindowW(className, nullptr);
    return dialog ? CountWindowsBelow(dialog) : -1;
}

const wchar_t kFloorClass[] = L"qopBenchParamsFloor";

HWND MakeBareWindow() {
    return MakeDialogFloorWindow(kFloorClass);
}

// The bare window: the dialogs' style and size, nothing inside.
double WindowFloor() { return MadePaintedDestroyed(MakeBareWindow); }


// The bare window kept with controls of one kind inside, for the stages.
struct KindStage {
    const char* what;
    int count;
    std::function<bool(HWND parent, int index)> make;
    HWND window = nullptr;
    double fastest = 1e30;
    double first = 0;  // its first showing, the controls' first paint
};

const DialogLayout& StageLayout() {
    static const DialogLayout layout{ScreenScale()};
    return layout;
}

std::vector<std::unique_ptr<ColourList>> stageLists;
std::vector<std::unique_ptr<NumberBox>> stageBoxes;

std::vector<KindStage> MakeStages() {
    std::vector<KindStage> stages = {
        {"none", 0, nullptr},
        {"track bars", 2,
         [](HWND parent, int i) {
             return CreateWindowExW(0, TRACKBAR_CLASSW, L"", WS_CHILD | WS_VISIBLE | TBS_HORZ | TBS_NOTICKS, 60,
                                    40 + 24 * i, 120, 20, parent, nullptr, GetModuleHandleW(nullptr),
                                    nullptr) != nullptr;
         }},
        {"colour lists", 3,
         [](HWND parent, int i) {
             stageLists.push_back(std::make_unique<ColourList>());
             return stageLists.back()->Create(parent, 100 + i, RECT{4, 40 + 24 * i, 54, 60 + 24 * i}, true);
         }},
        {"number boxes", 10,
         [](HWND parent, int i) {
             stageBoxes.push_back(std::make_unique<NumberBox>());
             return stageBoxes.back()->Create(parent, 200 + i, StageLayout(), 4 + 50 * (i % 4), 40 + 24 * (i / 4),
                                              44, 18, 0, 255, BeyondRange::KeepTyped);
         }},
        {"check boxes", 4,
         [](HWND parent, int i) {
             return CreateWindowExW(0, L"BUTTON", L"Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 4, 40 + 24 * i,
                                    100, 18, parent, nullptr, GetModuleHandleW(nullptr), nullptr) != nullptr;
         }},
    };
    for (KindStage& stage : stages) {
        stage.window = MakeBareWindow();
        if (!stage.window) {
            FloorNotMeasured("a stage's window could not be made");
            continue;
        }
        for (int i = 0; i < stage.count; ++i)
            if (!stage.make(stage.window, i)) FloorNotMeasured("a stage's control could not be made");
    }
    return stages;
}

struct Figures {
    double aheadLauncher = 0, aheadItem = 0, firstLauncher = 1e30, firstItem = 1e30;
    double launcher = 1e30, item = 1e30, bare = 1e30, keptLauncher = 1e30, keptItem = 1e30;
    int windowsLauncher = 0, windowsItem = 0;
    Showings bareShowings;
};

void PrintFigures(const Figures& f, const std::vector<KindStage>& stages) {
    printf("windows inside the launcher parameters (EnumChildWindows): %d\n", f.windowsLauncher);
    printf("windows inside the item parameters (EnumChildWindows): %d\n", f.windowsItem);
    printf("at idle: launcher parameters made ahead, hidden: %.2f ms; item parameters: %.2f ms\n",
           f.aheadLauncher * 1000, f.aheadItem * 1000);
    printf("launcher parameters, first opening (made ahead), shown, painted, closed: %.2f ms\n", f.firstLauncher * 1000);
    printf("item parameters, first opening (made ahead), shown, painted, closed: %.2f ms\n", f.firstItem * 1000);
    printf("launcher parameters opened again, shown, painted, closed: %.2f ms\n", f.launcher * 1000);
    printf("item parameters opened again, shown, painted, closed: %.2f ms\n", f.item * 1000);
    printf("floor: bare window of the dialogs' size created, activated, painted, destroyed: %.2f ms\n", f.bare * 1000);
    for (const KindStage& stage : stages)
        printf("stage: that window kept with %d %s, shown, activated, painted, hidden: %.2f ms (%.2fx bare window; "
               "its first showing: %.2f ms)\n",
               stage.count, stage.what, stage.fastest * 1000, Ratio(stage.fastest, f.bare), stage.first * 1000);
    printf("floor: the launcher parameters' own kept window, controls left as they are, shown, activated, painted, "
           "hidden: %.2f ms (%.2fx bare window)\n",
           f.keptLauncher * 1000, Ratio(f.keptLauncher, f.bare));
    printf("floor: the item parameters' own kept window, controls left as they are, shown, activated, painted, "
           "hidden: %.2f ms (%.2fx bare window)\n",
           f.keptItem * 1000, Ratio(f.keptItem, f.bare));
    printf("launcher parameters opened again / their own kept window: %.2fx\n", Ratio(f.launcher, f.keptLauncher));
    printf("item parameters opened again / their own kept window: %.2fx\n", Ratio(f.item, f.keptItem));
    printf("stage: a new bare window's first showing (shown, activated, painted, hidden): %.2f ms; its next: %.2f ms "
           "(%.2fx)\n",
           f.bareShowings.first * 1000, f.bareShowings.again * 1000, Ratio(f.bareShowings.first, f.bareShowings.again));
    const double firstFloor = Ratio(f.bareShowings.first, f.bareShowings.again);
    const double firstItem = Ratio(f.firstItem, f.item);
    GoalLine(firstItem <= 1.5,
             "item parameters' first opening (made ahead at idle) / their opening again: %.2fx (goal within 1.5x; a "
             "bare window's first showing / its next beside: %.2fx)",
             firstItem, firstFloor);
    const double firstLauncher = Ratio(f.firstLauncher, f.launcher);
    GoalLine(firstLauncher <= 1.5,
             "launcher parameters' first opening (made ahead at idle) / their opening again: %.2fx (goal within "
             "1.5x; a bare window's first showing / its next beside: %.2fx)",
             firstLauncher, firstFloor);
    const double itemRatio = Ratio(f.item, f.bare);
    GoalLine(itemRatio <= 2.0,
             "item parameters opened again, shown, painted, closed / floor of a bare window made, painted, "
             "destroyed: %.2fx (goal within 2x; floor beside: %.2fx)",
             itemRatio, Ratio(f.keptItem, f.bare));
    const double ratio = Ratio(f.launcher, f.bare);
    GoalLine(ratio <= 2.0,
             "launcher parameters opened again, shown, painted, closed / floor of a bare window made, painted, "
             "destroyed: %.2fx (goal within 2x; floor beside: %.2fx)",
             ratio, Ratio(f.keptLauncher, f.bare));
}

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
    Figures f;
    // The editor's own window is on the screen before it makes its dialogs
    // ahead: what a program pays for its first window is paid here.
    BareShowings(MakeBareWindow);
    // As the editor does at idle after its first paint.
    double start = Now();
    MakeLauncherParamsAhead(nullptr, *params);
    f.aheadLauncher = Now() - start;
    start = Now();
    MakeItemParamsAhead(nullptr, *params);
    f.aheadItem = Now() - start;
    f.firstLauncher = OpenPaintClose(true, *params);
    f.firstItem = OpenPaintClose(false, *params);
    f.windowsLauncher = WindowsOf(kLauncherParamsDialogClass);
    f.windowsItem = WindowsOf(kItemParamsDialogClass);
    std::vector<KindStage> stages = MakeStages();
    // The measures take turns round by round, so that a busy moment of the
    // machine slows all of them alike; each keeps its fastest round.
    const int rounds = 21;
    for (int r = 0; r < rounds; ++r) {
        const Showings showings = BareShowings(MakeBareWindow);
        f.bareShowings.first = std::min(f.bareShowings.first, showings.first);
        f.bareShowings.again = std::min(f.bareShowings.again, showings.again);
        f.launcher = std::min(f.launcher, OpenPaintClose(true, *params));
        f.item = std::min(f.item, OpenPaintClose(false, *params));
        f.bare = std::min(f.bare, WindowFloor());
        for (KindStage& stage : stages) {
            const double shown = ShownPaintedHidden(stage.window);
            if (r == 0) stage.first = shown;
            stage.fastest = std::min(stage.fastest, shown);
        }
        f.keptLauncher = std::min(f.keptLauncher, KeptDialogFloor(kLauncherParamsDialogClass));
        f.keptItem = std::min(f.keptItem, KeptDialogFloor(kItemParamsDialogClass));
    }
    for (KindStage& stage : stages) DestroyWindow(stage.window);
    stageLists.clear();
    StopWatching();
    FreeParams(&params);
    PrintFigures(f, stages);
    return BenchExitCode();
}
