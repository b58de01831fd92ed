// The tab editor driven as a user drives it: its check box, caption box and
// picture buttons worked from a second thread while the dialog runs on the
// test's thread, and what it leaves in the tab read back afterwards; then
// the main window's Tabs commands and the preview's double tap that open it.
#include "SolidPictures.h"
#include "Density.h"
#include "AheadWatch.h"
#include "DialogDriver.h"
#include "PreviewFixture.h"
#include "TempFolder.h"
#include "WicFiles.h"

#include "FileDialog.h"
#include "Localisation.h"
#include "MainCommands.h"
#include "ModalDialog.h"
#include "Settings.h"
#include "dialogs/TabEditorDialog.h"

#include "Dib.h"
#include "aygshell.h"
#include "Records.h"
#include "Strings.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <string>
#include <vector>

namespace {

using dialog_drive::DialogDriver;

using solid_pictures::MakePicture;
using solid_pictures::PixelBytes;
using solid_pictures::PixelOf;
using solid_pictures::SolidPicture;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kOpaqueRed = 0xFFFF0000;
constexpr uint32_t kOpaqueGreen = 0xFF00C000;

class TabEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        tab_ = NewTab();
        ASSERT_NE(tab_, nullptr);
        status_.ImageSC = folder_.path() + L"\\";
    }
    void TearDown() override {
        FreeTab(tab_);
        CoUninitialize();
    }

    // Runs the editor on the tab with `steps` worked by the user, who then
    // presses `key`; false when the dialog never showed.
    bool Run(std::function<void(HWND)> steps, int key, int width = 32, int height = 32) {
        DialogDriver driver(kTabEditorDialogClass, std::move(steps), key, kTabPictureBox);
        result_ = EditTab(nullptr, status_, tab_, width, height);
        driver.Join();
        return driver.found();
    }

    // The caption's label as the dialog paints it: its text and its cell,
    // and how wide the text is in the font it is painted in.
    struct PaintedLabel {
        std::wstring text;
        RECT cell{};
        int textWidth = 0;
        int count = 0;  // the texts the dialog paints: the label alone
        int inked = 0;  // pixels of the cell not the dialog's background
    };
    static PaintedLabel LabelOf(HWND dialog) {
        PaintedLabel label;
        const std::vector<DialogPaintedText> texts = PaintedTextsOf(dialog);
        label.count = static_cast<int>(texts.size());
        if (texts.empty()) return label;
        label.text = texts.front().text;
        label.cell = texts.front().cell;
        HDC dc = GetDC(dialog);
        HGDIOBJ old = SelectObject(dc, texts.front().font);
        SIZE size = {};
        GetTextExtentPoint32W(dc, label.text.c_str(), static_cast<int>(label.text.size()), &size);
        SelectObject(dc, old);
        label.textWidth = size.cx;
        // What the screen shows in the cell once the paints waiting are done.
        RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        for (int y = label.cell.top; y < label.cell.bottom; ++y)
            for (int x = label.cell.left; x < label.cell.right; ++x) label.inked += GetPixel(dc, x, y) != face;
        ReleaseDC(dialog, dc);
        return label;
    }

    std::wstring WritePng(const std::wstring& name, int width, int height, uint32_t argb) {
        const std::wstring path = folder_.File(name);
        EXPECT_TRUE(WriteWicFile(path.c_str(), GUID_ContainerFormatPng, width, height,
                                 std::vector<uint32_t>(static_cast<size_t>(width) * height, argb), WicPixels::Bgra32));
        return path;
    }

    TempFolder folder_;
    TStatus status_;
    Tab* tab_ = nullptr;
    bool result_ = false;
};

TEST_F(TabEditorTest, NoTabOpensNothing) {
    EXPECT_FALSE(EditTab(nullptr, status_, nullptr, 32, 32));
    EXPECT_EQ(dialog_drive::FindDialog(kTabEditorDialogClass), nullptr);
}

// The check box shows bit 0 of the flags; Ok writes it back and keeps the
// other bits, Cancel writes nothing.
TEST_F(TabEditorTest, ShowTabSetsOnlyTheFirstFlagBit) {
    struct Case {
        uint8_t flags;
        bool check;
        int key;
        bool shownChecked;
        uint8_t expected;
    } cases[] = {
        {0x05, false, IDOK, true, 0x04},     {0xFF, false, IDOK, true, 0xFE},
        {0x06, true, IDOK, false, 0x07},     {0x00, true, IDOK, false, 0x01},
        {0x01, true, IDOK, true, 0x01},      {0x05, false, IDCANCEL, true, 0x05},
        {0x02, true, IDCANCEL, false, 0x02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << int(c.flags) << " check " << c.check << " key " << c.key);
        tab_->flags = c.flags;
        bool shown = !c.shownChecked;
        ASSERT_TRUE(Run(
            [&](HWND dialog) {
                shown = dialog_drive::Checked(dialog, kTabCheckShow);
                dialog_drive::SetChecked(dialog, kTabCheckShow, c.check);
            },
            c.key));
        EXPECT_EQ(shown, c.shownChecked);
        EXPECT_EQ(result_, c.key == IDOK);
        EXPECT_EQ(tab_->flags, c.expected);
    }
}

