// Every full-screen dialog of the editor stays on the device's screen: on
// each screen of the run's density, upright and turned, in every shipped
// language, with its size fields at their limits and long texts, every
// control lies above the soft-key bar or comes there when the content is
// dragged, every label shows its whole text, the tab and item editors'
// pictures can be seen whole, and no input control lies over another. The
// program runs this program again once per screen, inside a Wine desktop of
// the device's size; each of those runs opens every dialog in every
// language.
#include "DialogDriver.h"
#include "ScreenCheck.h"

#include "Density.h"
#include "ParamsDriver.h"
#include "ProgramFolder.h"
#include "RunAgain.h"
#include "SolidPictures.h"
#include "TempFolder.h"

#include "FileDialog.h"
#include "FontDialog.h"
#include "Localisation.h"
#include "Settings.h"
#include "dialogs/AboutBox.h"
#include "dialogs/ActionDialog.h"
#include "dialogs/ItemEditorDialog.h"
#include "dialogs/ItemParamsDialog.h"
#include "dialogs/LauncherParamsDialog.h"
#include "dialogs/MeterEditorDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/TabEditorDialog.h"

#include "Records.h"
#include "Strings.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using solid_pictures::SolidPicture;

// The shipped languages: English is built in, the others are the files the
// build puts in the program's Lang folder.
struct Language {
    const char* name;
    const wchar_t* file;  // empty for English
};
const Language kLanguages[] = {{"English", L""}, {"Deutsch", L"Deutsch.1031"}, {"Russkiy", L"Russkiy.1049"}};

// The pictures the tab and item editors show, in colours nothing else of
// theirs has, so that where they are drawn can be read off the screen.
constexpr uint32_t kTabColour = 0x2040C0;
constexpr uint32_t kItemColour = 0xC04020;

// A caption longer than any row can show whole.
const wchar_t kLongCaption[] = L"A caption far longer than the screen is wide, to see that its box keeps its place";

// One opening of one dialog: what it is named by in a failure, the window
// class the driver waits for, how it is opened (on this thread, until the
// driver's key ends it) and that key.
struct Opening {
    std::string name;
    const wchar_t* className;
    std::function<void()> open;
    int key = IDCANCEL;
    uint32_t pictureColour = 0;  // 0x00RRGGBB of a picture the dialog shows, 0 for none
};

// A dialog's openings, made again for each language.
struct DialogCases {
    const char* test;  // the child run's test name
    std::function<std::vector<Opening>()> openings;
};

std::string ScreenName() {
    return std::to_string(ScreenDpi()) + " dpi, " + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
           std::to_string(GetSystemMetrics(SM_CYSCREEN));
}

// Opens the dialog, checks it while it is shown and reports every problem
// with the dialog, the language and the screen.
void CheckOpening(const Opening& opening, const Language& language) {
    std::vector<std::string> problems;
    dialog_drive::DialogDriver driver(
        opening.className,
        [&problems, &opening](HWND dialog) {
            problems = screen_check::CheckDialog(dialog);
            if (opening.pictureColour) {
                for (const std::string& problem : screen_check::CheckPictureWhole(dialog, opening.pictureColour))
                    problems.push_back(problem);
            }
        },
        opening.key);
    opening.open();
    driver.Join();
    const std::string where = opening.name + ", " + language.name + ", " + ScreenName();
    EXPECT_TRUE(driver.found()) << where << ": the dialog never showed";
    for (const std::string& problem : problems) ADD_FAILURE() << where << ": " << problem;
}

// Loads `language` into the program's tables; English has no file, the
// others must change what the tables say.
::testing::AssertionResult Load(const Language& language) {
    LoadLanguage(Locale(), ProgramFolder() + L"Lang\\", language.file);
    if (!language.file[0]) return ::testing::AssertionSuccess();
    for (int i = 0; i < kInterfaceTextCount; ++i)
        if (Locale().texts.text[i] != EnglishLocale().texts.text[i]) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the language file of " << language.name << " changed no text";
}

