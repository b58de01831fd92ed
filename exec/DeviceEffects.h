// The runner's real effects: the shell's "open", process waits, sleeps,
// message boxes and the device's own calls.
#pragma once

#include "ActionEffects.h"

#define RUNNER_TITLE L"qopLauncher"
// The runner shows no error messages: a file or applet that cannot be
// started is skipped without a word to the user. What a developer sees of
// it is one line of debug output, which a debugger shows and Wine prints
// with WINEDEBUG=warn+seh: this text, the file as the action gives it in
// quotes, and the system's error number.
#define RUNNER_FAILED_START L"qopExec: could not start "

class DeviceEffects : public ActionEffects {
public:
    HANDLE Open(const wchar_t* file, const wchar_t* parameters) override;
    void WaitForProcess(HANDLE process) override;
    void CloseProcess(HANDLE process) override;
    void Sleep(uint32_t milliseconds) override;
    void PowerOff() override;
    void SetVideoPower(uint32_t state) override;
    bool AskYesNo(const wchar_t* text) override;
    void Reboot() override;
    bool QueryOrientation(uint32_t* orientation) override;
    void SetOrientation(uint32_t orientation) override;
    void ShowMessage(const wchar_t* text) override;
};
