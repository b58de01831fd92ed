#include "DeviceEffects.h"

#include "SystemDialogs.h"
#include "ce.h"

#include <shellapi.h>
#include <string.h>

#include <string>

// The shell's "open" as the launcher's helper does it, with no system error
// box; kept here because the runner must tell a failed start from a start
// that gives no process (a document handed to a program already running).
HANDLE DeviceEffects::Open(const wchar_t* file, const wchar_t* parameters) {
    SHELLEXECUTEINFOW info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = file;
    info.lpParameters = parameters;
    info.nShow = SW_SHOW;
    if (ShellExecuteExW(&info)) return info.hProcess;
    const DWORD error = GetLastError();
    const std::wstring line =
        std::wstring(RUNNER_FAILED_START) + L"\"" + file + L"\" (error " + std::to_wstring(error) + L")\n";
    OutputDebugStringW(line.c_str());
    return nullptr;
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
    return CeMessageBoxW(nullptr, text, RUNNER_TITLE, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES;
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
    CeMessageBoxW(nullptr, text, RUNNER_TITLE, MB_TOPMOST);
}
