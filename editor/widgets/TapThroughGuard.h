// A dialog that a tap closed leaves the screen between the two halves of a
// double tap; without a guard the second half lands on whatever window
// shows beneath (the editor's File soft key sits where a dialog's Ok was).
// The guard drops the stylus's button messages of this thread that come
// within the system's double-click time of the closing tap and within its
// double-click rectangle, scaled to the screen's density, of that place.
#pragma once

#include <windows.h>

// Whether `message` is a press, double press or release of the stylus
// (left) button, in a window's client area or its frame.
bool IsStylusButton(UINT message);

// Whether `message` is such a button message that the stylus gave: the
// place the window sees is where the pointer was, which a message made up
// by a program need not be.
bool IsStylusTap(const MSG& message);

// Starts the guard after `tap`, the button message whose handling closed a
// dialog, when the stylus gave it; a later tap restarts it. It ends by itself once a message of the
// thread comes after the double-click time.
void GuardAgainstTapThrough(const MSG& tap);
