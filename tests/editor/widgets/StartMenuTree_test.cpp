#include "StartMenuTree.h"

#include "DialogDriver.h"
#include "FileTypeCache.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kTreeId = 311;

void MakeFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path.size();
    CloseHandle(file);
}

void MakeFolder(const std::wstring& path) { ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)) << path.size(); }

// The name of a path as the calls that take any length want it.
std::wstring Long(const std::wstring& path) { return L"\\\\?\\" + path; }

// Removes a folder and everything below it, at any depth and length; the
// temporary folder's own cleaning stops at the classic path limit.
void RemoveLongTree(const std::wstring& folder) {
    std::vector<std::wstring> folders = {folder}, order;
    while (!folders.empty()) {
        const std::wstring at = folders.back();
        folders.pop_back();
        order.push_back(at);
        WIN32_FIND_DATAW entry;
        HANDLE find = FindFirstFileW(Long(at + L"\\*").c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                folders.push_back(at + L"\\" + name);
            } else {
                DeleteFileW(Long(at + L"\\" + name).c_str());
            }
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) RemoveDirectoryW(Long(*it).c_str());
}

// The host's name of a path under Wine; empty elsewhere.
std::wstring HostPath(const std::wstring& path) {
    using UnixName = char*(CDECL*)(const wchar_t*);
    auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName) return std::wstring();
    char* name = unixName(path.c_str());
    if (!name) return std::wstring();
    std::wstring wide;
    for (const char* c = name; *c; ++c) wide += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    HeapFree(GetProcessHeap(), 0, name);
    return wide;
}

// Runs a program of the host under Wine. Wine cannot wait for it, so the
// caller looks for its effect.
bool RunHostProgram(std::wstring commandLine) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return false;
    WaitForSingleObject(info.hProcess, 10000);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
}

bool WaitFor(bool there, const std::wstring& path) {
    for (int tries = 0; tries < 250 && FileIsThere(path) != there; ++tries) Sleep(20);
    return FileIsThere(path) == there;
}

// A folder link: the system's own where it makes them; under Wine, which
// shows the host's symbolic links as what they lead to, one made by the
// host's "ln".
bool MakeFolderLink(const std::wstring& link, const std::wstring& target) {
    // Wine 8 answers this call with success and makes nothing.
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) && FileIsThere(link))
        return true;
    const std::wstring hostTarget = HostPath(target), hostLink = HostPath(link);
    if (hostTarget.empty() || hostLink.empty()) return false;
    return RunHostProgram(L"Z:\\bin\\ln -s \"" + hostTarget + L"\" \"" + hostLink + L"\"") && WaitFor(true, link);
}

// Removes the link itself, not what it leads to.
bool RemoveFolderLink(const std::wstring& link) {
    if (RemoveDirectoryW(link.c_str()) || !FileIsThere(link)) return true;
    const std::wstring hostLink = HostPath(link);
    return !hostLink.empty() && RunHostProgram(L"Z:\\bin\\rm \"" + hostLink + L"\"") && WaitFor(false, link);
}

class StartMenuTreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 300, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
        ASSERT_TRUE(tree_.Create(parent_, kTreeId, RECT{0, 0, 240, 300}));
        ASSERT_EQ(GetDlgItem(parent_, kTreeId), tree_.hwnd());
    }
    void TearDown() override {
        if (parent_) DestroyWindow(parent_);
    }

    HWND view() const { return tree_.hwnd(); }

    std::wstring Text(HTREEITEM item) const {
        wchar_t text[1024] = {};
        TVITEMW info = {};
        info.mask = TVIF_TEXT;
        info.hItem = item;
        info.pszText = text;
        info.cchTextMax = 1024;
        TreeView_GetItem(view(), &info);
        return text;
    }
    // The names shown under `parent` (the top level when null), in order.
    std::vector<std::wstring> Shown(HTREEITEM parent = nullptr) const {
        std::vector<std::wstring> names;
        for (HTREEITEM child = TreeView_GetChild(view(), parent ? parent : TVI_ROOT); child;
             child = TreeView_GetNextSibling(view(), child))
            names.push_back(Text(child));
        return names;
    }
    // The item shown as `name` under `parent` (the top level when null).
    HTREEITEM Find(const std::wstring& name, HTREEITEM parent = nullptr) const {
        for (HTREEITEM child = TreeView_GetChild(view(), parent ? parent : TVI_ROOT); child;
             child = TreeView_GetNextSibling(view(), child))
            if (Text(child) == name) return child;
        return nullptr;
    }
    // Opens a folder as a click on its button does.
    void Open(HTREEITEM item) { TreeView_Expand(view(), item, TVE_EXPAND); }
    bool IsOpen(HTREEITEM item) const {
        return (TreeView_GetItemState(view(), item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    }
    bool HasButton(HTREEITEM item) const {
        TVITEMW info = {};
        info.mask = TVIF_CHILDREN;
        info.hItem = item;
        TreeView_GetItem(view(), &info);
        return info.cChildren != 0;
    }
    int Image(HTREEITEM item) const {
        TVITEMW info = {};
        info.mask = TVIF_IMAGE;
        info.hItem = item;
        TreeView_GetItem(view(), &info);
        return info.iImage;
    }

    TempFolder temp_;
    HWND parent_ = nullptr;
    StartMenuTree tree_;
};

TEST_F(StartMenuTreeTest, ShowsFoldersThenFilesByNameWithShortcutsWithoutTheirExtension) {
    MakeFolder(temp_.File(L"games"));
    MakeFolder(temp_.File(L"Accessories"));
    MakeFolder(temp_.File(L"Zeta"));
    MakeFile(temp_.File(L"Notepad.lnk"));
    MakeFile(temp_.File(L"calc.LNK"));
    MakeFile(temp_.File(L"readme.txt"));
    MakeFile(temp_.File(L"Backup.lnk.old"));
    MakeFile(temp_.File(L"desktop.ini"));
    SetFileAttributesW(temp_.File(L"desktop.ini").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    tree_.Fill(temp_.path());
    // The hidden settings file of the shell is not shown.
    const std::vector<std::wstring> expected = {L"Accessories",    L"games", L"Zeta",    L"Backup.lnk.old",
                                                L"calc",           L"Notepad", L"readme.txt"};
    EXPECT_EQ(Shown(), expected);
    // Every folder can be opened before it is listed; files cannot.
    EXPECT_TRUE(HasButton(Find(L"games")));
    EXPECT_FALSE(HasButton(Find(L"Notepad")));
}

TEST_F(StartMenuTreeTest, GivesTheFullPathOfAFileInASubFolderWithItsRealName) {
    MakeFolder(temp_.File(L"Games"));
    MakeFolder(temp_.File(L"Games\\Cards"));
    MakeFile(temp_.File(L"Games\\Mines.lnk"));
    MakeFile(temp_.File(L"Games\\Cards\\Solitaire.lnk"));
    MakeFile(temp_.File(L"Games\\Cards\\rules.txt"));
    // With a trailing separator the paths are the same.
    tree_.Fill(temp_.path() + L"\\");
    EXPECT_EQ(tree_.SelectedPath(), L"");

    HTREEITEM games = Find(L"Games");
    ASSERT_NE(games, nullptr);
    EXPECT_TRUE(Shown(games).empty()) << "listed before it was opened";
    Open(games);
    EXPECT_EQ(Shown(games), (std::vector<std::wstring>{L"Cards", L"Mines"}));
    HTREEITEM cards = Find(L"Cards", games);
    ASSERT_NE(cards, nullptr);
    Open(cards);
    EXPECT_EQ(Shown(cards), (std::vector<std::wstring>{L"rules.txt", L"Solitaire"}));

    const struct {
        HTREEITEM item;
        std::wstring path;
    } cases[] = {
        {Find(L"Solitaire", cards), temp_.File(L"Games\\Cards\\Solitaire.lnk")},
        {Find(L"rules.txt", cards), temp_.File(L"Games\\Cards\\rules.txt")},
        {Find(L"Mines", games), temp_.File(L"Games\\Mines.lnk")},
        {cards, temp_.File(L"Games\\Cards")},
        {games, temp_.File(L"Games")},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.item, nullptr) << c.path;
        TreeView_SelectItem(view(), c.item);
        EXPECT_EQ(tree_.SelectedPath(), c.path);
    }
}

TEST_F(StartMenuTreeTest, SelectsAPathGivenInAnotherCaseAndOpensTheFoldersAbove) {
    MakeFolder(temp_.File(L"Programs"));
    MakeFolder(temp_.File(L"Programs\\Accessories"));
    MakeFile(temp_.File(L"Programs\\Accessories\\WordPad.lnk"));
    MakeFile(temp_.File(L"Programs\\Accessories\\Notepad.lnk"));
    MakeFile(temp_.File(L"Top.lnk"));
    tree_.Fill(temp_.path());

    std::wstring upper = temp_.File(L"PROGRAMS\\accessories\\wordpad.LNK");
    ASSERT_TRUE(tree_.SelectPath(upper));
    const HTREEITEM selected = TreeView_GetSelection(view());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(Text(selected), L"WordPad");
    // The path out is the file's own, in its own case.
    EXPECT_EQ(tree_.SelectedPath(), temp_.File(L"Programs\\Accessories\\WordPad.lnk"));
    HTREEITEM programs = Find(L"Programs");
    HTREEITEM accessories = Find(L"Accessories", programs);
    ASSERT_NE(accessories, nullptr);
    EXPECT_TRUE(IsOpen(programs));
    EXPECT_TRUE(IsOpen(accessories));
    // It is scrolled into sight.
    RECT place = {};
    ASSERT_TRUE(TreeView_GetItemRect(view(), selected, &place, TRUE));
    RECT client = {};
    GetClientRect(view(), &client);
    EXPECT_GE(place.top, client.top);
    EXPECT_LE(place.bottom, client.bottom);

    // A folder is an entry too; another selection replaces the first.
    ASSERT_TRUE(tree_.SelectPath(temp_.File(L"programs\\ACCESSORIES")));
    EXPECT_EQ(tree_.SelectedPath(), temp_.File(L"Programs\\Accessories"));
    ASSERT_TRUE(tree_.SelectPath(temp_.File(L"top.lnk")));
    EXPECT_EQ(tree_.SelectedPath(), temp_.File(L"Top.lnk"));
    // Forward slashes and doubled separators name the same entry.
    std::wstring slashes = temp_.File(L"Programs//Accessories/Notepad.lnk");
    std::replace(slashes.begin(), slashes.end(), L'\\', L'/');
    ASSERT_TRUE(tree_.SelectPath(slashes)) << slashes;
    EXPECT_EQ(tree_.SelectedPath(), temp_.File(L"Programs\\Accessories\\Notepad.lnk"));
}

// The chosen entry shows in the highlight's colours also while another
// control has the focus, as when an action is opened again.
TEST_F(StartMenuTreeTest, TheSelectedEntryKeepsTheHighlightWithoutTheFocus) {
    MakeFile(temp_.File(L"Notepad.lnk"));
    MakeFile(temp_.File(L"WordPad.lnk"));
    tree_.Fill(temp_.path());
    ASSERT_TRUE(tree_.SelectPath(temp_.File(L"WordPad.lnk")));
    SetFocus(parent_);
    ASSERT_NE(GetFocus(), view());
    const HTREEITEM selected = TreeView_GetSelection(view());
    const HTREEITEM other = Find(L"Notepad");
    ASSERT_NE(other, nullptr);
    const dialog_drive::WindowPicture picture = dialog_drive::PictureOf(view());
    ASSERT_GT(picture.width, 0);
    // How many pixels of an entry's text cell are in the highlight's colour.
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const uint32_t wanted = (GetRValue(highlight) << 16) | (GetGValue(highlight) << 8) | GetBValue(highlight);
    const auto highlighted = [&](HTREEITEM item) {
        RECT text = {};
        TreeView_GetItemRect(view(), item, &text, TRUE);
        int count = 0;
        for (int y = text.top; y < text.bottom; ++y)
            for (int x = text.left; x < text.right; ++x) count += picture.At(x, y) == wanted;
        return count;
    };
    RECT text = {};
    TreeView_GetItemRect(view(), selected, &text, TRUE);
    EXPECT_GT(highlighted(selected) * 2, (text.right - text.left) * (text.bottom - text.top))
        << "the selected entry is not in the highlight";
    EXPECT_EQ(highlighted(other), 0);
}

TEST_F(StartMenuTreeTest, APathTheTreeDoesNotHoldSelectsNothing) {
    MakeFolder(temp_.File(L"Games"));
    MakeFile(temp_.File(L"Games\\Mines.lnk"));
    MakeFile(temp_.File(L"Notepad.lnk"));
    tree_.Fill(temp_.path());
    const std::wstring cases[] = {
        temp_.File(L"Games\\Solitaire.lnk"),   // no such file
        temp_.File(L"Cards\\Mines.lnk"),        // no such folder
        temp_.File(L"Games\\Mines"),            // the shown name, not the file's
        temp_.File(L"Notepad.lnk\\x.lnk"),      // below a file
        temp_.File(L"Games\\Mines.lnk.bak"),    // a longer name
        temp_.File(L"Game"),                    // a shorter name
        temp_.path(),                           // the folder itself
        temp_.path() + L"x\\Games",             // a folder beside it
        L"C:\\Games\\Mines.lnk",                // elsewhere
        L"Games\\Mines.lnk",                    // not a full path
        L"",
    };
    for (const std::wstring& path : cases) {
        ASSERT_TRUE(tree_.SelectPath(temp_.File(L"Notepad.lnk")));
        EXPECT_FALSE(tree_.SelectPath(path)) << path;
        EXPECT_EQ(TreeView_GetSelection(view()), nullptr) << path;
        EXPECT_EQ(tree_.SelectedPath(), L"") << path;
    }
}

TEST_F(StartMenuTreeTest, FillingAgainReplacesWhatWasShown) {
    TempFolder other;
    MakeFolder(temp_.File(L"Old"));
    MakeFile(temp_.File(L"Old\\a.lnk"));
    MakeFile(other.File(L"New.lnk"));
    tree_.Fill(temp_.path());
    ASSERT_TRUE(tree_.SelectPath(temp_.File(L"Old\\a.lnk")));

    tree_.Fill(other.path());
    EXPECT_EQ(Shown(), std::vector<std::wstring>{L"New"});
    EXPECT_EQ(TreeView_GetCount(view()), 1u);
    EXPECT_EQ(tree_.SelectedPath(), L"");
    EXPECT_FALSE(tree_.SelectPath(temp_.File(L"Old\\a.lnk")));
    ASSERT_TRUE(tree_.SelectPath(other.File(L"New.lnk")));
    EXPECT_EQ(tree_.SelectedPath(), other.File(L"New.lnk"));

    // The same folder again shows a file made since, once.
    MakeFile(other.File(L"Newer.lnk"));
    tree_.Fill(other.path());
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"New", L"Newer"}));
}

