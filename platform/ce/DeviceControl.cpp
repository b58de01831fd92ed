// The device's power, video power, reboot and display orientation calls. The
// desktop cannot switch itself off, restart or turn its display, so each call
// records what the device would have done in the emulator's registry state,
// where tests, the Today host and a user can see it.
#include "ce.h"

#include "EmulatorSettings.h"

#include <string.h>

namespace {

const wchar_t kArea[] = L"Device";

// A missing value counts as zero, because a failed read leaves count as it was set.
void Increment(const wchar_t* name) {
    DWORD count = 0;
    ReadEmulatorDword(kArea, name, &count);
    WriteEmulatorDword(kArea, name, count + 1);
}

bool IsOrientation(DWORD value) {
    return value == CE_DMDO_0 || value == CE_DMDO_90 || value == CE_DMDO_180 || value == CE_DMDO_270;
}

}  // namespace

// Acts on VK_OFF alone; other keys are dropped and not passed on to the host's input.
extern "C" void WINAPI CeKeybdEvent(BYTE virtualKey, BYTE, DWORD, ULONG_PTR) {
    if (virtualKey != VK_OFF) return;
    WriteEmulatorDword(kArea, L"PowerState", 0);
    Increment(L"PowerOffCount");
}

// Returns 1 when done, 0 for an unknown escape and -1 for a missing or short buffer or a bad
// request.
extern "C" int WINAPI CeExtEscape(HDC, int escape, int inputSize, LPCSTR input, int outputSize, LPSTR output) {
    if (escape == SETPOWERMANAGEMENT) {
        VIDEO_POWER_MANAGEMENT request;
        if (!input || inputSize < (int)sizeof(request)) return -1;
        // Copied out because a char buffer need not be aligned for the structure. The size
        // argument is checked before the copy, the structure's own Length after it.
        memcpy(&request, input, sizeof(request));
        if (request.Length < sizeof(request) || request.PowerState < VideoPowerOn ||
            request.PowerState > VideoPowerOff)
            return -1;
        WriteEmulatorDword(kArea, L"VideoPower", request.PowerState);
        return 1;
    }
    if (escape == GETPOWERMANAGEMENT) {
        VIDEO_POWER_MANAGEMENT answer = {sizeof(answer), 1, VideoPowerOn};
        if (!output || outputSize < (int)sizeof(answer)) return -1;
        // Until a state has been stored, the video reports itself as on.
        DWORD state = VideoPowerOn;
        if (ReadEmulatorDword(kArea, L"VideoPower", &state)) answer.PowerState = state;
        memcpy(output, &answer, sizeof(answer));
        return 1;
    }
    return 0;  // escape not supported
}

// Clears the returned count on both paths, as no output is produced. A reboot is only counted, so
// the caller keeps running.
extern "C" BOOL WINAPI KernelIoControl(DWORD code, LPVOID, DWORD, LPVOID, DWORD, LPDWORD returned) {
    if (returned) *returned = 0;
    if (code != IOCTL_HAL_REBOOT) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    Increment(L"RebootCount");
    return TRUE;
}

extern "C" LONG WINAPI CeChangeDisplaySettingsEx(LPCWSTR, CE_DEVMODEW* mode, HWND, DWORD flags, LPVOID) {
    if (!mode || mode->dmSize != sizeof(CE_DEVMODEW)) return DISP_CHANGE_BADPARAM;
    if (!(mode->dmFields & CE_DM_DISPLAYORIENTATION)) return DISP_CHANGE_BADMODE;
    // A test call stores nothing; it reports the current orientation through mode.
    if (flags & CDS_TEST) {
        DWORD current = CE_DMDO_0;
        // A missing value, or one that is none of the four orientations, reads as CE_DMDO_0.
        if (!ReadEmulatorDword(kArea, L"Orientation", &current) || !IsOrientation(current)) current = CE_DMDO_0;
        mode->dmDisplayOrientation = current;
        return DISP_CHANGE_SUCCESSFUL;
    }
    // Checked after the test branch, which overwrites this field and never reads it.
    if (!IsOrientation(mode->dmDisplayOrientation)) return DISP_CHANGE_BADMODE;
    if (!WriteEmulatorDword(kArea, L"Orientation", mode->dmDisplayOrientation)) return DISP_CHANGE_FAILED;
    return DISP_CHANGE_SUCCESSFUL;
}
