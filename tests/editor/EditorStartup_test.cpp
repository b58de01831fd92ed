// The editor's start-up: the switch in its command line, and the real
// qopLauncher.exe run from a program folder of the test's own: the single
// instance, "/i" and "/u" ending a running editor, the registration they
// change, the settings written when an editor is told to end, and the tool
// panel's places on a screen that turns.
#include "AppPaths.h"
#include "EditorStartup.h"
#include "FileBackup.h"
#include "IniFixtures.h"
#include "MainWindow.h"
#include "PrefixFacts.h"
#include "RunAgain.h"
#include "SetupFixtures.h"
#include "TodayRegistration.h"
#include "ToolPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The table fixes that position and exact spelling decide. In "qopLauncher.exe  /u   /i" the first
// argument wins and gives Uninstall, however many blanks separate them; in "file.pld /i" the first
// argument is no switch, so the later "/i" does not count. "/i2" shows that a prefix is not
// enough. An opening quote without its partner takes in the rest of the line, so no argument is
// left. A null command line gives None, just as an empty one does.
TEST(StartSwitch, OnlyTheFirstArgumentSpelledExactlyIsASwitch) {
    const struct {
        const wchar_t* commandLine;
        StartSwitch expected;
    } cases[] = {
        {L"\"C:\\Program Files\\qopLauncher\\qopLauncher.exe\" /i", StartSwitch::Install},
        {L"\"C:\\Program Files\\qopLauncher\\qopLauncher.exe\" /u", StartSwitch::Uninstall},
        {L"qopLauncher.exe /i", StartSwitch::Install},
        // As the installer starts it: the switch alone.
        {L"/i", StartSwitch::Install},
        {L"/u", StartSwitch::Uninstall},
        {L"qopLauncher.exe /I", StartSwitch::None},
        {L"qopLauncher.exe /U", StartSwitch::None},
        {L"/I", StartSwitch::None},
        {L"qopLauncher.exe -i", StartSwitch::None},
        {L"qopLauncher.exe /i2", StartSwitch::None},
        {L"qopLauncher.exe  /u   /i", StartSwitch::Uninstall},
        {L"qopLauncher.exe file.pld /i", StartSwitch::None},
        {L"qopLauncher.exe", StartSwitch::None},
        {L"", StartSwitch::None},
        {nullptr, StartSwitch::None},
        {L"\"unterminated /i", StartSwitch::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseStartSwitch(c.commandLine), c.expected) << (c.commandLine ? c.commandLine : L"(null)");
}

// The Today item key under HKEY_LOCAL_MACHINE as it was before the test,
// put back afterwards (the Today host's tests read the same key).
class TodayKeyBackup {
  public:
    // Takes the snapshot when the fixture is built, so a test may delete or rewrite the key
    // freely. The destructor puts it back even when an ASSERT leaves the test early.
    TodayKeyBackup() {
        HKEY key = nullptr;
        // Kept apart from the values, because an existing key without values must be recreated
        // while an absent one must stay absent.
        existed_ = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTodayItemKey, 0, KEY_READ, &key) == ERROR_SUCCESS;
        if (!existed_) return;
        // Reads up to 64 values and stops at the first call that does not succeed, which is how
        // the end of the list shows itself. A name may have 255 characters and its data 2048
        // bytes.
        for (DWORD index = 0; index < 64; index++) {
            Value value;
            wchar_t name[256];
            // Both sizes are input and output: RegEnumValueW takes the room available and
            // overwrites it with the length used. They must be set anew in each round, or the
            // second value would get only the room the first one needed.
            DWORD nameLength = 256, size = 2048;
            value.data.resize(size);
            if (RegEnumValueW(key, index, name, &nameLength, nullptr, &value.type, value.data.data(), &size) !=
                ERROR_SUCCESS)
                break;
            value.name.assign(name, nameLength);
            // Cut back from 2048 bytes to what was read, since the destructor writes data.size()
            // bytes.
            value.data.resize(size);
            values_.push_back(value);
        }
        RegCloseKey(key);
    }
    ~TodayKeyBackup() {
        // The key goes first, so that values added by the test do not survive among the restored
        // ones.
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kTodayItemKey);
        if (!existed_) return;
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTodayItemKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return;
        // The bytes go back raw with their type, so a string keeps its terminator exactly as it
        // was stored.
        for (const Value& v : values_) RegSetValueExW(key, v.name.c_str(), 0, v.type, v.data.data(), (DWORD)v.data.size());
        RegCloseKey(key);
    }

  private:
    struct Value {
        std::wstring name;
        DWORD type = 0;
        std::vector<uint8_t> data;
    };
    bool existed_ = false;
    std::vector<Value> values_;
};

