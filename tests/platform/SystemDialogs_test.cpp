// The device's message box and colour dialog as real windows: shown by the
// test's thread, looked at and answered from a second thread, on this
// lane's screen and, run again as a child, inside Wine desktops of the
// device screens' sizes at their densities.
#include "SystemDialogs.h"

#include "Density.h"
#include "Localisation.h"
#include "ProgramFolder.h"
#include "RunAgain.h"
#include "aygshell.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr wchar_t kTitle[] = L"qopLauncher";

// A message box or colour dialog of this process with `title`, once shown.
struct Search {
    const wchar_t* title;
    HWND found = nullptr;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[16] = {}, title[64] = {};
    GetClassNameW(window, className, 16);
    // Not GetWindowTextW, which would wait for the dialog's thread.
    InternalGetWindowText(window, title, 64);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) && lstrcmpW(className, L"#32770") == 0 &&
        lstrcmpW(title, search->title) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Runs `show` on this thread while a second thread waits for the dialog
// titled `title` and hands it to `act`, which must end it. A dialog that
// does not come within 20 s is a failure; one that `act` leaves open is
// closed after 20 s more so that the test ends.
template <typename Result>
Result WithDialog(const wchar_t* title, std::function<Result()> show, std::function<void(HWND)> act,
                  bool* shown = nullptr) {
    std::atomic<bool> done{false};
    std::atomic<bool> acted{false};
    std::thread driver([&] {
        HWND dialog = nullptr;
        for (int i = 0; i < 2000 && !dialog && !done; ++i) {
            Search search{title};
            EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
            dialog = search.found;
            if (!dialog) Sleep(10);
        }
        if (!dialog) return;
        acted = true;
        act(dialog);
        for (int i = 0; i < 2000 && !done && IsWindow(dialog); ++i) Sleep(10);
        // Any answer the dialog takes.
        if (!done && IsWindow(dialog))
            for (int answer : {IDCANCEL, IDNO, IDOK}) PostMessageW(dialog, WM_COMMAND, answer, 0);
    });
    const Result result = show();
    done = true;
    driver.join();
    if (shown) *shown = acted;
    return result;
}

RECT WindowRect(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

RECT ClientOnScreen(HWND window) {
    RECT rect = {};
    GetClientRect(window, &rect);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom && inner.right > inner.left && inner.bottom > inner.top;
}

bool Overlap(const RECT& a, const RECT& b) {
    RECT common;
    return IntersectRect(&common, &a, &b) != FALSE;
}

std::string Show(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

const RECT& Screen() {
    static const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return screen;
}

// The label of a soft key of `bar`, or "" for none.
std::wstring KeyText(HWND bar, int key) {
    wchar_t text[64] = {};
    if (SHGetSoftKeyText(bar, key, text, 64) < 0) return L"?";
    return text;
}

// Taps the soft key `key` of `bar` in its middle.
void TapKey(HWND bar, int key) {
    RECT client = {};
    GetClientRect(bar, &client);
    const int x = key == SHMB_LEFT_KEY ? client.right / 4 : client.right * 3 / 4;
    const LPARAM at = MAKELPARAM(x, client.bottom / 2);
    PostMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(bar, WM_LBUTTONUP, 0, at);
}

// The window of the dialog's thread that has the focus, or the dialog.
HWND FocusOf(HWND dialog) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) && info.hwndFocus &&
        (info.hwndFocus == dialog || IsChild(dialog, info.hwndFocus)))
        return info.hwndFocus;
    return dialog;
}

void PressKey(HWND dialog, UINT key) {
    HWND focus = FocusOf(dialog);
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
}

// An owner for the dialogs, as the editor's application window is, with a
// child to stand for a control the question is asked from.
class Owner {
  public:
    Owner() {
        window_ = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
        child_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, window_, nullptr, nullptr,
                                 nullptr);
    }
    ~Owner() { DestroyWindow(window_); }
    HWND window() const { return window_; }
    HWND child() const { return child_; }

  private:
    HWND window_ = nullptr;
    HWND child_ = nullptr;
};

