// The shell colour table that lets launcher colours follow the device's
// colour scheme.
#pragma once

#include "Types.h"

QOP_API LONG LoadSysColors(int32_t* count, ColorValue** table);
QOP_API ColorValue GetShellColor(const ColorValue* table, int32_t count, int32_t index);

// Internal to the library.
ColorValue ResolveColor(ColorValue value);
ColorValue ThemeFill(const ColorValue* table, int32_t count, int32_t index, FillColor* fill);
