// The real qopExec.exe run with action lists; its effects are seen through a
// probe program it starts, the windows it shows and the emulated device's
// recorded state.
#include "EmulatorDevice.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include "ActionText.h"

#include <objbase.h>
#include <shlobj.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The folder of the running test program, without a trailing backslash; qopExec.exe and the probe
// are expected there.
std::wstring BinFolder() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring Probe() { return BinFolder() + L"\\qop_exec_probe.exe"; }

class RunnerProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log_ = temp_.File(L"probe.log");
        SetEnvironmentVariableW(L"QOP_PROBE_LOG", log_.c_str());
        SetEnvironmentVariableW(L"QOP_PROBE_STAY_MS", nullptr);
        SetEnvironmentVariableW(L"QOP_PROBE_RELEASE", nullptr);
    }
    void TearDown() override {
        SetEnvironmentVariableW(L"QOP_PROBE_LOG", nullptr);
        SetEnvironmentVariableW(L"QOP_PROBE_STAY_MS", nullptr);
        SetEnvironmentVariableW(L"QOP_PROBE_RELEASE", nullptr);
        // The handle is still set when Finish timed out or a failed check kept the test from
        // reaching it. The runner is then ended so that it does not outlive the test.
        if (runner_) {
            TerminateProcess(runner_, 1);
            CloseHandle(runner_);
        }
    }

    // Starts the runner as the shell would: quoted path, a space, the list.
    void Start(const std::wstring& list, const wchar_t* folder = nullptr, std::wstring runner = L"") {
        if (runner.empty()) runner = BinFolder() + L"\\qopExec.exe";
        // CreateProcessW gets no application name and takes the program from the quoted part, so a
        // path with spaces stays whole. It may write into the command line, hence the string's own
        // buffer is passed.
        std::wstring commandLine = L"\"" + runner + L"\" " + list;
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info = {};
        ASSERT_TRUE(CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder, &startup,
                                   &info));
        CloseHandle(info.hThread);
        runner_ = info.hProcess;
        started_ = GetTickCount64();
    }
    // Waits for the runner's end; its exit code, or -1 when it did not end.
    int Finish(DWORD limit = 60000) {
        // On a timeout runner_ stays set, which leaves ending the process to TearDown.
        if (WaitForSingleObject(runner_, limit) != WAIT_OBJECT_0) return -1;
        ended_ = GetTickCount64();
        DWORD code = 0;
        GetExitCodeProcess(runner_, &code);
        CloseHandle(runner_);
        runner_ = nullptr;
        return (int)code;
    }
    // A failed ASSERT in Start only leaves Start. Finish then waits on a null handle, which fails
    // at once and gives -1, so a caller that expects 0 fails too.
    int Run(const std::wstring& list, const wchar_t* folder = nullptr, const std::wstring& runner = L"") {
        Start(list, folder, runner);
        return Finish();
    }
    // Milliseconds, meaningful only after a Finish that saw the runner end. Creating the process
    // is not counted.
    uint64_t Elapsed() const { return ended_ - started_; }

    std::wstring Log() const {
        std::vector<uint8_t> bytes = ReadBytes(log_);
        // Reads the bytes as UTF-16 text; the division drops an odd last byte.
        return std::wstring((const wchar_t*)bytes.data(), bytes.size() / sizeof(wchar_t));
    }
    // Waits until the log holds `count` lines "end" (bounded).
    bool WaitForEnds(size_t count) const {
        // 1000 rounds of 10 ms, so it gives up after at least 10 s.
        for (int i = 0; i < 1000; i++) {
            if (Count(Log(), L"end\n") >= count) return true;
            Sleep(10);
        }
        return false;
    }
    static size_t Count(const std::wstring& text, const std::wstring& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) count++;
        return count;
    }

    // Finds the runner's message box, gives its texts, and answers it.
    std::vector<std::wstring> AnswerBox(int button) {
        std::vector<std::wstring> texts;
        HWND box = nullptr;
        for (int i = 0; i < 1000 && !box; i++) {
            box = FindWindowW(nullptr, L"qopLauncher");
            if (!box) Sleep(10);
        }
        if (!box) return texts;
        EnumChildWindows(
            box,
            [](HWND child, LPARAM parameter) WINAPI -> BOOL {
                wchar_t text[256];
                GetWindowTextW(child, text, 256);
                ((std::vector<std::wstring>*)parameter)->push_back(text);
                return TRUE;
            },
            (LPARAM)&texts);
        PostMessageW(box, WM_COMMAND, button, 0);
        return texts;
    }
    static bool Has(const std::vector<std::wstring>& texts, const std::wstring& text) {
        for (const std::wstring& t : texts)
            if (t == text) return true;
        return false;
    }

    TempFolder temp_;
    std::wstring log_;
    // Owned from Start until Finish sees the process end, and null outside that time.
    HANDLE runner_ = nullptr;
    uint64_t started_ = 0;
    uint64_t ended_ = 0;
};

