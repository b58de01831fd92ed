// Building the picture of a meter item from the meter's current reading.
#pragma once

#include "Records.h"

// Measures the item's meter and, when the reading differs from the last one
// (or the item has no picture yet), rebuilds Item.icon: the level picture,
// with the overlay and the text composed onto it. The meter is read from the
// file Item.caption names on first use; a file that cannot be read turns
// the item into an empty item in the Today view (the editor keeps it a meter
// and tries again).
// Returns 1 when the picture was rebuilt or dropped, or the item stopped
// being a meter; 0 when nothing changed or the item is not a meter.
int32_t UpdateMeterItem(Item* item);
