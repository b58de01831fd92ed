// The meter editor as the user meets it: the kind list with the storage
// cards, the overlay button, pictures added, replaced, removed and cleared
// through the strip and the file dialog, the live preview text, and meter
// files opened and saved through the menu, damaged or unwritable ones
// included.
#include "SolidPictures.h"
#include "DialogDriver.h"
#include "MainWindowFixture.h"
#include "PreviewFixture.h"
#include "TempFolder.h"
#include "WicFiles.h"

#include "FontButton.h"
#include "FontDialog.h"
#include "Localisation.h"
#include "Settings.h"
#include "dialogs/MeterEditorDialog.h"
#include "dialogs/MeterPreview.h"
#include "dialogs/MeterStrip.h"
#include "widgets/DialogScale.h"

#include "Dib.h"
#include "Meter.h"
#include "MeterValues.h"
#include "Records.h"
#include "Strings.h"
#include "aygshell.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <objbase.h>

#include <functional>
#include <string>
#include <vector>

using namespace dialog_drive;

namespace {

// ---------------------------------------------------------------- fixtures

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00C000, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;

// The emulated device's storage cards: REG_SZ values whose data is the
// card's name, listed while the folder of that name exists below the root.
// The test's own list replaces what was there and is taken away after it.
class Cards {
  public:
    static constexpr const wchar_t* kKey = L"Software\\qopLauncher\\Emulator\\StorageCards";
    Cards() { RegDeleteKeyW(HKEY_CURRENT_USER, kKey); }
    ~Cards() {
        RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
        for (const std::wstring& folder : folders_) RemoveDirectoryW(folder.c_str());
    }
    Cards(const Cards&) = delete;
    Cards& operator=(const Cards&) = delete;

    // Lists `name` and, unless it is the root, makes its folder.
    void Insert(const std::wstring& name) {
        if (!name.empty()) {
            const std::wstring folder = L"C:\\" + name;
            if (CreateDirectoryW(folder.c_str(), nullptr)) folders_.push_back(folder);
        }
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::wstring value = L"Card" + std::to_wstring(++count_);
        RegSetValueExW(key, value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                       static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }

  private:
    std::vector<std::wstring> folders_;
    int count_ = 0;
};

using solid_pictures::SolidPicture;

// A meter file with one solid picture per colour.
void WriteMeterFile(const std::wstring& path, const Meter& design, const std::vector<uint32_t>& colours) {
    std::vector<DIB*> pictures;
    for (uint32_t colour : colours) pictures.push_back(SolidPicture(design.width, design.height, colour));
    ASSERT_TRUE(WriteMeter(path.c_str(), &design));
    ASSERT_TRUE(WriteMeterImages(path.c_str(), pictures.data(), static_cast<int32_t>(pictures.size())));
    for (DIB* picture : pictures) FreeDIB(picture);
}

std::vector<uint8_t> Bytes(const std::wstring& path) {
    std::vector<uint8_t> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    const DWORD size = GetFileSize(file, nullptr);
    bytes.resize(size);
    DWORD read = 0;
    if (size) ReadFile(file, bytes.data(), size, &read, nullptr);
    bytes.resize(read);
    CloseHandle(file);
    return bytes;
}

void PutBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    if (!bytes.empty()) WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// --- what the driver's thread does in the dialog

HWND Strip(HWND dialog) { return GetDlgItem(dialog, kMeterStrip); }
HWND Button(HWND dialog, int index) { return GetDlgItem(Strip(dialog), MeterStrip::kFirstButton + index); }

int PictureCount(HWND dialog) {
    int count = 0;
    while (Button(dialog, count)) ++count;
    return count;
}

// The colour in the middle of each picture button, 0x00RRGGBB.
std::vector<uint32_t> StripColours(HWND dialog) {
    std::vector<uint32_t> colours;
    for (int i = 0; HWND button = Button(dialog, i); ++i) {
        const WindowPicture picture = PictureOf(button);
        colours.push_back(picture.At(picture.width / 2, picture.height / 2));
    }
    return colours;
}

// A posted command: the menu's and the tool bar's open windows.
void Command(HWND dialog, int command) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(command, 0), 0); }
// A command that opens no window, handled before this returns.
void CommandNow(HWND dialog, int command) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(command, 0), 0); }

