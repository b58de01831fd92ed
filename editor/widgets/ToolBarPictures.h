// The pictures of the editor's small tool bars, taken from the common
// controls' standard sets and enlarged to the screen's density.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <initializer_list>

// One picture of a standard set: the set (IDB_STD_SMALL_COLOR or
// IDB_VIEW_SMALL_COLOR) and the picture's index in it (STD_FILENEW,
// VIEW_LARGEICONS, ...).
struct ToolBarPicture {
    int set;
    int index;
};

// Gives the tool bar a new image list of `pictures`, in order, at side x
// side pixels, and returns it (the caller destroys it once the tool bar is
// gone). The sets are loaded through the tool bar, so that without a list
// (null: the sets could not be loaded) its buttons can still name the
// standard set's pictures by their indices. A picture the system does not
// have is replaced by the application icon, so that the later ones keep
// their places.
HIMAGELIST SetToolBarPictures(HWND toolBar, int side, std::initializer_list<ToolBarPicture> pictures);