TEST_F(TabEditorTest, CaptionIsWrittenOnOkOnly) {
    SetStr(&tab_->caption, L"Old");
    std::wstring shown;
    ASSERT_TRUE(Run(
        [&](HWND dialog) {
            shown = dialog_drive::ControlText(dialog, kTabEditCaption);
            dialog_drive::SetControlText(dialog, kTabEditCaption, L"Games & more");
        },
        IDCANCEL));
    EXPECT_EQ(shown, L"Old");
    EXPECT_FALSE(result_);
    EXPECT_STREQ(tab_->caption, L"Old");

    ASSERT_TRUE(Run([](HWND dialog) { dialog_drive::SetControlText(dialog, kTabEditCaption, L"Games & more"); },
                    IDOK));
    EXPECT_TRUE(result_);
    EXPECT_STREQ(tab_->caption, L"Games & more");

    // An emptied box gives an empty caption, not none.
    ASSERT_TRUE(Run([](HWND dialog) { dialog_drive::SetControlText(dialog, kTabEditCaption, L""); }, IDOK));
    ASSERT_NE(tab_->caption, nullptr);
    EXPECT_STREQ(tab_->caption, L"");
}

TEST_F(TabEditorTest, TabWithoutPictureOrCaptionShowsEmptyBoxes) {
    std::wstring caption = L"?";
    dialog_drive::WindowPicture box;
    ASSERT_TRUE(Run(
        [&](HWND dialog) {
            caption = dialog_drive::ControlText(dialog, kTabEditCaption);
            box = dialog_drive::PictureOf(GetDlgItem(dialog, kTabPictureBox));
        },
        IDOK));
    EXPECT_EQ(caption, L"");
    ASSERT_GT(box.width, 2);
    ASSERT_GT(box.height, 2);
    // A black frame one pixel wide around white.
    for (int x = 0; x < box.width; ++x) {
        EXPECT_EQ(box.At(x, 0), kBlack) << x;
        EXPECT_EQ(box.At(x, box.height - 1), kBlack) << x;
    }
    for (int y = 0; y < box.height; ++y) {
        EXPECT_EQ(box.At(0, y), kBlack) << y;
        EXPECT_EQ(box.At(box.width - 1, y), kBlack) << y;
    }
    int notWhite = 0;
    for (int y = 1; y < box.height - 1; ++y)
        for (int x = 1; x < box.width - 1; ++x) notWhite += box.At(x, y) != kWhite;
    EXPECT_EQ(notWhite, 0);
    EXPECT_TRUE(result_);
    EXPECT_EQ(tab_->image, nullptr);
    ASSERT_NE(tab_->caption, nullptr);
    EXPECT_STREQ(tab_->caption, L"");
}

TEST_F(TabEditorTest, RemovedPictureGoesOnOkAndStaysOnCancel) {
    tab_->image = SolidPicture(32, 32, kOpaqueRed);
    const DIB* original = tab_->image;
    const std::vector<uint8_t> pixels = PixelBytes(original);
    dialog_drive::WindowPicture before, after;
    const auto remove = [&](HWND dialog) {
        before = dialog_drive::PictureOf(GetDlgItem(dialog, kTabPictureBox));
        dialog_drive::Click(dialog, kTabButtonRemove);
        dialog_drive::Settle(dialog);
        after = dialog_drive::PictureOf(GetDlgItem(dialog, kTabPictureBox));
    };
    ASSERT_TRUE(Run(remove, IDCANCEL));
    EXPECT_FALSE(result_);
    EXPECT_EQ(tab_->image, original);
    EXPECT_EQ(PixelBytes(tab_->image), pixels);
    // The box showed the picture, then white only.
    ASSERT_GT(before.width, 0);
    ASSERT_GT(after.width, 0);
    EXPECT_EQ(before.At(before.width / 2, before.height / 2), 0xFF0000u);
    EXPECT_EQ(after.At(after.width / 2, after.height / 2), kWhite);

    ASSERT_TRUE(Run(remove, IDOK));
    EXPECT_TRUE(result_);
    EXPECT_EQ(tab_->image, nullptr);
}

