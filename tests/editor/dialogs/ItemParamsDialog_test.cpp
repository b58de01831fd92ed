// The item parameters dialog driven as a user drives it, and what Ok or
// Cancel left in the items' half of the record; the fill previews in the
// shell's theme colours; the main window's Shortcuts Parameters command.
#include "ParamsDriver.h"

#include "Localisation.h"
#include "MainCommands.h"
#include "dialogs/ItemParamsDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace params_test;
using dialog_drive::Checked;
using dialog_drive::ControlText;

namespace {

class ItemParamsTest : public ::testing::Test {
  protected:
    void SetUp() override { params_ = MakeParams(); }
    void TearDown() override { FreeParams(&params_); }

    RunResult Run(std::function<void(HWND)> steps, int key, std::vector<int> answers = {}) {
        return RunDialog(kItemParamsDialogClass, kItemParamsEditStroke,
                         [this] { return EditItemParams(nullptr, *params_); }, std::move(steps), key,
                         std::move(answers));
    }

    Params* params_ = nullptr;
};

// Ok without a change gives back every field of the items' half, and the
// launcher's half is not touched at all.
TEST_F(ItemParamsTest, OkWithoutChangesKeepsEveryField) {
    struct Case {
        const char* name;
        std::function<void(Params&)> set;
    } cases[] = {
        {"defaults", [](Params&) {}},
        {"custom colours, own font, captions",
         [](Params& p) {
             p.itemFrameColor = 0x00ABCDEF;
             p.itemFill = {0x12, 0x34, 0x56, 0x78};
             p.itemFillPressed = {0xFF, 0x00, 0xFF, 0x00};
             p.itemTextColor = 0x00808000;
             p.itemTextColorPressed = 0x00010101;
             p.itemFlags = ITEM_FLAGS_CAPTIONS | 0x81;
             p.itemThemeColors = 0xC0;
             SetStr(&p.itemFontName, L"Courier New");
             p.itemFontSize = 6.6f;
             p.itemFontStyle = 0x0A;
             p.itemFrameWidth = 50;
             p.itemCornerRadius = 100;
         }},
        {"theme colours, system font, icons on demand",
         [](Params& p) {
             p.itemFrameColor = kSysColour;
             p.itemFill = {0, 0, 0, 0xFF};
             p.itemFillPressed = {0, 0, 0, 0xB3};
             p.itemTextColor = kSysColour;
             p.itemTextColorPressed = kSysColour;
             p.itemThemeColors = 0x3F;
             p.itemFlags = ITEM_FLAGS_ICONS_ON_DEMAND;
             p.itemFrameWidth = 255;
             p.itemCornerRadius = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeParams(&params_);
        params_ = MakeParams();
        c.set(*params_);
        const std::string before = DescribeItemHalf(*params_);
        const std::string tabsBefore = DescribeTabHalf(*params_);
        const RunResult run = Run(nullptr, IDOK);
        ASSERT_TRUE(run.shown);
        EXPECT_TRUE(run.ok);
        EXPECT_EQ(DescribeItemHalf(*params_), before);
        EXPECT_EQ(DescribeTabHalf(*params_), tabsBefore);
    }
}

TEST_F(ItemParamsTest, CancelChangesNothing) {
    const std::string before = DescribeItemHalf(*params_);
    const RunResult run = Run(
        [](HWND d) {
            Type(d, kItemParamsEditStroke, L"9");
            Type(d, kItemParamsEditAngle, L"300");
            Toggle(d, kItemParamsCheckLoadAll);
            Toggle(d, kItemParamsCheckCaptions);
            ColourToSys(Part(d, kItemParamsFillPressed, FillRow::kComboColour));
            MoveTrack(d, kItemParamsFillNormal, 7);
        },
        IDCANCEL);
    ASSERT_TRUE(run.shown);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(DescribeItemHalf(*params_), before);
}

// "Load all icons into memory" is the inverse of bit 4; bit 1 follows
// "Captions"; the other bits stay.
TEST_F(ItemParamsTest, LoadAllIconsIsTheInverseOfOnDemand) {
    struct Case {
        uint8_t flags;
        bool toggleLoadAll, toggleCaptions;
        bool shownLoadAll;
        uint8_t expected;
    } cases[] = {
        {0x00, true, false, true, 0x10},  {0x02, true, false, true, 0x12},  {0x10, true, false, false, 0x00},
        {0x12, false, true, false, 0x10}, {0x00, false, false, true, 0x00}, {0xE1, true, true, true, 0xF3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << int(c.flags));
        params_->itemFlags = c.flags;
        bool shown = !c.shownLoadAll;
        const RunResult run = Run(
            [&](HWND d) {
                shown = Checked(d, kItemParamsCheckLoadAll);
                if (c.toggleLoadAll) Toggle(d, kItemParamsCheckLoadAll);
                if (c.toggleCaptions) Toggle(d, kItemParamsCheckCaptions);
            },
            IDOK);
        ASSERT_TRUE(run.shown);
        EXPECT_EQ(shown, c.shownLoadAll);
        EXPECT_EQ(params_->itemFlags, c.expected);
    }
}

// With "Captions" off the font button is hidden, and Ok still writes the
// font fields from what the dialog loaded: a caption colour that opened as
// "Sys" goes back as "Sys".
TEST_F(ItemParamsTest, FontFieldsAreWrittenWhileCaptionsAreOff) {
    params_->itemFlags = 0;
    params_->itemThemeColors = 0x30;  // own font, both caption colours "Sys"
    params_->itemTextColor = 0x0000FF;
    params_->itemTextColorPressed = 0x00FF00;
    params_->itemFontStyle = 0x13;
    params_->itemFontSize = 7.0f;
    SetStr(&params_->itemFontName, L"Tahoma");
    bool buttonVisible = true;
    const RunResult run = Run([&](HWND d) { buttonVisible = IsWindowVisible(GetDlgItem(d, kItemParamsFontButton)) != FALSE; },
                              IDOK);
    ASSERT_TRUE(run.shown);
    EXPECT_FALSE(buttonVisible);
    EXPECT_EQ(params_->itemTextColor, kSysColour);
    EXPECT_EQ(params_->itemTextColorPressed, kSysColour);
    EXPECT_EQ(params_->itemFontStyle, 0x03);
    EXPECT_EQ(params_->itemFontSize, 7.0f);
    EXPECT_STREQ(params_->itemFontName, L"Tahoma");
    EXPECT_EQ(params_->itemThemeColors, 0x30);
}

// "Sys" for the pressed fill stores black, keeps the transparency and sets
// bit 1; a named colour for the normal fill clears bit 2.
TEST_F(ItemParamsTest, SysPressedFillStoresBlackAndSetsItsBit) {
    params_->itemFillPressed = {0x40, 0x50, 0x60, 0x70};
    params_->itemFill = {0, 0, 0, 0x20};
    params_->itemThemeColors = 0x04;
    const RunResult run = Run(
        [](HWND d) {
            ColourToSys(Part(d, kItemParamsFillPressed, FillRow::kComboColour));
            // "Sys", then "Black", "Maroon", "Green".
            ColourDown(Part(d, kItemParamsFillNormal, FillRow::kComboColour), 3);
        },
        IDOK);
    ASSERT_TRUE(run.shown);
    EXPECT_EQ(Fill(params_->itemFillPressed), Fill({0, 0, 0, 0x70}));
    EXPECT_EQ(Fill(params_->itemFill), Fill({0, 0x80, 0, 0x20}));
    EXPECT_EQ(params_->itemThemeColors & 0x07, 0x02);
}

// The values typed beyond a byte are kept to 255.
TEST_F(ItemParamsTest, TypedNumbersAreKeptToAByte) {
    const RunResult run = Run(
        [](HWND d) {
            Type(d, kItemParamsEditStroke, L"300");
            Type(d, kItemParamsEditAngle, L"1000");
        },
        IDOK);
    ASSERT_TRUE(run.shown);
    EXPECT_EQ(params_->itemFrameWidth, 255);
    EXPECT_EQ(params_->itemCornerRadius, 255);
}

// A "Sys" fill row previews the shell's theme colour for it: 38 for the
// items' fill, 34 for the pressed fill, over white with the transparency.
TEST_F(ItemParamsTest, SysPreviewsShowTheThemeColours) {
    ShellColourTable table(40);
    int32_t count = 0;
    ColorValue* colours = nullptr;
    LoadSysColors(&count, &colours);
    const COLORREF normal = GetShellColor(colours, count, 38), pressed = GetShellColor(colours, count, 34);
    free(colours);
    ASSERT_NE(normal, pressed) << "the test's table tells the two apart";
    params_->itemThemeColors = 0x06;
    params_->itemFill = {0, 0, 0, 0};
    params_->itemFillPressed = {0, 0, 0, 0x40};
    COLORREF shownNormal = 0, shownPressed = 0;
    const RunResult run = Run(
        [&](HWND d) {
            shownNormal = ShownPixel(Part(d, kItemParamsFillNormal, FillRow::kTextValue), 1, 1);
            shownPressed = ShownPixel(Part(d, kItemParamsFillPressed, FillRow::kTextValue), 1, 1);
        },
        IDCANCEL);
    ASSERT_TRUE(run.shown);
    EXPECT_EQ(shownNormal, normal);
    EXPECT_EQ(shownPressed, FillOverWhite(pressed, 0x40));
}

// The main window's Shortcuts Parameters command: Ok marks the launcher
// changed, Cancel leaves it as it was.
class ItemParamsCommandTest : public mainwindow_test::MainWindowTest {};

TEST_F(ItemParamsCommandTest, ShortcutsParametersOpensTheDialog) {
    Open();
    for (int key : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(key == IDOK ? "Ok" : "Cancel");
        Params* p = launcher()->params;
        const uint8_t corner = p->itemCornerRadius;
        DialogDriver driver(kItemParamsDialogClass, [](HWND d) { Type(d, kItemParamsEditAngle, L"12"); }, key,
                            kItemParamsEditStroke);
        Command(kCmdItemParameters);
        driver.Join();
        mainwindow_test::Pump();
        ASSERT_TRUE(driver.found());
        EXPECT_EQ(form()->modified(), key == IDOK);
        EXPECT_EQ(p->itemCornerRadius, key == IDOK ? 12 : corner);
    }
}

}  // namespace
