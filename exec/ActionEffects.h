// What carrying out an action list does to the outside world. The list
// processing (ActionRunner) only decides which effect to call with what; the
// runner program supplies the real effects (DeviceEffects), tests supply
// recording fakes.
#pragma once

#include <windows.h>

#include <stdint.h>

class ActionEffects {
public:
    virtual ~ActionEffects() = default;

    // Starts a program or opens a document with the "open" verb; the process
    // handle, or null when nothing could be started (or the start gave no
    // process to wait for).
    virtual HANDLE Open(const wchar_t* file, const wchar_t* parameters) = 0;
    // Waits without a time limit for a process Open returned.
    virtual void WaitForProcess(HANDLE process) = 0;
    // Releases a process handle Open returned.
    virtual void CloseProcess(HANDLE process) = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;

    virtual void PowerOff() = 0;
    // Video power state: 1 on, 4 off.
    virtual void SetVideoPower(uint32_t state) = 0;
    // A yes/no question; true when answered yes.
    virtual bool AskYesNo(const wchar_t* text) = 0;
    virtual void Reboot() = 0;
    // The current display orientation; false when it cannot be read.
    virtual bool QueryOrientation(uint32_t* orientation) = 0;
    virtual void SetOrientation(uint32_t orientation) = 0;
    virtual void ShowMessage(const wchar_t* text) = 0;
};
