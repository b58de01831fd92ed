/*
 * Carries out each effect with a direct system call and keeps no state between calls. A process
 * handle from Open belongs to the caller until it goes to CloseProcess, and a wait on it must come
 * before that.
 */
#include "DeviceEffects.h"

#include "Actions.h"
#include "ce.h"

#include <string.h>

HANDLE DeviceEffects::Open(const wchar_t* file, const wchar_t* parameters) {
    return ShellOpen(file, parameters);
}

void DeviceEffects::WaitForProcess(HANDLE process) {
    // Blocks the calling thread until the process ends, so later actions are held back as well.
    WaitForSingleObject(process, INFINITE);
}

void DeviceEffects::CloseProcess(HANDLE process) {
    CloseHandle(process);
}

void DeviceEffects::Sleep(uint32_t milliseconds) {
    ::Sleep(milliseconds);
}

void DeviceEffects::PowerOff() {
    CeKeybdEvent(VK_OFF, 0, KEYEVENTF_SILENT, 0);
}

void DeviceEffects::SetVideoPower(uint32_t state) {
    VIDEO_POWER_MANAGEMENT request = {sizeof(VIDEO_POWER_MANAGEMENT), 1, state};
    HDC screen = GetDC(nullptr);
    // The request goes to the display driver through the screen's device context, with the
    // structure's size as its first member.
    CeExtEscape(screen, SETPOWERMANAGEMENT, sizeof(request), (LPCSTR)&request, 0, nullptr);
    if (screen) ReleaseDC(nullptr, screen);
}

bool DeviceEffects::AskYesNo(const wchar_t* text) {
    return MessageBoxW(nullptr, text, RUNNER_TITLE, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES;
}

void DeviceEffects::Reboot() {
    KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
}

bool DeviceEffects::QueryOrientation(uint32_t* orientation) {
    CE_DEVMODEW mode;
    memset(&mode, 0, sizeof(mode));
    mode.dmSize = sizeof(mode);
    mode.dmFields = CE_DM_DISPLAYORIENTATION;
    // CDS_TEST changes nothing on the screen; the driver fills in the current orientation because
    // dmFields names it. On failure the caller's variable keeps its value.
    if (CeChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr) != DISP_CHANGE_SUCCESSFUL) return false;
    *orientation = mode.dmDisplayOrientation;
    return true;
}

void DeviceEffects::SetOrientation(uint32_t orientation) {
    CE_DEVMODEW mode;
    memset(&mode, 0, sizeof(mode));
    mode.dmSize = sizeof(mode);
    // Only the orientation is marked as set, so the zeroed size and colour depth are not taken as
    // a request.
    mode.dmFields = CE_DM_DISPLAYORIENTATION;
    mode.dmDisplayOrientation = orientation;
    CeChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_RESET, nullptr);
}

void DeviceEffects::ShowMessage(const wchar_t* text) {
    MessageBoxW(nullptr, text, RUNNER_TITLE, MB_TOPMOST);
}
