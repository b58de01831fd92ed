// The plug-in library's named exports, as the editor sees them.
#include "Launcher.h"

#include <gtest/gtest.h>

namespace {

class LibraryExports : public ::testing::Test {
  protected:
    // ASSERT_NE here ends the set-up on a failed load, and googletest then skips the test body but
    // still runs TearDown.
    void SetUp() override {
        library_ = LoadLibraryW(L"qopLauncherTd.dll");
        ASSERT_NE(library_, nullptr) << "error " << GetLastError();
    }
    void TearDown() override {
        // library_ is still null when the load failed, so it is tested before it is released.
        if (library_) FreeLibrary(library_);
    }
    // The caller supplies the function type and nothing checks it against the export, so F must
    // match the library's real signature and calling convention. The step through void* keeps
    // compilers from warning about a cast between unrelated function types. A name that is not
    // exported gives null.
    template <typename F> F Get(const char* name) { return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library_, name))); }
    HMODULE library_ = nullptr;
};

TEST_F(LibraryExports, EveryModelOperationIsExportedByName) {
    const char* names[] = {
        // Records and list operations.
        "NewItem", "AddItem", "MoveItem2Tab", "DeleteItem", "FreeItem", "NewTab", "InsertTab", "MoveTab",
        "DeleteTab", "FreeTab", "FreeParams", "GetLauncher", "SetGridStep", "SetStr",
        // Item actions.
        "ParseFileAction", "ParseInternalAction", "ParseCPLAction",
        // Bitmaps and shell colours.
        "NewDIB", "FreeDIB", "DupDIB", "ScanLine", "ScanLineSize", "DrawDIB", "DrawMaskedRect", "DrawMasked",
        "DrawCorner", "GetLogPixels", "LoadSysColors", "GetShellColor",
        // Launcher and meter files.
        "WriteParams", "NewMeter", "FreeMeter", "ReadMeter", "ReadMeterImage", "WriteMeter", "WriteMeterImages",
    };
    // EXPECT rather than ASSERT lets the loop go on, so one run reports every name that is absent.
    for (const char* name : names) EXPECT_NE(GetProcAddress(library_, name), nullptr) << name;
}

TEST_F(LibraryExports, InternalHelpersStayInternal) {
    const char* names[] = {"NextField", "ShellOpen", "NewDIBHeader", "CreateDIBStorage", "ReleaseDIBStorage",
                           "DIBFromBitmap", "ResolveColor", "ThemeFill", "MakeFont", "MakeCornerShape",
                           "FreeCornerShape", "FillShaped", "DrawTintedMask", "DrawTextImage", "DropHiddenTabs",
                           "ConcatStrings", "ReplaceExtension", "PathFolder", "NewItemArray", "NewTabArray",
                           "ReadLauncherFile", "ReadField", "WriteField", "ReadImageRecord", "WriteImageRecord",
                           "LoadDeferredIcon"};
    // Each helper must be absent from the export table; adding one to it by accident fails here
    // under its own name.
    for (const char* name : names) EXPECT_EQ(GetProcAddress(library_, name), nullptr) << name;
}

TEST_F(LibraryExports, RecordsMadeByTheLibraryWorkThroughItsExports) {
    auto newItem = Get<Item* (*)()>("NewItem");
    auto newTab = Get<Tab* (*)()>("NewTab");
    auto insertTab = Get<void (*)(Params*, int32_t, Tab*)>("InsertTab");
    auto addItem = Get<void (*)(Params*, int32_t, Item*)>("AddItem");
    auto setStr = Get<void (*)(wchar_t**, const wchar_t*)>("SetStr");
    auto freeParams = Get<void (*)(Params**)>("FreeParams");
    auto parseFile = Get<int32_t (*)(const wchar_t*, wchar_t**, wchar_t**, uint8_t*, int32_t*)>("ParseFileAction");
    // All pointers are checked before the first call, since calling a null one would crash the
    // test program instead of failing the test.
    ASSERT_TRUE(newItem && newTab && insertTab && addItem && setStr && freeParams && parseFile);

    // The library and its callers share one C runtime: a record made here is
    // freed by the library, and strings it hands out are freed here.
    Params* params = (Params*)calloc(1, sizeof(Params));
    // The tab goes in first because addItem below puts its item into tab 0.
    insertTab(params, 0, newTab());
    Item* item = newItem();
    EXPECT_EQ(item->x[1], POSITION_UNSET);
    // Code 1 stands before each of the four fields and code 2 closes the action: path "calc.exe",
    // parameters "-x", wait "1", delay "2". The literal is split after an escape wherever a
    // hexadecimal digit follows. Without the split, the "ca" of "calc.exe" would be read as part
    // of the escape.
    setStr(&item->action, L"\x0001" L"calc.exe\x0001-x\x0001" L"1\x0001" L"2\x0002");
    addItem(params, 0, item);
    ASSERT_EQ(params->tabs[0]->itemCount, 1);

    wchar_t *path = nullptr, *parameters = nullptr;
    uint8_t wait = 0;
    int32_t delay = 0;
    EXPECT_EQ(parseFile(params->tabs[0]->items[0]->action, &path, &parameters, &wait, &delay), 1);
    EXPECT_STREQ(path, L"calc.exe");
    EXPECT_STREQ(parameters, L"-x");
    EXPECT_EQ(wait, 1);
    EXPECT_EQ(delay, 2);
    free(path);
    free(parameters);
    freeParams(&params);
}

TEST_F(LibraryExports, NoLauncherBeforeOneIsMade) {
    auto getLauncher = Get<void (*)(Launcher**)>("GetLauncher");
    ASSERT_NE(getLauncher, nullptr);
    // Starting from a pointer that is not null shows that the export itself writes null and does
    // not just leave the variable alone.
    Launcher* launcher = (Launcher*)1;
    getLauncher(&launcher);
    EXPECT_EQ(launcher, nullptr);
}

} // namespace
