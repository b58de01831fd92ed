// Starts the editor that was installed beside the setup library.
#pragma once

#include <windows.h>

// Starts installFolder + "\qopLauncher.exe" with the command line
// `editorSwitch` and, when waitMs is not 0, waits for it at most that long.
// Returns whether the program was started; a missing editor (or a folder of
// that name) starts nothing. The process and thread handles are closed.
bool StartEditor(const wchar_t* installFolder, const wchar_t* editorSwitch, DWORD waitMs);

// How long the uninstall waits for the editor at most.
constexpr DWORD kUninstallWaitMs = 60000;
