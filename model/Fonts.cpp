#include "Fonts.h"

#include <math.h>
#include <string.h>

int32_t GetLogPixels(void) {
    // Read once: the density does not change while a process lives.
    static int32_t density = 0;
    if (density == 0) {
        HDC screen = GetDC(nullptr);
        density = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    return density;
}

HFONT MakeFont(float size, uint8_t style, const wchar_t* faceName) {
    LOGFONTW font;
    memset(&font, 0, sizeof(font));
    // Points to pixels in single precision, as the stored sizes are floats.
    const float pointsPerInch = 0.013888889f;
    const float height = ceilf((float)GetLogPixels() * size * pointsPerInch);
    // Sizes come from files: one that is no number or absurd gets the default height.
    font.lfHeight = (height >= -32767.0f && height <= 32767.0f) ? (LONG)height : 0;
    font.lfWeight = (style & 1) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (style & 2) ? 1 : 0;
    font.lfUnderline = (style & 4) ? 1 : 0;
    font.lfStrikeOut = (style & 8) ? 1 : 0;
    font.lfCharSet = DEFAULT_CHARSET;
    if (faceName) wcsncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
}
