// The launcher parameters dialog driven as a user drives it: numbers typed,
// boxes ticked, colours and transparencies chosen, the font dialog opened
// from the font button, the picture-size question answered; then what Ok
// or Cancel left in the record. Last, the main window's Tabs Parameters
// command that opens it.
#include "ParamsDriver.h"

#include "Localisation.h"
#include "MainCommands.h"
#include "dialogs/LauncherParamsDialog.h"

#include "DialogScale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace params_test;
using dialog_drive::Checked;
using dialog_drive::ControlText;

namespace {

class LauncherParamsTest : public ::testing::Test {
  protected:
    void SetUp() override { params_ = MakeParams(); }
    void TearDown() override { FreeParams(&params_); }

    // A tab, with a picture of width x height when both are given.
    Tab* AddTab(int width = 0, int height = 0, uint32_t argb = 0xFF20A040) {
        Tab* tab = NewTab();
        if (width > 0 && height > 0) tab->image = SolidPicture(width, height, argb);
        InsertTab(params_, params_->tabCount, tab);
        return tab;
    }

    RunResult Run(std::function<void(HWND)> steps, int key, std::vector<int> answers = {}) {
        return RunDialog(kLauncherParamsDialogClass, kParamsEditStroke,
                         [this] { return EditLauncherParams(nullptr, *params_); }, std::move(steps), key,
                         std::move(answers));
    }

    void ExpectRowsFit();

