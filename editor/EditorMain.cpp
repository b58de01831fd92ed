// qopLauncher: the editor in which the user builds the launcher; run by the
// installer with "/i" after installation and "/u" before removal.
#include "AppPaths.h"
#include "EditorStartup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    // The whole command line: the switch is found in it whether or not it
    // starts with the program's name.
    return RunEditor(instance, GetCommandLineW(), SystemAppPaths());
}