// A dialog kept between openings is made in the first language and shown
// again in the others; `backwards` goes through them from the last, so that
// the kept dialogs are made in another language too.
void CheckInEveryLanguage(const DialogCases& cases, bool backwards) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::vector<Language> languages(std::begin(kLanguages), std::end(kLanguages));
    if (backwards) std::reverse(languages.begin(), languages.end());
    for (const Language& language : languages) {
        ASSERT_TRUE(Load(language));
        for (const Opening& opening : cases.openings()) CheckOpening(opening, language);
    }
    LoadLanguage(Locale(), ProgramFolder() + L"Lang\\", L"");
    CoUninitialize();
}

// ---------------------------------------------------------------- the dialogs

// The folders the dialogs' file settings point at; they outlive the runs.
TempFolder& Files() {
    static TempFolder folder;
    return folder;
}

TStatus& Status() {
    static TStatus status = [] {
        TStatus s;
        s.Run = ProgramFolder();
        s.ImageSC = Files().path() + L"\\";
        s.ImageM = Files().path() + L"\\";
        s.Meter = Files().path() + L"\\";
        return s;
    }();
    return status;
}

std::vector<Opening> TabEditorOpenings() {
    std::vector<Opening> openings;
    for (int side : {4, 32, 255}) {
        openings.push_back({"tab editor, picture " + std::to_string(side) + " x " + std::to_string(side) +
                                ", a long caption",
                            kTabEditorDialogClass, [side] {
                                Tab* tab = NewTab();
                                SetStr(&tab->caption, kLongCaption);
                                tab->image = SolidPicture(side, side, 0xFF000000 | kTabColour);
                                EditTab(nullptr, Status(), tab, side, side);
                                FreeTab(tab);
                            },
                            IDCANCEL, kTabColour});
    }
    return openings;
}

// The item editor's picture size and shortcut size at each pair of limits.
std::vector<Opening> ItemEditorOpenings() {
    std::vector<Opening> openings;
    for (int picture : {4, 255}) {
        for (int shortcut : {4, 255}) {
            const std::string name = "item editor, picture " + std::to_string(picture) + " x " +
                                     std::to_string(picture) + ", shortcut " + std::to_string(shortcut) + " x " +
                                     std::to_string(shortcut) + ", a long caption";
            openings.push_back({name, kItemEditorDialogClass, [picture, shortcut] {
                                    Item* item = NewItem();
                                    SetStr(&item->caption, kLongCaption);
                                    item->icon = SolidPicture(picture, picture, 0xFF000000 | kItemColour);
                                    item->width = static_cast<uint8_t>(shortcut);
                                    item->height = static_cast<uint8_t>(shortcut);
                                    const std::wstring actions =
                                        std::wstring(L"\x01\\Windows\\A program with a long name.exe\x01-a -b\x01") +
                                        L"1\x01" L"0\x02\x03" L"8\x01Hello\x01" L"0";
                                    SetStr(&item->action, actions.c_str());
                                    Params params = {};
                                    params.itemFlags = ITEM_FLAGS_CAPTIONS;
                                    EditItem(nullptr, Status(), item, params);
                                    FreeItem(item);
                                },
                                IDCANCEL, kItemColour});
        }
    }
    return openings;
}

// The action dialog on each of its pages, opened on an action of the kind.
std::vector<Opening> ActionDialogOpenings() {
    struct Page {
        const char* name;
        const wchar_t* action;
    };
    const Page pages[] = {
        {"program", L"\x01\\Windows\\A program with a long name.exe\x01-a -b\x01" L"0\x01" L"0"},
        {"built-in action", L"\x03" L"8\x01" L"A message\x01" L"0"},
        {"Start Menu", L"\x04\x01\x01" L"0\x01" L"0"},
        {"applet", L"\x05n\x01" L"f\x01" L"0\x01" L"0\x01" L"0"},
    };
    std::vector<Opening> openings;
    for (const Page& page : pages) {
        const std::wstring action = page.action;
        openings.push_back({std::string("action dialog, ") + page.name + " page", kActionDialogClass, [action] {
                                std::wstring edited = action;
                                EditAction(nullptr, Status(), edited);
                            }});
    }
    return openings;
}

