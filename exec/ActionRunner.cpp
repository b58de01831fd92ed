/*
 * Splits a launcher's action list and carries out its actions strictly in order. RunActionList
 * cuts the list at the separator, and RunOneAction picks a handler by the action's first
 * character. The handler parses the fields, calls the effect and returns a Pending, from which
 * RunOneAction then waits or sleeps before the next action starts. Everything that touches the
 * system goes through ActionEffects.
 */
#include "ActionRunner.h"

#include "Actions.h"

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

Pending RunFileAction(const wchar_t* action, ActionEffects& effects) {
    Pending pending;
    wchar_t* path = nullptr;
    wchar_t* parameters = nullptr;
    uint8_t wait = 0;
    if (ParseFileAction(action, &path, &parameters, &wait, &pending.delay)) {
        pending.wait = wait != 0;
        // A failed start leaves a null process but keeps wait and delay as parsed.
        pending.process = effects.Open(path ? path : L"", parameters ? parameters : L"");
    }
    // The parser allocates both strings and nulls them when it fails, so freeing is right on
    // either path.
    free(path);
    free(parameters);
    return pending;
}

Pending RunControlPanelAction(const wchar_t* action, ActionEffects& effects) {
    Pending pending;
    wchar_t* name = nullptr;
    wchar_t* cplFile = nullptr;
    int32_t applet = 0;
    uint8_t wait = 0;
    if (ParseCPLAction(action, &name, &cplFile, &applet, &wait, &pending.delay)) {
        pending.wait = wait != 0;
        // The applet number follows the file after a comma: file "a.cpl" and applet 2 give
        // "a.cpl,2". The parsed name takes no part in the start.
        std::wstring parameters = cplFile ? cplFile : L"";
        parameters += L",";
        parameters += std::to_wstring(applet);
        pending.process = effects.Open(L"ctlpnl.exe", parameters.c_str());
    }
    free(name);
    free(cplFile);
    return pending;
}

Pending RunInternalAction(const wchar_t* action, ActionEffects& effects) {
    Pending pending;
    int32_t index = -1;
    wchar_t* text = nullptr;
    if (ParseInternalAction(action, &index, &text, &pending.delay)) {
        // An unknown index skips the action together with its delay.
        if (!RunBuiltInAction(index, text ? text : L"", effects)) pending.delay = 0;
    } else {
        pending.delay = 0;
    }
    free(text);
    return pending;
}

void RunOneAction(const wchar_t* action, ActionEffects& effects) {
    Pending pending;
    switch (action[0]) {
    case ACTION_KIND_FILE:
    case ACTION_KIND_START_MENU:
        pending = RunFileAction(action, effects);
        break;
    case ACTION_KIND_CONTROL_PANEL:
        pending = RunControlPanelAction(action, effects);
        break;
    case ACTION_KIND_INTERNAL:
        pending = RunInternalAction(action, effects);
        break;
    // An empty action, as two separators in a row produce, also ends here, because its first
    // character is the terminating zero.
    default:
        return;
    }
    if (pending.wait) {
        // With the wait flag the delay never applies, even when the start failed.
        if (pending.process) effects.WaitForProcess(pending.process);
    } else if (pending.delay > 0) {
        // The delay is in seconds, so 3 sleeps 3000 milliseconds. It applies without the wait flag
        // even if nothing was started, and a negative delay is ignored.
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
