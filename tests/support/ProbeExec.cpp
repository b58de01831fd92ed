// Stands in for the action runner in tests: appends its whole command line,
// as UTF-16 followed by a line feed, to the file QOP_PROBE_LOG names.
#include <windows.h>

int main() {
    wchar_t log[MAX_PATH];
    if (!GetEnvironmentVariableW(L"QOP_PROBE_LOG", log, MAX_PATH)) return 1;
    HANDLE file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    const wchar_t* line = GetCommandLineW();
    DWORD written = 0;
    WriteFile(file, line, (DWORD)(lstrlenW(line) * sizeof(wchar_t)), &written, nullptr);
    const wchar_t end = L'\n';
    WriteFile(file, &end, sizeof(end), &written, nullptr);
    CloseHandle(file);
    return 0;
}
