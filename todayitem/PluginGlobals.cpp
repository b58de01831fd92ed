/*
 * Keeps the plug-in's one set of state, built with its defaults on the first call to Plugin() and
 * shared by reference.
 */
#include "PluginGlobals.h"

PluginGlobals& Plugin() {
    static PluginGlobals globals;
    return globals;
}

void GetLauncher(Launcher** launcher) {
    if (launcher) *launcher = Plugin().launcher;
}

void SetGridStep(int32_t stepY, int32_t stepX, BackgroundCallback callback) {
    PluginGlobals& globals = Plugin();
    globals.gridStepY = stepY;
    globals.gridStepX = stepX;
    globals.backgroundCallback = callback;
}
