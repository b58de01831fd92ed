// The emulated device's storage cards: the REG_SZ values of
// EMULATOR_KEY\StorageCards name them, and a card is listed while its folder
// exists below the root of the system drive (the empty name is the root
// itself, as a device lists its own storage).
//
// Callers close a search with the kernel's FindClose, so a search must be a
// real find handle: each one is a search for the system folder by its full
// name, which finds that one entry, and the cards it lists are kept in a
// small table under the handle's value. FindClose does not tell us when a
// search ends, and the value can come back for another search: such a search
// of the caller's answers a further FindNextFileW with an entry or an error
// other than "no more files", ours never does, so a kept entry whose handle
// answers otherwise belonged to a search that has ended.
#include "EmulatorSettings.h"
#include "ce.h"

#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const wchar_t kCardsKey[] = EMULATOR_KEY L"\\StorageCards";

// A device has a handful of cards; a damaged or hostile list gives no more.
const size_t kMaxCards = 64;
// Values looked at before the list is taken as complete.
const DWORD kMaxValues = 1024;
// Searches remembered at once; a caller that never closes its searches
// pushes out its oldest ones, not the searches that follow.
const size_t kMaxSearches = 16;

struct Search {
    HANDLE handle;
    std::vector<std::wstring> cards;
    size_t next;
};

SRWLOCK g_lock = SRWLOCK_INIT;
std::vector<Search> g_searches;

class Lock {
  public:
    Lock() { AcquireSRWLockExclusive(&g_lock); }
    ~Lock() { ReleaseSRWLockExclusive(&g_lock); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

// "C:\" for the system drive; the device's root "\" stands for it.
std::wstring SystemRoot() {
    wchar_t windows[MAX_PATH];
    const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (length >= 2 && length < MAX_PATH && windows[1] == L':') return std::wstring(windows, 2) + L"\\";
    return L"C:\\";
}

// A card's name is one folder name: no separators, drive marks or wildcards,
// and nothing that would name a folder other than one below the root.
bool IsFolderName(const std::wstring& name) {
    if (name == L"." || name == L"..") return false;
    for (wchar_t c : name) {
        if (c < 0x20 || wcschr(L"\\/:*?\"<>|", c)) return false;
    }
    return true;
}

// The card name held in a value's data, or false when the data is not a
// whole, terminated string of a name that fits a find record.
bool CardName(DWORD type, const BYTE* data, DWORD size, std::wstring* name) {
    if (type != REG_SZ || size < sizeof(wchar_t) || size % sizeof(wchar_t) != 0) return false;
    const wchar_t* text = reinterpret_cast<const wchar_t*>(data);
    const size_t count = size / sizeof(wchar_t);
    if (text[count - 1] != 0) return false;
    const size_t length = wcsnlen(text, count);
    // A terminator inside the data cuts the name: damaged, not a shorter name.
    if (length != count - 1 || length > MAX_PATH - 1) return false;
    name->assign(text, length);
    return IsFolderName(*name);
}

bool FolderExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Listed(const std::vector<std::wstring>& cards, const std::wstring& name) {
    return std::any_of(cards.begin(), cards.end(), [&](const std::wstring& card) {
        return CompareStringOrdinal(card.c_str(), -1, name.c_str(), -1, TRUE) == CSTR_EQUAL;
    });
}

std::vector<std::wstring> PresentCards(const std::wstring& root) {
    std::vector<std::wstring> cards;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kCardsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return cards;
    // Value names are of no interest but must fit for the data to be read:
    // the registry's longest name is 16383 characters.
    std::vector<wchar_t> valueName(16384);
    // Room for the longest name with its terminator, and for the terminator
    // the reader may add after it.
    BYTE data[(MAX_PATH + 1) * sizeof(wchar_t)];
    for (DWORD i = 0; i < kMaxValues && cards.size() < kMaxCards; i++) {
        // The stored size first: Wine's reader adds a terminator to a string
        // that was stored without one when the buffer has room for it.
        DWORD nameLength = (DWORD)valueName.size(), type = REG_NONE, stored = 0;
        LONG result = RegEnumValueW(key, i, valueName.data(), &nameLength, nullptr, &type, nullptr, &stored);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS || type != REG_SZ || stored > sizeof(data) - sizeof(wchar_t)) continue;
        nameLength = (DWORD)valueName.size();
        DWORD size = sizeof(data);
        result = RegEnumValueW(key, i, valueName.data(), &nameLength, nullptr, &type, data, &size);
        // A value changed between the two reads is skipped, not misread.
        if (result != ERROR_SUCCESS || type != REG_SZ || size < stored || size > stored + sizeof(wchar_t)) continue;
        std::wstring name;
        if (!CardName(type, data, stored, &name) || Listed(cards, name)) continue;
        if (!name.empty() && !FolderExists(root + name)) continue; // a card taken out
        cards.push_back(name);
    }
    RegCloseKey(key);
    return cards;
}

void FillFindData(const std::wstring& card, LPWIN32_FIND_DATAW findData) {
    memset(findData, 0, sizeof(*findData));
    findData->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;
    memcpy(findData->cFileName, card.c_str(), (card.size() + 1) * sizeof(wchar_t));
}

} // namespace

extern "C" HANDLE WINAPI FindFirstFlashCard(LPWIN32_FIND_DATAW findData) {
    if (!findData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::wstring root = SystemRoot();
    std::vector<std::wstring> cards = PresentCards(root);
    if (cards.empty()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return INVALID_HANDLE_VALUE;
    }
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemWindowsDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW entry;
    HANDLE handle = FindFirstFileW(system, &entry);
    if (handle == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE; // its own error stays
    {
        Lock lock;
        // A handle value comes back once its search is closed: what was kept
        // under it belongs to a search that has ended.
        g_searches.erase(std::remove_if(g_searches.begin(), g_searches.end(),
                                        [&](const Search& s) { return s.handle == handle; }),
                         g_searches.end());
        if (g_searches.size() >= kMaxSearches) g_searches.erase(g_searches.begin());
        g_searches.push_back(Search{handle, std::move(cards), 1});
        FillFindData(g_searches.back().cards[0], findData);
    }
    SetLastError(ERROR_SUCCESS);
    return handle;
}

extern "C" BOOL WINAPI FindNextFlashCard(HANDLE search, LPWIN32_FIND_DATAW findData) {
    Lock lock;
    auto found = std::find_if(g_searches.begin(), g_searches.end(),
                              [&](const Search& s) { return s.handle == search; });
    if (search == INVALID_HANDLE_VALUE || search == nullptr || found == g_searches.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    WIN32_FIND_DATAW probe;
    if (FindNextFileW(search, &probe) || GetLastError() != ERROR_NO_MORE_FILES) {
        g_searches.erase(found);
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!findData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (found->next >= found->cards.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    FillFindData(found->cards[found->next++], findData);
    return TRUE;
}
