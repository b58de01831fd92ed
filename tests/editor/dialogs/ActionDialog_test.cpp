// The action dialog: the action texts it composes, read back by the model's
// parsers, and the real dialog driven from a second thread as a user would:
// the rows each kind shows, the wait box and the delay row, what is kept
// from one opening to the next, the Start Menu tree, the applet list, the
// "..." button and its folder, damaged texts, and the layout at both
// densities.
#include "AheadWatch.h"
#include "DialogDriver.h"

#include "ActionText.h"
#include "Actions.h"
#include "AppletCache.h"
#include "Density.h"
#include "Localisation.h"
#include "ModalDialog.h"
#include "ProgramFolder.h"
#include "RunAgain.h"
#include "Settings.h"
#include "StartMenuTree.h"
#include "TempFolder.h"
#include "dialogs/ActionDialog.h"

#include "aygshell.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <string>
#include <vector>

using namespace dialog_drive;

namespace {

// ------------------------------------------------------------------ composing

struct Parsed {
    // The slots are shared between the kinds: first holds a path or an applet's name, second the
    // parameters or a message, third an applet's file. A slot its kind does not fill keeps its
    // default, so a test compares just the slots of the kind it parsed.
    std::wstring first, second, third;
    // A built-in action's index counted from 0, or an applet's number.
    int number = 0;
    int wait = 0;
    int delay = 0;
    int32_t result = 0;
};

// Takes over a string the parser allocated and frees it, so the caller must not use the pointer
// again. A null pointer becomes "(none)", which keeps "the parser gave nothing" apart from an
// empty field.
std::wstring Take(wchar_t* text) {
    std::wstring taken = text ? text : L"(none)";
    free(text);
    return taken;
}

// The text read back by the parser of its kind.
Parsed ParseBack(const std::wstring& text, int kind) {
    Parsed parsed;
    if (kind == kActionExecFile || kind == kActionStartMenu) {
        wchar_t *path = nullptr, *parameters = nullptr;
        // The parser writes the flag as a byte. It is widened to int in Parsed, so a failed
        // comparison prints a number and not a character.
        uint8_t wait = 0;
        int32_t delay = 0;
        parsed.result = ParseFileAction(text.c_str(), &path, &parameters, &wait, &delay);
        parsed.first = Take(path);
        parsed.second = Take(parameters);
        parsed.wait = wait;
        parsed.delay = delay;
    } else if (kind == kActionBuiltin) {
        // A built-in action's text has no wait field, so parsed.wait stays 0 on this path.
        wchar_t* message = nullptr;
        int32_t index = 0, delay = 0;
        parsed.result = ParseInternalAction(text.c_str(), &index, &message, &delay);
        parsed.number = index;
        parsed.second = Take(message);
        parsed.delay = delay;
    } else {
        // Whatever is not one of the three kinds above lands in the applet parser, so callers pass
        // just the four known kinds.
        wchar_t *name = nullptr, *file = nullptr;
        int32_t number = 0, delay = 0;
        uint8_t wait = 0;
        parsed.result = ParseCPLAction(text.c_str(), &name, &file, &number, &wait, &delay);
        parsed.first = Take(name);
        parsed.third = Take(file);
        parsed.number = number;
        parsed.wait = wait;
        parsed.delay = delay;
    }
    return parsed;
}

// The delay is passed as the text typed into the box, not as a number, because turning it into one
// is part of what ComposeAction is tested for.
ActionChoice FileChoice(const std::wstring& file, const std::wstring& parameters, bool wait, const std::wstring& delay) {
    ActionChoice choice;
    choice.kind = kActionExecFile;
    choice.file = file;
    choice.parameters = parameters;
    choice.wait = wait;
    choice.delay = delay;
    return choice;
}

// `shown` stands for the parameter row being visible in the dialog. The text is filled in either
// way, so a case can check that a hidden row's text is dropped: index 2 with "typed before" and no
// row must give an empty field.
ActionChoice BuiltinChoice(int builtin, const std::wstring& parameters, bool shown, const std::wstring& delay) {
    ActionChoice choice;
    choice.kind = kActionBuiltin;
    choice.builtin = builtin;
    choice.parameters = parameters;
    choice.parametersShown = shown;
    choice.delay = delay;
    // A wait box left checked from another kind is not part of this one.
    choice.wait = true;
    return choice;
}

// The parameters are filled on purpose with text that does not belong to this kind. The expected
// texts have an empty field in that place, so a leak from another kind's box would show.
ActionChoice StartMenuChoice(const std::wstring& path, bool wait, const std::wstring& delay) {
    ActionChoice choice;
    choice.kind = kActionStartMenu;
    choice.file = path;
    choice.parameters = L"left over";
    choice.wait = wait;
    choice.delay = delay;
    return choice;
}

// With `selected` false the name, file and number are still set, yet the expected text is empty:
// the selection flag decides, not whether the fields hold something. The file path is again a
// leftover that must not be written.
ActionChoice AppletChoice(bool selected, const std::wstring& name, const std::wstring& file, int number, bool wait,
                          const std::wstring& delay) {
    ActionChoice choice;
    choice.kind = kActionControlPanel;
    choice.appletSelected = selected;
    choice.appletName = name;
    choice.appletFile = file;
    choice.appletNumber = number;
    choice.wait = wait;
    choice.delay = delay;
    choice.file = L"left over";
    return choice;
}

// One row for two tests: the first compares the composed text with `expected`, the second parses
// that text again and compares the parts with `choice` and `delay`.
struct ComposeCase {
    const char* what;
    ActionChoice choice;
    std::wstring expected;
    int delay;  // the delay the text holds, read from the typed one by hand
};

// A built-in index is written one higher than it is chosen, so 7 becomes 8 and 0 becomes 1. The
// last cases fix how a typed delay is read: leading blanks are skipped and reading stops at the
// first letter, so "  12abc" gives 12, "abc" and an empty box give 0, and "0099" gives 99 without
// being cut to a range.
std::vector<ComposeCase> ComposeCases() {
    return {
        {"the program example", FileChoice(L"\\Windows\\pword.exe", L"", true, L"0"),
         A(L"<1>\\Windows\\pword.exe<1><1>1<1>0"), 0},
        {"the built-in example", BuiltinChoice(7, L"Hello", true, L"2"), A(L"<3>8<1>Hello<1>2"), 2},
        {"a program with parameters, no wait", FileChoice(L"\\a b\\c.exe", L"-x \"y\"", false, L"15"),
         A(L"<1>\\a b\\c.exe<1>-x \"y\"<1>0<1>15"), 15},
        {"a built-in action without its row", BuiltinChoice(2, L"typed before", false, L"5"), A(L"<3>3<1><1>5"), 5},
        {"the first built-in action", BuiltinChoice(0, L"", false, L""), A(L"<3>1<1><1>0"), 0},
        {"a reset question", BuiltinChoice(3, L"Sure?", true, L"1"), A(L"<3>4<1>Sure?<1>1"), 1},
        {"a Start Menu entry", StartMenuChoice(L"\\Windows\\Start Menu\\Word.lnk", false, L"3"),
         A(L"<4>\\Windows\\Start Menu\\Word.lnk<1><1>0<1>3"), 3},
        {"no Start Menu entry", StartMenuChoice(L"", true, L"0"), A(L"<4><1><1>1<1>0"), 0},
        {"an applet", AppletChoice(true, L"Sound", L"cplmain.cpl", 3, true, L"0"),
         A(L"<5>Sound<1>cplmain.cpl<1>3<1>1<1>0"), 0},
        {"no applet", AppletChoice(false, L"Sound", L"cplmain.cpl", 3, true, L"0"), L"", 0},
        {"an empty delay", FileChoice(L"a", L"", false, L""), A(L"<1>a<1><1>0<1>0"), 0},
        {"a delay with blanks and letters", FileChoice(L"a", L"", false, L"  12abc"), A(L"<1>a<1><1>0<1>12"), 12},
        {"a signed delay", FileChoice(L"a", L"", false, L"+7"), A(L"<1>a<1><1>0<1>7"), 7},
        {"a negative delay", FileChoice(L"a", L"", false, L"-3"), A(L"<1>a<1><1>0<1>-3"), -3},
        {"a delay beyond the arrows' range", FileChoice(L"a", L"", false, L"0099"), A(L"<1>a<1><1>0<1>99"), 99},
        {"letters for a delay", FileChoice(L"a", L"", false, L"abc"), A(L"<1>a<1><1>0<1>0"), 0},
    };
}

TEST(ComposeAction, EachKindGivesItsFieldsInOrder) {
    for (const ComposeCase& c : ComposeCases()) {
        // Puts the case's name into any failure below, since the cases share the same expectation
        // line.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ComposeAction(c.choice), c.expected);
    }
}

// Goes through the parsers the model itself provides, so that the composer and the parsers cannot
// drift apart in field order or count without a failure here.
TEST(ComposeAction, ThePartsReadBackAsTheyWereChosen) {
    for (const ComposeCase& c : ComposeCases()) {
        SCOPED_TRACE(c.what);
        const std::wstring text = ComposeAction(c.choice);
        // The applet case with nothing selected composes to an empty text, which has no fields to
        // read back.
        if (text.empty()) continue;
        const Parsed parsed = ParseBack(text, c.choice.kind);
        // The parsed fields mean something only after a result of 1. The assertion ends the whole
        // test at the first text that does not parse, so later cases are not looked at then.
        ASSERT_EQ(parsed.result, 1);
        EXPECT_EQ(parsed.delay, c.delay);
        switch (c.choice.kind) {
        case kActionExecFile:
            EXPECT_EQ(parsed.first, c.choice.file);
            EXPECT_EQ(parsed.second, c.choice.parameters);
            EXPECT_EQ(parsed.wait, c.choice.wait ? 1 : 0);
            break;
        case kActionStartMenu:
            EXPECT_EQ(parsed.first, c.choice.file);
            // The choice carried "left over" as its parameters; reading back an empty field shows
            // that it was not written.
            EXPECT_EQ(parsed.second, L"");
            EXPECT_EQ(parsed.wait, c.choice.wait ? 1 : 0);
            break;
        case kActionBuiltin:
            // The text holds the index plus one and the parser takes the one off again: 7 is
            // written as 8 and read back as 7.
            EXPECT_EQ(parsed.number, c.choice.builtin);
            // The choice keeps its text even when the row is hidden, so the expected value depends
            // on parametersShown and not on the text alone.
            EXPECT_EQ(parsed.second, c.choice.parametersShown ? c.choice.parameters : L"");
            break;
        case kActionControlPanel:
            EXPECT_EQ(parsed.first, c.choice.appletName);
            EXPECT_EQ(parsed.third, c.choice.appletFile);
            EXPECT_EQ(parsed.number, c.choice.appletNumber);
            EXPECT_EQ(parsed.wait, c.choice.wait ? 1 : 0);
            break;
        }
    }
}

TEST(ComposeAction, NoBuiltInActionOrAnUnknownKindGivesNoAction) {
    // The indexes on either side of the valid range 0 to 7. -1 is also the case to watch, because
    // adding one would turn it into a plausible 0.
    EXPECT_EQ(ComposeAction(BuiltinChoice(-1, L"", false, L"0")), L"");
    EXPECT_EQ(ComposeAction(BuiltinChoice(8, L"", false, L"0")), L"");
    ActionChoice other = FileChoice(L"a", L"", false, L"0");
    // The four kinds are numbered from 0 to 3, so 4 is the first number beyond them. The other
    // fields stay valid, which leaves the kind as the sole reason for the empty result.
    other.kind = 4;
    EXPECT_EQ(ComposeAction(other), L"");
}

TEST(BuiltinActionName, TheEightNamesAndNoneOutside) {
    const wchar_t* names[] = {L"Power Off",       L"Screen On",      L"Screen Off",     L"Reset",
                              L"Rotate to right", L"Rotate to left", L"Rotate on 180°", L"Message box"};
    // The order matters as well as the words: the index is what the list selects and what an
    // action text stores, plus one.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(BuiltinActionName(i), names[i]);
    EXPECT_EQ(BuiltinActionName(-1), L"");
    EXPECT_EQ(BuiltinActionName(8), L"");
}

// ------------------------------------------------------------------ the dialog

std::wstring Trim(const std::wstring& text) {
    // Only the blank character counts, not tabs or line ends. For "  a b " the first letter is at
    // 2 and the last at 4, so 4 - 2 + 1 = 3 characters are kept, "a b", with the inner blank. A
    // text of nothing but blanks gives an empty string, caught first because the subtraction would
    // make no sense for it.
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) return std::wstring();
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

// The texts the dialog paints, their blanks left out.
std::vector<std::wstring> PaintedWords(HWND dialog) {
    // Keeps the order in which the painted texts are reported, which the language test relies on
    // when it compares them as a list.
    std::vector<std::wstring> words;
    for (const DialogPaintedText& painted : PaintedTextsOf(dialog)) words.push_back(Trim(painted.text));
    return words;
}

// A text as wide and as high as GDI makes it in `font`.
SIZE TextSize(HFONT font, const std::wstring& text) {
    HDC dc = GetDC(nullptr);
    // The former font is kept and selected back before the DC is released, so `font` is no longer
    // in use by a DC when this returns.
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // The height comes from the font and not from the string, so an empty text is still one line
    // high.
    size.cy = metrics.tmHeight;
    return size;
}

// The cell of a painted text, its blanks left out; empty when not painted.
RECT PaintedCell(HWND dialog, const std::wstring& text) {
    // Both sides are trimmed, so a caller can ask for the bare text of a label painted with blanks
    // round it. The first match wins. The empty rectangle for a text not found makes ScreenColours
    // return no colours at all.
    for (const DialogPaintedText& painted : PaintedTextsOf(dialog))
        if (Trim(painted.text) == Trim(text)) return painted.cell;
    return RECT{};
}

// The colours of a part of the dialog as the screen shows it, once the
// dialog has painted what was waiting.
std::vector<COLORREF> ScreenColours(HWND dialog, const RECT& area) {
    std::vector<COLORREF> colours;
    const int width = area.right - area.left, height = area.bottom - area.top;
    // An empty or inverted area gives no colours. A check that a colour is absent would pass on
    // such a result, so callers pair it with one that a colour is present or that the list is not
    // empty.
    if (width <= 0 || height <= 0) return colours;
    // Without RDW_INVALIDATE this paints only what the dialog had already marked as out of date.
    // If the dialog forgot to invalidate a label after greying it, the old colours stay on the
    // screen and the test sees them.
    RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    Settle(dialog);
    HDC screen = GetDC(dialog);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // The area is copied once into a bitmap and the pixels are read from the copy, so all of them
    // come from the same moment and no pixel needs a read from the screen of its own.
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) colours.push_back(GetPixel(memory, x, y));
    // A bitmap still selected into a DC cannot be deleted, hence the order: select the old one
    // back, delete the bitmap, then the memory DC.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(dialog, screen);
    return colours;
}

