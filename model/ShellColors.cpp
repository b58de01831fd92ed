/*
 * Reads the device's colour table from the registry and turns its entries into plain colours.
 * LoadSysColors takes the "SHColor" value as the base table, lets ReadSingleEntries override parts
 * of it, and hands the allocated table to the caller. Lookups go through GetShellColor, which
 * checks the index and resolves system colour indexes at that moment, so the table itself keeps
 * them unresolved.
 */
#include "ShellColors.h"

#include <stdlib.h>
#include <wchar.h>

ColorValue ResolveColor(ColorValue value) {
    if (!(value & COLORVALUE_SYSTEM_BIT)) return value;
    // The marker bit is cleared to leave the index: 0x80000005 asks for system colour 5.
    return GetSysColor((int)(value & ~COLORVALUE_SYSTEM_BIT));
}

ColorValue GetShellColor(const ColorValue* table, int32_t count, int32_t index) {
    // Without a table, or outside it, the answer is 0, which is black.
    if (!table || index < 0 || index >= count) return 0;
    return ResolveColor(table[index]);
}

// Sets only the three colour bytes; the fill keeps its own transparency. `fill` may be null when
// just the colour is wanted.
ColorValue ThemeFill(const ColorValue* table, int32_t count, int32_t index, FillColor* fill) {
    ColorValue color = GetShellColor(table, count, index);
    if (fill) {
        fill->red = GetRValue(color);
        fill->green = GetGValue(color);
        fill->blue = GetBValue(color);
    }
    return color;
}

// Values named by an entry's number ("33", "34", ...) override single
// entries of "SHColor".
static void ReadSingleEntries(HKEY key, int32_t count, ColorValue* table) {
    DWORD longestName = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS ||
        longestName == 0) {
        return;
    }
    // The reported length leaves out the terminating zero.
    const DWORD nameCapacity = longestName + 1;
    wchar_t* name = (wchar_t*)malloc(nameCapacity * sizeof(wchar_t));
    for (DWORD i = 0;; i++) {
        // Both sizes are set again on each round because RegEnumValueW overwrites them with the
        // actual lengths.
        DWORD nameLength = nameCapacity;
        uint8_t data[4];
        DWORD dataSize = sizeof(data);
        LONG result = RegEnumValueW(key, i, name, &nameLength, nullptr, nullptr, data, &dataSize);
        if (result == ERROR_NO_MORE_ITEMS) break;
        // A value too long for four bytes, or a name that no longer fits, is
        // passed over; enumeration goes on with the next one.
        if (result != ERROR_SUCCESS || dataSize != sizeof(data)) continue;
        // A name that doesn't start with a number, such as "SHColor" itself, gives 0 and is
        // skipped; entry 0 therefore can't be overridden.
        long entry = wcstol(name, nullptr, 10);
        if (entry > 0 && entry < count) {
            // The lowest byte comes first: 11 22 33 00 in hexadecimal becomes 0x00332211.
            table[entry] = (ColorValue)data[0] | (ColorValue)data[1] << 8 | (ColorValue)data[2] << 16 |
                           (ColorValue)data[3] << 24;
        }
    }
    free(name);
}

LONG LoadSysColors(int32_t* count, ColorValue** table) {
    if (!count || !table) return ERROR_INVALID_PARAMETER;
    *count = 0;
    *table = nullptr;
    HKEY key;
    LONG result = RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Color", 0, KEY_READ, &key);
    if (result != ERROR_SUCCESS) return result;
    // The value's size comes from the registry: it is bounded so that a
    // damaged value cannot ask for an absurd table.
    const DWORD maxSize = 4 * 4096;
    DWORD size = 0;
    if (RegQueryValueExW(key, L"SHColor", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS && size > 4 &&
        size <= maxSize) {
        int32_t entries = (int32_t)(size / 4);
        // One spare entry makes room for a size that isn't a multiple of four: 10 bytes give 2
        // entries and a 12-byte buffer, so the whole value can still be read.
        ColorValue* colors = (ColorValue*)calloc((size_t)entries + 1, sizeof(ColorValue));
        DWORD readSize = (DWORD)((entries + 1) * sizeof(ColorValue));
        if (RegQueryValueExW(key, L"SHColor", nullptr, nullptr, (BYTE*)colors, &readSize) == ERROR_SUCCESS) {
            *count = entries;
            *table = colors;
        } else {
            free(colors);
        }
    }
    // Single entries need a base table to go into; without one the count stays 0 and the table
    // null.
    if (*table) ReadSingleEntries(key, *count, *table);
    return RegCloseKey(key);
}
