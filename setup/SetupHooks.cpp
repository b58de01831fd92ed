// The entries the device installer calls. None of them reports a failure:
// installation and removal always go on.
#include "EditorStart.h"
#include "SetupLibrary.h"

extern "C" {

codeINSTALL_INIT __cdecl Install_Init(HWND, BOOL, BOOL, LPCWSTR) {
    // Also Uninstall_Exit, which is given the parent window alone: nothing
    // here may read the other arguments.
    return codeINSTALL_INIT_CONTINUE;
}

codeINSTALL_EXIT __cdecl Install_Exit(HWND, LPCWSTR pszInstallDir, WORD, WORD, WORD, WORD, WORD) {
    // The editor arranges the data folders and registers the plug-in on its
    // own; the installer need not wait for that.
    StartEditor(pszInstallDir, L"/i", 0);
    return codeINSTALL_EXIT_DONE;
}

codeUNINSTALL_INIT __cdecl Uninstall_Init(HWND, LPCWSTR pszInstallDir) {
    // The plug-in must be unregistered before its files go, so the removal
    // waits for the editor, but never longer than the cap.
    StartEditor(pszInstallDir, L"/u", kUninstallWaitMs);
    return codeUNINSTALL_INIT_CONTINUE;
}

}  // extern "C"