// The value "DLL" of the Today item key, or an empty string when the key or the value is absent.
std::wstring RegisteredDll() {
    wchar_t text[MAX_PATH + 1] = {};
    // One unit is held back: the buffer has 261, the query may fill 260. Registry strings need not
    // be terminated, and the last zero then still ends the text.
    DWORD size = sizeof(text) - sizeof(wchar_t);
    DWORD type = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTodayItemKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return L"";
    RegQueryValueExW(key, L"DLL", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return text;
}

// A key that cannot be opened for reading counts as absent, whatever the reason.
bool TodayKeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTodayItemKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so without the first test
    // a missing path would pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The real editor in a program folder of its own, with a plug-in file and
// both meter sets beside it. Its data folder lies in the prefix's documents,
// where the editor keeps it, and what the test lets it write there is put
// back.
class EditorProgramTest : public ::testing::Test {
  protected:
    EditorProgramTest()
        : program_(app_.File(L"qopLauncher.exe")),
          data_({place_.SettingsFile(), place_.File(L"pld"), place_.File(L"pii"), place_.File(L"ppi")}) {
        // The editor loads the plug-in library and the shell library it
        // links, so both are the real ones.
        for (const wchar_t* file : {L"qopLauncher.exe", L"qopLauncherTd.dll", L"aygshell.dll"})
            if (!CopyFileW((BinFolder() + L"\\" + file).c_str(), app_.File(file).c_str(), FALSE))
                ADD_FAILURE() << "the program folder did not take a copy of " << file << ": error "
                              << GetLastError();
        CreateDirectoryW(app_.File(L"Meters").c_str(), nullptr);
        for (const wchar_t* set : {L"Led-32", L"Led-64"}) {
            CreateDirectoryW(app_.File(std::wstring(L"Meters\\") + set).c_str(), nullptr);
            WriteBytes(app_.File(std::wstring(L"Meters\\") + set + L"\\Battery.mtr"), {'m'});
        }
    }
    void TearDown() override {
        for (HANDLE process : started_) {
            if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
    }

    // Starts the editor with this command line; the process.
    HANDLE Start(const std::wstring& commandLine) {
        std::wstring line = commandLine;
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info = {};
        if (!CreateProcessW(program_.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &info)) {
            ADD_FAILURE() << "the editor could not be started: error " << GetLastError();
            return nullptr;
        }
        CloseHandle(info.hThread);
        started_.push_back(info.hProcess);
        return info.hProcess;
    }
    HANDLE StartPlain(const std::wstring& arguments = L"") {
        return Start(L"\"" + program_ + L"\"" + (arguments.empty() ? L"" : L" " + arguments));
    }
    // The exit code of a process that ended within 30 s, -1 otherwise.
    static int Finish(HANDLE process) {
        if (WaitForSingleObject(process, 30000) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(process, &code);
        return (int)code;
    }
    static bool IsRunning(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }
    // The running editor's application window, waited for (10 s at most).
    static HWND WaitForEditorWindow() {
        for (int i = 0; i < 400; i++) {
            if (HWND window = FindWindowW(L"App", L"qopLauncher")) return window;
            Sleep(25);
        }
        return nullptr;
    }
    std::wstring Settings() const {
        const std::vector<uint8_t> bytes = ReadBytes(place_.SettingsFile());
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    }

    TempFolder app_;
    std::wstring program_;
    EditorDataPlace place_;
    TodayKeyBackup today_;
    FileBackup data_;
    std::vector<HANDLE> started_;
};

TEST_F(EditorProgramTest, ASecondStartBringsTheFirstForwardAndEndsAndAnUpperCaseSwitchIsNone) {
    // Starts without a registration, so that the check at the end shows what the upper-case
    // switches did.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kTodayItemKey);
    HANDLE first = StartPlain();
    ASSERT_NE(first, nullptr);
    HWND window = WaitForEditorWindow();
    ASSERT_NE(window, nullptr);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Ties the window found to the process started here, since the search by name alone could not
    // tell.
    EXPECT_EQ(owner, GetProcessId(first));

    // Something else in front, then the second start.
    HWND other = CreateWindowExW(0, L"Static", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    // Without this the editor might still be in front from its own start, and the foreground check
    // would prove nothing about the second start.
    SetForegroundWindow(other);
    EXPECT_EQ(Finish(StartPlain()), 0);
    EXPECT_TRUE(IsRunning(first));
    EXPECT_EQ(GetForegroundWindow(), window);

    // Taken as no switch, each of these is one more plain second start: it ends with 0 and the
    // first editor lives on. A real "/i" or "/u" would have ended it.
    for (const wchar_t* notASwitch : {L"/I", L"/U"}) {
        EXPECT_EQ(Finish(StartPlain(notASwitch)), 0) << notASwitch;
        EXPECT_TRUE(IsRunning(first)) << notASwitch;
    }
    EXPECT_FALSE(TodayKeyExists()) << "nothing registered by the upper-case switch";
    DestroyWindow(other);
}

TEST_F(EditorProgramTest, TheProgramCarriesItsIconAsMainicon) {
    // Mapped as data, the program gives its resources without any of its code being run.
    HMODULE program = LoadLibraryExW(program_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(FindResourceW(program, L"MAINICON", RT_GROUP_ICON), nullptr);
    HICON icon = static_cast<HICON>(LoadImageW(program, L"MAINICON", IMAGE_ICON, 32, 32, 0));
    EXPECT_NE(icon, nullptr);
    ICONINFO info = {};
    // GetIconInfo hands out new bitmaps that belong to the caller, so both are deleted apart from
    // the icon itself.
    if (icon && GetIconInfo(icon, &info)) {
        BITMAP colour = {};
        GetObjectW(info.hbmColor, sizeof(colour), &colour);
        EXPECT_EQ(colour.bmWidth, 32);
        EXPECT_EQ(colour.bmBitsPixel, 32);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    if (icon) DestroyIcon(icon);
    FreeLibrary(program);
}

TEST_F(EditorProgramTest, TheExitMessageEndsARunningEditorWithItsSettingsWritten) {
    DeleteFileW(place_.SettingsFile().c_str());
    HANDLE editor = StartPlain();
    ASSERT_NE(editor, nullptr);
    HWND window = WaitForEditorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(FileIsThere(place_.SettingsFile())) << "nothing is written before the exit";

    SendMessageW(window, WM_EDITOR_EXIT, 1, 0);
    EXPECT_EQ(Finish(editor), 0);
    const std::wstring settings = Settings();
    const size_t paths = settings.find(L"[Paths]\r\n");
    const size_t editorSection = settings.find(L"[Editor]\r\n");
    const size_t options = settings.find(L"[Options]\r\n");
    ASSERT_NE(paths, std::wstring::npos);
    ASSERT_NE(editorSection, std::wstring::npos);
    ASSERT_NE(options, std::wstring::npos);
    EXPECT_LT(paths, editorSection);
    EXPECT_LT(editorSection, options);
    EXPECT_NE(settings.find(L"ImageSC=" + app_.path() + L"\\\r\n"), std::wstring::npos);
}

TEST_F(EditorProgramTest, ClosingTheWindowEndsTheEditorWithItsSettingsWritten) {
    DeleteFileW(place_.SettingsFile().c_str());
    HANDLE editor = StartPlain();
    HWND window = WaitForEditorWindow();
    ASSERT_NE(window, nullptr);
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(Finish(editor), 0);
    EXPECT_NE(Settings().find(L"[Options]\r\n"), std::wstring::npos);
}

TEST_F(EditorProgramTest, SlashIEndsTheRunningEditorArrangesTheFoldersAndRegisters) {
    HANDLE running = StartPlain();
    ASSERT_NE(WaitForEditorWindow(), nullptr);
    // As the installer's hook starts it: the switch alone.
    EXPECT_EQ(Finish(Start(L"/i")), 0);
    EXPECT_FALSE(IsRunning(running));
    EXPECT_EQ(FindWindowW(L"App", L"qopLauncher"), nullptr) << "no window in the install run";
    EXPECT_EQ(RegisteredDll(), app_.File(L"qopLauncherTd.dll"));
    const bool high = place_.high;
    EXPECT_TRUE(IsFolder(app_.File(high ? L"Meters\\Led-64" : L"Meters\\Led-32")));
    EXPECT_FALSE(IsFolder(app_.File(high ? L"Meters\\Led-32" : L"Meters\\Led-64")));
    EXPECT_TRUE(FileIsThere(place_.SettingsFile()));
}

TEST_F(EditorProgramTest, SlashUEndsTheRunningEditorAndUnregisters) {
    // Registers first, so that the later absence of the key is the work of "/u".
    ASSERT_EQ(Finish(Start(L"/i")), 0);
    ASSERT_TRUE(TodayKeyExists());
    HANDLE running = StartPlain();
    ASSERT_NE(WaitForEditorWindow(), nullptr);
    EXPECT_EQ(Finish(StartPlain(L"/u")), 0);
    EXPECT_FALSE(IsRunning(running));
    EXPECT_FALSE(TodayKeyExists());
    // Unregistering again fails quietly: still exit code 0.
    EXPECT_EQ(Finish(Start(L"/u")), 0);
}

TEST_F(EditorProgramTest, SlashIWithoutThePluginFileRegistersNothingAndStillEndsWithZero) {
    // An earlier registration would otherwise stay and look like one made by this run.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kTodayItemKey);
    DeleteFileW(app_.File(L"qopLauncherTd.dll").c_str());
    EXPECT_EQ(Finish(Start(L"/i")), 0);
    EXPECT_FALSE(TodayKeyExists());
}

// ------------------------------------------------------------------ a screen that turns

// Wine gives a desktop named in HKCU\Software\Wine\Explorer\Desktops the size
// written there, and a program on it may set the display to the size of the
// screen under it: a landscape device of 640 x 480 that turns to 480 x 640.
// The desktop is fixed when a process starts, so this program runs again on
// it, and the test of the turn exists only in that run.
const wchar_t kTurningRun[] = L"turning-screen";
const wchar_t kTurningDesktop[] = L"qopTurning";

// The tool panel's top-left corner in the main form.
POINT PanelPlace(HWND panel) {
    RECT rect = {};
    GetWindowRect(panel, &rect);
    MapWindowPoints(nullptr, GetParent(panel), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top};
}

// Drags the panel by its "Shortcuts" label, at its top-left, by (dx, dy).
void DragPanel(HWND panel, int dx, int dy) {
    const auto at = [](int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); };
    SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, at(4, 4));
    SendMessageW(panel, WM_MOUSEMOVE, MK_LBUTTON, at(4 + dx / 2, 4 + dy / 2));
    SendMessageW(panel, WM_LBUTTONUP, 0, at(4 + dx, 4 + dy));
}

class TurningScreenTest : public EditorProgramTest {
  public:
    void TestBody() override {
        ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
        ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
        ASSERT_EQ(PrefixLogPixels(), 96) << "the places below are worked out for 96 dpi";
        // Below the soft-key bar, 26 high, the form is 640 x 454 in landscape
        // and 480 x 614 in portrait; the panel is about 160 x 50. Each place
        // fits its own orientation only: the portrait one would be pushed up
        // in landscape, the landscape one, once dragged, to the left in
        // portrait.
        CreateDirectoryW((PrefixDocumentsFolder() + L"\\qopLauncher").c_str(), nullptr);
        CreateDirectoryW(place_.folder.c_str(), nullptr);
        WriteUtf16(place_.SettingsFile(), L"[Editor]\r\nToolsX_=300\r\nToolsY_=200\r\nToolsX=20\r\nToolsY=520\r\n");
        HANDLE editor = StartPlain();
        ASSERT_NE(editor, nullptr);
        HWND window = WaitForEditorWindow();
        ASSERT_NE(window, nullptr);
        // The window is there before the form inside it is made.
        ASSERT_EQ(WaitForInputIdle(editor, 10000), 0u);
        HWND panel = FindWindowExW(FindWindowExW(window, nullptr, MainWindow::kClassName, nullptr), nullptr,
                                   ToolPanel::kClassName, nullptr);
        ASSERT_NE(panel, nullptr);
        const auto expectPlace = [&](int x, int y) {
            const POINT place = PanelPlace(panel);
            EXPECT_EQ(place.x, x);
            EXPECT_EQ(place.y, y);
        };

        expectPlace(300, 200);  // the landscape place
        DragPanel(panel, 80, -90);
        expectPlace(380, 110);

        // The screen turns, and the device tells the programs.
        DEVMODEW portrait = {};
        portrait.dmSize = sizeof(portrait);
        portrait.dmPelsWidth = 480;
        portrait.dmPelsHeight = 640;
        portrait.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
        ASSERT_EQ(ChangeDisplaySettingsExW(nullptr, &portrait, nullptr, CDS_FULLSCREEN, nullptr), DISP_CHANGE_SUCCESSFUL);
        ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 480);
        SendMessageW(window, WM_SETTINGCHANGE, 0x3002, 0);
        RECT covered = {};
        GetWindowRect(window, &covered);
        EXPECT_EQ(covered.right - covered.left, 480);
        EXPECT_EQ(covered.bottom - covered.top, 640);
        expectPlace(20, 520);  // the portrait place
        DragPanel(panel, 30, -100);
        expectPlace(50, 420);

        // At the close the place of this orientation is stored too.
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(Finish(editor), 0);
        const std::wstring settings = Settings();
        for (const wchar_t* line : {L"\r\nToolsX=50\r\n", L"\r\nToolsY=420\r\n", L"\r\nToolsX_=380\r\n", L"\r\nToolsY_=110\r\n"})
            EXPECT_NE(settings.find(line), std::wstring::npos) << line + 2 << " in\n" << settings;
    }
};

const bool kTurningTestRegistered = [] {
    if (RunningAgainAs(kTurningRun)) {
        testing::RegisterTest("OnTheTurningDesktop", "ThePanelTakesEachOrientationsPlaceAndTheSettingsKeepBoth",
                              nullptr, nullptr, __FILE__, __LINE__,
                              []() -> EditorProgramTest* { return new TurningScreenTest; });
    }
    return true;
}();

TEST(OnATurningScreen, TheEditorKeepsThePanelsPlaceForEachOrientation) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const ChildRun run = RunThisProgramAgainOnDesktop(L"OnTheTurningDesktop.*", kTurningDesktop, L"640x480", kTurningRun);
    EXPECT_TRUE(run.Passed(1)) << run.output;
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), width) << "the screen is as it was";
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), height);
}

}  // namespace
