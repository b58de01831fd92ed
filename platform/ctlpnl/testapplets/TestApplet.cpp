// Control Panel applets for the tests of the applet readers, one file per
// behaviour: the behaviour is chosen when the file is compiled. Each answers
// the applet protocol the way its name says, well or badly.
#include "TestAppletIds.h"

#include <windows.h>
#include <cpl.h>

#include <stdio.h>
#include <string.h>

#ifndef QOP_TEST_APPLET
#error QOP_TEST_APPLET names the behaviour of the file being built
#endif

// The behaviours.
#define TWO_APPLETS 1      // two applets with names and icons through the new inquiry
#define INIT_FAILS 2       // CPL_INIT returns 0
#define NO_APPLETS 3       // CPL_GETCOUNT returns 0
#define WRONG_SIZE 4       // the new inquiry's record reports the other build's size
#define FULL_NAME 5        // a name that fills its field with no terminating zero
#define CRASH_IN_INIT 6    // an access violation in CPL_INIT
#define HANG_IN_INQUIRY 7  // never returns from the new inquiry
#define OLD_INQUIRY 8      // answers CPL_INQUIRE only, with resource numbers, returning 1
#define NO_ENTRY 9         // has no CPlApplet at all
#define WRITES_OUTPUT 10   // writes to the standard output in CPL_INIT, then answers well
#define ASKS_OWNER 11      // sends its owner window a message in CPL_INIT and names itself by the answer
#define DEVICE_SIZE 12     // the new inquiry's record reports the 32-bit device's size, 468 bytes

static HINSTANCE g_module;
[[maybe_unused]] static LRESULT g_ownerAnswer;

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = module;
    return TRUE;
}

#if QOP_TEST_APPLET == NO_ENTRY
// Something exported, so that the file is a plain library without the entry.
extern "C" __declspec(dllexport) LONG WINAPI NotAnApplet(void) { return 0; }
#else

[[maybe_unused]] static void FillNew(NEWCPLINFOW* info, const wchar_t* name, int icon, LONG_PTR data) {
    memset(info, 0, sizeof(*info));
    info->dwSize = sizeof(*info);
    info->lData = data;
    info->hIcon = LoadIconW(g_module, MAKEINTRESOURCEW(icon));
    lstrcpynW(info->szName, name, 32);
    lstrcpynW(info->szInfo, L"A test applet", 64);
}

extern "C" __declspec(dllexport) LONG WINAPI CPlApplet(HWND owner, UINT message, LPARAM lParam1, LPARAM lParam2) {
    (void)owner;
    (void)lParam1;
    switch (message) {
    case CPL_INIT:
#if QOP_TEST_APPLET == INIT_FAILS
        return 0;
#elif QOP_TEST_APPLET == CRASH_IN_INIT
        *(volatile int*)(ULONG_PTR)lParam1 = 1;  // lParam1 is 0 here
        return 1;
#elif QOP_TEST_APPLET == WRITES_OUTPUT
        {
            // Through the system's handle and through the C runtime's.
            static const char noise[] = "A\xff\xff\xff\xff\xff\xffnoise from an applet\n";
            DWORD wrote = 0;
            WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), noise, sizeof(noise) - 1, &wrote, nullptr);
            WriteFile(GetStdHandle(STD_ERROR_HANDLE), noise, sizeof(noise) - 1, &wrote, nullptr);
            fputs(noise, stdout);
            fflush(stdout);
        }
        return 1;
#elif QOP_TEST_APPLET == ASKS_OWNER
        // The owner lives in another process: this waits for its answer.
        g_ownerAnswer = owner ? SendMessageW(owner, WM_GETTEXTLENGTH, 0, 0) : -1;
        return 1;
#else
        return 1;
#endif
    case CPL_GETCOUNT:
#if QOP_TEST_APPLET == NO_APPLETS
        return 0;
#elif QOP_TEST_APPLET == TWO_APPLETS
        return 2;
#else
        return 1;
#endif
    case CPL_NEWINQUIRE: {
        auto* info = (NEWCPLINFOW*)lParam2;
#if QOP_TEST_APPLET == TWO_APPLETS
        FillNew(info, lParam1 == 0 ? L"Red Applet" : L"Blue Applet", lParam1 == 0 ? IDI_TEST_RED : IDI_TEST_BLUE,
                100 + lParam1);
        return 0;
#elif QOP_TEST_APPLET == WRITES_OUTPUT
        FillNew(info, L"Noisy Applet", IDI_TEST_RED, 0);
        return 0;
#elif QOP_TEST_APPLET == ASKS_OWNER
        {
            wchar_t name[32];
            wsprintfW(name, L"Owner Said %d", (int)g_ownerAnswer);
            FillNew(info, name, IDI_TEST_BLUE, 0);
        }
        return 0;
#elif QOP_TEST_APPLET == WRONG_SIZE
        // The 64-bit record is 476 bytes, the 32-bit one 468: the other one's.
        FillNew(info, L"Wrong Size", IDI_TEST_RED, 0);
        info->dwSize = sizeof(NEWCPLINFOW) == 468 ? 476 : 468;
        return 0;
#elif QOP_TEST_APPLET == DEVICE_SIZE
        FillNew(info, L"Device Size", IDI_TEST_BLUE, 0);
        info->dwSize = 468;
        return 0;
#elif QOP_TEST_APPLET == FULL_NAME
        FillNew(info, L"", IDI_TEST_BLUE, 0);
        // 32 characters, then the next field's text right behind them.
        memcpy(info->szName, L"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 32 * sizeof(wchar_t));
        for (int i = 0; i < 64; i++) info->szInfo[i] = L'x';
        return 0;
#elif QOP_TEST_APPLET == HANG_IN_INQUIRY
        (void)info;
        Sleep(INFINITE);
        return 0;
#else
        // Says it answered, fills nothing: the old inquiry has the answer.
        (void)info;
        return 0;
#endif
    }
    case CPL_INQUIRE: {
#if QOP_TEST_APPLET == OLD_INQUIRY
        auto* info = (CPLINFO*)lParam2;
        info->idIcon = IDI_TEST_GREEN;
        info->idName = IDS_TEST_INQUIRE_NAME;
        info->idInfo = IDS_TEST_INQUIRE_INFO;
        info->lData = 0;
        return 1;  // as Wine's own joy.cpl and inetcpl.cpl: filled, yet "not processed"
#else
        (void)lParam2;
        return 1;
#endif
    }
    case CPL_STOP:
    case CPL_EXIT:
        return 0;
    default:
        return 0;
    }
}
#endif
