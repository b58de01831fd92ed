#include "MeterValues.h"

#include "ce.h"

#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

void MeasureBattery(int32_t* percent, int64_t* value, int32_t kind, int32_t remainder) {
    *percent = METER_PERCENT_UNKNOWN;
    SYSTEM_POWER_STATUS_EX status;
    memset(&status, 0, sizeof(status));
    if (!GetSystemPowerStatusEx(&status, FALSE)) return;
    const int32_t level = kind == METER_MAIN_BATTERY ? status.BatteryLifePercent : status.BackupBatteryLifePercent;
    int32_t shown = remainder ? level : 100 - level;
    if (status.ACLineStatus == AC_LINE_ONLINE) shown = -shown;
    *percent = level > 100 ? METER_PERCENT_UNKNOWN : shown;
    // A battery meter reports its level only; the battery times are not
    // passed on, so its value is always unknown.
    *value = METER_BATTERY_VALUE_UNKNOWN;
}

void MeasureMemory(int32_t* percent, int64_t* value, int32_t remainder) {
    MEMORYSTATUS status;
    memset(&status, 0, sizeof(status));
    status.dwLength = sizeof(status);
    GlobalMemoryStatus(&status);
    const int32_t load = (int32_t)status.dwMemoryLoad;
    if (remainder) {
        *percent = 100 - load;
        *value = (int64_t)status.dwAvailPhys;
    } else {
        *percent = load;
        const SIZE_T used = status.dwTotalPhys > status.dwAvailPhys ? status.dwTotalPhys - status.dwAvailPhys : 0;
        *value = (int64_t)used;
    }
}