// The parameters dialogs with every number box at the largest value its
// arrows reach: the frame's stroke (20 for the tabs, 50 for the items), the
// corners' angle 100, the indents 20, the sizes 255.
Params* LargestParams() {
    Params* p = params_test::MakeParams();
    p->tabFrameWidth = 20;
    p->tabCornerRadius = 100;
    p->indentLeft = p->indentRight = p->indentTop = p->indentBottom = 20;
    p->tabWidth = p->tabHeight = 255;
    p->tabIconWidth = p->tabIconHeight = 255;
    p->itemFrameWidth = 50;
    p->itemCornerRadius = 100;
    return p;
}

std::vector<Opening> LauncherParamsOpenings() {
    return {{"launcher parameters, every number at its largest", kLauncherParamsDialogClass, [] {
                 Params* params = LargestParams();
                 EditLauncherParams(nullptr, *params);
                 FreeParams(&params);
             }}};
}

std::vector<Opening> ItemParamsOpenings() {
    return {{"item parameters, every number at its largest", kItemParamsDialogClass, [] {
                 Params* params = LargestParams();
                 EditItemParams(nullptr, *params);
                 FreeParams(&params);
             }}};
}

// The meter editor's size boxes open at the settings' last meter size.
std::vector<Opening> MeterEditorOpenings() {
    std::vector<Opening> openings;
    for (int side : {4, 255}) {
        openings.push_back({"meter editor, size " + std::to_string(side) + " x " + std::to_string(side),
                            kMeterEditorDialogClass, [side] {
                                TStatus& status = Status();
                                status.MeterW = side;
                                status.MeterH = side;
                                EditMeters(nullptr, status);
                            }});
    }
    return openings;
}

// The grid steps at the largest its arrows reach, 240.
std::vector<Opening> OptionsOpenings() {
    return {{"options, grid steps 240 x 240", kOptionsDialogClass, [] {
                 TStatus& status = Status();
                 status.GridW = 240;
                 status.GridH = 240;
                 EditOptions(nullptr, status, ProgramFolder() + L"Lang\\");
             }}};
}

std::vector<Opening> AboutOpenings() {
    return {{"About box, with a long extra text", kAboutBoxClass,
             [] {
                 AboutRecord about;
                 about.author = L"An author with a rather long name";
                 about.extraText = L"A first line of extra text that runs on\r\nand a second one";
                 ShowAbout(about);
             },
             IDOK}};
}

