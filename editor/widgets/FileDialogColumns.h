// How the file dialog's detail view shares its width between Name, Size,
// Type and Date, so that a small screen needs no sideways scrolling.
#pragma once

// What each column needs to show its widest text whole, in pixels, its
// padding included. The date has two forms: date and time, or date alone.
struct ColumnNeeds {
    int size = 0;
    int type = 0;
    int dateWithTime = 0;
    int dateAlone = 0;
};

struct ColumnWidths {
    int name = 0;
    int size = 0;
    int type = 0;
    int date = 0;
    bool dateWithTime = true;
};

// The widths for a list `available` pixels wide inside. Size and Date get
// what they need; the date drops its time when Name would otherwise keep
// less than two fifths of the width. Type gets what it needs as long as
// Name still keeps two fifths; otherwise it is left out (width 0): on a
// small screen the name matters most, and each name's icon and the filter
// line already tell the kind. Name takes what is left, never less than
// nothing.
ColumnWidths FitDetailColumns(int available, const ColumnNeeds& needs);
