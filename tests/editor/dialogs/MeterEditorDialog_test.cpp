// The meter editor as the user meets it: the kind list with the storage
// cards, the overlay button, pictures added, replaced, removed and cleared
// through the strip and the file dialog (its folders and types), the strip
// laid out by the size boxes, the live preview text, the font size at each
// density, and meter files opened and saved through the menu, damaged or
// unwritable ones included.
#include "SolidPictures.h"
#include "Density.h"
#include "DialogDriver.h"
#include "EmulatorStorageCards.h"
#include "MainWindowFixture.h"
#include "PreviewFixture.h"
#include "RunAgain.h"
#include "TempFolder.h"
#include "WicFiles.h"

#include "FontButton.h"
#include "FontDialog.h"
#include "Localisation.h"
#include "Settings.h"
#include "dialogs/MeterEditorDialog.h"
#include "dialogs/MeterPreview.h"
#include "dialogs/MeterStrip.h"

#include "Dib.h"
#include "Meter.h"
#include "MeterValues.h"
#include "Records.h"
#include "Strings.h"
#include "aygshell.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <objbase.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace dialog_drive;

namespace {

// ---------------------------------------------------------------- fixtures

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00C000, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;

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
// Where picture `index`'s button is, in the strip's client coordinates;
// false when there is no such picture.
bool ButtonRect(HWND dialog, int index, RECT* place) {
    *place = {};
    return SendMessageW(Strip(dialog), MeterStrip::kGetButtonRect, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(place)) != 0;
}

int PictureCount(HWND dialog) {
    int count = 0;
    RECT place = {};
    while (ButtonRect(dialog, count, &place)) ++count;
    return count;
}

// What the strip shows of picture `index`'s button; empty when the button
// is not wholly inside the strip.
WindowPicture PictureOfButton(HWND dialog, int index) {
    WindowPicture button;
    RECT place = {};
    if (!ButtonRect(dialog, index, &place)) return button;
    const WindowPicture strip = PictureOf(Strip(dialog));
    if (place.left < 0 || place.top < 0 || place.right > strip.width || place.bottom > strip.height) return button;
    button.width = place.right - place.left;
    button.height = place.bottom - place.top;
    for (int y = place.top; y < place.bottom; ++y)
        for (int x = place.left; x < place.right; ++x) button.pixels.push_back(strip.At(x, y));
    return button;
}

// The colour in the middle of each picture button, 0x00RRGGBB.
std::vector<uint32_t> StripColours(HWND dialog) {
    std::vector<uint32_t> colours;
    for (int i = 0, count = PictureCount(dialog); i < count; ++i) {
        const WindowPicture picture = PictureOfButton(dialog, i);
        colours.push_back(picture.At(picture.width / 2, picture.height / 2));
    }
    return colours;
}

// A posted command: the menu's and the tool bar's open windows.
void Command(HWND dialog, int command) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(command, 0), 0); }
// A command that opens no window, handled before this returns.
void CommandNow(HWND dialog, int command) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(command, 0), 0); }

// A point two pixels inside picture `index`'s button, as the strip's
// mouse messages carry it.
LPARAM InsideButton(HWND dialog, int index) {
    RECT place = {};
    EXPECT_TRUE(ButtonRect(dialog, index, &place)) << index;
    return MAKELPARAM(place.left + 2, place.top + 2);
}

// A tap on a picture: the strip selects it.
void TapPicture(HWND dialog, int index) {
    HWND strip = Strip(dialog);
    const LPARAM at = InsideButton(dialog, index);
    SendMessageW(strip, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(strip, WM_LBUTTONUP, 0, at);
    Settle(dialog);
}

void DoubleTapPicture(HWND dialog, int index) {
    HWND strip = Strip(dialog);
    const LPARAM at = InsideButton(dialog, index);
    PostMessageW(strip, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(strip, WM_LBUTTONUP, 0, at);
    PostMessageW(strip, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageW(strip, WM_LBUTTONUP, 0, at);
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

// Waits until `done` holds; false when it still does not after 20 s.
bool WaitUntil(const std::function<bool()>& done) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > 20000) return false;
        Sleep(10);
    }
    return true;
}

// What the file dialog offered: the folder it opened in and each entry of
// its type menu as its filter line shows it.
struct FileDialogOffer {
    bool opened = false;
    std::wstring folder;
    std::vector<std::wstring> filters;
    std::wstring afterLast;  // the line after choosing one entry more than expected
};

// Waits for the file dialog, reads what it offers (`expected` entries of
// the type menu chosen in turn, sent so that the line shows each on
// return, then one more, which a dialog of that many has not), and picks
// `path` in it (cancels for an empty path).
FileDialogOffer ReadFileDialog(HWND dialog, size_t expected, const std::wstring& path) {
    FileDialogOffer offer;
    HWND files = WaitForDialog(FileDialogIds::kClassName, FileDialogIds::kEditFileName);
    if (!files) return offer;
    offer.opened = true;
    Settle(files);
    offer.folder = ControlText(files, FileDialogIds::kTextFolder);
    for (size_t i = 0; i <= expected; ++i) {
        SendMessageW(files, WM_COMMAND, MAKEWPARAM(FileDialogIds::kCmdType + i, 0), 0);
        const std::wstring line = ControlText(files, FileDialogIds::kTextFilter);
        if (i < expected) offer.filters.push_back(line);
        else offer.afterLast = line;
    }
    if (path.empty()) {
        PressKey(files, IDCANCEL);
    } else {
        SetControlText(files, FileDialogIds::kEditFileName, path);
        PressKey(files, IDOK);
    }
    WaitGone(files);
    Settle(dialog);
    return offer;
}

// The font dialog of the font button: `steps` run in it, then `key`
// closes it. False when it did not open.
bool WithFontDialog(HWND dialog, const std::function<void(HWND)>& steps, int key) {
    HWND fontButton = GetDlgItem(dialog, kMeterFontButton);
    PostMessageW(fontButton, WM_COMMAND, MAKEWPARAM(FontButton::kButtonFont, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(fontButton, FontButton::kButtonFont)));
    HWND fonts = WaitForDialog(FontDialog::kClassName, FontDialog::kEditSize);
    if (!fonts) return false;
    Settle(fonts);
    steps(fonts);
    PressKey(fonts, key);
    WaitGone(fonts);
    Settle(dialog);
    return true;
}

class MeterEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // The folders the file dialogs start in are not those of the files
        // picked, so that a pick is seen to move each setting.
        status_.Meter = meterStart_.path() + L"\\";
        status_.ImageM = imageStart_.path() + L"\\";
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

    // A storage card of the emulated device: a named one with its folder,
    // the device's own storage (no name) listed alone.
    void InsertCard(const std::wstring& name) {
        const std::wstring value = L"Card" + std::to_wstring(++cardCount_);
        ASSERT_TRUE(name.empty() ? cards_.List(value.c_str(), name) : cards_.Insert(value.c_str(), name));
    }

    TempFolder folder_, meterStart_, imageStart_;
    TStatus status_;
    EmulatorStorageCards cards_;
    int cardCount_ = 0;
};

