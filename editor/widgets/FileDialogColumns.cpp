/*
 * Settles the date's form first, then whether Type stays, and gives Name the rest.
 */
#include "FileDialogColumns.h"

#include <algorithm>

ColumnWidths FitDetailColumns(int available, const ColumnNeeds& needs) {
    ColumnWidths widths;
    available = std::max(0, available);
    widths.size = needs.size;
    widths.type = needs.type;
    // Needs of 60, 100, 120 and 70 in 400 pixels would leave Name 120 of the wanted 160, so the
    // time goes; Type then stays, with Name at 170.
    widths.dateWithTime = available - needs.size - needs.type - needs.dateWithTime >= available * 2 / 5;
    widths.date = widths.dateWithTime ? needs.dateWithTime : needs.dateAlone;
    const int fixed = widths.size + widths.date;
    if (available - fixed - widths.type < available * 2 / 5) widths.type = 0;
    widths.name = std::max(0, available - fixed - widths.type);
    return widths;
}
