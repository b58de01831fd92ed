// Helpers shared by the install-path tests: the test program's folder, the
// editor probe installed under the editor's name, and its log.
#pragma once

#include "StartedProcesses.h"
#include "TempFolder.h"

#include <windows.h>

#include <string>

inline std::wstring BinFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring file(path, length);
    return file.substr(0, file.find_last_of(L'\\'));
}

inline std::wstring ReadLog(const std::wstring& log) {
    const std::vector<uint8_t> bytes = ReadBytes(log);
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

// Waits (at most `limitMs`) until the log holds `text`.
inline bool WaitForLog(const std::wstring& log, const std::wstring& text, DWORD limitMs = 20000) {
    for (DWORD waited = 0; waited < limitMs; waited += 10) {
        if (ReadLog(log).find(text) != std::wstring::npos) return true;
        Sleep(10);
    }
    return false;
}

// The probe program as "qopLauncher.exe" in a folder of its own, with its
// log; the probe's settings reach it through the environment it inherits.
class ProbeEditor {
  public:
    ProbeEditor() : log_(folder_.File(L"probe.log")) {
        CopyFileW((BinFolder() + L"\\qop_editor_probe.exe").c_str(), folder_.File(L"qopLauncher.exe").c_str(),
                  FALSE);
        SetEnvironmentVariableW(L"QOP_PROBE_LOG", log_.c_str());
        SetEnvironmentVariableW(L"QOP_PROBE_STAY_MS", nullptr);
        SetEnvironmentVariableW(L"QOP_PROBE_RELEASE", nullptr);
    }
    ~ProbeEditor() {
        Release();
        SetEnvironmentVariableW(L"QOP_PROBE_LOG", nullptr);
        SetEnvironmentVariableW(L"QOP_PROBE_STAY_MS", nullptr);
        SetEnvironmentVariableW(L"QOP_PROBE_RELEASE", nullptr);
        // A started probe must be gone before its folder can go.
        if (ReadLog(log_).find(L"begin") != std::wstring::npos) {
            WaitForLog(log_, L"end\n", 5000);
            started_.WaitUntilAllEnded(5000);
        }
        if (release_) CloseHandle(release_);
    }
    ProbeEditor(const ProbeEditor&) = delete;
    ProbeEditor& operator=(const ProbeEditor&) = delete;

    const std::wstring& folder() const { return folder_.path(); }
    const std::wstring& log() const { return log_; }
    std::wstring Log() const { return ReadLog(log_); }

    // The probe stays until Release().
    void Hold() {
        static unsigned counter = 0;
        const std::wstring name = L"qopProbeRelease-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(++counter);
        release_ = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
        SetEnvironmentVariableW(L"QOP_PROBE_RELEASE", name.c_str());
    }
    void StayFor(DWORD ms) { SetEnvironmentVariableW(L"QOP_PROBE_STAY_MS", std::to_wstring(ms).c_str()); }
    void Release() {
        if (release_) SetEvent(release_);
    }

  private:
    TempFolder folder_;
    std::wstring log_;
    HANDLE release_ = nullptr;
    StartedProcesses started_;
};
