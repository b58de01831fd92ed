// What the windows of one dialog class go through on this thread while a
// dialog is made ahead: their places while shown, and their activations.
// Watched from Watch() to Stop() (or the end of the object).
#pragma once

#include <windows.h>

#include <vector>

class AheadWatch {
  public:
    explicit AheadWatch(const wchar_t* className) : className_(className) {}
    ~AheadWatch() { Stop(); }
    AheadWatch(const AheadWatch&) = delete;
    AheadWatch& operator=(const AheadWatch&) = delete;

    bool Watch() {
        Current() = this;
        hook_ = SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId());
        return hook_ != nullptr;
    }
    void Stop() {
        if (hook_) UnhookWindowsHookEx(hook_);
        hook_ = nullptr;
        if (Current() == this) Current() = nullptr;
    }
    const std::vector<RECT>& shownAt() const { return shownAt_; }
    int activations() const { return activations_; }

  private:
    static AheadWatch*& Current() {
        static AheadWatch* current = nullptr;
        return current;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        AheadWatch* self = Current();
        wchar_t name[64] = {};
        if (code == HC_ACTION && self && GetClassNameW(message->hwnd, name, 64) &&
            lstrcmpW(name, self->className_) == 0) {
            if (message->message == WM_WINDOWPOSCHANGED && (GetWindowLongW(message->hwnd, GWL_STYLE) & WS_VISIBLE)) {
                RECT place = {};
                GetWindowRect(message->hwnd, &place);
                self->shownAt_.push_back(place);
            }
            if (message->message == WM_ACTIVATE && LOWORD(message->wParam) != WA_INACTIVE) ++self->activations_;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    const wchar_t* className_;
    HHOOK hook_ = nullptr;
    std::vector<RECT> shownAt_;
    int activations_ = 0;
};