    Params* params_ = nullptr;
};

// Ok without a change gives back every field as it was: nothing is lost on
// the way through the controls, custom colours, odd font sizes and unnamed
// faces included.
TEST_F(LauncherParamsTest, OkWithoutChangesKeepsEveryField) {
    struct Case {
        const char* name;
        std::function<void(Params&)> set;
    } cases[] = {
        {"defaults", [](Params&) {}},
        {"custom colours, own font",
         [](Params& p) {
             p.tabFrameColor = 0x00123456;
             p.tabFillActive = {0x11, 0x22, 0x33, 0x44};
             p.tabFillInactive = {0x80, 0x00, 0x80, 0xFF};
             p.tabTextColor = 0x0000FF;
             p.tabTextColorActive = 0x00C0C0C0;
             SetStr(&p.tabFontName, L"Tahoma");
             p.tabFontSize = 9.5f;
             p.tabFontStyle = 0x0F;
             p.tabThemeColors = 0xC0;  // bits the dialog does not own stay
         }},
        {"theme colours, system font",
         [](Params& p) {
             p.tabFrameColor = kSysColour;
             p.tabFillActive = {0, 0, 0, 0};
             p.tabFillInactive = {0, 0, 0, 255};
             p.tabTextColor = kSysColour;
             p.tabTextColorActive = kSysColour;
             p.tabThemeColors = 0x3F;
             p.tabFontSize = 7.3f;
             SetStr(&p.tabFontName, L"");
         }},
        {"sizes and switches",
         [](Params& p) {
             p.indentLeft = 0;
             p.indentTop = 17;
             p.indentRight = 300;
             p.indentBottom = 32767;
             p.tabFlags = 0xF8;  // border, strip and captions off; the rest kept
             p.tabWidth = 255;
             p.tabHeight = 200;
             p.tabIconWidth = 253;
             p.tabIconHeight = 0;
             p.tabCornerRadius = 255;
             p.tabFrameWidth = 0;
             p.tabFontStyle = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeParams(&params_);
        params_ = MakeParams();
        c.set(*params_);
        AddTab(16, 16);
        const std::string before = DescribeTabHalf(*params_);
        const DIB* picture = params_->tabs[0]->image;
        const std::vector<uint8_t> bytes = PixelBytes(picture);
        const RunResult run = Run(nullptr, IDOK);
        ASSERT_TRUE(run.shown);
        EXPECT_TRUE(run.ok);
        EXPECT_TRUE(run.questions.empty());
        EXPECT_EQ(DescribeTabHalf(*params_), before);
        EXPECT_EQ(params_->tabs[0]->image, picture);
        EXPECT_EQ(PixelBytes(params_->tabs[0]->image), bytes);
        if (std::string(c.name) == "defaults") {
            EXPECT_EQ(params_->tabFontName, nullptr) << "an unnamed face stays unnamed";
        }
    }
}

// Cancel after changing every kind of control writes nothing.
TEST_F(LauncherParamsTest, CancelChangesNothing) {
    AddTab(16, 16);
    const std::string before = DescribeTabHalf(*params_);
    const RunResult run = Run(
        [](HWND d) {
            Type(d, kParamsEditStroke, L"9");
            Type(d, kParamsEditIconWidth, L"40");
            Type(d, kParamsEditIndentTop, L"12");
            Toggle(d, kParamsCheckBorder);
            Toggle(d, kParamsCheckOwnFont);
            ColourToSys(GetDlgItem(d, kParamsComboFrameColour));
            ColourToSys(Part(d, kParamsFillActive, FillRow::kComboColour));
            MoveTrack(d, kParamsFillInactive, 7);
        },
        IDCANCEL);
    ASSERT_TRUE(run.shown);
    EXPECT_FALSE(run.ok);
    EXPECT_TRUE(run.questions.empty());
    EXPECT_EQ(DescribeTabHalf(*params_), before);
}

// A changed picture size asks first. No keeps the size and every picture,
// and still stores every other field.
TEST_F(LauncherParamsTest, PictureSizeChangedAndNoKeepsSizesAndPictures) {
    Tab* first = AddTab(16, 16);
    AddTab();
    const DIB* picture = first->image;
    const std::vector<uint8_t> bytes = PixelBytes(picture);
    const RunResult run = Run(
        [](HWND d) {
            Type(d, kParamsEditIconWidth, L"40");
            Type(d, kParamsEditIconHeight, L"24");
            Type(d, kParamsEditStroke, L"3");
            Type(d, kParamsEditAngle, L"7");
            Type(d, kParamsEditIndentLeft, L"11");
            Type(d, kParamsEditTabWidth, L"50");
            Toggle(d, kParamsCheckShowTabs);
        },
        IDOK, {IDNO});
    ASSERT_TRUE(run.shown);
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(run.questions, std::vector<std::wstring>{LocaleText(47)});
    EXPECT_EQ(params_->tabIconWidth, 16);
    EXPECT_EQ(params_->tabIconHeight, 16);
    EXPECT_EQ(first->image, picture);
    EXPECT_EQ(PixelBytes(first->image), bytes);
    EXPECT_EQ(params_->tabs[1]->image, nullptr);
    EXPECT_EQ(params_->tabFrameWidth, 3);
    EXPECT_EQ(params_->tabCornerRadius, 7);
    EXPECT_EQ(params_->indentLeft, 11);
    EXPECT_EQ(params_->tabWidth, 50);
    EXPECT_EQ(params_->tabFlags & TAB_FLAG_STRIP, 0);
}

// Yes rescales every tab's picture to the new size; a tab without one is
// passed over.
TEST_F(LauncherParamsTest, PictureSizeChangedAndYesRescalesEveryPicture) {
    Tab* first = AddTab(16, 16, 0xFF0000FF);
    Tab* bare = AddTab();
    Tab* third = AddTab(8, 32, 0x80FF0000);
    const RunResult run = Run(
        [](HWND d) {
            Type(d, kParamsEditIconWidth, L"40");
            Type(d, kParamsEditIconHeight, L"24");
        },
        IDOK, {IDYES});
    ASSERT_TRUE(run.shown);
    EXPECT_EQ(run.questions.size(), 1u);
    EXPECT_EQ(params_->tabIconWidth, 40);
    EXPECT_EQ(params_->tabIconHeight, 24);
    EXPECT_EQ(bare->image, nullptr);
    for (const auto& [tab, argb] : {std::pair<Tab*, uint32_t>{first, 0xFF0000FF}, {third, 0x80FF0000}}) {
        ASSERT_NE(tab->image, nullptr);
        EXPECT_EQ(tab->image->width, 40);
        EXPECT_EQ(tab->image->height, 24);
        ASSERT_NE(tab->image->info, nullptr);
        EXPECT_EQ(tab->image->info->bmiHeader.biBitCount, 32);
        // A plain stretch of a one-colour picture: every pixel that colour,
        // opacity included.
        const DIB* expected = SolidPicture(40, 24, argb);
        EXPECT_EQ(PixelBytes(tab->image), PixelBytes(expected));
        FreeDIB(const_cast<DIB*>(expected));
    }
    // The tab grows to hold the new picture and a pixel around it.
    EXPECT_EQ(params_->tabWidth, 42);
    EXPECT_EQ(params_->tabHeight, 34);
}

// A tab is at least its picture and two pixels, with the picture size that
// holds after the question.
TEST_F(LauncherParamsTest, TabSizeIsAtLeastThePictureAndTwoPixels) {
    struct Case {
        const wchar_t* tabWidth;
        const wchar_t* tabHeight;
        int iconWidth, iconHeight;
        int answer;
        int storedWidth, storedHeight;
    } cases[] = {
        {L"10", L"10", 32, 32, 0, 34, 34},
        {L"50", L"10", 32, 20, 0, 50, 22},
        {L"34", L"35", 32, 32, 0, 34, 35},
        {L"10", L"10", 255, 254, 0, 255, 255},
        {L"10", L"10", 16, 16, IDYES, 42, 26},  // typed icon size 40 x 24, taken
        {L"10", L"10", 16, 16, IDNO, 18, 18},   // typed 40 x 24, refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << c.tabWidth << " icon " << c.iconWidth << " answer " << c.answer);
        params_->tabIconWidth = static_cast<uint8_t>(c.iconWidth);
        params_->tabIconHeight = static_cast<uint8_t>(c.iconHeight);
        const RunResult run = Run(
            [&](HWND d) {
                Type(d, kParamsEditTabWidth, c.tabWidth);
                Type(d, kParamsEditTabHeight, c.tabHeight);
                if (c.answer) {
                    Type(d, kParamsEditIconWidth, L"40");
                    Type(d, kParamsEditIconHeight, L"24");
                }
            },
            IDOK, c.answer ? std::vector<int>{c.answer} : std::vector<int>{});
        ASSERT_TRUE(run.shown);
        EXPECT_EQ(params_->tabWidth, c.storedWidth);
        EXPECT_EQ(params_->tabHeight, c.storedHeight);
    }
}

// Numbers typed beyond what their field holds are kept to its range, not
// cut to their low bits, also when Ok comes straight after the typing.
TEST_F(LauncherParamsTest, TypedNumbersAreKeptToTheirFieldsRange) {
    struct Case {
        int id;
        const wchar_t* typed;
        std::function<int(const Params&)> field;
        int expected;
    } cases[] = {
        {kParamsEditStroke, L"300", [](const Params& p) { return p.tabFrameWidth; }, 255},
        {kParamsEditStroke, L"40", [](const Params& p) { return p.tabFrameWidth; }, 40},
        {kParamsEditAngle, L"99999999999999", [](const Params& p) { return p.tabCornerRadius; }, 255},
        {kParamsEditTabWidth, L"300", [](const Params& p) { return p.tabWidth; }, 255},
        {kParamsEditTabHeight, L"256", [](const Params& p) { return p.tabHeight; }, 255},
        {kParamsEditIndentLeft, L"40000", [](const Params& p) { return p.indentLeft; }, 32767},
        {kParamsEditIndentBottom, L"65537", [](const Params& p) { return p.indentBottom; }, 32767},
        {kParamsEditIndentRight, L"", [](const Params& p) { return p.indentRight; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "control " << c.id << " typed " << std::string(c.typed, c.typed + wcslen(c.typed)));
        const RunResult run = Run([&](HWND d) { Type(d, c.id, c.typed); }, IDOK);
        ASSERT_TRUE(run.shown);
        EXPECT_EQ(c.field(*params_), c.expected);
    }
    // A picture size typed beyond a byte asks about 255.
    AddTab(16, 16);
    const RunResult run = Run([](HWND d) { Type(d, kParamsEditIconWidth, L"300"); }, IDOK, {IDYES});
    EXPECT_EQ(run.questions.size(), 1u);
    EXPECT_EQ(params_->tabIconWidth, 255);
    ASSERT_NE(params_->tabs[0]->image, nullptr);
    EXPECT_EQ(params_->tabs[0]->image->width, 255);
}

// "Sys" chosen for a fill stores black with the track bar's transparency
// and sets the fill's theme bit; a named colour clears it.
TEST_F(LauncherParamsTest, SysFillStoresBlackWithTheTransparencyAndSetsItsBit) {
    params_->tabFillActive = {0x10, 0x20, 0x30, 0x40};
    params_->tabFillInactive = {0x50, 0x60, 0x70, 0x80};
    params_->tabThemeColors = 0x04;  // the inactive fill follows the theme
    const RunResult run = Run(
        [](HWND d) {
            ColourToSys(Part(d, kParamsFillActive, FillRow::kComboColour));
            MoveTrack(d, kParamsFillActive, 100);
            // From "Sys" one down: "Black"; one more: "Maroon".
            ColourDown(Part(d, kParamsFillInactive, FillRow::kComboColour), 2);
        },
        IDOK);
    ASSERT_TRUE(run.shown);
    EXPECT_EQ(Fill(params_->tabFillActive), Fill({0, 0, 0, 100}));
    EXPECT_EQ(Fill(params_->tabFillInactive), Fill({0, 0, 0x80, 0x80}));
    EXPECT_EQ(params_->tabThemeColors & 0x07, 0x02);
}

// A colour that is not in the list opens as "Custom..." and goes back as it
// came; the entry above it is "White".
TEST_F(LauncherParamsTest, ColourOutsideTheListOpensAsCustomAndIsKept) {
    for (bool moveUp : {false, true}) {
        SCOPED_TRACE(moveUp ? "one entry up" : "untouched");
        params_->tabFrameColor = 0x00123456;
        params_->tabFillActive = {0x01, 0x02, 0x03, 0x10};
        params_->tabThemeColors = 0;
        const RunResult run = Run(
            [&](HWND d) {
                if (!moveUp) return;
                Key(GetDlgItem(d, kParamsComboFrameColour), VK_UP);
                Key(Part(d, kParamsFillActive, FillRow::kComboColour), VK_UP);
            },
            IDOK);
        ASSERT_TRUE(run.shown);
        EXPECT_EQ(params_->tabFrameColor, moveUp ? 0x00FFFFFFu : 0x00123456u);
        EXPECT_EQ(Fill(params_->tabFillActive), Fill(moveUp ? FillColor{0xFF, 0xFF, 0xFF, 0x10} : FillColor{1, 2, 3, 0x10}));
        EXPECT_EQ(params_->tabThemeColors, 0);
    }
}

// Without the own-font box the tabs use the system font and theme colours:
// bits 3, 4 and 5 set whatever the colours are. With it, bits 4 and 5 tell
// whether the caption colours are "Sys".
TEST_F(LauncherParamsTest, OwnFontBoxDecidesTheFontBits) {
    struct Case {
        uint8_t theme;
        ColorValue text, active;
        bool toggleOwnFont;
        uint8_t expected;
    } cases[] = {
        {0x00, 0x0000FF, 0x00FF00, true, 0x38},   // own font unchecked
        {0x30, 0x0000FF, 0x00FF00, true, 0x38},
        {0x00, 0x0000FF, 0x00FF00, false, 0x00},  // kept own, plain colours
        {0x10, 0x0000FF, 0x00FF00, false, 0x10},  // caption colour "Sys"
        {0x20, 0x0000FF, 0x00FF00, false, 0x20},  // active caption colour "Sys"
        {0x38, 0x0000FF, 0x00FF00, true, 0x30},   // own font again: the colours opened as "Sys"
        {0x3F, 0, 0, false, 0x38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "theme " << int(c.theme) << " toggle " << c.toggleOwnFont);
        params_->tabThemeColors = c.theme;
        params_->tabFrameColor = (c.theme & 1) ? kSysColour : 0;
        params_->tabTextColor = c.text;
        params_->tabTextColorActive = c.active;
        bool shownChecked = false;
        const RunResult run = Run(
            [&](HWND d) {
                shownChecked = Checked(d, kParamsCheckOwnFont);
                if (c.toggleOwnFont) Toggle(d, kParamsCheckOwnFont);
            },
            IDOK);
        ASSERT_TRUE(run.shown);
        EXPECT_EQ(shownChecked, (c.theme & 0x08) == 0);
        EXPECT_EQ(params_->tabThemeColors & 0x38, c.expected);
    }
}

// The three check boxes set their bits of tabFlags and leave the others.
TEST_F(LauncherParamsTest, CheckBoxesSetTheirFlagBits) {
    struct Case {
        uint8_t flags;
        bool border, strip, captions;  // toggled
        uint8_t expected;
    } cases[] = {
        {0x05, true, true, false, 0x00}, {0x00, true, true, true, 0x07}, {0xF8, false, true, false, 0xF9},
        {0xFF, false, false, true, 0xFD}, {0x2A, true, false, false, 0x2E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << int(c.flags));
        params_->tabFlags = c.flags;
        bool shown[3] = {};
        const RunResult run = Run(
            [&](HWND d) {
                shown[0] = Checked(d, kParamsCheckBorder);
                shown[1] = Checked(d, kParamsCheckShowTabs);
                shown[2] = Checked(d, kParamsCheckCaptions);
                if (c.border) Toggle(d, kParamsCheckBorder);
                if (c.strip) Toggle(d, kParamsCheckShowTabs);
                if (c.captions) Toggle(d, kParamsCheckCaptions);
            },
            IDOK);
        ASSERT_TRUE(run.shown);
        EXPECT_EQ(shown[0], (c.flags & 4) != 0);
        EXPECT_EQ(shown[1], (c.flags & 1) != 0);
        EXPECT_EQ(shown[2], (c.flags & 2) != 0);
        EXPECT_EQ(params_->tabFlags, c.expected);
    }
}

// The value shows the opacity in percent as the track bar moves, on the
// fill over white (here black), in digits that read on it.
TEST_F(LauncherParamsTest, TrackBarShowsTheOpacity) {
    struct Case {
        int position;
        const wchar_t* shown;
        COLORREF background, digits;
    } cases[] = {
        {179, L"30%", RGB(179, 179, 179), RGB(0, 0, 0)},
        {0, L"100%", RGB(0, 0, 0), RGB(255, 255, 255)},
        {255, L"0%", RGB(255, 255, 255), RGB(0, 0, 0)},
        {0xCC, L"20%", RGB(204, 204, 204), RGB(0, 0, 0)},
    };
    std::vector<ShownValue> seen;
    params_->tabFillInactive.transparency = 0xB3;
    ShownValue atOpening;
    const RunResult run = Run(
        [&](HWND d) {
            atOpening = ReadValue(d, kParamsFillInactive);
            for (const Case& c : cases) {
                MoveTrack(d, kParamsFillActive, c.position);
                seen.push_back(ReadValue(d, kParamsFillActive));
            }
        },
        IDOK);
    ASSERT_TRUE(run.shown);
    EXPECT_EQ(atOpening.text, L"30%");
    EXPECT_EQ(atOpening.background, RGB(179, 179, 179));
    ASSERT_EQ(seen.size(), 4u);
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(cases[i].position);
        EXPECT_EQ(seen[i].text, cases[i].shown);
        EXPECT_EQ(seen[i].background, cases[i].background);
        EXPECT_EQ(seen[i].digits, cases[i].digits);
    }
    EXPECT_EQ(params_->tabFillActive.transparency, 0xCC);
}

// The font button and the own-font box show only while "Captions" is
// ticked; the button works only while the own-font box is ticked.
TEST_F(LauncherParamsTest, FontButtonFollowsCaptionsAndOwnFont) {
    params_->tabFlags = 0;
    params_->tabThemeColors = 0x08;
    struct Seen {
        bool buttonVisible, boxVisible, buttonEnabled;
    };
    std::vector<Seen> seen;
    const RunResult run = Run(
        [&](HWND d) {
            HWND button = GetDlgItem(d, kParamsFontButton), box = GetDlgItem(d, kParamsCheckOwnFont);
            auto look = [&] {
                dialog_drive::Settle(d);
                seen.push_back({IsWindowVisible(button) != FALSE, IsWindowVisible(box) != FALSE,
                                IsWindowEnabled(button) != FALSE});
            };
            look();
            Toggle(d, kParamsCheckCaptions);
            look();
            Toggle(d, kParamsCheckOwnFont);
            look();
            Toggle(d, kParamsCheckCaptions);
            look();
        },
        IDCANCEL);
    ASSERT_TRUE(run.shown);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FALSE(seen[0].buttonVisible);
    EXPECT_FALSE(seen[0].boxVisible);
    EXPECT_TRUE(seen[1].buttonVisible);
    EXPECT_TRUE(seen[1].boxVisible);
    EXPECT_FALSE(seen[1].buttonEnabled);
    EXPECT_TRUE(seen[2].buttonVisible);
    EXPECT_TRUE(seen[2].buttonEnabled);
    EXPECT_FALSE(seen[3].buttonVisible);
    EXPECT_FALSE(seen[3].boxVisible);
}

// The font dialog opens with the size in pixels for the screen's density,
// Round(points x dpi / 72) with halves to even, and a new height goes back
// as height x 72 / dpi points; a height left alone keeps the size exactly as
// it was. Its second list holds the active caption colour.
TEST_F(LauncherParamsTest, FontSizeGoesToPixelsAndBack) {
    ASSERT_EQ(Density(LOGPIXELSX), Density(LOGPIXELSY));
    struct Case {
        float points;
        const wchar_t* typed;  // none: the size left as shown
        const wchar_t* shown96;
        const wchar_t* shown192;
        float stored96, stored192;
    } cases[] = {
        {9.5f, nullptr, L"13", L"25", 9.5f, 9.5f},       // 12.67 and 25.33 pixels
        {9.5f, L"20", L"13", L"25", 15.0f, 7.5f},
        {9.0f, nullptr, L"12", L"24", 9.0f, 9.0f},
        {7.0f, L"13", L"9", L"19", 9.75f, 4.875f},       // 9.33 and 18.67 pixels
        {8.25f, L"11", L"11", L"22", 8.25f, 4.125f},     // 11 typed at 96 dpi is the height shown
        {7.875f, nullptr, L"10", L"21", 7.875f, 7.875f}, // 10.5 pixels at 96 dpi: to the even 10
        {4.6875f, nullptr, L"6", L"12", 4.6875f, 4.6875f},  // 12.5 pixels at 192 dpi: to the even 12
        {9.375f, L"25", L"12", L"25", 18.75f, 9.375f},   // 12.5 at 96 dpi; 25 typed at 192 dpi is as shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points at " << ScreenDpi() << " dpi");
        params_->tabFlags = TAB_FLAG_CAPTIONS;
        params_->tabThemeColors = 0x10;  // caption colour "Sys", active caption colour plain
        params_->tabFontSize = c.points;
        params_->tabTextColorActive = 0x00FF00;
        SetStr(&params_->tabFontName, L"Tahoma");
        std::wstring shownSize, title;
        bool opened = false;
        const RunResult run = Run(
            [&](HWND d) {
                opened = WithFontDialog(
                    d, kParamsFontButton,
                    [&](HWND fonts) {
                        title = dialog_drive::WindowTitle(fonts);
                        shownSize = ControlText(fonts, FontDialog::kEditSize);
                        if (c.typed) Type(fonts, FontDialog::kEditSize, c.typed);
                        // The second list: one up from "Lime" is "Red".
                        Key(GetDlgItem(fonts, FontDialog::kComboExtraColour), VK_UP);
                    },
                    IDOK);
            },
            IDOK);
        ASSERT_TRUE(run.shown);
        ASSERT_TRUE(opened);
        EXPECT_EQ(title, L"Tabs font");
        EXPECT_EQ(shownSize, AtDensity(std::wstring(c.shown96), std::wstring(c.shown192)));
        EXPECT_EQ(params_->tabFontSize, AtDensity(c.stored96, c.stored192));
        EXPECT_EQ(params_->tabTextColorActive, 0x0000FFu);
        EXPECT_EQ(params_->tabTextColor, kSysColour);
        EXPECT_EQ(params_->tabThemeColors & 0x38, 0x10);
    }
}

// The font dialog's sample is drawn over the fills the captions are seen
// on: the caption colour's half over the inactive tabs' fill, the active
// caption colour's over the active tab's, as the rows show them (a fill
// changed in the dialog counts before Ok).
TEST_F(LauncherParamsTest, TheFontSampleIsDrawnOverTheTabsFills) {
    params_->tabFlags = TAB_FLAG_CAPTIONS;
    params_->tabThemeColors = 0;
    params_->tabFillInactive = FillColor{128, 0, 0, 0};  // navy, opaque
    params_->tabFillActive = FillColor{0, 0, 128, 0};    // maroon, opaque
    uint32_t left = 0, right = 0;
    const RunResult run = Run(
        [&](HWND d) {
            WithFontDialog(
                d, kParamsFontButton,
                [&](HWND fonts) {
                    const dialog_drive::WindowPicture sample =
                        dialog_drive::PictureOf(GetDlgItem(fonts, FontDialog::kPaintSample));
                    left = sample.At(3, sample.height / 2);
                    right = sample.At(sample.width - 4, sample.height / 2);
                },
                IDCANCEL);
        },
        IDCANCEL);
    ASSERT_TRUE(run.shown);
    EXPECT_EQ(left, 0x000080u) << "the caption colour's half is not on the inactive tabs' fill";
    EXPECT_EQ(right, 0x800000u) << "the active caption colour's half is not on the active tab's fill";
}

// A "Sys" fill row previews the shell's theme colour for it over white with
// its transparency: entry 33 for the inactive tabs, 34 for the active tab.
TEST_F(LauncherParamsTest, SysPreviewsShowTheThemeColours) {
    ShellColourTable table(40, {{33, RGB(200, 37, 0)}, {34, RGB(0, 128, 255)}, {38, RGB(0x11, 0x22, 0x33)}});
    struct Case {
        uint8_t inactiveTransparency, activeTransparency;
        COLORREF inactive, active;
    } cases[] = {
        {0, 0, RGB(200, 37, 0), RGB(0, 128, 255)},
        // Over white: 51 + 204 c / 255 (37 gives 80.6); 64 + 191 c / 255 (128 gives 159.9).
        {51, 64, RGB(211, 81, 51), RGB(64, 160, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "transparencies " << int(c.inactiveTransparency) << " and "
                                        << int(c.activeTransparency));
        params_->tabThemeColors = 0x06;
        params_->tabFillInactive = {0, 0, 0, c.inactiveTransparency};
        params_->tabFillActive = {0, 0, 0, c.activeTransparency};
        COLORREF shownInactive = 0, shownActive = 0;
        const RunResult run = Run(
            [&](HWND d) {
                shownInactive = ReadValue(d, kParamsFillInactive).background;
                shownActive = ReadValue(d, kParamsFillActive).background;
            },
            IDCANCEL);
        ASSERT_TRUE(run.shown);
        EXPECT_EQ(shownInactive, c.inactive);
        EXPECT_EQ(shownActive, c.active);
    }
}

// The rows sit where their 96-dpi units put them on this screen: 4 from the
// left and the top, 18 high and 3 apart (the labels before a row's first
// box are painted, so only rows that start with a control start at the
// margin); the size rows' boxes stand in one column; the colour lists and
// the fill rows reach 4 from the right. In a fill row the painted label
// ends where the colour list starts, both rows' lists starting together;
// the list is 46 wide, the value 34 at the right end, each 2 from the track
// bar. The own-font box is 20 wide, 3 after the font button.
TEST_F(LauncherParamsTest, RowsSitAtTheirScaledPlaces) {
    params_->tabFlags = TAB_FLAG_CAPTIONS;
    params_->tabThemeColors = 0;
    const int fillIds[2] = {kParamsFillInactive, kParamsFillActive};
    auto colourOf = [](int row) { return FillRow::PartId(row, FillRow::kComboColour); };
    auto trackOf = [](int row) { return FillRow::PartId(row, FillRow::kTrackTransparency); };
    const std::vector<std::vector<int>> rows = {
        {kParamsCheckBorder},
        {kParamsEditStroke, kParamsEditAngle, kParamsComboFrameColour},
        {colourOf(kParamsFillInactive), trackOf(kParamsFillInactive)},
        {colourOf(kParamsFillActive), trackOf(kParamsFillActive)},
        {kParamsEditIndentLeft, kParamsEditIndentRight, kParamsEditIndentTop, kParamsEditIndentBottom},
        {kParamsCheckShowTabs},
        {kParamsEditTabWidth, kParamsEditTabHeight},
        {kParamsEditIconWidth, kParamsEditIconHeight},
        {kParamsCheckCaptions, kParamsFontButton, kParamsCheckOwnFont},
    };
    const int height = AtDensity(18, 36), margin = AtDensity(4, 8);
    std::vector<std::vector<RECT>> seen;
    RECT client = {};
    std::vector<DialogPaintedText> painted;
    const RunResult run = Run(
        [&](HWND d) {
            GetClientRect(d, &client);
            for (const auto& row : rows) {
                seen.emplace_back();
                for (int id : row) seen.back().push_back(dialog_drive::ControlRect(d, id));
            }
            painted = PaintedTextsOf(d);
        },
        IDCANCEL);
    ASSERT_TRUE(run.shown);
    ASSERT_EQ(seen.size(), rows.size());
    // The frame row and the indents row go on two lines where their labels
    // and boxes pass the width (as the 192-dpi screen's wider boxes do): the
    // frame row's colour list and the indents' t and b boxes, each after its
    // label, then start the second line, a row lower, and the rows below
    // stand a row lower too. Each row starts 21 units (18 and 3 between)
    // below the last line of the one above.
    const std::vector<size_t> secondLineFrom = {0, 2, 0, 0, 2, 0, 0, 0, 0};
    const int step = AtDensity(21, 42);
    int top = margin;
    for (size_t r = 0; r < rows.size(); ++r) {
        const size_t from = secondLineFrom[r];
        const bool broken = from > 0 && seen[r][from].top != seen[r][0].top;
        SCOPED_TRACE(testing::Message() << "row " << r + 1 << (broken ? ", on two lines" : ""));
        const bool labelFirst = r == 1 || r == 2 || r == 3 || r == 4 || r == 6 || r == 7;
        if (labelFirst) {
            EXPECT_GT(seen[r][0].left, margin);
        } else {
            EXPECT_EQ(seen[r][0].left, margin);
        }
        if (broken) {
            EXPECT_GT(seen[r][from].left, margin) << "a label starts the second line";
        }
        for (size_t i = 0; i < rows[r].size(); ++i) {
            SCOPED_TRACE(testing::Message() << "control " << rows[r][i]);
            EXPECT_EQ(seen[r][i].top, top + (broken && i >= from ? step : 0));
            EXPECT_EQ(seen[r][i].bottom - seen[r][i].top, height);
        }
        top += broken ? 2 * step : step;
    }
    // The two size rows' labels are one column: their boxes start together.
    EXPECT_EQ(seen[6][0].left, seen[7][0].left);
    EXPECT_EQ(seen[6][1].left, seen[7][1].left);
    EXPECT_EQ(seen[1].back().right, client.right - margin) << "the frame colour list";
    const std::wstring labels[2] = {LocaleText(12) + L": ", LocaleText(13) + L": "};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(testing::Message() << "fill row " << fillIds[i]);
        const RECT colour = seen[2 + i][0], track = seen[2 + i][1];
        EXPECT_EQ(colour.right - colour.left, AtDensity(46, 92));
        EXPECT_EQ(track.left - colour.right, AtDensity(2, 4));
        EXPECT_EQ(track.right + AtDensity(2 + 34, 4 + 68), client.right - margin) << "the value at the right end";
        int found = 0;
        for (const DialogPaintedText& text : painted) {
            if (text.text != labels[i]) continue;
            ++found;
            EXPECT_EQ(text.cell.left, margin);
            EXPECT_EQ(text.cell.right, colour.left);
            EXPECT_EQ(text.cell.top, colour.top);
            EXPECT_EQ(text.cell.bottom, colour.bottom);
        }
        EXPECT_EQ(found, 1) << "the label painted once";
    }
    // Both fill rows' labels as wide as the wider: the lists start together.
    EXPECT_EQ(seen[2][0].left, seen[3][0].left);
    const RECT button = seen[8][1], ownFont = seen[8][2];
    EXPECT_EQ(ownFont.left - button.right, AtDensity(3, 6));
    EXPECT_EQ(ownFont.right - ownFont.left, AtDensity(20, 40));
}

// The window is kept between openings and shows the record of each.
TEST_F(LauncherParamsTest, SecondOpeningShowsTheNewValues) {
    params_->tabFrameWidth = 3;
    HWND firstWindow = nullptr, secondWindow = nullptr;
    std::wstring second;
    bool secondBorder = true;
    ASSERT_TRUE(Run(
                    [&](HWND d) {
                        firstWindow = d;
                        Type(d, kParamsEditStroke, L"7");
                        Toggle(d, kParamsCheckBorder);
                    },
                    IDOK)
                    .shown);
    EXPECT_EQ(params_->tabFrameWidth, 7);
    params_->tabFrameWidth = 9;
    ASSERT_TRUE(Run(
                    [&](HWND d) {
                        secondWindow = d;
                        second = ControlText(d, kParamsEditStroke);
                        secondBorder = Checked(d, kParamsCheckBorder);
                    },
                    IDCANCEL)
                    .shown);
    EXPECT_EQ(firstWindow, secondWindow);
    EXPECT_EQ(second, L"9");
    EXPECT_FALSE(secondBorder);
    EXPECT_EQ(params_->tabFrameWidth, 9);
}

// Every row fits the screen's width and keeps to its own line, in every
// shipped language (their labels are of other lengths).
TEST_F(LauncherParamsTest, RowsFitTheScreen) {
    for (const wchar_t* language : {L"", L"Deutsch.1031", L"Russkiy.1049"}) {
        SCOPED_TRACE(language[0] ? language : L"English");
        LoadLanguage(Locale(), ProgramFolder() + L"Lang\\", language);
        ExpectRowsFit();
    }
    LoadLanguage(Locale(), ProgramFolder() + L"Lang\\", L"");
}

void LauncherParamsTest::ExpectRowsFit() {
    params_->tabFlags = TAB_FLAG_CAPTIONS;
    std::vector<std::pair<int, RECT>> rects;
    RECT client = {};
    // The number boxes' arrows lie inside the boxes.
    // The fill rows by their track bars, which take what their rows leave.
    const int ids[] = {kParamsCheckBorder,      kParamsEditStroke,       kParamsEditAngle,
                       kParamsComboFrameColour,
                       FillRow::PartId(kParamsFillInactive, FillRow::kTrackTransparency),
                       FillRow::PartId(kParamsFillActive, FillRow::kTrackTransparency),
                       kParamsEditIndentLeft,   kParamsEditIndentBottom, kParamsCheckShowTabs,
                       kParamsEditTabHeight,    kParamsEditIconHeight,   kParamsCheckCaptions,
                       kParamsFontButton,       kParamsCheckOwnFont};
    ASSERT_TRUE(Run(
                    [&](HWND d) {
                        GetClientRect(d, &client);
                        for (int id : ids) rects.push_back({id, dialog_drive::ControlRect(d, id)});
                    },
                    IDCANCEL)
                    .shown);
    for (const auto& [id, rect] : rects) {
        SCOPED_TRACE(id);
        EXPECT_GT(rect.right, rect.left);
        EXPECT_GE(rect.left, 0);
        EXPECT_LE(rect.right, client.right);
    }
    // The frame colour list keeps room for a swatch beside its arrow.
    const RECT colour = rects[3].second;
    EXPECT_GE(colour.right - colour.left, 2 * (colour.bottom - colour.top));
    // Rows go down the screen without overlapping.
    const int rowsInOrder[] = {0, 1, 4, 5, 6, 8, 9, 10, 11};
    for (size_t i = 1; i < sizeof(rowsInOrder) / sizeof(rowsInOrder[0]); ++i)
        EXPECT_GE(rects[rowsInOrder[i]].second.top, rects[rowsInOrder[i - 1]].second.bottom) << i;
}

// The labels are painted by the dialog between the boxes of their rows, in
// every shipped language: each gap holds its label's words whole (measured
// in the dialog's font) and shows them. Where a language's longer words
// put a row on two lines, the label after the break starts the second.
TEST_F(LauncherParamsTest, LabelsArePaintedInTheirCells) {
    for (const wchar_t* language : {L"", L"Deutsch.1031", L"Russkiy.1049"}) {
        SCOPED_TRACE(language[0] ? language : L"English");
        LoadLanguage(Locale(), ProgramFolder() + L"Lang\\", language);
        std::vector<std::wstring> parts = ListParts(LocaleText(27));
        parts.resize(5);
        const int margin = AtDensity(4, 8);
        std::vector<std::pair<std::wstring, PaintedGap>> gaps;
        ASSERT_TRUE(Run(
                        [&](HWND d) {
                            auto rect = [&](int id) { return dialog_drive::ControlRect(d, id); };
                            auto gap = [&](const std::wstring& words, int leftId, int rightId) {
                                // A row on two lines starts its second at the margin.
                                const RECT right = rect(rightId);
                                const bool sameLine = leftId && rect(leftId).top == right.top;
                                const int left = sameLine ? rect(leftId).right : margin;
                                // Measured in the dialog's font, which its number boxes have.
                                gaps.push_back({words, GapOf(d, right, left, right.left, GetDlgItem(d, kParamsEditStroke), words)});
                            };
                            gap(LocaleText(14) + L":", 0, kParamsEditStroke);
                            gap(LocaleText(16), kParamsEditStroke, kParamsEditAngle);
                            gap(LocaleText(15), kParamsEditAngle, kParamsComboFrameColour);
                            gap(LocaleText(12) + L":", 0, FillRow::PartId(kParamsFillInactive, FillRow::kComboColour));
                            gap(LocaleText(13) + L":", 0, FillRow::PartId(kParamsFillActive, FillRow::kComboColour));
                            gap(parts[0] + L":" + parts[1], 0, kParamsEditIndentLeft);
                            gap(parts[2], kParamsEditIndentLeft, kParamsEditIndentRight);
                            gap(parts[3], kParamsEditIndentRight, kParamsEditIndentTop);
                            gap(parts[4], kParamsEditIndentTop, kParamsEditIndentBottom);
                            gap(LocaleText(21) + L":", 0, kParamsEditTabWidth);
                            gap(L"X", kParamsEditTabWidth, kParamsEditTabHeight);
                            gap(LocaleText(22) + L":", 0, kParamsEditIconWidth);
                            gap(L"X", kParamsEditIconWidth, kParamsEditIconHeight);
                        },
                        IDCANCEL)
                        .shown);
        for (const auto& [words, gap] : gaps) {
            EXPECT_GE(gap.gap, gap.text) << Text(words.c_str());
            EXPECT_GT(gap.painted, 0) << Text(words.c_str());
        }
    }
    LoadLanguage(Locale(), ProgramFolder() + L"Lang\\", L"");
}

// Each number box shows the largest number its arrows reach whole, on the
// small screen too.
TEST_F(LauncherParamsTest, NumberBoxesShowTheirLargestNumberWhole) {
    struct Box {
        int id;
        const wchar_t* largest;
    } boxes[] = {{kParamsEditStroke, L"20"},      {kParamsEditAngle, L"100"},      {kParamsEditIndentLeft, L"20"},
                 {kParamsEditIndentRight, L"20"}, {kParamsEditIndentTop, L"20"},   {kParamsEditIndentBottom, L"20"},
                 {kParamsEditTabWidth, L"255"},   {kParamsEditTabHeight, L"255"},  {kParamsEditIconWidth, L"255"},
                 {kParamsEditIconHeight, L"255"}};
    struct Seen {
        int room = 0, text = 0;
    };
    std::vector<Seen> seen;
    ASSERT_TRUE(Run(
                    [&](HWND d) {
                        for (const Box& box : boxes) {
                            HWND edit = GetDlgItem(d, box.id);
                            RECT client = {};
                            GetClientRect(edit, &client);
                            const DWORD margins = static_cast<DWORD>(SendMessageW(edit, EM_GETMARGINS, 0, 0));
                            HDC dc = GetDC(edit);
                            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
                            SIZE size = {};
                            GetTextExtentPoint32W(dc, box.largest, static_cast<int>(wcslen(box.largest)), &size);
                            SelectObject(dc, old);
                            ReleaseDC(edit, dc);
                            seen.push_back({static_cast<int>(client.right) - LOWORD(margins) - HIWORD(margins),
                                            static_cast<int>(size.cx)});
                        }
                    },
                    IDCANCEL)
                    .shown);
    ASSERT_EQ(seen.size(), sizeof(boxes) / sizeof(boxes[0]));
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_GE(seen[i].room, seen[i].text) << "control " << boxes[i].id;
}

// The main window's Tabs Parameters command: Ok marks the launcher changed,
// Cancel leaves it as it was.
class LauncherParamsCommandTest : public mainwindow_test::MainWindowTest {};

TEST_F(LauncherParamsCommandTest, TabsParametersOpensTheDialog) {
    Open();
    for (int key : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(key == IDOK ? "Ok" : "Cancel");
        Params* p = launcher()->params;
        const uint8_t stroke = p->tabFrameWidth;
        DialogDriver driver(kLauncherParamsDialogClass, [](HWND d) { Type(d, kParamsEditStroke, L"6"); }, key,
                            kParamsEditStroke);
        Command(kCmdTabParameters);
        driver.Join();
        mainwindow_test::Pump();
        ASSERT_TRUE(driver.found());
        EXPECT_EQ(form()->modified(), key == IDOK);
        EXPECT_EQ(p->tabFrameWidth, key == IDOK ? 6 : stroke);
    }
}

}  // namespace
