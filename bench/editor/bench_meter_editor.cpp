// The meter editor opened, shown, painted whole and closed, against the
// floors Wine sets for any dialog of the editor: a bare top-level window of
// the same size and style created, activated, painted and destroyed, and
// the editor's own kept window shown, activated, painted whole and hidden
// with its controls as they are. Goal: the reopen within 2x the bare
// window; the first opening of the run, made ahead as the editor does at
// idle, within 1.5x the reopen. Beside them the
// number of windows the editor holds with its eleven pictures (the strip
// paints them in its one window; an opening shows the strip empty).
//
// Then, with eleven pictures of a memory meter showing its percent: every
// picture drawn again after a font change (the font made anew, the value
// measured, each button's preview composed and copied), against the floor
// of copying eleven finished pictures to the buttons' places in the strip.
// Goal: within 1x the floor. The stages beside it: the measurement, the font, the eleven
// previews composed off the screen, and one full paint of the picture strip
// (its background, its scroll bar and every button's preview composed and
// copied), which holds the same work as the redraw and so is no floor for
// it.
#include "BenchClock.h"
#include "DialogBench.h"

#include "FileDialog.h"
#include "FontButton.h"
#include "Settings.h"
#include "dialogs/MeterEditorDialog.h"
#include "dialogs/MeterPreview.h"
#include "dialogs/MeterStrip.h"

#include "Dib.h"
#include "Meter.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace dialog_bench;

constexpr int kPictures = 11;
constexpr int kRounds = 60;

std::wstring meterPath;
int step = 0;
HWND dialog = nullptr;
bool done = false;

struct Figures {
    double fontChange = 0, fullPaint = 0, measure = 0, font = 0, compose = 0, copy = 0, paintCycle = 0;
    int windows = 0;  // the editor's windows below its own, with the eleven pictures
} figures;

// The finished picture that the bare strip of the paint-cycle floor copies
// to each button's place in its paint.
DIB* bareButtonPicture = nullptr;
std::vector<RECT> bareButtonPlaces;

LRESULT CALLBACK BareStripProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    for (const RECT& place : bareButtonPlaces)
        BitBlt(dc, place.left, place.top, bareButtonPicture->width, bareButtonPicture->height, bareButtonPicture->dc,
               0, 0, SRCCOPY);
    EndPaint(window, &paint);
    return 0;
}

// Where picture `index`'s button is in the strip; empty when there is none.
RECT ButtonPlace(HWND strip, int index) {
    RECT place = {};
    if (!SendMessageW(strip, MeterStrip::kGetButtonRect, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&place)))
        return RECT{};
    return place;
}

// What Wine's paint cycle costs for the strip alone: one bare child window
// over the strip, invalidated and painted with a copy of a finished picture
// at each button's place, as the redraw paints the strip.
double PaintCycleFloor(HWND strip, DIB* finished) {
    WNDCLASSW bare = {};
    bare.lpfnWndProc = BareStripProcedure;
    bare.hInstance = GetModuleHandleW(nullptr);
    bare.lpszClassName = L"qopBenchBareStrip";
    if (!RegisterClassW(&bare)) return FloorNotMeasured("the bare strip's class could not be registered");
    bareButtonPicture = finished;
    bareButtonPlaces.clear();
    for (int i = 0; i < kPictures; ++i) bareButtonPlaces.push_back(ButtonPlace(strip, i));
    RECT client = {};
    GetClientRect(strip, &client);
    HWND window = CreateWindowExW(0, bare.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                                  client.bottom, strip, nullptr, bare.hInstance, nullptr);
    double fastest = 1e30;
    if (window) {
        for (int round = 0; round < kRounds; ++round)
            fastest = std::min(fastest, FastestTime(1, [&] {
                InvalidateRect(window, nullptr, FALSE);
                UpdateWindow(window);
                GdiFlush();
            }));
        DestroyWindow(window);
    } else {
        fastest = FloorNotMeasured("the bare strip could not be made");
    }
    UnregisterClassW(bare.lpszClassName, bare.hInstance);
    return fastest;
}