// A tap on a picture: the button takes the focus, which selects it.
void TapPicture(HWND dialog, int index) {
    HWND button = Button(dialog, index);
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    Settle(dialog);
}

void DoubleTapPicture(HWND dialog, int index) {
    HWND button = Button(dialog, index);
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    PostMessageW(button, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
    PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

void Choose(HWND dialog, int id, int index) {
    HWND list = GetDlgItem(dialog, id);
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

int Chosen(HWND dialog, int id) {
    return static_cast<int>(SendMessageW(GetDlgItem(dialog, id), CB_GETCURSEL, 0, 0));
}

std::vector<std::wstring> Choices(HWND dialog, int id) {
    std::vector<std::wstring> texts;
    HWND list = GetDlgItem(dialog, id);
    const int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[512] = {};
        if (SendMessageW(list, CB_GETLBTEXTLEN, i, 0) < 511) SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

void Check(HWND dialog, int id, bool on) {
    SetChecked(dialog, id, on);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Replaces a number box's text as typing does (each change is reported).
void TypeNumber(HWND dialog, int id, const std::wstring& text) {
    HWND edit = GetDlgItem(dialog, id);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_CLEAR, 0, 0);
    for (wchar_t c : text) SendMessageW(edit, WM_CHAR, c, 0);
}

bool OverlayShown(HWND dialog) {
    return SendMessageW(GetDlgItem(dialog, kMeterToolBar), TB_ISBUTTONHIDDEN, kMeterCmdOverlay, 0) == 0;
}

// Opens or saves through the menu and the file dialog; the path given as
// typed into the file name box.
FileDialogSeen OpenFile(HWND dialog, const std::wstring& path) {
    Command(dialog, kMeterCmdOpen);
    return PickInFileDialog(dialog, path);
}
FileDialogSeen SaveFile(HWND dialog, const std::wstring& path) {
    Command(dialog, kMeterCmdSave);
    return PickInFileDialog(dialog, path);
}
FileDialogSeen AddPicture(HWND dialog, const std::wstring& path) {
    Command(dialog, kMeterCmdAdd);
    return PickInFileDialog(dialog, path);
}

class MeterEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        status_.Meter = folder_.path() + L"\\";
        status_.ImageM = folder_.path() + L"\\";
        status_.MeterW = 16;
        status_.MeterH = 16;
    }
    void TearDown() override { CoUninitialize(); }

    // Opens the editor, runs `steps` in it, then presses "Close".
    void Run(std::function<void(HWND)> steps) {
        DialogDriver driver(kMeterEditorDialogClass, std::move(steps), IDCANCEL, kMeterStrip);
        EditMeters(nullptr, status_);
        driver.Join();
        EXPECT_TRUE(driver.found());
        EXPECT_EQ(FindDialog(kMeterEditorDialogClass), nullptr);
    }

    std::wstring Png(const std::wstring& name, uint32_t argb, int size = 8) {
        const std::wstring path = folder_.File(name);
        EXPECT_TRUE(WriteWicFile(path.c_str(), GUID_ContainerFormatPng, size, size,
                                 std::vector<uint32_t>(static_cast<size_t>(size) * size, argb), WicPixels::Bgra32));
        return path;
    }

    // A design with the given kind and card, 16 x 16, no text.
    static Meter Design(uint8_t kind, const wchar_t* card = nullptr) {
        Meter meter = {};
        meter.kind = kind;
        meter.width = 16;
        meter.height = 16;
        meter.flags = 1;
        meter.path = const_cast<wchar_t*>(card);
        meter.fontName = const_cast<wchar_t*>(L"Tahoma");
        meter.fontSize = 9.0f;
        return meter;
    }

    TempFolder folder_;
    TStatus status_;
    Cards cards_;
};

uint32_t Rgb(uint32_t argb) { return argb & 0xFFFFFF; }

// ---------------------------------------------------------------- layout

// Every control lies inside the screen and is not empty, in every shipped
// language (their labels are of other lengths), the arrows of the number
// boxes included.
TEST_F(MeterEditorTest, EveryControlFitsTheScreenInEveryLanguage) {
    const int ids[] = {kMeterStrip,           kMeterToolBar,          kMeterEditWidth,        kMeterEditWidth + 1,
                       kMeterEditHeight,      kMeterEditHeight + 1,   kMeterComboKind,        kMeterComboDisplay,
                       kMeterComboAlign,      kMeterEditMarginLeft,   kMeterEditMarginRight,  kMeterEditMarginTop,
                       kMeterEditMarginBottom, kMeterEditMarginBottom + 1, kMeterCheckRemainder, kMeterFontButton,
                       kMeterTextDisplayLabel, kMeterTextIndentsLabel, kMeterGroupText};
    for (const wchar_t* language : {L"", L"Deutsch.1031", L"Russkiy.1049"}) {
        SCOPED_TRACE(language[0] ? language : L"English");
        LoadLanguage(Locale(), ProgramFolder() + L"Lang\\", language);
        RECT client = {};
        std::vector<std::pair<int, RECT>> rects;
        Run([&](HWND d) {
            GetClientRect(d, &client);
            for (int id : ids) rects.push_back({id, ControlRect(d, id)});
        });
        for (const auto& [id, rect] : rects) {
            SCOPED_TRACE(id);
            EXPECT_GT(rect.right, rect.left);
            EXPECT_GE(rect.left, 0);
            EXPECT_LE(rect.right, client.right);
        }
    }
    LoadLanguage(Locale(), ProgramFolder() + L"Lang\\", L"");
}

// ---------------------------------------------------------------- kinds

TEST_F(MeterEditorTest, TheKindListHasTheFixedKindsAndOneEntryPerCard) {
    struct Case {
        std::vector<std::wstring> cards;
        std::vector<std::wstring> expected;
    };
    const std::wstring sd = L"MeterTest SD " + std::to_wstring(GetCurrentProcessId());
    const std::vector<Case> cases = {
        {{}, {L"Battery", L"Backup battery", L"Memory"}},
        {{L""}, {L"Battery", L"Backup battery", L"Memory", L"Internal Card"}},
        {{sd, L""}, {L"Battery", L"Backup battery", L"Memory", sd, L"Internal Card"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.size());
        Cards cards;
        for (const std::wstring& card : c.cards) cards.Insert(card);
        std::vector<std::wstring> shown;
        Run([&](HWND d) { shown = Choices(d, kMeterComboKind); });
        EXPECT_EQ(shown, c.expected);
    }
}

TEST_F(MeterEditorTest, TheOverlayButtonShowsOnlyForBatteries) {
    cards_.Insert(L"");
    std::vector<bool> shown;
    Run([&](HWND d) {
        for (int entry = 0; entry < 4; ++entry) {
            Choose(d, kMeterComboKind, entry);
            shown.push_back(OverlayShown(d));
        }
    });
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false}));
}