uint32_t Rgb(uint32_t argb) { return argb & 0xFFFFFF; }

// ---------------------------------------------------------------- layout

// What the dialog's window shows now, 0x00BBGGRR per pixel, once every
// paint waiting has been done: read from the screen, not painted anew.
struct Shown {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const Shown& other) const {
        return width == other.width && height == other.height && pixels == other.pixels;
    }
    // How many pixels differ from `other`'s.
    int Differing(const Shown& other) const {
        if (width != other.width || height != other.height) return width * height;
        int count = 0;
        for (size_t i = 0; i < pixels.size(); ++i) count += pixels[i] != other.pixels[i];
        return count;
    }
};

Shown ShownPixels(HWND window) {
    WaitForPaints(window);
    WindowPicture picture = ScreenPictureOf(window);
    return Shown{picture.width, picture.height, std::move(picture.pixels)};
}

// The same window painted whole anew, its children and background included.
Shown FreshPixels(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return ShownPixels(window);
}

// The frame's scroll bar: the dialog's child of the system's class.
HWND FrameScrollBar(HWND dialog) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32] = {};
        GetClassNameW(child, name, 32);
        if (lstrcmpiW(name, L"ScrollBar") == 0) return child;
    }
    return nullptr;
}

void ScrollDialog(HWND dialog, int request) {
    HWND bar = FrameScrollBar(dialog);
    if (bar && IsWindowVisible(bar)) SendMessageW(dialog, WM_VSCROLL, request, reinterpret_cast<LPARAM>(bar));
}

int ScrollPosition(HWND dialog) {
    HWND bar = FrameScrollBar(dialog);
    return bar && IsWindowVisible(bar) ? GetScrollPos(bar, SB_CTL) : 0;
}

// Every control that takes input.
const int kInputControls[] = {kMeterStrip,          kMeterToolBar,         kMeterEditWidth,       kMeterEditHeight,
                              kMeterComboKind,      kMeterComboDisplay,    kMeterComboAlign,      kMeterEditMarginLeft,
                              kMeterEditMarginRight, kMeterEditMarginTop,  kMeterEditMarginBottom,
                              kMeterCheckRemainder, kMeterFontButton};

// What was wrong with the dialog at one size, each a line.
struct LayoutFaults {
    std::vector<std::string> lines;
    void Add(const std::string& what) { lines.push_back(what); }
    std::string Text() const {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }
};

std::string Name(int id) { return "control " + std::to_string(id); }
std::string Name(const std::wstring& text) {
    char utf8[256] = {};
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8, sizeof(utf8) - 1, nullptr, nullptr);
    return std::string("label \"") + utf8 + "\"";
}

// The room above the soft keys and left of the frame's scroll bar.
RECT Room(HWND dialog) {
    RECT room = {};
    GetClientRect(dialog, &room);
    RECT keys = {};
    GetWindowRect(SHFindMenuBar(dialog), &keys);
    room.bottom -= keys.bottom - keys.top;
    HWND bar = FrameScrollBar(dialog);
    if (bar && IsWindowVisible(bar)) room.right -= GetSystemMetrics(SM_CXVSCROLL);
    return room;
}

// Walks the content from its top to its end line by line: each control is
// seen whole in the room at some place (one taller than the room: its top
// and its bottom each), and lies left and right within the room; no two
// controls overlap, and every painted label fits its cell and meets no
// control.
void CheckReachable(HWND dialog, LayoutFaults& faults) {
    ScrollDialog(dialog, SB_TOP);
    const RECT room = Room(dialog);
    std::vector<bool> topSeen(std::size(kInputControls)), bottomSeen(std::size(kInputControls));
    for (int step = 0, last = -1; step < 200 && ScrollPosition(dialog) != last; ++step) {
        last = ScrollPosition(dialog);
        for (size_t i = 0; i < std::size(kInputControls); ++i) {
            const RECT r = ControlRect(dialog, kInputControls[i]);
            if (r.top >= room.top && r.top < room.bottom) topSeen[i] = true;
            if (r.bottom > room.top && r.bottom <= room.bottom) bottomSeen[i] = true;
        }
        ScrollDialog(dialog, SB_LINEDOWN);
    }
    for (size_t i = 0; i < std::size(kInputControls); ++i) {
        const int id = kInputControls[i];
        const RECT r = ControlRect(dialog, id);
        if (r.right <= r.left || r.bottom <= r.top) faults.Add(Name(id) + " is empty");
        if (r.left < room.left || r.right > room.right) faults.Add(Name(id) + " passes the room's sides");
        if (!topSeen[i] || !bottomSeen[i]) faults.Add(Name(id) + " never comes above the soft keys");
        for (size_t j = i + 1; j < std::size(kInputControls); ++j) {
            RECT meet = {}, other = ControlRect(dialog, kInputControls[j]);
            if (IntersectRect(&meet, &r, &other)) faults.Add(Name(id) + " overlaps " + Name(kInputControls[j]));
        }
    }
    HDC dc = GetDC(dialog);
    for (const DialogPaintedText& label : PaintedTextsOf(dialog)) {
        HGDIOBJ old = SelectObject(dc, label.font);
        SIZE size = {};
        GetTextExtentPoint32W(dc, label.text.c_str(), static_cast<int>(label.text.size()), &size);
        SelectObject(dc, old);
        if (!label.twoLines && size.cx > label.cell.right - label.cell.left) faults.Add(Name(label.text) + " is cut");
        if (size.cy > label.cell.bottom - label.cell.top) faults.Add(Name(label.text) + " is cut at the bottom");
        if (label.cell.left < room.left || label.cell.right > room.right)
            faults.Add(Name(label.text) + " passes the room's sides");
        for (int id : kInputControls) {
            RECT meet = {}, control = ControlRect(dialog, id);
            if (IntersectRect(&meet, &label.cell, &control)) faults.Add(Name(label.text) + " meets " + Name(id));
        }
    }
    ReleaseDC(dialog, dc);
    ScrollDialog(dialog, SB_TOP);
}