TEST_F(StartMenuTreeTest, AnEmptyFolderShowsNothingAndAnEmptySubFolderLosesItsButton) {
    tree_.Fill(temp_.path());
    EXPECT_EQ(TreeView_GetCount(view()), 0u);
    EXPECT_EQ(tree_.SelectedPath(), L"");
    EXPECT_FALSE(tree_.SelectPath(temp_.File(L"a.lnk")));

    MakeFolder(temp_.File(L"Empty"));
    tree_.Fill(temp_.path());
    HTREEITEM empty = Find(L"Empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(HasButton(empty));
    Open(empty);
    EXPECT_TRUE(Shown(empty).empty());
    EXPECT_FALSE(HasButton(empty));
    // A folder that is not there shows nothing either.
    tree_.Fill(temp_.File(L"missing"));
    EXPECT_EQ(TreeView_GetCount(view()), 0u);
    tree_.Fill(L"");
    EXPECT_EQ(TreeView_GetCount(view()), 0u);
}

TEST_F(StartMenuTreeTest, FoldersAndFilesShowTheShellsIconsOfTheirKind) {
    MakeFolder(temp_.File(L"Folder"));
    MakeFile(temp_.File(L"a.txt"));
    MakeFile(temp_.File(L"b.txt"));
    tree_.Fill(temp_.path());
    HIMAGELIST images = TreeView_GetImageList(view(), TVSIL_NORMAL);
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images, FileTypeCache::SmallImages());
    const int count = ImageList_GetImageCount(images);
    const int folder = Image(Find(L"Folder")), a = Image(Find(L"a.txt")), b = Image(Find(L"b.txt"));
    for (int image : {folder, a, b}) {
        EXPECT_GE(image, 0);
        EXPECT_LT(image, count);
    }
    EXPECT_NE(folder, a);
    EXPECT_EQ(a, b);
}

