// The library entry: notes the module and whether the host is the editor;
// the launcher goes with the library.
#include "HostProcess.h"
#include "PluginGlobals.h"
#include "View.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        Plugin().module = instance;
        wchar_t host[256] = L"";
        GetModuleFileNameW(nullptr, host, 256);
        host[255] = 0;
        if (IsEditorHostPath(host)) SetInToday(false);
    } else if (reason == DLL_PROCESS_DETACH) {
        DestroyLauncher();
    }
    return TRUE;
}