// ---------------------------------------------------------------------------
// Message boxes

using BoxFunction = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);
// The box under test; every check below holds for it.
const BoxFunction kBox = CeMessageBoxW;

// What a box showed.
struct BoxSeen {
    bool shown = false;
    RECT window = {};
    RECT client = {};
    HWND owner = nullptr;
    bool ownerEnabled = true;
    DWORD exStyle = 0;
    // The text's control and the text wrapped to its width.
    bool hasText = false;
    bool scrolls = false;  // a read-only edit box that scrolls, for a text taller than the screen
    int lines = 0;         // ... its lines, and whether the last shows once it is scrolled to the end
    bool endShown = false;
    std::wstring text;
    RECT textCell = {};
    SIZE wrapped = {};
    // The icon.
    bool hasIcon = false;
    RECT icon = {};
    // The soft keys.
    HWND bar = nullptr;
    RECT barRect = {};
    std::wstring left, right;
    // Buttons in the box: their IDs, texts and places.
    std::vector<int> buttonIds;
    std::vector<std::wstring> buttonTexts;
    std::vector<RECT> buttons;
};

BOOL CALLBACK CollectButtons(HWND child, LPARAM parameter) {
    auto* seen = reinterpret_cast<BoxSeen*>(parameter);
    wchar_t className[16] = {}, text[64] = {};
    GetClassNameW(child, className, 16);
    if (lstrcmpiW(className, L"Button") != 0 || !IsWindowVisible(child)) return TRUE;
    GetWindowTextW(child, text, 64);
    seen->buttonIds.push_back(GetDlgCtrlID(child));
    seen->buttonTexts.push_back(text);
    seen->buttons.push_back(WindowRect(child));
    return TRUE;
}

