// ctlpnl: opens the Control Panel applet its command line names as
// "file.cpl,index". The command line is read raw so that a file name with
// spaces arrives whole.
#include "ControlPanelHost.h"

namespace {

const wchar_t* SkipProgramName(const wchar_t* p) {
    if (*p == L'"') {
        p++;
        while (*p && *p != L'"') p++;
        if (*p == L'"') p++;
    } else {
        while (*p && *p != L' ' && *p != L'\t') p++;
    }
    while (*p == L' ' || *p == L'\t') p++;
    return p;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    AppletArgument argument;
    if (ParseAppletArgument(SkipProgramName(GetCommandLineW()), &argument)) OpenApplet(argument, nullptr);
    return 0;
}
