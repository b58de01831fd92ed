#include "Meter.h"

#include <stdlib.h>

Meter* NewMeter(void) {
    return (Meter*)calloc(1, sizeof(Meter));
}

void FreeMeter(Meter* meter) {
    if (!meter) return;
    free(meter->path);
    free(meter->fontName);
    free(meter->imageOffsets);
    free(meter);
}