// The picture is drawn over white with its transparency, placed where a
// picture of the configured size would lie: a smaller one sits up and to
// the left of the middle.
TEST_F(TabEditorTest, SmallerPictureSitsWhereTheConfiguredSizeWould) {
    const int configured = 32, own = 16;
    // Top half opaque red; bottom-left red at half opacity; bottom-right
    // blue but fully transparent.
    tab_->image = MakePicture(own, own, [](int x, int y) -> uint32_t {
        if (y < 8) return kOpaqueRed;
        return x < 8 ? 0x80FF0000u : 0x000000FFu;
    });
    dialog_drive::WindowPicture box;
    ASSERT_TRUE(Run([&](HWND dialog) { box = dialog_drive::PictureOf(GetDlgItem(dialog, kTabPictureBox)); },
                    IDCANCEL, configured, configured));
    ASSERT_GT(box.width, configured);
    const int left = (box.width - configured) / 2, top = (box.height - configured) / 2;
    EXPECT_EQ(box.At(left, top), 0xFF0000u);
    EXPECT_EQ(box.At(left + own - 1, top + 7), 0xFF0000u);
    // Red over white at half opacity: (0 x 128 + 255 x 127) / 255.
    EXPECT_EQ(box.At(left + 3, top + 12), 0xFF7F7Fu);
    // Transparent pixels show the white below, not their own blue.
    EXPECT_EQ(box.At(left + 12, top + 12), kWhite);
    // Nothing beyond the picture's own size.
    EXPECT_EQ(box.At(left + own, top + 3), kWhite);
    EXPECT_EQ(box.At(left + 3, top + own), kWhite);
    EXPECT_EQ(box.At(left - 1, top), kWhite);
    EXPECT_EQ(box.At(left, top - 1), kWhite);
    // The middle of the box is the picture's bottom-right corner, not its own middle.
    EXPECT_EQ(box.At(box.width / 2, box.height / 2), kWhite);
}

TEST_F(TabEditorTest, PickedPngReplacesThePictureAtTheConfiguredSize) {
    const std::wstring png = WritePng(L"green.png", 8, 8, kOpaqueGreen);
    tab_->image = SolidPicture(20, 12, kOpaqueRed);
    status_.ImageSC = L"C:\\";
    dialog_drive::FileDialogSeen seen;
    dialog_drive::WindowPicture box;
    ASSERT_TRUE(Run(
        [&](HWND dialog) {
            dialog_drive::Click(dialog, kTabButtonBrowse);
            seen = dialog_drive::PickInFileDialog(dialog, png);
            box = dialog_drive::PictureOf(GetDlgItem(dialog, kTabPictureBox));
        },
        IDOK, 24, 24));
    ASSERT_TRUE(seen.opened);
    // The file dialog opened where the last picture came from.
    EXPECT_NE(seen.folder.find(L"C:\\"), std::wstring::npos) << seen.folder;
    EXPECT_TRUE(result_);
    EXPECT_EQ(status_.ImageSC, folder_.path() + L"\\");
    ASSERT_NE(tab_->image, nullptr);
    EXPECT_EQ(tab_->image->width, 24);
    EXPECT_EQ(tab_->image->height, 24);
    EXPECT_EQ(PixelOf(tab_->image, 12, 12), kOpaqueGreen);
    ASSERT_GT(box.width, 24);
    EXPECT_EQ(box.At(box.width / 2, box.height / 2), kOpaqueGreen & 0xFFFFFF);
}

// The picture types in their order, the first one chosen at the start; an
// empty pattern ("*.tga;") adds nothing.
TEST_F(TabEditorTest, TheFileDialogOffersThePictureTypes) {
    std::wstring first;
    std::vector<std::wstring> offered;
    ASSERT_TRUE(Run(
        [&](HWND dialog) {
            dialog_drive::Click(dialog, kTabButtonBrowse);
            HWND files = dialog_drive::WaitForDialog(FileDialogIds::kClassName, FileDialogIds::kEditFileName);
            if (!files) return;
            dialog_drive::Settle(files);
            first = dialog_drive::ControlText(files, FileDialogIds::kTextFilter);
            offered = dialog_drive::OfferedFilters(files);
            dialog_drive::PressKey(files, IDCANCEL);
            dialog_drive::WaitGone(files);
            dialog_drive::Settle(dialog);
        },
        IDCANCEL));
    const std::vector<std::wstring> expected = {
        L"All supported (*.tga;*.png;*.bmp;*.gif;*.jpg;*.jpeg;*.ico)",
        L"TGA (*.tga)",
        L"PNG (*.png)",
        L"ICO (*.ico)",
        L"BMP (*.bmp)",
        L"GIF (*.gif)",
        L"JPEG (*.jpg;*.jpeg)",
    };
    EXPECT_EQ(first, expected[0]);
    EXPECT_EQ(offered, expected);
}

