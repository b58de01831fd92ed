// qopMakeLinks.exe [FOLDER]: fills a Start Menu with shortcuts to the
// programs the system has, made through the shell's link object, so that a
// device under Wine has a Start Menu to choose from as a real device does.
// FOLDER defaults to the user's Start Menu folder. A program the system
// lacks gets no shortcut; a shortcut already there is written again.
// Prints one line per shortcut; exit code 0 when at least one was made.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

enum class Place { System, Windows, ProgramFiles };

struct Candidate {
    Place place;
    const wchar_t* file;
};

struct Link {
    const wchar_t* folder;  // below the Start Menu; empty for its top
    const wchar_t* name;    // the shortcut's name, without ".lnk"
    std::vector<Candidate> programs;  // the first that exists is taken
};

const std::vector<Link>& Links() {
    static const std::vector<Link> links = {
        {L"", L"Notepad", {{Place::System, L"notepad.exe"}, {Place::Windows, L"notepad.exe"}}},
        {L"", L"File Explorer", {{Place::System, L"winefile.exe"}}},
        {L"Programs", L"Command Prompt", {{Place::System, L"cmd.exe"}}},
        {L"Programs", L"Task Manager", {{Place::System, L"taskmgr.exe"}}},
        {L"Programs\\Accessories",
         L"WordPad",
         {{Place::ProgramFiles, L"Windows NT\\Accessories\\wordpad.exe"}, {Place::System, L"write.exe"}}},
        {L"Programs\\Accessories", L"Clock", {{Place::System, L"clock.exe"}}},
        {L"Programs\\Games", L"Minesweeper", {{Place::System, L"winmine.exe"}, {Place::System, L"winemine.exe"}}},
        {L"Settings", L"Control Panel", {{Place::System, L"control.exe"}}},
        {L"Settings", L"Registry Editor", {{Place::Windows, L"regedit.exe"}, {Place::System, L"regedit.exe"}}},
        {L"Settings", L"Wine Configuration", {{Place::System, L"winecfg.exe"}}},
    };
    return links;
}

std::wstring FolderOf(Place place) {
    wchar_t folder[MAX_PATH] = {};
    UINT length = 0;
    switch (place) {
    case Place::System:
        length = GetSystemDirectoryW(folder, MAX_PATH);
        break;
    case Place::Windows:
        length = GetWindowsDirectoryW(folder, MAX_PATH);
        break;
    case Place::ProgramFiles:
        if (SHGetSpecialFolderPathW(nullptr, folder, CSIDL_PROGRAM_FILES, FALSE)) length = lstrlenW(folder);
        break;
    }
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    return std::wstring(folder, length);
}

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring FindProgram(const Link& link) {
    for (const Candidate& candidate : link.programs) {
        const std::wstring folder = FolderOf(candidate.place);
        if (folder.empty()) continue;
        const std::wstring path = folder + L"\\" + candidate.file;
        if (IsFile(path)) return path;
    }
    return std::wstring();
}

// Makes every folder of `path` that is missing; true when it is there.
bool MakeFolders(const std::wstring& path) {
    for (size_t at = path.find(L'\\', 1); at != std::wstring::npos; at = path.find(L'\\', at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    CreateDirectoryW(path.c_str(), nullptr);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool SaveLink(const std::wstring& linkPath, const std::wstring& program, const wchar_t* description) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    bool saved = false;
    const std::wstring folder = program.substr(0, program.find_last_of(L'\\'));
    if (SUCCEEDED(link->SetPath(program.c_str())) && SUCCEEDED(link->SetWorkingDirectory(folder.c_str())) &&
        SUCCEEDED(link->SetDescription(description))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            saved = SUCCEEDED(file->Save(linkPath.c_str(), TRUE));
            file->Release();
        }
    }
    link->Release();
    return saved && IsFile(linkPath);
}

std::wstring StartMenu() {
    wchar_t folder[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_STARTMENU, TRUE)) return std::wstring();
    return folder;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring root = argc > 1 ? argv[1] : StartMenu();
    while (root.size() > 3 && (root.back() == L'\\' || root.back() == L'/')) root.pop_back();
    if (root.empty()) {
        fprintf(stderr, "qopMakeLinks: no Start Menu folder\n");
        return 1;
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        fprintf(stderr, "qopMakeLinks: the shell's objects cannot be used\n");
        return 1;
    }
    int made = 0;
    for (const Link& link : Links()) {
        const std::wstring folder = link.folder[0] ? root + L"\\" + link.folder : root;
        const std::wstring linkPath = folder + L"\\" + link.name + L".lnk";
        const std::wstring program = FindProgram(link);
        if (program.empty()) {
            printf("skipped %ls: the system has no such program\n", link.name);
        } else if (!MakeFolders(folder) || !SaveLink(linkPath, program, link.name)) {
            printf("failed %ls\n", linkPath.c_str());
        } else {
            printf("made %ls -> %ls\n", linkPath.c_str(), program.c_str());
            ++made;
        }
    }
    CoUninitialize();
    return made > 0 ? 0 : 1;
}