// One pixel of exactly this colour is enough. In-between shades at smoothed letter edges match
// neither the text's colour nor the grey and do not disturb the answer.
bool Holds(const std::vector<COLORREF>& colours, COLORREF colour) {
    return std::find(colours.begin(), colours.end(), colour) != colours.end();
}

bool Paints(HWND dialog, const std::wstring& text) {
    // The whole text has to match after trimming, not a part of it, so "Parameters:" and
    // "Parameters" are two different texts here.
    const std::vector<std::wstring> words = PaintedWords(dialog);
    return std::find(words.begin(), words.end(), Trim(text)) != words.end();
}


// Asks the list for its selected entry and returns its text. "(none)" means nothing is selected,
// which tests compare against, and "(long)" stands for a length that is an error or above 256.
std::wstring SelectedChoice(HWND dialog, int id) {
    HWND list = GetDlgItem(dialog, id);
    const LRESULT index = SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return L"(none)";
    const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, index, 0);
    if (length < 0 || length > 256) return L"(long)";
    // One character more than the length, because CB_GETLBTEXT also writes the terminating null.
    // The resize below takes it off again, as it would otherwise count in comparisons.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}

std::vector<std::wstring> Choices(HWND dialog, int id) {
    HWND list = GetDlgItem(dialog, id);
    std::vector<std::wstring> choices;
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    // The bound of 64 keeps a wrong count from the list from turning into an endless loop.
    for (LRESULT i = 0; i < count && i < 64; ++i) {
        wchar_t text[256] = {};
        // Asks for the length first: at most 255 characters fit beside the terminating null. A
        // longer entry is added as an empty string, so the entries after it keep their index.
        if (SendMessageW(list, CB_GETLBTEXTLEN, i, 0) < 256) SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        choices.push_back(text);
    }
    return choices;
}

// A choice of a drop-down list as the user makes it: the list reports the
// change to the dialog. Sent, not posted, so that the dialog has handled it
// on return: a message sent to the dialog's thread overtakes those posted.
void Choose(HWND dialog, int id, int index) {
    HWND list = GetDlgItem(dialog, id);
    // CB_SETCURSEL changes the selection without sending CBN_SELCHANGE, so the dialog would not
    // notice. The next line sends the notification the list would send for a user's choice.
    SendMessageW(list, CB_SETCURSEL, index, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// A click on the wait box: it turns and tells the dialog.
void ClickWait(HWND dialog, bool checked) {
    // The state is set before the notification goes out, so that a handler reading the box on
    // BN_CLICKED finds the new state.
    SetChecked(dialog, kActionCheckWait, checked);
    HWND box = GetDlgItem(dialog, kActionCheckWait);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kActionCheckWait, BN_CLICKED), reinterpret_cast<LPARAM>(box));
}

// False for a control that does not exist as well as for a hidden one. IsWindowVisible also looks
// at the parents, so this works only while the dialog itself is visible; the layout checks use
// Styled for that reason.
bool Shown(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control && IsWindowVisible(control);
}

bool Enabled(HWND dialog, int id) {
    // False for a control that does not exist, too. A test expecting "disabled" therefore starts
    // its variable at true, so that at least a drive that never ran is noticed.
    HWND control = GetDlgItem(dialog, id);
    return control && IsWindowEnabled(control);
}

// The search starts at -1, before the first row, and gives the index of the first selected row, or
// -1 when there is none.
int SelectedApplet(HWND dialog) {
    return static_cast<int>(SendMessageW(GetDlgItem(dialog, kActionListApplets), LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                         LVNI_SELECTED));
}

