// The Today registration against item keys of the test's own, the window
// search on a real window tree, and installing and applying with a launcher
// whose save succeeds or fails.
#include "ItemRegistry.h"
#include "TodayRegistration.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The double quotes are characters of the key's name, not C++ syntax alone: the name is joined
// into `itemKey` as it stands and is expected back with its quotes when the items are read.
const wchar_t kQuotedName[] = L"\"qopLauncher\"";

// An items key under HKEY_CURRENT_USER and a plug-in file in a folder of
// the test's own.
class RegistrationPlace {
  public:
    // Sets up paths and the plug-in file but no item key, so `KeyExists` is false until a test
    // registers or calls `SetValue`. The process id keeps two runs of the program apart and the
    // counter keeps places within one run apart: the first two places of process 1234 end in
    // "-1234-1" and "-1234-2".
    RegistrationPlace() {
        static unsigned counter = 0;
        root_ = L"Software\\qopTest\\TodayRegistration-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter);
        // Process ids are used again by the system, so keys left by a run that was killed could
        // otherwise show up as values of this test.
        RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
        registration_.root = HKEY_CURRENT_USER;
        // `ItemsPath` reads `root_`, so this has to come after `root_` has been put together.
        registration_.itemKey = ItemsPath() + L"\\" + kQuotedName;
        registration_.pluginFile = folder_.File(L"qopLauncherTd.dll");
        // Two bytes are enough for the tests here: registering asks for a file at this path, and
        // nothing in them loads it.
        WriteBytes(registration_.pluginFile, {'M', 'Z'});
    }
    ~RegistrationPlace() { RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str()); }
    RegistrationPlace(const RegistrationPlace&) = delete;
    RegistrationPlace& operator=(const RegistrationPlace&) = delete;

    std::wstring ItemsPath() const { return root_ + L"\\Items"; }
    const PluginRegistration& registration() const { return registration_; }
    PluginRegistration& registration() { return registration_; }
    // Opens the key for reading instead of creating it, so that asking does not bring about what
    // the tests then look for.
    bool KeyExists() const {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, registration_.itemKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
    // Creates the item key with its missing parents, or opens the one that is there, so several
    // calls add values to one key. Type and size go to the registry unchecked, which lets a test
    // store a malformed value such as a two-byte REG_DWORD. The ASSERT needs a function returning
    // void and leaves just this helper, not the test that called it.
    void SetValue(const wchar_t* name, DWORD type, const void* data, DWORD size) const {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, registration_.itemKey.c_str(), 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }

  private:
    TempFolder folder_;
    std::wstring root_;
    PluginRegistration registration_;
};

struct StoredValue {
    std::wstring name;
    DWORD type;
    // The raw bytes as stored; a text written with its closing zero has that zero in here too.
    std::vector<uint8_t> data;
};

// The item key's values in the registry's own order.
std::vector<StoredValue> StoredValues(const PluginRegistration& registration) {
    // A key that is missing and a key without values both give an empty list; `KeyExists` tells
    // them apart.
    std::vector<StoredValue> values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(registration.root, registration.itemKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return values;
    for (DWORD index = 0; index < 64; index++) {
        wchar_t name[256];
        // Both lengths are in-out parameters and must be set afresh for every value. On the way in
        // `nameLength` is the room in characters, 256; on the way out it is the name's length
        // without the closing zero, 3 for "DLL". `size` does the same in bytes.
        DWORD nameLength = 256, type = 0;
        uint8_t data[1024];
        DWORD size = sizeof(data);
        // The usual end is the index after the last value. Any other error ends the list as well,
        // for example a value with more than 1024 bytes of data.
        if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        values.push_back({std::wstring(name, nameLength), type, std::vector<uint8_t>(data, data + size)});
    }
    RegCloseKey(key);
    return values;
}

// Lowest byte first, as REG_DWORD is stored: `Dword(4)` gives 04 00 00 00, and 0x01020304 would
// give 04 03 02 01.
std::vector<uint8_t> Dword(DWORD value) {
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

// The bytes of a REG_SZ value including its closing zero, which `c_str` guarantees to be there:
// "ab" gives three characters of two bytes, six bytes in all.
std::vector<uint8_t> TextWithZero(const std::wstring& text) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.c_str());
    return std::vector<uint8_t>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t));
}

