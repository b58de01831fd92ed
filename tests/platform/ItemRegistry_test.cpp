// Reading the Today item registrations, from a key of the test's own.
#include "ItemRegistry.h"
#include "TodayInterface.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <functional>
#include <string>
#include <vector>

namespace {

// The key of one item, created when missing. Its values are written through
// one handle: every registry call is a round trip to the Wine server.
class ItemKey {
  public:
    // Opens the key when it exists and creates it, with any missing parents, when it does not. The
    // check is a non-fatal EXPECT because the fatal ASSERT returns from its function, which a
    // constructor does not allow.
    explicit ItemKey(const std::wstring& path) {
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key_, nullptr),
                  ERROR_SUCCESS)
            << "cannot create the key of an item";
    }
    ~ItemKey() {
        if (key_) RegCloseKey(key_);
    }
    // A copy would close the same handle a second time.
    ItemKey(const ItemKey&) = delete;
    ItemKey& operator=(const ItemKey&) = delete;

    // The size is in bytes. Writing an existing name replaces its type as well as its data, which
    // is how the damage cases turn a good value into a bad one.
    void Set(const wchar_t* name, DWORD type, const void* data, size_t size) const {
        if (key_) RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size));
    }
    void Number(const wchar_t* name, DWORD value) const { Set(name, REG_DWORD, &value, sizeof(value)); }
    void Text(const wchar_t* name, const std::wstring& value, DWORD type = REG_SZ) const {
        // The terminator is stored too: the 17 characters of "C:\items\item.dll" take 36 bytes. A
        // value without one has to go through Set.
        Set(name, type, value.c_str(), (value.size() + 1) * sizeof(wchar_t));
    }
    // A complete registration as the editor writes it.
    void Good(DWORD order = 1, const std::wstring& dll = L"C:\\items\\item.dll") const {
        Text(L"DLL", dll);
        Number(L"Enabled", 1);
        Number(L"Selectability", 2);
        Number(L"Options", 1);
        Number(L"Order", order);
        Number(L"Type", 4);
    }

  private:
    HKEY key_ = nullptr;
};

// Owns one registry key for the length of a test and removes it with everything below it. Its
// writers name the item on each call and open that item's key just for the call; code that writes
// many values should hold an ItemKey instead.
class RegistrationsKey {
  public:
    RegistrationsKey() {
        // The counter separates the keys within one process, the process id those of test programs
        // running at the same time.
        static unsigned counter = 0;
        path_ = L"Software\\qopTest\\ItemRegistry-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter);
        // Clears what an earlier process with the same id may have left. The key itself appears
        // only when the first item is written.
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    }
    ~RegistrationsKey() { RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()); }
    // A copy would delete the key while the other object still uses it.
    RegistrationsKey(const RegistrationsKey&) = delete;
    RegistrationsKey& operator=(const RegistrationsKey&) = delete;

    const std::wstring& path() const { return path_; }
    std::wstring ItemPath(const std::wstring& item) const { return path_ + L"\\" + item; }
    void Set(const std::wstring& item, const wchar_t* name, DWORD type, const void* data, size_t size) const {
        // The temporary ItemKey lives to the end of this statement, so its handle is closed before
        // the caller reads or deletes the key.
        ItemKey(ItemPath(item)).Set(name, type, data, size);
    }
    void Number(const std::wstring& item, const wchar_t* name, DWORD value) const {
        ItemKey(ItemPath(item)).Number(name, value);
    }
    void Text(const std::wstring& item, const wchar_t* name, const std::wstring& value, DWORD type = REG_SZ) const {
        ItemKey(ItemPath(item)).Text(name, value, type);
    }
    void Good(const std::wstring& item, DWORD order = 1, const std::wstring& dll = L"C:\\items\\item.dll") const {
        ItemKey(ItemPath(item)).Good(order, dll);
    }
    void Remove(const std::wstring& item, const wchar_t* name) const {
        // Removes one value and keeps the item's key, so the reader still comes across the item.
        RegDeleteKeyValueW(HKEY_CURRENT_USER, ItemPath(item).c_str(), name);
    }

  private:
    std::wstring path_;
};

