// Carries out an action list: its actions one after another, each with its
// wait or delay.
#pragma once

#include "ActionEffects.h"

// Display orientations as the device numbers them.
enum : uint32_t { ORIENTATION_0 = 0, ORIENTATION_90 = 1, ORIENTATION_180 = 2, ORIENTATION_270 = 4 };

#define RESET_DEFAULT_QUESTION L"To reboot the device?"

// Runs every action of `list` (null or empty does nothing).
void RunActionList(const wchar_t* list, ActionEffects& effects);

// One built-in action by index; false for an index that is not an action.
bool RunBuiltInAction(int32_t index, const wchar_t* text, ActionEffects& effects);

// The action list within the runner's command line: what follows the program
// name (quoted or not) and at most one space. Control characters are kept.
const wchar_t* ActionListFromCommandLine(const wchar_t* commandLine);
