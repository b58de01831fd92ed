// Core calls of the device that desktop Windows lacks, as the launcher uses
// them. The stand-in here carries each out as far as the desktop allows.
#pragma once

#include <windows.h>

#include <stdint.h>

// The device's power status: 24 bytes.
typedef struct SYSTEM_POWER_STATUS_EX {
    BYTE ACLineStatus;          // 0 offline, 1 online (external power), 255 unknown
    BYTE BatteryFlag;
    BYTE BatteryLifePercent;    // 0..100, 255 unknown
    BYTE Reserved1;
    DWORD BatteryLifeTime;      // seconds, 0xFFFFFFFF unknown
    DWORD BatteryFullLifeTime;
    BYTE Reserved2;
    BYTE BackupBatteryFlag;
    BYTE BackupBatteryLifePercent;
    BYTE Reserved3;
    DWORD BackupBatteryLifeTime;
    DWORD BackupBatteryFullLifeTime;
} SYSTEM_POWER_STATUS_EX, *PSYSTEM_POWER_STATUS_EX;

#ifdef __cplusplus
extern "C" {
#endif
BOOL WINAPI GetSystemPowerStatusEx(PSYSTEM_POWER_STATUS_EX status, BOOL update);
#ifdef __cplusplus
}
#endif
