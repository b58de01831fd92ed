// Effects that record each call as one line of text instead of acting.
#pragma once

#include "ActionEffects.h"

#include <string>
#include <vector>

class RecordingEffects : public ActionEffects {
public:
    // Lines in call order. Closing a process and reading the orientation leave no line, so
    // expected lists do not name them.
    std::vector<std::wstring> calls;
    // What the fake answers.
    bool openSucceeds = true;
    bool answerYes = false;
    bool orientationKnown = true;
    uint32_t orientation = 0;
    // Successful opens minus closes; 0 after a run means the two balance.
    int openHandles = 0;

    HANDLE Open(const wchar_t* file, const wchar_t* parameters) override {
        calls.push_back(L"open " + std::wstring(file) + L" | " + parameters);
        if (!openSucceeds) return nullptr;
        openHandles++;
        // A made-up value that no system call may use. The "open" line is already in calls, so the
        // first handle is 0x1001; it is never null, which would mean a failed start, and differs
        // for each open.
        return (HANDLE)(intptr_t)(0x1000 + calls.size());
    }
    void WaitForProcess(HANDLE) override { calls.push_back(L"wait"); }
    void CloseProcess(HANDLE) override { openHandles--; }
    void Sleep(uint32_t milliseconds) override { calls.push_back(L"sleep " + std::to_wstring(milliseconds)); }
    void PowerOff() override { calls.push_back(L"power off"); }
    void SetVideoPower(uint32_t state) override { calls.push_back(L"video " + std::to_wstring(state)); }
    bool AskYesNo(const wchar_t* text) override {
        calls.push_back(L"ask " + std::wstring(text));
        return answerYes;
    }
    void Reboot() override { calls.push_back(L"reboot"); }
    bool QueryOrientation(uint32_t* value) override {
        // The caller's value stays untouched on failure.
        if (!orientationKnown) return false;
        *value = orientation;
        return true;
    }
    void SetOrientation(uint32_t value) override {
        // Kept so that the next query answers with it.
        orientation = value;
        calls.push_back(L"orientation " + std::to_wstring(value));
    }
    void ShowMessage(const wchar_t* text) override { calls.push_back(L"message " + std::wstring(text)); }
};
