// The item parameters dialog driven as a user drives it, and what Ok or
// Cancel left in the items' half of the record; the fill previews in the
// shell's theme colours; the main window's Shortcuts Parameters command.
#include "ParamsDriver.h"

#include "Localisation.h"
#include "MainCommands.h"
#include "dialogs/ItemParamsDialog.h"

#include <gtest/gtest.h>

#include <functional>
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

// A "Sys" fill row previews the shell's theme colour for it over white with
// its transparency: entry 38 for the items' fill, 34 for the pressed fill;
// entry 33, the inactive tabs', holds another colour.
TEST_F(ItemParamsTest, SysPreviewsShowTheThemeColours) {
    ShellColourTable table(40, {{33, RGB(0x11, 0x22, 0x33)}, {34, RGB(0, 128, 255)}, {38, RGB(200, 37, 0)}});
    struct Case {
        uint8_t normalTransparency, pressedTransparency;
        COLORREF normal, pressed;
    } cases[] = {
        {0, 0, RGB(200, 37, 0), RGB(0, 128, 255)},
        // Over white: 51 + 204 c / 255 (37 gives 80.6); 64 + 191 c / 255 (128 gives 159.9).
        {51, 64, RGB(211, 81, 51), RGB(64, 160, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "transparencies " << int(c.normalTransparency) << " and "
                                        << int(c.pressedTransparency));
        params_->itemThemeColors = 0x06;
        params_->itemFill = {0, 0, 0, c.normalTransparency};
        params_->itemFillPressed = {0, 0, 0, c.pressedTransparency};
        COLORREF shownNormal = 0, shownPressed = 0;
        const RunResult run = Run(
            [&](HWND d) {
                shownNormal = ReadValue(d, kItemParamsFillNormal).background;
                shownPressed = ReadValue(d, kItemParamsFillPressed).background;
            },
            IDCANCEL);
        ASSERT_TRUE(run.shown);
        EXPECT_EQ(shownNormal, c.normal);
        EXPECT_EQ(shownPressed, c.pressed);
    }
}

// The font button opens the font dialog titled "Shortcuts font" with a
// second list labelled " Active:" that opens on the pressed caption colour
// and gives it back on Ok; the caption colour stays in the first list.
TEST_F(ItemParamsTest, FontDialogHoldsThePressedCaptionColourBeside) {
    struct Case {
        uint8_t theme;  // bit 4: caption colour "Sys", bit 5: pressed caption colour "Sys"
        ColorValue text, pressed;
        UINT key;  // pressed once on the second list
        ColorValue storedText, storedPressed;
        uint8_t storedTheme;
    } cases[] = {
        // One up from "Lime" is "Red" (from "Blue", the caption colour, it would be "Yellow").
        {0x00, 0xFF0000, 0x00FF00, VK_UP, 0xFF0000, 0x0000FF, 0x00},
        // One down from "Sys" is "Black" (from "Lime" it would be "Yellow").
        {0x20, 0xFF0000, 0x00FF00, VK_DOWN, 0xFF0000, 0x000000, 0x00},
        // One up from "Silver" is "Gray"; the caption colour stays "Sys".
        {0x10, 0x0000FF, 0xC0C0C0, VK_UP, kSysColour, 0x808080, 0x10},
        // One up from "Black" is "Sys".
        {0x00, 0x00FFFF, 0x000000, VK_UP, 0x00FFFF, kSysColour, 0x20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "theme " << int(c.theme) << " pressed " << std::hex << c.pressed);
        params_->itemFlags = ITEM_FLAGS_CAPTIONS;
        params_->itemThemeColors = c.theme;
        params_->itemTextColor = c.text;
        params_->itemTextColorPressed = c.pressed;
        std::wstring title, label;
        bool opened = false, listShown = false;
        const RunResult run = Run(
            [&](HWND d) {
                opened = WithFontDialog(
                    d, kItemParamsFontButton,
                    [&](HWND fonts) {
                        title = dialog_drive::WindowTitle(fonts);
                        label = ControlText(fonts, FontDialog::kTextExtraColour);
                        HWND list = GetDlgItem(fonts, FontDialog::kComboExtraColour);
                        listShown = list && IsWindowVisible(list);
                        Key(list, c.key);
                    },
                    IDOK);
            },
            IDOK);
        ASSERT_TRUE(run.shown);
        ASSERT_TRUE(opened);
        EXPECT_EQ(title, L"Shortcuts font");
        EXPECT_EQ(label, L" Active:");
        EXPECT_TRUE(listShown);
        EXPECT_EQ(params_->itemTextColor, c.storedText);
        EXPECT_EQ(params_->itemTextColorPressed, c.storedPressed);
        EXPECT_EQ(params_->itemThemeColors & 0x38, c.storedTheme);
    }
}

// The caption font's size goes to pixels for the screen's density and back
// to points, as in the launcher parameters dialog, for the items' field.
TEST_F(ItemParamsTest, FontSizeGoesToPixelsAndBack) {
    struct Case {
        float points;
        const wchar_t* typed;  // none: the size left as shown
        const wchar_t* shown96;
        const wchar_t* shown192;
        float stored96, stored192;
    } cases[] = {
        {6.0f, nullptr, L"8", L"16", 6.0f, 6.0f},
        {7.0f, nullptr, L"9", L"19", 7.0f, 7.0f},         // 9.33 and 18.67 pixels
        {8.0f, nullptr, L"11", L"21", 8.0f, 8.0f},        // 10.67 and 21.33 pixels
        {7.875f, L"7", L"10", L"21", 5.25f, 2.625f},     // 10.5 pixels at 96 dpi: to the even 10
        {4.6875f, L"30", L"6", L"12", 22.5f, 11.25f},    // 12.5 pixels at 192 dpi: to the even 12
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points at " << ScreenDpi() << " dpi");
        params_->itemFlags = ITEM_FLAGS_CAPTIONS;
        params_->itemThemeColors = 0;
        params_->itemFontSize = c.points;
        params_->tabFontSize = 9.0f;
        std::wstring shownSize;
        bool opened = false;
        const RunResult run = Run(
            [&](HWND d) {
                opened = WithFontDialog(
                    d, kItemParamsFontButton,
                    [&](HWND fonts) {
                        shownSize = ControlText(fonts, FontDialog::kEditSize);
                        if (c.typed) Type(fonts, FontDialog::kEditSize, c.typed);
                    },
                    IDOK);
            },
            IDOK);
        ASSERT_TRUE(run.shown);
        ASSERT_TRUE(opened);
        EXPECT_EQ(shownSize, AtDensity(std::wstring(c.shown96), std::wstring(c.shown192)));
        EXPECT_EQ(params_->itemFontSize, AtDensity(c.stored96, c.stored192));
        EXPECT_EQ(params_->tabFontSize, 9.0f) << "the tabs' size is not this dialog's";
    }
}

// The stroke's arrows go from 0 to 50, the angle's to 100; they stop there.
TEST_F(ItemParamsTest, ArrowsStopAtTheirRangesEnds) {
    struct Case {
        int id;
        const wchar_t* typed;
        UINT key;
        int presses;
        const wchar_t* shown;
        int stored;
        std::function<int(const Params&)> field;
    } cases[] = {
        {kItemParamsEditStroke, L"48", VK_UP, 3, L"50", 50, [](const Params& p) { return p.itemFrameWidth; }},
        {kItemParamsEditStroke, L"20", VK_UP, 1, L"21", 21, [](const Params& p) { return p.itemFrameWidth; }},
        {kItemParamsEditStroke, L"2", VK_DOWN, 3, L"0", 0, [](const Params& p) { return p.itemFrameWidth; }},
        {kItemParamsEditAngle, L"99", VK_UP, 2, L"100", 100, [](const Params& p) { return p.itemCornerRadius; }},
        {kItemParamsEditAngle, L"1", VK_DOWN, 2, L"0", 0, [](const Params& p) { return p.itemCornerRadius; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "control " << c.id << " from "
                                        << std::string(c.typed, c.typed + wcslen(c.typed)) << ", "
                                        << c.presses << (c.key == VK_UP ? " up" : " down"));
        std::wstring shown;
        const RunResult run = Run(
            [&](HWND d) {
                Type(d, c.id, c.typed);
                for (int i = 0; i < c.presses; ++i) Key(GetDlgItem(d, c.id), c.key);
                shown = ControlText(d, c.id);
            },
            IDOK);
        ASSERT_TRUE(run.shown);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(c.field(*params_), c.stored);
    }
}

// The rows sit where their 96-dpi units put them on this screen: 4 from the
// left and the top, 3 apart; the frame and fill rows 18 high, the captions
// and "Load all icons" rows 19. The frame row's and the fill rows' labels
// are painted: their first windows stand after their first labels, which
// the dialog paints whole in the gap, as it paints the others between the
// boxes. The fill rows' values end 4 from the right, 34 wide after 2.
TEST_F(ItemParamsTest, RowsSitAtTheirScaledPlaces) {
    params_->itemFlags = ITEM_FLAGS_CAPTIONS;
    params_->itemThemeColors = 0;
    auto colourOf = [](int row) { return FillRow::PartId(row, FillRow::kComboColour); };
    auto trackOf = [](int row) { return FillRow::PartId(row, FillRow::kTrackTransparency); };
    const std::vector<std::vector<int>> rows = {
        {kItemParamsEditStroke, kItemParamsEditAngle, kItemParamsComboFrameColour},
        {colourOf(kItemParamsFillNormal), trackOf(kItemParamsFillNormal)},
        {colourOf(kItemParamsFillPressed), trackOf(kItemParamsFillPressed)},
        {kItemParamsCheckCaptions, kItemParamsFontButton, kItemParamsCheckOwnFont},
        {kItemParamsCheckLoadAll},
    };
    const std::vector<int> heights =
        AtDensity(std::vector<int>{18, 18, 18, 19, 19}, std::vector<int>{36, 36, 36, 38, 38});
    const int margin = AtDensity(4, 8);
    std::vector<std::vector<RECT>> seen;
    RECT client = {};
    std::vector<std::pair<std::wstring, PaintedGap>> gaps;
    const RunResult run = Run(
        [&](HWND d) {
            GetClientRect(d, &client);
            const RECT stroke = dialog_drive::ControlRect(d, kItemParamsEditStroke);
            const RECT angle = dialog_drive::ControlRect(d, kItemParamsEditAngle);
            const RECT colour = dialog_drive::ControlRect(d, kItemParamsComboFrameColour);
            HWND box = GetDlgItem(d, kItemParamsEditStroke);
            gaps.push_back({LocaleText(14) + L":", GapOf(d, stroke, margin, stroke.left, box, LocaleText(14) + L":")});
            gaps.push_back({LocaleText(16), GapOf(d, stroke, stroke.right, angle.left, box, LocaleText(16))});
            // On a frame row of two lines the colour's label starts the second.
            const int colourLabelLeft = colour.top == stroke.top ? angle.right : margin;
            gaps.push_back({LocaleText(15), GapOf(d, colour, colourLabelLeft, colour.left, box, LocaleText(15))});
            const std::pair<int, int> fills[2] = {{12, kItemParamsFillNormal}, {13, kItemParamsFillPressed}};
            for (const auto& [text, row] : fills) {
                const RECT list = dialog_drive::ControlRect(d, colourOf(row));
                gaps.push_back({LocaleText(text) + L":", GapOf(d, list, margin, list.left, box, LocaleText(text) + L":")});
            }
            for (const auto& row : rows) {
                seen.emplace_back();
                for (int id : row) seen.back().push_back(dialog_drive::ControlRect(d, id));
            }
        },
        IDCANCEL);
    ASSERT_TRUE(run.shown);
    ASSERT_EQ(seen.size(), rows.size());
    // The frame row goes on two lines where its labels and boxes pass the
    // width (as the 192-dpi screen's wider boxes do): its colour list, after
    // its label, then starts the second line, a row lower, and the rows
    // below stand a row lower too. Each row starts 3 units below the last
    // line of the one above.
    const int gap = AtDensity(3, 6);
    const bool broken = seen[0].back().top != seen[0][0].top;
    if (broken) {
        EXPECT_GT(seen[0].back().left, margin) << "the colour's label starts the second line";
    }
    int top = margin;
    for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(testing::Message() << "row " << r + 1 << (broken && r == 0 ? ", on two lines" : ""));
        if (r <= 2) {
            EXPECT_GT(seen[r][0].left, margin);
        } else {
            EXPECT_EQ(seen[r][0].left, margin);
        }
        const bool twoLines = broken && r == 0;
        for (size_t i = 0; i < rows[r].size(); ++i) {
            SCOPED_TRACE(testing::Message() << "control " << rows[r][i]);
            const bool second = twoLines && i + 1 == rows[r].size();
            EXPECT_EQ(seen[r][i].top, top + (second ? heights[r] + gap : 0));
            EXPECT_EQ(seen[r][i].bottom - seen[r][i].top, heights[r]);
        }
        top += (twoLines ? 2 : 1) * (heights[r] + gap);
    }
    EXPECT_EQ(seen[0].back().right, client.right - margin) << "the frame colour list";
    for (int r : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "fill row " << r);
        EXPECT_EQ(seen[r][0].right - seen[r][0].left, AtDensity(46, 92));
        EXPECT_EQ(seen[r][1].left - seen[r][0].right, AtDensity(2, 4));
        EXPECT_EQ(seen[r][1].right + AtDensity(2 + 34, 4 + 68), client.right - margin);
    }
    EXPECT_EQ(seen[1][0].left, seen[2][0].left) << "the fill rows' labels as wide as the wider";
    EXPECT_EQ(seen[3][2].left - seen[3][1].right, AtDensity(3, 6));
    EXPECT_EQ(seen[3][2].right - seen[3][2].left, AtDensity(20, 40));
    ASSERT_EQ(gaps.size(), 5u);
    for (const auto& [words, gap] : gaps) {
        EXPECT_GE(gap.gap, gap.text) << std::string(words.begin(), words.end());
        EXPECT_GT(gap.painted, 0) << std::string(words.begin(), words.end());
    }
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
