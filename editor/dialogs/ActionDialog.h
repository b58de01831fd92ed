// The action dialog: one action of a shortcut's list, of one of four kinds
// (a program or file, a built-in action, a Start Menu entry, a Control
// Panel applet), with its parameters, the wait flag and the delay after
// start. It turns the user's choices into one action text and fills its
// controls from an existing one.
#pragma once

#include "ActionFormat.h"

#include <windows.h>

#include <string>

struct TStatus;

// The dialog's window class, named after its form "ActionForm", for the
// programs that drive it.
constexpr const wchar_t* kActionDialogClass = L"qopActionForm";

// Control IDs of the windows, and the IDs that name the painted cells of
// the labels and of the parameters' frame's caption.
enum ActionDialogControl : int {
    kActionTextKindLabel = 300,
    kActionComboKind = 301,
    kActionGroupParameters = 302,
    kActionTextBuiltinLabel = 303,
    kActionComboBuiltin = 304,
    kActionTextFileLabel = 305,
    kActionEditFile = 306,
    kActionButtonBrowse = 307,
    kActionTextParametersLabel = 308,
    kActionEditParameters = 309,
    kActionListApplets = 310,
    kActionTreeStartMenu = 311,
    kActionCheckWait = 312,
    kActionTextDelayLabel = 313,
    kActionEditDelay = 314,
};

// What the dialog's controls hold when the user confirms.
struct ActionChoice {
    int kind = kActionExecFile;
    std::wstring file;        // kind 0: the file box; kind 2: the selected tree entry's path
    std::wstring parameters;  // the parameters box
    bool parametersShown = false;  // kind 1: whether the built-in action has a parameter row
    int builtin = 0;          // kind 1: the built-in action's list index, 0..7
    bool wait = false;
    std::wstring delay;       // the delay box as typed
    bool appletSelected = false;  // kind 3: a row of the applet list is selected
    std::wstring appletName;  // kind 3: the selected row's applet
    std::wstring appletFile;
    int appletNumber = 0;
};

// The action text for a choice, exactly as the action parsers read it back:
// the fields of the chosen kind, composed by the action format.
std::wstring ComposeAction(const ActionChoice& choice);

// Shows the dialog over `owner` for `action` (may be empty). On Ok the text
// is replaced by the composed action and true returned; on Cancel it stays.
// The `Run` folder of `status` follows the "..." button's choice.
bool EditAction(HWND owner, TStatus& status, std::wstring& action);
// Makes the kept dialog's window ahead of its first opening, hidden (the
// editor does it at idle, once the applet list is there without waiting),
// and shows and paints it once off the screen without the activation;
// nothing when it is made already.
void MakeActionDialogAhead(HWND owner, TStatus& status);

// The built-in actions' names, texts 63 to 70, for list index 0..7; the
// item editor names its rows and captions with them.
std::wstring BuiltinActionName(int index);
