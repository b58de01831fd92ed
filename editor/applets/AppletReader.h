// The reading of Control Panel applets that qopApplets.exe does for the
// editor: which files it reads, how it is told so on its command line, and
// the applet protocol it runs on each file.
#pragma once

#include <windows.h>
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

// What the helper is asked to do: read the applet files of `folders` from
// the file at position `start` of their listing on, give the applets `owner`
// as their parent and make their pictures `side` pixels square. With names
// in `only`, the listing holds just the files of those names (compared as
// the file system does, without regard to case): the editor asks for the
// files that changed since its cache on disk was written.
struct AppletReaderJob {
    HWND owner = nullptr;
    int side = 32;
    uint32_t start = 0;
    std::vector<std::wstring> folders;
    std::vector<std::wstring> only;
};

constexpr size_t kMaxReaderFolders = 16;
// More changed files than this are read with the whole listing: the command
// line has room for this many of the longest names.
constexpr size_t kMaxReaderOnly = 64;

// The helper's command line for a job: program, owner, side, start, folders,
// then, when there are names in `only`, "/only" and the names.
std::wstring AppletReaderCommandLine(const std::wstring& program, const AppletReaderJob& job);
// Reads a command line made by AppletReaderCommandLine; false when any part
// is missing or out of bounds (side 1 to 255, at most 16 folders, at most
// 64 names, each a bare file name).
bool ParseAppletReaderCommandLine(const wchar_t* commandLine, AppletReaderJob* job);

struct AppletFile {
    std::wstring folder;  // as given
    std::wstring name;    // the file's name, no folder
};

// The ".cpl" files (not folders) of the folders, in folder order and in the
// order each listing gives them. A name already found in an earlier folder
// is left out: a bare file name opens the earliest one.
std::vector<AppletFile> ListAppletFiles(const std::vector<std::wstring>& folders);
// Of `files`, those named in `only`, in their order; all of them when `only`
// is empty.
std::vector<AppletFile> OnlyNamed(const std::vector<AppletFile>& files, const std::vector<std::wstring>& only);

struct AppletInfo {
    uint32_t number = 0;
    std::wstring name;
    HICON icon = nullptr;  // as the applet gave it, or loaded from its file
    bool ownIcon = false;  // loaded here, to be destroyed after use
};

// Runs the applet protocol on one file: init, count, for each applet the
// new inquiry (the old one when the new one gives no record), stop, then
// exit and unload. Calls `found` for each applet that answered, while its
// file is still loaded; returns how many did.
int ReadAppletFile(const std::wstring& path, HWND owner, int side, const std::function<void(const AppletInfo&)>& found);
