// What the applet list's tests share: the test applets beside the program,
// and the applet helpers this process started that still run.
#pragma once

#include "ProgramFolder.h"

#include <windows.h>
#include <tlhelp32.h>
#include <wchar.h>

#include <string>

inline std::wstring TestApplet(const std::wstring& name) { return ProgramFolder() + L"testapplets\\" + name; }

// The helper programs this process started that are still running.
inline int HelpersRunning() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    int running = 0;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ParentProcessID == GetCurrentProcessId() && _wcsicmp(entry.szExeFile, L"qopApplets.exe") == 0)
            running++;
    CloseHandle(snapshot);
    return running;
}