TEST_F(MeterEditorTest, AnInternalCardMeterStoresInternalCard) {
    cards_.Insert(L"");
    const std::wstring path = folder_.File(L"internal.mlm");
    Run([&](HWND d) {
        Choose(d, kMeterComboKind, 3);
        SaveFile(d, path);
    });
    Meter* meter = ReadMeter(path.c_str());
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->kind, 3);
    EXPECT_EQ(std::wstring(meter->path ? meter->path : L""), L"Internal Card");
    FreeMeter(meter);
}

// A storage meter of a card that is not inserted selects no kind; saving
// then is refused with our message and writes nothing.
TEST_F(MeterEditorTest, AMeterOfAnAbsentCardSelectsNoKindAndIsNotSavedWithoutOne) {
    const std::wstring absent = folder_.File(L"absent.mlm");
    WriteMeterFile(absent, Design(3, L"NoSuchCard"), {kRed, kGreen});
    const std::wstring target = folder_.File(L"refused.mlm");
    int kind = 0;
    bool overlay = true;
    mainwindow_test::BoxAnswerer answers({IDOK});
    Run([&](HWND d) {
        OpenFile(d, absent);
        kind = Chosen(d, kMeterComboKind);
        overlay = OverlayShown(d);
        SaveFile(d, target);
    });
    EXPECT_EQ(kind, -1);
    EXPECT_FALSE(overlay);
    EXPECT_EQ(GetFileAttributesW(target.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(answers.texts(), std::vector<std::wstring>{LocaleText(kTextMeterNoKind)});
}

// The left soft key opens the menu, the right one closes the editor.
TEST_F(MeterEditorTest, TheSoftKeysReadMenuAndClose) {
    std::wstring left, right;
    Run([&](HWND d) {
        HWND bar = SHFindMenuBar(d);
        wchar_t text[64] = {};
        SHGetSoftKeyText(bar, SHMB_LEFT_KEY, text, 64);
        left = text;
        SHGetSoftKeyText(bar, SHMB_RIGHT_KEY, text, 64);
        right = text;
    });
    const std::vector<std::wstring> parts = ListParts(LocaleText(11));
    ASSERT_GE(parts.size(), 2u);
    EXPECT_EQ(left, parts[0]);
    EXPECT_EQ(right, parts[1]);
}

// ---------------------------------------------------------------- preview

TEST_F(MeterEditorTest, PercentWithRemainderOnMemoryPreviewsTheFreeShare) {
    const std::wstring path = folder_.File(L"memory.mlm");
    Meter design = Design(2);
    design.width = 48;
    design.height = 24;
    WriteMeterFile(path, design, {kBlue, kBlue});
    WindowPicture shown, plain;
    std::wstring before, after;
    auto expected = [] {
        MEMORYSTATUS memory = {};
        memory.dwLength = sizeof(memory);
        GlobalMemoryStatus(&memory);
        return std::to_wstring(100 - memory.dwMemoryLoad) + L"%";
    };
    Run([&](HWND d) {
        OpenFile(d, path);
        plain = PictureOf(Button(d, 1));
        before = expected();
        Choose(d, kMeterComboDisplay, kMeterShowPercent);
        Check(d, kMeterCheckRemainder, true);
        Settle(d);
        shown = PictureOf(Button(d, 1));
        after = expected();
    });
    ASSERT_GT(shown.width, 0);
    EXPECT_NE(shown.pixels, plain.pixels) << "no text drawn";

    // The same picture drawn with the text the dialog should have measured.
    MeterSettings settings;
    settings.kind = 2;
    settings.display = kMeterShowPercent;
    settings.remainder = true;
    settings.font.face = L"Tahoma";
    settings.font.pixelHeight = RoundHalfEven(9.0 * ScreenScale().x * 96 / 72);
    DIB* picture = SolidPicture(48, 24, kBlue);
    DIB* work = NewDIB(48, 24, 24);
    HFONT font = MakeMeterPreviewFont(settings.font);
    bool matched = false;
    for (const std::wstring& text : {before, after}) {
        DrawMeterPreview(work, picture, nullptr, text, font, settings, false, std::max(1, RoundHalfEven(ScreenScale().x)));
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 48; ++x) {
                const uint8_t* p = ScanLine(work, y, ScanLineSize(work)) + x * 3;
                pixels.push_back(static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0]);
            }
        matched = matched || pixels == shown.pixels;
    }
    EXPECT_TRUE(matched) << "expected the text " << std::string(before.begin(), before.end());
    DeleteObject(font);
    FreeDIB(work);
    FreeDIB(picture);
}