// 2,000 entries: 20 groups of 4 sub-folders with 24 shortcuts each, and a chain
// of 20 folders with a shortcut at each level.
TEST_F(StartMenuTreeTest, ALargeAndDeepMenuOpensAtTheTopAndSelectsAtAnyDepth) {
    int entries = 0;
    for (int g = 0; g < 20; ++g) {
        const std::wstring group = temp_.File(L"Group " + std::to_wstring(g));
        MakeFolder(group);
        ++entries;
        for (int s = 0; s < 4; ++s) {
            const std::wstring sub = group + L"\\Sub " + std::to_wstring(s);
            MakeFolder(sub);
            ++entries;
            for (int f = 0; f < 24; ++f, ++entries) MakeFile(sub + L"\\Program " + std::to_wstring(f) + L".lnk");
        }
    }
    std::wstring deep = temp_.path();
    for (int level = 0; level < 20; ++level, entries += 2) {
        deep += L"\\Level" + std::to_wstring(level);
        MakeFolder(deep);
        MakeFile(deep + L"\\Here" + std::to_wstring(level) + L".lnk");
    }
    ASSERT_GE(entries, 2000);

    tree_.Fill(temp_.path());
    // The top alone is listed: 20 groups and the first level.
    EXPECT_EQ(TreeView_GetCount(view()), 21u);
    const std::wstring deepest = deep + L"\\Here19.lnk";
    ASSERT_TRUE(tree_.SelectPath(deepest));
    EXPECT_EQ(tree_.SelectedPath(), deepest);
    EXPECT_EQ(Text(TreeView_GetSelection(view())), L"Here19");
    // Each level on the way was listed: a folder and a shortcut each.
    EXPECT_EQ(TreeView_GetCount(view()), 21u + 20u * 2u - 1u);
    ASSERT_TRUE(tree_.SelectPath(temp_.File(L"Group 7\\Sub 3\\Program 22.lnk")));
    EXPECT_EQ(tree_.SelectedPath(), temp_.File(L"Group 7\\Sub 3\\Program 22.lnk"));

    // Every folder opened by hand: the whole menu.
    std::vector<HTREEITEM> open = {TreeView_GetRoot(view())};
    size_t items = 0;
    while (!open.empty()) {
        HTREEITEM item = open.back();
        open.pop_back();
        for (; item; item = TreeView_GetNextSibling(view(), item)) {
            ++items;
            Open(item);
            if (HTREEITEM child = TreeView_GetChild(view(), item)) open.push_back(child);
        }
    }
    EXPECT_EQ(items, static_cast<size_t>(entries));
    EXPECT_EQ(TreeView_GetCount(view()), static_cast<UINT>(entries));
}

