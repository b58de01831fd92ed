#include "RowLayout.h"

#include <algorithm>
#include <utility>

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring Trimmed(const std::wstring& text) {
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

LayoutCell LayoutCell::Label(std::wstring text, int id) {
    LayoutCell cell;
    cell.kind = Kind::Text;
    cell.text = std::move(text);
    cell.id = id;
    return cell;
}

LayoutCell LayoutCell::Control(HWND window, int units) {
    LayoutCell cell;
    cell.kind = Kind::Window;
    cell.window = window;
    cell.units = units;
    return cell;
}

LayoutCell LayoutCell::ControlPixels(HWND window, int pixels) {
    LayoutCell cell = Control(window, 0);
    cell.pixels = pixels;
    return cell;
}

LayoutCell LayoutCell::Filling(HWND window, int floorUnits) {
    LayoutCell cell = Control(window, 0);
    cell.fill = true;
    cell.floorUnits = floorUnits;
    return cell;
}

LayoutCell LayoutCell::Sized(HWND window, std::wstring text, int extraUnits, int floorUnits) {
    LayoutCell cell = Control(window, extraUnits);
    cell.text = std::move(text);
    cell.floorUnits = floorUnits;
    return cell;
}

LayoutCell LayoutCell::Picture(int units, std::function<void(HDC, const RECT&)> paint, int id) {
    LayoutCell cell;
    cell.kind = Kind::Painted;
    cell.units = units;
    cell.paint = std::move(paint);
    cell.id = id;
    return cell;
}

RowLayout::RowLayout(const DisplayScale& scale, HFONT font, int marginUnits, int gapUnits)
    : scale_(scale), font_(font), marginUnits_(marginUnits), gapUnits_(gapUnits) {}

int RowLayout::AddRow(int heightUnits, std::vector<LayoutCell> cells, int breakAt) {
    Row row;
    row.heightUnits = heightUnits;
    row.breakAt = breakAt > 0 && breakAt < static_cast<int>(cells.size()) ? breakAt : 0;
    for (LayoutCell& cell : cells) row.cells.push_back(Placed{std::move(cell)});
    rows_.push_back(std::move(row));
    return static_cast<int>(rows_.size()) - 1;
}

int RowLayout::TextWidth(HDC dc, const std::wstring& text) const {
    SIZE size = {};
    if (!text.empty()) GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

void RowLayout::Measure() {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT));
    for (Row& row : rows_) {
        for (Placed& placed : row.cells) {
            const LayoutCell& cell = placed.cell;
            if (cell.kind != LayoutCell::Kind::Text) {
                placed.natural = cell.fill ? X(cell.floorUnits) : (cell.units ? X(cell.units) : cell.pixels);
                if (!cell.fill && !cell.text.empty())
                    placed.natural = std::max(X(cell.floorUnits), TextWidth(dc, cell.text) + X(cell.units));
                placed.bare = placed.narrowest = placed.natural;
                continue;
            }
            placed.natural = TextWidth(dc, cell.text);
            const std::wstring bare = Trimmed(cell.text);
            placed.bare = cell.blanksGiven ? TextWidth(dc, bare) : placed.natural;
            placed.narrowest = placed.bare;
            if (cell.twoLines) {
                // Two lines hold half the text, but no line less than a word.
                int word = 0;
                size_t start = 0;
                while (start <= bare.size()) {
                    const size_t end = std::min(bare.find(L' ', start), bare.size());
                    word = std::max(word, TextWidth(dc, bare.substr(start, end - start)));
                    start = end + 1;
                }
                placed.narrowest = std::min(placed.bare, std::max(word, (TextWidth(dc, bare) + 1) / 2));
            }
        }
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
}

int RowLayout::FitRow(Row& row, int width, const std::vector<int>* columns) const {
    int total = 0;
    for (Placed& placed : row.cells) {
        placed.width = placed.natural;
        if (columns && placed.cell.column > 0) placed.width = (*columns)[placed.cell.column];
        placed.wrapped = false;
        total += placed.width;
    }
    int over = total - width;
    // Blanks first, then second lines, each from the right end leftwards.
    for (int pass = 0; pass < 2 && over > 0; ++pass) {
        for (auto it = row.cells.rbegin(); it != row.cells.rend() && over > 0; ++it) {
            Placed& placed = *it;
            if (placed.cell.kind != LayoutCell::Kind::Text || (columns && placed.cell.column > 0)) continue;
            if (pass == 0 && !placed.cell.blanksGiven) continue;
            if (pass == 1 && !placed.cell.twoLines) continue;
            const int floor = pass == 0 ? placed.bare : placed.narrowest;
            const int given = std::min(over, std::max(0, placed.width - floor));
            placed.width -= given;
            over -= given;
        }
    }
    for (Placed& placed : row.cells)
        placed.wrapped = placed.cell.kind == LayoutCell::Kind::Text && placed.cell.twoLines && placed.width < placed.bare;
    // The filling cell takes what the others leave.
    if (over < 0) {
        for (Placed& placed : row.cells) {
            if (!placed.cell.fill) continue;
            placed.width -= over;
            over = 0;
            break;
        }
    }
    return std::max(0, over);
}

std::vector<int> RowLayout::ColumnWidths() const {
    int count = 0;
    for (const Row& row : rows_)
        for (const Placed& placed : row.cells) count = std::max(count, placed.cell.column);
    std::vector<int> widths(static_cast<size_t>(count) + 1, 0);
    for (const Row& row : rows_)
        for (const Placed& placed : row.cells)
            if (placed.cell.column > 0) widths[placed.cell.column] = std::max(widths[placed.cell.column], placed.natural);
    // Each row fitted with its column cells at the widest: what every row
    // leaves them is what they all get.
    std::vector<int> afford = widths;
    for (Row row : rows_) {
        for (Placed& placed : row.cells)
            if (placed.cell.column > 0) placed.natural = widths[placed.cell.column];
        FitRow(row, width_, nullptr);
        for (const Placed& placed : row.cells)
            if (placed.cell.column > 0)
                afford[placed.cell.column] = std::min(afford[placed.cell.column], placed.width);
    }
    return afford;
}

void RowLayout::Arrange(int widthPixels) {
    width_ = std::max(0, widthPixels - 2 * X(marginUnits_));
    Measure();
    const std::vector<int> columns = ColumnWidths();
    overflow_ = 0;
    for (Row& row : rows_) overflow_ = std::max(overflow_, FitOrBreak(row, columns));
    PlaceRows();
}

int RowLayout::FitOrBreak(Row& row, const std::vector<int>& columns) const {
    row.broken = false;
    const int over = FitRow(row, width_, &columns);
    if (over == 0 || row.breakAt == 0) return over;
    Row first, second;
    first.cells.assign(row.cells.begin(), row.cells.begin() + row.breakAt);
    second.cells.assign(row.cells.begin() + row.breakAt, row.cells.end());
    const int passed = std::max(FitRow(first, width_, &columns), FitRow(second, width_, &columns));
    std::copy(first.cells.begin(), first.cells.end(), row.cells.begin());
    std::copy(second.cells.begin(), second.cells.end(), row.cells.begin() + row.breakAt);
    row.broken = true;
    return passed;
}

void RowLayout::PlaceRows() {
    int topUnits = marginUnits_;
    int bottom = Y(marginUnits_);
    for (Row& row : rows_) {
        int x = X(marginUnits_);
        for (size_t i = 0; i < row.cells.size(); ++i) {
            if (row.broken && static_cast<int>(i) == row.breakAt) {
                // The second line starts at the margin, a row further down.
                topUnits += row.heightUnits + gapUnits_;
                x = X(marginUnits_);
            }
            const int top = Y(topUnits);
            bottom = top + Y(row.heightUnits);
            Placed& placed = row.cells[i];
            placed.rect = RECT{x, top, x + placed.width, bottom};
            x += placed.width;
        }
        if (row.cells.empty()) bottom = Y(topUnits) + Y(row.heightUnits);
        topUnits += row.heightUnits + gapUnits_;
    }
    contentHeight_ = rows_.empty() ? 0 : bottom + Y(marginUnits_);
}

RECT RowLayout::CellRect(int row, int index) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return RECT{};
    const Row& r = rows_[row];
    if (index < 0 || index >= static_cast<int>(r.cells.size())) return RECT{};
    return r.cells[index].rect;
}