// A top-level window that counts the Today refresh broadcasts it receives.
class RefreshListener {
  public:
    // The window has no parent because broadcasts go to top-level windows; it need not be visible
    // for that. Messages that come while it is being created find no `this` in its user data and
    // are passed over. Pumping once and then setting the count to zero drops what an earlier
    // test's broadcast may still deliver.
    RefreshListener() {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"qopTestRefreshListener";
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        Pump();
        refreshes_ = 0;
    }
    ~RefreshListener() { DestroyWindow(window_); }
    // The broadcasts that arrived so far.
    int Refreshes() {
        // The count is a running total and is not reset here, so a test that causes two broadcasts
        // sees 1 and then 2. Each call takes about 100 ms, five rounds of 20 ms.
        Pump();
        return refreshes_;
    }

  private:
    static void Pump() {
        // Posted messages need a moment to arrive from the broadcast.
        for (int round = 0; round < 5; round++) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
            Sleep(20);
        }
    }
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<RefreshListener*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // Both parameters have to match, so other setting changes, such as those that carry a
        // section name in `lParam`, do not disturb the count.
        if (self && message == WM_SETTINGCHANGE && wParam == 0xF2 && lParam == 0) self->refreshes_++;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    HWND window_ = nullptr;
    int refreshes_ = 0;
};

// Pins the values that programs other than the editor depend on. The default root is the machine's
// own hive, which is why `RegistrationPlace` has to put HKEY_CURRENT_USER in its place before
// anything is registered.
TEST(TodayRegistration, TheItemKeyIsQopLauncherInDoubleQuotesUnderTheTodayItems) {
    EXPECT_EQ(std::wstring(kTodayItemKey), L"Software\\Microsoft\\Today\\Items\\\"qopLauncher\"");
    EXPECT_EQ(PluginRegistration().root, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(WM_LAUNCHER_RELOAD, 2233u);
}

struct ExpectedValue {
    const wchar_t* name;
    DWORD type;
    std::vector<uint8_t> data;
};

// Spelled out apart from `TodayItemValues`, so that a change there shows up as a difference. The
// path of the DLL is the one entry that varies. The order of the rows matters to the comparison
// with `TodayItemValues`, not to the one with the registry.
std::vector<ExpectedValue> TableOfValues(const std::wstring& pluginFile) {
    return {
        {L"DLL", REG_SZ, TextWithZero(pluginFile)},
        {L"Enabled", REG_DWORD, Dword(1)},
        {L"Selectability", REG_DWORD, Dword(2)},
        {L"Options", REG_DWORD, Dword(1)},
        {L"Order", REG_DWORD, Dword(1)},
        {L"Type", REG_DWORD, Dword(4)},
    };
}

TEST(TodayRegistration, TheSixValuesAreWrittenInTheTablesOrder) {
    const std::wstring dll = L"\\Program Files\\qopLauncher\\qopLauncherTd.dll";
    const std::vector<TodayItemValue> values = TodayItemValues(dll);
    const std::vector<ExpectedValue> expected = TableOfValues(dll);
    // Has to stop the test on a mismatch, since the loop uses an index of `values` on `expected`
    // too.
    ASSERT_EQ(values.size(), expected.size());
    for (size_t i = 0; i < values.size(); i++) {
        EXPECT_EQ(std::wstring(values[i].name), expected[i].name) << i;
        EXPECT_EQ(values[i].type, expected[i].type) << expected[i].name;
        EXPECT_EQ(values[i].data, expected[i].data) << expected[i].name;
    }
}

TEST(TodayRegistration, RegisteringStoresExactlyTheSixValuesAndBroadcastsTheRefresh) {
    RegistrationPlace place;
    // The listener must exist before the registration, or the broadcast would pass before anyone
    // counts it.
    RefreshListener listener;
    ASSERT_TRUE(RegisterPlugin(place.registration()));

    // The registry lists values in an order of its own.
    const std::vector<StoredValue> stored = StoredValues(place.registration());
    const std::vector<ExpectedValue> expected = TableOfValues(place.registration().pluginFile);
    ASSERT_EQ(stored.size(), expected.size());
    for (const ExpectedValue& e : expected) {
        // Looked up by name because the stored order is not fixed. With equal list sizes and every
        // expected name found once, there is no room for an extra value.
        size_t found = 0;
        for (const StoredValue& v : stored) {
            if (v.name != e.name) continue;
            found++;
            EXPECT_EQ(v.type, e.type) << e.name;
            EXPECT_EQ(v.data, e.data) << e.name;
        }
        EXPECT_EQ(found, 1u) << e.name;
    }
    EXPECT_EQ(listener.Refreshes(), 1);
    EXPECT_TRUE(IsRegistered(place.registration()));
}

// Reads the key back through `ReadItemRegistrations` rather than by value, so that what
// `RegisterPlugin` writes and what the reader accepts are held to the same form, quotes included.
TEST(TodayRegistration, TheTodayHostFindsTheQuotedKeyAsALoadableItem) {
    RegistrationPlace place;
    ASSERT_TRUE(RegisterPlugin(place.registration()));
    const auto items = ReadItemRegistrations(HKEY_CURRENT_USER, place.ItemsPath());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].name, kQuotedName);
    EXPECT_EQ(items[0].dllPath, place.registration().pluginFile);
    EXPECT_TRUE(IsLoadableItem(items[0]));
}