TEST_F(TabEditorTest, PickedFolderIsKeptWhenTheDialogIsCancelled) {
    const std::wstring png = WritePng(L"green.png", 8, 8, kOpaqueGreen);
    tab_->image = SolidPicture(32, 32, kOpaqueRed);
    const DIB* original = tab_->image;
    const std::vector<uint8_t> pixels = PixelBytes(original);
    status_.ImageSC = L"C:\\";
    dialog_drive::WindowPicture box;
    ASSERT_TRUE(Run(
        [&](HWND dialog) {
            dialog_drive::Click(dialog, kTabButtonBrowse);
            dialog_drive::PickInFileDialog(dialog, png);
            box = dialog_drive::PictureOf(GetDlgItem(dialog, kTabPictureBox));
        },
        IDCANCEL));
    EXPECT_FALSE(result_);
    EXPECT_EQ(status_.ImageSC, folder_.path() + L"\\");
    EXPECT_EQ(tab_->image, original);
    EXPECT_EQ(PixelBytes(tab_->image), pixels);
    // While open it showed the loaded picture.
    EXPECT_EQ(box.At(box.width / 2, box.height / 2), kOpaqueGreen & 0xFFFFFF);
}

TEST_F(TabEditorTest, FileThatGivesNoPictureKeepsTheWorkingPicture) {
    TempFolder other;
    const std::wstring damaged = other.File(L"damaged.png");
    const std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 1, 2};
    WriteBytes(damaged, bytes);
    tab_->image = SolidPicture(32, 32, kOpaqueRed);
    const std::vector<uint8_t> pixels = PixelBytes(tab_->image);
    dialog_drive::FileDialogSeen seen;
    dialog_drive::WindowPicture box;
    ASSERT_TRUE(Run(
        [&](HWND dialog) {
            dialog_drive::Click(dialog, kTabButtonBrowse);
            seen = dialog_drive::PickInFileDialog(dialog, damaged);
            box = dialog_drive::PictureOf(GetDlgItem(dialog, kTabPictureBox));
        },
        IDOK));
    ASSERT_TRUE(seen.opened);
    EXPECT_TRUE(result_);
    EXPECT_EQ(status_.ImageSC, other.path() + L"\\");
    ASSERT_NE(tab_->image, nullptr);
    EXPECT_EQ(PixelBytes(tab_->image), pixels);
    EXPECT_EQ(box.At(box.width / 2, box.height / 2), 0xFF0000u);
}

TEST_F(TabEditorTest, CancelledFileDialogChangesNothing) {
    tab_->image = SolidPicture(32, 32, kOpaqueRed);
    const std::vector<uint8_t> pixels = PixelBytes(tab_->image);
    status_.ImageSC = L"C:\\";
    ASSERT_TRUE(Run(
        [&](HWND dialog) {
            dialog_drive::Click(dialog, kTabButtonBrowse);
            dialog_drive::PickInFileDialog(dialog, L"");
        },
        IDOK));
    EXPECT_EQ(status_.ImageSC, L"C:\\");
    EXPECT_EQ(PixelBytes(tab_->image), pixels);
}

