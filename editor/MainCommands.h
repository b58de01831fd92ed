// The commands of the main window: its menus, soft keys and tool panel send
// them as WM_COMMAND identifiers.
#pragma once

#include <windows.h>

enum MainCommand : UINT {
    kCmdExit = 100,
    kCmdAbout,
    kCmdOptions,
    kCmdSave,
    kCmdMetersEditor,
    kCmdHideSoftKeys,
    kCmdPatch,
    kCmdInstall,
    kCmdApply,
    kCmdFloatPanel,
    kCmdItemAdd,
    kCmdItemDelete,
    kCmdItemEdit,
    kCmdItemParameters,
    kCmdTabAdd,
    kCmdTabDelete,
    kCmdTabEdit,
    kCmdTabParameters,
};
