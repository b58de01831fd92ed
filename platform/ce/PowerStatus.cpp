// The device's power status, taken from the host and overridable through
// EMULATOR_KEY\Power: these machines have no battery (the host reports
// external power, no battery and an unknown level), so tests and demos set
// the readings they need there.
#include "EmulatorSettings.h"
#include "ce.h"

#include <string.h>

namespace {

const wchar_t kPowerArea[] = L"Power";

// A stored value replaces a byte field, cut to the field's width as the
// device stores it.
void OverrideByte(const wchar_t* name, BYTE* field) {
    DWORD value = 0;
    if (ReadEmulatorDword(kPowerArea, name, &value)) *field = (BYTE)value;
}

void OverrideDword(const wchar_t* name, DWORD* field) {
    DWORD value = 0;
    if (ReadEmulatorDword(kPowerArea, name, &value)) *field = value;
}

// The host's readings; all unknown when the host cannot tell.
void HostReadings(SYSTEM_POWER_STATUS_EX* status) {
    SYSTEM_POWER_STATUS host;
    if (GetSystemPowerStatus(&host)) {
        status->ACLineStatus = host.ACLineStatus;
        status->BatteryFlag = host.BatteryFlag;
        status->BatteryLifePercent = host.BatteryLifePercent;
        status->BatteryLifeTime = host.BatteryLifeTime;
        status->BatteryFullLifeTime = host.BatteryFullLifeTime;
    } else {
        status->ACLineStatus = AC_LINE_UNKNOWN;
        status->BatteryFlag = BATTERY_FLAG_UNKNOWN;
        status->BatteryLifePercent = BATTERY_PERCENTAGE_UNKNOWN;
        status->BatteryLifeTime = BATTERY_LIFE_UNKNOWN;
        status->BatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
    }
    // Desktops have no backup battery.
    status->BackupBatteryFlag = BATTERY_FLAG_UNKNOWN;
    status->BackupBatteryLifePercent = BATTERY_PERCENTAGE_UNKNOWN;
    status->BackupBatteryLifeTime = BATTERY_LIFE_UNKNOWN;
    status->BackupBatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
}

} // namespace

// `update` asks the device to poll its battery driver rather than answer from
// its last reading; every call here reads afresh, so it changes nothing.
extern "C" BOOL WINAPI GetSystemPowerStatusEx(PSYSTEM_POWER_STATUS_EX status, BOOL update) {
    (void)update;
    if (!status) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD fail = 0;
    if (ReadEmulatorDword(kPowerArea, L"Fail", &fail) && fail != 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    SYSTEM_POWER_STATUS_EX readings;
    memset(&readings, 0, sizeof(readings));
    HostReadings(&readings);
    OverrideByte(L"ACLineStatus", &readings.ACLineStatus);
    OverrideByte(L"BatteryFlag", &readings.BatteryFlag);
    OverrideByte(L"BatteryLifePercent", &readings.BatteryLifePercent);
    OverrideDword(L"BatteryLifeTime", &readings.BatteryLifeTime);
    OverrideDword(L"BatteryFullLifeTime", &readings.BatteryFullLifeTime);
    OverrideByte(L"BackupBatteryFlag", &readings.BackupBatteryFlag);
    OverrideByte(L"BackupBatteryLifePercent", &readings.BackupBatteryLifePercent);
    OverrideDword(L"BackupBatteryLifeTime", &readings.BackupBatteryLifeTime);
    OverrideDword(L"BackupBatteryFullLifeTime", &readings.BackupBatteryFullLifeTime);
    *status = readings;
    return TRUE;
}
