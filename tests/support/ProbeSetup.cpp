// Stands in for the product's setup library where the installer's calls are
// checked: each entry appends what it was given, and whether the program
// folder held the editor at that moment, to the file named by
// QOP_SETUP_LOG, one line a call.
#include "SetupLibrary.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void Note(const std::wstring& line) {
    wchar_t path[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"QOP_SETUP_LOG", path, MAX_PATH)) return;
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::wstring text = line + L"\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);
}

std::wstring Folder(LPCWSTR folder) {
    if (!folder) return L"(none)";
    const DWORD attributes = GetFileAttributesW((std::wstring(folder) + L"\\qopLauncher.exe").c_str());
    return std::wstring(folder) + (attributes == INVALID_FILE_ATTRIBUTES ? L" without" : L" with") + L" the editor";
}

std::wstring Number(long long value) { return std::to_wstring(value); }

}  // namespace

extern "C" {

codeINSTALL_INIT __cdecl Install_Init(HWND parent, BOOL first, BOOL previously, LPCWSTR folder) {
    Note(L"Install_Init " + Number(reinterpret_cast<INT_PTR>(parent)) + L" " + Number(first) + L" " +
         Number(previously) + L" " + Folder(folder));
    return codeINSTALL_INIT_CONTINUE;
}

codeINSTALL_EXIT __cdecl Install_Exit(HWND parent, LPCWSTR folder, WORD dirs, WORD files, WORD keys, WORD values,
                                      WORD shortcuts) {
    Note(L"Install_Exit " + Number(reinterpret_cast<INT_PTR>(parent)) + L" " + Folder(folder) + L" " + Number(dirs) +
         L" " + Number(files) + L" " + Number(keys) + L" " + Number(values) + L" " + Number(shortcuts));
    return codeINSTALL_EXIT_DONE;
}

codeUNINSTALL_INIT __cdecl Uninstall_Init(HWND parent, LPCWSTR folder) {
    Note(L"Uninstall_Init " + Number(reinterpret_cast<INT_PTR>(parent)) + L" " + Folder(folder));
    return codeUNINSTALL_INIT_CONTINUE;
}

codeUNINSTALL_EXIT __cdecl Uninstall_Exit(HWND parent) {
    Note(L"Uninstall_Exit " + Number(reinterpret_cast<INT_PTR>(parent)));
    return codeUNINSTALL_EXIT_DONE;
}

}  // extern "C"
