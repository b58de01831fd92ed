// The storage-card search of the emulated device: cards listed in the
// emulator's registry key whose folders exist below the root.
#include "EmulatorStorageCards.h"
#include "ce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Listing {
    bool found = false;
    DWORD firstError = 0; // the error of a failed first call
    std::vector<std::wstring> names;
    std::vector<DWORD> attributes;
    DWORD endError = 0;   // the error of the call that ended the search
    bool closed = false;  // FindClose accepted the handle
};

// Lists every card the way the meter editor does, closing with FindClose.
Listing ListCards() {
    Listing l;
    WIN32_FIND_DATAW data;
    memset(&data, 0xA5, sizeof(data));
    HANDLE search = FindFirstFlashCard(&data);
    if (search == INVALID_HANDLE_VALUE) {
        l.firstError = GetLastError();
        return l;
    }
    l.found = true;
    // More calls than cards can be listed end the loop on a search that
    // never reports its end.
    for (int i = 0; i < 1000; i++) {
        l.names.push_back(data.cFileName);
        l.attributes.push_back(data.dwFileAttributes);
        memset(&data, 0xA5, sizeof(data));
        if (!FindNextFlashCard(search, &data)) {
            l.endError = GetLastError();
            break;
        }
    }
    l.closed = FindClose(search) != FALSE;
    return l;
}

std::vector<std::wstring> Sorted(std::vector<std::wstring> names) {
    std::sort(names.begin(), names.end());
    return names;
}

class StorageCardsTest : public ::testing::Test {
  protected:
    EmulatorStorageCards cards_;
};

TEST_F(StorageCardsTest, WithoutCardsTheSearchFindsNothing) {
    const std::wstring gone = EmulatorStorageCards::UniqueName(L"Gone Card");
    for (bool listedWithoutFolder : {false, true}) {
        SCOPED_TRACE(listedWithoutFolder ? "a card listed whose folder is gone" : "no list");
        if (listedWithoutFolder) {
            ASSERT_TRUE(cards_.List(L"Card1", gone));
        }
        const Listing l = ListCards();
        EXPECT_FALSE(l.found);
        EXPECT_EQ(l.firstError, (DWORD)ERROR_NO_MORE_FILES);
    }
}

struct CardsCase {
    const char* what;
    std::vector<std::wstring> present; // listed, with a folder ("" is the root)
    std::vector<std::wstring> absent;  // listed, no folder
};

TEST_F(StorageCardsTest, ListsEachPresentCardOnceByItsName) {
    const std::wstring a = EmulatorStorageCards::UniqueName(L"Storage Card");
    const std::wstring b = EmulatorStorageCards::UniqueName(L"SD Card");
    const std::wstring c = EmulatorStorageCards::UniqueName(L"CF");
    const std::wstring gone = EmulatorStorageCards::UniqueName(L"Taken Out");
    const CardsCase cases[] = {
        {"one card", {a}, {}},
        {"several cards", {a, b, c}, {}},
        {"the device's own storage", {L""}, {}},
        {"own storage beside cards", {a, L"", b}, {}},
        {"a card whose folder is gone is left out", {a, b}, {gone}},
    };
    for (const CardsCase& k : cases) {
        SCOPED_TRACE(k.what);
        cards_.Clear();
        int n = 0;
        std::vector<std::wstring> expected;
        for (const std::wstring& name : k.present) {
            const std::wstring value = L"Card" + std::to_wstring(++n);
            if (!name.empty()) {
                const DWORD attributes = GetFileAttributesW((EmulatorStorageCards::Root() + name).c_str());
                if (attributes == INVALID_FILE_ATTRIBUTES) {
                    ASSERT_TRUE(cards_.MakeFolder(name));
                }
            }
            ASSERT_TRUE(cards_.List(value.c_str(), name));
            expected.push_back(name);
        }
        for (const std::wstring& name : k.absent) {
            ASSERT_TRUE(cards_.List((L"Card" + std::to_wstring(++n)).c_str(), name));
        }
        const Listing l = ListCards();
        ASSERT_TRUE(l.found) << "error " << l.firstError;
        EXPECT_EQ(Sorted(l.names), Sorted(expected));
        for (DWORD attributes : l.attributes) {
            EXPECT_EQ(attributes, (DWORD)(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY));
        }
        EXPECT_EQ(l.endError, (DWORD)ERROR_NO_MORE_FILES);
        EXPECT_TRUE(l.closed);
    }
}

TEST_F(StorageCardsTest, ACardListedTwiceIsFoundOnce) {
    const std::wstring name = EmulatorStorageCards::UniqueName(L"Storage Card");
    ASSERT_TRUE(cards_.Insert(L"First", name));
    ASSERT_TRUE(cards_.List(L"Second", name));
    const Listing l = ListCards();
    EXPECT_EQ(l.names, std::vector<std::wstring>{name});
}

