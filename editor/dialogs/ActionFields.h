// One action text read by the model's action parsers into fields the
// editor's dialogs own: the action dialog fills its controls from them, the
// item editor decides from them whether it takes an action, and the action
// rows show them.
#pragma once

#include <stdint.h>

#include <string>

// A program or file (type 1), or a Start Menu entry (type 4).
struct FileActionFields {
    std::wstring file;
    std::wstring parameters;
    bool wait = false;
    int32_t delay = 0;
};

// A built-in action (type 3); `index` is the list index, -1 for none.
struct BuiltinActionFields {
    int32_t index = -1;
    std::wstring parameter;
    int32_t delay = 0;
};

// A Control Panel applet (type 5).
struct AppletActionFields {
    std::wstring name;
    std::wstring file;
    int32_t number = 0;
    bool wait = false;
    int32_t delay = 0;
};

FileActionFields ReadFileAction(const std::wstring& action);
BuiltinActionFields ReadBuiltinAction(const std::wstring& action);
AppletActionFields ReadAppletAction(const std::wstring& action);