// Keeps the order of the list, so that a comparison of names also checks the sorting.
std::vector<std::wstring> Names(const std::vector<ItemRegistration>& registrations) {
    std::vector<std::wstring> names;
    for (const auto& registration : registrations) names.push_back(registration.name);
    return names;
}

TEST(ItemRegistry, ReadsEveryValueOfAGoodRegistration) {
    RegistrationsKey key;
    key.Good(L"qopLauncher", 7, L"\\Windows\\qopLauncherTd.dll");
    // Good writes no Flags, so the value is added here.
    key.Number(L"qopLauncher", L"Flags", 0x55);
    const auto registrations = ReadItemRegistrations(HKEY_CURRENT_USER, key.path());
    ASSERT_EQ(registrations.size(), 1u);
    const ItemRegistration& r = registrations[0];
    EXPECT_EQ(r.name, L"qopLauncher");
    EXPECT_EQ(r.dllPath, L"\\Windows\\qopLauncherTd.dll");
    EXPECT_EQ(r.type, 4u);
    EXPECT_EQ(r.enabled, 1u);
    EXPECT_EQ(r.order, 7u);
    EXPECT_EQ(r.options, 1u);
    EXPECT_EQ(r.selectability, 2u);
    EXPECT_EQ(r.flags, 0x55u);
    EXPECT_TRUE(IsLoadableItem(r));
}

TEST(ItemRegistry, AMissingKeyHasNoRegistrations) {
    EXPECT_TRUE(ReadItemRegistrations(HKEY_CURRENT_USER, L"Software\\qopTest\\NoSuchKey\\Items").empty());
}

TEST(ItemRegistry, ListOrderIsOrderThenName) {
    RegistrationsKey key;
    // "d" (0) and "B" (1) come first by number; "a" and "c" share 2 and are settled by name.
    // Sorting by name alone would put "a" first.
    key.Good(L"c", 2);
    key.Good(L"B", 1);
    key.Good(L"a", 2);
    key.Good(L"d", 0);
    EXPECT_EQ(Names(ReadItemRegistrations(HKEY_CURRENT_USER, key.path())),
              (std::vector<std::wstring>{L"d", L"B", L"a", L"c"}));
}