// The labels the dialog paints, in every shipped language: the size, the
// kind, the group's title, the display, the margins and their letters.
size_t PaintedLabelCount(HWND dialog) { return PaintedTextsOf(dialog).size(); }

// The meter sizes the boxes allow, from the smallest to the largest, with a
// wide and a tall one.
struct MeterSize {
    int width, height;
};
const MeterSize kMeterSizes[] = {{4, 4}, {16, 16}, {48, 32}, {200, 200}, {255, 4}, {4, 255}, {255, 255}};

// Both size boxes set as a paste sets them, each change reported.
void SetSize(HWND dialog, const MeterSize& size) {
    SetControlText(dialog, kMeterEditWidth, std::to_wstring(size.width));
    SetControlText(dialog, kMeterEditHeight, std::to_wstring(size.height));
    Settle(dialog);
    ASSERT_EQ(ControlText(dialog, kMeterEditWidth), std::to_wstring(size.width));
    ASSERT_EQ(ControlText(dialog, kMeterEditHeight), std::to_wstring(size.height));
}

// At every size the boxes allow and in every shipped language (their labels
// are of other lengths), opened at that size and changed to another while
// open, every control can be brought above the soft keys by the frame's
// scrolling and lies within the screen's width, nothing overlaps, and every
// label the dialog paints fits its cell.
TEST_F(MeterEditorTest, EveryControlIsReachableAtEverySizeInEveryLanguage) {
    const size_t count = std::size(kMeterSizes);
    for (const wchar_t* language : {L"", L"Deutsch.1031", L"Russkiy.1049"}) {
        SCOPED_TRACE(language[0] ? language : L"English");
        LoadLanguage(Locale(), ProgramFolder() + L"Lang\\", language);
        for (size_t i = 0; i < count; ++i) {
            const MeterSize& opened = kMeterSizes[i];
            const MeterSize& typed = kMeterSizes[(i + 3) % count];
            status_.MeterW = opened.width;
            status_.MeterH = opened.height;
            Run([&](HWND d) {
                for (const MeterSize& size : {opened, typed}) {
                    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) +
                                 (&size == &opened ? " as opened" : " as typed"));
                    if (&size != &opened) SetSize(d, size);
                    ASSERT_EQ(ControlText(d, kMeterEditWidth), std::to_wstring(size.width));
                    ASSERT_EQ(ControlText(d, kMeterEditHeight), std::to_wstring(size.height));
                    LayoutFaults faults;
                    CheckReachable(d, faults);
                    EXPECT_TRUE(faults.lines.empty()) << faults.Text();
                    // Size, "X", kind, the title, display, the margins' label
                    // and their four letters.
                    EXPECT_EQ(PaintedLabelCount(d), 10u);
                }
            });
        }
    }
    LoadLanguage(Locale(), ProgramFolder() + L"Lang\\", L"");
}

// The rows below the strip follow its height: the strip is as high as its
// buttons and its two scroll bars, but never higher than the room above the
// soft keys less the margins (4 units each), in whole 96-dpi units at 192
// dpi; it starts at the margin and the size row follows it after the gap
// (3 units), whatever the size.
TEST_F(MeterEditorTest, TheStripIsAsHighAsItsButtonsAndTheRowsFollowIt) {
    const int bars = 2 * GetSystemMetrics(SM_CYHSCROLL);
    Run([&](HWND d) {
        RECT client = {}, keys = {};
        GetClientRect(d, &client);
        GetWindowRect(SHFindMenuBar(d), &keys);
        const int room = client.bottom - (keys.bottom - keys.top);
        for (const MeterSize& size : kMeterSizes) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
            SetSize(d, size);
            const RECT strip = ControlRect(d, kMeterStrip), sizeRow = ControlRect(d, kMeterEditWidth);
            const int high = std::min(size.height + bars, room - AtDensity(8, 16));
            // At 192 dpi a unit is two pixels: an odd height takes one more.
            EXPECT_EQ(strip.bottom - strip.top, AtDensity(high, high + high % 2));
            EXPECT_EQ(strip.top, AtDensity(4, 8));
            EXPECT_EQ(sizeRow.top - strip.bottom, AtDensity(3, 6));
        }
    });
}