// ---------------------------------------------------------------- the strip

TEST_F(MeterEditorTest, PicturesGoAfterTheSelectedOneAndAreReplacedRemovedAndCleared) {
    const std::wstring red = Png(L"red.png", kRed), green = Png(L"green.png", kGreen), blue = Png(L"blue.png", kBlue),
                       yellow = Png(L"yellow.png", kYellow);
    std::vector<std::vector<uint32_t>> steps;
    std::vector<int> counts;
    Run([&](HWND d) {
        AddPicture(d, red);
        AddPicture(d, green);  // after red, the new one selected
        steps.push_back(StripColours(d));
        TapPicture(d, 0);
        AddPicture(d, blue);  // between red and green
        steps.push_back(StripColours(d));
        DoubleTapPicture(d, 2);
        PickInFileDialog(d, yellow);  // green replaced
        steps.push_back(StripColours(d));
        TapPicture(d, 1);
        CommandNow(d, kMeterCmdRemove);
        steps.push_back(StripColours(d));
        CommandNow(d, kMeterCmdClear);
        counts.push_back(PictureCount(d));
        AddPicture(d, red);  // none selected after a clear: at the front
        counts.push_back(PictureCount(d));
    });
    const std::vector<std::vector<uint32_t>> expected = {
        {Rgb(kRed), Rgb(kGreen)},
        {Rgb(kRed), Rgb(kBlue), Rgb(kGreen)},
        {Rgb(kRed), Rgb(kBlue), Rgb(kYellow)},
        {Rgb(kRed), Rgb(kYellow)},
    };
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(counts, (std::vector<int>{0, 1}));
    EXPECT_EQ(status_.ImageM, folder_.path() + L"\\");
}

