// The frame the editor's full-screen dialogs share, seen on the real
// dialogs over the real editor window: each covers the whole screen, so its
// soft-key bar is the only one that shows; the editor takes no input while
// it is up; after Ok and after Cancel the editor is enabled (already before
// the dialog's window goes) and in front again. Opened from a dialog, the
// font and file dialogs and the icon choice give back to that dialog, not to
// the editor.
#include "MainWindowFixture.h"

#include "DialogDriver.h"

#include "FileDialog.h"
#include "FontButton.h"
#include "FontDialog.h"
#include "MainCommands.h"
#include "ModalDialog.h"
#include "SelectIconDialog.h"
#include "TempFolder.h"
#include "dialogs/AboutBox.h"
#include "dialogs/OptionsDialog.h"

#include "aygshell.h"

#include <commctrl.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace mainwindow_test;

namespace {

const wchar_t kSoftKeyBarClass[] = L"qopMenuBar";

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

bool IsFrame(HWND window) {
    const std::wstring name = ClassOf(window);
    return name == kOptionsDialogClass || name == kAboutBoxClass || name == FileDialogIds::kClassName ||
           name == FontDialog::kClassName || name == kSelectIconDialogClass;
}

// The visible top-level window of this thread with the class.
HWND ShownWindow(const std::wstring& className) {
    struct Search {
        const std::wstring& name;
        HWND found;
    } search = {className, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM parameter) WINAPI -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            if (!IsWindowVisible(window) || ClassOf(window) != s->name) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The soft-key bars of this thread that can be seen: visible, and not all
// covered by the visible top-level windows above their own.
std::vector<HWND> SoftKeyBarsInSight() {
    std::vector<HWND> bars;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM parameter) WINAPI -> BOOL {
            EnumChildWindows(
                window,
                [](HWND child, LPARAM list) WINAPI -> BOOL {
                    if (ClassOf(child) == kSoftKeyBarClass && IsWindowVisible(child))
                        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
                    return TRUE;
                },
                parameter);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&bars));
    std::vector<HWND> inSight;
    for (HWND bar : bars) {
        RECT place = {};
        GetWindowRect(bar, &place);
        HRGN uncovered = CreateRectRgnIndirect(&place);
        for (HWND above = GetWindow(GetAncestor(bar, GA_ROOT), GW_HWNDPREV); above;
             above = GetWindow(above, GW_HWNDPREV)) {
            RECT cover = {};
            if (!IsWindowVisible(above) || !GetWindowRect(above, &cover)) continue;
            HRGN covered = CreateRectRgnIndirect(&cover);
            CombineRgn(uncovered, uncovered, covered, RGN_DIFF);
            DeleteObject(covered);
        }
        RECT left = {};
        if (GetRgnBox(uncovered, &left) != NULLREGION) inSight.push_back(bar);
        DeleteObject(uncovered);
    }
    return inSight;
}

RECT ScreenOf(HWND window) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcMonitor;
}

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// Two candidates for the icon choice, as the picture loader hands them over.
class IconCandidates {
  public:
    IconCandidates() {
        for (int i = 0; i < 2; ++i) pictures_.push_back(NewDIB(32, 32, 32));
    }
    ~IconCandidates() {
        for (DIB* picture : pictures_) FreeDIB(picture);
    }
    IconCandidates(const IconCandidates&) = delete;
    IconCandidates& operator=(const IconCandidates&) = delete;
    const std::vector<DIB*>& get() const { return pictures_; }

  private:
    std::vector<DIB*> pictures_;
};