// A size change lays the dialog out again and paints all of it: what the
// screen shows after the change is what a whole new paint shows, growing
// and shrinking, at the top and scrolled to the end.
TEST_F(MeterEditorTest, ASizeChangeRepaintsTheWholeDialog) {
    const std::wstring path = folder_.File(L"three.mlm");
    WriteMeterFile(path, Design(0), {kRed, kGreen, kBlue});
    Run([&](HWND d) {
        OpenFile(d, path);
        const MeterSize steps[] = {{200, 200}, {16, 16}, {255, 255}, {48, 32}};
        for (const bool atEnd : {false, true}) {
            for (const MeterSize& size : steps) {
                SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) +
                             (atEnd ? " at the end" : " at the top"));
                if (atEnd) ScrollDialog(d, SB_BOTTOM);
                SetSize(d, size);
                const Shown shown = ShownPixels(d);
                const Shown fresh = FreshPixels(d);
                EXPECT_EQ(shown.Differing(fresh), 0);
                const Shown strip = ShownPixels(Strip(d));
                EXPECT_EQ(strip.Differing(FreshPixels(Strip(d))), 0);
            }
        }
    });
}

// A tap on one of the strip's scroll arrows, as the stylus gives it: down on
// the arrow in the strip's frame, and up again, which ends the bar's own
// tracking of the stylus.
void TapStripArrow(HWND strip, bool right) {
    RECT place = {};
    GetWindowRect(strip, &place);
    const int arrow = GetSystemMetrics(SM_CXHSCROLL), bar = GetSystemMetrics(SM_CYHSCROLL);
    const POINT at = {right ? place.right - arrow / 2 - 1 : place.left + arrow / 2, place.bottom - bar / 2 - 1};
    PostMessageW(strip, WM_NCLBUTTONDOWN, HTHSCROLL, MAKELPARAM(at.x, at.y));
    POINT client = at;
    ScreenToClient(strip, &client);
    PostMessageW(strip, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    Settle(GetAncestor(strip, GA_ROOT));
}

// The strip's arrows scroll its pictures: what it shows after each step is
// what a whole new paint of it shows, a picture selected or not.
TEST_F(MeterEditorTest, TheStripShowsNoStaleFragmentsAfterItsArrows) {
    const std::wstring path = folder_.File(L"many.mlm");
    std::vector<uint32_t> colours;
    for (int i = 0; i < 60; ++i) colours.push_back(std::vector<uint32_t>{kRed, kGreen, kBlue, kYellow}[i % 4]);
    WriteMeterFile(path, Design(2), colours);
    Run([&](HWND d) {
        OpenFile(d, path);
        ASSERT_EQ(PictureCount(d), 60);
        HWND strip = Strip(d);
        for (const bool selected : {false, true}) {
            SCOPED_TRACE(selected ? "a picture selected" : "none selected");
            if (selected) TapPicture(d, 1);
            int moved = 0;
            for (const bool right : {true, true, true, false, true, false, false, false}) {
                const int before = GetScrollPos(strip, SB_HORZ);
                TapStripArrow(strip, right);
                moved += GetScrollPos(strip, SB_HORZ) != before;
                const Shown shown = ShownPixels(strip);
                EXPECT_EQ(shown.Differing(FreshPixels(strip)), 0) << "after step " << moved;
            }
            // Every tap moved the pictures by one.
            EXPECT_EQ(moved, 8);
            EXPECT_EQ(GetScrollPos(strip, SB_HORZ), 0);
        }
        // The largest pictures; where they make the dialog scroll, with the
        // strip partly above the window's top.
        SetSize(d, {255, 255});
        ScrollDialog(d, SB_LINEDOWN);
        for (const bool right : {true, true, false, true}) {
            TapStripArrow(strip, right);
            const Shown shown = ShownPixels(strip);
            EXPECT_EQ(shown.Differing(FreshPixels(strip)), 0) << "scrolled, large";
            const Shown all = ShownPixels(d);
            EXPECT_EQ(all.Differing(FreshPixels(d)), 0) << "scrolled, large, the dialog";
        }
        ScrollDialog(d, SB_TOP);
        SetSize(d, {16, 16});
        SendMessageW(strip, WM_HSCROLL, MAKEWPARAM(SB_LEFT, 0), 0);
        int moved = 0;
        for (const int request : {SB_PAGERIGHT, SB_RIGHT, SB_PAGELEFT, SB_LEFT}) {
            SCOPED_TRACE(request);
            const int before = GetScrollPos(strip, SB_HORZ);
            SendMessageW(strip, WM_HSCROLL, MAKEWPARAM(request, 0), 0);
            SendMessageW(strip, WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
            moved += GetScrollPos(strip, SB_HORZ) != before;
            const Shown shown = ShownPixels(strip);
            EXPECT_EQ(shown.Differing(FreshPixels(strip)), 0);
        }
        EXPECT_EQ(moved, 4);
    });
}

// ---------------------------------------------------------------- kinds

TEST_F(MeterEditorTest, TheKindListHasTheFixedKindsAndOneEntryPerCard) {
    struct Case {
        std::vector<std::wstring> cards;
        std::vector<std::wstring> expected;
    };
    const std::wstring sd = EmulatorStorageCards::UniqueName(L"MeterTest SD");
    const std::vector<Case> cases = {
        {{}, {L"Battery", L"Backup battery", L"Memory"}},
        {{L""}, {L"Battery", L"Backup battery", L"Memory", L"Internal Card"}},
        {{sd, L""}, {L"Battery", L"Backup battery", L"Memory", sd, L"Internal Card"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.size());
        cards_.Clear();
        for (const std::wstring& card : c.cards) InsertCard(card);
        std::vector<std::wstring> shown;
        Run([&](HWND d) { shown = Choices(d, kMeterComboKind); });
        EXPECT_EQ(shown, c.expected);
    }
}

// A storage meter opens with the entry of its card selected when the card
// is there, whichever place it has in the list.
TEST_F(MeterEditorTest, AStorageMeterOfAPresentCardSelectsThatCard) {
    const std::wstring first = EmulatorStorageCards::UniqueName(L"MeterTest A");
    const std::wstring second = EmulatorStorageCards::UniqueName(L"MeterTest B");
    InsertCard(first);
    InsertCard(L"");
    InsertCard(second);
    struct Case {
        uint8_t kind;
        std::wstring card;
        int entry;  // the list: the three fixed kinds, first, "Internal Card", second
        std::wstring name;
    };
    const Case cases[] = {
        {3, first, 3, first},
        {3, L"Internal Card", 4, L"Internal Card"},
        {3, second, 5, second},
        {2, L"", 2, L"Memory"},
        // A card's name on a meter of another kind selects that kind.
        {1, second, 1, L"Backup battery"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::wstring path = folder_.File(L"card" + std::to_wstring(c.entry) + L".mlm");
        WriteMeterFile(path, Design(c.kind, c.card.c_str()), {kRed, kGreen});
        int chosen = -2;
        std::wstring shown;
        Run([&](HWND d) {
            OpenFile(d, path);
            chosen = Chosen(d, kMeterComboKind);
            shown = ControlText(d, kMeterComboKind);
        });
        EXPECT_EQ(chosen, c.entry);
        EXPECT_EQ(shown, c.name);
    }
}

TEST_F(MeterEditorTest, TheOverlayButtonShowsOnlyForBatteries) {
    InsertCard(L"");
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
    InsertCard(L"");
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

// The text a memory meter in percent of what is free prints now.
std::wstring FreeMemoryText() {
    MEMORYSTATUS memory = {};
    memory.dwLength = sizeof(memory);
    GlobalMemoryStatus(&memory);
    return std::to_wstring(100 - memory.dwMemoryLoad) + L"%";
}

// A picture button as it should look, drawn here with GDI alone: a solid
// picture, the focus dots around the text rectangle, the text in the shadow
// colour and once more one pixel up and to the left in the text colour, and
// the frame of a picture that is not selected, `frame` pixels wide.
struct ExpectedButton {
    int width, height;
    COLORREF picture, text, shadow;
    int fontHeight;  // pixels
    RECT textRect;
    UINT alignment;  // DT_LEFT, DT_CENTER or DT_RIGHT
    int frame;

    std::vector<uint32_t> Draw(const std::wstring& shown) const {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        void* bits = nullptr;
        HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!section || !bits) return {};
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ oldBitmap = SelectObject(dc, section);
        const RECT whole = {0, 0, width, height};
        HBRUSH fill = CreateSolidBrush(picture);
        FillRect(dc, &whole, fill);
        DeleteObject(fill);
        DrawFocusRect(dc, &textRect);
        HFONT font = CreateFontW(fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                                 NONANTIALIASED_QUALITY, 0, L"Tahoma");
        HGDIOBJ oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        RECT place = textRect;
        const UINT format = DT_SINGLELINE | DT_NOPREFIX | alignment;
        SetTextColor(dc, shadow);
        DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &place, format);
        OffsetRect(&place, -1, -1);
        SetTextColor(dc, text);
        DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &place, format);
        SelectObject(dc, oldFont);
        DeleteObject(font);
        RECT ring = whole;
        for (int i = 0; i < frame; ++i) {
            FrameRect(dc, &ring, GetSysColorBrush(COLOR_BTNSHADOW));
            InflateRect(&ring, -1, -1);
        }
        GdiFlush();
        std::vector<uint32_t> pixels;
        const int rowSize = (width * 3 + 3) & ~3;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = static_cast<const uint8_t*>(bits) + y * rowSize + x * 3;
                pixels.push_back(static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0]);
            }
        SelectObject(dc, oldBitmap);
        DeleteDC(dc);
        DeleteObject(section);
        return pixels;
    }
};