TEST(TodayRegistration, WithoutThePluginFileNothingIsWrittenOrBroadcast) {
    RegistrationPlace place;
    RefreshListener listener;
    DeleteFileW(place.registration().pluginFile.c_str());
    EXPECT_FALSE(RegisterPlugin(place.registration()));
    EXPECT_FALSE(place.KeyExists());
    // A folder of that name is no plug-in either.
    CreateDirectoryW(place.registration().pluginFile.c_str(), nullptr);
    // A check that merely asks whether something exists at the path would accept the folder and
    // write the key.
    EXPECT_FALSE(RegisterPlugin(place.registration()));
    EXPECT_FALSE(place.KeyExists());
    // Asked once at the end, so it covers both refused attempts.
    EXPECT_EQ(listener.Refreshes(), 0);
}

TEST(TodayRegistration, UnregisteringDeletesTheKeyAndBroadcastsEvenWhenThereWasNone) {
    RegistrationPlace place;
    ASSERT_TRUE(RegisterPlugin(place.registration()));
    // Made after the registration, whose own broadcast its constructor clears away; the counts
    // below belong to the two unregister calls.
    RefreshListener listener;
    EXPECT_TRUE(UnregisterPlugin(place.registration()));
    EXPECT_FALSE(place.KeyExists());
    EXPECT_FALSE(IsRegistered(place.registration()));
    EXPECT_EQ(listener.Refreshes(), 1);
    // With no key left the result is false, but the refresh still goes out and brings the total to
    // 2.
    EXPECT_FALSE(UnregisterPlugin(place.registration()));
    EXPECT_EQ(listener.Refreshes(), 2);
}

// Type and size must both fit, not just the bytes. The text "1" with its closing zero is four
// bytes long, just like a DWORD, so its type alone rules it out; the short dword has the right
// type and fails by its two bytes.
TEST(TodayRegistration, OnlyANonZeroDwordEnabledCountsAsRegistered) {
    const DWORD one = 1, zero = 0, seven = 7;
    const uint64_t wide = 1;
    const struct {
        const char* what;
        DWORD type;
        const void* data;
        DWORD size;
        bool registered;
    } cases[] = {
        {"1", REG_DWORD, &one, 4, true},
        {"7", REG_DWORD, &seven, 4, true},
        {"0", REG_DWORD, &zero, 4, false},
        {"text 1", REG_SZ, L"1", 4, false},
        {"binary 1", REG_BINARY, &one, 4, false},
        {"qword 1", REG_QWORD, &wide, 8, false},
        {"big-endian dword", REG_DWORD_BIG_ENDIAN, &one, 4, false},
        {"short dword", REG_DWORD, &one, 2, false},
    };
    for (const auto& c : cases) {
        // A new place for every case, so that no value of the case before is left under the key.
        RegistrationPlace place;
        place.SetValue(L"Enabled", c.type, c.data, c.size);
        EXPECT_EQ(IsRegistered(place.registration()), c.registered) << c.what;
    }
    RegistrationPlace place;
    EXPECT_FALSE(IsRegistered(place.registration())) << "no key";
    // Creates the key as a side effect, which turns the "no key" case into the one of a key
    // without `Enabled`.
    place.SetValue(L"Type", REG_DWORD, &one, 4);
    EXPECT_FALSE(IsRegistered(place.registration())) << "no Enabled";
}