TEST_F(MeterEditorTest, AFullStripTakesNoMorePictures) {
    const std::wstring path = folder_.File(L"full.mlm");
    Meter design = Design(0);
    design.width = 4;
    design.height = 4;
    WriteMeterFile(path, design, std::vector<uint32_t>(255, kGreen));
    const std::wstring red = Png(L"red.png", kRed);
    int before = 0, after = 0;
    bool asked = true;
    Run([&](HWND d) {
        OpenFile(d, path);
        before = PictureCount(d);
        Command(d, kMeterCmdAdd);
        HWND files = WaitForDialog(FileDialogIds::kClassName, FileDialogIds::kEditFileName, 1500);
        asked = files != nullptr;
        if (files) PickInFileDialog(d, red);
        after = PictureCount(d);
    });
    EXPECT_EQ(before, 255);
    EXPECT_FALSE(asked);
    EXPECT_EQ(after, 255);
}

// ---------------------------------------------------------------- sizes

TEST_F(MeterEditorTest, TheSizeBoxesBecomeTheOfferedSizeAndATypedSizeBeyond255IsClamped) {
    struct Case {
        std::wstring width, height;
        int expectedWidth, expectedHeight;
    };
    for (const Case& c : {Case{L"24", L"40", 24, 40}, Case{L"300", L"999", 255, 255}, Case{L"2", L"7", 4, 7}}) {
        SCOPED_TRACE(c.width + L" x " + c.height);
        status_.MeterW = 16;
        status_.MeterH = 16;
        Run([&](HWND d) {
            TypeNumber(d, kMeterEditWidth, c.width);
            TypeNumber(d, kMeterEditHeight, c.height);
        });
        EXPECT_EQ(status_.MeterW, c.expectedWidth);
        EXPECT_EQ(status_.MeterH, c.expectedHeight);
    }
}

// ---------------------------------------------------------------- files