// The icon choice with its second candidate selected, so that Ok chooses it.
void SelectSecondIcon(HWND dialog) {
    ListView_SetItemState(GetDlgItem(dialog, kListIcons), 1, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
}

// A tap on the left or right soft key of a dialog, as the stylus gives it.
void TapSoftKey(HWND dialog, int key) {
    HWND bar = SHFindMenuBar(dialog);
    ASSERT_NE(bar, nullptr);
    RECT client = {};
    GetClientRect(bar, &client);
    const LPARAM at = MAKELPARAM(key == SHMB_LEFT_KEY ? client.right / 4 : client.right * 3 / 4, client.bottom / 2);
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(bar, WM_LBUTTONUP, 0, at);
}

// What a dialog showed of its frame while it was up.
struct FrameSeen {
    bool shown = false;
    bool coversOwnersScreen = false;
    bool barAlongTheBottom = false;
    std::vector<HWND> barsInSight;
    HWND ownBar = nullptr;
    bool ownerEnabled = true;
    bool editorEnabled = true;
    bool inFront = false;
};

FrameSeen LookAt(HWND dialog, HWND owner, HWND editor) {
    FrameSeen seen;
    seen.shown = true;
    RECT place = {}, client = {}, bar = {};
    GetWindowRect(dialog, &place);
    seen.coversOwnersScreen = SameRect(place, ScreenOf(owner));
    seen.ownBar = SHFindMenuBar(dialog);
    GetClientRect(dialog, &client);
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
    if (seen.ownBar && GetWindowRect(seen.ownBar, &bar))
        seen.barAlongTheBottom = bar.left == client.left && bar.right == client.right && bar.bottom == client.bottom;
    seen.barsInSight = SoftKeyBarsInSight();
    seen.ownerEnabled = IsWindowEnabled(owner) != FALSE;
    seen.editorEnabled = IsWindowEnabled(editor) != FALSE;
    seen.inFront = GetForegroundWindow() == dialog;
    return seen;
}

void ExpectOneFrame(const FrameSeen& seen, const char* what) {
    ASSERT_TRUE(seen.shown) << what;
    EXPECT_TRUE(seen.coversOwnersScreen) << what;
    EXPECT_TRUE(seen.barAlongTheBottom) << what;
    ASSERT_EQ(seen.barsInSight.size(), 1u) << what;
    EXPECT_EQ(seen.barsInSight[0], seen.ownBar) << what;
    EXPECT_FALSE(seen.ownerEnabled) << what;
    EXPECT_FALSE(seen.editorEnabled) << what;
    EXPECT_TRUE(seen.inFront) << what;
}

// Runs steps from a timer of the test's thread, each once a window of its
// class shows, inside whatever modal loop runs then; a step may open a
// dialog, and the next step runs inside that one's loop. Should a step's
// window never show, the dialogs still up are cancelled after a long wait
// so that the test fails instead of hanging.
class Steps {
  public:
    struct Step {
        std::wstring className;
        std::function<void(HWND)> act;
    };
    explicit Steps(std::vector<Step> steps) : steps_(std::move(steps)), start_(GetTickCount()) {
        Current() = this;
        timer_ = SetTimer(nullptr, 0, 20, Tick);
    }
    ~Steps() {
        KillTimer(nullptr, timer_);
        Current() = nullptr;
    }
    Steps(const Steps&) = delete;
    Steps& operator=(const Steps&) = delete;
    size_t taken() const { return next_; }

  private:
    static Steps*& Current() {
        static Steps* current = nullptr;
        return current;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        Steps* self = Current();
        if (!self) return;
        if (GetTickCount() - self->start_ > 20000) {
            if (!self->gaveUp_) ADD_FAILURE() << "step " << self->next_ << " found no window";
            self->gaveUp_ = true;
            HWND active = GetActiveWindow();
            if (active && IsFrame(active)) PostMessageW(active, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        if (self->gaveUp_ || self->next_ >= self->steps_.size()) return;
        const Step& step = self->steps_[self->next_];
        HWND window = ShownWindow(step.className);
        if (!window || !IsWindowEnabled(window)) return;
        // Taken before it runs: a step that opens a dialog runs on inside
        // the ticks of that dialog's loop.
        ++self->next_;
        step.act(window);
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    DWORD start_;
    bool gaveUp_ = false;
    UINT_PTR timer_ = 0;
};

// Whether each frame's owner was enabled when the frame's window went.
class OwnerAtDestroy {
  public:
    OwnerAtDestroy() {
        Current() = this;
        hook_ = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    }
    ~OwnerAtDestroy() {
        if (hook_) UnhookWindowsHookEx(hook_);
        Current() = nullptr;
    }
    OwnerAtDestroy(const OwnerAtDestroy&) = delete;
    OwnerAtDestroy& operator=(const OwnerAtDestroy&) = delete;
    bool hooked() const { return hook_ != nullptr; }
    // Class name -> the owner's enabled state, for the last frame of it.
    const std::map<std::wstring, bool>& seen() const { return seen_; }

  private:
    static OwnerAtDestroy*& Current() {
        static OwnerAtDestroy* current = nullptr;
        return current;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        OwnerAtDestroy* self = Current();
        HWND window = reinterpret_cast<HWND>(wParam);
        if (self && code == HCBT_DESTROYWND && IsFrame(window)) {
            HWND owner = GetWindow(window, GW_OWNER);
            self->seen_[ClassOf(window)] = owner && IsWindowEnabled(owner);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook_ = nullptr;
    std::map<std::wstring, bool> seen_;
};

class DialogFrameTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The shell of a device keeps its own bars out of the work area; the
        // dialogs cover them all the same, as the editor does.
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea_, 0);
        RECT smaller = ScreenOf(nullptr);
        smaller.bottom -= SHMenuBarHeight();
        ASSERT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &smaller, 0));
        HANDLE file = CreateFileW(temp_.File(L"a.qa").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
    }
    void TearDown() override {
        SystemParametersInfoW(SPI_SETWORKAREA, 0, &workArea_, 0);
        MainWindowTest::TearDown();
    }
    std::wstring PickerFolder() const { return temp_.path() + L"\\"; }
    std::wstring PickOver(HWND owner) {
        return PickFile(owner, FileDialogMode::Open, PickerFolder(), L"All|*.*", L"a.qa");
    }

    TempFolder temp_;
    RECT workArea_ = {};
};

// How the test opens one of the dialogs over the editor and how it closes
// it with Ok and with Cancel.
struct DialogCase {
    const char* name;
    std::wstring className;
    int cancelKey;  // the soft key for Cancel, or -1 for the Escape key
};

TEST_F(DialogFrameTest, EachDialogCoversTheScreenWithOneSoftKeyBarAndGivesTheEditorBack) {
    Open();
    const DialogCase cases[] = {
        {"options", kOptionsDialogClass, SHMB_RIGHT_KEY},
        {"About", kAboutBoxClass, -1},  // its only key is Ok
        {"file dialog", FileDialogIds::kClassName, SHMB_RIGHT_KEY},
        {"font dialog", FontDialog::kClassName, SHMB_RIGHT_KEY},
        {"icon choice", kSelectIconDialogClass, SHMB_RIGHT_KEY},
    };
    const IconCandidates icons;
    for (const DialogCase& c : cases) {
        for (bool ok : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (ok ? ", Ok" : ", Cancel"));
            FrameSeen seen;
            HWND dialog = nullptr;
            OwnerAtDestroy destroyed;
            ASSERT_TRUE(destroyed.hooked());
            {
                Steps steps({{c.className, [&](HWND d) {
                                  dialog = d;
                                  seen = LookAt(d, application_, application_);
                                  if (c.className == kSelectIconDialogClass) SelectSecondIcon(d);
                                  if (ok) TapSoftKey(d, SHMB_LEFT_KEY);
                                  else if (c.cancelKey >= 0) TapSoftKey(d, c.cancelKey);
                                  else PostMessageW(d, WM_KEYDOWN, VK_ESCAPE, 1);
                              }}});
                std::wstring picked;
                bool fontChosen = false;
                int icon = -2;
                if (c.className == kOptionsDialogClass) {
                    Command(kCmdOptions);
                } else if (c.className == kAboutBoxClass) {
                    Command(kCmdAbout);
                } else if (c.className == FileDialogIds::kClassName) {
                    picked = PickOver(application_);
                } else if (c.className == kSelectIconDialogClass) {
                    icon = SelectIcon(application_, icons.get(), 32, 32);
                } else {
                    FontDialog fontDialog(true, 35);
                    FontChoice font;
                    fontChosen = fontDialog.Show(application_, L"Font", font);
                }
                EXPECT_EQ(steps.taken(), 1u);
                if (c.className == FileDialogIds::kClassName) {
                    EXPECT_EQ(picked, ok ? temp_.File(L"a.qa") : L"");
                }
                if (c.className == FontDialog::kClassName) {
                    EXPECT_EQ(fontChosen, ok);
                }
                if (c.className == kSelectIconDialogClass) {
                    EXPECT_EQ(icon, ok ? 1 : -1);
                }
            }
            ExpectOneFrame(seen, "over the editor");
            EXPECT_FALSE(IsWindow(dialog));
            EXPECT_TRUE(IsWindowEnabled(application_));
            EXPECT_EQ(GetForegroundWindow(), application_);
            ASSERT_EQ(destroyed.seen().count(c.className), 1u);
            EXPECT_TRUE(destroyed.seen().at(c.className)) << "the editor was still disabled when the dialog went";
        }
    }
}

// Where typing goes when a dialog opens: the control the dialog names, or
// else the first one that takes tab stops, an edit box with all its text
// selected so that typing replaces it.
TEST_F(DialogFrameTest, TheFocusStartsWhereTheUserStarts) {
    Open();
    struct Case {
        const char* name;
        std::wstring className;
        int control;
        bool allSelected;
    };
    const Case cases[] = {
        {"options: the first grid step", kOptionsDialogClass, kEditGridW, true},
        {"file dialog: the name box", FileDialogIds::kClassName, FileDialogIds::kEditFileName, false},
        {"font dialog: the families", FontDialog::kClassName, FontDialog::kListFace, false},
        {"icon choice: the candidates", kSelectIconDialogClass, kListIcons, false},
    };
    const IconCandidates icons;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND expected = nullptr, focus = nullptr;
        DWORD from = 1, to = 0;
        int length = -1;
        Steps steps({{c.className, [&](HWND d) {
                          expected = GetDlgItem(d, c.control);
                          focus = GetFocus();
                          SendMessageW(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
                          length = GetWindowTextLengthW(focus);
                          TapSoftKey(d, SHMB_RIGHT_KEY);
                      }}});
        if (c.className == kOptionsDialogClass) {
            Command(kCmdOptions);
        } else if (c.className == FileDialogIds::kClassName) {
            PickOver(application_);
        } else if (c.className == kSelectIconDialogClass) {
            SelectIcon(application_, icons.get(), 32, 32);
        } else {
            FontDialog fontDialog(true, 35);
            FontChoice font;
            fontDialog.Show(application_, L"Font", font);
        }
        ASSERT_EQ(steps.taken(), 1u);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(focus, expected);
        if (c.allSelected) {
            EXPECT_GT(length, 0);
            EXPECT_EQ(from, 0u);
            EXPECT_EQ(to, static_cast<DWORD>(length));
        }
    }
}

// A picker opened from a dialog, as the item and parameter dialogs will
// open them: over that dialog, the only soft-key bar in sight its own, and
// afterwards that dialog enabled and in front while the editor stays
// disabled under it. The icon choice is opened over the active window, as
// the picture loader opens it.
TEST_F(DialogFrameTest, PickersOpenedFromADialogGiveBackToThatDialog) {
    Open();
    struct Nesting {
        const char* name;
        UINT outerCommand;
        std::wstring outerClass;
        std::wstring innerClass;
    };
    const Nesting cases[] = {
        {"font dialog from the options dialog's font button", kCmdOptions, kOptionsDialogClass,
         FontDialog::kClassName},
        {"file dialog from the About box", kCmdAbout, kAboutBoxClass, FileDialogIds::kClassName},
        {"icon choice from the options dialog", kCmdOptions, kOptionsDialogClass, kSelectIconDialogClass},
    };
    const IconCandidates icons;
    for (const Nesting& c : cases) {
        SCOPED_TRACE(c.name);
        struct Back {
            bool outerEnabled = false, outerInFront = false, editorEnabled = true;
        };
        FrameSeen inner[2];
        Back back[2];
        std::wstring picked[2];
        bool chosen[2] = {};
        int icon[2] = {-2, -2};
        OwnerAtDestroy destroyed;
        ASSERT_TRUE(destroyed.hooked());
        int opening = 0;
        auto lookAtInner = [&](HWND d) {
            inner[opening] = LookAt(d, GetWindow(d, GW_OWNER), application_);
            if (c.innerClass == kSelectIconDialogClass) SelectSecondIcon(d);
            TapSoftKey(d, opening == 0 ? SHMB_LEFT_KEY : SHMB_RIGHT_KEY);
        };
        Steps steps({
            {c.outerClass,
             [&](HWND outer) {
                 FontButton button;
                 const bool fromButton = c.innerClass == FontDialog::kClassName;
                 if (fromButton) {
                     ASSERT_TRUE(button.Create(outer, 50, RECT{4, 100, 80, 124}, 46, 35));
                 }
                 for (opening = 0; opening < 2; ++opening) {
                     if (fromButton) chosen[opening] = button.Choose();
                     else if (c.innerClass == kSelectIconDialogClass)
                         icon[opening] = SelectIcon(GetActiveWindow(), icons.get(), 32, 32);
                     else picked[opening] = PickOver(outer);
                     back[opening] = {IsWindowEnabled(outer) != FALSE, GetForegroundWindow() == outer,
                                      IsWindowEnabled(application_) != FALSE};
                 }
                 TapSoftKey(outer, SHMB_LEFT_KEY);
             }},
            {c.innerClass, lookAtInner},
            {c.innerClass, lookAtInner},
        });
        Command(c.outerCommand);
        EXPECT_EQ(steps.taken(), 3u);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i == 0 ? "Ok" : "Cancel");
            ExpectOneFrame(inner[i], "over the dialog");
            EXPECT_TRUE(back[i].outerEnabled);
            EXPECT_TRUE(back[i].outerInFront);
            EXPECT_FALSE(back[i].editorEnabled);
        }
        if (c.innerClass == FontDialog::kClassName) {
            EXPECT_TRUE(chosen[0]);
            EXPECT_FALSE(chosen[1]);
        } else if (c.innerClass == kSelectIconDialogClass) {
            EXPECT_EQ(icon[0], 1);
            EXPECT_EQ(icon[1], -1);
        } else {
            EXPECT_EQ(picked[0], temp_.File(L"a.qa"));
            EXPECT_EQ(picked[1], L"");
        }
        ASSERT_EQ(destroyed.seen().count(c.innerClass), 1u);
        EXPECT_TRUE(destroyed.seen().at(c.innerClass)) << "the dialog under the picker was still disabled";
        EXPECT_TRUE(IsWindowEnabled(application_));
        EXPECT_EQ(GetForegroundWindow(), application_);
    }
}

