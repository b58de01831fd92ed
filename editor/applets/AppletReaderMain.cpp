// qopApplets.exe: reads the Control Panel applets for the editor, which
// starts it and reads its standard output (AppletStream.h). It runs the
// applets' own code, so whatever one does (crash, hang, write to the
// standard output) it does here, and the editor only loses that file.
#include "AppletReader.h"
#include "AppletStream.h"
#include "IconFitting.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <vector>

namespace {

HANDLE g_out = nullptr;

// A crash in an applet ends the helper at once: no debugger, no dialog. The
// editor sees the stream end inside a file and goes on after it.
LONG WINAPI EndOnCrash(EXCEPTION_POINTERS*) {
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

void Send(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        if (!WriteFile(g_out, bytes.data() + done, (DWORD)(bytes.size() - done), &wrote, nullptr) || wrote == 0)
            TerminateProcess(GetCurrentProcess(), 4);  // nobody reads any more
        done += wrote;
    }
}

// The stream gets a handle of its own; the standard output and error, of
// the system and of the C runtime, go to NUL, so that an applet printing
// something cannot write into the records.
bool TakeStandardOutput() {
    HANDLE given = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!given || given == INVALID_HANDLE_VALUE) return false;
    if (!DuplicateHandle(GetCurrentProcess(), given, GetCurrentProcess(), &g_out, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return false;
    HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (nul != INVALID_HANDLE_VALUE) {
        const int fd = _open_osfhandle((intptr_t)nul, _O_WRONLY | _O_BINARY);
        if (fd >= 0) {
            _dup2(fd, 1);
            _dup2(fd, 2);
            SetStdHandle(STD_OUTPUT_HANDLE, (HANDLE)_get_osfhandle(1));
            SetStdHandle(STD_ERROR_HANDLE, (HANDLE)_get_osfhandle(2));
            _close(fd);
        }
    }
    return true;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(EndOnCrash);
    AppletReaderJob job;
    if (!ParseAppletReaderCommandLine(GetCommandLineW(), &job)) return 2;
    if (!TakeStandardOutput()) return 2;

    std::vector<uint8_t> bytes;
    AppletStream::PutHeader(bytes);
    Send(bytes);
    const std::vector<AppletFile> files = OnlyNamed(ListAppletFiles(job.folders), job.only);
    // Applets link the common system libraries that the editor's process
    // holds anyway; held here for the helper's life, they are loaded once
    // instead of with and after every file (measured: a tenth of the fill).
    if (job.start < files.size()) {
        for (const wchar_t* name : {L"comctl32.dll", L"comdlg32.dll", L"shlwapi.dll", L"ole32.dll"}) LoadLibraryW(name);
    }
    for (size_t index = job.start; index < files.size() && index <= AppletStream::kMaxFileIndex; index++) {
        const AppletFile& file = files[index];
        bytes.clear();
        AppletStream::PutFile(bytes, (uint32_t)index, file.name);
        Send(bytes);
        const std::wstring path =
            file.folder.empty() || file.folder.back() == L'\\' ? file.folder + file.name : file.folder + L"\\" + file.name;
        ReadAppletFile(path, job.owner, job.side, [&](const AppletInfo& info) {
            DIB* picture = IconToPicture(info.icon, job.side, job.side);
            bytes.clear();
            const bool whole = picture && picture->bits && picture->width == job.side && picture->height == job.side &&
                               ScanLineSize(picture) == job.side * 4;
            AppletStream::PutApplet(bytes, info.number, info.name, whole ? job.side : 0, whole ? picture->bits : nullptr,
                                    whole ? (size_t)job.side * job.side * 4 : 0);
            FreeDIB(picture);
            Send(bytes);
        });
    }
    bytes.clear();
    AppletStream::PutEnd(bytes);
    Send(bytes);
    CloseHandle(g_out);
    return 0;
}
