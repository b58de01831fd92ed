// Core calls of the device that desktop Windows lacks, as the launcher uses
// them. The stand-in here carries each out as far as the desktop allows.
#pragma once

#include <windows.h>

#include <stddef.h>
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

// Power-off key and the silent key flag of the device.
#define VK_OFF 0xDF
#define KEYEVENTF_SILENT 0x0004

// Video power through the display driver's escape.
#define SETPOWERMANAGEMENT 6147
#define GETPOWERMANAGEMENT 6148
enum { VideoPowerOn = 1, VideoPowerStandBy = 2, VideoPowerSuspend = 3, VideoPowerOff = 4 };
typedef struct VIDEO_POWER_MANAGEMENT {
    ULONG Length;  // 12
    ULONG DPMSVersion;
    ULONG PowerState;
} VIDEO_POWER_MANAGEMENT;

#define IOCTL_HAL_REBOOT 0x0101003C

// The device's display mode record: 192 bytes, orientation last. Its field
// flag and orientation numbers differ from the desktop's (270 degrees is 4
// here, 3 there), hence the CE_ prefix.
#define CE_DM_DISPLAYORIENTATION 0x00800000
#define CE_DMDO_0 0
#define CE_DMDO_90 1
#define CE_DMDO_180 2
#define CE_DMDO_270 4
typedef struct CE_DEVMODEW {
    WCHAR dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength;
    short dmPaperWidth;
    short dmScale;
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality;
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    WCHAR dmFormName[32];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmDisplayOrientation;
} CE_DEVMODEW;

#ifdef __cplusplus
static_assert(sizeof(CE_DEVMODEW) == 192, "the device's DEVMODEW is 192 bytes");
static_assert(offsetof(CE_DEVMODEW, dmDisplayOrientation) == 188, "the device's DEVMODEW ends in its orientation");
#endif

// The device calls whose desktop namesakes mean something else are named
// with a Ce prefix. On this platform each records the emulated device's state
// under EMULATOR_KEY\Device: PowerState (0 after a power-off), PowerOffCount,
// VideoPower (1 on, 4 off), RebootCount, Orientation (CE_DMDO_*).
#ifdef __cplusplus
extern "C" {
#endif
void WINAPI CeKeybdEvent(BYTE virtualKey, BYTE scanCode, DWORD flags, ULONG_PTR extraInfo);
int WINAPI CeExtEscape(HDC dc, int escape, int inputSize, LPCSTR input, int outputSize, LPSTR output);
BOOL WINAPI KernelIoControl(DWORD code, LPVOID input, DWORD inputSize, LPVOID output, DWORD outputSize,
                            LPDWORD returned);
LONG WINAPI CeChangeDisplaySettingsEx(LPCWSTR deviceName, CE_DEVMODEW* mode, HWND window, DWORD flags,
                                      LPVOID parameter);
#ifdef __cplusplus
}
#endif

// Storage cards. The device lists its cards by their folder names below the
// root; a card without a name is the device's own storage. The search is
// closed with the kernel's FindClose, as any other find handle.
// On this platform the emulated device's cards are the REG_SZ values of
// EMULATOR_KEY\StorageCards (any value names, the data is the card's name),
// each listed while its folder exists below the root of the system drive;
// the empty name is the root itself.
#ifdef __cplusplus
extern "C" {
#endif
HANDLE WINAPI FindFirstFlashCard(LPWIN32_FIND_DATAW findData);
BOOL WINAPI FindNextFlashCard(HANDLE search, LPWIN32_FIND_DATAW findData);
#ifdef __cplusplus
}
#endif