// A memory meter in percent of what is free previews that text on each
// picture, aligned and kept inside the margins as the file says, in its
// colours and font (9 points: 12 pixels at 96 dpi, 24 at 192).
TEST_F(MeterEditorTest, ThePreviewPrintsTheFreeShareAlignedInsideTheMargins) {
    struct Case {
        const char* what;
        uint8_t alignmentBits;  // of the meter's flags
        UINT alignment;
        int16_t left, top, right, bottom;
    };
    const Case cases[] = {
        {"left", 0, DT_LEFT, 3, 2, 0, 0},
        {"centre", 16, DT_CENTER, 0, 0, 10, 0},
        {"centre inside both sides", 16, DT_CENTER, 12, 6, 2, 4},
        {"right", 32, DT_RIGHT, 0, 1, 6, 9},
        {"right, wide margins", 32, DT_RIGHT, 4, 3, 20, 12},
    };
    const int w = 80, h = 32;
    const COLORREF grey = RGB(128, 128, 128), yellow = RGB(255, 255, 0), navy = RGB(0, 0, 128);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = folder_.File(L"memory.mlm");
        Meter design = Design(2);
        design.width = w;
        design.height = h;
        design.flags = static_cast<uint8_t>(4 | 8 | c.alignmentBits);  // percent of what is free
        design.textMargins[0] = c.left;
        design.textMargins[1] = c.top;
        design.textMargins[2] = c.right;
        design.textMargins[3] = c.bottom;
        design.textColor = yellow;
        design.strokeColor = navy;
        WriteMeterFile(path, design, {0xFF808080u, 0xFF808080u});
        std::vector<WindowPicture> shown;
        std::wstring before, after;
        Run([&](HWND d) {
            before = FreeMemoryText();
            OpenFile(d, path);
            for (int i = 0; i < 2; ++i) shown.push_back(PictureOfButton(d, i));
            after = FreeMemoryText();
        });
        ASSERT_EQ(shown.size(), 2u);
        const ExpectedButton expected = {w,
                                         h,
                                         grey,
                                         yellow,
                                         navy,
                                         AtDensity(12, 24),
                                         RECT{c.left, c.top, w - c.right, h - c.bottom},
                                         c.alignment,
                                         AtDensity(1, 2)};
        for (const WindowPicture& picture : shown) {
            ASSERT_EQ(picture.width, w);
            ASSERT_EQ(picture.height, h);
            EXPECT_TRUE(picture.pixels == expected.Draw(before) || picture.pixels == expected.Draw(after))
                << "expected the text " << std::string(before.begin(), before.end());
        }
    }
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

