#include "NameInRoom.h"

#include <cwctype>

namespace {

const wchar_t kMark[] = L"...";

// The largest n in [low, high] for which `fits(n)` holds, when fits holds
// for every n up to some bound; low - 1 when it holds for none.
template <typename Fits> int Largest(int low, int high, Fits fits) {
    int best = low - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        if (fits(middle)) {
            best = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return best;
}

}  // namespace

std::wstring KeptEnd(const std::wstring& name) {
    const size_t dot = name.rfind(L'.');
    // A leading dot names the whole file, not an extension.
    size_t start = (dot == std::wstring::npos || dot == 0) ? name.size() : dot;
    while (start > 0 && std::iswdigit(name[start - 1])) --start;
    return name.substr(start);
}

std::wstring NameInRoom(const std::wstring& name, int room, const std::function<int(const std::wstring&)>& width) {
    if (width(name) <= room) return name;
    const std::wstring end = KeptEnd(name);
    const int headRoom = static_cast<int>(name.size() - end.size());
    const auto shown = [&](int head, int tail) {
        return name.substr(0, head) + kMark + name.substr(name.size() - tail);
    };
    const int kept = static_cast<int>(end.size());
    if (width(shown(0, kept)) > room) {
        // Not even the kept end: as much of it as fits, from its right.
        const int tail = Largest(0, kept, [&](int n) { return width(shown(0, n)) <= room; });
        return shown(0, tail < 0 ? 0 : tail);
    }
    // The letters left of the kept end, shared between the beginning and
    // the end: the beginning takes the odd one.
    const auto sharing = [&](int n) { return shown((n + 1) / 2, kept + n / 2); };
    const int n = Largest(0, headRoom, [&](int letters) { return width(sharing(letters)) <= room; });
    return sharing(n);
}
