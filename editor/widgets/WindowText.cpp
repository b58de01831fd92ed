#include "WindowText.h"

#include <algorithm>

std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return std::wstring();
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(window, &text[0], length + 1);
    // The text may have become shorter in between.
    text.resize(static_cast<size_t>(std::max(0, std::min(got, length))));
    return text;
}
