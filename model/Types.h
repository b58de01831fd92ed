// Basic types shared by every record of the launcher model.
#pragma once

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

// Every function the plug-in library exports has C linkage; the .def file
// gives the undecorated names.
#ifdef __cplusplus
#define QOP_API extern "C"
#else
#define QOP_API
#endif

// The records the library and its callers share lie as the device's 32-bit
// build lays them out (and, in this 64-bit build, as the same fields with
// 8-byte pointers and handles do): a change to one fails to compile.
#define QOP_FIELD_AT(record, field, device, wide)                                      \
    static_assert(offsetof(record, field) == (sizeof(void*) == 4 ? (device) : (wide)), \
                  #record "." #field " is no longer where the device has it")
#define QOP_RECORD_SIZE(record, device, wide)                                 \
    static_assert(sizeof(record) == (sizeof(void*) == 4 ? (device) : (wide)), \
                  #record " is no longer the device's size")

// 32 bits: bit 31 clear is a colour reference 0x00BBGGRR, bit 31 set is a
// system colour index in the low 31 bits.
typedef uint32_t ColorValue;

#define COLORVALUE_SYSTEM_BIT 0x80000000u

// A fill: colour bytes in blue, green, red order, then the transparency
// (0 paints the colour opaque, 255 leaves the background as it is).
typedef struct FillColor {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t transparency;
} FillColor;