// The frame's chores seen on a dialog of the test's own, driven from its own
// modal loop by posted messages: each step runs after what the step before
// posted.
constexpr UINT kChoreStep = WM_APP + 11;
constexpr int kChoreButton = 600;
constexpr int kChoreLabel = 601;
constexpr int kChoreDrawn = 602;
constexpr int kChoreRightKeyText = 9;

class ChoresDialog : public ModalDialog {
  public:
    using Step = std::function<void(ChoresDialog&)>;
    static int made;  // objects made, for the kept dialog
    ChoresDialog() : ModalDialog(FrameStyle{L"qopChoresTestDialog", true, COLOR_BTNFACE, true}) { ++made; }

    void SetSteps(std::vector<Step> steps) {
        steps_ = std::move(steps);
        next_ = 0;
    }
    void Finish() { End(IDCANCEL); }

    int inits = 0, reopens = 0;
    std::vector<std::vector<LONG_PTR>> commands;  // id, code, control
    std::vector<std::pair<UINT_PTR, UINT>> notes;  // idFrom, code
    std::vector<UINT> drawn;                       // CtlID
    bool ownKeys = false;  // the keys' texts of the dialog's own

  private:
    bool OnInit() override {
        ++inits;
        Control(L"BUTTON", L"Press", BS_PUSHBUTTON | WS_TABSTOP, kChoreButton, 4, 4, 60, 20);
        Control(L"STATIC", L"", SS_LEFT, kChoreLabel, 4, 30, 120, 20);
        Control(L"STATIC", L"", SS_OWNERDRAW, kChoreDrawn, 4, 56, 40, 20);
        SetControlTexts({{kChoreLabel, 37, L": "}});
        PostMessageW(hwnd(), kChoreStep, 0, 0);
        return true;
    }
    bool OnReopen() override {
        ++reopens;
        PostMessageW(hwnd(), kChoreStep, 0, 0);
        return true;
    }
    SoftKeyTexts SoftKeys() const override {
        if (ownKeys) return {L"Close", L""};
        return ModalDialog::SoftKeys();
    }
    bool OnCommand(int id, int code, HWND control) override {
        commands.push_back({id, code, reinterpret_cast<LONG_PTR>(control)});
        return true;
    }
    bool OnNotify(NMHDR* header, LRESULT& result) override {
        notes.push_back({header->idFrom, header->code});
        result = 77;
        return true;
    }
    bool OnDrawItem(const DRAWITEMSTRUCT* item) override {
        drawn.push_back(item->CtlID);
        FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_HIGHLIGHT));
        return true;
    }
    bool OnMessage(UINT message, WPARAM, LPARAM, LRESULT& result) override {
        if (message != kChoreStep) return false;
        result = 0;
        if (next_ < steps_.size()) {
            steps_[next_++](*this);
            PostMessageW(hwnd(), kChoreStep, 0, 0);
        } else {
            End(IDCANCEL);
        }
        return true;
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
};
int ChoresDialog::made = 0;

