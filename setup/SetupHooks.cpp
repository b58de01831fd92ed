// The entries the device installer calls. None of them reports a failure:
// installation and removal always go on.
#include "EditorStart.h"
#include "SetupLibrary.h"

extern "C" {

codeINSTALL_INIT WINAPI Install_Init(HWND, LPCWSTR) {
    return codeINSTALL_INIT_CONTINUE;
}

codeINSTALL_EXIT WINAPI Install_Exit(HWND, LPCWSTR pszInstallDir) {
    // The editor arranges the data folders and registers the plug-in on its
    // own; the installer need not wait for that.
    StartEditor(pszInstallDir, L"/i", 0);
    return codeINSTALL_EXIT_DONE;
}

codeUNINSTALL_INIT WINAPI Uninstall_Init(HWND, LPCWSTR pszInstallDir) {
    // The plug-in must be unregistered before its files go, so the removal
    // waits for the editor, but never longer than the cap.
    StartEditor(pszInstallDir, L"/u", kUninstallWaitMs);
    return codeUNINSTALL_INIT_CONTINUE;
}

}  // extern "C"
