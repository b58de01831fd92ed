// A tap with the stylus at a point of the screen, as a person's tap reaches
// the program: through the system's input, not as a made-up message.
#pragma once

#include <windows.h>

inline void StylusTapAt(POINT at) {
    SetCursorPos(at.x, at.y);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
}
