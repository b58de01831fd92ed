// The action format as one set of types and functions: the four kinds and
// the characters that start them, the built-in actions, reading one action
// into its fields, composing one from them, and cutting and joining a list.
// The exported parsers of Actions.h read the fields; everything here is
// built on them, so the plug-in, the runner and the editor read an action
// the same way. The functions are inline: the editor reaches the parsers
// through the library's exports, the library and the runner through their
// own copies.
#pragma once

#include "Actions.h"

#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

// The kinds, numbered in the order of the editor's kind list.
enum ActionKind : int { kActionExecFile = 0, kActionBuiltin = 1, kActionStartMenu = 2, kActionControlPanel = 3 };
constexpr int kActionKindCount = 4;

// The character that starts an action of `kind`; 0 for a number that is no kind.
inline wchar_t ActionKindCode(int kind);
// The kind whose character starts `text`; false for no text or another
// first character.
inline bool ActionKindOf(const wchar_t* text, ActionKind* kind);

// Built-in actions: whether one takes a text (the restart question, the
// message), and whether an index is one of them at all.
inline bool IsBuiltinAction(int32_t index);
inline bool BuiltinActionTakesText(int32_t index);

// One action's fields. Which of them a kind uses:
//   program, Start Menu entry: target (the file), parameters, wait, delay;
//   built-in action: number (the 0-based index), parameters (its text), delay;
//   Control Panel applet: name, target (the ".cpl" file), number (the
//   applet's index in its file), wait, delay.
struct Action {
    ActionKind kind = kActionExecFile;
    std::wstring target;
    std::wstring parameters;
    std::wstring name;
    int32_t number = 0;
    bool wait = false;
    int32_t delay = 0;
};

// Reads one action (its kind character first); false, and `action` left as
// it was, for an empty text or one of no kind.
inline bool ReadAction(const wchar_t* text, Action* action);
inline bool ReadAction(const std::wstring& text, Action* action) { return ReadAction(text.c_str(), action); }

// The action's text, fields of its kind only, as ReadAction reads it back.
// A built-in action of an index outside the eight, or a kind that is none,
// gives the empty text.
inline std::wstring ComposeActionText(const Action& action);

// The actions of a list, cut at each list separator: two separators in a
// row give an empty action, and nothing follows the last one.
inline std::vector<std::wstring> SplitActionList(const wchar_t* list);
// The list of `actions`, each followed by the list separator.
inline std::wstring JoinActionList(const std::vector<std::wstring>& actions);

// ---- definitions


namespace action_format_detail {

// The kind characters, by kind.
inline constexpr wchar_t kKindCodes[kActionKindCount] = {L'\x0001', L'\x0003', L'\x0004', L'\x0005'};

// Which built-in actions carry a text, by index.
inline constexpr bool kBuiltinTakesText[INTERNAL_ACTION_COUNT] = {
    false,  // power off
    false,  // screen on
    false,  // screen off
    true,   // reset: the question asked first
    false,  // rotate to the right
    false,  // rotate to the left
    false,  // rotate by 180 degrees
    true,   // message box: the message
};

// A string the parsers handed over (malloc'ed), taken and freed.
inline std::wstring Take(wchar_t* text) {
    std::wstring taken = text ? text : L"";
    free(text);
    return taken;
}

inline void ReadFileFields(const wchar_t* text, Action& action) {
    wchar_t *file = nullptr, *parameters = nullptr;
    uint8_t wait = 0;
    ParseFileAction(text, &file, &parameters, &wait, &action.delay);
    action.target = Take(file);
    action.parameters = Take(parameters);
    action.wait = wait != 0;
}

inline void ReadBuiltinFields(const wchar_t* text, Action& action) {
    wchar_t* message = nullptr;
    ParseInternalAction(text, &action.number, &message, &action.delay);
    action.parameters = Take(message);
}

inline void ReadAppletFields(const wchar_t* text, Action& action) {
    wchar_t *name = nullptr, *file = nullptr;
    uint8_t wait = 0;
    ParseCPLAction(text, &name, &file, &action.number, &wait, &action.delay);
    action.name = Take(name);
    action.target = Take(file);
    action.wait = wait != 0;
}

}  // namespace action_format_detail

inline wchar_t ActionKindCode(int kind) {
    return kind >= 0 && kind < kActionKindCount ? action_format_detail::kKindCodes[kind] : L'\0';
}

inline bool ActionKindOf(const wchar_t* text, ActionKind* kind) {
    if (!text || !text[0]) return false;
    for (int k = 0; k < kActionKindCount; ++k) {
        if (text[0] != action_format_detail::kKindCodes[k]) continue;
        if (kind) *kind = static_cast<ActionKind>(k);
        return true;
    }
    return false;
}

inline bool IsBuiltinAction(int32_t index) { return index >= 0 && index < INTERNAL_ACTION_COUNT; }

inline bool BuiltinActionTakesText(int32_t index) { return IsBuiltinAction(index) && action_format_detail::kBuiltinTakesText[index]; }

inline bool ReadAction(const wchar_t* text, Action* action) {
    ActionKind kind;
    if (!action || !ActionKindOf(text, &kind)) return false;
    Action read;
    read.kind = kind;
    // Each parser reads the fields of its kind: one table of parsers by kind.
    using Reader = void (*)(const wchar_t*, Action&);
    static constexpr Reader kReaders[kActionKindCount] = {
        action_format_detail::ReadFileFields, action_format_detail::ReadBuiltinFields,
        action_format_detail::ReadFileFields, action_format_detail::ReadAppletFields};
    kReaders[kind](text, read);
    *action = read;
    return true;
}

inline std::wstring ComposeActionText(const Action& action) {
    const wchar_t code = ActionKindCode(action.kind);
    if (!code) return std::wstring();
    const std::wstring separator(1, ACTION_FIELD_SEPARATOR);
    const std::wstring wait = action.wait ? L"1" : L"0";
    const std::wstring delay = std::to_wstring(action.delay);
    std::wstring text(1, code);
    switch (action.kind) {
    case kActionExecFile:
    case kActionStartMenu:
        text += action.target + separator + action.parameters + separator + wait + separator + delay;
        break;
    case kActionBuiltin:
        if (!IsBuiltinAction(action.number)) return std::wstring();
        text += std::to_wstring(action.number + 1) + separator + action.parameters + separator + delay;
        break;
    case kActionControlPanel:
        text += action.name + separator + action.target + separator + std::to_wstring(action.number) + separator +
                wait + separator + delay;
        break;
    }
    return text;
}

inline std::vector<std::wstring> SplitActionList(const wchar_t* list) {
    std::vector<std::wstring> actions;
    if (!list) return actions;
    const wchar_t* start = list;
    while (*start) {
        const wchar_t* end = start;
        while (*end && *end != ACTION_SEPARATOR) ++end;
        actions.emplace_back(start, end);
        if (!*end) break;
        start = end + 1;
    }
    return actions;
}

inline std::wstring JoinActionList(const std::vector<std::wstring>& actions) {
    std::wstring list;
    for (const std::wstring& action : actions) {
        list += action;
        list += ACTION_SEPARATOR;
    }
    return list;
}