// Values that a loose reader would take for the card `twin`, whose folder
// exists: each is skipped, and the good card beside it is still listed.
TEST_F(StorageCardsTest, DamagedValuesAreSkipped) {
    const std::wstring good = EmulatorStorageCards::UniqueName(L"Good Card");
    const std::wstring twin = EmulatorStorageCards::UniqueName(L"Twin");
    ASSERT_TRUE(cards_.MakeFolder(good));
    ASSERT_TRUE(cards_.MakeFolder(twin));
    const DWORD terminated = (DWORD)((twin.size() + 1) * sizeof(wchar_t));
    const std::wstring cut = twin + L'\0' + L"rest";
    const std::wstring tooLong(MAX_PATH, L'x');
    const DWORD number = 7;
    const struct {
        const char* what;
        DWORD type;
        const void* data;
        DWORD size;
    } cases[] = {
        {"a number", REG_DWORD, &number, sizeof(number)},
        {"bytes", REG_BINARY, twin.c_str(), terminated},
        {"an expandable string", REG_EXPAND_SZ, twin.c_str(), terminated},
        {"no terminator", REG_SZ, twin.c_str(), terminated - 2},
        {"an odd size", REG_SZ, twin.c_str(), terminated - 1},
        {"no bytes", REG_SZ, L"", 0},
        {"a terminator inside", REG_SZ, cut.c_str(), (DWORD)((cut.size() + 1) * sizeof(wchar_t))},
        {"longer than a find record holds", REG_SZ, tooLong.c_str(),
         (DWORD)((tooLong.size() + 1) * sizeof(wchar_t))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cards_.Clear();
        ASSERT_TRUE(cards_.List(L"Good", good));
        ASSERT_TRUE(cards_.SetRaw(L"Damaged", c.type, c.data, c.size));
        // Wine's registry completes a string stored without its terminator:
        // that damage cannot be made here, and the value is a whole name.
        if (cards_.StoredSize(L"Damaged") != c.size) {
            std::printf("[ NOTE     ] %s: stored repaired by the registry\n", c.what);
            continue;
        }
        EXPECT_EQ(ListCards().names, std::vector<std::wstring>{good});
    }
    // Names that are no folder name below the root, though each leads to a
    // folder that exists.
    const std::wstring badNames[] = {twin + L"\\", L".\\" + twin, L".", L"..",
                                     EmulatorStorageCards::Root() + twin, twin.substr(0, 4) + L"*"};
    for (const std::wstring& name : badNames) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        cards_.Clear();
        ASSERT_TRUE(cards_.List(L"Good", good));
        ASSERT_TRUE(cards_.List(L"Bad", name));
        EXPECT_EQ(ListCards().names, std::vector<std::wstring>{good});
    }
}

TEST_F(StorageCardsTest, ListsNoMoreThanABoundedNumberOfCards) {
    ASSERT_TRUE(cards_.List(L"Root", L""));
    for (int i = 0; i < 300; i++) {
        ASSERT_TRUE(cards_.List((L"Copy" + std::to_wstring(i)).c_str(), L""));
    }
    for (int i = 0; i < 80; i++) {
        const std::wstring name = EmulatorStorageCards::UniqueName(L"Many");
        ASSERT_TRUE(cards_.Insert((L"Many" + std::to_wstring(i)).c_str(), name));
    }
    const Listing l = ListCards();
    ASSERT_TRUE(l.found);
    EXPECT_GE(l.names.size(), 2u);
    EXPECT_LE(l.names.size(), 64u);
    EXPECT_EQ(l.endError, (DWORD)ERROR_NO_MORE_FILES);
}

TEST_F(StorageCardsTest, UnknownOrEndedSearchesFail) {
    const std::wstring name = EmulatorStorageCards::UniqueName(L"Storage Card");
    ASSERT_TRUE(cards_.Insert(L"Card", name));
    WIN32_FIND_DATAW data;
    // A card search that has ended, then a find handle of another search,
    // which may well get the ended search's value: it is not a card search.
    HANDLE ended = FindFirstFlashCard(&data);
    ASSERT_NE(ended, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(FindClose(ended));
    HANDLE other = FindFirstFileW((EmulatorStorageCards::Root() + L"*").c_str(), &data);
    if (other != ended) std::printf("[ NOTE     ] the other search got a handle value of its own\n");
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    for (HANDLE handle : {ended, other, INVALID_HANDLE_VALUE, (HANDLE) nullptr}) {
        SetLastError(0);
        EXPECT_FALSE(FindNextFlashCard(handle, &data));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    }
    FindClose(other);
    SetLastError(0);
    EXPECT_EQ(FindFirstFlashCard(nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

// A caller that forgets to close its searches does not spoil the ones that
// follow, and each open search keeps its own place.
TEST_F(StorageCardsTest, ManySearchesLeftOpenDoNotBreakLaterOnes) {
    const std::wstring a = EmulatorStorageCards::UniqueName(L"Storage Card");
    const std::wstring b = EmulatorStorageCards::UniqueName(L"SD Card");
    ASSERT_TRUE(cards_.Insert(L"A", a));
    ASSERT_TRUE(cards_.Insert(L"B", b));
    std::vector<HANDLE> open;
    for (int i = 0; i < 200; i++) {
        WIN32_FIND_DATAW data;
        HANDLE search = FindFirstFlashCard(&data);
        ASSERT_NE(search, INVALID_HANDLE_VALUE) << "search " << i;
        open.push_back(search);
    }
    // Two searches side by side, each from its own start.
    WIN32_FIND_DATAW first, second;
    HANDLE one = FindFirstFlashCard(&first);
    HANDLE two = FindFirstFlashCard(&second);
    ASSERT_NE(one, INVALID_HANDLE_VALUE);
    ASSERT_NE(two, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(first.cFileName, second.cFileName);
    std::vector<std::wstring> names{first.cFileName};
    ASSERT_TRUE(FindNextFlashCard(one, &first));
    names.push_back(first.cFileName);
    EXPECT_FALSE(FindNextFlashCard(one, &first));
    EXPECT_EQ(Sorted(names), Sorted({a, b}));
    ASSERT_TRUE(FindNextFlashCard(two, &second));
    EXPECT_EQ(names[1], std::wstring(second.cFileName));
    EXPECT_TRUE(FindClose(one));
    EXPECT_TRUE(FindClose(two));
    for (HANDLE search : open) EXPECT_TRUE(FindClose(search));
    const Listing l = ListCards();
    EXPECT_EQ(Sorted(l.names), Sorted({a, b}));
    EXPECT_TRUE(l.closed);
}

} // namespace
