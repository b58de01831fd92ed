#include "ActionRunner.h"

#include "ActionFormat.h"

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <string>
#include <vector>

namespace {

// Asking for the orientation the screen already has turns it back to 0: rotate right sets 270, and
// a second rotate right restores 0. When the current one cannot be read, the target is set.
void ToggleOrientation(uint32_t target, ActionEffects& effects) {
    uint32_t current = ORIENTATION_0;
    bool known = effects.QueryOrientation(&current);
    effects.SetOrientation(known && current == target ? ORIENTATION_0 : target);
}

// What one action asks for after its effect: a process to wait for, a delay.
struct Pending {
    // Owned by whoever holds the Pending; RunOneAction closes it after any wait.
    HANDLE process = nullptr;
    bool wait = false;
    int32_t delay = 0;
};

Pending RunFileAction(const Action& action, ActionEffects& effects) {
    Pending pending;
    pending.wait = action.wait;
    pending.delay = action.delay;
    pending.process = effects.Open(action.target.c_str(), action.parameters.c_str());
    return pending;
}

Pending RunControlPanelAction(const Action& action, ActionEffects& effects) {
    Pending pending;
    pending.wait = action.wait;
    pending.delay = action.delay;
    const std::wstring parameters = action.target + L"," + std::to_wstring(action.number);
    pending.process = effects.Open(L"ctlpnl.exe", parameters.c_str());
    return pending;
}

Pending RunInternalAction(const Action& action, ActionEffects& effects) {
    Pending pending;
    // An unknown index skips the action together with its delay.
    if (RunBuiltInAction(action.number, action.parameters.c_str(), effects)) pending.delay = action.delay;
    return pending;
}

void RunOneAction(const wchar_t* text, ActionEffects& effects) {
    Action action;
    if (!ReadAction(text, &action)) return;
    Pending pending;
    switch (action.kind) {
    case kActionExecFile:
    case kActionStartMenu:
        pending = RunFileAction(action, effects);
        break;
    case kActionControlPanel:
        pending = RunControlPanelAction(action, effects);
        break;
    case kActionBuiltin:
        pending = RunInternalAction(action, effects);
        break;
    }
    if (pending.wait) {
        // With the wait flag the delay never applies, even when the start failed.
        if (pending.process) effects.WaitForProcess(pending.process);
    } else if (pending.delay > 0) {
        effects.Sleep((uint32_t)pending.delay * 1000u);
    }
    if (pending.process) effects.CloseProcess(pending.process);
}

}  // namespace

bool RunBuiltInAction(int32_t index, const wchar_t* text, ActionEffects& effects) {
    switch (index) {
    case INTERNAL_POWER_OFF:
        effects.PowerOff();
        return true;
    case INTERNAL_SCREEN_ON:
        effects.SetVideoPower(1);
        return true;
    case INTERNAL_SCREEN_OFF:
        effects.SetVideoPower(4);
        return true;
    case INTERNAL_RESET:
        // Only a yes reboots, but either answer returns true, so the action's delay still follows
        // a no.
        if (effects.AskYesNo(text[0] ? text : RESET_DEFAULT_QUESTION)) effects.Reboot();
        return true;
    case INTERNAL_ROTATE_RIGHT:
        ToggleOrientation(ORIENTATION_270, effects);
        return true;
    case INTERNAL_ROTATE_LEFT:
        ToggleOrientation(ORIENTATION_90, effects);
        return true;
    case INTERNAL_ROTATE_180:
        ToggleOrientation(ORIENTATION_180, effects);
        return true;
    case INTERNAL_MESSAGE_BOX:
        effects.ShowMessage(text);
        return true;
    default:
        return false;
    }
}

void RunActionList(const wchar_t* list, ActionEffects& effects) {
    if (!list || !list[0]) return;
    // NextField splits in place, so the list is worked on in a copy.
    std::vector<wchar_t> copy(list, list + wcslen(list) + 1);
    wchar_t* rest = copy.data();
    while (wchar_t* action = NextField(&rest, ACTION_SEPARATOR)) RunOneAction(action, effects);
}

// Returns a pointer into the given command line, not a copy, so it is valid only as long as that
// text is.
const wchar_t* ActionListFromCommandLine(const wchar_t* commandLine) {
    if (!commandLine) return L"";
    const wchar_t* p = commandLine;
    if (*p == L'"') {
        p++;
        while (*p && *p != L'"') p++;
        if (*p == L'"') p++;
    } else {
        // An unquoted program name ends at the first space or tab.
        while (*p && *p != L' ' && *p != L'\t') p++;
    }
    // Just one space is dropped: a second one, or a tab after the program name, stays as the first
    // character of the list.
    if (*p == L' ') p++;
    return p;
}