bool IsExistingFolder(const wchar_t* path) {
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A device has no current folder: a path without a drive and without a
// leading separator, such as a card's bare name "Storage Card", is taken
// from the root. The device's root "\" is the root of the system drive here,
// where the storage-card stand-in keeps its card folders; a plain "\" would
// name the root of whatever drive the current folder is on.
bool IsRelativePath(const wchar_t* path) {
    if (path[0] == L'\\' || path[0] == L'/') return false;
    return !(path[0] && path[1] == L':');
}

// The path below the device's root in `out`; false when it does not fit.
bool FromDeviceRoot(const wchar_t* path, wchar_t* out, size_t outSize) {
    wchar_t windows[MAX_PATH];
    const UINT windowsLength = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    const wchar_t drive = windowsLength >= 2 && windowsLength < MAX_PATH && windows[1] == L':' ? windows[0] : L'C';
    const size_t length = wcslen(path);
    if (outSize < 4 || length > outSize - 4) return false;
    out[0] = drive;
    out[1] = L':';
    out[2] = L'\\';
    memcpy(out + 3, path, (length + 1) * sizeof(wchar_t));
    return true;
}

// The storage measurement does not depend on the main battery: on a device
// whose battery level is unknown (every desktop host) the storage meter
// would otherwise never show anything.
void MeasureStorage(int32_t* percent, int64_t* value, int32_t remainder, const wchar_t* path) {
    *percent = METER_PERCENT_UNKNOWN;
    *value = -1;
    if (path && (!*path || wcscmp(path, METER_INTERNAL_STORAGE) == 0)) path = nullptr;
    wchar_t resolved[MAX_PATH];
    if (path && IsRelativePath(path)) {
        // Too long a name names no folder: unknown, as a removed card.
        if (!FromDeviceRoot(path, resolved, MAX_PATH)) return;
        path = resolved;
    }
    // A card that has been taken out leaves no folder behind.
    if (path && !IsExistingFolder(path)) return;
    ULARGE_INTEGER available, total, totalFree;
    if (!GetDiskFreeSpaceExW(path, &available, &total, &totalFree) || total.QuadPart == 0) return;
    // A file system may report more free bytes than it holds; such figures
    // are taken as full rather than as a share above 100 %.
    const uint64_t freeBytes = totalFree.QuadPart < total.QuadPart ? totalFree.QuadPart : total.QuadPart;
    // In 64 bits: beyond 184 PB the bytes are first taken in hundredths of the total.
    const uint64_t share = freeBytes <= UINT64_MAX / 100 ? freeBytes * 100 / total.QuadPart
                                                         : freeBytes / (total.QuadPart / 100);
    const int32_t freeShare = (int32_t)share;
    if (remainder) {
        *percent = freeShare;
        *value = (int64_t)freeBytes;
    } else {
        *percent = 100 - freeShare;
        *value = (int64_t)(total.QuadPart - freeBytes);
    }
}

wchar_t* CopyText(const char* text) {
    const size_t length = strlen(text);
    wchar_t* copy = (wchar_t*)malloc((length + 1) * sizeof(wchar_t));
    if (!copy) return nullptr;
    for (size_t i = 0; i <= length; i++) copy[i] = (wchar_t)(unsigned char)text[i];
    return copy;
}

// |value| without overflow for the most negative value.
uint64_t Magnitude(int64_t value) {
    return value < 0 ? 0 - (uint64_t)value : (uint64_t)value;
}

wchar_t* PercentText(int64_t value) {
    if ((int32_t)(value >> 32) > 0) return nullptr;
    const uint64_t level = Magnitude(value);
    if (level > 100) return nullptr;
    char text[8];
    snprintf(text, sizeof(text), "%u%%", (unsigned)level);
    return CopyText(text);
}

wchar_t* BatteryTimeText(int64_t seconds) {
    if (seconds == METER_BATTERY_VALUE_UNKNOWN) return nullptr;
    const uint64_t minutes = Magnitude(seconds) / 60;
    if (minutes == 0) return nullptr;
    char text[32];
    if (minutes <= 60) {
        snprintf(text, sizeof(text), "%" PRIu64 "M", minutes);
    } else {
        snprintf(text, sizeof(text), "%" PRIu64 "H", minutes / 60);
    }
    return CopyText(text);
}

// The amount with one decimal in the first unit, from the largest down, in
// which it is at least 0.1: 100 bytes read as 100.0b, 103 bytes as 0.1Kb,
// 1.5 x 2^30 bytes as 1.5Gb. The choice is made on the amount itself, not on
// its printed form, which already reads 0.1 at 0.05 of a unit.
wchar_t* BytesText(int64_t bytes) {
    if (bytes < 0) return nullptr;
    static const struct {
        double scale;
        const char* unit;
    } kUnits[] = {
        {1.0 / 1099511627776.0, "Tb"}, // 2^-40
        {1.0 / 1073741824.0, "Gb"},    // 2^-30
        {1.0 / 1048576.0, "Mb"},       // 2^-20
        {1.0 / 1024.0, "Kb"},          // 2^-10
        {1.0, "b"},
    };
    const double amount = (double)bytes;
    size_t u = 0;
    while (u + 1 < sizeof(kUnits) / sizeof(kUnits[0]) && amount * kUnits[u].scale < 0.1) u++;
    char text[64];
    snprintf(text, sizeof(text), "%.1f%s", amount * kUnits[u].scale, kUnits[u].unit);
    return CopyText(text);
}

} // namespace

void MeterValue(int32_t* percent, int64_t* value, int32_t kind, int32_t remainder, const wchar_t* path) {
    if (!percent || !value) return;
    switch (kind) {
    case METER_MAIN_BATTERY:
    case METER_BACKUP_BATTERY: MeasureBattery(percent, value, kind, remainder); break;
    case METER_MEMORY: MeasureMemory(percent, value, remainder); break;
    case METER_STORAGE: MeasureStorage(percent, value, remainder, path); break;
    default: break;
    }
}

wchar_t* MeterValue2Str(int32_t kind, int32_t percentFlag, int64_t value) {
    if (percentFlag) return PercentText(value);
    switch (kind) {
    case METER_MAIN_BATTERY:
    case METER_BACKUP_BATTERY: return BatteryTimeText(value);
    case METER_MEMORY:
    case METER_STORAGE: return BytesText(value);
    default: return nullptr;
    }
}