// GetFocus would answer for the calling thread alone, and the driver's thread does not own the
// dialog. The GUI state of the dialog's own thread is asked instead. Null means no focus there or
// a failed query.
HWND FocusOf(HWND dialog) {
    GUITHREADINFO info = {};
    // The call fails unless the structure's size is filled in first.
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

// Gives the focus to control `id` of the dialog from the driver's thread,
// through the dialog thread's input state.
void FocusFromOutside(HWND dialog, int id) {
    const DWORD ui = GetWindowThreadProcessId(dialog, nullptr);
    // SetFocus works on windows of the calling thread's own input queue, so the two queues are
    // joined for this one call and parted right after it. Leaving them joined would let the
    // threads share focus and key state for the rest of the test.
    AttachThreadInput(GetCurrentThreadId(), ui, TRUE);
    SetFocus(GetDlgItem(dialog, id));
    AttachThreadInput(GetCurrentThreadId(), ui, FALSE);
    Settle(dialog);
}

// What a drive of the dialog saw.
struct Opened {
    // `found` says that the driver met the dialog, `ok` is what EditAction returned, and `action`
    // is the text after the dialog closed: the new one after Ok, the one passed in after Cancel.
    bool found = false;
    bool ok = false;
    std::wstring action;
};

// Each test gets a fresh status_, but what the dialog remembers between openings lives on in the
// process. A test that depends on the remembered kind first opens the dialog on a text that sets
// it.
class ActionDialogTest : public ::testing::Test {
  protected:
    void SetUp() override { status_.Run = ProgramFolder(); }

    // Opens the dialog on `action`, runs `steps` in it and presses `key`.
    Opened Open(const std::wstring& action, std::function<void(HWND)> steps, int key = IDOK) {
        Opened opened;
        opened.action = action;
        // The driver has to exist before EditAction is called, because EditAction comes back only
        // once the dialog is closed, and it is the driver that closes it with `key`. `steps` may
        // be null when just the key matters.
        DialogDriver driver(kActionDialogClass, std::move(steps), key, kActionComboKind);
        opened.ok = EditAction(nullptr, status_, opened.action);
        // The steps write into the caller's variables from the driver's thread. Joining before
        // anything is read makes those writes complete and visible here.
        driver.Join();
        opened.found = driver.found();
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value. The
        // caller still gets a result and its own checks run on.
        EXPECT_TRUE(opened.found) << "the dialog never showed";
        return opened;
    }

    TStatus status_;
};

TEST_F(ActionDialogTest, AProgramActionFillsItsRowsAndOkGivesItBack) {
    const std::wstring action = A(L"<1>\\Windows\\pword.exe<1>-n x<1>1<1>0");
    std::wstring kind, file, parameters, delay;
    // The flags start at the opposite of what is expected below, so a drive whose steps never ran
    // fails instead of passing on the initial values.
    bool wait = false, builtinShown = true, fileShown = false, parametersShown = false, waitShown = false;
    bool treeShown = true, appletsShown = true, delayEnabled = true;
    const Opened opened = Open(action, [&](HWND dialog) {
        kind = SelectedChoice(dialog, kActionComboKind);
        file = ControlText(dialog, kActionEditFile);
        parameters = ControlText(dialog, kActionEditParameters);
        delay = ControlText(dialog, kActionEditDelay);
        wait = Checked(dialog, kActionCheckWait);
        builtinShown = Shown(dialog, kActionComboBuiltin);
        // The path box and its "..." button belong to one row and must appear together.
        fileShown = Shown(dialog, kActionEditFile) && Shown(dialog, kActionButtonBrowse);
        parametersShown = Shown(dialog, kActionEditParameters);
        waitShown = Shown(dialog, kActionCheckWait);
        treeShown = Shown(dialog, kActionTreeStartMenu);
        appletsShown = Shown(dialog, kActionListApplets);
        delayEnabled = Enabled(dialog, kActionEditDelay);
    });
    EXPECT_EQ(kind, L"Exec file");
    EXPECT_EQ(file, L"\\Windows\\pword.exe");
    EXPECT_EQ(parameters, L"-n x");
    EXPECT_EQ(delay, L"0");
    EXPECT_TRUE(wait);
    EXPECT_FALSE(builtinShown);
    EXPECT_TRUE(fileShown);
    EXPECT_TRUE(parametersShown);
    EXPECT_TRUE(waitShown);
    EXPECT_FALSE(treeShown);
    EXPECT_FALSE(appletsShown);
    // The action waits for the program's end (its wait field is 1), and the delay cannot be edited
    // while the wait box is checked.
    EXPECT_FALSE(delayEnabled);
    EXPECT_TRUE(opened.ok);
    EXPECT_EQ(opened.action, action);
}

// Starts each round from the message box action with "Hello" in the parameter box and switches to
// one built-in action after the other, so the box holds the same text whether or not its row is
// shown.
TEST_F(ActionDialogTest, OnlyResetAndMessageBoxShowTheParameterRow) {
    for (int builtin = 0; builtin < 8; ++builtin) {
        SCOPED_TRACE(builtin);
        // Index 3 is the reset, which can ask a question first, and 7 is the message box; the
        // other six have no text to show.
        const bool hasRow = builtin == 3 || builtin == 7;
        bool rowShown = !hasRow, labelShown = !hasRow, waitShown = true, delayEnabled = false;
        std::wstring before;
        const Opened opened = Open(A(L"<3>8<1>Hello<1>2"), [&](HWND dialog) {
            before = SelectedChoice(dialog, kActionComboBuiltin);
            Choose(dialog, kActionComboBuiltin, builtin);
            rowShown = Shown(dialog, kActionEditParameters);
            // The colon tells the row's label from the frame's caption, which is the same language
            // text without one and is painted for each kind.
            labelShown = Paints(dialog, LocaleText(58) + L":");
            waitShown = Shown(dialog, kActionCheckWait);
            // Built-in actions have no wait box, so nothing may keep the delay disabled here.
            delayEnabled = Enabled(dialog, kActionEditDelay);
        });
        EXPECT_EQ(before, L"Message box");
        EXPECT_EQ(rowShown, hasRow);
        EXPECT_EQ(labelShown, hasRow);
        EXPECT_FALSE(waitShown);
        EXPECT_TRUE(delayEnabled);
        EXPECT_TRUE(opened.ok);
        // The box still holds "Hello"; only a shown row writes it.
        const std::wstring expected =
            A(L"<3>") + std::to_wstring(builtin + 1) + A(L"<1>") + (hasRow ? L"Hello" : L"") + A(L"<1>2");
        EXPECT_EQ(opened.action, expected);
    }
}

TEST_F(ActionDialogTest, ScreenOffWritesNoParameterEvenWhenTheBoxHeldText) {
    const Opened opened = Open(A(L"<3>4<1>Really reset?<1>0"), [&](HWND dialog) {
        // The text is typed while the row is still shown and the row disappears only with the
        // choice that follows. The order is the point: the box keeps its content when it is
        // hidden.
        SetControlText(dialog, kActionEditParameters, L"typed");
        Choose(dialog, kActionComboBuiltin, 2);
    });
    EXPECT_EQ(opened.action, A(L"<3>3<1><1>0"));
}

TEST_F(ActionDialogTest, CheckingWaitDisablesTheDelayRowAndItsValueIsStillWritten) {
    // Checks the wait box on, off and on again and reads after each turn, so both directions are
    // covered and the dialog is accepted in the waiting state.
    bool enabledBefore = false, editAfter = true, arrowsAfter = true, enabledAgain = false;
    // The label's colours: the text's before, greyed after, the text's again.
    std::vector<COLORREF> labelBefore, labelAfter, labelAgain;
    const std::wstring label = LocaleText(60) + L":";
    const Opened opened = Open(A(L"<1>a.exe<1>p<1>0<1>7"), [&](HWND dialog) {
        enabledBefore = Enabled(dialog, kActionEditDelay);
        labelBefore = ScreenColours(dialog, PaintedCell(dialog, label));
        ClickWait(dialog, true);
        editAfter = Enabled(dialog, kActionEditDelay);
        labelAfter = ScreenColours(dialog, PaintedCell(dialog, label));
        {
            // A tap on the box's up arrow, which a disabled box ignores.
            HWND box = GetDlgItem(dialog, kActionEditDelay);
            // WM_NCHITTEST and WM_NCLBUTTONDOWN take screen coordinates, hence the window
            // rectangle. The point lies two pixels inside the top right corner, where the up arrow
            // is.
            RECT r = {};
            GetWindowRect(box, &r);
            const LPARAM up = MAKELPARAM(r.right - 2, r.top + 2);
            const std::wstring before = ControlText(dialog, kActionEditDelay);
            // The messages are sent straight to the box, which goes round the system's own rule
            // that a disabled window gets no mouse input. The value must stay the same because the
            // box itself ignores the tap. The hit-test answer is passed on as the part of the
            // window that was pressed.
            SendMessageW(box, WM_NCLBUTTONDOWN, SendMessageW(box, WM_NCHITTEST, 0, up), up);
            SendMessageW(box, WM_LBUTTONUP, 0, 0);
            arrowsAfter = ControlText(dialog, kActionEditDelay) != before;
        }
        ClickWait(dialog, false);
        enabledAgain = Enabled(dialog, kActionEditDelay);
        labelAgain = ScreenColours(dialog, PaintedCell(dialog, label));
        // Left checked for Ok: the expected text has 1 for the wait and still the 7 that the
        // disabled box shows.
        ClickWait(dialog, true);
    });
    EXPECT_TRUE(enabledBefore);
    EXPECT_FALSE(editAfter);
    const COLORREF text = GetSysColor(COLOR_BTNTEXT), grey = GetSysColor(COLOR_GRAYTEXT);
    // In a colour scheme where both colours are equal the checks below could not tell a greyed
    // label from a normal one.
    ASSERT_NE(text, grey);
    EXPECT_TRUE(Holds(labelBefore, text));
    EXPECT_FALSE(Holds(labelBefore, grey));
    // A label that was not found would give no colours and pass this line. The check for grey
    // after it is what shows that there was something to look at.
    EXPECT_FALSE(Holds(labelAfter, text));
    EXPECT_TRUE(Holds(labelAfter, grey));
    EXPECT_TRUE(Holds(labelAgain, text));
    // An action that waits opens with the label greyed, and it stays so
    // when the rows are laid out again for another kind that waits.
    std::vector<COLORREF> labelOpened, labelOtherKind;
    Open(A(L"<1>a.exe<1>p<1>1<1>7"), [&](HWND dialog) {
        labelOpened = ScreenColours(dialog, PaintedCell(dialog, label));
        // Switching the kind lays the rows out anew while the wait box stays checked, so the label
        // may be painted at another place and must come out grey there as well.
        Choose(dialog, kActionComboKind, kActionStartMenu);
        labelOtherKind = ScreenColours(dialog, PaintedCell(dialog, label));
    }, IDCANCEL);
    EXPECT_FALSE(Holds(labelOpened, text));
    EXPECT_TRUE(Holds(labelOpened, grey));
    EXPECT_FALSE(Holds(labelOtherKind, text));
    EXPECT_TRUE(Holds(labelOtherKind, grey));
    EXPECT_FALSE(arrowsAfter);
    EXPECT_TRUE(enabledAgain);
    EXPECT_EQ(opened.action, A(L"<1>a.exe<1>p<1>1<1>7"));
}

// The parameters' frame is painted round the rows of the kind, its edge in
// the shadow's colour left, right and below them and along the top on both
// sides of its caption, but not through the caption's blanks.
TEST_F(ActionDialogTest, TheParametersFrameIsPaintedRoundItsRowsButNotThroughItsCaption) {
    // One rectangle of the dialog and whether the frame's edge has to cross it. The colours are
    // collected in the driver's thread and judged after the dialog has closed.
    struct Strip {
        const char* where;
        bool edge;  // the frame's edge runs through it
        std::vector<COLORREF> colours;
    };
    std::vector<Strip> strips;
    Open(A(L"<1>a.exe<1>p<1>0<1>0"), [&](HWND dialog) {
        // The strips are cut from where the caption, the rows and the wait box really are, so the
        // test holds at any screen size and density without numbers of its own.
        const RECT caption = PaintedCell(dialog, LocaleText(58));
        const RECT label = PaintedCell(dialog, LocaleText(2) + L":");
        const RECT parameters = ControlRect(dialog, kActionEditParameters);
        const RECT wait = ControlRect(dialog, kActionCheckWait);
        RECT client = {};
        GetClientRect(dialog, &client);
        // The font of the first painted text is used to measure a blank. With no painted texts it
        // is null, and the DC's default font is measured then.
        HFONT font = PaintedTextsOf(dialog).empty() ? nullptr : PaintedTextsOf(dialog)[0].font;
        const int blank = TextSize(font, L" ").cx;
        auto strip = [&](const char* where, bool edge, RECT area) {
            strips.push_back({where, edge, ScreenColours(dialog, area)});
        };
        // Covers everything from the dialog's left side to the row's label, over the height of the
        // rows. The exact position of the edge is left open; it has to be somewhere in there.
        strip("left of the rows", true, RECT{0, caption.bottom, label.left, parameters.bottom});
        strip("right of the rows", true, RECT{parameters.right, caption.bottom, client.right, parameters.bottom});
        // The frame's bottom edge has to fall between the last row and the wait box, which lies
        // outside the frame.
        strip("below the rows", true, RECT{label.left, parameters.bottom, parameters.right, wait.top});
        strip("left of the caption", true, RECT{0, caption.top, caption.left, caption.bottom});
        strip("right of the caption", true, RECT{caption.right, caption.top, parameters.right, caption.bottom});
        // The caption carries blanks at its ends that keep the line off its letters. The first one
        // is looked at alone, one blank wide, since the edge would run straight into it if it were
        // drawn through.
        strip("the caption's first blank", false, RECT{caption.left, caption.top, caption.left + blank, caption.bottom});
        // Counter-check: between the wait box and the delay there is no edge, so a shadow colour
        // spread over the whole dialog would be noticed.
        strip("below the wait box", false, RECT{0, wait.bottom, client.right, ControlRect(dialog, kActionEditDelay).top});
    }, IDCANCEL);
    // Without this a dialog that never opened would leave no strips and the loop below would check
    // nothing.
    ASSERT_EQ(strips.size(), 7u);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // If the shadow had the colour of the dialog's face, it would be found in each strip and the
    // result would say nothing.
    ASSERT_NE(shadow, GetSysColor(COLOR_BTNFACE));
    for (const Strip& strip : strips) {
        SCOPED_TRACE(strip.where);
        // An area of no size holds no shadow either, which would pass for "no edge".
        EXPECT_FALSE(strip.colours.empty());
        EXPECT_EQ(Holds(strip.colours, shadow), strip.edge);
    }
}

TEST_F(ActionDialogTest, AHiddenWaitBoxNeitherDisablesTheDelayNorWaits) {
    bool delayEnabled = false;
    // The action opens with its wait box checked and the delay disabled. Going over to a built-in
    // action hides the box but leaves it checked, and the hidden state must not count.
    const Opened opened = Open(A(L"<1>a.exe<1><1>1<1>4"), [&](HWND dialog) {
        Choose(dialog, kActionComboKind, kActionBuiltin);
        Choose(dialog, kActionComboBuiltin, 1);
        delayEnabled = Enabled(dialog, kActionEditDelay);
    });
    EXPECT_TRUE(delayEnabled);
    // Index 1 is written as 2, the delay of 4 is kept, and there is no wait field in this kind.
    EXPECT_EQ(opened.action, A(L"<3>2<1><1>4"));
}

TEST_F(ActionDialogTest, TheDelayIsWrittenAsTheBoxReadsIt) {
    // Each text replaces the 5 the action opened with. An empty box is written as 0, "007" loses
    // its zeros, and 99 is kept as typed.
    struct Case {
        const wchar_t* typed;
        const wchar_t* written;
    } cases[] = {{L"", L"0"}, {L"99", L"99"}, {L"007", L"7"}, {L"60", L"60"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "typed \"" << c.typed << "\"");
        const Opened opened =
            Open(A(L"<1>a.exe<1><1>0<1>5"), [&](HWND dialog) { SetControlText(dialog, kActionEditDelay, c.typed); });
        EXPECT_EQ(opened.action, A(L"<1>a.exe<1><1>0<1>") + c.written);
    }
}

TEST_F(ActionDialogTest, AnEmptyActionOrOneOfNoKindKeepsTheKindAndBuiltInUsedLast) {
    // Kind and built-in action chosen by a text.
    Open(A(L"<3>6<1><1>0"), nullptr, IDCANCEL);
    struct Seen {
        std::wstring kind, builtin, file, delay;
    };
    // Opens on a text and cancels, returning what the lists and boxes showed. The second call
    // relies on the built-in action still being the one from the first opening, so the order of
    // the openings in this test must stay.
    auto look = [this](const std::wstring& action) {
        Seen seen;
        Open(action, [&](HWND dialog) {
            seen.kind = SelectedChoice(dialog, kActionComboKind);
            seen.builtin = SelectedChoice(dialog, kActionComboBuiltin);
            seen.file = ControlText(dialog, kActionEditFile);
            seen.delay = ControlText(dialog, kActionEditDelay);
        }, IDCANCEL);
        return seen;
    };
    Seen seen = look(L"");
    EXPECT_EQ(seen.kind, L"Exec action");
    EXPECT_EQ(seen.builtin, L"Rotate to left");
    // Empty, not "0": nothing is put into the box for an action that has no delay of its own.
    EXPECT_EQ(seen.delay, L"");
    // Chosen by the user, then cancelled: still what was used last.
    Open(L"", [&](HWND dialog) { Choose(dialog, kActionComboKind, kActionStartMenu); }, IDCANCEL);
    seen = look(L"x");
    EXPECT_EQ(seen.kind, L"Star menu");
    // Another kind was chosen in between, but the built-in action is remembered separately and
    // survives that.
    EXPECT_EQ(seen.builtin, L"Rotate to left");
    // The boxes start empty whatever the last opening held.
    Open(A(L"<1>kept.exe<1><1>0<1>9"), nullptr, IDCANCEL);
    // Its number lies between those of known kinds but belongs to none, so it is treated like the
    // empty text.
    seen = look(A(L"<2>"));
    EXPECT_EQ(seen.kind, L"Exec file");
    EXPECT_EQ(seen.file, L"");
    EXPECT_EQ(seen.delay, L"");
}

// The number 99 is far beyond the eight actions. The kind is still recognised, the list has no
// selection, and Ok then replaces the text with an empty one while reporting success.
TEST_F(ActionDialogTest, ABuiltInNumberOutsideTheListSelectsNoneAndGivesNoAction) {
    std::wstring kind, builtin, after;
    const Opened opened = Open(A(L"<3>99<1>x<1>4"), [&](HWND dialog) {
        kind = SelectedChoice(dialog, kActionComboKind);
        builtin = SelectedChoice(dialog, kActionComboBuiltin);
    });
    EXPECT_EQ(kind, L"Exec action");
    EXPECT_EQ(builtin, L"(none)");
    EXPECT_TRUE(opened.ok);
    EXPECT_EQ(opened.action, L"");
    // The next new action starts from the first built-in one.
    Open(L"", [&](HWND dialog) { after = SelectedChoice(dialog, kActionComboBuiltin); }, IDCANCEL);
    EXPECT_EQ(after, L"Power Off");
}

TEST_F(ActionDialogTest, CancelLeavesTheTextAsItWas) {
    const std::wstring action = A(L"<1>\\Windows\\a.exe<1>b<1>0<1>3");
    const Opened opened = Open(action, [&](HWND dialog) {
        // Changes both a box and the kind, so the text would differ in each field if Cancel let
        // anything through.
        SetControlText(dialog, kActionEditFile, L"other.exe");
        Choose(dialog, kActionComboKind, kActionControlPanel);
    }, IDCANCEL);
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ(opened.action, action);
}

TEST_F(ActionDialogTest, AnAppletMissingFromTheCacheShowsTheKindWithNothingSelected) {
    std::wstring kind;
    // Starts at a valid row, so that -1 can only come from the list itself.
    int selected = 0;
    bool listShown = false, wait = false;
    const Opened opened = Open(A(L"<5>Nothing<1>nosuchapplet.cpl<1>9<1>1<1>0"), [&](HWND dialog) {
        kind = SelectedChoice(dialog, kActionComboKind);
        selected = SelectedApplet(dialog);
        listShown = Shown(dialog, kActionListApplets);
        // The wait flag is taken from the text although the applet is unknown: only the selection
        // depends on the cache.
        wait = Checked(dialog, kActionCheckWait);
    });
    EXPECT_EQ(kind, L"Control panel");
    EXPECT_EQ(selected, -1);
    EXPECT_TRUE(listShown);
    EXPECT_TRUE(wait);
    EXPECT_TRUE(opened.ok);
    // Ok with no row selected gives an empty text; the unknown applet is not written back.
    EXPECT_EQ(opened.action, L"");
}

TEST_F(ActionDialogTest, TheAppletListHoldsTheCacheAndAnAppletActionSelectsItsRow) {
    // The cache is filled here first, so that the expected rows are known before the dialog opens
    // and can be compared with its list.
    AppletCache::Fill(nullptr);
    const std::vector<AppletEntry>& entries = AppletCache::Entries();
    // Which applets exist depends on the machine, so an empty cache skips the test instead of
    // failing it.
    if (entries.empty()) GTEST_SKIP() << "no Control Panel applet on this machine";
    const AppletEntry& last = entries.back();
    // Two entries may share file and number, and then the search can give an earlier one than the
    // last. The expected row is therefore the one Find returns and not simply the last index.
    const AppletEntry* first = AppletCache::Find(last.file, last.number);
    ASSERT_NE(first, nullptr);
    // Find returns a pointer into the cache's own vector, so its distance from the start is the
    // row's index.
    const int row = static_cast<int>(first - entries.data());
    std::vector<std::wstring> rows;
    int selected = -1, columnWidth = 0, listWidth = -1;
    SIZE picture = {};
    // The text carries a name that is not the applet's. The row is still found through file and
    // number, and Ok writes the name the cache has.
    const Opened opened = Open(A(L"<5>old name<1>") + last.file + A(L"<1>") + std::to_wstring(last.number) +
                                   A(L"<1>0<1>2"),
                               [&](HWND dialog) {
                                   HWND list = GetDlgItem(dialog, kActionListApplets);
                                   const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
                                   for (int i = 0; i < count; ++i) {
                                       wchar_t text[256] = {};
                                       // The list writes into a buffer of this thread. That works
                                       // because the driver runs in the same process as the
                                       // dialog, so the pointer is valid on both sides.
                                       LVITEMW item = {};
                                       item.iSubItem = 0;
                                       item.pszText = text;
                                       item.cchTextMax = 256;
                                       SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
                                       rows.push_back(text);
                                   }
                                   selected = SelectedApplet(dialog);
                                   columnWidth = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
                                   RECT client = {};
                                   GetClientRect(list, &client);
                                   listWidth = client.right;
                                   HIMAGELIST images = reinterpret_cast<HIMAGELIST>(
                                       SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
                                   int w = 0, h = 0;
                                   // Without an image list the size stays 0 by 0 and the check of
                                   // the picture's size fails.
                                   if (images && ImageList_GetIconSize(images, &w, &h)) picture = {w, h};
                               });
    ASSERT_EQ(rows.size(), entries.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], entries[i].name) << i;
    EXPECT_EQ(selected, row);
    // The single column fills the client width exactly, so there is neither a gap beside it nor a
    // need to scroll sideways.
    EXPECT_EQ(columnWidth, listWidth);
    // Pictures of 32 x 32 units.
    EXPECT_EQ(picture.cx, AtDensity(32, 64));
    EXPECT_EQ(picture.cy, AtDensity(32, 64));
    EXPECT_EQ(opened.action, A(L"<5>") + first->name + A(L"<1>") + first->file + A(L"<1>") +
                                 std::to_wstring(first->number) + A(L"<1>0<1>2"));
}

// Entries of the test's own under the Start Menu folder, removed at the end.
class StartMenuEntries {
  public:
    // The process ID in the folder's name keeps two runs at the same time apart. Without a Start
    // Menu folder nothing is created and made() reports false.
    StartMenuEntries() {
        root_ = StartMenuFolder();
        if (root_.empty()) return;
        folder_ = root_ + L"\\qopActionTest" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        shortcut_ = folder_ + L"\\Tool.lnk";
        // An empty file will do, as the tests look only at the entry's name and place and never
        // open it.
        HANDLE file = CreateFileW(shortcut_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    ~StartMenuEntries() {
        // The file goes first, because RemoveDirectoryW removes only an empty folder. If nothing
        // was made the paths are empty and both calls just fail.
        DeleteFileW(shortcut_.c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    // Asks the file system and not the results of the constructor's calls, so it also covers a
    // folder that could not be created.
    bool made() const { return !root_.empty() && GetFileAttributesW(shortcut_.c_str()) != INVALID_FILE_ATTRIBUTES; }
    const std::wstring& folder() const { return folder_; }
    const std::wstring& shortcut() const { return shortcut_; }

  private:
    std::wstring root_, folder_, shortcut_;
};

TEST_F(ActionDialogTest, AStartMenuActionSelectsItsEntryInTheTree) {
    // Has to come before the dialog opens, so that the entries are on disk when the tree is built,
    // and it lives until the last opening has closed.
    StartMenuEntries entries;
    ASSERT_TRUE(entries.made());
    // A shortcut and a folder can both be the chosen entry. For a path that is not in the tree
    // nothing is selected, and Ok writes an empty path but keeps the kind, the wait flag and the
    // delay.
    struct Case {
        std::wstring path;
        bool selects;
        std::wstring expected;  // what Ok gives
    } cases[] = {
        {entries.shortcut(), true, A(L"<4>") + entries.shortcut() + A(L"<1><1>1<1>0")},
        {entries.folder(), true, A(L"<4>") + entries.folder() + A(L"<1><1>1<1>0")},
        {entries.folder() + L"\\NotThere.lnk", false, A(L"<4><1><1>1<1>0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path.size());
        std::wstring kind;
        bool treeShown = false, fileShown = true, waitShown = false;
        LRESULT selection = 0;
        const Opened opened = Open(A(L"<4>") + c.path + A(L"<1><1>1<1>0"), [&](HWND dialog) {
            kind = SelectedChoice(dialog, kActionComboKind);
            treeShown = Shown(dialog, kActionTreeStartMenu);
            fileShown = Shown(dialog, kActionEditFile);
            waitShown = Shown(dialog, kActionCheckWait);
            // TVGN_CARET gives the handle of the selected item, or 0 when there is none.
            selection = SendMessageW(GetDlgItem(dialog, kActionTreeStartMenu), TVM_GETNEXTITEM, TVGN_CARET, 0);
        });
        EXPECT_EQ(kind, L"Star menu");
        EXPECT_TRUE(treeShown);
        EXPECT_FALSE(fileShown);
        EXPECT_TRUE(waitShown);
        EXPECT_EQ(selection != 0, c.selects);
        EXPECT_EQ(opened.action, c.expected);
    }
}

TEST_F(ActionDialogTest, TheBrowseButtonChoosesAProgramAndTheRunFolderFollows) {
    TempFolder programs;
    const std::wstring program = programs.File(L"tool.exe");
    ASSERT_TRUE(WriteBytes(program, {'M', 'Z'}));
    TempFolder start;
    // The folder is given with a closing backslash, the same form in which the dialog hands back
    // the new one at the end.
    status_.Run = start.path() + L"\\";
    FileDialogSeen seen, cancelled;
    std::wstring proposed, fileAfter, fileAfterCancel;
    // All four start at the opposite of what is expected, so steps that did not run cannot pass.
    bool focusBefore = true, focusAfter = false, focusBeforeCancel = true, focusAfterCancel = false;
    const Opened opened = Open(A(L"<1>old.exe<1><1>0<1>0"), [&](HWND dialog) {
        focusBefore = FocusOf(dialog) == GetDlgItem(dialog, kActionEditFile);
        // The file dialog opens on top of the action dialog, and the driver waits for it to appear
        // before reading the name it proposes.
        Click(dialog, kActionButtonBrowse);
        HWND files = WaitForDialog(FileDialogIds::kClassName, FileDialogIds::kEditFileName);
        if (files) {
            Settle(files);
            proposed = ControlText(files, FileDialogIds::kEditFileName);
        }
        // Enters the program's path and accepts, and returns what the file dialog showed, its
        // filter and folder included.
        seen = PickInFileDialog(dialog, program);
        fileAfter = ControlText(dialog, kActionEditFile);
        focusAfter = FocusOf(dialog) == GetDlgItem(dialog, kActionEditFile);
        // The second time the user gives up: nothing changes but the focus,
        // moved away from the file box first.
        FocusFromOutside(dialog, kActionComboKind);
        focusBeforeCancel = FocusOf(dialog) == GetDlgItem(dialog, kActionEditFile);
        Click(dialog, kActionButtonBrowse);
        // An empty path makes the helper give the dialog up, so this is the user's Cancel.
        cancelled = PickInFileDialog(dialog, L"");
        fileAfterCancel = ControlText(dialog, kActionEditFile);
        focusAfterCancel = FocusOf(dialog) == GetDlgItem(dialog, kActionEditFile);
    });
    // The checks after it read what the file dialog showed, which means nothing if it never
    // opened.
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(proposed, L"old.exe");
    EXPECT_NE(seen.filter.find(L"EXE; LNK"), std::wstring::npos) << seen.filter;
    EXPECT_NE(seen.folder.find(start.path()), std::wstring::npos) << seen.folder;
    EXPECT_EQ(fileAfter, program);
    EXPECT_FALSE(focusBefore);
    EXPECT_TRUE(focusAfter);
    EXPECT_FALSE(focusBeforeCancel);
    ASSERT_TRUE(cancelled.opened);
    // The second opening starts in the folder of the program picked in the first, so the folder is
    // kept while the action dialog is still open.
    EXPECT_NE(cancelled.folder.find(programs.path()), std::wstring::npos) << cancelled.folder;
    EXPECT_EQ(fileAfterCancel, program);
    EXPECT_TRUE(focusAfterCancel);
    // The new folder reaches the caller through status_, also though the second file dialog was
    // cancelled.
    EXPECT_EQ(status_.Run, programs.path() + L"\\");
    EXPECT_EQ(opened.action, A(L"<1>") + program + A(L"<1><1>0<1>0"));
}

// Programs and shortcuts first and chosen at the start, then every file,
// in the language of the run.
TEST_F(ActionDialogTest, TheFileDialogOffersProgramsThenAllFiles) {
    // A second set of tables, loaded beside the shared Locale(), supplies the expected texts
    // without changing what the dialog reads.
    LocaleTables tables;
    const std::wstring langPath = ProgramFolder() + L"Lang\\";
    LoadLanguage(tables, langPath, L"Deutsch.1031");
    // If the language file gave the English text, for example because it could not be read, the
    // second round would repeat the first and prove nothing.
    ASSERT_NE(tables.texts.text[55], L"All files") << "the language file gives its own texts";
    for (const wchar_t* language : {L"", L"Deutsch.1031"}) {
        SCOPED_TRACE(testing::Message() << "language \"" << language << "\"");
        LoadLanguage(Locale(), langPath, language);
        std::wstring first;
        std::vector<std::wstring> offered;
        Open(A(L"<1>old.exe<1><1>0<1>0"), [&](HWND dialog) {
            Click(dialog, kActionButtonBrowse);
            HWND files = WaitForDialog(FileDialogIds::kClassName, FileDialogIds::kEditFileName);
            // Leaves the steps only. `first` and `offered` then stay empty and the comparisons
            // below fail.
            if (!files) return;
            Settle(files);
            first = ControlText(files, FileDialogIds::kTextFilter);
            offered = dialog_drive::OfferedFilters(files);
            // The file dialog has to be gone and the action dialog settled before the driver
            // presses its own key, since that key is meant for the action dialog.
            PressKey(files, IDCANCEL);
            WaitGone(files);
            Settle(dialog);
        }, IDCANCEL);
        const std::wstring allFiles = language[0] ? tables.texts.text[55] : L"All files";
        const std::vector<std::wstring> expected = {L"EXE; LNK (*.exe;*.lnk)", allFiles + L" (*.*)"};
        EXPECT_EQ(first, expected[0]);
        EXPECT_EQ(offered, expected);
    }
    // The tables are shared by the whole program, so the next tests would otherwise run in the
    // last language. The loop holds no ASSERT that could return before this line.
    LoadLanguage(Locale(), langPath, L"");
}

TEST_F(ActionDialogTest, DamagedAndLongTextsOpenAndCompose) {
    std::wstring controls;
    // All control characters from 1 to 31. Character 1 is the field separator, so each field also
    // breaks into more pieces than the action has fields.
    for (wchar_t c = 1; c < 32; ++c) controls += c;
    // 1 + 780 + 4 = 785 characters with MAX_PATH at 260, three times what a fixed path buffer
    // would hold.
    const std::wstring longPath = L"\\" + std::wstring(3 * MAX_PATH, L'p') + L".exe";
    const std::wstring field = L"a" + controls + longPath;
    const std::wstring separator = A(L"<1>");
    // The numbers of the four real kinds, then three starts that stand for none.
    for (wchar_t kind : {L'\x01', L'\x03', L'\x04', L'\x05', L'\x02', L'\x1f', L'x'}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const std::wstring action = std::wstring(1, kind) + field + separator + field + separator + field + separator +
                                    field + separator + field;
        const Opened opened = Open(action, nullptr);
        // Only that the dialog opens and accepts is checked here. What a damaged text turns into
        // is left open.
        EXPECT_TRUE(opened.ok);
    }
    // Long fields without damage come back as they were.
    for (const std::wstring& action :
         {A(L"<1>") + longPath + A(L"<1>") + longPath + A(L"<1>1<1>0"), A(L"<3>8<1>") + longPath + A(L"<1>3")}) {
        const Opened opened = Open(action, nullptr);
        EXPECT_EQ(opened.action, action);
    }
}

TEST_F(ActionDialogTest, TheTextsAreTheLanguagesAtEachOpening) {
    // What one opening shows, gathered in the driver's thread and compared once it has closed, so
    // the same look can be taken in two languages.
    struct Look {
        std::wstring wait, browse, left, right;
        std::vector<std::wstring> painted, kinds, builtins;
    };
    auto look = [this] {
        Look seen;
        Open(A(L"<3>1<1><1>0"), [&](HWND dialog) {
            seen.painted = PaintedWords(dialog);
            seen.wait = ControlText(dialog, kActionCheckWait);
            seen.browse = ControlText(dialog, kActionButtonBrowse);
            seen.kinds = Choices(dialog, kActionComboKind);
            seen.builtins = Choices(dialog, kActionComboBuiltin);
            wchar_t key[64] = {};
            // The soft keys are not controls of the dialog; their texts come from the menu bar
            // that belongs to it.
            SHGetSoftKeyText(SHFindMenuBar(dialog), SHMB_LEFT_KEY, key, 64);
            seen.left = key;
            SHGetSoftKeyText(SHFindMenuBar(dialog), SHMB_RIGHT_KEY, key, 64);
            seen.right = key;
        }, IDCANCEL);
        return seen;
    };
    const Look english = look();
    // From the top: the kind's label, the frame's caption, the built-in
    // action's label (its first has no parameter row), the delay's label.
    EXPECT_EQ(english.painted,
              (std::vector<std::wstring>{L"Action type:", L"Parameters", L"Action:", L"Time delay after start (sec.):"}));
    EXPECT_EQ(english.wait, L"Wait the ending of execution");
    EXPECT_EQ(english.browse, L"...");
    EXPECT_EQ(english.left, L"Ok");
    EXPECT_EQ(english.right, L"Cancel");
    EXPECT_EQ(english.kinds,
              (std::vector<std::wstring>{L"Exec file", L"Exec action", L"Star menu", L"Control panel"}));
    ASSERT_EQ(english.builtins.size(), 8u);
    // The one name of the eight with a letter beyond ASCII, so it also shows that the text reaches
    // the list undamaged.
    EXPECT_EQ(english.builtins[6], L"Rotate on 180°");

    const std::wstring langPath = ProgramFolder() + L"Lang\\";
    LoadLanguage(Locale(), langPath, L"Deutsch.1031");
    const Look german = look();
    // The language is set back right after the look and before the assertions, because a failing
    // ASSERT leaves the test at once and would leave German behind for the others.
    LoadLanguage(Locale(), langPath, L"");
    ASSERT_NE(LocaleText(56), L"") << "English again";
    LocaleTables tables;
    LoadLanguage(tables, langPath, L"Deutsch.1031");
    // Guards the comparisons below: if the file gave English texts, a dialog that ignored the
    // language would still pass.
    ASSERT_NE(tables.texts.text[56], L"Action type") << "the language file gives its own texts";
    EXPECT_EQ(german.painted, (std::vector<std::wstring>{tables.texts.text[56] + L":", tables.texts.text[58],
                                                         tables.texts.text[61] + L":", tables.texts.text[60] + L":"}));
    EXPECT_EQ(german.wait, tables.texts.text[59]);
    EXPECT_EQ(german.left, tables.texts.text[0]);
    EXPECT_EQ(german.right, tables.texts.text[1]);
    EXPECT_NE(german.right, L"Cancel");
    // All kinds are stored in a single language text, which ListParts takes apart in the order the
    // list shows.
    EXPECT_EQ(german.kinds, ListParts(tables.texts.text[57]));
    ASSERT_EQ(german.builtins.size(), 8u);
    // The names of the built-in actions are eight texts in a row, numbers 63 to 70.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(german.builtins[i], tables.texts.text[63 + i]);
}

// ------------------------------------------------------------------ layout

// On a desktop of its own that is not the one on the screen Wine takes no
// window for visible: the style says what the dialog showed.
bool Styled(HWND window, LONG style) { return (GetWindowLongW(window, GWL_STYLE) & style) == style; }

// A text for a test's message, its letters beyond ASCII as '?'.
std::string Text(const wchar_t* text) {
    std::string out;
    // Keeps one character in the output for each one in the input, so the length of a text can
    // still be judged from the message.
    for (const wchar_t* c = text; *c; ++c) out += static_cast<char>(*c < 128 ? *c : '?');
    return out;
}

// A window of the dialog, or a text it paints, where the user sees it.
struct Placed {
    std::wstring what;  // a control's ID or a painted text, for the messages
    int id;             // 0 for a painted text
    RECT rect;          // in the dialog's client coordinates
};

std::vector<Placed> ShownWindows(HWND dialog) {
    std::vector<Placed> placed;
    // Relies on the control IDs being numbered without other meanings between the first label and
    // the delay box. A number without a window is passed over, as are hidden controls.
    for (int id = kActionTextKindLabel; id <= kActionEditDelay; ++id) {
        HWND control = GetDlgItem(dialog, id);
        if (control && Styled(control, WS_VISIBLE))
            placed.push_back({L"control " + std::to_wstring(id), id, ControlRect(dialog, id)});
    }
    return placed;
}

// Edges may coincide: a control that ends exactly at the border still counts as inside.
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Right and bottom edges are exclusive, so neighbours that only touch do not overlap: columns 0 to
// 10 and 10 to 20 share nothing. An empty rectangle overlaps nothing.
bool Overlap(const RECT& a, const RECT& b) {
    RECT common;
    return IntersectRect(&common, &a, &b) != 0;
}

// How far down the content reaches: the room above the soft keys, or the
// frame's scroll range when it scrolls.
int ContentReach(HWND dialog, const RECT& keys) {
    int reach = keys.top;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32] = {};
        GetClassNameW(child, name, 32);
        // Only a visible scroll bar among the dialog's direct children counts; a hidden one means
        // that the content fits above the soft keys.
        if (lstrcmpiW(name, L"ScrollBar") != 0 || !Styled(child, WS_VISIBLE)) continue;
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE;
        // The highest scroll position is inclusive, so a range of 0 to 319 stands for 320 pixels
        // of content.
        if (GetScrollInfo(child, SB_CTL, &info)) reach = std::max(reach, info.nMax + 1);
    }
    return reach;
}

// What one opening showed.
struct Seen {
    std::vector<Placed> windows;
    std::vector<DialogPaintedText> texts;
    // Both rectangles are in the dialog's client coordinates, like those of the controls and
    // painted texts, so they can be compared directly.
    RECT client = {}, keys = {};
    int reach = 0;
};

Seen LookAt(HWND dialog) {
    Seen seen;
    seen.windows = ShownWindows(dialog);
    seen.texts = PaintedTextsOf(dialog);
    GetClientRect(dialog, &seen.client);
    // Without a menu bar the rectangle stays empty, which the layout check reports as a soft-key
    // bar that is not there.
    if (HWND keys = SHFindMenuBar(dialog)) {
        GetWindowRect(keys, &seen.keys);
        // A RECT is passed as its two corner points, so both corners move from screen to client
        // coordinates in one call.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&seen.keys), 2);
    }
    // Has to follow the mapping above, because the reach starts from the bar's top edge in client
    // coordinates.
    seen.reach = ContentReach(dialog, seen.keys);
    return seen;
}

// Each painted text holds its words: one line as wide and as high as GDI
// makes it, or two lines of half of it each.
void CheckPaintedTexts(const Seen& seen) {
    for (const DialogPaintedText& painted : seen.texts) {
        SCOPED_TRACE(testing::Message() << "painted \"" << Text(painted.text.c_str()) << "\"");
        // Measured with the very font the dialog painted with and without the padding blanks,
        // since only the words have to fit.
        const SIZE size = TextSize(painted.font, Trim(painted.text));
        const int width = painted.cell.right - painted.cell.left, height = painted.cell.bottom - painted.cell.top;
        // A text 150 pixels wide passes in a cell 75 wide if that cell has two lines; on a single
        // line the cell must be at least 150 wide.
        EXPECT_GE(painted.twoLines ? 2 * width : width, size.cx);
        EXPECT_GE(height, painted.twoLines ? 2 * size.cy : size.cy);
    }
}

void CheckLayoutOfKinds();

// Every kind's controls on the screen this run has, in each language the
// program ships: the windows and painted texts on the screen or reached by
// scrolling, apart from one another, every painted text whole, the rows of
// the parameters' frame below its caption, the delay at the bottom, and
// the tree and the list reaching down to the wait box.
void CheckLayout() {
    for (const wchar_t* language : {L"", L"Deutsch.1031", L"Russkiy.1049"}) {
        SCOPED_TRACE(testing::Message() << "language \"" << language << "\"");
        LoadLanguage(Locale(), ProgramFolder() + L"Lang\\", language);
        CheckLayoutOfKinds();
    }
    // Always reached: an ASSERT in CheckLayoutOfKinds returns from that function alone, so the
    // loop goes on to the next language and the shared tables are set back.
    LoadLanguage(Locale(), ProgramFolder() + L"Lang\\", L"");
}

// One opening of `action` looked at from a driving thread.
Seen OpenAndLook(const std::wstring& opened) {
    // Does the same job as the fixture's Open, but waits for the window's style bit and not for
    // its visibility, so it also works on a desktop that is not in front.
    TStatus status;
    status.Run = ProgramFolder();
    Seen seen;
    std::atomic<bool> found{false};
    std::thread driver([&] {
        // Looks every 10 ms for at most 20 seconds. The unsigned subtraction stays right when the
        // tick count wraps round, and Sleep stands in the loop's step so that each `continue`
        // waits too.
        for (DWORD start = GetTickCount(); GetTickCount() - start < 20000; Sleep(10)) {
            HWND dialog = FindWindowW(kActionDialogClass, nullptr);
            // The window can exist before its controls do, so the kind list is asked for as well.
            if (!dialog || !Styled(dialog, WS_VISIBLE) || !GetDlgItem(dialog, kActionComboKind)) continue;
            Settle(dialog);
            found = true;
            // Written by the driver and read only after the join below, so it needs no lock of its
            // own.
            seen = LookAt(dialog);
            PressKey(dialog, IDCANCEL);
            return;
        }
    });
    std::wstring action = opened;
    EditAction(nullptr, status, action);
    driver.join();
    EXPECT_TRUE(found) << "the dialog never showed";
    return seen;
}

RECT WindowOf(const Seen& seen, int id) {
    // An ID that was not shown gives an empty rectangle, whose zeros then fail the position
    // checks.
    for (const Placed& p : seen.windows)
        if (p.id == id) return p.rect;
    return RECT{};
}

void CheckLayoutOfKinds() {
    // One action for each kind, in the order of the kind constants. The literals are split because
    // a hex escape takes in as many hex digits as follow: "\x01" directly before 0 would become a
    // single other character.
    const wchar_t* actions[] = {L"\x01x\x01y\x01" L"0\x01" L"0", L"\x03" L"8\x01m\x01" L"0",
                                L"\x04\x01\x01" L"0\x01" L"0", L"\x05n\x01" L"f\x01" L"0\x01" L"0\x01" L"0"};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        const Seen seen = OpenAndLook(actions[kind]);
        // Ends this function when the bar is absent, because the content's reach is measured from
        // it and the later checks would rest on a zero.
        ASSERT_GT(seen.keys.bottom, seen.keys.top) << "the soft-key bar";
        const RECT content = {0, 0, seen.client.right, seen.reach};
        // Controls and painted texts go into one list, so that a label running into a box is found
        // as well as two boxes that collide.
        std::vector<Placed> placed = seen.windows;
        for (const DialogPaintedText& painted : seen.texts) placed.push_back({painted.text, 0, painted.cell});
        ASSERT_GE(seen.texts.size(), 3u) << "the kind's label, the frame's caption and the delay's label";
        for (const Placed& p : placed) {
            SCOPED_TRACE(testing::Message() << Text(p.what.c_str()));
            EXPECT_TRUE(Inside(p.rect, content));
            for (const Placed& q : placed) {
                // Compares addresses and not contents, so two different items with the same
                // rectangle still count as overlapping.
                if (&q == &p) continue;
                EXPECT_FALSE(Overlap(p.rect, q.rect)) << "with " << Text(q.what.c_str());
            }
        }
        CheckPaintedTexts(seen);
        // The frame's rows lie below its caption and above the wait box
        // and the delay.
        RECT caption = {};
        // Compared without the colon, so this finds the frame's caption and not a row's label made
        // of the same text.
        for (const DialogPaintedText& painted : seen.texts)
            if (Trim(painted.text) == LocaleText(58)) caption = painted.cell;
        ASSERT_GT(caption.bottom, caption.top) << "the frame's caption";
        // The rows end above the wait box, or above the delay for a built-in action, which has no
        // wait box.
        const RECT below = WindowOf(seen, kind == kActionBuiltin ? kActionEditDelay : kActionCheckWait);
        for (const Placed& p : seen.windows) {
            // Only the IDs of the rows inside the frame, which are numbered in one run. The kind's
            // row above the frame and the wait and delay rows below it are left out.
            if (p.id < kActionTextBuiltinLabel || p.id > kActionTreeStartMenu) continue;
            SCOPED_TRACE(p.id);
            EXPECT_GE(p.rect.top, caption.bottom);
            EXPECT_LE(p.rect.bottom, below.top);
        }
        // The delay's box at the bottom of the content, a margin of 4 units
        // above its end: the room left goes above the wait box, all of it
        // but what is less than a row's gap of 3 units.
        const RECT delay = WindowOf(seen, kActionEditDelay);
        // The gap must be at least 4 units and less than 4 + 3 = 7, which is 8 to below 14 pixels
        // at the double density.
        EXPECT_GE(seen.reach - delay.bottom, AtDensity(4, 8));
        EXPECT_LT(seen.reach - delay.bottom, AtDensity(7, 14));
        if (kind == kActionStartMenu || kind == kActionControlPanel) {
            // The tree or the list takes the room down to the wait box but
            // for the gaps round the frame's bottom edge: 3 + 1 + 3 units.
            const RECT fill = WindowOf(seen, kind == kActionStartMenu ? kActionTreeStartMenu : kActionListApplets);
            const RECT wait = WindowOf(seen, kActionCheckWait);
            EXPECT_EQ(wait.top - fill.bottom, AtDensity(7, 14));
        }
    }
}

TEST(ActionDialogLayout, TheControlsFitThisScreen) { CheckLayout(); }

// The device screens a run stands for: upright and turned, at each density.
struct DeviceScreen {
    // The name serves three ends: it tells the child process which screen it stands for, names the
    // desktop it runs in, and goes to RunChild with the command.
    const wchar_t* name;
    const wchar_t* size;
    // The same size as in the text above, as numbers to compare with what the child finds; the two
    // must be changed together.
    int width, height, dpi;
};
const DeviceScreen kDeviceScreens[] = {
    {L"action-small", L"240x320", 240, 320, 96},
    {L"action-small-turned", L"320x240", 320, 240, 96},
    {L"action-dense", L"480x640", 480, 640, 192},
    {L"action-dense-turned", L"640x480", 640, 480, 192},
};
const wchar_t kFirstRun[] = L"action-first";
const wchar_t kAheadRun[] = L"action-ahead";

// Made ahead over an editor's window in front: nothing of the dialog comes
// on the screen, the editor's window keeps the activation, and the first
// opening then shows the dialog over the screen with the first kind.
void CheckMadeAhead() {
    // A plain visible window plays the editor, so that there is something in front whose
    // activation could be lost.
    HWND editor = CreateWindowExW(0, L"STATIC", L"editor", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(editor, nullptr);
    SetForegroundWindow(editor);
    // If this window could not come to the front, its staying there afterwards would prove
    // nothing.
    ASSERT_EQ(GetForegroundWindow(), editor);
    TStatus status;
    status.Run = ProgramFolder();
    AheadWatch watched(kActionDialogClass);
    // The watch runs only round the call that makes the dialog ahead. It is stopped before the
    // first real opening, which of course shows and activates the dialog.
    ASSERT_TRUE(watched.Watch());
    MakeActionDialogAhead(editor, status);
    watched.Stop();
    HWND made = FindWindowW(kActionDialogClass, nullptr);
    ASSERT_NE(made, nullptr) << "made ahead";
    EXPECT_FALSE(Styled(made, WS_VISIBLE));
    EXPECT_EQ(GetForegroundWindow(), editor);
    EXPECT_EQ(watched.activations(), 0);
    // The virtual screen spans all monitors and may start at negative coordinates, so the right
    // and bottom edges are its origin plus its size.
    const RECT screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                         GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                         GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    // Being shown somewhere is allowed, as long as the place lies wholly outside the screen; the
    // message gives the corner of one that does not.
    for (const RECT& place : watched.shownAt()) EXPECT_FALSE(Overlap(place, screen)) << place.left << "," << place.top;
    RECT opened = {};
    std::wstring kind;
    DialogDriver driver(kActionDialogClass, [&](HWND dialog) {
        GetWindowRect(dialog, &opened);
        kind = SelectedChoice(dialog, kActionComboKind);
    }, IDCANCEL, kActionComboKind);
    std::wstring action;
    EditAction(editor, status, action);
    driver.Join();
    // The opened dialog must start at the screen's corner, so the place it had while it was made
    // ahead is not kept.
    EXPECT_EQ(opened.left, screen.left);
    EXPECT_EQ(opened.top, screen.top);
    EXPECT_EQ(kind, L"Exec file");
    DestroyWindow(editor);
}

// Null in an ordinary run of the tests; a pointer into the table in a child process started under
// one of the screens' names.
const DeviceScreen* ScreenOfThisRun() {
    for (const DeviceScreen& screen : kDeviceScreens)
        if (RunningAgainAs(screen.name)) return &screen;
    return nullptr;
}

// Runs while the program's globals are set up, before the tests are started. The extra tests are
// registered only in a child process started under the matching name, so an ordinary run neither
// lists nor runs them. The value itself carries nothing.
const bool kRegistered = [] {
    if (ScreenOfThisRun())
        testing::RegisterTest("ActionDialogOnDevice", "TheControlsFit", nullptr, nullptr, __FILE__, __LINE__,
                              []() -> ::testing::Test* {
                                  struct Fit : ::testing::Test {
                                      void TestBody() override {
                                          // The device this run stands for.
                                          const DeviceScreen& screen = *ScreenOfThisRun();
                                          // Makes sure that the child really got the size and
                                          // density it was started for; otherwise the layout would
                                          // be checked on some other screen and pass for this one.
                                          ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width);
                                          ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.height);
                                          ASSERT_EQ(ScreenDpi(), screen.dpi);
                                          CheckLayout();
                                      }
                                  };
                                  return new Fit;
                              });
    if (RunningAgainAs(kAheadRun))
        testing::RegisterTest("ActionDialogOnDevice", "MadeAheadNothingShowsOnTheScreen", nullptr, nullptr, __FILE__,
                              __LINE__, []() -> ::testing::Test* {
                                  struct Ahead : ::testing::Test {
                                      void TestBody() override { CheckMadeAhead(); }
                                  };
                                  return new Ahead;
                              });
    if (RunningAgainAs(kFirstRun))
        testing::RegisterTest("ActionDialogOnDevice", "TheFirstOpeningShowsExecFile", nullptr, nullptr, __FILE__,
                              __LINE__, []() -> ::testing::Test* {
                                  struct First : ::testing::Test {
                                      // In a process where no dialog has opened before, an empty
                                      // action shows the starting values of what is otherwise
                                      // remembered: the first kind and the first built-in action.
                                      void TestBody() override {
                                          TStatus status;
                                          status.Run = ProgramFolder();
                                          std::wstring kind, builtin;
                                          DialogDriver driver(kActionDialogClass, [&](HWND dialog) {
                                              kind = SelectedChoice(dialog, kActionComboKind);
                                              builtin = SelectedChoice(dialog, kActionComboBuiltin);
                                          }, IDCANCEL, kActionComboKind);
                                          std::wstring action;
                                          EditAction(nullptr, status, action);
                                          driver.Join();
                                          EXPECT_EQ(kind, L"Exec file");
                                          EXPECT_EQ(builtin, L"Power Off");
                                      }
                                  };
                                  return new First;
                              });
    return true;
}();

// This program again inside Wine's desktop of `size` ("240x320"), started
// through the desktop's own program as a device's screen would be; the
// child's output goes to a file read afterwards.
ChildRun RunInDesktop(const std::wstring& filter, const wchar_t* size, const wchar_t* name) {
    // Gives, for example, explorer.exe /desktop=action-small,240x320 followed by the quoted
    // program and its filter. The quotes keep a program path with blanks in one piece.
    const ChildRun run = RunChild(std::wstring(L"explorer.exe /desktop=") + name + L"," + size + L" \"" +
                                      ThisProgram() + L"\" --gtest_filter=" + filter,
                                  nullptr, name);
    // Null and 0 put the display back to the mode stored in the registry, after a child whose
    // desktop may have changed it.
    ChangeDisplaySettingsW(nullptr, 0);
    return run;
}

TEST(ActionDialogRuns, TheFirstOpeningOfARunShowsExecFile) {
    // A process of its own is needed: the kind used last is kept for the whole run, and earlier
    // tests in this one have already changed it.
    const ChildRun run = RunThisProgramAgain(L"ActionDialogOnDevice.*", nullptr, kFirstRun);
    EXPECT_TRUE(run.Passed(1)) << run.output;
}

TEST(ActionDialogRuns, MadeAheadNothingShowsOnTheScreenAndTheEditorKeepsTheActivation) {
    const ChildRun run = RunThisProgramAgain(L"ActionDialogOnDevice.*", nullptr, kAheadRun);
    EXPECT_TRUE(run.Passed(1)) << run.output;
    // The name in the output confirms that the intended test was the one that ran.
    EXPECT_NE(run.output.find("MadeAheadNothingShowsOnTheScreen"), std::string::npos);
}

// Each device screen in a desktop of its size at its density.
TEST(ActionDialogRuns, TheControlsFitEveryDeviceScreen) {
    for (const DeviceScreen& screen : kDeviceScreens) {
        SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height << " at " << screen.dpi << " dpi");
        // Declared outside the block, so its result can be checked after the density setting's
        // scope has ended.
        ChildRun run;
        {
            // Set before the child starts, because the child reads its density from the user's
            // settings and checks it against the table. The block ends as soon as the child is
            // done, which keeps the changed setting as short as possible.
            ScopedUserDword density(L"Control Panel\\Desktop", L"LogPixels", screen.dpi);
            ASSERT_TRUE(density.set());
            run = RunInDesktop(L"ActionDialogOnDevice.*", screen.size, screen.name);
        }
        EXPECT_TRUE(run.Passed(1)) << run.output;
        EXPECT_NE(run.output.find("TheControlsFit"), std::string::npos);
    }
}

}  // namespace
