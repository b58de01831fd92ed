// The options dialog: the preview's grid steps and the interface language.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct TStatus;

// The dialog's window class, for the programs that drive it.
constexpr const wchar_t* kOptionsDialogClass = L"qopOptionsDialog";

// Control IDs; each number box's up-down takes the next ID.
constexpr int kTextGrid = 200;
constexpr int kEditGridW = 201;
constexpr int kEditGridH = 203;
constexpr int kTextTimes = 205;
constexpr int kTextLanguage = 206;
constexpr int kComboLanguage = 207;

// Bits of the result of EditOptions.
constexpr int kOptionsGridChanged = 1;
constexpr int kOptionsLanguageChanged = 2;

// The language list: "Default", then each "*.lng" file of `langPath` in the
// folder's order, without its last extension.
std::vector<std::wstring> LanguageChoices(const std::wstring& langPath);

// Shows the dialog over `owner` for the steps and language of `status`; on
// Ok they are written back. The bits of what changed; 0 on Cancel.
int EditOptions(HWND owner, TStatus& status, const std::wstring& langPath);
