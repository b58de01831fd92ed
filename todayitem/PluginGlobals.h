// The plug-in's per-process state.
#pragma once

#include "Launcher.h"

struct PluginGlobals {
    HINSTANCE module = nullptr;
    Launcher* launcher = nullptr;
    int32_t gridStepY = 8;
    int32_t gridStepX = 8;
    BackgroundCallback backgroundCallback = nullptr;
    // Coverage of the scroll-arrow picture, one byte per pixel, top row first.
    uint8_t* arrowMask = nullptr;
    int32_t arrowMaskWidth = 0;
    int32_t arrowMaskHeight = 0;
};

PluginGlobals& Plugin();
