// qopExec: carries out the action list that is its whole command line. The C
// runtime's argument split would drop the list's leading control characters,
// so the raw command line is read instead.
#include "ActionRunner.h"
#include "DeviceEffects.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    DeviceEffects effects;
    RunActionList(ActionListFromCommandLine(GetCommandLineW()), effects);
    return 0;
}
