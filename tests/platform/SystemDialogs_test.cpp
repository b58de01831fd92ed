// The device's message box and colour dialog as real windows: shown by the
// test's thread, looked at and answered from a second thread, on this
// lane's screen and, run again as a child, inside Wine desktops of the
// device screens' sizes at their densities.
#include "SystemDialogs.h"

#include "Density.h"
#include "Localisation.h"
#include "ProgramFolder.h"
#include "RunAgain.h"
#include "SystemDialogsDriver.h"
#include "aygshell.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace sysdialogs_test;

// ---------------------------------------------------------------------------
// Message boxes

using BoxFunction = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);
// The box under test; every check below holds for it.
const BoxFunction kBox = CeMessageBoxW;

// Shows a box over `owner` and answers it with `answer` after looking at it.
int AskAndAnswer(HWND owner, const std::wstring& text, UINT type, int answer, BoxSeen& seen,
                 BoxFunction box = kBox) {
    HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    return WithDialog<int>(
        kTitle, [&] { return box(owner, text.c_str(), kTitle, type); },
        [&](HWND dialog) {
            seen = LookAt(dialog, top);
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
        });
}

// The questions the editor asks, with the buttons and icons it asks them
// with: a tab, a tab with shortcuts and a shortcut to delete, the icon size
// changed, and saving before the exit.
struct Question {
    int text;
    UINT type;
};
const Question kQuestions[] = {
    {47, MB_YESNO | MB_ICONEXCLAMATION},
    {50, MB_YESNO | MB_ICONEXCLAMATION},
    {51, MB_YESNO | MB_ICONEXCLAMATION},
    {52, MB_YESNO | MB_ICONEXCLAMATION},
    {53, MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND},
};

// Every shipped language: English built in, the others from the files the
// build puts in the program's Lang folder.
std::vector<std::pair<std::wstring, LocaleTables>> ShippedLanguages() {
    std::vector<std::pair<std::wstring, LocaleTables>> languages;
    languages.emplace_back(L"English", EnglishLocale());
    for (const wchar_t* name : {L"Deutsch.1031", L"Russkiy.1049"}) {
        LocaleTables tables;
        LoadLanguage(tables, ProgramFolder() + L"Lang\\", name);
        languages.emplace_back(name, tables);
    }
    return languages;
}

TEST(QuestionBoxes, EveryQuestionOfEveryLanguageFitsTheScreen) {
    const auto languages = ShippedLanguages();
    for (const auto& language : languages) {
        if (language.first != L"English") {
            // A language file that was not there would test English again.
            EXPECT_NE(language.second.texts.text[52], EnglishLocale().texts.text[52]) << Narrow(language.first);
        }
        for (const Question& question : kQuestions) {
            const std::wstring& text = language.second.texts.text[question.text];
            ASSERT_FALSE(text.empty());
            Owner owner;
            BoxSeen seen;
            const int answer = AskAndAnswer(owner.window(), text, question.type, IDNO, seen);
            const std::string what = Narrow(language.first) + " text " + std::to_string(question.text);
            ExpectFits(seen, what);
            EXPECT_EQ(seen.text, text) << what;
            EXPECT_TRUE(seen.hasIcon) << what;
            EXPECT_EQ(seen.left, L"Yes") << what;
            EXPECT_EQ(seen.right, L"No") << what;
            EXPECT_EQ(answer, IDNO) << what;
        }
    }
}

std::wstring Sentences(int count) {
    std::wstring text;
    for (int i = 0; i < count; ++i) text += L"Every word of this sentence stays on the screen. ";
    return text;
}

TEST(QuestionBoxes, ALongTextWrapsOnManyLinesWithinTheScreen) {
    const std::wstring text = Sentences(6);
    Owner owner;
    BoxSeen seen;
    EXPECT_EQ(AskAndAnswer(owner.window(), text, MB_OK | MB_ICONEXCLAMATION, IDOK, seen), IDOK);
    ExpectFits(seen, "long text");
    EXPECT_EQ(seen.text, text);
    // Six sentences take more than three lines of a 12-pixel font (24 at
    // 192 dpi) on the widest screen here.
    EXPECT_GT(seen.wrapped.cy, 3 * AtDensity(12, 24));
}

