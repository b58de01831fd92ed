/*
 * Sets Params fields by name from text. ApplyLook finds the name in a table of kinds, offsets and
 * widths; Apply then checks the text by the kind's rules and writes it at that offset. A value
 * that fails its check is refused before anything is written, so the earlier setting stays.
 * Scaling touches pixel sizes only. ApplyPixelDefaults overwrites such sizes without looking at
 * them, so it has to run before the looks are applied.
 */
#include "LauncherLook.h"

#include "Strings.h"

#include <stdlib.h>

namespace {

enum class Kind { Number, Pixels, Colour, Fill, Points, Font };

struct LookField {
    const wchar_t* name;
    Kind kind;
    size_t offset;  // within Params
    size_t width;   // bytes of a number or a size
};

// Builds a row from the member's own name, so the text, offset and width cannot drift apart. The
// kind is chosen by hand and must suit the member's type, because Apply casts by it.
#define FIELD(name, kind) {L## #name, Kind::kind, offsetof(Params, name), sizeof(Params::name)}
const LookField kFields[] = {
    FIELD(indentLeft, Pixels),        FIELD(indentTop, Pixels),          FIELD(indentRight, Pixels),
    FIELD(indentBottom, Pixels),      FIELD(tabFontSize, Points),        FIELD(tabFontName, Font),
    FIELD(tabFillActive, Fill),       FIELD(tabFillInactive, Fill),      FIELD(tabFrameColor, Colour),
    FIELD(tabTextColor, Colour),      FIELD(tabTextColorActive, Colour), FIELD(tabFlags, Number),
    FIELD(tabThemeColors, Number),    FIELD(tabWidth, Pixels),           FIELD(tabHeight, Pixels),
    FIELD(tabIconWidth, Pixels),      FIELD(tabIconHeight, Pixels),      FIELD(tabCornerRadius, Pixels),
    FIELD(tabFrameWidth, Pixels),     FIELD(tabFontStyle, Number),       FIELD(itemFontSize, Points),
    FIELD(itemFontName, Font),        FIELD(itemFill, Fill),             FIELD(itemFillPressed, Fill),
    FIELD(itemFrameColor, Colour),    FIELD(itemTextColor, Colour),      FIELD(itemTextColorPressed, Colour),
    FIELD(itemFlags, Number),         FIELD(itemThemeColors, Number),    FIELD(itemFrameWidth, Pixels),
    FIELD(itemCornerRadius, Pixels),  FIELD(itemFontStyle, Number),
};
#undef FIELD

// A whole decimal number from `low` to `high`.
bool ParseWhole(const std::wstring& text, long low, long high, long* value) {
    // Nine digits at most stay below the limit of a 32-bit long, so wcstol cannot overflow.
    if (text.empty() || text.size() > 9) return false;
    wchar_t* end = nullptr;
    const long parsed = wcstol(text.c_str(), &end, 10);
    // Anything left after the number, as in "12px", refuses the text.
    if (*end || parsed < low || parsed > high) return false;
    *value = parsed;
    return true;
}

bool ParseColourValue(const std::wstring& text, ColorValue* colour) {
    COLORREF parsed = 0;
    if (!ParseColour(text, &parsed)) return false;
    *colour = parsed;
    return true;
}

// Writes one byte or, for any other width, two. The casts do not check, so the caller must have
// limited the value to the field's range.
void StoreWhole(Params* params, const LookField& field, long value) {
    uint8_t* place = reinterpret_cast<uint8_t*>(params) + field.offset;
    if (field.width == 1) *place = (uint8_t)value;
    else *reinterpret_cast<int16_t*>(place) = (int16_t)value;
}

bool Apply(Params* params, const LookField& field, const std::vector<std::wstring>& values, int32_t scale,
           std::wstring* why) {
    uint8_t* place = reinterpret_cast<uint8_t*>(params) + field.offset;
    const size_t expected = field.kind == Kind::Fill ? 2 : 1;
    if (values.size() != expected) {
        *why = expected == 2 ? L"needs a colour and a transparency" : L"needs one value";
        return false;
    }
    const std::wstring& value = values[0];
    long whole = 0;
    switch (field.kind) {
    case Kind::Number:
        if (!ParseWhole(value, 0, 255, &whole)) break;
        StoreWhole(params, field, whole);
        return true;
    case Kind::Pixels: {
        // The limit is divided so that the product fits the field: at scale 2 a byte takes up to
        // 127, stored as 254. The scale must not be 0.
        const long largest = (field.width == 1 ? 255 : 32767) / scale;
        if (!ParseWhole(value, 0, largest, &whole)) break;
        StoreWhole(params, field, whole * scale);
        return true;
    }
    case Kind::Colour:
        if (!ParseColourValue(value, reinterpret_cast<ColorValue*>(place))) break;
        return true;
    case Kind::Fill: {
        ColorValue colour = 0;
        if (!ParseColourValue(value, &colour) || !ParseWhole(values[1], 0, 255, &whole)) break;
        FillColor* fill = reinterpret_cast<FillColor*>(place);
        *fill = {GetBValue(colour), GetGValue(colour), GetRValue(colour), (uint8_t)whole};
        return true;
    }
    case Kind::Points:
        if (!ParseWhole(value, 1, 72, &whole)) break;
        *reinterpret_cast<float*>(place) = (float)whole;
        return true;
    case Kind::Font:
        // LF_FACESIZE is 32 and counts the terminator, so a name has at most 31 characters.
        if (value.empty() || value.size() >= LF_FACESIZE) break;
        SetStr(reinterpret_cast<wchar_t**>(place), value.c_str());
        return true;
    }
    *why = L"\"" + value + L"\" does not fit " + field.name;
    return false;
}

}  // namespace

// The casts to a byte hold up to scale 7, where the tab height is 34 * 7 = 238; scale 8 would need
// 272.
void ApplyPixelDefaults(Params* p, int32_t scale) {
    p->indentLeft = p->indentTop = p->indentRight = p->indentBottom = (int16_t)(4 * scale);
    p->tabWidth = (uint8_t)(33 * scale);
    p->tabHeight = (uint8_t)(34 * scale);
    p->tabIconWidth = p->tabIconHeight = (uint8_t)(32 * scale);
    p->tabCornerRadius = (uint8_t)(4 * scale);
    p->tabFrameWidth = (uint8_t)scale;
    p->itemFrameWidth = 0;
    p->itemCornerRadius = (uint8_t)(2 * scale + 1);
}

bool ApplyLook(Params* params, const DescribedLook& look, int32_t scale, std::wstring* why) {
    for (const LookField& field : kFields) {
        if (look.name == field.name) return Apply(params, field, look.values, scale, why);
    }
    *why = L"no parameter is called " + look.name;
    return false;
}
