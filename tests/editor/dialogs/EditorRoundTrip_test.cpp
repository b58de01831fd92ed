// The editor's own round trip: a launcher changed through every dialog the
// main window opens (tab editor, item editor with its action dialog, both
// parameters dialogs), saved, and read back by the library when the editor
// opens again, holds exactly what the dialogs showed.
#include "ParamsDriver.h"
#include "PreviewFixture.h"

#include "MainCommands.h"
#include "dialogs/ActionDialog.h"
#include "dialogs/ItemEditorDialog.h"
#include "dialogs/ItemParamsDialog.h"
#include "dialogs/LauncherParamsDialog.h"
#include "dialogs/MeterEditorDialog.h"
#include "dialogs/TabEditorDialog.h"

#include "Actions.h"
#include "DialogScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

using namespace params_test;
using dialog_drive::DialogDriver;
using dialog_drive::PressKey;
using dialog_drive::Settle;
using dialog_drive::SetControlText;
using dialog_drive::WaitForDialog;
using dialog_drive::WaitGone;

namespace {

std::wstring Str(const wchar_t* text) { return text ? text : L""; }

// A face the launcher never named is stored as an empty name, which reads
// back as one: both mean the system's face.
std::string Unnamed(std::string description) {
    const std::string none = "(none)", empty = "\"\"";
    for (size_t at = description.find(none); at != std::string::npos; at = description.find(none, at))
        description.replace(at, none.size(), empty);
    return description;
}

// Chooses entry `index` of a drop-down list as a tap on it does.
void Choose(HWND dialog, int id, int index) {
    HWND list = GetDlgItem(dialog, id);
    SendMessageW(list, CB_SETCURSEL, index, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// A colour list moved to its first entry ("Sys" where it has one, else
// "Black") and then `steps` entries down, by the arrow keys.
void ColourAt(HWND list, int steps) {
    ColourToSys(list);
    ColourDown(list, steps);
}

// The font dialog's size box, Bold ticked, and its colour list set to the
// entry `colourSteps` below "Sys".
void ChangeFont(HWND fonts, int pixelHeight, int colourSteps) {
    SetControlText(fonts, FontDialog::kEditSize, std::to_wstring(pixelHeight));
    if (!dialog_drive::Checked(fonts, FontDialog::kCheckBold)) Toggle(fonts, FontDialog::kCheckBold);
    ColourAt(GetDlgItem(fonts, FontDialog::kComboColour), colourSteps);
}

int Density(bool across) { return params_test::Density(across ? LOGPIXELSX : LOGPIXELSY); }

// The size in points the dialogs store for a pixel height chosen in the
// font dialog, and the pixel height it opens as again.
float PointsOf(int pixelHeight) { return static_cast<float>(pixelHeight * 72.0 / Density(false)); }

class EditorRoundTripTest : public preview_test::PreviewTest {};

TEST_F(EditorRoundTripTest, WhatEveryDialogShowedIsWhatTheSavedLauncherHolds) {
    Open();
    ASSERT_NE(launcher(), nullptr);

    // Tabs > Add: a shown tab captioned "Round".
    {
        DialogDriver driver(kTabEditorDialogClass,
                            [](HWND d) {
                                SetControlText(d, kTabEditCaption, L"Round");
                                dialog_drive::SetChecked(d, kTabCheckShow, true);
                            },
                            IDOK, kTabPictureBox);
        Command(kCmdTabAdd);
        driver.Join();
        ASSERT_TRUE(driver.found());
    }
    const int tabIndex = launcher()->activeTab;
    ASSERT_EQ(Str(launcher()->params->tabs[tabIndex]->caption), L"Round");

    // Shortcuts > Add: caption, shortcut size, and a built-in "Message box"
    // action with a text and a delay made in the action dialog.
    {
        DialogDriver driver(kItemEditorDialogClass,
                            [](HWND d) {
                                SetControlText(d, kItemEditCaption, L"Trip");
                                SetControlText(d, kItemEditBtnW, L"44");
                                SetControlText(d, kItemEditBtnH, L"40");
                                PostMessageW(d, WM_COMMAND, MAKEWPARAM(kItemCmdAdd, 0),
                                             reinterpret_cast<LPARAM>(GetDlgItem(d, kItemToolBar)));
                                HWND action = WaitForDialog(kActionDialogClass, kActionComboKind);
                                ASSERT_NE(action, nullptr);
                                Settle(action);
                                Choose(action, kActionComboKind, kActionBuiltin);
                                Choose(action, kActionComboBuiltin, INTERNAL_MESSAGE_BOX);
                                SetControlText(action, kActionEditParameters, L"Hello there");
                                SetControlText(action, kActionEditDelay, L"3");
                                PressKey(action, IDOK);
                                WaitGone(action);
                                Settle(d);
                            },
                            IDOK, kItemListActions);
        Command(kCmdItemAdd);
        driver.Join();
        ASSERT_TRUE(driver.found());
    }
    ASSERT_EQ(launcher()->params->tabs[tabIndex]->itemCount, 1);

    // Tabs > Parameters: every kind of row changed.
    const int tabPixels = 15, itemPixels = 13;
    {
        DialogDriver driver(kLauncherParamsDialogClass,
                            [&](HWND d) {
                                Type(d, kParamsEditStroke, L"3");
                                Type(d, kParamsEditAngle, L"7");
                                ColourAt(GetDlgItem(d, kParamsComboFrameColour), 5);  // Navy
                                ColourAt(Part(d, kParamsFillInactive, FillRow::kComboColour), 10);  // Red
                                MoveTrack(d, kParamsFillInactive, 51);
                                ColourAt(Part(d, kParamsFillActive, FillRow::kComboColour), 0);  // Sys
                                MoveTrack(d, kParamsFillActive, 204);
                                Type(d, kParamsEditIndentLeft, L"1");
                                Type(d, kParamsEditIndentRight, L"2");
                                Type(d, kParamsEditIndentTop, L"5");
                                Type(d, kParamsEditIndentBottom, L"6");
                                Type(d, kParamsEditTabWidth, L"50");
                                Type(d, kParamsEditTabHeight, L"30");
                                if (!dialog_drive::Checked(d, kParamsCheckCaptions)) Toggle(d, kParamsCheckCaptions);
                                if (!dialog_drive::Checked(d, kParamsCheckOwnFont)) Toggle(d, kParamsCheckOwnFont);
                                if (dialog_drive::Checked(d, kParamsCheckBorder)) Toggle(d, kParamsCheckBorder);
                                EXPECT_TRUE(WithFontDialog(
                                    d, kParamsFontButton, [&](HWND f) { ChangeFont(f, tabPixels, 3); }, IDOK));
                            },
                            IDOK, kParamsEditStroke);
        Command(kCmdTabParameters);
        driver.Join();
        ASSERT_TRUE(driver.found());
    }

    // Shortcuts > Parameters.
    {
        DialogDriver driver(kItemParamsDialogClass,
                            [&](HWND d) {
                                Type(d, kItemParamsEditStroke, L"2");
                                Type(d, kItemParamsEditAngle, L"9");
                                ColourAt(GetDlgItem(d, kItemParamsComboFrameColour), 12);  // Yellow
                                ColourAt(Part(d, kItemParamsFillNormal, FillRow::kComboColour), 3);  // Green
                                MoveTrack(d, kItemParamsFillNormal, 128);
                                ColourAt(Part(d, kItemParamsFillPressed, FillRow::kComboColour), 0);  // Sys
                                MoveTrack(d, kItemParamsFillPressed, 17);
                                if (!dialog_drive::Checked(d, kItemParamsCheckCaptions))
                                    Toggle(d, kItemParamsCheckCaptions);
                                if (!dialog_drive::Checked(d, kItemParamsCheckOwnFont))
                                    Toggle(d, kItemParamsCheckOwnFont);
                                if (dialog_drive::Checked(d, kItemParamsCheckLoadAll))
                                    Toggle(d, kItemParamsCheckLoadAll);
                                EXPECT_TRUE(WithFontDialog(
                                    d, kItemParamsFontButton, [&](HWND f) { ChangeFont(f, itemPixels, 16); }, IDOK));
                            },
                            IDOK, kItemParamsEditStroke);
        Command(kCmdItemParameters);
        driver.Join();
        ASSERT_TRUE(driver.found());
    }
    ASSERT_TRUE(form()->modified());
    const std::string tabHalf = Unnamed(DescribeTabHalf(*launcher()->params));
    const std::string itemHalf = Unnamed(DescribeItemHalf(*launcher()->params));

    Command(kCmdSave);
    EXPECT_FALSE(form()->modified());
    Close();
    ASSERT_FALSE(IsWindow(application_));

    // The editor opened again reads the saved file through the library.
    Open();
    const Params& p = *launcher()->params;
    EXPECT_EQ(Unnamed(DescribeTabHalf(p)), tabHalf);
    EXPECT_EQ(Unnamed(DescribeItemHalf(p)), itemHalf);

    struct Field {
        const char* name;
        long long seen;
        long long expected;
    } fields[] = {
        {"tabFrameWidth", p.tabFrameWidth, 3},
        {"tabCornerRadius", p.tabCornerRadius, 7},
        {"tabFrameColor", p.tabFrameColor, 0x800000},
        {"tabFillInactive", p.tabFillInactive.blue | p.tabFillInactive.green << 8 | p.tabFillInactive.red << 16,
         0xFF0000},  // Red: blue 0, green 0, red 0xFF
        {"tabFillInactive.transparency", p.tabFillInactive.transparency, 51},
        {"tabFillActive", p.tabFillActive.blue | p.tabFillActive.green << 8 | p.tabFillActive.red << 16, 0},
        {"tabFillActive.transparency", p.tabFillActive.transparency, 204},
        {"indentLeft", p.indentLeft, 1},
        {"indentRight", p.indentRight, 2},
        {"indentTop", p.indentTop, 5},
        {"indentBottom", p.indentBottom, 6},
        {"tabWidth", p.tabWidth, 50},
        {"tabHeight", p.tabHeight, std::max(30, p.tabIconHeight + 2)},
        {"tabFlags captions", (p.tabFlags & TAB_FLAG_CAPTIONS) != 0, 1},
        {"tabFlags border", (p.tabFlags & TAB_FLAG_FRAMED) != 0, 0},
        {"tabThemeColors frame, active, inactive", p.tabThemeColors & 7, 2},
        {"tabThemeColors own font", (p.tabThemeColors & 8) != 0, 0},
        {"tabFontStyle bold", p.tabFontStyle & 1, 1},
        {"tabTextColor", p.tabTextColor, 0x008000},  // Green: three below "Sys"
        {"tab pixel height", RoundHalfEven(p.tabFontSize * Density(true) / 72.0), tabPixels},
        {"itemFrameWidth", p.itemFrameWidth, 2},
        {"itemCornerRadius", p.itemCornerRadius, 9},
        {"itemFrameColor", p.itemFrameColor, 0x00FFFF},
        {"itemFill", p.itemFill.blue | p.itemFill.green << 8 | p.itemFill.red << 16, 0x008000},  // Green: green 0x80
        {"itemFill.transparency", p.itemFill.transparency, 128},
        {"itemFillPressed", p.itemFillPressed.blue | p.itemFillPressed.green << 8 | p.itemFillPressed.red << 16, 0},
        {"itemFillPressed.transparency", p.itemFillPressed.transparency, 17},
        {"itemFlags captions", (p.itemFlags & ITEM_FLAGS_CAPTIONS) != 0, 1},
        {"itemFlags icons on demand", (p.itemFlags & ITEM_FLAGS_ICONS_ON_DEMAND) != 0, 1},
        {"itemThemeColors frame, pressed, fill", p.itemThemeColors & 7, 2},
        {"itemThemeColors own font", (p.itemThemeColors & 8) != 0, 0},
        {"itemFontStyle bold", p.itemFontStyle & 1, 1},
        {"itemTextColor", p.itemTextColor, 0xFFFFFF},  // White: sixteen below "Sys"
        {"item pixel height", RoundHalfEven(p.itemFontSize * Density(true) / 72.0), itemPixels},
    };
    for (const Field& f : fields) EXPECT_EQ(f.seen, f.expected) << f.name;
    EXPECT_FLOAT_EQ(p.tabFontSize, PointsOf(tabPixels));
    EXPECT_FLOAT_EQ(p.itemFontSize, PointsOf(itemPixels));

    // The tab and its shortcut with its action.
    ASSERT_GT(p.tabCount, tabIndex);
    const Tab* tab = p.tabs[tabIndex];
    EXPECT_EQ(Str(tab->caption), L"Round");
    EXPECT_EQ(tab->flags & 1, 1);
    ASSERT_EQ(tab->itemCount, 1);
    const Item* item = tab->items[0];
    EXPECT_EQ(Str(item->caption), L"Trip");
    EXPECT_EQ(item->width, 44);
    EXPECT_EQ(item->height, 40);
    int32_t index = -1, delay = -1;
    wchar_t* message = nullptr;
    ASSERT_NE(ParseInternalAction(item->action, &index, &message, &delay), 0) << "action " << Text(item->action);
    EXPECT_EQ(index, INTERNAL_MESSAGE_BOX);
    EXPECT_EQ(Str(message), L"Hello there");
    EXPECT_EQ(delay, 3);
    free(message);
}

}  // namespace

// "Meters editor..." opens the meter editor over the main window; it works
// on files only, so closing it leaves the launcher unchanged, and the
// picture size it was left with is offered next time.
TEST_F(EditorRoundTripTest, TheMetersEditorCommandEditsFilesOnly) {
    Open();
    ASSERT_NE(launcher(), nullptr);
    const std::string before = DescribeTabHalf(*launcher()->params) + DescribeItemHalf(*launcher()->params);
    const int tabs = launcher()->params->tabCount;
    session_.status.MeterW = 32;
    session_.status.MeterH = 32;
    std::wstring width;
    {
        DialogDriver driver(kMeterEditorDialogClass,
                            [&](HWND d) {
                                width = dialog_drive::ControlText(d, kMeterEditWidth);
                                SetControlText(d, kMeterEditWidth, L"40");
                                SetControlText(d, kMeterEditHeight, L"24");
                            },
                            IDCANCEL, kMeterComboKind);
        Command(kCmdMetersEditor);
        driver.Join();
        ASSERT_TRUE(driver.found());
    }
    EXPECT_EQ(width, L"32");
    EXPECT_EQ(session_.status.MeterW, 40);
    EXPECT_EQ(session_.status.MeterH, 24);
    EXPECT_FALSE(form()->modified());
    EXPECT_EQ(launcher()->params->tabCount, tabs);
    EXPECT_EQ(DescribeTabHalf(*launcher()->params) + DescribeItemHalf(*launcher()->params), before);
}