TEST(ItemRegistry, DamagedRegistrationsAreLeftOut) {
    // MAX_PATH is 260 and counts the terminator: 260 characters are one too many, while 3 + 256 =
    // 259 just fit.
    const std::wstring longPath(MAX_PATH, L'p');
    const std::wstring longestPath = L"C:\\" + std::wstring(MAX_PATH - 4, L'p');  // MAX_PATH - 1 characters
    // Both hold 4, the type of a good item, so only the width of the stored value can be the
    // reason for refusing it.
    const uint64_t eight = 4;
    const WORD two = 4;
    const wchar_t unterminated[] = {L'C', L':', L'\\', L'x', L'.', L'd', L'l', L'l'};
    const struct {
        const char* what;
        // Runs on an item that Good has already written, so a row changes just what it is about.
        std::function<void(const RegistrationsKey&, const std::wstring&)> damage;
        bool kept;
        std::wstring dllPath;  // when kept
    } cases[] = {
        {"untouched", [](auto&, auto&) {}, true, L"C:\\items\\item.dll"},
        {"no DLL", [](auto& k, auto& n) { k.Remove(n, L"DLL"); }, false, L""},
        {"DLL a number", [](auto& k, auto& n) { k.Remove(n, L"DLL"), k.Number(n, L"DLL", 1); }, false, L""},
        {"DLL binary", [&](auto& k, auto& n) { k.Set(n, L"DLL", REG_BINARY, L"C:\\x.dll", 18); }, false, L""},
        {"DLL empty", [](auto& k, auto& n) { k.Text(n, L"DLL", L""); }, false, L""},
        {"DLL too long", [&](auto& k, auto& n) { k.Text(n, L"DLL", longPath); }, false, L""},
        {"DLL just fits", [&](auto& k, auto& n) { k.Text(n, L"DLL", longestPath); }, true, longestPath},
        {"DLL unterminated",
         [&](auto& k, auto& n) { k.Set(n, L"DLL", REG_SZ, unterminated, sizeof(unterminated)); }, true,
         L"C:\\x.dll"},
        {"DLL odd byte count", [&](auto& k, auto& n) { k.Set(n, L"DLL", REG_SZ, L"C:\\y.dll", 17); }, true,
         L"C:\\y.dll"},
        {"DLL expandable", [](auto& k, auto& n) { k.Text(n, L"DLL", L"%SystemRoot%\\z.dll", REG_EXPAND_SZ); }, true,
         L""},
        {"DLL expands too long",
         [&](auto& k, auto& n) { k.Text(n, L"DLL", L"%SystemRoot%" + longestPath, REG_EXPAND_SZ); }, false, L""},
        {"no Type", [](auto& k, auto& n) { k.Remove(n, L"Type"); }, false, L""},
        {"Type text", [](auto& k, auto& n) { k.Remove(n, L"Type"), k.Text(n, L"Type", L"4"); }, false, L""},
        {"Type 64-bit", [&](auto& k, auto& n) { k.Set(n, L"Type", REG_QWORD, &eight, sizeof(eight)); }, false, L""},
        {"Type 2 bytes", [&](auto& k, auto& n) { k.Set(n, L"Type", REG_DWORD, &two, sizeof(two)); }, false, L""},
        {"Enabled text", [](auto& k, auto& n) { k.Remove(n, L"Enabled"), k.Text(n, L"Enabled", L"1"); }, false, L""},
        {"Order binary", [&](auto& k, auto& n) { k.Set(n, L"Order", REG_BINARY, &two, sizeof(two)); }, false, L""},
        {"Flags text", [](auto& k, auto& n) { k.Text(n, L"Flags", L"0"); }, false, L""},
        {"no Enabled", [](auto& k, auto& n) { k.Remove(n, L"Enabled"); }, true, L"C:\\items\\item.dll"},
        {"no Order, Options, Selectability",
         [](auto& k, auto& n) { k.Remove(n, L"Order"), k.Remove(n, L"Options"), k.Remove(n, L"Selectability"); },
         true, L"C:\\items\\item.dll"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new key for each case, so that no damage carries over to the next.
        RegistrationsKey key;
        // Order 0 puts the neighbour before the item. When a case removes the item's Order both
        // count as 0, and the name still keeps the neighbour first.
        key.Good(L"a-neighbour", 0);
        key.Good(L"item", 1);
        c.damage(key, L"item");
        const auto registrations = ReadItemRegistrations(HKEY_CURRENT_USER, key.path());
        // A damaged registration never takes a good one with it.
        ASSERT_FALSE(registrations.empty());
        EXPECT_EQ(registrations[0].name, L"a-neighbour");
        ASSERT_EQ(registrations.size(), c.kept ? 2u : 1u);
        // Only a kept item has an entry at index 1.
        if (!c.kept) continue;
        // The expandable path depends on the machine's SystemRoot, so its row leaves the path
        // empty and relies on the check that no percent sign remains.
        if (!c.dllPath.empty()) {
            EXPECT_EQ(registrations[1].dllPath, c.dllPath);
        }
        EXPECT_EQ(registrations[1].dllPath.find(L'%'), std::wstring::npos);
        EXPECT_LT(registrations[1].dllPath.size(), static_cast<size_t>(MAX_PATH));
    }
}

TEST(ItemRegistry, MissingNumbersCountAsZero) {
    RegistrationsKey key;
    key.Good(L"item");
    // DLL and Type stay, as a registration without either is left out of the list.
    for (const wchar_t* name : {L"Enabled", L"Order", L"Options", L"Selectability"}) key.Remove(L"item", name);
    const auto registrations = ReadItemRegistrations(HKEY_CURRENT_USER, key.path());
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0].enabled, 0u);
    EXPECT_EQ(registrations[0].order, 0u);
    EXPECT_EQ(registrations[0].options, 0u);
    EXPECT_EQ(registrations[0].selectability, 0u);
    // Being listed and being loadable are separate: the item is read, but its Enabled counts as 0.
    EXPECT_FALSE(IsLoadableItem(registrations[0]));
}

