// qopColourFontShow: opens the font dialog or a panel of fill rows and a
// font button on the screen and keeps them there for a while, so that the
// screen can be captured (qopScreenshot) at any density and language.
//
//     qopColourFontShow.exe font|rows [--lang NAME] [--extra 35|36|none]
//                           [--open] [--close MS]
//
// "font": the font dialog (its second colour list labelled by text 35 or
// 36, or none). "rows": two fill rows, a colour list and the font button,
// as the parameter dialogs place them. --open opens a colour list (the
// dialog's second one, or the first fill row's). --close ends the program
// after MS milliseconds (default 5000).
#include "DialogScale.h"
#include "FillRow.h"
#include "FontButton.h"
#include "FontDialog.h"
#include "Localisation.h"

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

int ShowRows(HWND panel) {
    const DisplayScale scale = ScreenScale();
    const DialogLayout layout(scale);
    LOGFONTW shape = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(shape), &shape);
    // A negative height asks for the height of the characters rather than of the whole cell. The
    // width of 0 below lets the system pick one that suits this height.
    shape.lfHeight = -ScaleY(scale, 12);
    shape.lfWidth = 0;
    HFONT font = CreateFontIndirectW(&shape);

    // The widgets are locals of this function, so the message loop has to run here, while they
    // still exist.
    FillRow inactive, active;
    inactive.Create(panel, 10, layout.Rect(4, 8, 232, 18), scale);
    active.Create(panel, 11, layout.Rect(4, 30, 232, 18), scale);
    for (FillRow* row : {&inactive, &active}) SendMessageW(row->hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    inactive.SetLabel(LocaleText(12) + L": ");
    active.SetLabel(LocaleText(13) + L": ");
    // Measured after the font and the labels are set. Both rows get the wider result, so texts 40
    // and 52 pixels wide give each row 52.
    const int labelWidth = std::max(inactive.LabelTextWidth(), active.LabelTextWidth());
    inactive.SetLabelWidth(labelWidth);
    active.SetLabelWidth(labelWidth);
    inactive.SetSysColour(GetSysColor(COLOR_HIGHLIGHT));
    // One above the largest RGB value, 0xFFFFFF; it is the value of the list's "Sys" entry. The
    // system colour is handed over on its own just before.
    inactive.SetColour(0x1000000);
    inactive.SetTransparency(0xCC);
    active.SetColour(0x008000);
    active.SetTransparency(179);

    ColourList frame;
    frame.Create(panel, 12, layout.Rect(4 + 0, 52, 120, 18), true);
    SendMessageW(frame.hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    frame.SetColour(0x123456);

    FontButton button;
    button.Create(panel, 13, layout.Rect(130, 52, 60, 18), 46, 35);
    SendMessageW(button.hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);

    if (g_options.open) inactive.colours().OpenList();
    MSG message;
    // Stops on WM_QUIT, which returns 0, and on an error, which returns -1. IsDialogMessageW comes
    // first so that Tab and the arrow keys move between the widgets.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(panel, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    DeleteObject(font);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (!ReadOptions(argc, argv, g_options)) {
        fwprintf(stderr, L"usage: qopColourFontShow font|rows [--lang NAME] [--extra 35|36|none] [--open] "
                         L"[--close MS]\n");
        return 2;
    }
    // The common control classes have to be registered before a window of such a class is created.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    // Loaded before the panel's widgets and the dialog are built, since their texts are looked up
    // at that moment.
    if (!g_options.language.empty()) LoadLanguage(Locale(), LangFolder(), g_options.language);

    WNDCLASSW panelClass = {};
    panelClass.lpfnWndProc = PanelProc;
    panelClass.hInstance = GetModuleHandleW(nullptr);
    panelClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    panelClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    panelClass.lpszClassName = L"qopColourFontShow";
    RegisterClassW(&panelClass);
    // The work area leaves out the taskbar. It needn't start at 0,0, so the size below is taken
    // from differences.
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // WS_EX_CONTROLPARENT lets keyboard navigation go into child windows that hold controls of
    // their own.
    HWND panel = CreateWindowExW(WS_EX_CONTROLPARENT, L"qopColourFontShow", L"qopLauncher",
                                 WS_POPUP | WS_CAPTION | WS_VISIBLE, work.left, work.top, work.right - work.left,
                                 work.bottom - work.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!panel) return 1;
    // Started before either show function, because both block until their window is closed. It has
    // no window, so any message loop of this thread runs it.
    SetTimer(nullptr, 0, g_options.closeAfter, EndProgram);
    return g_options.mode == L"font" ? ShowFontDialog(panel) : ShowRows(panel);
}
