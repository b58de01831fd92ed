// A picture of both LED sets for looking at: every picture at its own size
// and enlarged, and samples with text as a meter item shows them, all over
// a mid-grey ground.
#pragma once

#include "Dib.h"

// A 24-bit picture, or null.
DIB* MakePreview();