std::wstring SoftKeyText(HWND dialog, int key) {
    wchar_t text[64] = {};
    SHGetSoftKeyText(SHFindMenuBar(dialog), key, text, 64);
    return text;
}

// The application's title unless another is given; Ok and Cancel from the
// interface texts, and a label's text from them with its colon, at each
// opening: a language changed between two openings of the kept window
// shows at the second. A dialog that names its keys' texts keeps them.
TEST(DialogFrameChores, TitleAndTextsAreSetAtEachOpening) {
    const TLocaleRec saved = Locale().texts;
    Locale().texts.text[0] = L"Gut";
    Locale().texts.text[1] = L"Weg";
    Locale().texts.text[37] = L"Raster";
    ChoresDialog dialog;
    struct Seen {
        std::wstring title, left, right, label;
    } seen[3];
    int opening = 0;
    const auto look = [&](ChoresDialog& d) {
        seen[opening] = {dialog_drive::WindowTitle(d.hwnd()), SoftKeyText(d.hwnd(), SHMB_LEFT_KEY),
                         SoftKeyText(d.hwnd(), SHMB_RIGHT_KEY), dialog_drive::ControlText(d.hwnd(), kChoreLabel)};
    };
    dialog.SetSteps({look});
    EXPECT_EQ(dialog.Run(nullptr), IDCANCEL);
    Locale().texts.text[0] = L"Fertig";
    Locale().texts.text[1] = L"Abbrechen";
    Locale().texts.text[37] = L"Gitter";
    opening = 1;
    dialog.SetSteps({look});
    EXPECT_EQ(dialog.Run(nullptr, L"Eigener Titel"), IDCANCEL);
    Locale().texts = saved;
    ASSERT_TRUE(IsWindow(dialog.hwnd()));
    EXPECT_EQ(dialog.inits, 1);
    EXPECT_EQ(dialog.reopens, 1);
    EXPECT_EQ(seen[0].title, L"qopLauncher");
    EXPECT_EQ(seen[0].left, L"Gut");
    EXPECT_EQ(seen[0].right, L"Weg");
    EXPECT_EQ(seen[0].label, L"Raster: ");
    EXPECT_EQ(seen[1].title, L"Eigener Titel");
    EXPECT_EQ(seen[1].left, L"Fertig");
    EXPECT_EQ(seen[1].right, L"Abbrechen");
    EXPECT_EQ(seen[1].label, L"Gitter: ");

    ChoresDialog own;
    own.ownKeys = true;
    opening = 2;
    own.SetSteps({look});
    EXPECT_EQ(own.Run(nullptr), IDCANCEL);
    EXPECT_EQ(seen[2].left, L"Close");
    EXPECT_EQ(seen[2].right, L"");
}

