// The live values meters show: measuring them and their short texts.
#pragma once

#include "Types.h"

// Kinds of meter.
enum MeterKind : int32_t {
    METER_MAIN_BATTERY = 0,
    METER_BACKUP_BATTERY = 1,
    METER_MEMORY = 2,
    METER_STORAGE = 3,
};

// A percent of 255 is unknown; -p is level p on external power (batteries).
#define METER_PERCENT_UNKNOWN 255
// A battery value whose level is known but whose time is not.
#define METER_BATTERY_VALUE_UNKNOWN ((int64_t)0x00000000FFFFFFFFll)
// The storage path that names the device's own storage.
#define METER_INTERNAL_STORAGE L"Internal Card"

// Measures one kind of value. With `remainder` the free or left part is
// reported, else the used part. Batteries give a percent and an unknown
// value; memory and storage a percent and a byte count. A failing reading
// leaves the percent unknown (and a storage value -1); an unknown kind
// writes nothing. `path` names the storage card measured by kind 3; null,
// empty or METER_INTERNAL_STORAGE measure the device's own storage.
QOP_API void MeterValue(int32_t* percent, int64_t* value, int32_t kind, int32_t remainder, const wchar_t* path);

// The short text of a value ("80%", "2H", "1.5Gb"), or null when there is
// nothing to show. The result comes from malloc; the caller frees it.
QOP_API wchar_t* MeterValue2Str(int32_t kind, int32_t percentFlag, int64_t value);
