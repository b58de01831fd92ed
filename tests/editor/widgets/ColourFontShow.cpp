// qopColourFontShow: opens the font dialog or a dialog of fill rows and a
// font button on the screen and keeps them there for a while, so that the
// screen can be captured (qopScreenshot) at any density and language.
//
//     qopColourFontShow.exe font|rows [--lang NAME] [--extra 35|36|none]
//                           [--open] [--close MS]
//
// "font": the font dialog (its second colour list labelled by text 35 or
// 36, or none). "rows": two fill rows, a colour list and the font button,
// as the parameter dialogs place them, in a dialog of the editor's frame.
// --open opens a colour list (the dialog's second one, or the first fill
// row's). --close ends the program after MS milliseconds (default 5000).
#include "DialogScale.h"
#include "FillRow.h"
#include "FontButton.h"
#include "FontDialog.h"
#include "Localisation.h"
#include "ModalDialog.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// The defaults hold for a call that names only the mode. extraText is a text number, with -1
// standing for no second colour list.
struct Options {
    std::wstring mode;
    std::wstring language;
    int extraText = 35;
    bool open = false;
    DWORD closeAfter = 5000;
};

// Returns false on the first argument that doesn't fit, and wmain then prints the usage and ends
// with 2. An option that needs a value but comes last has hasValue false, so "--close" alone falls
// through to the final else and is refused.
bool ReadOptions(int argc, wchar_t** argv, Options& options) {
    if (argc < 2) return false;
    options.mode = argv[1];
    if (options.mode != L"font" && options.mode != L"rows") return false;
    for (int i = 2; i < argc; ++i) {
        const std::wstring option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == L"--lang" && hasValue) {
            options.language = argv[++i];
        } else if (option == L"--extra" && hasValue) {
            const std::wstring value = argv[++i];
            if (value == L"35") options.extraText = 35;
            else if (value == L"36") options.extraText = 36;
            else if (value == L"none") options.extraText = -1;
            else return false;
        } else if (option == L"--open") {
            options.open = true;
        } else if (option == L"--close" && hasValue) {
            const long milliseconds = wcstol(argv[++i], nullptr, 10);
            // The range is checked while the number is still signed; a negative value cast to
            // DWORD would become a very long wait.
            if (milliseconds < 0 || milliseconds > 60000) return false;
            options.closeAfter = static_cast<DWORD>(milliseconds);
        } else {
            return false;
        }
    }
    return true;
}

// Keeps the path up to and including its last backslash: C:\qop\show.exe gives C:\qop\Lang\. The
// trailing backslash is part of the result.
std::wstring LangFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + L"Lang\\";
}

// A plain face of the system, so that the picture shows a selection and a
// readable sample: the second TrueType family, or the first when alone.
std::wstring SampleFace() {
    // Stays empty when no TrueType family is listed. Each match overwrites the face before the
    // count is checked, so a single family is still returned.
    std::wstring face;
    int found = 0;
    for (const FontFamily& family : ScreenFontFamilies()) {
        if (family.kind != FontKind::TrueType) continue;
        face = family.face;
        if (++found == 2) break;
    }
    return face;
}

// Global because a timer callback gets no pointer of its own; OpenExtraList reads the options from
// here.
Options g_options;

LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLORSTATIC) {
        // Gives static controls the window colour behind their text as well as around it. The
        // brush belongs to the system, so nobody deletes it.
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    if (message == WM_CLOSE) {
        // Ends the message loop in ShowRows. The message doesn't reach DefWindowProcW, which would
        // destroy the panel.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Ends the whole process from inside whichever message loop dispatches the timer, so it works
// under the modal dialog too. Nothing after that loop runs in this case.
void CALLBACK EndProgram(HWND, UINT, UINT_PTR, DWORD) { ExitProcess(0); }

// Runs while FontDialog::Show is still pumping messages, as ShowFontDialog can do nothing itself
// until the dialog closes. Killing the timer first makes it fire once.
void CALLBACK OpenExtraList(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    HWND dialog = FindWindowW(FontDialog::kClassName, nullptr);
    if (!dialog) return;
    // Without a second colour list, the dialog's main one is opened instead.
    HWND list = GetDlgItem(dialog, g_options.extraText >= 0 ? FontDialog::kComboExtraColour : FontDialog::kComboColour);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 6));
    SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(10, 6));
}

