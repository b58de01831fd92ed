// The launcher parameters a description's "look" lines set, at the density
// the launcher is made for.
//
//   number   look tabFlags|7                 a flag byte, 0 to 255
//   pixels   look tabWidth|33                pixels at 96 dpi, times the scale
//   colour   look tabTextColor|#DCDCDC
//   fill     look itemFillPressed|#FFFFFF|144   colour and transparency 0-255
//   points   look itemFontSize|7             a font size in points
//   font     look tabFontName|Tahoma
#pragma once

#include "LauncherDescription.h"
#include "Records.h"

#include <string>

// Sets the launcher's sizes to their 96-dpi values times `scale`, whatever
// the density of the screen the tool runs on.
void ApplyPixelDefaults(Params* params, int32_t scale);

// Sets one parameter; false with the reason when the name is unknown or a
// value does not fit.
bool ApplyLook(Params* params, const DescribedLook& look, int32_t scale, std::wstring* why);
