// The Start Menu tree on a menu of 2,000 entries in nested folders (20
// groups of 4 folders of 24 shortcuts, and a chain of 20 folders with a
// shortcut at each level): from the window's creation to the end of the
// tree's first paint, against listing every folder of the same menu with
// FindFirstFile/FindNextFile. Goal: within 2 times the plain listing. Two
// figures meet it: the tree as it opens (it lists the top folder alone and
// each folder when it is opened), and the tree with every folder opened,
// which holds every entry the listing finds and so is set against the same
// work. Beside them: the plain listing of the top folder alone (all that
// the tree lists to open), and the floor Wine sets: the same window holding
// an empty tree view, created and painted.
#include "BenchClock.h"
#include "DialogBench.h"
#include "StartMenuTree.h"
#include "TempFolder.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace dialog_bench;

const wchar_t kWindowClass[] = L"qopBenchStartMenu";

void MakeFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

int MakeMenu(const std::wstring& root) {
    int entries = 0;
    for (int g = 0; g < 20; ++g) {
        const std::wstring group = root + L"\\Group " + std::to_wstring(g);
        CreateDirectoryW(group.c_str(), nullptr);
        ++entries;
        for (int s = 0; s < 4; ++s) {
            const std::wstring sub = group + L"\\Sub " + std::to_wstring(s);
            CreateDirectoryW(sub.c_str(), nullptr);
            ++entries;
            for (int f = 0; f < 24; ++f, ++entries) MakeFile(sub + L"\\Program " + std::to_wstring(f) + L".lnk");
        }
    }
    std::wstring deep = root;
    for (int level = 0; level < 20; ++level, entries += 2) {
        deep += L"\\Level" + std::to_wstring(level);
        CreateDirectoryW(deep.c_str(), nullptr);
        MakeFile(deep + L"\\Here" + std::to_wstring(level) + L".lnk");
    }
    return entries;
}

// Every entry below `root`, folder by folder, names and attributes kept.
struct PlainEntry {
    std::wstring name;
    DWORD attributes;
};

size_t PlainListing(const std::wstring& root, bool wholeTree) {
    std::vector<PlainEntry> entries;
    std::vector<std::wstring> folders = {root};
    while (!folders.empty()) {
        const std::wstring folder = folders.back();
        folders.pop_back();
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            if (wholeTree && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) folders.push_back(folder + L"\\" + name);
            entries.push_back({name, found.dwFileAttributes});
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    return entries.size();
}

HWND MakeWindow() { return MakeScreenWindow(kWindowClass, 0, WS_POPUP | WS_CLIPCHILDREN, L""); }

// Opens every folder of the tree, as a user clicking through all of it.
size_t OpenAll(HWND view) {
    size_t items = 0;
    std::vector<HTREEITEM> open = {TreeView_GetRoot(view)};
    while (!open.empty()) {
        HTREEITEM item = open.back();
        open.pop_back();
        for (; item; item = TreeView_GetNextSibling(view, item)) {
            ++items;
            TreeView_Expand(view, item, TVE_EXPAND);
            if (HTREEITEM child = TreeView_GetChild(view, item)) open.push_back(child);
        }
    }
    return items;
}

// The stages of one opening, in seconds.
struct Stages {
    double create = 1e30, fill = 1e30, paint = 1e30;
    void Keep(const Stages& other) {
        create = std::min(create, other.create);
        fill = std::min(fill, other.fill);
        paint = std::min(paint, other.paint);
    }
};

// Seconds from the window's creation to the end of the tree's first paint;
// `shown` gets the number of entries the tree then holds.
double TreeToFirstPaint(const std::wstring& root, bool openAll, size_t* shown, Stages* stages = nullptr) {
    const double start = Now();
    HWND window = MakeWindow();
    if (!window) return 1e30;
    RECT client;
    GetClientRect(window, &client);
    double painted = 1e30;
    {
        StartMenuTree tree;
        if (tree.Create(window, 311, client)) {
            const double created = Now();
            tree.Fill(root);
            if (openAll) OpenAll(tree.hwnd());
            const double filled = Now();
            ShowActivatePaint(window);
            const double end = Now();
            painted = end - start;
            if (stages) *stages = {created - start, filled - created, end - filled};
            *shown = TreeView_GetCount(tree.hwnd());
        }
    }
    DestroyAndDrain(window);
    return painted;
}

double EmptyTreeFloor() {
    const double start = Now();
    HWND window = MakeWindow();
    if (!window) return FloorNotMeasured("the window for the empty tree could not be made");
    RECT client;
    GetClientRect(window, &client);
    CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                    WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 0, 0, client.right,
                    client.bottom, window, nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowActivatePaint(window);
    const double painted = Now() - start;
    DestroyAndDrain(window);
    return painted;
}

}  // namespace