// The texts come from the current tables at each opening; the rows fit the
// screen: the caption box reaches across the row after its whole label,
// which the dialog paints (it is no window),
// the picture box is the picture plus the border, the two buttons lie to
// its right, and nothing reaches under the soft keys or off the screen.
TEST_F(TabEditorTest, TextsAndRowsFitTheScreen) {
    TLocaleRec saved = Locale().texts;
    Locale().texts.text[28] = L"Auf dem Heute-Bildschirm zeigen";
    Locale().texts.text[29] = L"Beschriftung";
    struct Seen {
        std::wstring title, check, label;
        RECT client{}, check_{}, labelRect{}, edit{}, box{}, browse{}, remove{};
        int labelTextWidth = 0, checkTextWidth = 0;  // in each one's own font
        int paintedTexts = 0, labelInk = 0;
        bool labelWindow = true;
        RECT barRect{};
    } seen;
    const int pictureW = 40, pictureH = 26;
    ASSERT_TRUE(Run(
        [&](HWND dialog) {
            seen.title = dialog_drive::WindowTitle(dialog);
            seen.check = dialog_drive::ControlText(dialog, kTabCheckShow);
            const PaintedLabel label = LabelOf(dialog);
            seen.label = label.text;
            seen.labelRect = label.cell;
            seen.labelTextWidth = label.textWidth;
            seen.paintedTexts = label.count;
            seen.labelInk = label.inked;
            seen.labelWindow = GetDlgItem(dialog, kTabTextCaptionLabel) != nullptr;
            GetClientRect(dialog, &seen.client);
            seen.check_ = dialog_drive::ControlRect(dialog, kTabCheckShow);
            seen.edit = dialog_drive::ControlRect(dialog, kTabEditCaption);
            seen.box = dialog_drive::ControlRect(dialog, kTabPictureBox);
            seen.browse = dialog_drive::ControlRect(dialog, kTabButtonBrowse);
            seen.remove = dialog_drive::ControlRect(dialog, kTabButtonRemove);
            const auto textWidth = [](HWND control, const std::wstring& text) {
                HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
                HDC dc = GetDC(control);
                HGDIOBJ old = SelectObject(dc, font);
                SIZE size = {};
                GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
                SelectObject(dc, old);
                ReleaseDC(control, dc);
                return static_cast<int>(size.cx);
            };
            seen.checkTextWidth = textWidth(GetDlgItem(dialog, kTabCheckShow), seen.check);
            // The soft-key bar is the child that is none of the dialog's controls.
            for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                if (GetDlgCtrlID(child) < kTabCheckShow || GetDlgCtrlID(child) > kTabButtonRemove) {
                    GetWindowRect(child, &seen.barRect);
                    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&seen.barRect), 2);
                }
        },
        IDCANCEL, pictureW, pictureH));
    Locale().texts = saved;

    EXPECT_EQ(seen.title, L"qopLauncher");
    EXPECT_EQ(seen.check, L"Auf dem Heute-Bildschirm zeigen");
    EXPECT_EQ(seen.label, L"Beschriftung: ");
    EXPECT_EQ(seen.paintedTexts, 1);
    EXPECT_FALSE(seen.labelWindow);
    EXPECT_GT(seen.labelInk, 0) << "the label is on the screen";
    // Rows of 19 units; "near the right edge" is within 10 units of it.
    const int rowHeight = AtDensity(19, 38);
    const int nearTheEdge = AtDensity(10, 20);
    EXPECT_EQ(seen.check_.bottom - seen.check_.top, rowHeight);
    EXPECT_EQ(seen.edit.bottom - seen.edit.top, rowHeight);
    // The check box's text and the label are not cut: the check box has
    // room for its text beside a square mark as high as the row, and
    // reaches across its row.
    ASSERT_GT(seen.checkTextWidth, 0);
    EXPECT_GE(seen.check_.right - seen.check_.left, rowHeight + seen.checkTextWidth);
    EXPECT_GT(seen.check_.right, seen.client.right - nearTheEdge);
    EXPECT_GE(seen.labelRect.right - seen.labelRect.left, seen.labelTextWidth);
    EXPECT_EQ(seen.labelRect.left, AtDensity(4, 8));
    EXPECT_EQ(seen.labelRect.top, seen.edit.top);
    EXPECT_EQ(seen.labelRect.bottom, seen.edit.bottom);
    // The caption box follows its label and fills the row.
    EXPECT_GE(seen.edit.left, seen.labelRect.right);
    EXPECT_LE(seen.edit.right, seen.client.right);
    EXPECT_GT(seen.edit.right, seen.client.right - nearTheEdge);
    // Rows top to bottom, apart.
    EXPECT_LE(seen.check_.bottom, seen.edit.top);
    EXPECT_LE(seen.edit.bottom, seen.box.top);
    // The picture box: the picture (40 x 26 pixels whatever the density)
    // plus 20 units.
    EXPECT_EQ(seen.box.right - seen.box.left, AtDensity(60, 80));
    EXPECT_EQ(seen.box.bottom - seen.box.top, AtDensity(46, 66));
    // The buttons, 35 x 19 units, side by side at the top of the row, right of the box.
    for (const RECT& button : {seen.browse, seen.remove}) {
        EXPECT_EQ(button.right - button.left, AtDensity(35, 70));
        EXPECT_EQ(button.bottom - button.top, rowHeight);
        EXPECT_EQ(button.top, seen.box.top);
        EXPECT_GE(button.left, seen.box.right);
        EXPECT_LE(button.right, seen.client.right);
    }
    EXPECT_GE(seen.remove.left, seen.browse.right);
    // All above the soft-key bar.
    ASSERT_GT(seen.barRect.bottom, seen.barRect.top);
    EXPECT_EQ(seen.barRect.bottom, seen.client.bottom);
    EXPECT_LE(seen.box.bottom, seen.barRect.top);
}

// The soft keys, the check box and the caption label take the interface
// texts of each opening: a language changed between two openings shows at
// the second, whose label is as wide as its new text.
TEST_F(TabEditorTest, ALanguageChangeShowsAtTheNextOpening) {
    struct Seen {
        std::wstring left, right, check, label;
        int labelWidth = 0;
        int editLeft = 0;
    };
    const auto look = [](Seen& seen) {
        return [&seen](HWND dialog) {
            HWND bar = SHFindMenuBar(dialog);
            wchar_t text[64] = {};
            SHGetSoftKeyText(bar, SHMB_LEFT_KEY, text, 64);
            seen.left = text;
            SHGetSoftKeyText(bar, SHMB_RIGHT_KEY, text, 64);
            seen.right = text;
            seen.check = dialog_drive::ControlText(dialog, kTabCheckShow);
            const PaintedLabel label = LabelOf(dialog);
            seen.label = label.text;
            seen.labelWidth = label.cell.right - label.cell.left;
            seen.editLeft = dialog_drive::ControlRect(dialog, kTabEditCaption).left;
        };
    };
    const TLocaleRec saved = Locale().texts;
    Locale().texts.text[0] = L"Gut";
    Locale().texts.text[1] = L"Nein";
    Locale().texts.text[28] = L"Zeigen";
    Locale().texts.text[29] = L"Name";
    Seen first, second;
    const bool shownFirst = Run(look(first), IDCANCEL);
    Locale().texts.text[0] = L"Fertig";
    Locale().texts.text[1] = L"Abbrechen";
    Locale().texts.text[28] = L"Auf dem Heute-Bildschirm";
    Locale().texts.text[29] = L"Beschriftung des Reiters";
    const bool shownSecond = Run(look(second), IDCANCEL);
    Locale().texts = saved;
    ASSERT_TRUE(shownFirst);
    ASSERT_TRUE(shownSecond);
    EXPECT_EQ(first.left, L"Gut");
    EXPECT_EQ(first.right, L"Nein");
    EXPECT_EQ(first.check, L"Zeigen");
    EXPECT_EQ(first.label, L"Name: ");
    EXPECT_EQ(second.left, L"Fertig");
    EXPECT_EQ(second.right, L"Abbrechen");
    EXPECT_EQ(second.check, L"Auf dem Heute-Bildschirm");
    EXPECT_EQ(second.label, L"Beschriftung des Reiters: ");
    // The longer label pushes the caption box along.
    EXPECT_GT(second.labelWidth, first.labelWidth);
    EXPECT_GE(second.editLeft, first.editLeft + (second.labelWidth - first.labelWidth));
}