// A path of more than MAX_PATH characters: the entries below it are listed,
// given out whole and found again, and two names alike in the first
// MAX_PATH characters stay apart.
TEST_F(StartMenuTreeTest, PathsLongerThanTheClassicLimitStayWhole) {
    const std::wstring top = temp_.File(L"Long");
    std::wstring folder = top;
    std::vector<std::wstring> names;
    MakeFolder(Long(folder));
    while (folder.size() < MAX_PATH + 40) {
        names.push_back(std::wstring(60, static_cast<wchar_t>(L'a' + names.size())));
        folder += L"\\" + names.back();
        MakeFolder(Long(folder));
    }
    const std::wstring first = folder + L"\\" + std::wstring(200, L'x') + L"1.lnk";
    const std::wstring second = folder + L"\\" + std::wstring(200, L'x') + L"2.lnk";
    ASSERT_GT(first.size(), static_cast<size_t>(MAX_PATH) * 2 - 100);
    MakeFile(Long(first));
    MakeFile(Long(second));
    tree_.Fill(temp_.path());

    ASSERT_TRUE(tree_.SelectPath(second));
    EXPECT_EQ(tree_.SelectedPath(), second);
    EXPECT_EQ(Text(TreeView_GetSelection(view())), std::wstring(200, L'x') + L"2");
    ASSERT_TRUE(tree_.SelectPath(first));
    EXPECT_EQ(tree_.SelectedPath(), first);
    // The long form of the same path names the same entry.
    ASSERT_TRUE(tree_.SelectPath(Long(second)));
    EXPECT_EQ(tree_.SelectedPath(), second);
    // Opened by hand, the deepest folder lists both.
    tree_.Fill(temp_.path());
    HTREEITEM item = Find(L"Long");
    for (const std::wstring& name : names) {
        ASSERT_NE(item, nullptr) << name;
        Open(item);
        item = Find(name, item);
    }
    ASSERT_NE(item, nullptr);
    Open(item);
    EXPECT_EQ(Shown(item).size(), 2u);
    // A name cut at the classic limit is no entry.
    EXPECT_FALSE(tree_.SelectPath(first.substr(0, MAX_PATH)));
    RemoveLongTree(top);
}

