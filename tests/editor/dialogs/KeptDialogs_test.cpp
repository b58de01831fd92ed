// The dialogs the editor keeps from one opening to the next (the tab editor,
// the item editor, the action dialog, both parameters dialogs and the meter
// editor), each opened over the editor's real main window: while one is up
// the editor takes no input and the dialog is in front; after Ok and after
// Cancel the editor is enabled and in front again; and a second opening
// shows what the record holds then, not what the first opening's controls
// were left with. All but the meter editor (made at each opening) are made
// hidden at idle after the editor's first paint, and their first opening
// shows that very window.
#include "MainWindowFixture.h"

#include "DialogDriver.h"

#include "ActionText.h"
#include "dialogs/ActionDialog.h"
#include "dialogs/ItemEditorDialog.h"
#include "dialogs/ItemParamsDialog.h"
#include "dialogs/LauncherParamsDialog.h"
#include "dialogs/MeterEditorDialog.h"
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
    struct Search {
        const wchar_t* className;
        std::vector<HWND> found;
    } search{className, {}};
    EnumWindows(
        [](HWND window, LPARAM parameter) WINAPI -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (process == GetCurrentProcessId() && lstrcmpW(name, s->className) == 0) s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// What the user saw of one opening.
struct Opening {
    bool found = false;
    std::wstring shown;          // the field's box as the dialog opened
    bool editorEnabled = true;   // while the dialog was up
    bool dialogInFront = false;  // while the dialog was up
    HWND dialog = nullptr;
};

// One kept dialog: how the test opens it over the editor, and one field of
// its record together with the box that shows it.
struct KeptCase {
    const char* name;
    const wchar_t* className;
    int findBy;       // a control that tells the dialog from other windows of its class
    int field;        // the box that shows the field
    bool hasOk;       // the meter editor's left key is a menu: it closes with "Close" only
    bool keepsTyped;  // the field is written back whichever way the dialog closes
    // Three values of the field in the box's own words: the record's at the
    // first opening, what the user types there, the record's at the second.
    std::wstring first, typed, second;
    std::function<void(const std::wstring&)> setRecord;
    std::function<std::wstring()> record;
    std::function<void(HWND owner)> open;
};

class KeptDialogsTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Pictures are read and drawn through the imaging component.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        tab_ = NewTab();
        item_ = NewItem();
        ASSERT_NE(tab_, nullptr);
        ASSERT_NE(item_, nullptr);
        // The item editor takes an item with an action.
        SetStr(&item_->action, A(L"<3>1<1><1>0").c_str());
    }
    void TearDown() override {
        FreeTab(tab_);
        FreeItem(item_);
        MainWindowTest::TearDown();
        CoUninitialize();
    }

    // Opens the dialog with `c.open`; a user types `typed` into the field's
    // box (when not empty) and presses `key`.
    Opening Drive(const KeptCase& c, const std::wstring& typed, int key) {
        Opening seen;
        dialog_drive::DialogDriver driver(
            c.className,
            [&](HWND dialog) {
                seen.dialog = dialog;
                seen.shown = dialog_drive::ControlText(dialog, c.field);
                seen.editorEnabled = IsWindowEnabled(application_) != FALSE;
                seen.dialogInFront = GetForegroundWindow() == dialog;
                if (!typed.empty()) dialog_drive::SetControlText(dialog, c.field, typed);
            },
            key, c.findBy);
        c.open(application_);
        driver.Join();
        seen.found = driver.found();
        Pump();
        return seen;
    }

    // The editor is back: enabled, in front, the dialog off the screen.
    void ExpectEditorBack(const Opening& seen) {
        ASSERT_TRUE(seen.found) << "the dialog never showed";
        EXPECT_FALSE(seen.editorEnabled) << "the editor took input under the dialog";
        EXPECT_TRUE(seen.dialogInFront);
        EXPECT_TRUE(IsWindowEnabled(application_)) << "the editor was left disabled";
        EXPECT_EQ(GetForegroundWindow(), application_) << "the editor is not in front";
        EXPECT_FALSE(IsWindow(seen.dialog) && IsWindowVisible(seen.dialog)) << "the dialog stayed on the screen";
    }

    std::vector<KeptCase> Cases() {
        Params* params = launcher()->params;
        return {
            {"tab editor", kTabEditorDialogClass, kTabPictureBox, kTabEditCaption, true, false, L"First tab",
             L"Typed tab", L"Second tab", [this](const std::wstring& v) { SetStr(&tab_->caption, v.c_str()); },
             [this] { return std::wstring(tab_->caption ? tab_->caption : L"(none)"); },
             [this](HWND owner) { EditTab(owner, session_.status, tab_, 32, 32); }},
            {"item editor", kItemEditorDialogClass, kItemListActions, kItemEditCaption, true, false, L"First item",
             L"Typed item", L"Second item", [this](const std::wstring& v) { SetStr(&item_->caption, v.c_str()); },
             [this] { return std::wstring(item_->caption ? item_->caption : L"(none)"); },
             [this, params](HWND owner) { EditItem(owner, session_.status, item_, *params); }},
            {"action dialog", kActionDialogClass, kActionComboKind, kActionEditFile, true, false, L"first.exe",
             L"typed.exe", L"second.exe",
             [this](const std::wstring& v) { action_ = A(L"<1>") + v + A(L"<1><1>0<1>0"); },
             [this] {
                 // The file field: between the kind and the first separator.
                 return action_.size() > 1 ? action_.substr(1, action_.find(L'\x01', 1) - 1) : L"(none)";
             },
             [this](HWND owner) { EditAction(owner, session_.status, action_); }},
            {"launcher parameters", kLauncherParamsDialogClass, kParamsEditStroke, kParamsEditIndentLeft, true,
             false, L"11", L"17", L"13",
             [params](const std::wstring& v) { params->indentLeft = static_cast<int16_t>(std::stoi(v)); },
             [params] { return std::to_wstring(params->indentLeft); },
             [params](HWND owner) { EditLauncherParams(owner, *params); }},
            {"item parameters", kItemParamsDialogClass, kItemParamsEditStroke, kItemParamsEditStroke, true, false,
             L"2", L"4", L"3",
             [params](const std::wstring& v) { params->itemFrameWidth = static_cast<uint8_t>(std::stoi(v)); },
             [params] { return std::to_wstring(params->itemFrameWidth); },
             [params](HWND owner) { EditItemParams(owner, *params); }},
            // Its picture size is the settings' MeterW, written back as it closes.
            {"meter editor", kMeterEditorDialogClass, kMeterStrip, kMeterEditWidth, false, true, L"20", L"24", L"28",
             [this](const std::wstring& v) { session_.status.MeterW = std::stoi(v); },
             [this] { return std::to_wstring(session_.status.MeterW); },
             [this](HWND owner) { EditMeters(owner, session_.status); }},
        };
    }


    // Pumps the editor's messages until every class has its window, with a
    // bound only so that a window never made fails instead of hanging.
    bool WaitAllMade(const std::vector<KeptCase>& cases) {
        const DWORD start = GetTickCount();
        for (;;) {
            bool all = true;
            for (const KeptCase& c : cases) all = all && !WindowsOfClass(c.className).empty();
            if (all) return true;
            if (GetTickCount() - start > 60000) return false;
            Pump();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
    }

    Tab* tab_ = nullptr;
    Item* item_ = nullptr;
    std::wstring action_;
};