RECT RowLayout::CellRectOf(int id) const {
    for (const Row& row : rows_)
        for (const Placed& placed : row.cells)
            if (id != 0 && placed.cell.id == id) return placed.rect;
    return RECT{};
}

RECT RowLayout::CellRectOf(HWND window) const {
    for (const Row& row : rows_)
        for (const Placed& placed : row.cells)
            if (window && placed.cell.window == window) return placed.rect;
    return RECT{};
}

int RowLayout::Place(int scroll) const {
    int moved = 0;
    for (const Row& row : rows_) {
        for (const Placed& placed : row.cells) {
            HWND window = placed.cell.window;
            if (placed.cell.kind != LayoutCell::Kind::Window || !window) continue;
            RECT target = placed.rect;
            OffsetRect(&target, 0, -scroll);
            RECT now = {};
            GetWindowRect(window, &now);
            MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&now), 2);
            if (SameRect(now, target)) continue;
            SetWindowPos(window, nullptr, target.left, target.top, target.right - target.left,
                         target.bottom - target.top, SWP_NOZORDER | SWP_NOACTIVATE);
            ++moved;
        }
    }
    return moved;
}

// A cell narrower than its text shows the text without its blanks.
std::wstring RowLayout::ShownText(const Placed& placed) {
    return placed.width < placed.natural ? Trimmed(placed.cell.text) : placed.cell.text;
}

