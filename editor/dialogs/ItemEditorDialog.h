// The item editor: one shortcut's picture (from an image file, a program's
// or library's icon, or a meter file), its picture and shortcut sizes, its
// caption and its list of actions, changed only when the user confirms.
#pragma once

#include "Dib.h"

#include <windows.h>

#include <string>

struct Item;
struct Params;
struct TStatus;

// The dialog's window class, named after its form "ItemEditorForm".
constexpr const wchar_t* kItemEditorDialogClass = L"qopItemEditorForm";

// Control IDs. The labels, the " X " between two sizes and the picture's
// preview are painted by the dialog, not windows: their IDs name their cells.
enum ItemEditorControl : int {
    kItemPreview = 500,
    kItemTextSizeLabel = 501,
    kItemEditIconW = 502,
    kItemTextIconTimes = 504,
    kItemEditIconH = 505,
    kItemButtonBrowse = 507,
    kItemButtonRemove = 508,
    kItemTextCaptionLabel = 509,
    kItemEditCaption = 510,
    kItemTextShortcutLabel = 511,
    kItemEditBtnW = 512,
    kItemTextBtnTimes = 514,
    kItemEditBtnH = 515,
    kItemListActions = 517,
    kItemToolBar = 518,
    kItemUpDownRows = 519,
};
// The tool bar's commands.
enum ItemEditorCommand : int { kItemCmdAdd = 530, kItemCmdDelete = 531, kItemCmdEdit = 532 };

// Edits `item`; `params` gives the item half of the launcher's parameters
// (only whether captions are shown is used). True and the item updated on
// Ok; false and the item unchanged on Cancel or for no item. The settings
// ImageSC, IcoW/IcoH and BtnW/BtnH of `status` change as the dialog is used.
bool EditItem(HWND owner, TStatus& status, Item* item, const Params& params);
// Makes the kept dialog's window ahead of its first opening, hidden (the
// editor does it at idle); nothing when it is made already.
void MakeItemEditorAhead(HWND owner, TStatus& status, const Params& params);

// What the item editor holds of the item while it is open, as far as an
// added or changed action can fill it in.
struct ItemDraft {
    const DIB* picture = nullptr;  // the dialog's picture, owned by the dialog; none yet
    std::wstring caption;       // the caption box
    bool fillCaption = false;   // item captions are shown
    int pictureWidth = 32;      // the picture size fields as stored
    int pictureHeight = 32;
};
// What an action gives the item it is added to.
struct ActionEffect {
    bool accepted = false;      // the action may go into the list
    DIB* picture = nullptr;     // a new picture for an item without one; the caller owns it
    bool setCaption = false;    // the caption box becomes `caption`
    std::wstring caption;
};
// Decides whether the action text is accepted for the list and what it
// fills in: a program's or shortcut's picture from its file, a caption from
// the file name, the built-in action's name or the applet's name, an
// applet's picture from the applet cache.
ActionEffect ApplyActionToItem(const std::wstring& action, const ItemDraft& draft);