// The arrows move the selection along the strip, one picture at a time and
// no further than either end: the picture they reach is the one removed.
TEST_F(MeterEditorTest, TheArrowsSelectThePictureBesideTheSelectedOne) {
    const std::wstring path = folder_.File(L"three.mlm");
    WriteMeterFile(path, Design(0), {kRed, kGreen, kBlue});
    struct Case {
        const char* name;
        std::vector<WPARAM> keys;
        std::vector<uint32_t> left;
    };
    const Case cases[] = {
        {"right", {VK_RIGHT}, {Rgb(kRed), Rgb(kBlue)}},
        {"right past the last", {VK_RIGHT, VK_RIGHT, VK_RIGHT}, {Rgb(kRed), Rgb(kGreen)}},
        {"left past the first", {VK_RIGHT, VK_LEFT, VK_LEFT}, {Rgb(kGreen), Rgb(kBlue)}},
        {"end, then left", {VK_END, VK_LEFT}, {Rgb(kRed), Rgb(kBlue)}},
        {"home", {VK_RIGHT, VK_HOME}, {Rgb(kGreen), Rgb(kBlue)}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> left;
        Run([&](HWND d) {
            OpenFile(d, path);
            TapPicture(d, 0);
            for (WPARAM key : c.keys) {
                PostMessageW(Strip(d), WM_KEYDOWN, key, 1);
                PostMessageW(Strip(d), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
            }
            Settle(d);
            CommandNow(d, kMeterCmdRemove);
            left = StripColours(d);
        });
        EXPECT_EQ(left, c.left) << c.name;
    }
}

TEST_F(MeterEditorTest, AFullStripTakesNoMorePictures) {
    const std::wstring path = folder_.File(L"full.mlm");
    Meter design = Design(0);
    design.width = 4;
    design.height = 4;
    WriteMeterFile(path, design, std::vector<uint32_t>(255, kGreen));
    const std::wstring red = Png(L"red.png", kRed);
    int before = 0, after = 0;
    bool asked = true, handled = false;
    Run([&](HWND d) {
        OpenFile(d, path);
        before = PictureCount(d);
        // "Add", and after it a choice of kind: once the kind shows, "Add"
        // has been handled, and a file dialog it opened would be open now.
        Command(d, kMeterCmdAdd);
        PostMessageW(GetDlgItem(d, kMeterComboKind), CB_SETCURSEL, 2, 0);
        handled = WaitUntil([d] { return Chosen(d, kMeterComboKind) == 2; });
        HWND files = FindDialog(FileDialogIds::kClassName, FileDialogIds::kEditFileName);
        asked = files != nullptr;
        if (files) PickInFileDialog(d, red);
        after = PictureCount(d);
    });
    EXPECT_EQ(before, 255);
    EXPECT_TRUE(handled);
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

// A new size in the boxes lays the strip out again: the picture buttons
// take that size side by side from the left, and the strip grows with
// their height, pushing the rows below it down as much.
TEST_F(MeterEditorTest, ASizeBoxLaysTheStripOutAgain) {
    const std::wstring path = folder_.File(L"three.mlm");
    WriteMeterFile(path, Design(0), {kRed, kGreen, kBlue});
    struct Seen {
        std::vector<RECT> buttons;  // in the strip's client coordinates
        RECT strip, sizeRow, kindRow;
    };
    auto see = [](HWND d) {
        Seen seen;
        RECT r = {};
        for (int i = 0; ButtonRect(d, i, &r); ++i) seen.buttons.push_back(r);
        seen.strip = ControlRect(d, kMeterStrip);
        seen.sizeRow = ControlRect(d, kMeterEditWidth);
        seen.kindRow = ControlRect(d, kMeterComboKind);
        return seen;
    };
    Seen opened, typed;
    Run([&](HWND d) {
        OpenFile(d, path);
        opened = see(d);
        TypeNumber(d, kMeterEditWidth, L"24");
        TypeNumber(d, kMeterEditHeight, L"40");
        Settle(d);
        typed = see(d);
    });
    struct Expected {
        const Seen& seen;
        int width, height;
    };
    for (const Expected& e : {Expected{opened, 16, 16}, Expected{typed, 24, 40}}) {
        SCOPED_TRACE(e.width);
        ASSERT_EQ(e.seen.buttons.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const RECT& r = e.seen.buttons[static_cast<size_t>(i)];
            EXPECT_EQ(r.left, i * e.width) << i;
            EXPECT_EQ(r.right - r.left, e.width) << i;
            EXPECT_EQ(r.bottom - r.top, e.height) << i;
            EXPECT_GE(r.top, 0) << i;
        }
    }
    EXPECT_EQ((typed.strip.bottom - typed.strip.top) - (opened.strip.bottom - opened.strip.top), 40 - 16);
    EXPECT_EQ(typed.sizeRow.top - opened.sizeRow.top, 40 - 16);
    EXPECT_EQ(typed.kindRow.top - opened.kindRow.top, 40 - 16);
}

// ---------------------------------------------------------------- files

// Each file dialog starts in its own folder setting and offers the types
// of its files; a pick moves that setting to the picked file's folder and
// leaves the other alone, a cancel leaves both.
TEST_F(MeterEditorTest, TheFileDialogsStartInTheirFoldersAndOfferTheirTypes) {
    const std::vector<std::wstring> pictureTypes = {
        LocaleText(54) + L" (*.tga;*.png;*.bmp;*.gif;*.jpg;*.jpeg;*.ico)",
        L"TGA (*.tga)",
        L"PNG (*.png)",
        L"ICO (*.ico)",
        L"BMP (*.bmp)",
        L"GIF (*.gif)",
        L"JPEG (*.jpg;*.jpeg)",
        L"EXE (*.exe)",
        L"DLL (*.dll)",
    };
    const std::vector<std::wstring> meterTypes = {L"MLM (*.mlm)"};
    const std::wstring meter = folder_.File(L"start.mlm");
    WriteMeterFile(meter, Design(0), {kRed});
    const std::wstring red = Png(L"red.png", kRed);
    const std::wstring picked = folder_.path() + L"\\", meters = meterStart_.path() + L"\\",
                       images = imageStart_.path() + L"\\";
    struct Case {
        const char* what;
        int command;
        std::wstring pick;  // empty: cancelled
        const std::vector<std::wstring>& types;
        std::wstring startFolder, meterAfter, imageAfter;
    };
    const Case cases[] = {
        {"Add", kMeterCmdAdd, red, pictureTypes, images, meters, picked},
        {"Add, cancelled", kMeterCmdAdd, L"", pictureTypes, images, meters, images},
        {"Open...", kMeterCmdOpen, meter, meterTypes, meters, picked, images},
        {"Open..., cancelled", kMeterCmdOpen, L"", meterTypes, meters, meters, images},
        {"Save...", kMeterCmdSave, folder_.File(L"saved"), meterTypes, meters, picked, images},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        status_.Meter = meters;
        status_.ImageM = images;
        FileDialogOffer offer;
        Run([&](HWND d) {
            Command(d, c.command);
            offer = ReadFileDialog(d, c.types.size(), c.pick);
        });
        ASSERT_TRUE(offer.opened);
        EXPECT_EQ(offer.folder, c.startFolder);
        EXPECT_EQ(offer.filters, c.types);
        EXPECT_EQ(offer.afterLast, c.types.back());
        EXPECT_EQ(status_.Meter, c.meterAfter);
        EXPECT_EQ(status_.ImageM, c.imageAfter);
    }
    // A double tap on a picture asks for its new file as "Add" does, where
    // the last picture came from.
    FileDialogOffer offer;
    status_.Meter = meters;
    status_.ImageM = images;
    Run([&](HWND d) {
        AddPicture(d, red);
        DoubleTapPicture(d, 0);
        offer = ReadFileDialog(d, pictureTypes.size(), L"");
    });
    ASSERT_TRUE(offer.opened);
    EXPECT_EQ(offer.folder, picked);
    EXPECT_EQ(offer.filters, pictureTypes);
}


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
    bool fontDialog = false;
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
        fontDialog = WithFontDialog(
            d,
            [](HWND fonts) {
                SetControlText(fonts, FontDialog::kEditSize, L"17");
                SetChecked(fonts, FontDialog::kCheckItalic, false);
            },
            IDOK);
        SaveFile(d, saved);
    });
    ASSERT_TRUE(fontDialog);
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
    // 17 pixels chosen, stored in points at the screen's density:
    // 17 x 72 / 96 and 17 x 72 / 192.
    EXPECT_EQ(meter->fontSize, AtDensity(12.75f, 6.375f));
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

// A meter's font size in points opens as its pixel height at the screen's
// density, Round(points x dpi / 72) with halves to even, which the font
// dialog shows; saved again it keeps its exact size while that height is
// unchanged, and a new height is stored as height x 72 / dpi points.
TEST_F(MeterEditorTest, TheFontSizeOpensAsPixelsAndIsKeptUnlessChanged) {
    // The sizes below hold for a screen as dense across as down.
    HDC screen = GetDC(nullptr);
    const int across = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(across, ScreenDpi());
    struct Case {
        float points;
        bool fontDialog;       // opened, and closed with `key`
        int key;
        const wchar_t* typed;  // none: the size left as shown
        const wchar_t* shown96;
        const wchar_t* shown192;
        float stored96, stored192;
    };
    const Case cases[] = {
        {9.5f, false, 0, nullptr, nullptr, nullptr, 9.5f, 9.5f},  // 12.67 and 25.33 pixels
        {9.5f, true, IDCANCEL, nullptr, L"13", L"25", 9.5f, 9.5f},
        {9.5f, true, IDOK, nullptr, L"13", L"25", 9.5f, 9.5f},
        {9.5f, true, IDOK, L"20", L"13", L"25", 15.0f, 7.5f},
        {10.875f, true, IDOK, nullptr, L"14", L"29", 10.875f, 10.875f},   // 14.5 at 96 dpi: to the even 14
        {10.6875f, true, IDOK, nullptr, L"14", L"28", 10.6875f, 10.6875f}, // 28.5 at 192 dpi: to the even 28
        {7.0f, true, IDOK, L"13", L"9", L"19", 9.75f, 4.875f},           // 9.33 and 18.67 pixels
        {8.25f, true, IDOK, L"11", L"11", L"22", 8.25f, 4.125f},         // 11 typed at 96 dpi is the height shown
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points, " << (c.typed ? "typed" : "as shown") << " at "
                                        << ScreenDpi() << " dpi");
        // A file of its own each time: saving over one would be asked about.
        const std::wstring opened = folder_.File(L"font" + std::to_wstring(++n) + L".mlm"),
                           saved = folder_.File(L"saved" + std::to_wstring(n) + L".mlm");
        Meter design = Design(0);
        design.fontSize = c.points;
        WriteMeterFile(opened, design, {kRed});
        std::wstring shownSize;
        bool fontDialog = false;
        Run([&](HWND d) {
            OpenFile(d, opened);
            if (c.fontDialog) {
                fontDialog = WithFontDialog(
                    d,
                    [&](HWND fonts) {
                        shownSize = ControlText(fonts, FontDialog::kEditSize);
                        if (c.typed) SetControlText(fonts, FontDialog::kEditSize, c.typed);
                    },
                    c.key);
            }
            SaveFile(d, saved);
        });
        if (c.fontDialog) {
            ASSERT_TRUE(fontDialog);
            EXPECT_EQ(shownSize, AtDensity(std::wstring(c.shown96), std::wstring(c.shown192)));
        }
        Meter* meter = ReadMeter(saved.c_str());
        ASSERT_NE(meter, nullptr);
        EXPECT_EQ(meter->fontSize, AtDensity(c.stored96, c.stored192));
        FreeMeter(meter);
    }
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

// The pictures a meter file holds as its own reader gives them: none when
// it is no meter file, else each one that can be read.
int ReadablePictures(const std::wstring& path) {
    Meter* meter = ReadMeter(path.c_str());
    if (!meter) return 0;
    int count = 0;
    for (int i = 0; i < meter->imageCount; ++i) {
        if (DIB* picture = ReadMeterImage(path.c_str(), meter, i)) {
            ++count;
            FreeDIB(picture);
        }
    }
    FreeMeter(meter);
    return count;
}

// Mutated meter files opened one after another: the editor stays up, and
// its strip shows exactly the pictures of each file that can be read (none
// of the file before).
TEST_F(MeterEditorTest, MutatedMeterFilesOpenWithTheirReadablePictures) {
    const std::wstring good = folder_.File(L"good.mlm");
    WriteMeterFile(good, Design(2), {kRed, kGreen, kBlue});
    const std::vector<uint8_t> bytes = Bytes(good);
    const std::wstring mutant = folder_.File(L"mutant.mlm");
    uint32_t seed = 7;
    bool alive = true;
    std::vector<int> shown, readable;
    Run([&](HWND d) {
        for (int i = 0; i < 40 && alive; ++i) {
            std::vector<uint8_t> copy = bytes;
            for (int e = 0; e < 3; ++e) {
                seed = seed * 1664525u + 1013904223u;
                // Every other mutant has one byte of the file's tail changed
                // as well (the picture offsets, the count, the magic number).
                const size_t tail = 4 * 3 + 1 + 4;
                const size_t at = e == 2 && i % 2 ? copy.size() - 1 - (seed >> 8) % tail : (seed >> 8) % copy.size();
                copy[at] = static_cast<uint8_t>(seed >> 24);
            }
            PutBytes(mutant, copy);
            OpenFile(d, mutant);
            alive = IsWindow(d) != FALSE;
            shown.push_back(PictureCount(d));
            readable.push_back(ReadablePictures(mutant));
        }
    });
    EXPECT_TRUE(alive);
    EXPECT_EQ(shown, readable);
    // The mutants hold files that open with pictures and files that do not.
    EXPECT_NE(std::count(readable.begin(), readable.end(), 0), 0);
    EXPECT_NE(std::count(readable.begin(), readable.end(), 0), static_cast<std::ptrdiff_t>(readable.size()));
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

// ---------------------------------------------------------------- device screens

// The device screens, portrait and landscape, each at its density: this
// program runs its layout tests again inside a Wine desktop of that size.
struct DeviceScreen {
    const wchar_t* name;  // of the run and of its desktop
    const wchar_t* size;
    int width, height, dpi;
};
const DeviceScreen kDeviceScreens[] = {
    {L"meter-portrait-96", L"240x320", 240, 320, 96},
    {L"meter-landscape-96", L"320x240", 320, 240, 96},
    {L"meter-portrait-192", L"480x640", 480, 640, 192},
    {L"meter-landscape-192", L"640x480", 640, 480, 192},
};

// The layout tests, and the check that the run is on the screen it stands
// for.
const wchar_t kOnDeviceFilter[] =
    L"MeterEditorOnDevice.*:MeterEditorTest.EveryControlIsReachable*:MeterEditorTest.TheStripIsAsHigh*:"
    L"MeterEditorTest.ASizeChangeRepaints*:MeterEditorTest.TheStripShowsNoStale*";
constexpr int kOnDeviceTests = 5;

const bool kOnDeviceRegistered = [] {
    for (const DeviceScreen& screen : kDeviceScreens) {
        if (!RunningAgainAs(screen.name)) continue;
        testing::RegisterTest("MeterEditorOnDevice", "TheScreenIsTheDevicesScreen", nullptr, nullptr, __FILE__,
                              __LINE__, [screen]() -> ::testing::Test* {
                                  struct Screen : ::testing::Test {
                                      explicit Screen(const DeviceScreen& s) : screen(s) {}
                                      void TestBody() override {
                                          EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width);
                                          EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.height);
                                          EXPECT_EQ(ScreenDpi(), screen.dpi);
                                      }
                                      DeviceScreen screen;
                                  };
                                  return new Screen(screen);
                              });
    }
    return true;
}();