int main() {
    StartBench(ICC_TREEVIEW_CLASSES);
    TempFolder menu;
    const int entries = MakeMenu(menu.path());
    if (!RegisterFloorClass(kWindowClass)) return BenchExitCode();

    // The measures take turns round by round, so that a busy moment of the
    // machine slows all of them alike; each keeps its fastest round.
    const int rounds = 21;
    const size_t listed = PlainListing(menu.path(), true);
    double plain = 1e30, plainTop = 1e30, tree = 1e30, treeAll = 1e30, floor = 1e30;
    size_t shownAtOpen = 0, shownAll = 0;
    Stages stages, stagesAll;
    // One opening first, so that the shell's image list and the icons of
    // the two kinds are made before any round is timed, as in the editor,
    // which has them from its file dialog.
    TreeToFirstPaint(menu.path(), false, &shownAtOpen);
    for (int r = 0; r < rounds; ++r) {
        plain = std::min(plain, FastestTime(1, [&] { PlainListing(menu.path(), true); }));
        plainTop = std::min(plainTop, FastestTime(1, [&] { PlainListing(menu.path(), false); }));
        Stages round;
        tree = std::min(tree, TreeToFirstPaint(menu.path(), false, &shownAtOpen, &round));
        stages.Keep(round);
        floor = std::min(floor, EmptyTreeFloor());
        Stages roundAll;
        treeAll = std::min(treeAll, TreeToFirstPaint(menu.path(), true, &shownAll, &roundAll));
        stagesAll.Keep(roundAll);
    }
    if (listed == 0) FloorNotMeasured("the plain listing found no entries");

    printf("entries made: %d, listed: %zu\n", entries, listed);
    printf("plain listing of every folder (FindFirstFile): %.2f ms\n", plain * 1000);
    printf("plain listing of the top folder alone: %.2f ms\n", plainTop * 1000);
    printf("floor: window of the screen's size with an empty tree view, created and painted: %.2f ms (%.2fx plain)\n",
           floor * 1000, Ratio(floor, plain));
    printf("tree as it opens (%zu entries), created to first paint: %.2f ms (%.2fx the empty tree's floor, %.2fx the "
           "top folder's listing)\n",
           shownAtOpen, tree * 1000, Ratio(tree, floor), Ratio(tree, plainTop));
    printf("stages of the opening (fastest of each): window and tree made %.2f ms, filled %.2f ms, shown and "
           "painted %.2f ms\n",
           stages.create * 1000, stages.fill * 1000, stages.paint * 1000);
    printf("tree with every folder opened (%zu entries), created to first paint: %.2f ms (%.2fx the empty tree's "
           "floor)\n",
           shownAll, treeAll * 1000, Ratio(treeAll, floor));
    printf("stages with every folder opened (fastest of each): window and tree made %.2f ms, filled and every "
           "folder opened %.2f ms, shown and painted %.2f ms\n",
           stagesAll.create * 1000, stagesAll.fill * 1000, stagesAll.paint * 1000);
    const double ratio = Ratio(tree, plain);
    GoalLine(ratio <= 2.0,
             "start menu tree as it opens (%zu entries), created, filled and first painted / plain listing of every "
             "folder (%zu entries): %.2fx (goal within 2x)",
             shownAtOpen, listed, ratio);
    const double allRatio = Ratio(treeAll, plain);
    GoalLine(allRatio <= 2.0,
             "start menu tree with every folder opened (%zu entries), created, filled and first painted / plain "
             "listing of every folder (%zu entries): %.2fx (goal within 2x)",
             shownAll, listed, allRatio);
    return BenchExitCode();
}