TEST_F(MeterEditorTest, SaveGivesTheFileTheMeterExtension) {
    struct Case {
        std::wstring typed, written;
    };
    for (const Case& c : {Case{L"plain", L"plain.mlm"}, Case{L"other.txt", L"other.mlm"}}) {
        SCOPED_TRACE(c.typed);
        Run([&](HWND d) { SaveFile(d, folder_.File(c.typed)); });
        EXPECT_NE(GetFileAttributesW(folder_.File(c.written).c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetFileAttributesW(folder_.File(c.typed).c_str()), INVALID_FILE_ATTRIBUTES);
        Meter* meter = ReadMeter(folder_.File(c.written).c_str());
        EXPECT_NE(meter, nullptr);
        if (meter) FreeMeter(meter);
    }
    EXPECT_EQ(status_.Meter, folder_.path() + L"\\");
}

// A meter made in the editor from picture files comes back from the file
// with every field and every picture as set.
TEST_F(MeterEditorTest, AMeterMadeInTheEditorReadsBackAsSet) {
    // The font comes from a meter opened first, then cleared of its pictures.
    const std::wstring start = folder_.File(L"start.mlm");
    Meter design = Design(0);
    design.fontName = const_cast<wchar_t*>(L"Courier New");
    design.fontSize = 10.5f;
    design.fontStyle = 3;
    design.textColor = RGB(255, 255, 0);
    design.strokeColor = RGB(0, 0, 128);
    WriteMeterFile(start, design, {kBlue});
    const std::wstring red = Png(L"red.png", kRed, 20), green = Png(L"green.png", kGreen, 12),
                       blue = Png(L"blue.png", kBlue, 5);
    const std::wstring saved = folder_.File(L"made.mlm");
    Run([&](HWND d) {
        OpenFile(d, start);
        CommandNow(d, kMeterCmdClear);
        TypeNumber(d, kMeterEditWidth, L"20");
        TypeNumber(d, kMeterEditHeight, L"12");
        for (const std::wstring& file : {red, green, blue}) AddPicture(d, file);
        Choose(d, kMeterComboKind, 2);
        Choose(d, kMeterComboDisplay, kMeterShowValue);
        Choose(d, kMeterComboAlign, kMeterAlignRight);
        TypeNumber(d, kMeterEditMarginLeft, L"1");
        TypeNumber(d, kMeterEditMarginRight, L"2");
        TypeNumber(d, kMeterEditMarginTop, L"3");
        TypeNumber(d, kMeterEditMarginBottom, L"4");
        Check(d, kMeterCheckRemainder, true);
        // The font dialog: a new size, italic off.
        HWND fontButton = GetDlgItem(d, kMeterFontButton);
        PostMessageW(fontButton, WM_COMMAND, MAKEWPARAM(FontButton::kButtonFont, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(fontButton, FontButton::kButtonFont)));
        HWND fonts = WaitForDialog(FontDialog::kClassName, FontDialog::kEditSize);
        ASSERT_NE(fonts, nullptr);
        Settle(fonts);
        SetControlText(fonts, FontDialog::kEditSize, L"17");
        SetChecked(fonts, FontDialog::kCheckItalic, false);
        PressKey(fonts, IDOK);
        WaitGone(fonts);
        Settle(d);
        SaveFile(d, saved);
    });
    Meter* meter = ReadMeter(saved.c_str());
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->kind, 2);
    EXPECT_EQ(meter->width, 20);
    EXPECT_EQ(meter->height, 12);
    EXPECT_EQ(meter->flags, 2 | 8 | 32);
    EXPECT_EQ(meter->textMargins[0], 1);  // left
    EXPECT_EQ(meter->textMargins[1], 3);  // top
    EXPECT_EQ(meter->textMargins[2], 2);  // right
    EXPECT_EQ(meter->textMargins[3], 4);  // bottom
    EXPECT_EQ(std::wstring(meter->fontName ? meter->fontName : L""), L"Courier New");
    EXPECT_EQ(meter->fontStyle, 1);
    // The size chosen in pixels, stored in points at the screen's density.
    EXPECT_NEAR(meter->fontSize, 17 * 72 / (ScreenScale().y * 96), 1e-4);
    EXPECT_EQ(meter->textColor, RGB(255, 255, 0));
    EXPECT_EQ(meter->strokeColor, RGB(0, 0, 128));
    EXPECT_EQ(std::wstring(meter->path ? meter->path : L""), L"");
    ASSERT_EQ(meter->imageCount, 3);
    const uint32_t colours[3] = {kRed, kGreen, kBlue};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        DIB* picture = ReadMeterImage(saved.c_str(), meter, i);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width, 20);
        EXPECT_EQ(picture->height, 12);
        const uint8_t* p = ScanLine(picture, 6, ScanLineSize(picture)) + 10 * 4;
        EXPECT_EQ(static_cast<uint32_t>(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0], colours[i]);
        FreeDIB(picture);
    }
    FreeMeter(meter);
}