// A window class of the test's own for the pieces of a fake Today screen.
ATOM TestClass(const wchar_t* name, WNDPROC procedure = DefWindowProcW) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = name;
    // Several tests in one process ask for the same names. A repeated registration fails and
    // leaves the first in force, which does no harm as the callers here all take the default
    // procedure.
    RegisterClassW(&windowClass);
    return 1;
}

// The children are created without WS_VISIBLE, so a search that skipped hidden windows would not
// find them. As the newest child is put in front, siblings end up in the reverse of the order they
// were made in.
HWND Child(const wchar_t* className, HWND parent) {
    HWND window = CreateWindowExW(0, className, L"", WS_CHILD, 0, 0, 10, 10, parent, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    // Each new child goes first among its siblings.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return window;
}

// The Today screen's desktop window with nested children.
class FakeToday {
  public:
    // Registers the classes that the tests' children use along with the desktop's own, so a test
    // can call `Child` straight away. The desktop window needs both this class and this title to
    // be found.
    FakeToday() {
        TestClass(L"DesktopExplorerWindow");
        TestClass(L"Pane");
        TestClass(L"qopLauncherTd");
        TestClass(L"qopLauncherTdX");
        desktop_ = CreateWindowExW(0, L"DesktopExplorerWindow", L"Desktop", WS_POPUP, 0, 0, 100, 100, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    // Destroying the desktop takes its descendants with it, so tests need not clean up the
    // children they added.
    ~FakeToday() { DestroyWindow(desktop_); }
    HWND desktop() const { return desktop_; }

  private:
    HWND desktop_ = nullptr;
};

TEST(FindPluginWindow, SearchesTheDesktopsDescendantsDepthFirst) {
    FakeToday today;
    // desktop: list (first) holding pane holding the plug-in, then a
    // plug-in window right under the desktop. Level by level the second
    // would come first; depth first finds the nested one.
    HWND shallow = Child(L"qopLauncherTd", today.desktop());
    // Made after `shallow` and therefore ahead of it among the desktop's children.
    HWND list = Child(L"Pane", today.desktop());
    HWND lookalike = Child(L"qopLauncherTdX", list);
    HWND pane = Child(L"Pane", list);
    HWND deep = Child(L"qopLauncherTd", pane);
    SetWindowPos(lookalike, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Checks the premise of the test: were `shallow` first, a depth-first search would meet it
    // before `deep` and the next line would prove nothing.
    ASSERT_EQ(GetWindow(today.desktop(), GW_CHILD), list);
    EXPECT_EQ(FindPluginWindow(), deep);
    DestroyWindow(deep);
    // With `deep` gone the search has to come back out of the list's branch and go on with the
    // list's sibling.
    EXPECT_EQ(FindPluginWindow(), shallow);
    DestroyWindow(shallow);
    // The window of class "qopLauncherTdX" is still in the tree here, so a comparison by prefix
    // would return it instead of null.
    EXPECT_EQ(FindPluginWindow(), nullptr) << "a class name that only starts alike";
}

TEST(FindPluginWindow, NeedsTheDesktopWindowByClassAndTitle) {
    EXPECT_EQ(FindPluginWindow(), nullptr);
    TestClass(L"qopLauncherTd");
    TestClass(L"DesktopExplorerWindow");
    HWND untitled = CreateWindowExW(0, L"DesktopExplorerWindow", L"Other", WS_POPUP, 0, 0, 10, 10, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
    // Class and plug-in child are both in place, so the title "Other" is the sole reason for the
    // search to fail.
    Child(L"qopLauncherTd", untitled);
    EXPECT_EQ(FindPluginWindow(), nullptr);
    DestroyWindow(untitled);
}

// The plug-in's window in a fake Today screen, and a launcher whose save
// is counted and can be made to fail.
class ApplyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestClass(L"qopLauncherTd");
        // The lambda reads `saveWorks_` when it is called, so a test can still make the save fail
        // after `SetUp`. It holds `this`, which is fine as `launcher_` is a member of the same
        // fixture.
        launcher_.save = [this] {
            saves_++;
            return saveWorks_;
        };
    }
    // Left to the tests to call: without it the fake Today screen stands for one that has not
    // loaded the plug-in. The window sits one level down, in a pane, so finding it takes a search
    // below the direct children.
    HWND AddPluginWindow() {
        HWND host = Child(L"Pane", today_.desktop());
        return Child(L"qopLauncherTd", host);
    }
    // Whether a reload was posted to `window` since the last look.
    static int Reloads(HWND window) {
        int count = 0;
        MSG message;
        // Takes just this message from just this window's queue and removes it, so a second look
        // starts from zero. Messages that were sent instead of posted are not returned here and
        // would not count.
        while (PeekMessageW(&message, window, WM_LAUNCHER_RELOAD, WM_LAUNCHER_RELOAD, PM_REMOVE)) {
            EXPECT_EQ(message.wParam, 0u);
            EXPECT_EQ(message.lParam, 0);
            count++;
        }
        return count;
    }

    FakeToday today_;
    RegistrationPlace place_;
    EditedLauncher launcher_;
    int saves_ = 0;
    bool saveWorks_ = true;
};

// No registration is written in this test: a running plug-in window is enough for the result to be
// `Reloaded`.
TEST_F(ApplyTest, AModifiedLauncherIsSavedBeforeThePluginIsToldToReload) {
    HWND plugin = AddPluginWindow();
    launcher_.modified = true;
    EXPECT_EQ(ApplyToToday(place_.registration(), launcher_), ApplyResult::Reloaded);
    EXPECT_EQ(saves_, 1);
    EXPECT_FALSE(launcher_.modified);
    EXPECT_EQ(Reloads(plugin), 1);
}

TEST_F(ApplyTest, AnUnmodifiedLauncherIsReloadedWithoutSaving) {
    HWND plugin = AddPluginWindow();
    launcher_.modified = false;
    EXPECT_EQ(ApplyToToday(place_.registration(), launcher_), ApplyResult::Reloaded);
    EXPECT_EQ(saves_, 0);
    // The reload is posted even though there was nothing to save.
    EXPECT_EQ(Reloads(plugin), 1);
}

TEST_F(ApplyTest, AFailedSaveIsReportedAndThePluginIsNotTold) {
    HWND plugin = AddPluginWindow();
    launcher_.modified = true;
    saveWorks_ = false;
    EXPECT_EQ(ApplyToToday(place_.registration(), launcher_), ApplyResult::SaveFailed);
    EXPECT_EQ(saves_, 1);
    // The flag has to survive a failed save, or the next attempt would skip saving and the changes
    // would be lost.
    EXPECT_TRUE(launcher_.modified);
    EXPECT_EQ(Reloads(plugin), 0);
}

// Applying does not install by itself: with neither a window nor a key it leaves the launcher
// unsaved, modified or not, and creates no key.
TEST_F(ApplyTest, WithoutPluginWindowOrRegistrationNothingHappens) {
    launcher_.modified = true;
    EXPECT_EQ(ApplyToToday(place_.registration(), launcher_), ApplyResult::NotInstalled);
    EXPECT_EQ(saves_, 0);
    EXPECT_FALSE(place_.KeyExists());
}

TEST_F(ApplyTest, ARegisteredPluginTheTodayScreenHasNotLoadedIsRegisteredAnew) {
    const DWORD one = 1;
    place_.SetValue(L"Enabled", REG_DWORD, &one, 4);
    // A marker to tell deleting from overwriting: writing the six values over the old key would
    // replace `Enabled` but keep this one, and the count at the end would be seven.
    place_.SetValue(L"Stale", REG_DWORD, &one, 4);
    launcher_.modified = true;
    EXPECT_EQ(ApplyToToday(place_.registration(), launcher_), ApplyResult::Reinstalled);
    EXPECT_EQ(saves_, 1);
    EXPECT_FALSE(launcher_.modified);
    // The old key went first: only the six values are there.
    EXPECT_EQ(StoredValues(place_.registration()).size(), 6u);
}

// The Today screen comes forward last: once the plug-in was told to reload
// the saved launcher, or once the plug-in was registered anew.
TEST_F(ApplyTest, TheTodayScreenComesForwardOnceThePluginWasToldOrRegistered) {
    // What was already done at the moment the callback ran. Comparing these snapshots is what
    // tests the order; checks made after the call could not tell it.
    struct Seen {
        int saves;
        int reloads;
        bool registered;
    };
    std::vector<Seen> seen;
    HWND plugin = nullptr;
    const TodayForward forward = [&] {
        // The test for null matters, as peeking with a null window would look through the messages
        // of the whole thread. `Reloads` also removes what it counts, so a later snapshot shows
        // new reloads only.
        seen.push_back({saves_, plugin ? Reloads(plugin) : 0, IsRegistered(place_.registration())});
    };
    launcher_.modified = true;

    // Installing: forward once, after the save and the registration.
    EXPECT_TRUE(InstallPlugin(place_.registration(), launcher_, forward));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].saves, 1);
    EXPECT_TRUE(seen[0].registered);

    // A registration the Today screen has not loaded: the fresh one comes
    // before the Today screen does.
    seen.clear();
    // Installing cleared the flag, so it is set again to make this step save once more.
    launcher_.modified = true;
    EXPECT_EQ(ApplyToToday(place_.registration(), launcher_, forward), ApplyResult::Reinstalled);
    // How often the screen is called forward is left open in this case; what counts is that the
    // registration was there every time.
    ASSERT_FALSE(seen.empty());
    for (const Seen& s : seen) EXPECT_TRUE(s.registered);

    // A running plug-in: forward once, with the reload already posted.
    plugin = AddPluginWindow();
    seen.clear();
    launcher_.modified = true;
    EXPECT_EQ(ApplyToToday(place_.registration(), launcher_, forward), ApplyResult::Reloaded);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].reloads, 1);
    // One save each from installing, registering anew and this reload.
    EXPECT_EQ(seen[0].saves, 3);

    // Nothing installed, nothing applied: the Today screen stays where it is.
    DestroyWindow(plugin);
    // `forward` holds `plugin` by reference, so the destroyed handle must be cleared before the
    // callback could use it again.
    plugin = nullptr;
    // With the window gone but the key still there, the call below would register anew instead of
    // answering `NotInstalled`.
    UnregisterPlugin(place_.registration());
    seen.clear();
    EXPECT_EQ(ApplyToToday(place_.registration(), launcher_, forward), ApplyResult::NotInstalled);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ApplyTest, InstallingSavesThenRegisters) {
    launcher_.modified = true;
    EXPECT_TRUE(InstallPlugin(place_.registration(), launcher_));
    EXPECT_EQ(saves_, 1);
    EXPECT_FALSE(launcher_.modified);
    EXPECT_TRUE(IsRegistered(place_.registration()));
}

TEST_F(ApplyTest, InstallingWithAFailedSaveRegistersNothingAndStaysModified) {
    launcher_.modified = true;
    saveWorks_ = false;
    EXPECT_FALSE(InstallPlugin(place_.registration(), launcher_));
    EXPECT_TRUE(launcher_.modified);
    EXPECT_FALSE(place_.KeyExists());
}

// The save comes before the plug-in file is looked at, so the edits are kept even when the
// installation then fails.
TEST_F(ApplyTest, InstallingWithoutThePluginFileFailsAfterTheSave) {
    DeleteFileW(place_.registration().pluginFile.c_str());
    launcher_.modified = true;
    EXPECT_FALSE(InstallPlugin(place_.registration(), launcher_));
    EXPECT_EQ(saves_, 1);
    EXPECT_FALSE(place_.KeyExists());
}

}  // namespace
