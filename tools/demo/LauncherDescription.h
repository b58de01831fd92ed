// The text description of a launcher that qopMakeDemo turns into launcher
// files: its look, its tabs and, in each tab, its shortcuts and meters in
// the order they are placed.
//
// UTF-8 text, one statement a line; blank lines and lines starting with "#"
// are comments. Fields after the keyword are separated by "|":
//
//   look NAME|VALUE[|VALUE]   one launcher parameter (LauncherLook.h)
//   tab CAPTION|GLYPH|#RRGGBB[|hidden]
//   shortcut CAPTION|GLYPH|PROGRAM|#RRGGBB|#RRGGBB
//   meter FILE.mlm
//
// A shortcut starts PROGRAM (a file of the system or Windows folder) and
// shows its icon, or GLYPH on a tile shaded between the two colours when the
// program has none. A tab shows GLYPH on a tile of its colour; "hidden"
// keeps it in the editor only. A meter names a file of the meter set that
// fits the screen. Shortcuts and meters belong to the tab above them.
//
// A line that breaks a rule is skipped and reported; the rest of the
// description stays good.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <windows.h>

#include <string>
#include <vector>

struct DescribedItem {
    bool meter = false;
    std::wstring caption;  // a meter's file name
    std::wstring glyph;
    std::wstring program;
    COLORREF top = 0, bottom = 0;
};

struct DescribedTab {
    std::wstring caption;
    std::wstring glyph;
    COLORREF colour = 0;
    bool hidden = false;
    std::vector<DescribedItem> items;
};

// One "look" line as written: the parameter's name and its values, checked
// when they are applied (LauncherLook.h).
struct DescribedLook {
    std::wstring name;
    std::vector<std::wstring> values;
    size_t line = 0;  // 1-based, for messages
};

struct LauncherDescription {
    std::vector<DescribedLook> looks;
    std::vector<DescribedTab> tabs;
    std::vector<std::wstring> complaints;  // "line N: why", one per skipped line
};

// Limits that keep a damaged description from costing without bound; the
// counts are those a launcher file can hold.
constexpr size_t kMaxDescriptionBytes = 1 << 20;
constexpr size_t kMaxDescriptionTabs = 255;
constexpr size_t kMaxDescriptionItems = 255;
constexpr size_t kMaxDescriptionField = 260;

// "#RRGGBB" as a colour reference; false for anything else.
bool ParseColour(const std::wstring& text, COLORREF* colour);

LauncherDescription ParseLauncherDescription(const uint8_t* bytes, size_t size);

// False when the file cannot be read or is larger than kMaxDescriptionBytes.
bool ReadLauncherDescription(const std::wstring& path, LauncherDescription* description);
