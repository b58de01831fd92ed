// The main window's commands on the launcher and its file: Save, the close
// sequence with its question, a save that fails, the deletion of tabs and
// items with their questions, Install, Apply and the two Today-screen
// options.
#include "MainWindowFixture.h"

#include "Localisation.h"
#include "MainCommands.h"

#include "Strings.h"
#include "View.h"

using namespace mainwindow_test;

namespace {

// Compared for equality with what BoxAnswerer read from the longest static text in the box, so one
// changed character in the program's wording fails these tests.
const wchar_t kSaveChanges[] = L"Save the changes before exit?";
const wchar_t kSaveFailed[] = L"The launcher could not be saved.";

// GetMenuState returns all ones for a command the menu lacks, so an absent item reads as checked
// here and as not enabled in MenuItemEnabled. An expectation of unchecked, or of enabled,
// therefore also proves that the item exists.
bool MenuItemChecked(HMENU menu, UINT command) {
    return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

bool MenuItemEnabled(HMENU menu, UINT command) {
    return (GetMenuState(menu, command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
}

// Clears both Today-screen options and lets the marks show it, as the
// deactivation refresh does.
void BothTodayOptionsOff(HWND application, Launcher* l) {
    // The complement is computed as an int, hence the cast back to a byte. With bits 3 and 5 as
    // the two options the mask is 0xD7, which leaves the other six bits as they were.
    l->params->tabFlags &= static_cast<uint8_t>(~(TAB_FLAG_HIDE_SOFT_KEYS | TAB_FLAG_PHONE_PATCH));
    // Writing to tabFlags does not touch the menus. SendMessageW returns after the window has
    // handled the message, so the marks can be checked right away.
    SendMessageW(application, WM_ACTIVATE, WA_INACTIVE, 0);
}

// Adds `count` empty items to tab `tab`.
void AddItems(Launcher* l, int tab, int count) {
    // Works on the launcher's data directly, past the form's commands, so the form's modified mark
    // stays as it was. Tests rely on that when they expect a refused deletion to leave modified
    // false.
    for (int i = 0; i < count; ++i) AddItem(l->params, tab, NewItem());
}

// A Today screen of the test's own: a desktop window with the plug-in's
// window inside, which counts the reload messages it receives and keeps
// what the launcher file held when each arrived.
class FakeTodayScreen {
  public:
    // Has to be built before the command whose reload it should count. The class names and the
    // counters are shared by the process, so one object at a time can exist.
    explicit FakeTodayScreen(std::wstring launcherFile = L"") {
        WNDCLASSW desktopClass = {};
        desktopClass.lpfnWndProc = DefWindowProcW;
        desktopClass.hInstance = GetModuleHandleW(nullptr);
        desktopClass.lpszClassName = L"DesktopExplorerWindow";
        RegisterClassW(&desktopClass);
        WNDCLASSW pluginClass = {};
        pluginClass.lpfnWndProc = PluginProc;
        pluginClass.hInstance = GetModuleHandleW(nullptr);
        pluginClass.lpszClassName = L"qopLauncherTd";
        RegisterClassW(&pluginClass);
        // Created without WS_VISIBLE, so neither this window nor the visible child inside it
        // appears on the screen.
        desktop_ = CreateWindowExW(0, L"DesktopExplorerWindow", L"Desktop", WS_POPUP, 0, 0, 100, 100, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
        plugin_ = CreateWindowExW(0, L"qopLauncherTd", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, desktop_, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        // The counters are static and would otherwise carry the previous test's reloads into this
        // one.
        reloads_ = 0;
        launcherFile_ = std::move(launcherFile);
        filesSeen_.clear();
    }
    ~FakeTodayScreen() {
        // Destroying the desktop window destroys its child too. This must come first, because a
        // window class cannot be unregistered while a window of it exists.
        DestroyWindow(desktop_);
        UnregisterClassW(L"qopLauncherTd", GetModuleHandleW(nullptr));
        UnregisterClassW(L"DesktopExplorerWindow", GetModuleHandleW(nullptr));
    }
    int reloads() const { return reloads_; }
    // The launcher file's bytes at each reload, when a file was named.
    const std::vector<std::vector<char>>& filesSeen() const { return filesSeen_; }

  private:
    // A window procedure gets no object pointer, which is why the state it writes to is static.
    static LRESULT CALLBACK PluginProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_LAUNCHER_RELOAD) {
            ++reloads_;
            // The file is read while the message is being handled, so a launcher written after the
            // reload message would show up here as old or empty bytes. A file that cannot be read
            // still adds an empty entry, which keeps the entries in step with the reload count.
            if (!launcherFile_.empty()) filesSeen_.push_back(FileBytes(launcherFile_));
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    static int reloads_;
    static std::wstring launcherFile_;
    static std::vector<std::vector<char>> filesSeen_;
    HWND desktop_ = nullptr;
    HWND plugin_ = nullptr;
};
int FakeTodayScreen::reloads_ = 0;
std::wstring FakeTodayScreen::launcherFile_;
std::vector<std::vector<char>> FakeTodayScreen::filesSeen_;

}  // namespace

TEST_F(MainWindowTest, ExitWithoutChangeClosesWithoutAQuestion) {
    Open();
    // An answer is ready although no box is expected: an unexpected question is then closed and
    // shows up in texts(), where it would otherwise block the test.
    BoxAnswerer answerer({IDYES});
    Command(kCmdExit);
    Pump();
    EXPECT_FALSE(IsWindow(application_));
    EXPECT_TRUE(answerer.texts().empty());
    // SetUp deleted the launcher file, so its absence proves that opening and closing write
    // nothing by themselves.
    EXPECT_FALSE(FileExists(launcherFile_));
}

TEST_F(MainWindowTest, SaveWritesTheLauncherFileAndClearsModified) {
    Open();
    // Without a Today screen window the option stays an unsaved edit, which makes it a handy way
    // to set modified. With a FakeTodayScreen present the same command writes the launcher at
    // once.
    Command(kCmdHideSoftKeys);
    EXPECT_TRUE(form()->modified());
    EXPECT_FALSE(FileExists(launcherFile_));
    Command(kCmdSave);
    EXPECT_FALSE(form()->modified());
    EXPECT_TRUE(FileExists(launcherFile_));
    // Exit now asks nothing.
    BoxAnswerer answerer({IDYES});
    Command(kCmdExit);
    Pump();
    EXPECT_FALSE(IsWindow(application_));
    EXPECT_TRUE(answerer.texts().empty());
}

TEST_F(MainWindowTest, AfterAnEditNoLeavesTheFileAsItWas) {
    Open();
    Command(kCmdSave);
    const std::vector<char> saved = FileBytes(launcherFile_);
    // FileBytes returns an empty vector on failure. Without this check two failed reads would
    // compare equal at the end and the test would pass for nothing.
    ASSERT_FALSE(saved.empty());
    Command(kCmdHideSoftKeys);
    ASSERT_TRUE(form()->modified());
    BoxAnswerer answerer({IDNO});
    Command(kCmdExit);
    Pump();
    EXPECT_FALSE(IsWindow(application_));
    // Comparing the whole list checks the wording and also that the question came exactly once.
    EXPECT_EQ(answerer.texts(), std::vector<std::wstring>{kSaveChanges});
    EXPECT_EQ(FileBytes(launcherFile_), saved);
}

TEST_F(MainWindowTest, AfterAnEditYesWritesTheFile) {
    Open();
    Command(kCmdSave);
    const std::vector<char> saved = FileBytes(launcherFile_);
    // The command toggles, so the option must be off here for the edit to switch it on and for the
    // last check to mean something.
    ASSERT_EQ(launcher()->params->tabFlags & TAB_FLAG_HIDE_SOFT_KEYS, 0);
    Command(kCmdHideSoftKeys);
    {
        // The inner scope ends the answering thread before the editor opens again, because the
        // destructor stops and joins it.
        BoxAnswerer answerer({IDYES});
        Command(kCmdExit);
        Pump();
        EXPECT_EQ(answerer.texts(), std::vector<std::wstring>{kSaveChanges});
    }
    EXPECT_FALSE(IsWindow(application_));
    EXPECT_NE(FileBytes(launcherFile_), saved);
    // The next editor reads the option back from the file.
    Open();
    // launcher() is asked again here because the second Open made a new window and form.
    EXPECT_NE(launcher()->params->tabFlags & TAB_FLAG_HIDE_SOFT_KEYS, 0);
}

TEST_F(MainWindowTest, AFailedSaveIsReportedAndKeepsModified) {
    Open();
    Command(kCmdHideSoftKeys);
    ASSERT_TRUE(form()->modified());
    // A folder where the file is written before it is put in place.
    ASSERT_TRUE(CreateDirectoryW((launcherFile_ + L".new").c_str(), nullptr));
    {
        BoxAnswerer answerer({IDOK});
        Command(kCmdSave);
        EXPECT_EQ(answerer.texts(), std::vector<std::wstring>{kSaveFailed});
    }
    EXPECT_TRUE(form()->modified());
    // No launcher file existed before, and the failed save must not leave a partial one under the
    // real name.
    EXPECT_FALSE(FileExists(launcherFile_));
    {
        // Yes at exit cannot write either: reported, and the window stays.
        BoxAnswerer answerer({IDYES, IDOK});
        // Two boxes follow each other: Yes goes to the question, OK to the error report. The
        // window can then be asked for its form again, which the checks below need.
        Command(kCmdExit);
        Pump();
        EXPECT_EQ(answerer.texts(), (std::vector<std::wstring>{kSaveChanges, kSaveFailed}));
    }
    ASSERT_TRUE(IsWindow(application_));
    EXPECT_TRUE(form()->modified());
    // Once the way is clear, Yes writes and the window closes.
    RemoveDirectoryW((launcherFile_ + L".new").c_str());
    {
        BoxAnswerer answerer({IDYES});
        Command(kCmdExit);
        Pump();
    }
    // The same edit is still pending from the start of the test, so this exit also shows that two
    // failed saves did not lose it.
    EXPECT_FALSE(IsWindow(application_));
    EXPECT_TRUE(FileExists(launcherFile_));
}

TEST_F(MainWindowTest, AFileHeldOpenFailsTheSaveLikewise) {
    Open();
    Command(kCmdSave);
    Command(kCmdHideSoftKeys);
    // Read after the edit but still equal to the first save, since the option is not written while
    // there is no Today screen.
    const std::vector<char> saved = FileBytes(launcherFile_);
    // Share mode 0 refuses other opens of the file until the handle is closed, so the finished new
    // file cannot take its place.
    HANDLE held = CreateFileW(launcherFile_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    {
        BoxAnswerer answerer({IDOK});
        Command(kCmdSave);
        EXPECT_EQ(answerer.texts(), std::vector<std::wstring>{kSaveFailed});
    }
    // Must come before FileBytes below, which could not open the file while this handle is held
    // and would return an empty vector.
    CloseHandle(held);
    EXPECT_TRUE(form()->modified());
    EXPECT_EQ(FileBytes(launcherFile_), saved);
}

TEST_F(MainWindowTest, DeletingTheLastTabLeavesOneEmptyTab) {
    Open();
    Launcher* l = launcher();
    while (l->params->tabCount > 1) DeleteTab(l->params, l->params->tabCount - 1);
    AddItems(l, 0, 2);
    // Tab 0 is the one tab left after the loop and now holds two items, so the deletion asks both
    // questions.
    l->activeTab = 0;
    {
        BoxAnswerer answerer({IDYES, IDYES});
        Command(kCmdTabDelete);
        EXPECT_EQ(answerer.texts(), (std::vector<std::wstring>{L"Delete a current tab?",
                                                               L"A current tab are contain items? Continue to delete?"}));
    }
    // An assertion, since the next line reads tabs[0].
    ASSERT_EQ(l->params->tabCount, 1);
    EXPECT_EQ(l->params->tabs[0]->itemCount, 0);
    EXPECT_EQ(l->activeTab, 0);
    EXPECT_TRUE(form()->modified());
}

TEST_F(MainWindowTest, DeletingATabWithItemsAsksTwiceAndNoKeepsIt) {
    Open();
    Launcher* l = launcher();
    // Inserting at tabCount appends, so there is a tab 1 whatever number of tabs the defaults
    // bring.
    InsertTab(l->params, l->params->tabCount, NewTab());
    const int tabs = l->params->tabCount;
    ASSERT_GE(tabs, 2);
    AddItems(l, 1, 3);
    Launcher_SetTabActive(1);
    // Keeping the pointer lets the test tell that the very same tab is still in place, beyond the
    // count being equal.
    Tab* kept = l->params->tabs[1];
    {
        BoxAnswerer answerer({IDYES, IDNO});
        Command(kCmdTabDelete);
        EXPECT_EQ(answerer.texts().size(), 2u);
    }
    EXPECT_EQ(l->params->tabCount, tabs);
    EXPECT_EQ(l->params->tabs[1], kept);
    // The tab and the items were added directly to the data, so modified could be true here only
    // if the refused command had set it.
    EXPECT_FALSE(form()->modified());
    {
        // No to the first question asks nothing more.
        BoxAnswerer answerer({IDNO});
        Command(kCmdTabDelete);
        EXPECT_EQ(answerer.texts(), std::vector<std::wstring>{L"Delete a current tab?"});
    }
    EXPECT_EQ(l->params->tabCount, tabs);
}

TEST_F(MainWindowTest, DeletingAnEmptyTabAsksOnceAndKeepsTheActiveIndexInRange) {
    Open();
    Launcher* l = launcher();
    InsertTab(l->params, l->params->tabCount, NewTab());
    const int tabs = l->params->tabCount;
    // The last tab is the case where the index has to move. With 3 tabs, index 2 is active; after
    // the deletion 2 tabs remain and index 2 would lie past the end, so 1 is expected.
    Launcher_SetTabActive(static_cast<int16_t>(tabs - 1));
    {
        BoxAnswerer answerer({IDYES});
        Command(kCmdTabDelete);
        EXPECT_EQ(answerer.texts(), std::vector<std::wstring>{L"Delete a current tab?"});
    }
    EXPECT_EQ(l->params->tabCount, tabs - 1);
    EXPECT_EQ(l->activeTab, tabs - 2);
}

TEST_F(MainWindowTest, ItemDeleteAsksAndRemovesTheSelection) {
    Open();
    Launcher* l = launcher();
    // The counts below, 2 and then 1, rely on the active tab of a default launcher having no items
    // of its own.
    AddItems(l, l->activeTab, 2);
    Item* doomed = l->params->tabs[l->activeTab]->items[1];
    Item* other = l->params->tabs[l->activeTab]->items[0];
    l->editorSelection = doomed;
    // The selection is set directly in the launcher, so the form has to be told to bring its
    // delete controls in line before the command is sent.
    form()->UpdateSelectionControls();
    {
        BoxAnswerer answerer({IDNO});
        Command(kCmdItemDelete);
        EXPECT_EQ(answerer.texts(), std::vector<std::wstring>{L"Delete a current item?"});
    }
    EXPECT_EQ(l->params->tabs[l->activeTab]->itemCount, 2);
    {
        // Nothing is selected again in between: the refused deletion must have left the selection
        // in place for this one to find its item.
        BoxAnswerer answerer({IDYES});
        Command(kCmdItemDelete);
    }
    ASSERT_EQ(l->params->tabs[l->activeTab]->itemCount, 1);
    EXPECT_EQ(l->params->tabs[l->activeTab]->items[0], other);
    // The selection pointed at the removed item and has to be cleared with it. The doomed pointer
    // is not used after this deletion either.
    EXPECT_EQ(l->editorSelection, nullptr);
    EXPECT_FALSE(form()->toolPanel().ButtonEnabled(kCmdItemDelete));
    EXPECT_TRUE(form()->modified());
}

TEST_F(MainWindowTest, InstallTogglesTheRegistrationAndApplyFollowsTheMark) {
    Open();
    // Install toggles, so an entry left over under the test's own key would turn the first command
    // into an uninstall.
    ASSERT_FALSE(IsRegistered(registration_));
    Command(kCmdInstall);
    EXPECT_TRUE(IsRegistered(registration_));
    EXPECT_TRUE(MenuItemChecked(form()->menus().plugin, kCmdInstall));
    EXPECT_TRUE(MenuItemEnabled(form()->menus().plugin, kCmdApply));
    // Installing writes the launcher first.
    EXPECT_TRUE(FileExists(launcherFile_));
    Command(kCmdInstall);
    EXPECT_FALSE(IsRegistered(registration_));
    EXPECT_FALSE(MenuItemChecked(form()->menus().plugin, kCmdInstall));
    EXPECT_FALSE(MenuItemEnabled(form()->menus().plugin, kCmdApply));
}

TEST_F(MainWindowTest, AnInstallThatFailsIsReported) {
    // The registration looks for the plug-in where there is none.
    registration_.pluginFile = ProgramFolder() + L"no-such-folder\\qopLauncherTd.dll";
    // The path is changed before Open because Open is what hands registration_ to the window.
    Open();
    {
        BoxAnswerer answerer({IDOK});
        Command(kCmdInstall);
        EXPECT_EQ(answerer.texts(), std::vector<std::wstring>{L"Install plugin error"});
    }
    EXPECT_FALSE(IsRegistered(registration_));
    EXPECT_FALSE(MenuItemChecked(form()->menus().plugin, kCmdInstall));
    EXPECT_FALSE(MenuItemEnabled(form()->menus().plugin, kCmdApply));
}

TEST_F(MainWindowTest, AnUninstallThatFailsIsReported) {
    Open();
    Command(kCmdInstall);
    ASSERT_TRUE(IsRegistered(registration_));
    // A key below the item key: the item key cannot be deleted while it has one.
    HKEY below = nullptr;
    ASSERT_EQ(RegCreateKeyExW(registration_.root, (registration_.itemKey + L"\\Below").c_str(), 0, nullptr, 0,
                              KEY_WRITE, nullptr, &below, nullptr),
              ERROR_SUCCESS);
    // Closes the handle only. The subkey stays in the registry and goes on blocking the deletion.
    RegCloseKey(below);
    {
        BoxAnswerer answerer({IDOK});
        Command(kCmdInstall);
        EXPECT_EQ(answerer.texts(), std::vector<std::wstring>{L"Uninstall plugin error"});
    }
    EXPECT_TRUE(IsRegistered(registration_));
    EXPECT_TRUE(MenuItemChecked(form()->menus().plugin, kCmdInstall));
    EXPECT_TRUE(MenuItemEnabled(form()->menus().plugin, kCmdApply));
    // Removed outside the editor while the mark still shows it: nothing left
    // to delete, which fails as well; the mark then follows the registry.
    ASSERT_EQ(RegDeleteTreeW(registration_.root, registration_.itemKey.c_str()), ERROR_SUCCESS);
    ASSERT_FALSE(IsRegistered(registration_));
    {
        // The command goes by the menu mark, which is still set, and so tries to uninstall. Had it
        // gone by the registry, it would have tried to install.
        BoxAnswerer answerer({IDOK});
        Command(kCmdInstall);
        EXPECT_EQ(answerer.texts(), std::vector<std::wstring>{L"Uninstall plugin error"});
    }
    EXPECT_FALSE(MenuItemChecked(form()->menus().plugin, kCmdInstall));
    EXPECT_FALSE(MenuItemEnabled(form()->menus().plugin, kCmdApply));
}

TEST_F(MainWindowTest, DeactivationRefreshesTheMarks) {
    Open();
    // Registered past the menu, so the Install mark is out of date until the window is
    // deactivated.
    ASSERT_TRUE(RegisterPlugin(registration_));
    // One option is set and the other cleared, so marks swapped between the two menu items would
    // be noticed.
    launcher()->params->tabFlags |= TAB_FLAG_PHONE_PATCH;
    launcher()->params->tabFlags &= static_cast<uint8_t>(~TAB_FLAG_HIDE_SOFT_KEYS);
    SendMessageW(application_, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_TRUE(MenuItemChecked(form()->menus().plugin, kCmdInstall));
    EXPECT_TRUE(MenuItemEnabled(form()->menus().plugin, kCmdApply));
    EXPECT_TRUE(MenuItemChecked(form()->menus().softKeys, kCmdPatch));
    EXPECT_FALSE(MenuItemChecked(form()->menus().softKeys, kCmdHideSoftKeys));
    // Removed outside the editor: the next deactivation shows it.
    ASSERT_TRUE(UnregisterPlugin(registration_));
    SendMessageW(application_, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(MenuItemChecked(form()->menus().plugin, kCmdInstall));
    EXPECT_FALSE(MenuItemEnabled(form()->menus().plugin, kCmdApply));
}

TEST_F(MainWindowTest, ApplyWritesOnlyWhenModifiedAndTellsThePlugin) {
    // As a local it is destroyed when the test body ends, before TearDown closes the editor.
    FakeTodayScreen today;
    Open();
    ASSERT_TRUE(RegisterPlugin(registration_));
    SendMessageW(application_, WM_ACTIVATE, WA_INACTIVE, 0);
    ASSERT_TRUE(MenuItemEnabled(form()->menus().plugin, kCmdApply));

    // Unchanged: the plug-in reloads, nothing is written.
    Command(kCmdApply);
    EXPECT_EQ(today.reloads(), 1);
    EXPECT_FALSE(FileExists(launcherFile_));

    // Changed: written first, then the reload.
    InsertTab(launcher()->params, 1, NewTab());
    {
        // Deleting a tab serves as the edit because it sets modified without writing, while the
        // Today-screen options would write at once with this Today screen present.
        BoxAnswerer answerer({IDYES});
        Command(kCmdTabDelete);
    }
    ASSERT_TRUE(form()->modified());
    Command(kCmdApply);
    // The count runs on from the unchanged Apply: 1 before, 2 now.
    EXPECT_EQ(today.reloads(), 2);
    EXPECT_TRUE(FileExists(launcherFile_));
    EXPECT_FALSE(form()->modified());
}

TEST_F(MainWindowTest, ApplyWithAFailedSaveReportsAndPostsNoReload) {
    FakeTodayScreen today;
    Open();
    ASSERT_TRUE(RegisterPlugin(registration_));
    SendMessageW(application_, WM_ACTIVATE, WA_INACTIVE, 0);
    ASSERT_TRUE(CreateDirectoryW((launcherFile_ + L".new").c_str(), nullptr));
    {
        // Hide Soft-keys applies at once; the save fails.
        BoxAnswerer answerer({IDOK});
        Command(kCmdHideSoftKeys);
        EXPECT_EQ(answerer.texts(), std::vector<std::wstring>{kSaveFailed});
    }
    // The plug-in must not be told to read a file that lacks the change, so the failed write has
    // to stop the command before the reload.
    EXPECT_EQ(today.reloads(), 0);
    EXPECT_TRUE(form()->modified());
}

TEST_F(MainWindowTest, TodayOptionsToggleTheirBitsAndPatchOffWarns) {
    Open();
    Launcher* l = launcher();
    BothTodayOptionsOff(application_, l);
    const MainMenus& menus = form()->menus();
    ASSERT_FALSE(MenuItemChecked(menus.softKeys, kCmdPatch));
    ASSERT_FALSE(MenuItemChecked(menus.softKeys, kCmdHideSoftKeys));
    // Taken with both options off, so that others combined with a step's flags gives the whole
    // expected byte, not just the two option bits.
    const uint8_t others = l->params->tabFlags;
    const uint8_t hide = TAB_FLAG_HIDE_SOFT_KEYS, patch = TAB_FLAG_PHONE_PATCH;
    struct Step {
        UINT command;
        uint8_t flags;  // bits 3 and 5 after the step
        std::vector<std::wstring> messages;
    } steps[] = {
        {kCmdPatch, patch, {}},  // switched on: no message
        {kCmdHideSoftKeys, static_cast<uint8_t>(patch | hide), {}},
        {kCmdPatch, hide, {L"Can be restart system."}},  // switched off: the warning
        {kCmdHideSoftKeys, 0, {}},
    };
    // The steps build on each other and cannot be reordered: from none to patch, to both, to hide,
    // and back to none, with one bit flipped each time.
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "command " << step.command << ", flags " << int(step.flags));
        {
            BoxAnswerer answerer({IDOK, IDOK});
            Command(step.command);
            Pump();
            EXPECT_EQ(answerer.texts(), step.messages);
        }
        // Only bits 3 and 5 ever change.
        EXPECT_EQ(l->params->tabFlags, others | step.flags);
        EXPECT_EQ(MenuItemChecked(menus.softKeys, kCmdPatch), (step.flags & patch) != 0);
        EXPECT_EQ(MenuItemChecked(menus.softKeys, kCmdHideSoftKeys), (step.flags & hide) != 0);
        // Modified stays set through all steps because there is no Today screen here for which the
        // option would be written.
        EXPECT_TRUE(form()->modified());
    }
}

TEST_F(MainWindowTest, TheTodayOptionsAndYesAtExitMakeThePluginReloadTheWrittenFile) {
    FakeTodayScreen today(launcherFile_);
    Open();
    Launcher* l = launcher();
    BothTodayOptionsOff(application_, l);
    // Each option is applied at once: the launcher is written with the
    // change, then the plug-in is told to read it again.
    struct Step {
        UINT command;
        std::vector<std::wstring> messages;
    } steps[] = {
        {kCmdHideSoftKeys, {}},
        {kCmdPatch, {}},
        {kCmdPatch, {L"Can be restart system."}},  // switched off: after the warning
    };
    // Number of reloads expected so far. It is raised once per step and ends at 3, the base for
    // the counts at exit.
    size_t reloads = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "command " << step.command << ", reload " << reloads + 1);
        {
            // Any box is answered, so that one the step does not expect
            // shows as a failure rather than holding the test.
            BoxAnswerer answerer({IDOK, IDOK});
            Command(step.command);
            Pump();
            EXPECT_EQ(answerer.texts(), step.messages);
        }
        // Raised before the comparison, so the first step expects 1. The assertion stops the test
        // before the list below is indexed with a wrong count.
        ASSERT_EQ(today.reloads(), static_cast<int>(++reloads));
        EXPECT_FALSE(form()->modified());
        ASSERT_EQ(today.filesSeen().size(), reloads);
        EXPECT_FALSE(today.filesSeen().back().empty());
        // Equal to the file as it is now, so nothing more was written after the plug-in was told
        // to read.
        EXPECT_EQ(today.filesSeen().back(), FileBytes(launcherFile_));
        // The first reload has no predecessor. At the second, entry 1 is compared with entry 0,
        // which shows that the toggle really reached the file.
        if (reloads > 1) {
            EXPECT_NE(today.filesSeen()[reloads - 1], today.filesSeen()[reloads - 2]);
        }
    }

    // An edit that waits for the exit: a tab goes, nothing is reloaded yet.
    Tab* kept = NewTab();
    SetStr(&kept->caption, L"Kept");
    InsertTab(l->params, 1, kept);
    // Makes the first tab the one to be deleted; the tab captioned Kept then remains, and the
    // saved file has to differ from the last one.
    Launcher_SetTabActive(0);
    {
        // The second Yes is there in case the tab holds items and the second question comes. With
        // one question it is left unused.
        BoxAnswerer answerer({IDYES, IDYES});
        Command(kCmdTabDelete);
    }
    ASSERT_TRUE(form()->modified());
    EXPECT_EQ(today.reloads(), static_cast<int>(reloads));
    // Yes at exit: written, then reloaded.
    {
        // The spare OK would close an error box after a failed save, and the check of the texts
        // would then report it.
        BoxAnswerer answerer({IDYES, IDOK});
        Command(kCmdExit);
        Pump();
        EXPECT_EQ(answerer.texts(), std::vector<std::wstring>{kSaveChanges});
    }
    EXPECT_FALSE(IsWindow(application_));
    ASSERT_EQ(today.reloads(), static_cast<int>(reloads + 1));
    ASSERT_EQ(today.filesSeen().size(), reloads + 1);
    EXPECT_EQ(today.filesSeen().back(), FileBytes(launcherFile_));
    // With 3 reloads before the exit, the last entry has index 3 and is compared with entry 2, the
    // file written by the last option.
    EXPECT_NE(today.filesSeen().back(), today.filesSeen()[reloads - 1]);

    // No at exit: neither written nor reloaded.
    Open();
    // Read from the reopened editor's starting state. From here on the test goes through the new
    // window and no longer uses l, which was fetched from the closed one.
    const std::vector<char> saved = FileBytes(launcherFile_);
    Launcher_SetTabActive(0);
    {
        BoxAnswerer answerer({IDYES, IDYES});
        Command(kCmdTabDelete);
    }
    ASSERT_TRUE(form()->modified());
    {
        BoxAnswerer answerer({IDNO, IDOK});
        Command(kCmdExit);
        Pump();
        EXPECT_EQ(answerer.texts(), std::vector<std::wstring>{kSaveChanges});
    }
    EXPECT_FALSE(IsWindow(application_));
    // Still 4, the same total as after the first exit: this edit caused no reload, neither when it
    // was made nor when it was dropped.
    EXPECT_EQ(today.reloads(), static_cast<int>(reloads + 1));
    EXPECT_EQ(FileBytes(launcherFile_), saved);
}

TEST_F(MainWindowTest, TrayPressBringsTheEditorForward) {
    Open();
    // Without another window in front, the editor could already be the foreground window and the
    // last check would prove nothing.
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(other);
    Pump();
    // Stands in for the notification area, which reports a mouse press on the icon with the icon's
    // number in wParam and the mouse message in lParam.
    SendMessageW(form()->hwnd(), TrayIcon::kCallbackMessage, 1, WM_LBUTTONDOWN);
    Pump();
    EXPECT_EQ(GetForegroundWindow(), application_);
    // The fixture knows nothing of this window, so the test has to destroy it itself.
    DestroyWindow(other);
}
