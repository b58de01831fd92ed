// The action dialog's list of Control Panel applets: a report list without
// a header, one row per entry of the applet list with its picture drawn
// over the list's background, one column as wide as the list.
#pragma once

#include "DialogScale.h"

#include <windows.h>
#include <commctrl.h>

struct AppletEntry;

class AppletListView {
  public:
    AppletListView() = default;
    AppletListView(const AppletListView&) = delete;
    AppletListView& operator=(const AppletListView&) = delete;
    // The image list outlives the list view that borrows it: the owner
    // destroys its window first.
    ~AppletListView();

    // Makes the list (ID `id`) hidden inside `parent`, with the font
    // `font`; false when the system refuses it.
    bool Create(HWND parent, int id, HFONT font);
    // The rows again when the applet list was read anew since they were
    // made, or when `scale` asks for pictures of another size.
    void Refill(const DisplayScale& scale);
    // Selects the row of a cache entry and shows it; none for no entry.
    void Select(const AppletEntry* entry);
    // The selected row's cache entry, null for none.
    const AppletEntry* Selected() const;
    // The one column as wide as the list's inside.
    void FitColumn() const;

    HWND hwnd() const { return list_; }

  private:
    void ComposePictures(int width, int height, COLORREF background);

    HWND list_ = nullptr;
    // The pictures, composed once per applet list and size and lent to the
    // list.
    HIMAGELIST images_ = nullptr;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    size_t imageCount_ = 0;
    COLORREF imageBackground_ = CLR_NONE;
    unsigned imageGeneration_ = 0;  // the applet list the pictures were made from
    unsigned rowsGeneration_ = 0;   // the applet list the rows were made from
    bool rowsMade_ = false;
};
