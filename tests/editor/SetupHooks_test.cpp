// The installer hooks of qopSetup.dll, loaded as the installer loads them,
// with a probe installed as the editor that records how it was started.
#include "EditorStart.h"
#include "ImportPatch.h"
#include "SetupFixtures.h"
#include "SetupLibrary.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The waits the setup library asks for, seen through its import of
// WaitForSingleObject: the program of the process waited on, and the limit.
struct ObservedWait {
    std::wstring program;
    DWORD limitMs;
};
std::vector<ObservedWait> g_waits;

// A wait on a process ends at once as if its limit had passed, so that a
// minute's limit is seen to be a limit without spending the minute. Other
// waits are left to the system.
DWORD WINAPI ObservingWait(HANDLE handle, DWORD limitMs) {
    wchar_t program[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    if (!QueryFullProcessImageNameW(handle, 0, program, &length)) return WaitForSingleObject(handle, limitMs);
    g_waits.push_back({program, limitMs});
    return WAIT_TIMEOUT;
}

// The limits of the waits on `program`.
std::vector<DWORD> LimitsOfWaitsOn(const std::wstring& program) {
    std::vector<DWORD> limits;
    for (const ObservedWait& wait : g_waits)
        if (lstrcmpiW(wait.program.c_str(), program.c_str()) == 0) limits.push_back(wait.limitMs);
    return limits;
}

class SetupLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        module_ = LoadLibraryW((BinFolder() + L"\\qopSetup.dll").c_str());
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }
    // The entry `name` in the shape the installer calls it in.
    template <typename Proc> Proc Entry(const char* name) const {
        return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }
    void* Hook(const char* name) const { return Entry<void*>(name); }
    InstallInitProc InstallInit() const { return Entry<InstallInitProc>("Install_Init"); }
    InstallExitProc InstallExit() const { return Entry<InstallExitProc>("Install_Exit"); }
    UninstallInitProc UninstallInit() const { return Entry<UninstallInitProc>("Uninstall_Init"); }
    UninstallExitProc UninstallExit() const { return Entry<UninstallExitProc>("Uninstall_Exit"); }
    HMODULE module_ = nullptr;
};

TEST_F(SetupLibraryTest, ExportsTheFourEntriesByNameWithInstallInitAndUninstallExitOneFunction) {
    for (const char* name : {"Install_Init", "Install_Exit", "Uninstall_Init", "Uninstall_Exit"})
        EXPECT_NE(Hook(name), nullptr) << name;
    // Equal addresses mean one function exported under two names.
    EXPECT_EQ(Hook("Install_Init"), Hook("Uninstall_Exit"));
    EXPECT_NE(Hook("Install_Init"), Hook("Install_Exit"));
}

TEST_F(SetupLibraryTest, InstallInitAndUninstallExitReturnZeroWhateverTheyAreGiven) {
    ProbeEditor editor;
    const struct {
        HWND parent;
        const wchar_t* folder;
    } cases[] = {
        {nullptr, nullptr},
        {nullptr, L""},
        {GetDesktopWindow(), editor.folder().c_str()},
        {reinterpret_cast<HWND>(0x1234), L"C:\\no such folder"},
    };
    const StartedProcesses started;
    for (const auto& c : cases) {
        for (const BOOL first : {FALSE, TRUE})
            for (const BOOL previously : {FALSE, TRUE})
                EXPECT_EQ(InstallInit()(c.parent, first, previously, c.folder), 0);
        EXPECT_EQ(UninstallExit()(c.parent), 0);
    }
    // Neither starts the editor, nor anything else.
    EXPECT_EQ(started.Count(), 0u);
    EXPECT_EQ(editor.Log(), L"");
}

TEST_F(SetupLibraryTest, InstallExitStartsTheEditorWithSlashIAndDoesNotWait) {
    ProbeEditor editor;
    editor.Hold();
    // Had it waited without a limit, it would not return before the probe
    // is released; a wait with one shows in the test after the next.
    EXPECT_EQ(InstallExit()(nullptr, editor.folder().c_str(), 0, 0, 0, 0, 0), 0);
    ASSERT_TRUE(WaitForLog(editor.log(), L"begin /i\n"));
    EXPECT_EQ(editor.Log(), L"begin /i\n");
    editor.Release();
    EXPECT_TRUE(WaitForLog(editor.log(), L"end\n"));
}

