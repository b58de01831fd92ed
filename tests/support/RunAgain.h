// This test program run again as a child, for what a process fixes when it
// starts (the screen's density, the desktop and so its screen size): the
// child runs the tests the filter names under the settings given for it,
// and the parent reads its result.
#pragma once

#include "TempFolder.h"

#include <windows.h>

#include <string>

// Sets a DWORD under HKEY_CURRENT_USER for the life of the object, then puts
// back what was there.
class ScopedUserDword {
  public:
    ScopedUserDword(const wchar_t* key, const wchar_t* name, DWORD value) : key_(key), name_(name) {
        DWORD size = sizeof(old_);
        existed_ = RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, nullptr, &old_, &size) == ERROR_SUCCESS;
        set_ = RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_DWORD, &value, sizeof(value)) == ERROR_SUCCESS;
    }
    ~ScopedUserDword() {
        if (existed_) {
            RegSetKeyValueW(HKEY_CURRENT_USER, key_, name_, REG_DWORD, &old_, sizeof(old_));
            return;
        }
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key_, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, name_);
            RegCloseKey(key);
        }
    }
    ScopedUserDword(const ScopedUserDword&) = delete;
    ScopedUserDword& operator=(const ScopedUserDword&) = delete;
    bool set() const { return set_; }

  private:
    const wchar_t* key_;
    const wchar_t* name_;
    DWORD old_ = 0;
    bool existed_ = false;
    bool set_ = false;
};

struct ChildRun {
    int exitCode = -1;
    std::string output;  // what GoogleTest printed

    // Every test the filter named ran and passed.
    bool Passed(int tests) const {
        const std::string count = std::to_string(tests) + (tests == 1 ? " test." : " tests.");
        return exitCode == 0 && output.find("[  PASSED  ] " + count) != std::string::npos &&
               output.find("FAILED") == std::string::npos;
    }
};

// The environment variable that names the run to the child.
constexpr const wchar_t* kRunAgainVariable = L"QOP_TEST_RUN";

// Whether this process is the run named `name`: tests that exist only there
// are registered when it is.
inline bool RunningAgainAs(const wchar_t* name) {
    wchar_t value[64] = L"";
    return GetEnvironmentVariableW(kRunAgainVariable, value, 64) > 0 && wcscmp(value, name) == 0;
}

// This program's full path.
inline std::wstring ThisProgram() {
    wchar_t self[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return self;
}

// Runs `commandLine` (which starts this program again, directly or through
// another program) on the desktop `desktop` and as the run `name` when they
// are given, and waits for it (two minutes at most, a bound for failures).
// Its output goes to a file: programs it starts in turn may keep a pipe
// open after it ends.
// A child on a Wine desktop of another size leaves Wine's display at that
// size for every later program of the prefix (seen: 320x240 after a run on
// a turned screen), whatever the screen itself is: the size this program
// started with is set again, also in the registry, once the child is done.
class ScreenSizeKept {
  public:
    ScreenSizeKept() : width_(GetSystemMetrics(SM_CXSCREEN)), height_(GetSystemMetrics(SM_CYSCREEN)) {}
    ~ScreenSizeKept() {
        DEVMODEW mode = {};
        mode.dmSize = sizeof(mode);
        mode.dmPelsWidth = static_cast<DWORD>(width_);
        mode.dmPelsHeight = static_cast<DWORD>(height_);
        mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
        ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_UPDATEREGISTRY, nullptr);
    }
    ScreenSizeKept(const ScreenSizeKept&) = delete;
    ScreenSizeKept& operator=(const ScreenSizeKept&) = delete;

  private:
    int width_, height_;
};

inline ChildRun RunChild(std::wstring commandLine, const wchar_t* desktop, const wchar_t* name) {
    const ScreenSizeKept screen;
    ChildRun run;
    TempFolder folder;
    const std::wstring log = folder.File(L"run.log");
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE output = CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) return run;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = output;
    startup.lpDesktop = const_cast<wchar_t*>(desktop);
    PROCESS_INFORMATION process = {};
    if (name) SetEnvironmentVariableW(kRunAgainVariable, name);
    const BOOL started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process);
    SetEnvironmentVariableW(kRunAgainVariable, nullptr);
    CloseHandle(output);
    if (!started) return run;
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 1);
    run.exitCode = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const std::vector<uint8_t> bytes = ReadBytes(log);
    run.output.assign(bytes.begin(), bytes.end());
    return run;
}

// Runs this program with --gtest_filter=`filter`, on the desktop `desktop`
// and as the run `name` when they are given, as RunChild does.
inline ChildRun RunThisProgramAgain(const std::wstring& filter, const wchar_t* desktop = nullptr,
                                    const wchar_t* name = nullptr) {
    return RunChild(L"\"" + ThisProgram() + L"\" --gtest_filter=" + filter, desktop, name);
}

// Runs this program again as above on a desktop of Wine's of its own, of
// `size` ("640x480"): Wine gives a desktop named under
// HKCU\Software\Wine\Explorer\Desktops the size written there. While that
// desktop lives every program reads its size as the screen's, so the
// display is set back afterwards. Empty when the desktop could not be named.
inline ChildRun RunThisProgramAgainOnDesktop(const std::wstring& filter, const wchar_t* desktop, const wchar_t* size,
                                             const wchar_t* name) {
    const wchar_t* desktops = L"Software\\Wine\\Explorer\\Desktops";
    const DWORD bytes = static_cast<DWORD>((wcslen(size) + 1) * sizeof(wchar_t));
    if (RegSetKeyValueW(HKEY_CURRENT_USER, desktops, desktop, REG_SZ, size, bytes) != ERROR_SUCCESS) return {};
    const ChildRun run = RunThisProgramAgain(filter, desktop, name);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, desktops, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, desktop);
        RegCloseKey(key);
    }
    ChangeDisplaySettingsW(nullptr, 0);
    return run;
}
