// The colour list: a drop-down control whose face shows the chosen entry (a
// colour swatch and its name) and whose open list is a list view of every
// entry with its swatch. Entries: optionally "Sys" (the colour follows the
// shell's theme), the sixteen named colours, and "Custom...", which holds the
// last colour chosen in the device's colour dialog (CeChooseColorW).
//
// Setting a colour selects the first named entry with exactly that value;
// any other value goes into "Custom...". Picking "Custom..." opens the
// colour dialog with the entry's value; its choice is set by the same rule.
// A change made by the user is reported to the parent as WM_COMMAND with the
// control's ID and CBN_SELCHANGE.
#pragma once

#include "BoundWindow.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The value of "Sys"; every value above 0xFFFFFF reads as "Sys".
constexpr uint32_t kSysColour = 0x1000000;

struct ColourEntry {
    std::wstring name;
    uint32_t value;
};

// The entries of a list, in order: "Sys" first when asked for, the sixteen
// named colours, "Custom..." last with the value 0.
std::vector<ColourEntry> ColourListEntries(bool withSys);

class ColourDropDown;

class ColourList {
  public:
    static constexpr const wchar_t* kClassName = L"qopColourList";
    static constexpr WORD kChanged = CBN_SELCHANGE;

    ColourList();
    ColourList(const ColourList&) = delete;
    ColourList& operator=(const ColourList&) = delete;
    ~ColourList();

    // A visible child of `parent` with the given ID at `rect`.
    bool Create(HWND parent, int id, const RECT& rect, bool withSys);
    HWND hwnd() const { return hwnd_; }

    void SetColour(uint32_t value);
    // The selected entry's value (kSysColour for "Sys").
    uint32_t Colour() const;
    bool IsSys() const { return Colour() > 0xFFFFFF; }
    int Selected() const { return selected_; }
    const std::vector<ColourEntry>& entries() const { return entries_; }

    // What the user does by picking entry `index` in the open list: selects
    // it, or for "Custom..." asks the colour dialog first. Reports a change.
    void Pick(int index);

    // The open list: shown under the face, or above it when there is more
    // room there, within the dialog's client area above its soft-key bar;
    // null until first opened.
    void OpenList();
    void CloseList();
    bool ListOpen() const;
    HWND ListView() const;

  private:
    template <typename> friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM);
    friend class ColourDropDown;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnPaint();
    void OnKeyDown(UINT key);
    void Select(int index, bool notify);
    void Notify();
    int CustomIndex() const { return static_cast<int>(entries_.size()) - 1; }

    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;  // given by WM_SETFONT, not owned
    std::vector<ColourEntry> entries_;
    int selected_ = 0;
    bool closedByFacePress_ = false;  // the open list went because the face was pressed
    std::unique_ptr<ColourDropDown> dropDown_;
};

// Paints the swatch of `value` into `rect`: the colour framed in grey, or
// for "Sys" a hatched swatch, since its colour comes from the theme.
void PaintColourSwatch(HDC dc, const RECT& rect, uint32_t value);
