// Prints where a launcher file places its shortcuts, for the preview
// journey: one line a shortcut, "TAB|CAPTION|x0 y0|x1 y1" (position [0] for
// landscape screens, [1] for portrait).
//
//     qop_preview_journey_probe FILE.pld
#include "LauncherFile.h"
#include "Records.h"

#include <stdio.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        fwprintf(stderr, L"usage: qop_preview_journey_probe FILE.pld\n");
        return 2;
    }
    Params* params = ReadLauncherFile(argv[1]);
    for (int t = 0; t < params->tabCount; ++t) {
        const Tab* tab = params->tabs[t];
        for (int i = 0; i < tab->itemCount; ++i) {
            const Item* item = tab->items[i];
            wprintf(L"%ls|%ls|%d %d|%d %d\n", tab->caption ? tab->caption : L"", item->caption ? item->caption : L"",
                    item->x[0], item->y[0], item->x[1], item->y[1]);
        }
    }
    FreeParams(&params);
    return 0;
}
