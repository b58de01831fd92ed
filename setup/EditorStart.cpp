#include "EditorStart.h"

#include <string>

namespace {

bool Start(const wchar_t* installFolder, const wchar_t* editorSwitch, DWORD waitMs) {
    if (!installFolder) return false;
    const std::wstring program = std::wstring(installFolder) + L"\\qopLauncher.exe";
    const DWORD attributes = GetFileAttributesW(program.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;

    // CreateProcessW may write into the command line, so it gets a copy. The
    // application name is given, so the command line is the switch alone.
    std::wstring commandLine = editorSwitch;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    if (waitMs != 0) WaitForSingleObject(process.hProcess, waitMs);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}  // namespace

bool StartEditor(const wchar_t* installFolder, const wchar_t* editorSwitch, DWORD waitMs) {
    // Called from the installer through exported entries: nothing may
    // escape, not even a failed allocation.
    try {
        return Start(installFolder, editorSwitch, waitMs);
    } catch (...) {
        return false;
    }
}
