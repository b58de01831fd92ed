// The launcher as the Today shell drives it: refresh queries that only bring
// meters up to date, the reload message that makes the shell rebuild its
// items, the options dialog, and what unloading leaves behind.
#include "ViewFixture.h"

#include "EmulatorPower.h"
#include "MeterUpdate.h"
#include "SampleLauncher.h"
#include "Strings.h"
#include "StartedProcesses.h"

#include <memory>
#include <string.h>

namespace {

const COLORREF kMarker = RGB(255, 0, 255);

// A top-level window of a given class and title that records the
// WM_SETTINGCHANGE messages it receives. Never shown, so never activated.
class RecordingWindow {
  public:
    RecordingWindow(const wchar_t* className, const wchar_t* title, bool shown = false) : className_(className) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = className;
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(WS_EX_NOACTIVATE, className, title, WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), this);
        if (shown) ShowWindow(window_, SW_SHOWNA);
    }
    ~RecordingWindow() {
        DestroyWindow(window_);
        UnregisterClassW(className_, GetModuleHandleW(nullptr));
    }
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    HWND window() const { return window_; }
    struct Change {
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Change> changes;

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            SetWindowLongPtrW(window, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTW*)lParam)->lpCreateParams);
        }
        RecordingWindow* self = (RecordingWindow*)GetWindowLongPtrW(window, GWLP_USERDATA);
        if (message == WM_SETTINGCHANGE && self) self->changes.push_back({wParam, lParam});
        return DefWindowProcW(window, message, wParam, lParam);
    }

    const wchar_t* className_;
    HWND window_ = nullptr;
};

class ViewShellTest : public ViewTest {
  protected:
    // A battery meter of eleven pictures, each of its own colour: picture 0
    // for external power, then ten levels. No text; it reports what is left.
    std::wstring WriteBatteryMeter(int32_t width, int32_t height) {
        Meter* meter = NewMeter();
        meter->kind = 0;
        meter->flags = METER_FLAG_REMAINDER;
        meter->width = (uint8_t)width;
        meter->height = (uint8_t)height;
        std::vector<DIB*> pictures;
        for (int32_t i = 0; i < 11; i++) {
            DIB* picture = NewDIB(width, height, 32);
            const int32_t rowSize = ScanLineSize(picture);
            for (int32_t y = 0; y < height; y++) {
                uint8_t* row = picture->bits + (size_t)y * rowSize;
                for (int32_t x = 0; x < width; x++) {
                    const COLORREF c = LevelColor(i);
                    row[x * 4 + 0] = GetBValue(c);
                    row[x * 4 + 1] = GetGValue(c);
                    row[x * 4 + 2] = GetRValue(c);
                    row[x * 4 + 3] = 255;
                }
            }
            pictures.push_back(picture);
        }
        const std::wstring path = folder.File(L"battery.mlm");
        WriteMeter(path.c_str(), meter);
        WriteMeterImages(path.c_str(), pictures.data(), (int32_t)pictures.size());
        for (DIB* picture : pictures) FreeDIB(picture);
        FreeMeter(meter);
        return path;
    }

    static COLORREF LevelColor(int32_t index) { return RGB(20 + index * 20, 230 - index * 17, 60 + index * 9); }

    EmulatorPower power;
};

// ------------------------------------------------------------------ refresh query

