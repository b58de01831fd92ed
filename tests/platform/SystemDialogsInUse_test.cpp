// Where the product asks: the editor's questions, the file dialog's, the
// colour list's "Custom..." and the runner's boxes come up as the device's
// dialogs, on the screen whole, with the texts they ask.
#include "SystemDialogs.h"

#include "ColourList.h"
#include "Localisation.h"
#include "MainCommands.h"
#include "MainWindowFixture.h"
#include "SystemDialogsDriver.h"
#include "TempFolder.h"
#include "View.h"
#include "WidgetsFixture.h"
#include "aygshell.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace sysdialogs_test;

// While it lives, looks at each message box this process shows and answers
// it with the next of its answers.
class BoxWatch {
  public:
    explicit BoxWatch(std::vector<int> answers) : answers_(std::move(answers)) {
        thread_ = std::thread([this] { Run(); });
    }
    ~BoxWatch() {
        stop_ = true;
        thread_.join();
    }
    std::vector<BoxSeen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

  private:
    void Run() {
        size_t next = 0;
        const DWORD start = GetTickCount();
        while (!stop_ && next < answers_.size() && GetTickCount() - start < 20000) {
            Search search{kTitle};
            EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
            if (search.found) {
                const BoxSeen seen = LookAt(search.found, nullptr);
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    seen_.push_back(seen);
                }
                PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(answers_[next++], BN_CLICKED), 0);
                // Until the box is gone, so that it is not looked at twice.
                for (int i = 0; i < 500 && IsWindow(search.found); ++i) Sleep(10);
            }
            Sleep(10);
        }
    }

    std::vector<int> answers_;
    std::vector<BoxSeen> seen_;
    std::mutex mutex_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void AddItems(Launcher* l, int tab, int count) {
    for (int i = 0; i < count; ++i) {
        Item* item = NewItem();
        ASSERT_NE(item, nullptr);
        AddItem(l->params, tab, item);
    }
}

class SystemDialogsInUse : public mainwindow_test::MainWindowTest {};

// A question of the editor: the box is the screen's width with its text
// whole and Yes and No on the soft keys.
void ExpectDeviceQuestion(const BoxSeen& seen, int text) {
    const std::string what = "text " + std::to_string(text);
    ExpectFits(seen, what);
    EXPECT_EQ(seen.text, LocaleText(text)) << what;
    EXPECT_TRUE(seen.hasIcon) << what;
    EXPECT_NE(seen.bar, nullptr) << what;
    EXPECT_EQ(seen.left, L"Yes") << what;
    EXPECT_EQ(seen.right, L"No") << what;
}

TEST_F(SystemDialogsInUse, TheEditorsQuestionsAreTheDevicesBox) {
    Open();
    Launcher* l = launcher();
    InsertTab(l->params, l->params->tabCount, NewTab());
    AddItems(l, 1, 2);
    Launcher_SetTabActive(1);
    {
        // The tab with shortcuts: asked twice, No keeps it.
        BoxWatch watch({IDYES, IDNO});
        Command(kCmdTabDelete);
        const std::vector<BoxSeen> seen = watch.seen();
        ASSERT_EQ(seen.size(), 2u);
        ExpectDeviceQuestion(seen[0], 50);
        ExpectDeviceQuestion(seen[1], 51);
    }
    {
        l->editorSelection = l->params->tabs[l->activeTab]->items[0];
        form()->UpdateSelectionControls();
        BoxWatch watch({IDNO});
        Command(kCmdItemDelete);
        const std::vector<BoxSeen> seen = watch.seen();
        ASSERT_EQ(seen.size(), 1u);
        ExpectDeviceQuestion(seen[0], 52);
        EXPECT_EQ(l->params->tabs[l->activeTab]->itemCount, 2) << "No keeps the shortcut";
    }
    {
        // An edit, then the exit: the question to save.
        BoxWatch watch({IDYES});
        Command(kCmdItemDelete);
        ASSERT_EQ(watch.seen().size(), 1u);
    }
    ASSERT_TRUE(form()->modified());
    BoxWatch watch({IDNO});
    Close();
    const std::vector<BoxSeen> seen = watch.seen();
    ASSERT_EQ(seen.size(), 1u);
    ExpectDeviceQuestion(seen[0], 53);
}

