/*
 * Keeps one process-wide flag for the host and tests a program path for the editor's file name,
 * ignoring letter case.
 */
#include "HostProcess.h"

#include <wchar.h>
#include <windows.h>

namespace {
bool inToday = true;
}

bool InToday() {
    return inToday;
}

void SetInToday(bool value) {
    inToday = value;
}

bool IsEditorHostPath(const wchar_t* path) {
    static const wchar_t kEditor[] = L"QOPLAUNCHER.EXE";
    const size_t suffix = sizeof(kEditor) / sizeof(kEditor[0]) - 1;
    if (!path) return false;
    const size_t length = wcslen(path);
    // Keeps the unsigned length - suffix below from wrapping around.
    if (length < suffix) return false;
    for (size_t i = 0; i < suffix; i++) {
        if (towupper(path[length - suffix + i]) != kEditor[i]) return false;
    }
    return true;
}