TEST_F(SetupLibraryTest, UninstallInitStartsTheEditorWithSlashUAndWaitsForItsEnd) {
    ProbeEditor editor;
    editor.StayFor(400);
    EXPECT_EQ(UninstallInit()(nullptr, editor.folder().c_str()), 0);
    EXPECT_EQ(editor.Log(), L"begin /u\nend\n");
}

TEST_F(SetupLibraryTest, OnlyTheUninstallWaitsForTheEditorAndAtMostAMinute) {
    const ImportPatch patch(module_, "KERNEL32.dll", "WaitForSingleObject",
                            reinterpret_cast<void*>(&ObservingWait));
    ASSERT_TRUE(patch.applied());
    g_waits.clear();
    {
        ProbeEditor editor;
        editor.Hold();
        EXPECT_EQ(InstallExit()(nullptr, editor.folder().c_str(), 0, 0, 0, 0, 0), 0);
        ASSERT_TRUE(WaitForLog(editor.log(), L"begin /i\n"));
        EXPECT_EQ(LimitsOfWaitsOn(editor.folder() + L"\\qopLauncher.exe"), std::vector<DWORD>{});
    }
    {
        // An editor that does not end: the hook waits on it for a minute,
        // and goes on when the wait ends there, leaving the editor running.
        ProbeEditor editor;
        editor.Hold();
        EXPECT_EQ(UninstallInit()(nullptr, editor.folder().c_str()), 0);
        EXPECT_EQ(LimitsOfWaitsOn(editor.folder() + L"\\qopLauncher.exe"), std::vector<DWORD>{60000});
        ASSERT_TRUE(WaitForLog(editor.log(), L"begin /u\n"));
        EXPECT_EQ(editor.Log().find(L"end"), std::wstring::npos);
    }
}

TEST_F(SetupLibraryTest, AFolderWithoutTheEditorStartsNothingAndGoesOn) {
    ProbeEditor editor;
    TempFolder empty;
    // A folder named like the editor is no editor either.
    TempFolder withFolder;
    CreateDirectoryW(withFolder.File(L"qopLauncher.exe").c_str(), nullptr);
    const StartedProcesses started;
    for (const std::wstring& folder : {empty.path(), withFolder.path(), empty.File(L"missing")}) {
        EXPECT_EQ(InstallExit()(nullptr, folder.c_str(), 0, 1, 0, 0, 0), 0);
        EXPECT_EQ(UninstallInit()(nullptr, folder.c_str()), 0);
    }
    EXPECT_EQ(InstallExit()(nullptr, nullptr, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(UninstallInit()(nullptr, nullptr), 0);
    EXPECT_EQ(started.Count(), 0u);
    EXPECT_EQ(editor.Log(), L"");
}

TEST(EditorStart, ReportsWhetherTheEditorWasStarted) {
    ProbeEditor editor;
    TempFolder empty;
    TempFolder withFolder;
    CreateDirectoryW(withFolder.File(L"qopLauncher.exe").c_str(), nullptr);
    EXPECT_FALSE(StartEditor(empty.path().c_str(), L"/i", 0));
    EXPECT_FALSE(StartEditor(withFolder.path().c_str(), L"/i", 0));
    EXPECT_FALSE(StartEditor(nullptr, L"/i", 0));
    EXPECT_TRUE(StartEditor(editor.folder().c_str(), L"/u", 10000));
    // Read without waiting for the log: the end is already there because StartEditor returned
    // after the probe had finished.
    EXPECT_EQ(editor.Log(), L"begin /u\nend\n");
}

TEST(EditorStart, TheWaitEndsAtItsCapWhileTheEditorKeepsRunning) {
    ProbeEditor editor;
    editor.Hold();
    // The uninstall's cap is a minute; a short one proves the same rule.
    EXPECT_TRUE(StartEditor(editor.folder().c_str(), L"/u", 300));
    ASSERT_TRUE(WaitForLog(editor.log(), L"begin /u\n"));
    EXPECT_EQ(editor.Log().find(L"end"), std::wstring::npos);
    editor.Release();
    EXPECT_TRUE(WaitForLog(editor.log(), L"end\n"));
}

}  // namespace
