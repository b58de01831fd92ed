// The device installer's setup-library interface, as far as this product
// uses it: four entries, each called with the parent window of the
// installer and the installation folder. The installer passes more
// arguments after these two; the hooks need none of them, and on this
// calling convention the extra ones are harmless to leave undeclared.
#pragma once

#include <windows.h>

typedef enum { codeINSTALL_INIT_CONTINUE = 0 } codeINSTALL_INIT;
typedef enum { codeINSTALL_EXIT_DONE = 0 } codeINSTALL_EXIT;
typedef enum { codeUNINSTALL_INIT_CONTINUE = 0 } codeUNINSTALL_INIT;
typedef enum { codeUNINSTALL_EXIT_DONE = 0 } codeUNINSTALL_EXIT;

// Every entry: (parent window, installation folder) -> a code, 0 to go on.
// The entries are exported by name through qopSetup.def.
typedef int(WINAPI* SetupHookProc)(HWND hwndParent, LPCWSTR pszInstallDir);

#ifdef __cplusplus
extern "C" {
#endif

// Before the files are copied (and, being the same function, after they
// were removed as Uninstall_Exit): nothing to do.
codeINSTALL_INIT WINAPI Install_Init(HWND hwndParent, LPCWSTR pszInstallDir);
// After the files are in place: starts the editor with "/i" and goes on.
codeINSTALL_EXIT WINAPI Install_Exit(HWND hwndParent, LPCWSTR pszInstallDir);
// Before the files are removed: runs the editor with "/u", at most 60 s.
codeUNINSTALL_INIT WINAPI Uninstall_Init(HWND hwndParent, LPCWSTR pszInstallDir);

#ifdef __cplusplus
}
#endif
