// The installer hooks of qopSetup.dll, loaded as the installer loads them,
// with a probe installed as the editor that records how it was started.
#include "EditorStart.h"
#include "SetupFixtures.h"
#include "SetupLibrary.h"

#include <gtest/gtest.h>

namespace {

class SetupLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        module_ = LoadLibraryW((BinFolder() + L"\\qopSetup.dll").c_str());
        // A fatal failure here skips the test body, so Hook is never asked about a library that
        // did not load. TearDown runs all the same, which is why it checks the handle for null.
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }
    SetupHookProc Hook(const char* name) const {
        // A missing export comes back as null, and calling it would crash, so the first test
        // checks all four names. The step through void* avoids compiler warnings about casting
        // between unlike function types.
        return reinterpret_cast<SetupHookProc>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }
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
    // Made before the first hook call, so that the count covers all eight calls of the loop.
    const StartedProcesses started;
    for (const auto& c : cases) {
        EXPECT_EQ(Hook("Install_Init")(c.parent, c.folder), 0);
        EXPECT_EQ(Hook("Uninstall_Exit")(c.parent, c.folder), 0);
    }
    // Neither starts the editor, nor anything else.
    EXPECT_EQ(started.Count(), 0u);
    EXPECT_EQ(editor.Log(), L"");
}

TEST_F(SetupLibraryTest, InstallExitStartsTheEditorWithSlashIAndDoesNotWait) {
    ProbeEditor editor;
    // The probe must be held before the hook runs. Otherwise it could end by itself, and even a
    // hook that waits would return.
    editor.Hold();
    // Had it waited, it would not return before the probe is released.
    EXPECT_EQ(Hook("Install_Exit")(nullptr, editor.folder().c_str()), 0);
    // The hook returns without waiting, so the probe may not have written yet and the log has to
    // be waited for.
    ASSERT_TRUE(WaitForLog(editor.log(), L"begin /i\n"));
    // The exact match also shows that the probe has not ended.
    EXPECT_EQ(editor.Log(), L"begin /i\n");
    editor.Release();
    EXPECT_TRUE(WaitForLog(editor.log(), L"end\n"));
}

TEST_F(SetupLibraryTest, UninstallInitStartsTheEditorWithSlashUAndWaitsForItsEnd) {
    ProbeEditor editor;
    // The probe lingers before it ends, so the complete log, read directly after the call, is
    // there only if the hook waited.
    editor.StayFor(400);
    EXPECT_EQ(Hook("Uninstall_Init")(nullptr, editor.folder().c_str()), 0);
    EXPECT_EQ(editor.Log(), L"begin /u\nend\n");
}

TEST_F(SetupLibraryTest, AFolderWithoutTheEditorStartsNothingAndGoesOn) {
    ProbeEditor editor;
    TempFolder empty;
    // A folder named like the editor is no editor either.
    TempFolder withFolder;
    CreateDirectoryW(withFolder.File(L"qopLauncher.exe").c_str(), nullptr);
    const StartedProcesses started;
    // An empty folder, one with a directory in the editor's place, and a path that does not exist.
    for (const std::wstring& folder : {empty.path(), withFolder.path(), empty.File(L"missing")}) {
        EXPECT_EQ(Hook("Install_Exit")(nullptr, folder.c_str()), 0);
        EXPECT_EQ(Hook("Uninstall_Init")(nullptr, folder.c_str()), 0);
    }
    EXPECT_EQ(Hook("Install_Exit")(nullptr, nullptr), 0);
    EXPECT_EQ(Hook("Uninstall_Init")(nullptr, nullptr), 0);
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
    // The begin line has arrived and no end has, so the return came from the cap and not from the
    // probe finishing.
    EXPECT_EQ(editor.Log().find(L"end"), std::wstring::npos);
    EXPECT_EQ(kUninstallWaitMs, 60000u);
    editor.Release();
    EXPECT_TRUE(WaitForLog(editor.log(), L"end\n"));
}

}  // namespace
