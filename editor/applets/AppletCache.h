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

}  // namespace AppletCache