// A button's click reaches OnCommand with its ID, code and window; a
// control's notification reaches OnNotify and its result goes back to the
// control; an owner-drawn control is drawn by OnDrawItem. The soft keys'
// commands still end the dialog.
TEST(DialogFrameChores, TypedHandlersGetTheirMessages) {
    ChoresDialog dialog;
    LRESULT noteResult = 0;
    dialog.SetSteps({
        [](ChoresDialog& d) { SendMessageW(GetDlgItem(d.hwnd(), kChoreButton), BM_CLICK, 0, 0); },
        [&](ChoresDialog& d) {
            NMHDR header = {GetDlgItem(d.hwnd(), kChoreLabel), kChoreLabel, static_cast<UINT>(NM_CLICK)};
            noteResult = SendMessageW(d.hwnd(), WM_NOTIFY, kChoreLabel, reinterpret_cast<LPARAM>(&header));
            RedrawWindow(GetDlgItem(d.hwnd(), kChoreDrawn), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        },
        [](ChoresDialog& d) { PostMessageW(d.hwnd(), WM_COMMAND, IDOK, 0); },
    });
    EXPECT_EQ(dialog.Run(nullptr), IDOK);
    ASSERT_EQ(dialog.commands.size(), 1u);
    EXPECT_EQ(dialog.commands[0][0], kChoreButton);
    EXPECT_EQ(dialog.commands[0][1], BN_CLICKED);
    EXPECT_NE(dialog.commands[0][2], 0);
    ASSERT_EQ(dialog.notes.size(), 1u);
    EXPECT_EQ(dialog.notes[0].first, static_cast<UINT_PTR>(kChoreLabel));
    EXPECT_EQ(dialog.notes[0].second, static_cast<UINT>(NM_CLICK));
    EXPECT_EQ(noteResult, 77);
    ASSERT_FALSE(dialog.drawn.empty());
    EXPECT_EQ(dialog.drawn.back(), static_cast<UINT>(kChoreDrawn));
}

// Kept over an owner: hidden at the end and shown again by the same object;
// once the owner has gone, and the kept window with it, the next use makes
// the dialog anew.
TEST(DialogFrameChores, AKeptDialogIsForgottenWithItsForm) {
    WNDCLASSW ownerClass = {};
    ownerClass.lpfnWndProc = DefWindowProcW;
    ownerClass.hInstance = GetModuleHandleW(nullptr);
    ownerClass.lpszClassName = L"qopChoresOwner";
    RegisterClassW(&ownerClass);
    HWND owner = CreateWindowExW(0, L"qopChoresOwner", L"Owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    KeptDialog<ChoresDialog> kept;
    ChoresDialog::made = 0;
    HWND windows[2] = {};
    for (int opening = 0; opening < 2; ++opening) {
        ChoresDialog& dialog = kept.Get();
        dialog.SetSteps({[&windows, opening](ChoresDialog& d) { windows[opening] = d.hwnd(); }});
        EXPECT_EQ(dialog.Run(owner), IDCANCEL);
    }
    EXPECT_EQ(ChoresDialog::made, 1);
    EXPECT_EQ(windows[0], windows[1]);
    ASSERT_NE(kept.existing(), nullptr);
    EXPECT_EQ(kept.existing()->inits, 1);
    EXPECT_EQ(kept.existing()->reopens, 1);
    EXPECT_TRUE(IsWindow(windows[0]));
    EXPECT_FALSE(IsWindowVisible(windows[0]));
    EXPECT_FALSE(kept.existing()->formLost());

    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(windows[0]));
    EXPECT_TRUE(kept.existing()->formLost());
    ChoresDialog& fresh = kept.Get();
    EXPECT_EQ(ChoresDialog::made, 2);
    fresh.SetSteps({});
    EXPECT_EQ(fresh.Run(nullptr), IDCANCEL);
    EXPECT_EQ(fresh.inits, 1);
    EXPECT_EQ(fresh.reopens, 0);
}

}  // namespace
