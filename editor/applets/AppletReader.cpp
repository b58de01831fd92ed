#include "AppletReader.h"

#include <cpl.h>
#include <shellapi.h>

#include <stdlib.h>
#include <wchar.h>

namespace {

// The helper never asks for more applets of one file than a name can be
// numbered with in the stream.
constexpr LONG kMaxAppletsPerFile = 4096;

bool ParseNumber(const wchar_t* text, uint64_t limit, uint64_t* value) {
    if (!text || !*text) return false;
    uint64_t number = 0;
    for (const wchar_t* c = text; *c; c++) {
        if (*c < L'0' || *c > L'9') return false;
        const uint64_t digit = (uint64_t)(*c - L'0');
        if (number > (limit - digit) / 10) return false;
        number = number * 10 + digit;
    }
    *value = number;
    return true;
}

std::wstring Joined(const std::wstring& folder, const std::wstring& name) {
    if (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) return folder + name;
    return folder + L"\\" + name;
}

bool BareFileName(const wchar_t* name) {
    const size_t length = wcslen(name);
    if (length == 0 || length >= MAX_PATH || wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0) return false;
    for (const wchar_t* c = name; *c; c++)
        if (*c < 0x20 || *c == L'\\' || *c == L'/' || *c == L':' || *c == L'"') return false;
    return true;
}

bool EndsWithCpl(const std::wstring& name) {
    return name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".cpl") == 0;
}

}  // namespace

std::wstring AppletReaderCommandLine(const std::wstring& program, const AppletReaderJob& job) {
    std::wstring line = L"\"" + program + L"\" " + std::to_wstring((uint64_t)(uintptr_t)job.owner) + L" " +
                        std::to_wstring(job.side) + L" " + std::to_wstring(job.start);
    for (const std::wstring& folder : job.folders) {
        // A backslash before the closing quote would escape it: doubled, it
        // reads back as one.
        std::wstring quoted = folder;
        if (!quoted.empty() && quoted.back() == L'\\') quoted += L'\\';
        line += L" \"" + quoted + L"\"";
    }
    if (!job.only.empty()) {
        line += L" /only";
        for (const std::wstring& name : job.only) line += L" \"" + name + L"\"";
    }
    return line;
}

bool ParseAppletReaderCommandLine(const wchar_t* commandLine, AppletReaderJob* job) {
    if (!commandLine || !job) return false;
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(commandLine, &count);
    if (!arguments) return false;
    // The folders end where the names begin; a folder is a full path, so
    // none reads "/only".
    int folderEnd = 4;
    while (folderEnd < count && wcscmp(arguments[folderEnd], L"/only") != 0) folderEnd++;
    const int names = folderEnd < count ? count - folderEnd - 1 : 0;
    bool ok = count >= 4 && (size_t)(folderEnd - 4) <= kMaxReaderFolders && (size_t)names <= kMaxReaderOnly &&
              (folderEnd == count || names > 0);
    uint64_t owner = 0, side = 0, start = 0;
    ok = ok && ParseNumber(arguments[1], UINTPTR_MAX, &owner) && ParseNumber(arguments[2], 255, &side) && side >= 1 &&
         ParseNumber(arguments[3], 1000000, &start);
    if (ok) {
        job->owner = (HWND)(uintptr_t)owner;
        job->side = (int)side;
        job->start = (uint32_t)start;
        job->folders.clear();
        job->only.clear();
        for (int i = 4; i < folderEnd; i++) {
            if (!arguments[i][0] || wcslen(arguments[i]) >= MAX_PATH) {
                ok = false;
                break;
            }
            job->folders.push_back(arguments[i]);
        }
        for (int i = folderEnd + 1; ok && i < count; i++) {
            if (!BareFileName(arguments[i])) {
                ok = false;
                break;
            }
            job->only.push_back(arguments[i]);
        }
    }
    LocalFree(arguments);
    return ok;
}

