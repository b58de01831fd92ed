// The test thread's own message loop, for windows that live on it.
#pragma once

#include <windows.h>

namespace test_pump {

// Handles every waiting message of this thread (a quit message, which a
// closed application window posts, included) until at least `milliseconds`
// have passed and then no message has come for 10 ms. What a window posts to
// itself, and the paint that follows a change, arrive well within that; a
// window that never settles is left after five seconds.
inline void Pump(DWORD milliseconds = 0) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const DWORD waited = GetTickCount() - start;
        if (waited > 5000) return;
        const bool minimumPassed = waited >= milliseconds;
        const DWORD wait = minimumPassed ? 10 : milliseconds - waited;
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT) == WAIT_TIMEOUT && minimumPassed) return;
    }
}

}  // namespace test_pump
