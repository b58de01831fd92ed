// The small marks of the LED meter pictures, drawn in the band above the
// text: what the meter measures, and the lightning of external power.
#pragma once

#include "LedCanvas.h"

#include <stdint.h>

namespace led {

// The band the marks use, on the 32-pixel grid: rows 0 to 7.
const float kMarkBandBottom = 7.0f;

// The mark of a meter kind (0 main battery, 1 backup battery, 2 memory,
// 3 storage) at the band's left; `unit` is pixels per grid step.
void DrawKindMark(Canvas& canvas, int32_t kind, float unit);

// The lightning of external power, in the band right of the kind mark.
void DrawChargingMark(Canvas& canvas, float unit);

} // namespace led