// A link inside the menu to a folder above it: each opening goes one level
// deeper, and filling or selecting never runs round it by itself.
TEST_F(StartMenuTreeTest, AFolderLinkedToItsParentOpensOneLevelAtATime) {
    MakeFolder(temp_.File(L"Loop"));
    MakeFile(temp_.File(L"Loop\\a.lnk"));
    if (!MakeFolderLink(temp_.File(L"Loop\\Back"), temp_.File(L"Loop")) ||
        !FileIsThere(temp_.File(L"Loop\\Back\\a.lnk")))
        GTEST_SKIP() << "this system makes no folder links";
    tree_.Fill(temp_.path());
    EXPECT_EQ(TreeView_GetCount(view()), 1u);
    const std::wstring through = temp_.File(L"Loop\\Back\\Back\\Back\\a.lnk");
    ASSERT_TRUE(tree_.SelectPath(through));
    EXPECT_EQ(tree_.SelectedPath(), through);
    // Four folders opened on the way, with two entries each.
    EXPECT_EQ(TreeView_GetCount(view()), 1u + 4u * 2u);
    // The link goes first, so that the cleaning does not run round it.
    EXPECT_TRUE(RemoveFolderLink(temp_.File(L"Loop\\Back")));
}

TEST_F(StartMenuTreeTest, OutlivesItsParentWindow) {
    MakeFile(temp_.File(L"a.lnk"));
    tree_.Fill(temp_.path());
    ASSERT_TRUE(tree_.SelectPath(temp_.File(L"a.lnk")));
    DestroyWindow(parent_);
    parent_ = nullptr;
    EXPECT_EQ(tree_.hwnd(), nullptr);
    EXPECT_EQ(tree_.SelectedPath(), L"");
    EXPECT_FALSE(tree_.SelectPath(temp_.File(L"a.lnk")));
    tree_.Fill(temp_.path());
}

