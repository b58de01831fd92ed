// The device installer's setup-library interface, as the device's header
// declares it: four entries exported by name (qopSetup.def), each returning
// a code, 0 to go on. They take the caller-cleans convention of C (the
// device's processors know no other), which is also what lets one function
// serve as two entries of different arguments.
#pragma once

#include <windows.h>

typedef enum { codeINSTALL_INIT_CONTINUE = 0 } codeINSTALL_INIT;
typedef enum { codeINSTALL_EXIT_DONE = 0 } codeINSTALL_EXIT;
typedef enum { codeUNINSTALL_INIT_CONTINUE = 0 } codeUNINSTALL_INIT;
typedef enum { codeUNINSTALL_EXIT_DONE = 0 } codeUNINSTALL_EXIT;

// The entries' shapes, as the installer calls them.
typedef codeINSTALL_INIT(__cdecl* InstallInitProc)(HWND hwndParent, BOOL fFirstCall, BOOL fPreviouslyInstalled,
                                                   LPCWSTR pszInstallDir);
typedef codeINSTALL_EXIT(__cdecl* InstallExitProc)(HWND hwndParent, LPCWSTR pszInstallDir, WORD cFailedDirs,
                                                   WORD cFailedFiles, WORD cFailedRegKeys, WORD cFailedRegVals,
                                                   WORD cFailedShortcuts);
typedef codeUNINSTALL_INIT(__cdecl* UninstallInitProc)(HWND hwndParent, LPCWSTR pszInstallDir);
typedef codeUNINSTALL_EXIT(__cdecl* UninstallExitProc)(HWND hwndParent);

#ifdef __cplusplus
extern "C" {
#endif

// Before the files are copied (and, being the same function, after they
// were removed as Uninstall_Exit, called with the parent window alone):
// nothing to do, whatever it is given.
codeINSTALL_INIT __cdecl Install_Init(HWND hwndParent, BOOL fFirstCall, BOOL fPreviouslyInstalled,
                                      LPCWSTR pszInstallDir);
// After the files are in place: starts the editor with "/i" and goes on.
codeINSTALL_EXIT __cdecl Install_Exit(HWND hwndParent, LPCWSTR pszInstallDir, WORD cFailedDirs, WORD cFailedFiles,
                                      WORD cFailedRegKeys, WORD cFailedRegVals, WORD cFailedShortcuts);
// Before the files are removed: runs the editor with "/u", at most 60 s.
codeUNINSTALL_INIT __cdecl Uninstall_Init(HWND hwndParent, LPCWSTR pszInstallDir);

#ifdef __cplusplus
}
#endif
