// The kept dialogs made at idle after the editor's first paint: over the
// editor's real main window, the windows of the tab editor, the item editor,
// the action dialog and both parameters dialogs come to exist hidden without
// any opening, none of them shown; the first opening then shows that very
// window, on the record, and gives the editor back.
#include "MainWindowFixture.h"

#include "DialogDriver.h"

#include "ActionText.h"
#include "dialogs/ActionDialog.h"
#include "dialogs/ItemEditorDialog.h"
#include "dialogs/ItemParamsDialog.h"
#include "dialogs/LauncherParamsDialog.h"
#include "dialogs/TabEditorDialog.h"

#include "Launcher.h"
#include "Records.h"
#include "Strings.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <functional>
#include <string>
#include <vector>

using namespace mainwindow_test;

namespace {

// The top-level windows of this process of a class, shown or not.
std::vector<HWND> WindowsOfClass(const wchar_t* className) {
    // The callback has no captures, so that it can convert to the plain function pointer
    // EnumWindows takes; the class name and the list of finds travel through its LPARAM in this
    // struct instead.
    struct Search {
        const wchar_t* className;
        std::vector<HWND> found;
    } search{className, {}};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            // A class name over 63 characters would be cut to fit here and never match.
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            // EnumWindows goes through the windows of every process on the desktop, so the process
            // is compared as well as the class.
            if (process == GetCurrentProcessId() && lstrcmpW(name, s->className) == 0) s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// One kept dialog: setRecord writes value into the record the dialog edits, and open then runs the
// dialog on that same record. For the numeric boxes the text makes a round trip: "9" is parsed to
// 9, stored, and must read back from the box as "9".
struct AheadCase {
    const char* name;
    const wchar_t* className;
    int field;  // a box that shows the record's field
    std::wstring value;
    std::function<void(const std::wstring&)> setRecord;
    std::function<void(HWND owner)> open;
};

class DialogsMadeAheadTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        tab_ = NewTab();
        item_ = NewItem();
        ASSERT_NE(tab_, nullptr);
        ASSERT_NE(item_, nullptr);
        SetStr(&item_->action, A(L"<3>1<1><1>0").c_str());
    }
    // The base class takes the editor down before CoUninitialize, so COM is still there while that
    // happens.
    void TearDown() override {
        FreeTab(tab_);
        FreeItem(item_);
        MainWindowTest::TearDown();
        CoUninitialize();
    }

    // The launcher must be open before this is called, since its params pointer is read here and
    // kept in the closures. They also hold this fixture, so the list is good only while both live.
    std::vector<AheadCase> Cases() {
        Params* params = launcher()->params;
        return {
            {"tab editor", kTabEditorDialogClass, kTabEditCaption, L"Ahead tab",
             [this](const std::wstring& v) { SetStr(&tab_->caption, v.c_str()); },
             [this](HWND owner) { EditTab(owner, session_.status, tab_, 32, 32); }},
            {"item editor", kItemEditorDialogClass, kItemEditCaption, L"Ahead item",
             [this](const std::wstring& v) { SetStr(&item_->caption, v.c_str()); },
             [this, params](HWND owner) { EditItem(owner, session_.status, item_, *params); }},
            {"action dialog", kActionDialogClass, kActionEditFile, L"ahead.exe",
             [this](const std::wstring& v) { action_ = A(L"<1>") + v + A(L"<1><1>0<1>0"); },
             [this](HWND owner) { EditAction(owner, session_.status, action_); }},
            {"launcher parameters", kLauncherParamsDialogClass, kParamsEditIndentLeft, L"9",
             [params](const std::wstring& v) { params->indentLeft = static_cast<int16_t>(std::stoi(v)); },
             [params](HWND owner) { EditLauncherParams(owner, *params); }},
            {"item parameters", kItemParamsDialogClass, kItemParamsEditStroke, L"3",
             [params](const std::wstring& v) { params->itemFrameWidth = static_cast<uint8_t>(std::stoi(v)); },
             [params](HWND owner) { EditItemParams(owner, *params); }},
        };
    }

    // Pumps the editor's messages until every class has its window, with a
    // bound only so that a window never made fails instead of hanging.
    bool WaitAllMade(const std::vector<AheadCase>& cases) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32 ms.
        const DWORD start = GetTickCount();
        for (;;) {
            bool all = true;
            for (const AheadCase& c : cases) all = all && !WindowsOfClass(c.className).empty();
            if (all) return true;
            if (GetTickCount() - start > 60000) return false;
            Pump();
            // Sleeps until a message comes, but at most 50 ms, so the windows are looked for again
            // even when the queue stays empty.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
    }

    Tab* tab_ = nullptr;
    Item* item_ = nullptr;
    // A member because the action case's setRecord and open are separate closures that must share
    // the text.
    std::wstring action_;
};

TEST_F(DialogsMadeAheadTest, TheKeptDialogsAreMadeHiddenAtIdleAndTheirFirstOpeningShowsThatWindowOnTheRecord) {
    const std::vector<const wchar_t*> classes = {kTabEditorDialogClass, kItemEditorDialogClass, kActionDialogClass,
                                                 kLauncherParamsDialogClass, kItemParamsDialogClass};
    // A window left over would satisfy WaitAllMade without the idle work having made anything.
    for (const wchar_t* className : classes)
        ASSERT_TRUE(WindowsOfClass(className).empty()) << "a window of the kind was left by an earlier test";
    Open();
    ASSERT_NE(launcher(), nullptr);
    ASSERT_NE(launcher()->params, nullptr);
    const std::vector<AheadCase> cases = Cases();
    ASSERT_TRUE(WaitAllMade(cases)) << "not every kept dialog was made at idle";

    // All the windows are checked before the first opening, so what is seen here comes from the
    // idle work alone.
    for (const AheadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<HWND> made = WindowsOfClass(c.className);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_FALSE(IsWindowVisible(made[0])) << "a dialog made ahead is on the screen";
        // Its controls are there already: the opening will only fill them.
        EXPECT_NE(GetDlgItem(made[0], c.field), nullptr);
    }
    // A modal opening disables its owner, so an editor still enabled shows that none took place.
    EXPECT_TRUE(IsWindowEnabled(application_));
    EXPECT_EQ(GetForegroundWindow(), application_) << "making the dialogs took the editor's place in front";

    for (const AheadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND made = WindowsOfClass(c.className)[0];
        // The record changes only now, after the window was made, so the box can show this value
        // only if the opening fills it again.
        c.setRecord(c.value);
        HWND shown = nullptr;
        std::wstring seen;
        bool editorEnabled = true;
        // The driver has to be waiting before the dialog opens, because open returns only once the
        // driver's IDCANCEL has closed it.
        dialog_drive::DialogDriver driver(
            c.className,
            [&](HWND dialog) {
                shown = dialog;
                seen = dialog_drive::ControlText(dialog, c.field);
                editorEnabled = IsWindowEnabled(application_) != FALSE;
            },
            IDCANCEL);
        c.open(application_);
        // The callback's results are read only after this.
        driver.Join();
        Pump();
        // Stops here if the callback never ran, as shown and seen would still hold their starting
        // values.
        ASSERT_TRUE(driver.found()) << "the dialog never showed";
        EXPECT_EQ(shown, made) << "the first opening made a window of its own";
        EXPECT_EQ(seen, c.value) << "the first opening did not show the record";
        EXPECT_FALSE(editorEnabled);
        EXPECT_TRUE(IsWindowEnabled(application_));
        EXPECT_EQ(GetForegroundWindow(), application_);
        EXPECT_FALSE(IsWindowVisible(made));
    }
}

}  // namespace
