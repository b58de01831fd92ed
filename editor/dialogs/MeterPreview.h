// How the meter editor shows one level picture: the picture over the window
// colour, the external-power overlay over it, the text the meter would
// print with the live value, and a frame. Drawing needs no window: it goes
// into a 24-bit work picture of the button's size.
#pragma once

#include "FontDialog.h"

#include "Dib.h"

#include <windows.h>

#include <string>

// Display choices, in the order of their list.
enum MeterDisplay : int { kMeterShowNothing = 0, kMeterShowValue = 1, kMeterShowPercent = 2 };
// Alignment choices, in the order of their list.
enum MeterAlignment : int { kMeterAlignLeft = 0, kMeterAlignCenter = 1, kMeterAlignRight = 2 };

// The kind list's entry for the device's own storage.
constexpr const wchar_t* kMeterInternalCard = L"Internal Card";

// The settings of the meter being edited, apart from its pictures and size.
struct MeterSettings {
    int kind = -1;              // 0..3, -1 when no kind entry is selected
    std::wstring card;          // kind 3: the entry's text, a card's name or kMeterInternalCard
    int display = kMeterShowNothing;
    bool remainder = false;
    int alignment = kMeterAlignLeft;
    int margins[4] = {};        // left, top, right, bottom, in picture pixels
    bool overlay = false;       // the overlay check button is down
    FontChoice font;            // face, pixel height, style, text colour; extraColour is the shadow
};

// The storage path MeterValue measures for these settings: the card's name
// for kind 3, none for the device's own storage and for other kinds.
const wchar_t* MeterMeasuredPath(const MeterSettings& settings);

// The text printed on the pictures that show one, measured now; empty when
// the display is "Don't show", no kind is chosen or the value is unknown.
std::wstring MeterPreviewText(const MeterSettings& settings);

// Whether picture `index` carries the text: the display is not "Don't show"
// and the meter is a memory meter or the picture is not the first one (the
// first is the overlay of batteries and the unknown picture of storage).
bool PreviewShowsText(const MeterSettings& settings, int index);

// Whether the first picture is drawn over picture `index`.
bool PreviewShowsOverlay(const MeterSettings& settings, int index);

// The colour a stored colour value draws in: a colour reference as it is,
// a system colour index as the system's colour now, "Sys" as its low bits.
COLORREF MeterDrawColour(uint32_t value);

// The font of the text: the face, pixel height and style of the settings;
// the caller deletes it.
HFONT MakeMeterPreviewFont(const FontChoice& font);

// What one picture button shows, drawn into `work` (24 bits, the button's
// size): `picture` and, when asked for, `overlay` stretched to it; `text`
// (already measured) in `font` inside the margins with a focus rectangle
// around them, first in the shadow colour, then one pixel up and to the
// left in the text colour; and a frame, `frameWidth` pixels wide, in the
// highlight colour for the selected picture and in the shadow colour else.
void DrawMeterPreview(DIB* work, const DIB* picture, const DIB* overlay, const std::wstring& text, HFONT font,
                      const MeterSettings& settings, bool selected, int frameWidth);