// A file that is no meter file leaves the strip empty and every other
// control as it was.
TEST_F(MeterEditorTest, ADamagedMeterFileEmptiesOnlyTheStrip) {
    const std::wstring good = folder_.File(L"good.mlm");
    Meter design = Design(1);
    design.flags = 4 | 16;
    design.textMargins[0] = 5;
    WriteMeterFile(good, design, {kRed, kGreen, kBlue});
    std::vector<uint8_t> bytes = Bytes(good);
    const std::wstring noMagic = folder_.File(L"nomagic.mlm");
    std::vector<uint8_t> cut = bytes;
    cut.resize(cut.size() - 2);
    PutBytes(noMagic, cut);
    const std::wstring empty = folder_.File(L"empty.mlm");
    PutBytes(empty, {});
    for (const std::wstring& damaged : {noMagic, empty}) {
        SCOPED_TRACE(std::string(damaged.begin(), damaged.end()));
        int count = -1, kind = -2, display = -2, align = -2;
        std::wstring margin;
        Run([&](HWND d) {
            OpenFile(d, good);
            OpenFile(d, damaged);
            count = PictureCount(d);
            kind = Chosen(d, kMeterComboKind);
            display = Chosen(d, kMeterComboDisplay);
            align = Chosen(d, kMeterComboAlign);
            margin = ControlText(d, kMeterEditMarginLeft);
        });
        EXPECT_EQ(count, 0);
        EXPECT_EQ(kind, 1);
        EXPECT_EQ(display, kMeterShowPercent);
        EXPECT_EQ(align, kMeterAlignCenter);
        EXPECT_EQ(margin, L"5");
    }
}

// Mutated meter files opened one after another: the editor stays up and
// shows at most what a byte can count.
TEST_F(MeterEditorTest, MutatedMeterFilesOpenWithoutHarm) {
    const std::wstring good = folder_.File(L"good.mlm");
    WriteMeterFile(good, Design(2), {kRed, kGreen, kBlue});
    const std::vector<uint8_t> bytes = Bytes(good);
    const std::wstring mutant = folder_.File(L"mutant.mlm");
    uint32_t seed = 7;
    bool alive = true;
    Run([&](HWND d) {
        for (int i = 0; i < 40 && alive; ++i) {
            std::vector<uint8_t> copy = bytes;
            for (int e = 0; e < 3; ++e) {
                seed = seed * 1664525u + 1013904223u;
                copy[(seed >> 8) % copy.size()] = static_cast<uint8_t>(seed >> 24);
            }
            PutBytes(mutant, copy);
            OpenFile(d, mutant);
            alive = IsWindow(d) && PictureCount(d) <= 255;
        }
    });
    EXPECT_TRUE(alive);
}