// This program again inside Wine's desktop of the screen's size, started
// through the desktop's own program as a device's screen would be, at the
// screen's density.
ChildRun RunOnDeviceScreen(const DeviceScreen& screen) {
    ScopedUserDword density(L"Control Panel\\Desktop", L"LogPixels", static_cast<DWORD>(screen.dpi));
    if (!density.set()) return {};
    const ChildRun run = RunChild(std::wstring(L"explorer.exe /desktop=") + screen.name + L"," + screen.size +
                                      L" \"" + ThisProgram() + L"\" --gtest_filter=" + kOnDeviceFilter,
                                  nullptr, screen.name);
    ChangeDisplaySettingsW(nullptr, 0);
    return run;
}

// On every device screen, portrait and landscape, at its density, from the
// first opening of a run on: every control reachable at every size and in
// every language, the strip as high as its buttons, and no stale drawing
// after a size change or the strip's arrows.
TEST(MeterEditorOnDevices, TheLayoutHoldsOnEveryDeviceScreen) {
    for (const DeviceScreen& screen : kDeviceScreens) {
        SCOPED_TRACE(std::string(screen.name, screen.name + wcslen(screen.name)));
        const ChildRun run = RunOnDeviceScreen(screen);
        EXPECT_TRUE(run.Passed(kOnDeviceTests)) << run.output;
    }
}

}  // namespace
