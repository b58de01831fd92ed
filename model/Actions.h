// The action list text of an item and its parsers.
//
// Actions are separated by U+0002, the fields of one action by U+0001, and
// the first character gives the kind (ActionFormat.h holds the kinds and
// their characters).
#pragma once

#include "Types.h"

#define ACTION_FIELD_SEPARATOR L'\x0001'
#define ACTION_SEPARATOR L'\x0002'

// Built-in actions by index (the action text holds index + 1).
enum InternalAction {
    INTERNAL_POWER_OFF = 0,
    INTERNAL_SCREEN_ON = 1,
    INTERNAL_SCREEN_OFF = 2,
    INTERNAL_RESET = 3,
    INTERNAL_ROTATE_RIGHT = 4,
    INTERNAL_ROTATE_LEFT = 5,
    INTERNAL_ROTATE_180 = 6,
    INTERNAL_MESSAGE_BOX = 7,
    INTERNAL_ACTION_COUNT = 8
};

QOP_API int32_t ParseFileAction(const wchar_t* text, wchar_t** path, wchar_t** parameters, uint8_t* wait,
                                int32_t* delay);
QOP_API int32_t ParseInternalAction(const wchar_t* text, int32_t* index, wchar_t** message, int32_t* delay);
QOP_API int32_t ParseCPLAction(const wchar_t* text, wchar_t** name, wchar_t** cplFile, int32_t* appletIndex,
                               uint8_t* wait, int32_t* delay);

// Internal: splits the next field off the writable text at *rest, in place.
wchar_t* NextField(wchar_t** rest, wchar_t separator);
// Internal: starts a program or opens a document; returns its process handle or null.
HANDLE ShellOpen(const wchar_t* file, const wchar_t* parameters);