TEST_F(KeptDialogsTest, EveryKeptDialogIsMadeHiddenAtIdleAndFirstOpensThatWindowOnTheRecord) {
    for (const wchar_t* className : {kTabEditorDialogClass, kItemEditorDialogClass, kActionDialogClass,
                                     kLauncherParamsDialogClass, kItemParamsDialogClass, kMeterEditorDialogClass})
        ASSERT_TRUE(WindowsOfClass(className).empty()) << "a window of the kind was left by an earlier test";
    Open();
    ASSERT_NE(launcher(), nullptr);
    ASSERT_NE(launcher()->params, nullptr);
    const std::vector<KeptCase> cases = Cases();
    ASSERT_EQ(cases.size(), 6u);
    ASSERT_TRUE(WaitAllMade(cases)) << "not every kept dialog was made at idle";

    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<HWND> made = WindowsOfClass(c.className);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_FALSE(IsWindowVisible(made[0])) << "a dialog made ahead is on the screen";
        // Its controls are there already: the opening will only fill them.
        EXPECT_NE(GetDlgItem(made[0], c.field), nullptr);
    }
    EXPECT_TRUE(IsWindowEnabled(application_));
    EXPECT_EQ(GetForegroundWindow(), application_) << "making the dialogs took the editor's place in front";

    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND made = WindowsOfClass(c.className)[0];
        c.setRecord(c.first);
        const Opening seen = Drive(c, L"", IDCANCEL);
        ExpectEditorBack(seen);
        EXPECT_EQ(seen.dialog, made) << "the first opening made a window of its own";
        EXPECT_EQ(seen.shown, c.first) << "the first opening did not show the record";
    }
}

TEST_F(KeptDialogsTest, EachGivesTheEditorBackAndOpensAgainOnTheRecord) {
    Open();
    ASSERT_NE(launcher(), nullptr);
    ASSERT_NE(launcher()->params, nullptr);
    for (const KeptCase& c : Cases()) {
        std::vector<int> keys = {IDCANCEL};
        if (c.hasOk) keys.insert(keys.begin(), IDOK);
        for (int key : keys) {
            SCOPED_TRACE(testing::Message() << c.name << (key == IDOK ? ", Ok" : ", Cancel"));
            c.setRecord(c.first);
            const Opening first = Drive(c, c.typed, key);
            ExpectEditorBack(first);
            EXPECT_EQ(first.shown, c.first);
            EXPECT_EQ(c.record(), key == IDOK || c.keepsTyped ? c.typed : c.first);

            // The record changes between the openings; the second shows it.
            c.setRecord(c.second);
            const Opening second = Drive(c, L"", IDCANCEL);
            ExpectEditorBack(second);
            EXPECT_EQ(second.shown, c.second) << "the second opening kept the first one's box";
            EXPECT_EQ(c.record(), c.second);
        }
    }
}

}  // namespace