// A folder for the file dialog to list: a sub-folder and files with long
// names of the types it filters.
const std::wstring& FileDialogFolder() {
    static const std::wstring folder = [] {
        const std::wstring path = Files().File(L"A folder of pictures with a long name");
        CreateDirectoryW(path.c_str(), nullptr);
        CreateDirectoryW((path + L"\\Another folder inside it").c_str(), nullptr);
        for (const wchar_t* name : {L"A picture with a rather long name.png", L"short.bmp", L"icons.ico"}) {
            HANDLE file = CreateFileW((path + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                      nullptr);
            if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        }
        return path;
    }();
    return folder;
}

std::vector<Opening> FileDialogOpenings() {
    std::vector<Opening> openings;
    for (FileDialogMode mode : {FileDialogMode::Open, FileDialogMode::Save}) {
        openings.push_back({mode == FileDialogMode::Open ? "file dialog, Open" : "file dialog, Save",
                            FileDialogIds::kClassName, [mode] {
                                PickFile(nullptr, mode, FileDialogFolder(),
                                         L"All pictures|*.png;*.bmp;*.ico;*.tga;*.gif;*.jpg\tAll files|*.*",
                                         L"A proposed name that is long.png");
                            }});
    }
    return openings;
}

// The font dialog alone, and with the second colour list of the captions.
std::vector<Opening> FontDialogOpenings() {
    std::vector<Opening> openings;
    for (int extra : {-1, 35}) {
        openings.push_back({extra < 0 ? "font dialog" : "font dialog with the active colour", FontDialog::kClassName,
                            [extra] {
                                FontDialog fonts(true, extra);
                                FontChoice font;
                                font.face = L"Tahoma";
                                font.pixelHeight = 255;
                                font.style = kFontBold | kFontItalic | kFontUnderline | kFontStrikeOut;
                                fonts.Show(nullptr, LocaleText(18), font);
                            }});
    }
    return openings;
}

const DialogCases kDialogs[] = {
    {"TabEditor", TabEditorOpenings},
    {"ItemEditor", ItemEditorOpenings},
    {"ActionDialog", ActionDialogOpenings},
    {"LauncherParameters", LauncherParamsOpenings},
    {"ItemParameters", ItemParamsOpenings},
    {"MeterEditor", MeterEditorOpenings},
    {"Options", OptionsOpenings},
    {"AboutBox", AboutOpenings},
    {"FileDialog", FileDialogOpenings},
    {"FontDialog", FontDialogOpenings},
};
constexpr int kDialogTests = sizeof(kDialogs) / sizeof(kDialogs[0]);

// ---------------------------------------------------------------- the screens

// The two screens of a density: the device upright and turned.
struct Screen {
    const wchar_t* run;  // the child run's name, which is also its desktop's
    int width96, height96, width192, height192;
};
const Screen kUpright = {L"onscreen-upright", 240, 320, 480, 640};
const Screen kTurned = {L"onscreen-turned", 320, 240, 640, 480};

const Screen* ThisRunsScreen() {
    for (const Screen* screen : {&kUpright, &kTurned})
        if (RunningAgainAs(screen->run)) return screen;
    return nullptr;
}

// In a child run: the screen it was started for, then one test per dialog.
const bool kRegistered = [] {
    if (!ThisRunsScreen()) return false;
    testing::RegisterTest("DialogsOnThisScreen", "IsTheDevicesScreen", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> ::testing::Test* {
                              struct Size : ::testing::Test {
                                  void TestBody() override {
                                      const Screen& s = *ThisRunsScreen();
                                      EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), AtDensity(s.width96, s.width192));
                                      EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), AtDensity(s.height96, s.height192));
                                  }
                              };
                              return new Size;
                          });
    for (const DialogCases& cases : kDialogs) {
        testing::RegisterTest("DialogsOnThisScreen", cases.test, nullptr, nullptr, __FILE__, __LINE__,
                              [&cases]() -> ::testing::Test* {
                                  struct Check : ::testing::Test {
                                      explicit Check(const DialogCases& c) : cases(c) {}
                                      // The turned screen's run makes the kept dialogs in Russkiy.
                                      void TestBody() override {
                                          CheckInEveryLanguage(cases, ThisRunsScreen() == &kTurned);
                                      }
                                      const DialogCases& cases;
                                  };
                                  return new Check(cases);
                              });
    }
    return true;
}();

// This program again inside a Wine desktop of the screen's size at the
// run's density, started through the desktop's own program as a device's
// screen would be.
ChildRun RunOn(const Screen& screen) {
    const std::wstring size = std::to_wstring(AtDensity(screen.width96, screen.width192)) + L"x" +
                              std::to_wstring(AtDensity(screen.height96, screen.height192));
    const ChildRun run = RunChild(std::wstring(L"explorer.exe /desktop=") + screen.run + L"," + size + L" \"" +
                                      ThisProgram() + L"\" --gtest_filter=DialogsOnThisScreen.*",
                                  nullptr, screen.run);
    ChangeDisplaySettingsW(nullptr, 0);
    return run;
}

// What the child run said besides GoogleTest's own progress lines: its
// failures, each with its dialog, language, screen and control.
std::string Said(const ChildRun& run) {
    std::string said;
    size_t start = 0;
    while (start < run.output.size()) {
        const size_t end = std::min(run.output.find('\n', start), run.output.size());
        std::string line = run.output.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const bool progress = line.empty() || line[0] == '[' || line.rfind("Running main()", 0) == 0 ||
                              line.rfind("Note: Google Test filter", 0) == 0 || line == "Failed";
        if (!progress) said += line + "\n";
        start = end + 1;
    }
    return said.empty() ? run.output : said;
}

TEST(DialogsOnScreen, EveryDialogFitsTheUprightScreen) {
    const ChildRun run = RunOn(kUpright);
    EXPECT_TRUE(run.Passed(kDialogTests + 1)) << Said(run);
}

TEST(DialogsOnScreen, EveryDialogFitsTheTurnedScreen) {
    const ChildRun run = RunOn(kTurned);
    EXPECT_TRUE(run.Passed(kDialogTests + 1)) << Said(run);
}

}  // namespace