TEST(QuestionBoxes, AWordLongerThanALineIsBrokenNotCut) {
    // A file's name in a question, wider than the widest screen here.
    std::wstring name;
    for (int i = 0; i < 12; ++i) name += L"averylongfolder";
    const std::wstring text = L"Replace " + name + L".qa?";
    Owner owner;
    BoxSeen seen;
    EXPECT_EQ(AskAndAnswer(owner.window(), text, MB_YESNO | MB_ICONQUESTION, IDNO, seen), IDNO);
    ExpectFits(seen, "long word");
    EXPECT_EQ(seen.text, text);
}

TEST(QuestionBoxes, ATextTallerThanTheScreenScrollsToItsEnd) {
    // A hundred and twenty sentences: far more lines than any screen here
    // holds.
    const std::wstring text = Sentences(120);
    Owner owner;
    BoxSeen seen;
    EXPECT_EQ(AskAndAnswer(owner.window(), text, MB_OK, IDOK, seen), IDOK);
    ExpectFits(seen, "text taller than the screen", true);
    EXPECT_EQ(seen.text, text);
    EXPECT_EQ(seen.window.bottom - seen.window.top, Screen().bottom) << "the box takes the screen's height";
}

TEST(QuestionBoxes, AnswersAreOnTheSoftKeysOrInTheBox) {
    struct Case {
        UINT type;
        const wchar_t* left;   // soft keys, or none for a box of buttons
        const wchar_t* right;
        std::vector<int> buttons;  // the box's own buttons, in order
        int answer;
    };
    const Case cases[] = {
        {MB_OK, L"Ok", L"", {}, IDOK},
        {MB_OKCANCEL, L"Ok", L"Cancel", {}, IDCANCEL},
        {MB_YESNO, L"Yes", L"No", {}, IDYES},
        {MB_RETRYCANCEL, L"Retry", L"Cancel", {}, IDRETRY},
        {MB_YESNOCANCEL, nullptr, nullptr, {IDYES, IDNO, IDCANCEL}, IDNO},
        {MB_ABORTRETRYIGNORE, nullptr, nullptr, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Owner owner;
        BoxSeen seen;
        EXPECT_EQ(AskAndAnswer(owner.window(), L"Go on?", c.type, c.answer, seen), c.answer);
        ExpectFits(seen, "buttons");
        if (c.left) {
            ASSERT_NE(seen.bar, nullptr);
            EXPECT_EQ(seen.left, c.left);
            EXPECT_EQ(seen.right, c.right);
            EXPECT_TRUE(seen.buttons.empty());
        } else {
            EXPECT_EQ(seen.bar, nullptr);
            EXPECT_EQ(seen.buttonIds, c.buttons);
            // Side by side, left to right.
            for (size_t i = 1; i < seen.buttons.size(); ++i) EXPECT_GE(seen.buttons[i].left, seen.buttons[i - 1].right);
        }
    }
}

TEST(QuestionBoxes, ATapOnASoftKeyAnswersIt) {
    for (int key : {SHMB_LEFT_KEY, SHMB_RIGHT_KEY}) {
        Owner owner;
        const int answer = WithDialog<int>(
            kTitle, [&] { return kBox(owner.window(), L"Delete?", kTitle, MB_YESNO | MB_ICONEXCLAMATION); },
            [&](HWND box) { TapKey(SHFindMenuBar(box), key); });
        EXPECT_EQ(answer, key == SHMB_LEFT_KEY ? IDYES : IDNO);
    }
}

TEST(QuestionBoxes, EnterAnswersTheDefaultButtonAndEscapeCancelsAsTheDesktopDoes) {
    struct Case {
        UINT type;
        UINT key;
        int answer;
    };
    const Case cases[] = {
        {MB_YESNO, VK_RETURN, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
        {MB_OKCANCEL | MB_DEFBUTTON2, VK_RETURN, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, VK_RETURN, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, VK_RETURN, IDNO},
        {MB_OK, VK_ESCAPE, IDOK},
        {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
        {MB_YESNOCANCEL, VK_ESCAPE, IDCANCEL},
    };
    for (const Case& c : cases) {
        Owner owner;
        const int answer = WithDialog<int>(
            kTitle, [&] { return kBox(owner.window(), L"Sure?", kTitle, c.type); },
            [&](HWND box) { PressKey(box, c.key); });
        EXPECT_EQ(answer, c.answer) << std::hex << c.type << " key " << c.key;
    }
}

TEST(QuestionBoxes, EscapeDoesNotAnswerAQuestionWithoutCancel) {
    // Escape first, then the No key: the box ends with No only if Escape
    // left it open.
    Owner owner;
    const int answer = WithDialog<int>(
        kTitle, [&] { return kBox(owner.window(), L"Delete?", kTitle, MB_YESNO); },
        [&](HWND box) {
            PressKey(box, VK_ESCAPE);
            TapKey(SHFindMenuBar(box), SHMB_RIGHT_KEY);
        });
    EXPECT_EQ(answer, IDNO);
}

TEST(QuestionBoxes, TheBoxIsModalToItsOwnersWindow) {
    Owner owner;
    BoxSeen seen;
    // Asked from a control: the window it lies in is the owner.
    EXPECT_EQ(AskAndAnswer(owner.child(), L"Delete?", MB_YESNO | MB_TOPMOST, IDYES, seen), IDYES);
    EXPECT_EQ(seen.owner, owner.window());
    EXPECT_FALSE(seen.ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner.window()));
    EXPECT_NE(seen.exStyle & WS_EX_TOPMOST, 0u);
}

TEST(QuestionBoxes, TheIconIsShownOnlyWhereAsked) {
    const struct {
        UINT type;
        bool icon;
    } cases[] = {
        {MB_OK, false},
        {MB_OK | MB_ICONEXCLAMATION, true},
        {MB_YESNO | MB_ICONQUESTION, true},
        {MB_OK | MB_ICONHAND, true},
        {MB_OK | MB_ICONASTERISK, true},
    };
    for (const auto& c : cases) {
        Owner owner;
        BoxSeen seen;
        AskAndAnswer(owner.window(), L"Note", c.type, IDOK, seen);
        EXPECT_EQ(seen.hasIcon, c.icon) << std::hex << c.type;
        if (seen.hasIcon) {
            EXPECT_EQ(seen.icon.right - seen.icon.left, AtDensity(32, 64));
            EXPECT_LE(seen.icon.right, seen.textCell.left);
        }
    }
}

// ---------------------------------------------------------------------------
// The colour dialog

constexpr wchar_t kColourTitle[] = L"Color";

struct ColourSeen {
    bool shown = false;
    RECT window = {};
    RECT content = {};  // the client above the soft keys
    RECT barRect = {};
    std::wstring left, right;
    std::vector<std::pair<int, RECT>> controls;  // every child but the bar
    std::vector<std::pair<RECT, int>> labels;    // each label's place and its text's width
    int textHeight = 0;
    int selected = -2;
    UINT values[3] = {};
};

ColourSeen LookAtColours(HWND dialog) {
    ColourSeen seen;
    seen.shown = true;
    seen.window = WindowRect(dialog);
    seen.content = ClientOnScreen(dialog);
    if (HWND bar = SHFindMenuBar(dialog)) {
        seen.barRect = WindowRect(bar);
        seen.content.bottom = seen.barRect.top;
        seen.left = KeyText(bar, SHMB_LEFT_KEY);
        seen.right = KeyText(bar, SHMB_RIGHT_KEY);
    }
    HDC dc = GetDC(nullptr);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child == SHFindMenuBar(dialog) || !IsWindowVisible(child)) continue;
        seen.controls.emplace_back(GetDlgCtrlID(child), WindowRect(child));
        wchar_t className[16] = {}, text[64] = {};
        GetClassNameW(child, className, 16);
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(child, WM_GETFONT, 0, 0));
        HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
        SIZE size = {};
        GetWindowTextW(child, text, 64);
        GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
        if (lstrcmpiW(className, L"Static") == 0) seen.labels.emplace_back(WindowRect(child), size.cx);
        if (lstrcmpiW(className, L"Edit") == 0) seen.textHeight = std::max<int>(seen.textHeight, size.cy);
        SelectObject(dc, old);
    }
    ReleaseDC(nullptr, dc);
    seen.selected = static_cast<int>(SendDlgItemMessageW(dialog, CE_COLOUR_SWATCHES, CE_COLOUR_GETSELECTION, 0, 0));
    const int ids[3] = {CE_COLOUR_RED, CE_COLOUR_GREEN, CE_COLOUR_BLUE};
    for (int i = 0; i < 3; ++i) seen.values[i] = GetDlgItemInt(dialog, ids[i], nullptr, FALSE);
    return seen;
}