TEST(SystemDialogsInUseFileDialog, TheReplaceQuestionIsTheDevicesBox) {
    TempFolder temp;
    widgets_test::MakeFile(temp.path() + L"\\b.qa", 1);
    std::vector<BoxSeen> seen;
    bool staysOpen = false;
    widgets_test::RunDialog(FileDialogMode::Save, temp.path() + L"\\", L"Q files|*.qa", L"b.qa", [&](HWND dialog) {
        BoxWatch watch({IDNO});
        widgets_test::Command(dialog, IDOK);
        seen = watch.seen();
        staysOpen = IsWindowVisible(dialog) != FALSE;
        widgets_test::Command(dialog, IDCANCEL);
    });
    ASSERT_EQ(seen.size(), 1u);
    ExpectFits(seen[0], "replace question");
    EXPECT_NE(seen[0].text.find(L"b.qa"), std::wstring::npos) << Narrow(seen[0].text);
    EXPECT_EQ(seen[0].left, L"Yes");
    EXPECT_EQ(seen[0].right, L"No");
    EXPECT_TRUE(staysOpen) << "No keeps the file dialog open";
}

TEST(SystemDialogsInUseColourList, CustomOpensTheDevicesColourDialog) {
    Owner owner;
    ColourList list;
    const RECT place = {0, 0, 80, 20};
    ASSERT_TRUE(list.Create(owner.window(), 100, place, false));
    list.SetColour(RGB(0x12, 0x34, 0x56));  // into "Custom..."
    RECT window = {};
    bool bar = false, swatches = false;
    UINT red = 0;
    WithDialog<int>(
        L"Color",
        [&] {
            list.Pick(static_cast<int>(list.entries().size()) - 1);
            return 0;
        },
        [&](HWND dialog) {
            window = WindowRect(dialog);
            bar = SHFindMenuBar(dialog) != nullptr;
            swatches = GetDlgItem(dialog, CE_COLOUR_SWATCHES) != nullptr;
            red = GetDlgItemInt(dialog, CE_COLOUR_RED, nullptr, FALSE);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    EXPECT_EQ(window.left, 0);
    EXPECT_EQ(window.top, 0);
    EXPECT_EQ(window.right, Screen().right);
    EXPECT_EQ(window.bottom, Screen().bottom);
    EXPECT_TRUE(bar);
    EXPECT_TRUE(swatches);
    EXPECT_EQ(red, 0x12u) << "it opens with the entry's colour";
}

// The runner, as the plug-in starts it, with an action list; its box is in
// another process, looked at from here.
struct RunnerBox {
    bool shown = false;
    bool ended = false;
    RECT window = {};
    std::wstring text;
    RECT bar = {};
    bool hasBar = false;
    std::vector<std::wstring> buttons;  // the texts of the buttons in the box
    std::vector<RECT> buttonRects;
};

BOOL CALLBACK LookAtRunnerChild(HWND child, LPARAM parameter) {
    auto* box = reinterpret_cast<RunnerBox*>(parameter);
    wchar_t className[32] = {}, text[64] = {};
    GetClassNameW(child, className, 32);
    if (lstrcmpW(className, L"qopMenuBar") == 0) {
        box->hasBar = true;
        box->bar = WindowRect(child);
    } else if (lstrcmpiW(className, L"Button") == 0 && IsWindowVisible(child)) {
        GetWindowTextW(child, text, 64);
        box->buttons.push_back(text);
        box->buttonRects.push_back(WindowRect(child));
    }
    return TRUE;
}

struct RunnerSearch {
    DWORD process;
    HWND found = nullptr;
};

BOOL CALLBACK FindRunnerDialog(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<RunnerSearch*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[16] = {}, title[32] = {};
    GetClassNameW(window, className, 16);
    InternalGetWindowText(window, title, 32);
    if (process == search->process && IsWindowVisible(window) && lstrcmpW(className, L"#32770") == 0 &&
        lstrcmpW(title, kTitle) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Starts the runner `runner` with `list` in the current folder `folder`
// (this program's when none), looks at its box and answers it.
RunnerBox RunnerAsks(const std::wstring& runner, const std::wstring& list, int answer,
                     const wchar_t* folder = nullptr) {
    RunnerBox box;
    std::wstring commandLine = L"\"" + runner + L"\" " + list;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &process))
        return box;
    RunnerSearch search{process.dwProcessId};
    for (int i = 0; i < 2000 && !search.found; ++i) {
        EnumWindows(FindRunnerDialog, reinterpret_cast<LPARAM>(&search));
        if (!search.found && WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0) break;
    }
    if (search.found) {
        box.shown = true;
        box.window = WindowRect(search.found);
        wchar_t text[256] = {};
        GetDlgItemTextW(search.found, CE_MESSAGE_BOX_TEXT, text, 256);
        box.text = text;
        EnumChildWindows(search.found, LookAtRunnerChild, reinterpret_cast<LPARAM>(&box));
        PostMessageW(search.found, WM_COMMAND, answer, 0);
    }
    box.ended = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
    if (!box.ended) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return box;
}

// A message, and the reset question declined (so nothing restarts).
struct RunnerCase {
    std::wstring list;
    std::wstring text;
    int answer;
    std::vector<std::wstring> buttons;
};
const RunnerCase kRunnerCases[] = {
    {L"\x03" L"8\x01Hello from a shortcut\x01" L"0\x02", L"Hello from a shortcut", IDOK, {L"Ok"}},
    {L"\x03" L"4\x01Restart the device now?\x01" L"0\x02", L"Restart the device now?", IDNO, {L"Yes", L"No"}},
};

void ExpectRunnerBox(const RunnerBox& box, const RunnerCase& c) {
    ASSERT_TRUE(box.shown) << Narrow(c.text);
    EXPECT_TRUE(box.ended);
    EXPECT_EQ(box.text, c.text);
    EXPECT_TRUE(Inside(box.window, Screen())) << Show(box.window);
    EXPECT_EQ(box.window.right - box.window.left, Screen().right);
}

TEST(SystemDialogsInUseRunner, TheRunnersBoxesAreTheDevicesBox) {
    for (const RunnerCase& c : kRunnerCases) {
        const RunnerBox box = RunnerAsks(ProgramFolder() + L"qopExec.exe", c.list, c.answer);
        ExpectRunnerBox(box, c);
        EXPECT_TRUE(box.hasBar) << "the answers are on the soft keys";
        EXPECT_TRUE(Inside(box.bar, box.window)) << Show(box.bar);
        EXPECT_TRUE(box.buttons.empty());
    }
}

// A runner with no shell library to be found (copied alone to a folder of
// its own and started there, since the current folder is searched for
// libraries too) still asks, with its answers as buttons in the box.
TEST(SystemDialogsInUseRunner, WithoutTheShellLibraryTheAnswersAreButtonsInTheBox) {
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    if (GetFileAttributesW((std::wstring(system) + L"\\aygshell.dll").c_str()) != INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "this prefix has the shell library in its system folder";
    TempFolder alone;
    const std::wstring runner = alone.File(L"qopExec.exe");
    ASSERT_TRUE(CopyFileW((ProgramFolder() + L"qopExec.exe").c_str(), runner.c_str(), FALSE));
    for (const RunnerCase& c : kRunnerCases) {
        const RunnerBox box = RunnerAsks(runner, c.list, c.answer, alone.path().c_str());
        ExpectRunnerBox(box, c);
        EXPECT_FALSE(box.hasBar);
        EXPECT_EQ(box.buttons, c.buttons);
        for (const RECT& button : box.buttonRects) EXPECT_TRUE(Inside(button, box.window)) << Show(button);
    }
}

}  // namespace