HWND FindTop(const wchar_t* className) {
    struct Search {
        const wchar_t* name;
        HWND found;
    } search{className, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM parameter) WINAPI -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (IsWindowVisible(window) && lstrcmpW(name, s->name) == 0) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void PaintStripNow(HWND strip) {
    RedrawWindow(strip, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void Measure() {
    figures.windows = CountWindowsBelow(dialog);
    HWND strip = GetDlgItem(dialog, kMeterStrip);
    HWND fontButton = GetDlgItem(dialog, kMeterFontButton);
    PaintStripNow(strip);
    // A finished picture of the buttons' size, for the floor.
    const RECT button = ButtonPlace(strip, 0);
    DIB* finished = NewDIB(std::max<LONG>(button.right - button.left, 1), std::max<LONG>(button.bottom - button.top, 1), 24);
    if (!finished || !finished->bits) {
        FreeDIB(finished);
        figures.copy = FloorNotMeasured("no picture to copy to the buttons could be made");
        return;
    }
    PatBlt(finished->dc, 0, 0, finished->width, finished->height, WHITENESS);
    // Side by side, one of each in turn, so that a slower spell of the
    // shared machine weighs on every figure alike.
    figures.fullPaint = figures.fontChange = figures.copy = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        figures.fullPaint = std::min(figures.fullPaint, FastestTime(1, [&] { PaintStripNow(strip); }));
        figures.fontChange = std::min(figures.fontChange, FastestTime(1, [&] {
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kMeterFontButton, FontButton::kChanged),
                         reinterpret_cast<LPARAM>(fontButton));
            RedrawWindow(strip, nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
        }));
        figures.copy = std::min(figures.copy, FastestTime(1, [&] {
            HDC dc = GetDC(strip);
            for (int i = 0; i < kPictures; ++i) {
                const RECT place = ButtonPlace(strip, i);
                BitBlt(dc, place.left, place.top, finished->width, finished->height, finished->dc, 0, 0, SRCCOPY);
            }
            ReleaseDC(strip, dc);
            GdiFlush();
        }));
    }
    figures.paintCycle = PaintCycleFloor(strip, finished);
    FreeDIB(finished);
    PaintStripNow(strip);

    // The stages, off the screen, with what the dialog shows.
    MeterSettings settings;
    settings.kind = 2;
    settings.display = kMeterShowPercent;
    settings.font.face = L"Tahoma";
    settings.font.pixelHeight = 12;
    figures.measure = FastestTime(kRounds, [&] { MeterPreviewText(settings); });
    figures.font = FastestTime(kRounds, [&] { DeleteObject(MakeMeterPreviewFont(settings.font)); });
    DIB* picture = NewDIB(32, 32, 32);
    DIB* work = NewDIB(32, 32, 24);
    HFONT font = MakeMeterPreviewFont(settings.font);
    const std::wstring text = MeterPreviewText(settings);
    figures.compose = FastestTime(kRounds, [&] {
        for (int i = 0; i < kPictures; ++i) DrawMeterPreview(work, picture, nullptr, text, font, settings, i == 0, 1);
    });
    DeleteObject(font);
    FreeDIB(work);
    FreeDIB(picture);
}

// Runs inside the editor's loop (and the file dialog's): opens the meter,
// measures, closes.
void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD) {
    if (step == 0) {
        dialog = FindTop(kMeterEditorDialogClass);
        if (!dialog) return;
        step = 1;
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(kMeterCmdOpen, 0), 0);
    } else if (step == 1) {
        HWND files = FindTop(FileDialogIds::kClassName);
        if (!files) return;
        step = 2;
        SetDlgItemTextW(files, FileDialogIds::kEditFileName, meterPath.c_str());
        PostMessageW(files, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    } else if (step == 2) {
        if (FindTop(FileDialogIds::kClassName)) return;
        HWND strip = GetDlgItem(dialog, kMeterStrip);
        const RECT last = ButtonPlace(strip, kPictures - 1);
        if (IsRectEmpty(&last)) return;
        step = 3;
        KillTimer(nullptr, timer);
        Measure();
        done = true;
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    }
}

bool WriteBenchMeter(const std::wstring& path) {
    Meter* meter = NewMeter();
    meter->kind = 2;
    meter->width = 32;
    meter->height = 32;
    meter->flags = 4;
    meter->fontSize = 9.0f;
    std::vector<DIB*> pictures;
    for (int i = 0; i < kPictures; ++i) {
        DIB* picture = NewDIB(32, 32, 32);
        for (int p = 0; p < 32 * 32; ++p) {
            picture->bits[p * 4] = static_cast<uint8_t>(i * 20);
            picture->bits[p * 4 + 1] = static_cast<uint8_t>(p);
            picture->bits[p * 4 + 3] = static_cast<uint8_t>(p % 2 ? 255 : 128);
        }
        pictures.push_back(picture);
    }
    const bool ok = WriteMeter(path.c_str(), meter) && WriteMeterImages(path.c_str(), pictures.data(), kPictures);
    for (DIB* picture : pictures) FreeDIB(picture);
    FreeMeter(meter);
    return ok;
}

const wchar_t kFloorClass[] = L"qopBenchMeterFloor";

HWND MakeBareWindow() { return MakeDialogFloorWindow(kFloorClass); }

// From the call that opens the editor until it has been shown, painted
// whole and closed; not measured when no paint of it was seen.
double OpenPaintClose(TStatus& status) {
    PaintWatch& watch = Watch();
    watch.Rearm();
    const double start = Now();
    EditMeters(nullptr, status);
    const double took = Now() - start;
    return watch.sawPaint ? took : FloorNotMeasured("the meter editor was never painted");
}