// A picture about as wide as the screen leaves no room beside its box: the
// buttons stay on the screen, side by side at the top of the row.
TEST_F(TabEditorTest, ButtonsStayOnTheScreenBesideAWidePicture) {
    const int wide = std::min(255, GetSystemMetrics(SM_CXSCREEN) - 10);
    RECT client{}, box{}, browse{}, remove{};
    ASSERT_TRUE(Run(
        [&](HWND dialog) {
            GetClientRect(dialog, &client);
            box = dialog_drive::ControlRect(dialog, kTabPictureBox);
            browse = dialog_drive::ControlRect(dialog, kTabButtonBrowse);
            remove = dialog_drive::ControlRect(dialog, kTabButtonRemove);
        },
        IDCANCEL, wide, 32));
    EXPECT_EQ(box.right - box.left, wide + AtDensity(20, 40));
    for (const RECT& button : {browse, remove}) {
        EXPECT_GE(button.left, 0);
        EXPECT_LE(button.right, client.right);
        EXPECT_EQ(button.top, box.top);
    }
    EXPECT_GE(remove.left, browse.right);
}

// Made ahead at idle under the editor's window in front: nothing of the
// dialog comes on the screen, the editor's window keeps the activation,
// and the first opening then shows the dialog over the whole screen.
TEST_F(TabEditorTest, MadeAheadNothingShowsOnTheScreen) {
    // The window an earlier test made goes, as it would with its owner: the
    // next use makes the dialog anew.
    if (HWND earlier = FindWindowW(kTabEditorDialogClass, nullptr)) DestroyWindow(earlier);
    ASSERT_EQ(FindWindowW(kTabEditorDialogClass, nullptr), nullptr);
    HWND editor = CreateWindowExW(0, L"STATIC", L"editor", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(editor, nullptr);
    SetForegroundWindow(editor);
    ASSERT_EQ(GetForegroundWindow(), editor);
    AheadWatch watched(kTabEditorDialogClass);
    ASSERT_TRUE(watched.Watch());
    MakeTabEditorAhead(editor, status_);
    watched.Stop();
    HWND made = FindWindowW(kTabEditorDialogClass, nullptr);
    ASSERT_NE(made, nullptr) << "made ahead";
    EXPECT_FALSE(IsWindowVisible(made));
    EXPECT_EQ(GetForegroundWindow(), editor);
    EXPECT_EQ(watched.activations(), 0);
    const RECT screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                         GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                         GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    for (const RECT& place : watched.shownAt()) {
        RECT both = {};
        EXPECT_FALSE(IntersectRect(&both, &place, &screen)) << "shown at " << place.left << "," << place.top;
    }
    RECT opened = {};
    std::wstring caption;
    DialogDriver driver(
        kTabEditorDialogClass,
        [&](HWND dialog) {
            GetWindowRect(dialog, &opened);
            caption = dialog_drive::ControlText(dialog, kTabEditCaption);
        },
        IDCANCEL, kTabPictureBox);
    SetStr(&tab_->caption, L"Ahead");
    EditTab(editor, status_, tab_, 32, 32);
    driver.Join();
    EXPECT_TRUE(driver.found());
    EXPECT_EQ(opened.left, screen.left);
    EXPECT_EQ(opened.top, screen.top);
    EXPECT_EQ(caption, L"Ahead");
    // The dialog goes with its owner.
    DestroyWindow(editor);
}

// The main window's Tabs commands and the preview's double tap.
class TabCommandsTest : public preview_test::PreviewTest {
  protected:
    // Runs `open` while a user sets the caption box to `caption` (when not
    // empty) and presses `key`; false when the tab editor never showed. The
    // picture box's size is kept.
    bool WithEditor(const std::function<void()>& open, const std::wstring& caption, int key) {
        DialogDriver driver(
            kTabEditorDialogClass,
            [&](HWND dialog) {
                if (!caption.empty()) dialog_drive::SetControlText(dialog, kTabEditCaption, caption);
                box_ = dialog_drive::ControlRect(dialog, kTabPictureBox);
            },
            key, kTabPictureBox);
        open();
        driver.Join();
        mainwindow_test::Pump();
        return driver.found();
    }

    // Tabs "T0" to "T<count - 1>"; the launcher's own first tab is named too.
    void MakeNamedTabs(int count) {
        MakeTabs(count);
        SetStr(&launcher()->params->tabs[0]->caption, L"T0");
    }

    RECT box_ = {};
};

TEST_F(TabCommandsTest, AddInsertsAfterTheActiveTabAndActivatesIt) {
    Open();
    MakeNamedTabs(3);
    Launcher_SetTabActive(1);
    Launcher* l = launcher();
    const Tab* before[3] = {l->params->tabs[0], l->params->tabs[1], l->params->tabs[2]};
    ASSERT_TRUE(WithEditor([&] { Command(kCmdTabAdd); }, L"Fresh", IDOK));
    ASSERT_EQ(l->params->tabCount, 4);
    EXPECT_EQ(l->params->tabs[0], before[0]);
    EXPECT_EQ(l->params->tabs[1], before[1]);
    EXPECT_STREQ(l->params->tabs[2]->caption, L"Fresh");
    EXPECT_EQ(l->params->tabs[3], before[2]);
    EXPECT_EQ(l->activeTab, 2);
    EXPECT_TRUE(form()->modified());
    // The editor made the picture box for the launcher's tab picture size,
    // plus 20 units each way.
    EXPECT_EQ(box_.right - box_.left, l->params->tabIconWidth + AtDensity(20, 40));
    EXPECT_EQ(box_.bottom - box_.top, l->params->tabIconHeight + AtDensity(20, 40));
}

TEST_F(TabCommandsTest, AddOnTheLastTabAppends) {
    Open();
    MakeNamedTabs(2);
    Launcher_SetTabActive(1);
    Launcher* l = launcher();
    ASSERT_TRUE(WithEditor([&] { Command(kCmdTabAdd); }, L"Last", IDOK));
    ASSERT_EQ(l->params->tabCount, 3);
    EXPECT_STREQ(l->params->tabs[2]->caption, L"Last");
    EXPECT_EQ(l->activeTab, 2);
}

TEST_F(TabCommandsTest, CancelledAddAddsNothing) {
    Open();
    MakeNamedTabs(2);
    Launcher* l = launcher();
    const int active = l->activeTab;
    ASSERT_TRUE(WithEditor([&] { Command(kCmdTabAdd); }, L"Never", IDCANCEL));
    EXPECT_EQ(l->params->tabCount, 2);
    EXPECT_EQ(l->activeTab, active);
    EXPECT_FALSE(form()->modified());
}

TEST_F(TabCommandsTest, AddClearsTheSelectionOfTheTabLeft) {
    Open();
    MakeNamedTabs(2);
    Item* item = AddItemAt(0, 0, 0);
    const POINT middle = Middle(item);
    Press(middle.x, middle.y);
    Release(middle.x, middle.y);
    mainwindow_test::Pump();
    ASSERT_EQ(launcher()->editorSelection, item);
    ASSERT_TRUE(form()->toolPanel().ButtonEnabled(kCmdItemDelete));
    ASSERT_TRUE(WithEditor([&] { Command(kCmdTabAdd); }, L"New", IDOK));
    EXPECT_EQ(launcher()->activeTab, 1);
    EXPECT_EQ(launcher()->editorSelection, nullptr);
    EXPECT_FALSE(form()->toolPanel().ButtonEnabled(kCmdItemDelete));
}

TEST_F(TabCommandsTest, EditChangesTheActiveTab) {
    Open();
    MakeNamedTabs(3);
    Launcher_SetTabActive(1);
    Launcher* l = launcher();
    ASSERT_TRUE(WithEditor([&] { Command(kCmdTabEdit); }, L"Renamed", IDCANCEL));
    EXPECT_STREQ(l->params->tabs[1]->caption, L"T1");
    EXPECT_FALSE(form()->modified());

    ASSERT_TRUE(WithEditor([&] { Command(kCmdTabEdit); }, L"Renamed", IDOK));
    EXPECT_EQ(l->params->tabCount, 3);
    EXPECT_STREQ(l->params->tabs[0]->caption, L"T0");
    EXPECT_STREQ(l->params->tabs[1]->caption, L"Renamed");
    EXPECT_STREQ(l->params->tabs[2]->caption, L"T2");
    EXPECT_EQ(l->activeTab, 1);
    EXPECT_TRUE(form()->modified());
}

// A picture picked for the active tab shows in the preview's tab strip at
// once: the strip is laid out and drawn again.
TEST_F(TabCommandsTest, PictureChosenInEditShowsInThePreview) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    TempFolder folder;
    const std::wstring png = folder.File(L"green.png");
    ASSERT_TRUE(WriteWicFile(png.c_str(), GUID_ContainerFormatPng, 8, 8, std::vector<uint32_t>(64, kOpaqueGreen),
                             WicPixels::Bgra32));
    Open();
    MakeNamedTabs(2);
    Launcher_SetTabActive(1);
    mainwindow_test::Pump();
    const auto greenPixels = [this] {
        const std::vector<uint8_t> pixels = Pixels();
        int count = 0;
        for (size_t i = 0; i + 2 < pixels.size(); i += 3)
            count += pixels[i] == 0x00 && pixels[i + 1] == 0xC0 && pixels[i + 2] == 0x00;
        return count;
    };
    ASSERT_EQ(greenPixels(), 0);
    DialogDriver driver(
        kTabEditorDialogClass,
        [&](HWND dialog) {
            dialog_drive::Click(dialog, kTabButtonBrowse);
            dialog_drive::PickInFileDialog(dialog, png);
        },
        IDOK, kTabPictureBox);
    Command(kCmdTabEdit);
    driver.Join();
    mainwindow_test::Pump(100);
    ASSERT_NE(launcher()->params->tabs[1]->image, nullptr);
    EXPECT_GT(greenPixels(), launcher()->params->tabIconWidth * launcher()->params->tabIconHeight / 2);
    EXPECT_TRUE(form()->modified());
    CoUninitialize();
}

