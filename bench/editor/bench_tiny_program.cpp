// The smallest window program: it starts and ends. The applet benchmark
// times its start as the floor of any helper process.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) { return 0; }
