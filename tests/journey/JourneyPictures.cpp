/*
 * Takes pictures of the screen until what they show has settled, and counts pixels in saved
 * pictures. Shot and Menu share one scheme: keep the last picture as `previous`, take `current`,
 * and accept it when both agree on the rectangle of interest; otherwise the two swap and the wait
 * goes on. DifferingPixels does the comparing for them and for Differ. It indexes rows without
 * bounds checks, so rectangles from the command line go through Inside first. Results go to
 * stdout, reasons for failure to stderr.
 */
#include "JourneyPictures.h"

#include "HostBitmap.h"
#include "PictureFiles.h"
#include "ScreenCapture.h"

#include <stdio.h>

#include <memory>

namespace {

const DWORD kWaitLimitMs = 30000;
const DWORD kStillnessMs = 100;

// Right and bottom are exclusive: in an 800 by 600 picture "0 0 800 600" passes and "0 0 801 600"
// does not. An empty or reversed rectangle is refused too, so a count of 0 cannot come from having
// looked at nothing.
bool Inside(const RECT& area, const HostBitmap& picture) {
    return area.left >= 0 && area.top >= 0 && area.right > area.left && area.bottom > area.top &&
           area.right <= picture.width() && area.bottom <= picture.height();
}

// `area` must lie inside both pictures. The mask drops the top byte of each pixel, so two pixels
// differ only by their red, green or blue.
long DifferingPixels(const HostBitmap& a, const HostBitmap& b, const RECT& area) {
    long count = 0;
    for (LONG y = area.top; y < area.bottom; y++) {
        const uint32_t* rowA = a.Row(y);
        const uint32_t* rowB = b.Row(y);
        for (LONG x = area.left; x < area.right; x++) count += ((rowA[x] ^ rowB[x]) & 0xFFFFFF) != 0;
    }
    return count;
}

bool SameInArea(const HostBitmap& a, const HostBitmap& b, const RECT& area) {
    return DifferingPixels(a, b, area) == 0;
}

bool CaptureScreen(HostBitmap* picture) {
    if (CaptureWindow(GetDesktopWindow(), picture)) return true;
    fwprintf(stderr, L"the screen could not be read\n");
    return false;
}

// Each command declares this first, so COM is left only after the command's pictures are
// destroyed.
struct ComScope {
    ComScope() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComScope() { CoUninitialize(); }
};

// A COLORREF holds red in its lowest byte, a picture's row holds blue there. The bytes are turned
// round to compare directly: COLORREF 0x030201 becomes 0x010203.
uint32_t SystemColour(int index) {
    const COLORREF c = GetSysColor(index);
    return (uint32_t)GetRValue(c) << 16 | (uint32_t)GetGValue(c) << 8 | GetBValue(c);
}

// A separator is an etched line: a row in the shadow colour across nearly
// the whole menu, which no row of text is. Groups run from the inner border
// to the first separator, from there to the next, and on to the lower
// border; in screen coordinates.
std::vector<RECT> MenuGroups(const HostBitmap& screen, const RECT& menu) {
    std::vector<RECT> groups;
    if (!Inside(menu, screen)) return groups;
    const int width = menu.right - menu.left, height = menu.bottom - menu.top;
    const uint32_t shadow = SystemColour(COLOR_BTNSHADOW);
    const int border = 3;
    auto isSeparator = [&](int y) {
        const uint32_t* row = screen.Row(menu.top + y) + menu.left;
        int count = 0;
        for (int x = border; x < width - border; x++) count += (row[x] & 0xFFFFFF) == shadow;
        // Nine tenths in whole numbers: a menu 106 wide has 100 pixels between its borders, and 90
        // of them must be in the shadow colour.
        return count * 10 >= (width - 2 * border) * 9;
    };
    int groupTop = border;
    for (int y = border; y < height - border; y++) {
        if (!isSeparator(y)) continue;
        // A run of two rows or fewer is no group, so a separator right at the border or next to
        // another adds nothing.
        if (y - groupTop > 2) groups.push_back({menu.left, menu.top + groupTop, menu.right, menu.top + y});
        while (y < height - border && isSeparator(y)) y++;
        // With a separator in row 40 alone, y stands at 41 here, the light row, and the next group
        // starts at 42, where the loop also goes on.
        groupTop = y + 1;  // past the etched line's light row
    }
    if (height - border - groupTop > 2) groups.push_back({menu.left, menu.top + groupTop, menu.right, menu.bottom - border});
    return groups;
}

void PrintRect(const RECT& rect) {
    wprintf(L"%ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
}

}  // namespace

int Shot(const wchar_t* path, const RECT& area, const RECT& changeArea, const std::vector<const wchar_t*>& earlier) {
    ComScope com;
    HostBitmap previous, current;
    if (!CaptureScreen(&previous)) return 1;
    // Without earlier pictures `changeArea` is not looked at, so it is not checked either.
    if (!Inside(area, previous) || (!earlier.empty() && !Inside(changeArea, previous))) {
        fwprintf(stderr, L"the rectangle is not inside the screen\n");
        return 1;
    }
    std::vector<std::unique_ptr<HostBitmap>> before;
    for (const wchar_t* file : earlier) {
        before.push_back(std::make_unique<HostBitmap>());
        // The size must match because `changeArea` was checked against the screen's picture alone.
        if (!ReadPictureFile(file, before.back().get()) || before.back()->width() != previous.width() ||
            before.back()->height() != previous.height()) {
            fwprintf(stderr, L"%ls is no picture of this screen\n", file);
            return 1;
        }
    }
    // True once the picture differs from every earlier one; with none given it is true at once,
    // and Shot waits for stillness only.
    auto changed = [&](const HostBitmap& picture) {
        for (const auto& old : before)
            if (SameInArea(*old, picture, changeArea)) return false;
        return true;
    };
    const DWORD start = GetTickCount();
    bool change = changed(previous);
    // The unsigned difference stays right when the tick count wraps round to 0.
    while (GetTickCount() - start < kWaitLimitMs) {
        Sleep(kStillnessMs);
        if (!CaptureScreen(&current) || current.width() != previous.width() || current.height() != previous.height())
            return 1;
        // A picture only counts once the change has begun; the next one that
        // agrees with it shows the change ended.
        if (change && SameInArea(previous, current, area)) {
            if (WritePngFile(path, current)) return 0;
            fwprintf(stderr, L"%ls could not be written\n", path);
            return 1;
        }
        // Once seen, the change stays seen, even if the area later looks like an earlier picture
        // again.
        change = change || changed(current);
        std::swap(previous, current);
    }
    fwprintf(stderr, change ? L"the screen kept changing\n" : L"the screen did not change from the earlier picture\n");
    return 1;
}

int Differ(const wchar_t* first, const wchar_t* second, const RECT& area) {
    ComScope com;
    HostBitmap a, b;
    if (!ReadPictureFile(first, &a) || !ReadPictureFile(second, &b)) {
        fwprintf(stderr, L"a picture could not be read\n");
        return 1;
    }
    if (!Inside(area, a) || !Inside(area, b)) {
        fwprintf(stderr, L"the rectangle is not inside both pictures\n");
        return 1;
    }
    wprintf(L"%ld\n", DifferingPixels(a, b, area));
    return 0;
}

// `rgb` must have a zero top byte, since the pixels are masked to 24 bits before they are
// compared.
int CountColour(const wchar_t* path, const RECT& area, uint32_t rgb) {
    ComScope com;
    HostBitmap picture;
    if (!ReadPictureFile(path, &picture)) {
        fwprintf(stderr, L"the picture could not be read\n");
        return 1;
    }
    if (!Inside(area, picture)) {
        fwprintf(stderr, L"the rectangle is not inside the picture\n");
        return 1;
    }
    long count = 0;
    for (LONG y = area.top; y < area.bottom; y++) {
        const uint32_t* row = picture.Row(y);
        for (LONG x = area.left; x < area.right; x++) count += (row[x] & 0xFFFFFF) == rgb;
    }
    wprintf(L"%ld\n", count);
    return 0;
}

int Menu(int groups, const wchar_t* screenPath) {
    ComScope com;
    const DWORD start = GetTickCount();
    HostBitmap previous, current;
    RECT previousRect = {};
    while (GetTickCount() - start < kWaitLimitMs) {
        // "#32768" is the system's window class for pop-up menus.
        HWND menu = FindWindowW(L"#32768", nullptr);
        RECT rect = {};
        if (menu && IsWindowVisible(menu) && GetWindowRect(menu, &rect) && CaptureScreen(&current)) {
            // Painted and done: the same picture twice, with the groups the
            // caller knows the menu to have.
            const std::vector<RECT> found = MenuGroups(current, rect);
            // The rectangle must agree as well, since a menu that moved would be compared with
            // whatever lay there before. On the first round `previous` is empty, so two pictures
            // are needed at least.
            if ((int)found.size() == groups && !previous.empty() && EqualRect(&rect, &previousRect) &&
                SameInArea(previous, current, rect)) {
                if (screenPath && !WritePngFile(screenPath, current)) {
                    fwprintf(stderr, L"%ls could not be written\n", screenPath);
                    return 1;
                }
                for (const RECT& group : found) PrintRect(group);
                return 0;
            }
            std::swap(previous, current);
            previousRect = rect;
        }
        Sleep(50);
    }
    fwprintf(stderr, L"no open menu of %d groups\n", groups);
    return 1;
}