struct Openings {
    double first = 0, again = 1e30, bare = 1e30, kept = 1e30;
};

Openings MeasureOpenings(TStatus& status) {
    Openings o;
    PaintWatch& watch = Watch();
    watch.paintedClass = watch.dialogClass = kMeterEditorDialogClass;
    watch.paintAll = true;
    if (!StartWatching()) {
        o.first = FloorNotMeasured("the message hook could not be set");
        return o;
    }
    // As the editor does at idle after its first paint.
    MakeMeterEditorAhead(nullptr, status);
    o.first = OpenPaintClose(status);
    // Taking turns round by round, so that a busy moment of the machine
    // slows every figure alike; each keeps its fastest round.
    for (int round = 0; round < 21; ++round) {
        o.again = std::min(o.again, OpenPaintClose(status));
        o.bare = std::min(o.bare, MadePaintedDestroyed(MakeBareWindow));
        o.kept = std::min(o.kept, KeptDialogFloor(kMeterEditorDialogClass));
    }
    StopWatching();
    return o;
}

void PrintOpenings(const Openings& o) {
    printf("meter editor, first opening (made ahead), shown, painted, closed: %.2f ms\n",
           o.first * 1000);
    printf("meter editor opened again, shown, painted, closed: %.2f ms\n", o.again * 1000);
    printf("floor: bare window of the dialogs' size created, activated, painted, destroyed: %.2f ms\n",
           o.bare * 1000);
    printf("floor: the meter editor's own kept window, controls left as they are, shown, activated, painted, "
           "hidden: %.2f ms (%.2fx bare window)\n",
           o.kept * 1000, Ratio(o.kept, o.bare));
    printf("meter editor opened again / its own kept window: %.2fx\n", Ratio(o.again, o.kept));
    printf("windows inside the meter editor with %d pictures (EnumChildWindows): %d\n", kPictures,
           figures.windows);
    const double firstRatio = Ratio(o.first, o.again);
    GoalLine(firstRatio <= 1.5, "meter editor's first opening / its reopen: %.2fx (goal within 1.5x)", firstRatio);
    const double ratio = Ratio(o.again, o.bare);
    GoalLine(ratio <= 2.0,
             "meter editor opened again, shown, painted, closed / floor of a bare window made, painted, destroyed: "
             "%.2fx (goal within 2x)",
             ratio);
}

}  // namespace

int wmain() {
    StartBench(ICC_WIN95_CLASSES);
    if (!RegisterFloorClass(kFloorClass, DefWindowProcW, true)) return BenchExitCode();
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"qop-bench-meter-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    meterPath = folder + L"\\eleven.mlm";
    if (!WriteBenchMeter(meterPath)) {
        printf("the meter file could not be written\n");
        return 1;
    }
    TStatus status;
    status.Meter = folder + L"\\";
    status.MeterW = 32;
    status.MeterH = 32;
    const Openings openings = MeasureOpenings(status);
    SetTimer(nullptr, 0, 20, Tick);
    EditMeters(nullptr, status);
    DeleteFileW(meterPath.c_str());
    RemoveDirectoryW(folder.c_str());
    if (!done) {
        printf("MISSED: the meter editor never showed its eleven pictures\n");
        return 1;
    }
    PrintOpenings(openings);
    const double us = 1e6;
    printf("every picture drawn again after a font change: %.1f us\n", figures.fontChange * us);
    printf("stage: measuring the value: %.1f us\n", figures.measure * us);
    printf("stage: making the font: %.1f us\n", figures.font * us);
    printf("stage: composing %d previews off the screen: %.1f us\n", kPictures, figures.compose * us);
    printf("stage: full paint of the strip with %d pictures (background, scroll bar, every preview composed and "
           "copied): %.1f us (redraw after a font change / full paint: %.2fx)\n",
           kPictures, figures.fullPaint * us, Ratio(figures.fontChange, figures.fullPaint));
    printf("floor: one bare child window invalidated and painted, copying %d finished pictures (Wine's paint "
           "cycle for the strip): %.1f us (redraw after a font change / this floor: %.2fx)\n",
           kPictures, figures.paintCycle * us, Ratio(figures.fontChange, figures.paintCycle));
    printf("floor: copying %d finished pictures to their buttons' places in the strip: %.1f us\n", kPictures,
           figures.copy * us);
    const double ratio = Ratio(figures.fontChange, figures.copy);
    GoalLine(ratio <= 1.0,
             "redraw after a font change / floor of copying %d finished pictures to their places: %.2fx (goal "
             "within 1x)",
             kPictures, ratio);
    return BenchExitCode();
}