TEST_F(ViewShellTest, AnUnchangedRefreshQueryRedrawsOnlyMetersWhoseReadingChanged) {
    power.SetBattery(50, false);
    Params* p = PlainLauncher(1, 1); // an ordinary item beside the meter
    Item* meterItem = SampleItem(100, 10, folder.File(L"battery.mlm").c_str(), nullptr, nullptr);
    meterItem->x[1] = meterItem->fileX[1] = 100;
    meterItem->y[1] = 10;
    meterItem->flags = ITEM_FLAG_METER;
    AddItem(p, 0, meterItem);
    WriteBatteryMeter(40, 30);
    ASSERT_NE(Start(p), nullptr);
    const Launcher* l = launcher();
    const Item* shown = l->params->tabs[0]->items[1];
    ASSERT_EQ(shown->flags & ITEM_FLAG_METER, ITEM_FLAG_METER);
    const RECT cell = ItemCell(l, shown);
    const int32_t meterX = cell.left + 20, meterY = cell.top + 15;
    // Level pictures 1 to 10 stand for 10 % each: 50 % left is picture 5.
    ASSERT_EQ(Pixel(Capture(), meterX, meterY), PixelColor(LevelColor(5)));

    // Markers on the strip, on the other item and on the meter.
    const RECT other = ItemCell(l, l->params->tabs[0]->items[0]);
    const RECT strip = {l->gridRect.left, l->gridRect.top, l->gridRect.right, l->gridRect.top + l->tabStripHeight};
    for (const RECT& r : {cell, other, strip}) PaintMarker(r, kMarker);
    const int32_t otherX = other.left + 5, otherY = other.top + 5;
    const int32_t stripX = (l->gridRect.left + l->gridRect.right) / 2, stripY = l->gridRect.top + 3;

    // The same reading: nothing to redraw.
    EXPECT_EQ(QueryRefresh(), 0);
    std::vector<uint32_t> picture = CaptureShown();
    EXPECT_EQ(Pixel(picture, meterX, meterY), PixelColor(kMarker)) << "the meter is left alone";
    EXPECT_EQ(Pixel(picture, otherX, otherY), PixelColor(kMarker));
    EXPECT_EQ(Pixel(picture, stripX, stripY), PixelColor(kMarker));

    // A new reading: the meter alone is redrawn, in place, with its new level.
    power.SetBattery(90, false);
    EXPECT_EQ(QueryRefresh(), 0);
    picture = CaptureShown();
    EXPECT_EQ(Pixel(picture, meterX, meterY), PixelColor(LevelColor(9)));
    EXPECT_EQ(Pixel(picture, cell.left, cell.top), PixelColor(LevelColor(9)));
    EXPECT_EQ(Pixel(picture, otherX, otherY), PixelColor(kMarker)) << "the other item is not redrawn";
    EXPECT_EQ(Pixel(picture, stripX, stripY), PixelColor(kMarker)) << "the strip is not redrawn";

    // And again nothing once the reading holds.
    PaintMarker(cell, kMarker);
    EXPECT_EQ(QueryRefresh(), 0);
    EXPECT_EQ(Pixel(CaptureShown(), meterX, meterY), PixelColor(kMarker));
}

// ------------------------------------------------------------------ reload

TEST_F(ViewShellTest, TheReloadMessageMakesTheTodayScreenRebuildItsItems) {
    RecordingWindow desktop(TODAY_DESKTOP_CLASS, TODAY_DESKTOP_TITLE);
    ASSERT_NE(Start(PlainLauncher(2, 1)), nullptr);
    EXPECT_EQ(launcher()->desktopWindow, desktop.window()) << "found at the item entry";
    EXPECT_TRUE(desktop.changes.empty());
    Send(WM_LAUNCHER_RELOAD);
    ASSERT_EQ(desktop.changes.size(), 1u);
    EXPECT_EQ(desktop.changes[0].wParam, (WPARAM)TODAY_SETTINGCHANGE_REBUILD);
    EXPECT_EQ(desktop.changes[0].lParam, 0);
    // The rebuild brings a refresh query, which lays the launcher out again.
    EXPECT_EQ(QueryRefresh(), 1);
    Stop();
}

TEST_F(ViewShellTest, WithoutADesktopWindowTheReloadTellsNobody) {
    ASSERT_NE(Start(PlainLauncher(2, 1)), nullptr);
    EXPECT_EQ(launcher()->desktopWindow, nullptr);
    // A desktop that appears later is not probed for again.
    RecordingWindow desktop(TODAY_DESKTOP_CLASS, TODAY_DESKTOP_TITLE);
    Send(WM_LAUNCHER_RELOAD);
    EXPECT_TRUE(desktop.changes.empty());
    EXPECT_EQ(QueryRefresh(), 1);
    Stop();
}

// ------------------------------------------------------------------ options dialog

struct OptionsCase {
    const char* name;
    bool editorRunning;   // a window of class "App" titled "qopLauncher"
    bool editorBeside;    // the editor's program lies beside the plug-in
    bool started;         // so the editor's program is started
};

