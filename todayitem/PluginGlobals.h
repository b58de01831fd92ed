// The plug-in's per-process state.
#pragma once

#include "Launcher.h"

struct PluginGlobals {
    HINSTANCE module = nullptr;
    Launcher* launcher = nullptr;
    int32_t gridStepY = 8;
    int32_t gridStepX = 8;
    BackgroundCallback backgroundCallback = nullptr;
};

PluginGlobals& Plugin();