TEST_F(RunnerProgramTest, ProgramGetsItsParametersExactly) {
    // Wait flag 1 makes the runner end after the probe, so the log is complete when it is read.
    ASSERT_EQ(Run(A(L"<1>" + Probe() + L"<1>-x \"a b\" c,3<1>1<1>0<2>")), 0);
    const std::wstring log = Log();
    EXPECT_NE(log.find(L"-x \"a b\" c,3\n"), std::wstring::npos) << log;
    EXPECT_EQ(Count(log, L"begin "), 1u);
}

// The probe stays 1 s and the delay is 60 s. Had the delay been slept, Finish would have reached
// its 60 s limit and Run would have given -1.
TEST_F(RunnerProgramTest, WaitEndsAfterTheProgramAndSkipsTheDelay) {
    SetEnvironmentVariableW(L"QOP_PROBE_STAY_MS", L"1000");
    ASSERT_EQ(Run(A(L"<1>" + Probe() + L"<1>w<1>1<1>60<2>")), 0);
    // The probe's "end" is written before the runner ends.
    EXPECT_EQ(Count(Log(), L"end\n"), 1u);
    EXPECT_GE(Elapsed(), 1000u);
    EXPECT_LT(Elapsed(), 60000u);
}

TEST_F(RunnerProgramTest, WithoutWaitTheDelayIsSlept) {
    ASSERT_EQ(Run(A(L"<1>" + Probe() + L"<1>d<1>0<1>1<2>")), 0);
    EXPECT_GE(Elapsed(), 1000u);
    // The runner did not wait for the probe, so the "end" line may come after the runner has gone.
    EXPECT_TRUE(WaitForEnds(1));
}

TEST_F(RunnerProgramTest, WithoutWaitTheRunnerDoesNotWaitForTheProgram) {
    // The probe stays until the test lets it go, so the runner's end comes
    // first however slowly a busy machine runs either of them.
    const std::wstring name = L"qop-probe-release-" + std::to_wstring(GetCurrentProcessId());
    // Manual reset and not set at first. The process id in the name keeps test programs that run
    // side by side from releasing each other's probe.
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    ASSERT_NE(release, nullptr);
    SetEnvironmentVariableW(L"QOP_PROBE_RELEASE", name.c_str());
    const int exitCode = Run(A(L"<1>" + Probe() + L"<1>n<1>0<1>0<2>"));
    // Counted before SetEvent, since the line may appear at any time after it. The checks follow
    // SetEvent, so that a failing one still lets the probe go.
    const size_t endsWhileStaying = Count(Log(), L"end\n");
    SetEvent(release);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(endsWhileStaying, 0u);
    // Let go, the probe ends: it was started and was still there.
    EXPECT_TRUE(WaitForEnds(1)) << Log();
    CloseHandle(release);
}

TEST_F(RunnerProgramTest, SeveralActionsRunInOrder) {
    const std::wstring p = Probe();
    ASSERT_EQ(Run(A(L"<1>" + p + L"<1>first<1>1<1>0<2><1>" + p + L"<1>second<1>1<1>0<2><1>" + p +
                    L"<1>third<1>1<1>0<2>")),
              0);
    const std::wstring log = Log();
    size_t first = log.find(L" first\n"), second = log.find(L" second\n"), third = log.find(L" third\n");
    // Only the third needs this check. npos is the largest value, so a missing first or second
    // fails a comparison below, while a missing third would pass the last one.
    ASSERT_NE(third, std::wstring::npos) << log;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
}