BoxSeen LookAt(HWND box, HWND owner) {
    BoxSeen seen;
    seen.shown = true;
    seen.window = WindowRect(box);
    seen.client = ClientOnScreen(box);
    seen.owner = GetWindow(box, GW_OWNER);
    seen.ownerEnabled = owner ? IsWindowEnabled(owner) != FALSE : true;
    seen.exStyle = static_cast<DWORD>(GetWindowLongPtrW(box, GWL_EXSTYLE));
    if (HWND text = GetDlgItem(box, CE_MESSAGE_BOX_TEXT)) {
        seen.hasText = true;
        std::vector<wchar_t> buffer(GetWindowTextLengthW(text) + 1);
        GetWindowTextW(text, buffer.data(), static_cast<int>(buffer.size()));
        seen.text = buffer.data();
        wchar_t className[16] = {};
        GetClassNameW(text, className, 16);
        const LONG_PTR style = GetWindowLongPtrW(text, GWL_STYLE);
        seen.scrolls = lstrcmpiW(className, L"Edit") == 0 && (style & WS_VSCROLL) && (style & ES_READONLY);
        if (seen.scrolls) {
            seen.lines = static_cast<int>(SendMessageW(text, EM_GETLINECOUNT, 0, 0));
            SendMessageW(text, WM_VSCROLL, SB_BOTTOM, 0);
            // The last line's first character lies inside the box's room.
            const int last = static_cast<int>(SendMessageW(text, EM_LINEINDEX, seen.lines - 1, 0));
            const LRESULT at = SendMessageW(text, EM_POSFROMCHAR, last, 0);
            RECT room = {};
            SendMessageW(text, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
            const int y = static_cast<short>(HIWORD(at));
            seen.endShown = at != -1 && y >= room.top && y < room.bottom;
        }
        RECT inside = {};
        GetClientRect(text, &inside);
        // Wrapped at word breaks within the cell's width.
        HDC dc = GetDC(nullptr);
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(text, WM_GETFONT, 0, 0));
        HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
        RECT measured = {0, 0, inside.right, 0};
        DrawTextW(dc, seen.text.c_str(), static_cast<int>(seen.text.size()), &measured,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        seen.wrapped = {measured.right - measured.left, measured.bottom - measured.top};
        // The cell's own room, less any frame.
        MapWindowPoints(text, nullptr, reinterpret_cast<POINT*>(&inside), 2);
        seen.textCell = inside;
    }
    if (HWND icon = GetDlgItem(box, CE_MESSAGE_BOX_ICON)) {
        seen.hasIcon = IsWindowVisible(icon) && SendMessageW(icon, STM_GETICON, 0, 0) != 0;
        seen.icon = WindowRect(icon);
    }
    if (HWND bar = SHFindMenuBar(box)) {
        seen.bar = bar;
        seen.barRect = WindowRect(bar);
        seen.left = KeyText(bar, SHMB_LEFT_KEY);
        seen.right = KeyText(bar, SHMB_RIGHT_KEY);
    }
    EnumChildWindows(box, CollectButtons, reinterpret_cast<LPARAM>(&seen));
    return seen;
}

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

// Everything a box shows lies on the screen, the text is all there, and
// the answers are where the device puts them.
// A text that fits the screen is shown whole, wrapped; one that does not
// (`scrolls`) is in a box that scrolls to its end.
void ExpectFits(const BoxSeen& seen, const std::string& what, bool scrolls = false) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(Inside(seen.window, Screen())) << "box " << Show(seen.window) << " screen " << Show(Screen());
    EXPECT_EQ(seen.window.right - seen.window.left, Screen().right) << "the box is the screen's width";
    ASSERT_TRUE(seen.hasText);
    EXPECT_TRUE(Inside(seen.textCell, seen.client)) << "text " << Show(seen.textCell) << " box " << Show(seen.client);
    EXPECT_EQ(seen.scrolls, scrolls);
    if (scrolls) {
        EXPECT_TRUE(seen.endShown) << seen.lines << " lines";
    } else {
        EXPECT_LE(seen.wrapped.cx, seen.textCell.right - seen.textCell.left) << "the text is cut on the right";
        EXPECT_LE(seen.wrapped.cy, seen.textCell.bottom - seen.textCell.top) << "the text is cut at the bottom";
    }
    if (seen.hasIcon) {
        EXPECT_TRUE(Inside(seen.icon, seen.client)) << "icon " << Show(seen.icon);
        EXPECT_FALSE(Overlap(seen.icon, seen.textCell));
    }
    if (seen.bar) {
        EXPECT_TRUE(Inside(seen.barRect, seen.client)) << "soft keys " << Show(seen.barRect);
        EXPECT_LE(seen.textCell.bottom, seen.barRect.top);
        EXPECT_EQ(seen.barRect.bottom, seen.client.bottom) << "the soft keys lie along the box's bottom";
    }
    for (const RECT& button : seen.buttons) {
        EXPECT_TRUE(Inside(button, seen.client)) << "button " << Show(button);
        EXPECT_FALSE(Overlap(button, seen.textCell));
    }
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
    const std::wstring text = Sentences(4);
    Owner owner;
    BoxSeen seen;
    EXPECT_EQ(AskAndAnswer(owner.window(), text, MB_OK | MB_ICONEXCLAMATION, IDOK, seen), IDOK);
    ExpectFits(seen, "long text");
    EXPECT_EQ(seen.text, text);
    // Four sentences take more than three lines of a 12-pixel font on the
    // widest screen here.
    EXPECT_GT(seen.wrapped.cy, 3 * AtDensity(12, 24));
}

TEST(QuestionBoxes, ATextTallerThanTheScreenScrollsToItsEnd) {
    // A hundred and twenty sentences: about 70 lines on the widest screen.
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
    L"QuestionBoxes.EveryQuestion*:QuestionBoxes.ALongText*:QuestionBoxes.ATextTaller*:ColourChoiceLayout.*";
constexpr int kScreenTestCount = 4;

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