// Cancels every tab editor that shows until it is stopped, and tells whether
// one did. A command that opens the editor returns only once the editor has
// gone, and only the watch ends it: stopped after the command, the watch has
// seen every editor the command opened.
class TabEditorWatch {
  public:
    TabEditorWatch()
        : thread_([this] {
              while (!stop_) {
                  if (HWND dialog = dialog_drive::FindDialog(kTabEditorDialogClass)) {
                      seen_ = true;
                      dialog_drive::PressKey(dialog, IDCANCEL);
                      dialog_drive::WaitGone(dialog);
                  }
                  Sleep(10);
              }
          }) {}
    ~TabEditorWatch() { Stop(); }
    TabEditorWatch(const TabEditorWatch&) = delete;
    TabEditorWatch& operator=(const TabEditorWatch&) = delete;
    bool Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return seen_;
    }

  private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> seen_{false};
    std::thread thread_;
};

TEST_F(TabCommandsTest, EditWithoutAValidActiveTabOpensNothing) {
    Open();
    MakeNamedTabs(2);
    Launcher* l = launcher();
    for (int16_t active : {int16_t(-1), int16_t(2), int16_t(200)}) {
        SCOPED_TRACE(active);
        l->activeTab = active;
        TabEditorWatch watch;
        Command(kCmdTabEdit);
        EXPECT_FALSE(watch.Stop()) << "the tab editor opened";
        EXPECT_STREQ(l->params->tabs[0]->caption, L"T0");
        EXPECT_STREQ(l->params->tabs[1]->caption, L"T1");
    }
    // The same watch sees the editor a valid active tab opens.
    l->activeTab = 0;
    TabEditorWatch watch;
    Command(kCmdTabEdit);
    EXPECT_TRUE(watch.Stop());
    EXPECT_FALSE(form()->modified());
}