const OptionsCase kOptionsCases[] = {
    {"editor neither running nor installed", false, false, false},
    {"editor installed", false, true, true},
    {"editor running", true, true, false},
};

TEST_F(ViewShellTest, TheOptionsDialogEndsAtOnceAndBringsUpTheEditor) {
    for (const OptionsCase& c : kOptionsCases) {
        SCOPED_TRACE(c.name);
        TempFolder runs;
        SetEnvironmentVariableW(L"QOP_PROBE_LOG", runs.File(L"probe.log").c_str());
        const std::wstring editor = folder.File(L"qopLauncher.exe");
        DeleteFileW(editor.c_str());
        if (c.editorBeside) {
            ASSERT_TRUE(CopyFileW(folder.File(L"qopExec.exe").c_str(), editor.c_str(), FALSE));
        }
        std::unique_ptr<RecordingWindow> app;
        const StartedProcesses started;
        if (c.editorRunning) app.reset(new RecordingWindow(L"App", L"qopLauncher", true));

        library = LoadLibraryW(pluginPath.c_str());
        ASSERT_NE(library, nullptr);
        auto proc = reinterpret_cast<DLGPROC>(
            reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(TODAY_ORDINAL_OPTIONS_DIALOG))));
        ASSERT_NE(proc, nullptr);
        // The modal loop would never end if the procedure left the dialog open.
        const INT_PTR result = DialogBoxParamW(library, MAKEINTRESOURCEW(TODAY_OPTIONS_DIALOG_RESOURCE), host->window(),
                                               proc, 0);
        EXPECT_EQ(result, 0);
        if (c.editorRunning) {
            EXPECT_EQ(GetForegroundWindow(), app->window());
        }

        // The editor is started before the dialog ends, or not at all.
        EXPECT_EQ(started.Count(), c.started ? 1u : 0u);
        // The probe stands in for the editor and writes down its command line.
        std::vector<uint8_t> log;
        for (int waited = 0; c.started && waited < 5000 && log.empty(); waited += 10) {
            Sleep(10);
            log = ReadBytes(runs.File(L"probe.log"));
        }
        const std::wstring line((const wchar_t*)log.data(), log.size() / sizeof(wchar_t));
        EXPECT_EQ(!line.empty(), c.started) << std::string(line.begin(), line.end());
        if (c.started) {
            EXPECT_NE(line.find(L"qopLauncher.exe"), std::wstring::npos);
        }
        Stop();
        app.reset();
        // A started editor ends before its folder goes.
        EXPECT_TRUE(started.WaitUntilAllEnded());
    }
    SetEnvironmentVariableW(L"QOP_PROBE_LOG", folder.File(L"probe.log").c_str());
}

// ------------------------------------------------------------------ unloading

bool ClassRegistered(HMODULE module) {
    WNDCLASSW windowClass;
    return GetClassInfoW(module, LAUNCHER_WINDOW_CLASS, &windowClass) != FALSE;
}

TEST_F(ViewShellTest, DestroyingTheLauncherTakesItsWindowAndClassAndALaterEntryStartsOver) {
    ASSERT_NE(Start(PlainLauncher(2, 1)), nullptr);
    ASSERT_TRUE(ClassRegistered(library));
    const HWND first = view;
    Export<void (*)()>("DestroyLauncher")();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(ClassRegistered(library));
    EXPECT_EQ(launcher(), nullptr);

    auto entry = reinterpret_cast<InitializeCustomItemProc>(
        reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(TODAY_ORDINAL_INITIALIZE_ITEM))));
    view = entry(&item, host->window());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(ClassRegistered(library));
    EXPECT_EQ(QueryRefresh(), 1) << "a new launcher, laid out afresh";
    EXPECT_EQ(launcher()->window, view);
}

TEST_F(ViewShellTest, UnloadingTheLibraryTakesTheWindowAndTheClass) {
    ASSERT_NE(Start(PlainLauncher(2, 1)), nullptr);
    const HMODULE module = library;
    const HWND window = view;
    ASSERT_TRUE(ClassRegistered(module));
    Stop();
    EXPECT_EQ(GetModuleHandleW(pluginPath.c_str()), nullptr) << "the library is gone";
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(ClassRegistered(module));
}

} // namespace
