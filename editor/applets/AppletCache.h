// The editor's list of Control Panel applets: name, picture, file name and
// number within the file of every applet found. The applets are someone
// else's code, so they are read by a helper program of ours with a time
// limit: an applet that crashes or hangs costs its own file's entries, never
// the editor with the user's unsaved launcher. What was read is kept on disk
// (AppletDiskCache.h), so that a run reads only the files that changed, in
// the background after the editor's first paint, and shows the list kept on
// disk until then.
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

// Where the list is kept between runs (the editor's data folder); empty:
// nowhere, every run reads every file.
void SetDiskFile(const std::wstring& path);

// Starts reading, in the background, the files that changed since the list
// on disk was written (new, changed or gone files), once per run; the list on
// disk is read here, at once. The fresh list is written to disk when it is
// done and taken by the next Fill. `owner` is the applets' parent window.
void StartRefresh(HWND owner);
// The list for the action dialog's opening (the Windows folder first, then
// the system folder). When a background read has finished, its fresh list
// is taken; while it runs, the list read from disk serves, or, when there is
// none, Fill waits for the read. Without a background read, the first call
// of a run reads the changed files itself; later calls change nothing.
void Fill(HWND owner);
bool Filled();
// Waits for a background read, if one runs, and takes its list.
void FinishRefresh();
// A background read started this run and not yet taken.
bool RefreshPending();
// Fill would return without waiting for the helper: the list is there, from
// disk or read, or a background read has finished.
bool ListReady();
// Counts the times the entries were replaced: a list that shows them fills
// its rows again when it changed.
unsigned Generation();
// Every entry in the order found; empty before Fill.
const std::vector<AppletEntry>& Entries();
// The first entry whose file equals `file` exactly (case-sensitive) and
// whose number is `number`; none when there is no such entry or the cache
// was never filled.
const AppletEntry* Find(const std::wstring& file, int number);
// Ends a background read and frees the pictures and forgets the entries
// (at the end of the run).
void Free();

// A helper that crashes, hangs or sends damage is started again after the
// file it was reading, this many times at most in one Fill, so that a folder
// of bad applets costs a bounded wait.
constexpr int kMaxRestarts = 8;

// How the last Fill went, for the tests and the benchmark.
struct FillReport {
    int helperStarts = 0;    // times the helper program was started
    int filesLost = 0;       // files whose helper crashed, hung or sent damage
    int filesAsked = 0;      // files the helper was asked to read (0: all of them)
    int filesKept = 0;       // files whose entries came from the list on disk
    bool diskRead = false;   // the list on disk was read and matched this run
    bool diskWritten = false;  // the fresh list was written to disk
    DWORD milliseconds = 0;  // the whole fill
};
const FillReport& LastFill();

// For tests and benchmarks only; the product never calls these. The next
// Fill reads `folders` in this order instead of the Windows and system
// folders, allows `fileTimeLimitMs` per file instead of the product's limit
// (0 keeps it) and starts `readerPath` instead of the qopApplets.exe beside
// the program (empty keeps it). Forgets what was read, so Fill reads again.
// Also forgets the disk file and the key below.
void Configure(const std::vector<std::wstring>& folders, DWORD fileTimeLimitMs, const std::wstring& readerPath);
// The picture side and the language the list is read for and kept on disk
// with, instead of the screen's and the system's (0 keeps them).
void ConfigureKey(int side, uint16_t language);
// Back to the product's folders, limit and helper, with nothing read.
void ResetConfiguration();
// The time one applet file may take before its helper is ended.
DWORD DefaultFileTimeLimit();

}  // namespace AppletCache
