// Action lists written readably in tests: <1>..<5> stand for the control
// characters U+0001..U+0005.
#pragma once

#include <string>

inline std::wstring A(const std::wstring& text) {
    std::wstring result;
    for (size_t i = 0; i < text.size(); i++) {
        if (i + 2 < text.size() && text[i] == L'<' && text[i + 1] >= L'1' && text[i + 1] <= L'5' &&
            text[i + 2] == L'>') {
            result += (wchar_t)(text[i + 1] - L'0');
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}