std::vector<AppletFile> ListAppletFiles(const std::vector<std::wstring>& folders) {
    std::vector<AppletFile> files;
    for (const std::wstring& folder : folders) {
        WIN32_FIND_DATAW entry;
        HANDLE find = FindFirstFileW(Joined(folder, L"*.cpl").c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            const std::wstring name = entry.cFileName;
            // "*.cpl" also matches longer extensions through their short names.
            if (!EndsWithCpl(name)) continue;
            bool seen = false;
            for (const AppletFile& earlier : files)
                if (_wcsicmp(earlier.name.c_str(), name.c_str()) == 0) seen = true;
            if (!seen) files.push_back({folder, name});
        } while (FindNextFileW(find, &entry) && files.size() < 100000);
        FindClose(find);
    }
    return files;
}

std::vector<AppletFile> OnlyNamed(const std::vector<AppletFile>& files, const std::vector<std::wstring>& only) {
    if (only.empty()) return files;
    std::vector<AppletFile> named;
    for (const AppletFile& file : files)
        for (const std::wstring& name : only)
            if (_wcsicmp(file.name.c_str(), name.c_str()) == 0) {
                named.push_back(file);
                break;
            }
    return named;
}

int ReadAppletFile(const std::wstring& path, HWND owner, int side, const std::function<void(const AppletInfo&)>& found) {
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module) return 0;
    auto applet = (APPLET_PROC)(void*)GetProcAddress(module, "CPlApplet");
    int answered = 0;
    if (applet && applet(owner, CPL_INIT, 0, 0)) {
        LONG count = applet(owner, CPL_GETCOUNT, 0, 0);
        if (count > kMaxAppletsPerFile) count = kMaxAppletsPerFile;
        for (LONG i = 0; i < count; i++) {
            NEWCPLINFOW record;
            ZeroMemory(&record, sizeof(record));
            const LONG result = applet(owner, CPL_NEWINQUIRE, i, (LPARAM)&record);
            LONG_PTR data = record.lData;
            AppletInfo info;
            info.number = (uint32_t)i;
            bool have = false;
            if (result == 0 && record.dwSize == sizeof(record)) {
                // The name may fill its field with no zero after it.
                info.name.assign(record.szName, wcsnlen(record.szName, ARRAYSIZE(record.szName)));
                info.icon = record.hIcon;
                have = true;
            } else if (record.dwSize == 0) {
                // No record at all (Wine's own applets): the old inquiry
                // gives the resource numbers of the name and icon in the
                // applet's own file, as a desktop control panel reads them.
                // What it filled counts, not what it returned: Wine's
                // inetcpl.cpl and joy.cpl fill the record and return 1.
                CPLINFO old;
                ZeroMemory(&old, sizeof(old));
                applet(owner, CPL_INQUIRE, i, (LPARAM)&old);
                if (old.idName != CPL_DYNAMIC_RES) {
                    data = old.lData;
                    wchar_t name[256] = {};
                    const int length = LoadStringW(module, (UINT)old.idName, name, ARRAYSIZE(name));
                    if (length > 0) {
                        info.name.assign(name, (size_t)length);
                        info.icon = (HICON)LoadImageW(module, MAKEINTRESOURCEW(old.idIcon), IMAGE_ICON, side, side,
                                                      LR_DEFAULTCOLOR);
                        info.ownIcon = info.icon != nullptr;
                        if (!info.icon) info.icon = LoadIconW(module, MAKEINTRESOURCEW(old.idIcon));
                        have = true;
                    }
                }
            }
            if (have) {
                found(info);
                answered++;
            }
            if (info.ownIcon) DestroyIcon(info.icon);
            applet(owner, CPL_STOP, i, data);
        }
        // Whatever the count, an applet that took CPL_INIT is told to end.
        applet(owner, CPL_EXIT, 0, 0);
    }
    FreeLibrary(module);
    return answered;
}
