// The editor's list of Control Panel applets: name, picture, file name and
// number within the file of every applet found, read once per run. The
// applets are someone else's code, so they are read by a helper program of
// ours with a time limit: an applet that crashes or hangs costs its own
// file's entries, never the editor with the user's unsaved launcher.
#pragma once

#include "Dib.h"

#include <windows.h>

#include <string>
#include <vector>

struct AppletEntry {
    std::wstring name;       // the applet's name
    std::wstring file;       // the applet file's name as found, no folder
    int number = 0;          // the applet's number within its file, from 0
    DIB* picture = nullptr;  // S x S with opacity, S = Round(32 x vertical scale); owned by the cache
};

namespace AppletCache {

// Reads the applets the first time it is called in a run (the Windows
// folder first, then the system folder); later calls change nothing.
// `owner` is the window the applets are given as their parent.
void Fill(HWND owner);
bool Filled();
// Every entry in the order found; empty before Fill.
const std::vector<AppletEntry>& Entries();
// The first entry whose file equals `file` exactly (case-sensitive) and
// whose number is `number`; none when there is no such entry or the cache
// was never filled.
const AppletEntry* Find(const std::wstring& file, int number);
// Frees the pictures and forgets the entries (at the end of the run).
void Free();

// A helper that crashes, hangs or sends damage is started again after the
// file it was reading, this many times at most in one Fill, so that a folder
// of bad applets costs a bounded wait.
constexpr int kMaxRestarts = 8;

// How the last Fill went, for the tests and the benchmark.
struct FillReport {
    int helperStarts = 0;    // times the helper program was started
    int filesLost = 0;       // files whose helper crashed, hung or sent damage
    DWORD milliseconds = 0;  // the whole fill
};
const FillReport& LastFill();

// For tests and benchmarks only; the product never calls these. The next
// Fill reads `folders` in this order instead of the Windows and system
// folders, allows `fileTimeLimitMs` per file instead of the product's limit
// (0 keeps it) and starts `readerPath` instead of the qopApplets.exe beside
// the program (empty keeps it). Forgets what was read, so Fill reads again.
void Configure(const std::vector<std::wstring>& folders, DWORD fileTimeLimitMs, const std::wstring& readerPath);
// Back to the product's folders, limit and helper, with nothing read.
void ResetConfiguration();
// The time one applet file may take before its helper is ended.
DWORD DefaultFileTimeLimit();

}  // namespace AppletCache
