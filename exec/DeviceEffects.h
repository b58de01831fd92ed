// The runner's real effects: the shell's "open", process waits, sleeps,
// message boxes and the device's own calls.
#pragma once

#include "ActionEffects.h"

#define RUNNER_TITLE L"qopLauncher"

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
