// The journey probe's commands that look at the screen: pictures taken once
// a change has come and ended, pictures compared, and the groups of an open
// pop-up menu. Each waits 30 s at most and returns the probe's exit code.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <vector>

// Waits until `changeArea` differs from each earlier picture (none: at
// once), then until two pictures of the screen 100 ms apart agree on
// `area`, and saves the last as `path`.
int Shot(const wchar_t* path, const RECT& area, const RECT& changeArea, const std::vector<const wchar_t*>& earlier);

// Prints how many pixels of `area` differ between two pictures.
int Differ(const wchar_t* first, const wchar_t* second, const RECT& area);

// Prints how many pixels of `area` in the picture have the colour `rgb`
// (0xRRGGBB).
int CountColour(const wchar_t* path, const RECT& area, uint32_t rgb);

// Waits for an open pop-up menu that shows `groups` groups of items (the
// runs between separator lines) and has stopped changing, prints each
// group's rectangle, and saves that picture of the screen as `screenPath`
// when one is given.
int Menu(int groups, const wchar_t* screenPath);