TEST(ItemRegistry, OnlyEnabledCustomItemsAreLoaded) {
    const struct {
        DWORD type, enabled;
        bool loadable;
    } cases[] = {{4, 1, true}, {4, 2, true}, {4, 0, false}, {0, 1, false}, {3, 1, false}, {5, 1, false}};
    for (const auto& c : cases) {
        ItemRegistration registration;
        registration.type = c.type;
        registration.enabled = c.enabled;
        EXPECT_EQ(IsLoadableItem(registration), c.loadable) << c.type << " " << c.enabled;
    }
}

TEST(ItemRegistry, ReadsNoMoreThanTheLimit) {
    RegistrationsKey key;
    // All of these are good, so the limit alone can account for the five that are missing.
    for (size_t i = 0; i < kMaxItemRegistrations + 5; i++) key.Good(L"item" + std::to_wstring(i));
    EXPECT_EQ(ReadItemRegistrations(HKEY_CURRENT_USER, key.path()).size(), kMaxItemRegistrations);
}

// Values of random types and bytes in every field: the reader returns, and
// whatever it keeps is usable.
TEST(ItemRegistry, RandomlyDamagedRegistrationsGiveUsableResults) {
    // The fixed seed gives the same damage on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, and the small remainders
        // taken below would show it; the lowest 8 are dropped.
        return seed >> 8;
    };
    const wchar_t* names[] = {L"DLL", L"Type", L"Enabled", L"Order", L"Options", L"Selectability", L"Flags"};
    const DWORD types[] = {REG_SZ, REG_EXPAND_SZ, REG_DWORD, REG_BINARY, REG_QWORD, REG_MULTI_SZ, REG_NONE};
    size_t kept = 0;
    for (int round = 0; round < 40; round++) {
        RegistrationsKey key;
        for (int item = 0; item < 25; item++) {
            const ItemKey itemKey(key.ItemPath(L"item" + std::to_wstring(item)));
            // Starts good, then each of the seven values is replaced with a chance of one in
            // three. About one item in 17 keeps them all, since (2/3)^7 is 0.059.
            itemKey.Good(next() % 4);
            for (const wchar_t* value : names) {
                if (next() % 3 != 0) continue;
                // One value in twelve gets 520 to 559 bytes. 520 bytes are 260 wide characters, so
                // these lie at or just over the path limit; the others have 0 to 23 bytes, odd
                // counts included.
                std::vector<uint8_t> bytes(next() % 12 == 0 ? 520 + next() % 40 : next() % 24);
                // Extra zero bytes make terminators in the middle of a string likely.
                for (auto& b : bytes) b = static_cast<uint8_t>(next() % 4 == 0 ? 0 : next());
                // The 7 is the length of types and has to follow it when a type is added.
                itemKey.Set(value, types[next() % 7], bytes.data(), bytes.size());
            }
        }
        for (const ItemRegistration& r : ReadItemRegistrations(HKEY_CURRENT_USER, key.path())) {
            EXPECT_FALSE(r.dllPath.empty());
            EXPECT_LT(r.dllPath.size(), static_cast<size_t>(MAX_PATH));
            EXPECT_EQ(r.dllPath.find(L'\0'), std::wstring::npos);
            kept++;
        }
    }
    // Without this the test would also pass if the reader dropped everything, as the checks above
    // would not run.
    EXPECT_GT(kept, 0u) << "some registrations survive";
}

}  // namespace