int ShowFontDialog(HWND panel) {
    FontDialog dialog(true, g_options.extraText);
    FontChoice font;
    font.face = SampleFace();
    // The height is in pixels, so 16 units are scaled to the screen first: at a vertical scale of
    // 2.0 the sample is 32 high.
    font.pixelHeight = ScaleY(ScreenScale(), 16);
    font.style = kFontBold;
    // Colours are stored as 0xBBGGRR: this one is a dark blue and the next a full red.
    font.colour = 0x800000;
    font.extraColour = 0x0000FF;
    // Must be set before Show, which blocks. The half second leaves the dialog time to appear; if
    // it isn't found by then, the list stays closed.
    if (g_options.open) SetTimer(nullptr, 0, 500, OpenExtraList);
    dialog.Show(panel, LocaleText(g_options.extraText == 36 ? 18 : 46), font);
    return 0;
}

// The rows as a parameter dialog holds them, with its soft keys: two fill
// rows whose labels share a column, then a colour list and the font button.
class RowsDialog : public ModalDialog {
  public:
    RowsDialog() : ModalDialog(FrameStyle{L"qopColourFontRows"}) {}

  private:
    bool OnInit() override {
        const RECT none = {0, 0, 0, 0};
        if (!inactive_.Create(hwnd(), 10, layout()) || !active_.Create(hwnd(), 11, layout())) return false;
        for (FillRow* row : {&inactive_, &active_}) UseFont(row->colours().hwnd());
        inactive_.SetLabel(LocaleText(12) + L": ");
        active_.SetLabel(LocaleText(13) + L": ");
        inactive_.SetSysColour(GetSysColor(COLOR_HIGHLIGHT));
        inactive_.SetColour(0x1000000);
        inactive_.SetTransparency(0xCC);
        active_.SetColour(0x008000);
        active_.SetTransparency(179);

        frame_.Create(hwnd(), 12, none, true);
        UseFont(frame_.hwnd());
        frame_.SetColour(0x123456);

        button_.Create(hwnd(), 13, none, 46, 35);
        UseFont(button_.hwnd());
        // The list opens once the dialog is on the screen.
        if (g_options.open) SetTimer(hwnd(), kOpenTimer, 300, nullptr);
        if (!MakeSoftKeys(LocaleText(0), LocaleText(1))) return false;
        OnSize();
        return true;
    }

    void OnSize() override {
        rows().Clear();
        rows().AddRow(18, inactive_.Cells(20, 1));
        rows().AddRow(18, active_.Cells(21, 1));
        rows().AddRow(18, {LayoutCell::Control(frame_.hwnd(), 120), LayoutCell::Picture(6, nullptr),
                           LayoutCell::Control(button_.hwnd(), 60)});
        ArrangeRows();
    }

    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        for (FillRow* row : {&inactive_, &active_}) {
            if (!row->OnMessage(message, wParam, lParam)) continue;
            InvalidateRect(hwnd(), nullptr, FALSE);
            result = 0;
            return true;
        }
        if (message != WM_TIMER || wParam != kOpenTimer) return false;
        KillTimer(hwnd(), kOpenTimer);
        inactive_.colours().OpenList();
        result = 0;
        return true;
    }

    static constexpr UINT_PTR kOpenTimer = 1;
    FillRow inactive_, active_;
    ColourList frame_;
    FontButton button_;
};

int ShowRows() {
    RowsDialog dialog;
    dialog.Run(nullptr, L"qopLauncher");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (!ReadOptions(argc, argv, g_options)) {
        fwprintf(stderr, L"usage: qopColourFontShow font|rows [--lang NAME] [--extra 35|36|none] [--open] "
                         L"[--close MS]\n");
        return 2;
    }
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    if (!g_options.language.empty()) LoadLanguage(Locale(), LangFolder(), g_options.language);

    SetTimer(nullptr, 0, g_options.closeAfter, EndProgram);
    if (g_options.mode == L"rows") return ShowRows();

    WNDCLASSW panelClass = {};
    panelClass.lpfnWndProc = PanelProc;
    panelClass.hInstance = GetModuleHandleW(nullptr);
    panelClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    panelClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    panelClass.lpszClassName = L"qopColourFontShow";
    RegisterClassW(&panelClass);
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    HWND panel = CreateWindowExW(WS_EX_CONTROLPARENT, L"qopColourFontShow", L"qopLauncher",
                                 WS_POPUP | WS_CAPTION | WS_VISIBLE, work.left, work.top, work.right - work.left,
                                 work.bottom - work.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!panel) return 1;
    return ShowFontDialog(panel);
}