TEST_F(RunnerProgramTest, ControlPanelStartsCtlpnlWithFileAndIndex) {
    // A probe named ctlpnl.exe beside a copy of the runner stands in for the
    // Control Panel host.
    ASSERT_TRUE(CopyFileW(Probe().c_str(), temp_.File(L"ctlpnl.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW((BinFolder() + L"\\qopExec.exe").c_str(), temp_.File(L"qopExec.exe").c_str(), FALSE));
    // The runner's own folder and its current folder are both temp_, so the probe's copy is in
    // either of them. Index 3 is joined to the file as "cplmain.cpl,3".
    ASSERT_EQ(Run(A(L"<5>Sound<1>cplmain.cpl<1>3<1>1<1>0<2>"), temp_.path().c_str(), temp_.File(L"qopExec.exe")), 0);
    const std::wstring log = Log();
    EXPECT_NE(log.find(L"ctlpnl.exe\" cplmain.cpl,3\n"), std::wstring::npos) << log;
}

TEST_F(RunnerProgramTest, StartMenuShortcutStartsItsTarget) {
    const std::wstring link = temp_.File(L"probe.lnk");
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    IShellLinkW* shellLink = nullptr;
    ASSERT_TRUE(SUCCEEDED(
        CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, (void**)&shellLink)));
    shellLink->SetPath(Probe().c_str());
    // These arguments stand only in the shortcut, not in the action list, so finding them in the
    // log shows that the link itself was followed.
    shellLink->SetArguments(L"from-link");
    IPersistFile* file = nullptr;
    ASSERT_TRUE(SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, (void**)&file)));
    EXPECT_TRUE(SUCCEEDED(file->Save(link.c_str(), TRUE)));
    // Both interfaces must be released before CoUninitialize closes COM on this thread.
    file->Release();
    shellLink->Release();
    CoUninitialize();

    ASSERT_EQ(Run(A(L"<4>" + link + L"<1><1>0<1>0<2>")), 0);
    ASSERT_TRUE(WaitForEnds(1));
    EXPECT_NE(Log().find(L"from-link"), std::wstring::npos) << Log();
}

// A document type of the test's own whose "open" command is the probe,
// registered in the classes root where the shell looks it up.
class DocumentTypeTest : public RunnerProgramTest {
  protected:
    static constexpr const wchar_t* kExtension = L".qopprobedoc";
    static constexpr const wchar_t* kType = L"qopprobedoc.file";
    void SetUp() override {
        RunnerProgramTest::SetUp();
        const std::wstring type = L"qopprobedoc.file";
        const std::wstring command = L"\"" + Probe() + L"\" opened \"%1\"";
        // The extension's default value names the type, and the type's shell\open\command key
        // holds the command, where the shell puts the document's path for %1. Sizes are in bytes
        // with the terminator: the type name's 16 characters make 17 * 2 = 34.
        RegSetKeyValueW(HKEY_CLASSES_ROOT, kExtension, nullptr, REG_SZ, type.c_str(),
                        (DWORD)((type.size() + 1) * sizeof(wchar_t)));
        RegSetKeyValueW(HKEY_CLASSES_ROOT, (std::wstring(kType) + L"\\shell\\open\\command").c_str(), nullptr,
                        REG_SZ, command.c_str(), (DWORD)((command.size() + 1) * sizeof(wchar_t)));
    }
    void TearDown() override {
        // Registry keys outlive the test program, so both trees go after each test, before the
        // base class clears its own part.
        RegDeleteTreeW(HKEY_CLASSES_ROOT, kExtension);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, kType);
        RunnerProgramTest::TearDown();
    }
};

TEST_F(DocumentTypeTest, DocumentOpensWithItsOpenCommand) {
    const std::wstring document = temp_.File(L"note.qopprobedoc");
    ASSERT_TRUE(WriteBytes(document, {'x'}));
    ASSERT_EQ(Run(A(L"<1>" + document + L"<1><1>1<1>0<2>")), 0);
    ASSERT_TRUE(WaitForEnds(1));
    const std::wstring log = Log();
    EXPECT_NE(log.find(L"opened \"" + document + L"\""), std::wstring::npos) << log;
}

// The visible top-level windows of a process.
std::vector<HWND> WindowsOf(DWORD process) {
    struct Search {
        DWORD process;
        std::vector<HWND> found;
    } search{process, {}};
    EnumWindows(
        [](HWND window, LPARAM parameter) WINAPI -> BOOL {
            auto* s = (Search*)parameter;
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->process && IsWindowVisible(window)) s->found.push_back(window);
            return TRUE;
        },
        (LPARAM)&search);
    return search.found;
}