// A launcher holds at most 255 tabs: Add on a full one keeps it as it was
// and frees the tab it made.
TEST_F(TabCommandsTest, AddOnAFullLauncherKeepsItAsItWas) {
    Open();
    MakeNamedTabs(255);
    Launcher* l = launcher();
    ASSERT_EQ(l->params->tabCount, 255);
    Launcher_SetTabActive(3);
    const Tab* last = l->params->tabs[254];
    EXPECT_TRUE(WithEditor([&] { Command(kCmdTabAdd); }, L"Too many", IDOK));
    EXPECT_EQ(l->params->tabCount, 255);
    EXPECT_EQ(l->params->tabs[254], last);
    for (int i = 0; i < l->params->tabCount; ++i) EXPECT_STRNE(l->params->tabs[i]->caption, L"Too many") << i;
    EXPECT_EQ(l->activeTab, 3);
    EXPECT_FALSE(form()->modified());
}

TEST_F(TabCommandsTest, DoubleTapOnATabEditsThatTab) {
    Open();
    MakeNamedTabs(3);
    Launcher* l = launcher();
    ASSERT_EQ(l->activeTab, 0);
    const POINT tab2 = TabMiddle(2);
    ASSERT_TRUE(WithEditor([&] { DoubleTap(tab2.x, tab2.y); }, L"Tapped", IDOK));
    EXPECT_STREQ(l->params->tabs[2]->caption, L"Tapped");
    EXPECT_STREQ(l->params->tabs[0]->caption, L"T0");
    EXPECT_TRUE(form()->modified());
}

}  // namespace