// The program that gives the devices under Wine their Start Menu, run on a
// folder of the test's own: the tree shows its shortcuts, and each leads to
// a program that is there.
std::wstring LinkTarget(const std::wstring& linkPath) {
    std::wstring target;
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t path[MAX_PATH] = {};
        if (SUCCEEDED(file->Load(linkPath.c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0)))
            target = path;
        file->Release();
    }
    link->Release();
    return target;
}

TEST_F(StartMenuTreeTest, ShowsTheShortcutsTheDevicesStartMenuIsMadeWith) {
    wchar_t self[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring tool(self, length);
    tool = tool.substr(0, tool.find_last_of(L'\\')) + L"\\qopMakeLinks.exe";
    std::wstring commandLine = L"\"" + tool + L"\" \"" + temp_.path() + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    ASSERT_TRUE(CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                               nullptr, &startup, &info))
        << GetLastError();
    ASSERT_EQ(WaitForSingleObject(info.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    EXPECT_EQ(code, 0u);

    tree_.Fill(temp_.path());
    const std::vector<std::wstring> top = Shown();
    ASSERT_FALSE(top.empty());
    EXPECT_NE(std::find(top.begin(), top.end(), L"Notepad"), top.end());
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    ASSERT_TRUE(tree_.SelectPath(temp_.File(L"Notepad.lnk")));
    const std::wstring notepad = LinkTarget(tree_.SelectedPath());
    EXPECT_EQ(CompareStringOrdinal(notepad.c_str(), -1, (std::wstring(system) + L"\\notepad.exe").c_str(), -1, TRUE),
              CSTR_EQUAL)
        << notepad;
    // Every shortcut, in the sub-folders too, leads to a program.
    size_t links = 0, folders = 0;
    std::vector<HTREEITEM> open = {TreeView_GetRoot(view())};
    while (!open.empty()) {
        HTREEITEM item = open.back();
        open.pop_back();
        for (; item; item = TreeView_GetNextSibling(view(), item)) {
            Open(item);
            if (HTREEITEM child = TreeView_GetChild(view(), item)) {
                ++folders;
                open.push_back(child);
                continue;
            }
            TreeView_SelectItem(view(), item);
            const std::wstring path = tree_.SelectedPath();
            const std::wstring target = LinkTarget(path);
            ++links;
            EXPECT_TRUE(FileIsThere(target)) << path << " -> " << target;
        }
    }
    CoUninitialize();
    EXPECT_GE(folders, 1u);
    EXPECT_GT(links, top.size() - folders);
}

// A parent of narrow characters gets the tree's notifications in their
// narrow form; opening a folder lists it all the same.
TEST(StartMenuTreeNarrowParentTest, OpeningAFolderListsIt) {
    TempFolder temp;
    CreateDirectoryW(temp.File(L"Games").c_str(), nullptr);
    MakeFile(temp.File(L"Games\\Mines.lnk"));
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 240, 300, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    ASSERT_FALSE(IsWindowUnicode(parent));
    {
        StartMenuTree tree;
        ASSERT_TRUE(tree.Create(parent, kTreeId, RECT{0, 0, 240, 300}));
        tree.Fill(temp.path());
        HTREEITEM games = TreeView_GetRoot(tree.hwnd());
        ASSERT_NE(games, nullptr);
        TreeView_Expand(tree.hwnd(), games, TVE_EXPAND);
        HTREEITEM mines = TreeView_GetChild(tree.hwnd(), games);
        ASSERT_NE(mines, nullptr);
        TreeView_SelectItem(tree.hwnd(), mines);
        EXPECT_EQ(tree.SelectedPath(), temp.File(L"Games\\Mines.lnk"));
    }
    DestroyWindow(parent);
}

TEST(StartMenuFolderTest, IsTheUsersStartMenuFolderWithoutATrailingSeparator) {
    const std::wstring folder = StartMenuFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), L'\\');
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << folder;
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_NE(folder.find(L"Start Menu"), std::wstring::npos) << folder;
}

}  // namespace