TEST_F(RunnerProgramTest, ControlPanelOpensARealApplet) {
    // The real host beside the runner opens one of the platform's applets.
    Start(A(L"<5>Game Controllers<1>joy.cpl<1>0<1>1<1>0<2>"));
    // The runner waits for ctlpnl.exe; its applet window is found by process.
    std::vector<HWND> windows;
    DWORD host = 0;
    for (int i = 0; i < 1000 && windows.empty(); i++) {
        Sleep(10);
        EnumWindows(
            [](HWND window, LPARAM parameter) WINAPI -> BOOL {
                wchar_t name[MAX_PATH] = L"";
                DWORD pid = 0;
                GetWindowThreadProcessId(window, &pid);
                HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
                if (process) {
                    DWORD size = MAX_PATH;
                    if (QueryFullProcessImageNameW(process, 0, name, &size) && IsWindowVisible(window) &&
                        std::wstring(name).find(L"ctlpnl.exe") != std::wstring::npos)
                        *(DWORD*)parameter = pid;
                    CloseHandle(process);
                }
                return TRUE;
            },
            (LPARAM)&host);
        if (host) windows = WindowsOf(host);
    }
    ASSERT_FALSE(windows.empty());
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, host);
    ASSERT_NE(process, nullptr);
    TerminateProcess(process, 0);
    CloseHandle(process);
    EXPECT_EQ(Finish(), 0);
}

TEST_F(RunnerProgramTest, MessageBoxShowsTheText) {
    // Start instead of Run, because the runner stays in its message box until AnswerBox answers
    // it; Run would block until its limit.
    Start(A(L"<3>8<1>Hello there<1>0<2>"));
    std::vector<std::wstring> texts = AnswerBox(IDOK);
    EXPECT_TRUE(Has(texts, L"Hello there"));
    EXPECT_EQ(Finish(), 0);
}

// The runner run the way a debugger runs it, which is where it tells of a
// file it could not start: its exit code (-1 when it had to be ended after a
// minute) and its lines of debug output. `meanwhile` is called whenever the
// runner has nothing to report for a moment.
struct DebuggedRun {
    int exitCode = -1;
    std::vector<std::wstring> output;
};

std::wstring ReadDebugString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info) {
    const size_t unit = info.fUnicode ? sizeof(wchar_t) : 1;
    std::vector<char> bytes(info.nDebugStringLength * unit);
    SIZE_T got = 0;
    if (bytes.empty() || !ReadProcessMemory(process, info.lpDebugStringData, bytes.data(), bytes.size(), &got))
        return L"";
    std::wstring text;
    if (info.fUnicode) {
        text.assign((const wchar_t*)bytes.data(), got / sizeof(wchar_t));
    } else {
        const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)got, nullptr, 0);
        text.resize(length > 0 ? length : 0);
        if (length > 0) MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)got, &text[0], length);
    }
    while (!text.empty() && (text.back() == L'\0' || text.back() == L'\n')) text.pop_back();
    return text;
}

DebuggedRun RunDebugged(const std::wstring& list, const std::wstring& folder, const std::function<void()>& meanwhile) {
    DebuggedRun run;
    std::wstring commandLine = L"\"" + BinFolder() + L"\\qopExec.exe\" " + list;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr,
                        folder.c_str(), &startup, &info)) {
        ADD_FAILURE() << "the runner could not be started under the debugger: error " << GetLastError();
        return run;
    }
    CloseHandle(info.hThread);
    const ULONGLONG limit = GetTickCount64() + 60000;
    bool ended = false;
    for (;;) {
        DEBUG_EVENT event = {};
        if (!WaitForDebugEvent(&event, 20)) {
            if (!ended && GetTickCount64() > limit) {
                ADD_FAILURE() << "the runner did not end within a minute";
                TerminateProcess(info.hProcess, (UINT)-1);
                ended = true;
            }
            if (!ended && meanwhile) meanwhile();
            continue;
        }
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case OUTPUT_DEBUG_STRING_EVENT:
            run.output.push_back(ReadDebugString(info.hProcess, event.u.DebugString));
            break;
        case CREATE_PROCESS_DEBUG_EVENT:
            if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
            break;
        case EXCEPTION_DEBUG_EVENT:
            // The loader's breakpoint is the debugger's; the rest are the runner's own.
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                status = DBG_EXCEPTION_NOT_HANDLED;
            break;
        default:
            break;
        }
        if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
            if (!ended) run.exitCode = (int)event.u.ExitProcess.dwExitCode;
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
    CloseHandle(info.hProcess);
    return run;
}