// A file that cannot be replaced is reported with our message and keeps
// its bytes.
TEST_F(MeterEditorTest, AnUnwritableMeterFileIsReportedAndKept) {
    const std::wstring path = folder_.File(L"held.mlm");
    WriteMeterFile(path, Design(0), {kRed});
    const std::vector<uint8_t> before = Bytes(path);
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::vector<std::wstring> texts;
    {
        // The file dialog asks before replacing; then our message.
        mainwindow_test::BoxAnswerer answers({IDYES, IDOK});
        Run([&](HWND d) {
            Choose(d, kMeterComboKind, 2);
            SaveFile(d, path);
            Settle(d);
        });
        texts = answers.texts();
    }
    CloseHandle(held);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], LocaleText(kTextMeterSaveFailed));
    EXPECT_EQ(Bytes(path), before);
}

// ---------------------------------------------------------------- the view

// A launcher whose item names a meter made in the editor shows the picture
// of the live level: a memory meter of four pictures counting what is free
// uses picture (100 - load) x 4 / 100 - 1 (at least the first).
class MeterInTheViewTest : public preview_test::PreviewTest {};

TEST_F(MeterInTheViewTest, TheViewShowsTheSavedMetersPictureOfTheLiveLevel) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    TempFolder folder;
    const uint32_t colours[4] = {kRed, kGreen, kBlue, kYellow};
    std::vector<std::wstring> files;
    for (int i = 0; i < 4; ++i) {
        files.push_back(folder.File(L"level" + std::to_wstring(i) + L".png"));
        ASSERT_TRUE(WriteWicFile(files.back().c_str(), GUID_ContainerFormatPng, 8, 8,
                                 std::vector<uint32_t>(64, colours[i]), WicPixels::Bgra32));
    }
    const std::wstring saved = folder.File(L"memory.mlm");
    TStatus status;
    status.Meter = folder.path() + L"\\";
    status.ImageM = folder.path() + L"\\";
    status.MeterW = 16;
    status.MeterH = 16;
    {
        DialogDriver driver(kMeterEditorDialogClass, [&](HWND d) {
            for (const std::wstring& file : files) AddPicture(d, file);
            Choose(d, kMeterComboKind, 2);
            Check(d, kMeterCheckRemainder, true);
            SaveFile(d, saved);
        }, IDCANCEL, kMeterStrip);
        EditMeters(nullptr, status);
        driver.Join();
        ASSERT_TRUE(driver.found());
    }

    Open();
    MakeTabs(1);
    Item* item = AddItemAt(0, 20, 20);
    item->flags |= ITEM_FLAG_METER;
    item->width = 16;
    item->height = 16;
    SetStr(&item->caption, saved.c_str());
    auto level = [] {
        MEMORYSTATUS memory = {};
        memory.dwLength = sizeof(memory);
        GlobalMemoryStatus(&memory);
        const int free = 100 - static_cast<int>(memory.dwMemoryLoad);
        const int j = std::max(1, std::min(4, free * 4 / 100));
        return j - 1;
    };
    const int before = level();
    form()->preview().Relayout(true, true);
    InvalidateRect(preview(), nullptr, TRUE);
    UpdateWindow(preview());
    mainwindow_test::Pump();
    const std::vector<uint8_t> pixels = Pixels();
    const int after = level();
    ASSERT_FALSE(pixels.empty());
    RECT client = {};
    GetClientRect(preview(), &client);
    ASSERT_NE(item->meter, nullptr) << "the item lost its meter";
    const int o = launcher()->portrait ? 1 : 0;
    const int x = Origin().x + item->x[o] + item->width / 2;
    const int y = Origin().y + item->y[o] + 8;
    ASSERT_LT(y, client.bottom);
    const size_t rowSize = static_cast<size_t>((client.right * 3 + 3) & ~3);
    const uint8_t* p = pixels.data() + static_cast<size_t>(client.bottom - 1 - y) * rowSize + static_cast<size_t>(x) * 3;
    const uint32_t shown = static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
    EXPECT_TRUE(shown == Rgb(colours[before]) || shown == Rgb(colours[after]))
        << std::hex << shown << " where picture " << before << " is " << Rgb(colours[before]);
    CoUninitialize();
}

}  // namespace