std::vector<RowLayout::PaintedText> RowLayout::PaintedTexts() const {
    std::vector<PaintedText> texts;
    for (const Row& row : rows_)
        for (const Placed& placed : row.cells)
            if (placed.cell.kind == LayoutCell::Kind::Text) texts.push_back({ShownText(placed), placed.rect, placed.wrapped});
    return texts;
}

void RowLayout::Paint(HDC dc, int scroll) const {
    RECT clip = {};
    const bool clipped = GetClipBox(dc, &clip) != NULLREGION;
    HGDIOBJ old = SelectObject(dc, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT));
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF colour = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (const Row& row : rows_) {
        for (const Placed& placed : row.cells) {
            RECT rect = placed.rect;
            OffsetRect(&rect, 0, -scroll);
            RECT meet = {};
            if (clipped && !IntersectRect(&meet, &rect, &clip)) continue;
            const LayoutCell& cell = placed.cell;
            if (cell.kind == LayoutCell::Kind::Painted && cell.paint) cell.paint(dc, rect);
            if (cell.kind != LayoutCell::Kind::Text) continue;
            SetTextColor(dc, GetSysColor(cell.greyed ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
            const std::wstring text = ShownText(placed);
            const UINT align = cell.centred ? DT_CENTER : DT_LEFT;
            if (placed.wrapped) {
                RECT measured = rect;
                DrawTextW(dc, text.c_str(), -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | align);
                RECT lines = rect;
                lines.top += std::max<LONG>(0, ((rect.bottom - rect.top) - (measured.bottom - measured.top)) / 2);
                DrawTextW(dc, text.c_str(), -1, &lines, DT_WORDBREAK | DT_NOPREFIX | align);
            } else {
                DrawTextW(dc, text.c_str(), -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | align);
            }
        }
    }
    SetTextColor(dc, colour);
    SetBkMode(dc, mode);
    SelectObject(dc, old);
}