// Opens the colour dialog from `start` (CC_RGBINIT when `init`), lets `act`
// look at it and end it; what it gave back.
struct ColourRun {
    BOOL chosen = FALSE;
    COLORREF result = 0;
    bool shown = false;
};
ColourRun ChooseWith(HWND owner, COLORREF start, bool init, std::function<void(HWND)> act) {
    static COLORREF custom[16] = {};
    CHOOSECOLORW choice = {};
    choice.lStructSize = sizeof(choice);
    choice.hwndOwner = owner;
    choice.rgbResult = start;
    choice.lpCustColors = custom;
    choice.Flags = (init ? CC_RGBINIT : 0) | CC_FULLOPEN;
    ColourRun run;
    run.chosen = WithDialog<BOOL>(kColourTitle, [&] { return CeChooseColorW(&choice); }, act, &run.shown);
    run.result = choice.rgbResult;
    return run;
}

// The colour dialog fills the screen, and all it holds is above the soft
// keys, apart from each other, with room for its texts.
TEST(ColourChoiceLayout, FillsTheScreenWithEverythingInReach) {
    Owner owner;
    ColourSeen seen;
    const ColourRun run = ChooseWith(owner.window(), 0, true, [&](HWND dialog) {
        seen = LookAtColours(dialog);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_TRUE(run.shown);
    EXPECT_EQ(seen.window.left, 0);
    EXPECT_EQ(seen.window.top, 0);
    EXPECT_EQ(seen.window.right, Screen().right);
    EXPECT_EQ(seen.window.bottom, Screen().bottom);
    EXPECT_EQ(seen.left, L"Ok");
    EXPECT_EQ(seen.right, L"Cancel");
    EXPECT_TRUE(Inside(seen.barRect, Screen())) << Show(seen.barRect);
    // The swatches, three labels and three value boxes.
    EXPECT_EQ(seen.controls.size(), 7u);
    bool swatches = false;
    for (size_t i = 0; i < seen.controls.size(); ++i) {
        const RECT& place = seen.controls[i].second;
        SCOPED_TRACE(seen.controls[i].first);
        EXPECT_TRUE(Inside(place, seen.content)) << Show(place) << " content " << Show(seen.content);
        for (size_t j = i + 1; j < seen.controls.size(); ++j) EXPECT_FALSE(Overlap(place, seen.controls[j].second));
        if (seen.controls[i].first == CE_COLOUR_SWATCHES) {
            swatches = true;
            // Big enough to tap each of them: 18 pixels a swatch at 96 dpi.
            EXPECT_GE((place.right - place.left) / CE_COLOUR_COLUMNS, AtDensity(18, 36));
            EXPECT_GE((place.bottom - place.top) / CE_COLOUR_ROWS, AtDensity(18, 36));
        } else {
            // A value box or label holds a line of text.
            EXPECT_GE(place.bottom - place.top, seen.textHeight);
        }
    }
    EXPECT_TRUE(swatches);
    EXPECT_EQ(seen.labels.size(), 3u);
    for (const auto& label : seen.labels) EXPECT_GE(label.first.right - label.first.left, label.second);
}

TEST(ColourChoice, StartsWithTheGivenColourSelected) {
    struct Case {
        COLORREF start;
        bool init;
        int selected;  // row by row; -1 for none
        UINT red, green, blue;
    };
    const Case cases[] = {
        {RGB(255, 0, 0), true, 8, 255, 0, 0},        // second row: the hues as they are
        {RGB(0, 0, 255), true, 13, 0, 0, 255},
        {RGB(255, 255, 255), true, 47, 255, 255, 255},  // the greys' last
        {RGB(0x12, 0x34, 0x56), true, -1, 0x12, 0x34, 0x56},
        {RGB(255, 0, 0), false, 40, 0, 0, 0},        // without CC_RGBINIT: black, the greys' first
    };
    Owner owner;
    for (const Case& c : cases) {
        ColourSeen seen;
        const ColourRun run = ChooseWith(owner.window(), c.start, c.init, [&](HWND dialog) {
            seen = LookAtColours(dialog);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        ASSERT_TRUE(run.shown);
        EXPECT_EQ(seen.selected, c.selected) << std::hex << c.start;
        EXPECT_EQ(seen.values[0], c.red) << std::hex << c.start;
        EXPECT_EQ(seen.values[1], c.green) << std::hex << c.start;
        EXPECT_EQ(seen.values[2], c.blue) << std::hex << c.start;
        EXPECT_FALSE(run.chosen);
        EXPECT_EQ(run.result, c.start) << "Cancel changes nothing";
    }
}

// Taps the swatch at `column`, `row` in its middle, and returns when the
// tap is taken.
void TapSwatch(HWND dialog, int column, int row) {
    HWND swatches = GetDlgItem(dialog, CE_COLOUR_SWATCHES);
    RECT client = {};
    GetClientRect(swatches, &client);
    const LPARAM at = MAKELPARAM(client.right * (2 * column + 1) / (2 * CE_COLOUR_COLUMNS),
                                 client.bottom * (2 * row + 1) / (2 * CE_COLOUR_ROWS));
    SendMessageW(swatches, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(swatches, WM_LBUTTONUP, 0, at);
}

void Type(HWND dialog, int id, const wchar_t* text) {
    SendDlgItemMessageW(dialog, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

TEST(ColourChoice, OkGivesThePickedOrTypedColour) {
    struct Case {
        const char* how;
        std::function<void(HWND)> pick;
        COLORREF result;
    };
    const Case cases[] = {
        // Row 0 a shade lighter: red half way to white.
        {"first swatch", [](HWND d) { TapSwatch(d, 0, 0); }, RGB(255, 127, 127)},
        // Row 4: the blue at a quarter.
        {"dark blue", [](HWND d) { TapSwatch(d, 5, 4); }, RGB(0, 0, 63)},
        {"mid grey", [](HWND d) { TapSwatch(d, 3, 5); }, RGB(109, 109, 109)},
        {"orange", [](HWND d) { TapSwatch(d, 1, 1); }, RGB(255, 128, 0)},
        {"typed", [](HWND d) {
             Type(d, CE_COLOUR_RED, L"1");
             Type(d, CE_COLOUR_GREEN, L"2");
             Type(d, CE_COLOUR_BLUE, L"3");
         }, RGB(1, 2, 3)},
        {"typed over 255", [](HWND d) { Type(d, CE_COLOUR_GREEN, L"999"); }, RGB(0x10, 255, 0x30)},
        // The arrow keys walk the swatches from the selected one.
        {"right key", [](HWND d) {
             SendDlgItemMessageW(d, CE_COLOUR_SWATCHES, WM_KEYDOWN, VK_RIGHT, 1);
         }, RGB(255, 191, 127)},
        {"down key", [](HWND d) {
             SendDlgItemMessageW(d, CE_COLOUR_SWATCHES, WM_KEYDOWN, VK_DOWN, 1);
         }, RGB(255, 0, 0)},
    };
    Owner owner;
    for (const Case& c : cases) {
        // Starts from a colour that is no swatch, or from the first swatch
        // for the keys.
        const bool keys = std::string(c.how).find("key") != std::string::npos;
        const COLORREF start = keys ? RGB(255, 127, 127) : RGB(0x10, 0x20, 0x30);
        ColourSeen seen;
        const ColourRun run = ChooseWith(owner.window(), start, true, [&](HWND dialog) {
            c.pick(dialog);
            // The Ok key comes after the picking.
            TapKey(SHFindMenuBar(dialog), SHMB_LEFT_KEY);
        });
        ASSERT_TRUE(run.shown) << c.how;
        EXPECT_TRUE(run.chosen) << c.how;
        EXPECT_EQ(run.result, c.result) << c.how << std::hex << " got " << run.result;
    }
}

TEST(ColourChoice, APickedSwatchShowsItsValuesAndTypedValuesSelectTheirSwatch) {
    Owner owner;
    ColourSeen picked, typed;
    const ColourRun run = ChooseWith(owner.window(), RGB(1, 1, 1), true, [&](HWND dialog) {
        TapSwatch(dialog, 2, 2);  // yellow at three quarters: 191, 191, 0
        picked = LookAtColours(dialog);
        Type(dialog, CE_COLOUR_RED, L"0");
        Type(dialog, CE_COLOUR_GREEN, L"255");
        Type(dialog, CE_COLOUR_BLUE, L"255");
        typed = LookAtColours(dialog);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_TRUE(run.shown);
    EXPECT_EQ(picked.selected, 18);
    EXPECT_EQ(picked.values[0], 191u);
    EXPECT_EQ(picked.values[1], 191u);
    EXPECT_EQ(picked.values[2], 0u);
    EXPECT_EQ(typed.selected, 12);  // cyan as it is
    EXPECT_FALSE(run.chosen);
    EXPECT_EQ(run.result, RGB(1, 1, 1));
}

TEST(ColourChoice, IsModalToItsOwner) {
    Owner owner;
    bool enabledWhileShown = true;
    HWND ownerSeen = nullptr;
    const ColourRun run = ChooseWith(owner.child(), 0, true, [&](HWND dialog) {
        enabledWhileShown = IsWindowEnabled(owner.window()) != FALSE;
        ownerSeen = GetWindow(dialog, GW_OWNER);
        PressKey(dialog, VK_ESCAPE);
    });
    ASSERT_TRUE(run.shown);
    EXPECT_FALSE(run.chosen);
    EXPECT_FALSE(enabledWhileShown);
    EXPECT_EQ(ownerSeen, owner.window());
    EXPECT_TRUE(IsWindowEnabled(owner.window()));
}

// ---------------------------------------------------------------------------
// The device screens: this program again inside a Wine desktop of each size
// at its density, running the suites above that depend on the screen.

const wchar_t kScreenTests[] =
    L"QuestionBoxes.EveryQuestion*:QuestionBoxes.ALongText*:QuestionBoxes.AWordLonger*:QuestionBoxes.ATextTaller*:"
    L"ColourChoiceLayout.*:SystemDialogsInUse.*:SystemDialogsInUseColourList.*";
constexpr int kScreenTestCount = 7;

struct DeviceScreen {
    const wchar_t* name;  // the desktop's and the run's
    const wchar_t* size;
    int width, height, dpi;
};
const DeviceScreen kScreens[] = {
    {L"sysdialogs-240x320", L"240x320", 240, 320, 96},
    {L"sysdialogs-320x240", L"320x240", 320, 240, 96},
    {L"sysdialogs-480x640", L"480x640", 480, 640, 192},
    {L"sysdialogs-640x480", L"640x480", 640, 480, 192},
};

const DeviceScreen* ScreenOfThisRun() {
    for (const DeviceScreen& screen : kScreens)
        if (RunningAgainAs(screen.name)) return &screen;
    return nullptr;
}

// In a child run: the screen is the device's it stands for.
TEST(ScreenOfTheRun, IsTheDevicesItStandsFor) {
    const DeviceScreen* screen = ScreenOfThisRun();
    if (!screen) GTEST_SKIP() << "not a device screen's run";
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen->width);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen->height);
    EXPECT_EQ(ScreenDpi(), screen->dpi);
}

ChildRun RunOnScreen(const DeviceScreen& screen) {
    ScopedUserDword density(L"Control Panel\\Desktop", L"LogPixels", static_cast<DWORD>(screen.dpi));
    if (!density.set()) return {};
    // Started through the desktop's own program, as a device's screen is.
    const ChildRun run = RunChild(std::wstring(L"explorer.exe /desktop=") + screen.name + L"," + screen.size +
                                      L" \"" + ThisProgram() + L"\" --gtest_filter=" + kScreenTests +
                                      L":ScreenOfTheRun.*",
                                  nullptr, screen.name);
    ChangeDisplaySettingsW(nullptr, 0);
    return run;
}

TEST(SystemDialogsOnDeviceScreens, FitEachScreenAtItsDensity) {
    for (const DeviceScreen& screen : kScreens) {
        const ChildRun run = RunOnScreen(screen);
        EXPECT_TRUE(run.Passed(kScreenTestCount + 1)) << Narrow(screen.size) << "\n" << run.output;
        EXPECT_NE(run.output.find("[       OK ] ScreenOfTheRun.IsTheDevicesItStandsFor"), std::string::npos)
            << Narrow(screen.size);
    }
}

}  // namespace
