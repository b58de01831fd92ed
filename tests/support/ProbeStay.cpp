// A program for the tests to start in place of the action runner's targets or
// of the editor: appends "begin " and its whole command line to the file
// QOP_PROBE_LOG names, stays running for QOP_PROBE_STAY_MS
// milliseconds when that is set, and until the event QOP_PROBE_RELEASE names
// is set (one minute at most) when that is set, then appends "end". Lines are
// UTF-16.
#include <windows.h>

#include <stdlib.h>

namespace {

void Append(const wchar_t* log, const wchar_t* text) {
    HANDLE file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, text, (DWORD)(lstrlenW(text) * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

int main() {
    wchar_t log[MAX_PATH];
    if (!GetEnvironmentVariableW(L"QOP_PROBE_LOG", log, MAX_PATH)) return 1;
    Append(log, L"begin ");
    Append(log, GetCommandLineW());
    Append(log, L"\n");
    wchar_t stay[32];
    if (GetEnvironmentVariableW(L"QOP_PROBE_STAY_MS", stay, 32)) Sleep((DWORD)wcstoul(stay, nullptr, 10));
    wchar_t release[MAX_PATH];
    if (GetEnvironmentVariableW(L"QOP_PROBE_RELEASE", release, MAX_PATH)) {
        HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, release);
        if (event) {
            WaitForSingleObject(event, 60000);
            CloseHandle(event);
        }
    }
    Append(log, L"end\n");
    return 0;
}
