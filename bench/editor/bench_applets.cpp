// Filling the applet cache from the Windows and system folders (Wine's own
// applets), per applet, against loading and freeing the same files in this
// process. The fill starts the helper program qopApplets.exe, so its floor
// is a process start: measured as a bare start of a tiny window program and
// as the helper started with nothing to read. The applet protocol with the
// pictures, run in this process, shows what the helper does beside starting.
#include "AppletCache.h"
#include "AppletReader.h"
#include "BenchClock.h"
#include "DialogScale.h"
#include "IconFitting.h"

#include <windows.h>
#include <shlobj.h>

#include <stdio.h>
#include <string>
#include <vector>

namespace {

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

std::vector<std::wstring> Folders() {
    std::vector<std::wstring> folders;
    wchar_t folder[MAX_PATH] = {};
    if (SHGetSpecialFolderPathW(nullptr, folder, CSIDL_WINDOWS, FALSE)) folders.push_back(folder);
    if (GetSystemDirectoryW(folder, MAX_PATH)) folders.push_back(folder);
    return folders;
}

// Starts a program and waits for its end; false when it did not start.
bool RunProgram(const std::wstring& program, const std::wstring& arguments) {
    std::wstring line = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    // Its output (the helper's records) goes nowhere.
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return false;
    WaitForSingleObject(started.hProcess, 30000);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return true;
}

}  // namespace

int main() {
    PlainLineEnds();
    const std::vector<std::wstring> folders = Folders();
    const std::vector<AppletFile> files = ListAppletFiles(folders);
    const int side = RoundHalfEven(32.0 * ScreenScale().y);
    const int rounds = 7;

    // Filling the cache, as the action dialog does when it is first made.
    size_t applets = 0;
    const double fill = FastestTime(rounds, [&] {
        AppletCache::Configure(folders, 0, L"");
        AppletCache::Fill(nullptr);
        applets = AppletCache::Entries().size();
    });
    AppletCache::ResetConfiguration();
    if (applets == 0) {
        printf("no applets were read from %zu files\n", files.size());
        return 1;
    }

    // Loading and freeing the same files here.
    const double loadFree = FastestTime(rounds, [&] {
        for (const AppletFile& file : files) {
            HMODULE module = LoadLibraryW((file.folder + L"\\" + file.name).c_str());
            if (module) FreeLibrary(module);
        }
    });

    // The protocol and the pictures, here; and the slowest file of it.
    double slowestFile = 0;
    std::wstring slowestName;
    const double protocol = FastestTime(rounds, [&] {
        for (const AppletFile& file : files) {
            const double start = Now();
            ReadAppletFile(file.folder + L"\\" + file.name, nullptr, side, [&](const AppletInfo& info) {
                FreeDIB(IconToPicture(info.icon, side, side));
            });
            const double took = Now() - start;
            if (took > slowestFile) {
                slowestFile = took;
                slowestName = file.name;
            }
        }
    });

    // The floor: a process start.
    const std::wstring helper = ProgramFolder() + L"qopApplets.exe";
    const std::wstring tiny = ProgramFolder() + L"bench_tiny_program.exe";
    bool started = true;
    const double bareStart = FastestTime(rounds, [&] { started = RunProgram(tiny, L"") && started; });
    if (!started) FloorNotMeasured("the tiny program could not be started");
    started = true;
    const double helperStart = FastestTime(rounds, [&] { started = RunProgram(helper, L"0 32 0") && started; });
    if (!started) FloorNotMeasured("the helper could not be started");

    for (const AppletFile& file : files) {
        int read = 0;
        AppletCache::Configure(folders, 0, L"");
        AppletCache::Fill(nullptr);
        for (const AppletEntry& entry : AppletCache::Entries()) read += entry.file == file.name;
        printf("%ls\\%ls: %d applets\n", file.folder.c_str(), file.name.c_str(), read);
    }
    AppletCache::ResetConfiguration();
    const double perFill = fill / (double)applets * 1e3;
    const double perLoad = loadFree / (double)applets * 1e3;
    printf("applet files: %zu, applets read: %zu, picture side %d\n", files.size(), applets, side);
    printf("load and free in this process: %.2f ms (%.2f ms per applet)\n", loadFree * 1e3, perLoad);
    printf("protocol and pictures in this process: %.2f ms (%.2f ms per applet)\n", protocol * 1e3,
           protocol / (double)applets * 1e3);
    printf("slowest file, protocol in this process: %.2f ms (%ls); the time limit per file is %lu ms\n",
           slowestFile * 1e3, slowestName.c_str(), (unsigned long)AppletCache::DefaultFileTimeLimit());
    printf("floor: start and end of a tiny window program: %.2f ms\n", bareStart * 1e3);
    printf("floor: the helper started with nothing to read: %.2f ms\n", helperStart * 1e3);
    printf("fill without the helper's start: %.2f ms (%.2f ms per applet)\n", (fill - helperStart) * 1e3,
           (fill - helperStart) / (double)applets * 1e3);
    printf("fill: %.2f ms (%.2f ms per applet)\n", fill * 1e3, perFill);
    const double ratio = fill / loadFree;
    GoalLine(ratio <= 2.0, "fill / load and free, per applet: %.2fx (goal <= 2)", ratio);
    return BenchExitCode();
}