// What the first action of a list gives the shell to open, and from where
// the runner is started.
enum class StartTarget {
    MissingFile,          // a file that is not there
    RootedOnTheDevice,    // a path from the root, run from a folder on the same drive
    RootedFromElsewhere,  // the same path, run from the test program's folder on another drive
    Folder,               // a folder, which the shell opens in a window of its own
};

struct StartCase {
    const char* what;
    StartTarget target;
    bool starts;  // something is started, and waited for
};

const StartCase kStartCases[] = {
    {"a missing file", StartTarget::MissingFile, false},
    {"a rooted path that exists on the runner's drive", StartTarget::RootedOnTheDevice, true},
    {"a rooted path from another drive, where it does not exist", StartTarget::RootedFromElsewhere, false},
    {"a folder", StartTarget::Folder, true},
};

// Whatever the first action's file is, the next action runs; what was
// started is waited for before it, what could not be started is told in the
// debug output, with the file as the action gives it, and nowhere else.
TEST_F(RunnerProgramTest, AFileThatCannotBeStartedIsToldAndSkippedAndTheNextActionRuns) {
    // Each started probe stays half a second, so that a runner that did not
    // wait for the first would start the next before the first has ended.
    SetEnvironmentVariableW(L"QOP_PROBE_STAY_MS", L"500");
    ASSERT_EQ(temp_.path()[1], L':');
    ASSERT_NE(towupper(temp_.path()[0]), towupper(BinFolder()[0]))
        << "the test needs its program on another drive than the temporary folder";
    const std::wstring rootedProbe = temp_.path().substr(2) + L"\\started probe.exe";
    ASSERT_TRUE(CopyFileW(Probe().c_str(), temp_.File(L"started probe.exe").c_str(), FALSE));
    const std::wstring folderName = L"folder " + std::to_wstring(GetCurrentProcessId());
    const std::wstring folder = temp_.File(folderName);
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));

    for (const StartCase& c : kStartCases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(log_.c_str());
        std::wstring file, from = temp_.path();
        switch (c.target) {
        case StartTarget::MissingFile:
            file = temp_.File(L"no such program.exe");
            break;
        case StartTarget::RootedOnTheDevice:
            file = rootedProbe;
            break;
        case StartTarget::RootedFromElsewhere:
            file = rootedProbe;
            from = BinFolder();
            break;
        case StartTarget::Folder:
            file = folder;
            break;
        }
        // Waited for, and a delay that the wait flag leaves out.
        const std::wstring list = A(L"<1>" + file + L"<1>first<1>1<1>30<2><1>" + Probe() + L"<1>next<1>1<1>0<2>");
        // The folder's window is closed once it shows; until then the next
        // action must not have run.
        bool windowSeen = false, nextBeforeTheWindowClosed = false;
        const DebuggedRun run = RunDebugged(list, from, [&] {
            if (c.target != StartTarget::Folder || windowSeen) return;
            HWND window = FindWindowW(nullptr, folderName.c_str());
            if (!window || !IsWindowVisible(window)) return;
            windowSeen = true;
            nextBeforeTheWindowClosed = Log().find(L" next\n") != std::wstring::npos;
            PostMessageW(window, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(run.exitCode, 0);
        if (c.target == StartTarget::Folder && !windowSeen) {
            // A runner that did not wait leaves the window behind.
            HWND window = nullptr;
            for (int i = 0; i < 500 && !(window = FindWindowW(nullptr, folderName.c_str())); i++) Sleep(10);
            if (window) PostMessageW(window, WM_CLOSE, 0, 0);
        }

        const std::wstring told = L"qopExec: could not start \"" + file + L"\" (error ";
        size_t toldLines = 0;
        for (const std::wstring& line : run.output) toldLines += line.compare(0, told.size(), told) == 0;
        EXPECT_EQ(toldLines, c.starts ? 0u : 1u) << testing::PrintToString(run.output);

        // The runner waits for the next action's probe too; should it not,
        // the probe is given a while to show itself.
        std::wstring log = Log();
        for (int i = 0; i < 500 && log.find(L" next\n") == std::wstring::npos; i++) {
            Sleep(10);
            log = Log();
        }
        const size_t first = log.find(L" first\n"), next = log.find(L" next\n");
        ASSERT_NE(next, std::wstring::npos) << "the next action did not run; " << testing::PrintToString(log);
        if (c.target == StartTarget::Folder) {
            EXPECT_TRUE(windowSeen) << "the folder's window did not show";
            EXPECT_FALSE(nextBeforeTheWindowClosed) << "the next action ran while the folder's window was open";
            EXPECT_EQ(first, std::wstring::npos);
        } else if (c.starts) {
            ASSERT_NE(first, std::wstring::npos) << testing::PrintToString(log);
            const size_t firstEnd = log.find(L"end\n", first);
            EXPECT_LT(firstEnd, next) << "the next action began before the first ended; " << testing::PrintToString(log);
        } else {
            EXPECT_EQ(first, std::wstring::npos) << testing::PrintToString(log);
        }
    }
}

class DeviceActionTest : public RunnerProgramTest {
  protected:
    EmulatorDevice device_;
};

TEST_F(DeviceActionTest, DeclinedQuestionDoesNothing) {
    Start(A(L"<3>4<1><1>0"));
    EXPECT_TRUE(Has(AnswerBox(IDNO), L"To reboot the device?"));
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(device_.Value(L"RebootCount", 0), 0u);
}

TEST_F(DeviceActionTest, AcceptedQuestionReboots) {
    Start(A(L"<3>4<1>Restart now?<1>0<2>"));
    EXPECT_TRUE(Has(AnswerBox(IDYES), L"Restart now?"));
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(device_.Value(L"RebootCount", 0), 1u);
}

// Each action runs in a runner process of its own and must still exit with 0, power off included.
// Screen off records 4 and screen on records 1.
TEST_F(DeviceActionTest, ScreenOffAndOnAndPowerOffAreRecorded) {
    ASSERT_EQ(Run(A(L"<3>3<1><1>0<2>")), 0);
    EXPECT_EQ(device_.Value(L"VideoPower"), 4u);
    ASSERT_EQ(Run(A(L"<3>2<1><1>0<2>")), 0);
    EXPECT_EQ(device_.Value(L"VideoPower"), 1u);
    ASSERT_EQ(Run(A(L"<3>1<1><1>0<2>")), 0);
    EXPECT_EQ(device_.Value(L"PowerState"), 0u);
    EXPECT_EQ(device_.Value(L"PowerOffCount"), 1u);
}

TEST_F(DeviceActionTest, RotationsToggleBackToNormal) {
    struct Case {
        const wchar_t* list;
        DWORD target;
    } cases[] = {{L"<3>5<1><1>0<2>", 4}, {L"<3>6<1><1>0<2>", 1}, {L"<3>7<1><1>0<2>", 2}};
    // The orientation outlives each runner process, so a second run can turn it back. Each pair
    // ends at 0, where the next one starts.
    for (const Case& c : cases) {
        ASSERT_EQ(Run(A(c.list)), 0);
        EXPECT_EQ(device_.Value(L"Orientation"), c.target) << c.list;
        ASSERT_EQ(Run(A(c.list)), 0);
        EXPECT_EQ(device_.Value(L"Orientation"), 0u) << c.list;
    }
}

struct HarmlessCase {
    const wchar_t* list;
};

// The base class already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HarmlessListTest : public RunnerProgramTest, public testing::WithParamInterface<HarmlessCase> {
  protected:
    EmulatorDevice device_;
};

// Lists that must do nothing: exit 0 at once, no delay slept, no state.
TEST_P(HarmlessListTest, DoesNothingAndExitsZero) {
    ASSERT_EQ(Run(A(GetParam().list)), 0);
    // Two of the lists carry a delay of 30, so ending before 30000 ms shows that it was skipped.
    EXPECT_LT(Elapsed(), 30000u);
    for (const wchar_t* name : {L"RebootCount", L"Orientation", L"VideoPower", L"PowerOffCount"}) {
        // The reading of a value that was never recorded. 0 would not do, since Orientation
        // records 0 for normal.
        EXPECT_EQ(device_.Value(name), 0xFFFFFFFFu) << name;
    }
}

// "<5><2>" has no file and no index, "<3>" no index, and the last list has no marker at all.
INSTANTIATE_TEST_SUITE_P(Lists, HarmlessListTest,
                         testing::Values(HarmlessCase{L""}, HarmlessCase{L"<2><2><2><2>"},
                                         HarmlessCase{L"<3>9<1><1>30<2>"}, HarmlessCase{L"<3>"},
                                         HarmlessCase{L"<1>C:\\no\\such\\program.exe<1><1>1<1>30<2>"},
                                         HarmlessCase{L"<5><2>"}, HarmlessCase{L"just text"}));

}  // namespace
