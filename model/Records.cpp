#include "Records.h"

#include "Fonts.h"

#include <stdlib.h>
#include <string.h>

// Pointer arrays always hold exactly their count: every insertion or removal
// builds a new array of the new size and frees the old one.
template <typename T> static T** ArrayWithInserted(T** array, int32_t count, int32_t index, T* added) {
    // Inserting at `index` equal to `count` appends. With count 3 and index 1, old slot 0 stays
    // while slots 1 and 2 move to 2 and 3. A null array with count 0 works too: both loops are
    // skipped and free accepts null.
    T** result = (T**)malloc((size_t)(count + 1) * sizeof(T*));
    for (int32_t i = 0; i < index; i++) result[i] = array[i];
    result[index] = added;
    for (int32_t i = index; i < count; i++) result[i + 1] = array[i];
    free(array);
    return result;
}

// Frees only the array, not the element taken out, which the caller must still hold a pointer to.
// Removing the last element gives null, the same form an empty list has after calloc.
template <typename T> static T** ArrayWithout(T** array, int32_t count, int32_t index) {
    T** result = nullptr;
    if (count > 1) {
        result = (T**)malloc((size_t)(count - 1) * sizeof(T*));
        for (int32_t i = 0, j = 0; i < count; i++) {
            if (i != index) result[j++] = array[i];
        }
    }
    free(array);
    return result;
}

// Compares addresses, not contents, and gives the first match, or -1 when the tab doesn't hold the
// item.
static int32_t FindItem(const Tab* tab, const Item* item) {
    for (int32_t i = 0; i < tab->itemCount; i++) {
        if (tab->items[i] == item) return i;
    }
    return -1;
}

// A null slot inside the range is refused as well, so callers may use the tab without another
// check.
static bool ValidTab(const Params* params, int32_t index) {
    return params && index >= 0 && index < params->tabCount && params->tabs[index];
}

// The array is rebuilt before the count drops because ArrayWithout needs the old count. The item
// itself stays alive, which lets MoveItem2Tab pass it to another tab.
static void RemoveItemAt(Tab* tab, int32_t position) {
    tab->items = ArrayWithout(tab->items, tab->itemCount, position);
    tab->itemCount--;
}

static void AppendItem(Tab* tab, Item* item) {
    tab->items = ArrayWithInserted(tab->items, tab->itemCount, tab->itemCount, item);
    tab->itemCount++;
}

Item* NewItem(void) {
    Item* item = (Item*)calloc(1, sizeof(Item));
    // Zero is a real screen position, so the zeroed coordinates are replaced by the unset mark for
    // both screen orientations.
    item->x[0] = item->x[1] = POSITION_UNSET;
    item->y[0] = item->y[1] = POSITION_UNSET;
    return item;
}

void AddItem(Params* params, int32_t tabIndex, Item* item) {
    if (!ValidTab(params, tabIndex) || !item) return;
    Tab* tab = params->tabs[tabIndex];
    // The count is a byte: one more than 255 would wrap it to 0. The item is then not stored and
    // remains the caller's.
    if (tab->itemCount >= MAX_ITEMS) return;
    AppendItem(tab, item);
}

void MoveItem2Tab(Params* params, int32_t sourceTab, int32_t targetTab, Item* item) {
    if (!ValidTab(params, sourceTab) || !ValidTab(params, targetTab) || !item) return;
    Tab* source = params->tabs[sourceTab];
    Tab* target = params->tabs[targetTab];
    int32_t position = FindItem(source, item);
    if (position < 0) return;
    // Moving to the end of its own tab never grows the count, so only a move
    // into another full tab is refused.
    if (source != target && target->itemCount >= MAX_ITEMS) return;
    if (source == target) {
        // Appending first and then removing the first occurrence moves the
        // item to the end; done directly so that a full tab can reorder too.
        for (int32_t i = position; i + 1 < source->itemCount; i++) source->items[i] = source->items[i + 1];
        // With items A, B, C and A moved, the loop leaves B, C, C, and this line makes it B, C, A.
        // The count and the array stay the same.
        source->items[source->itemCount - 1] = item;
        return;
    }
    AppendItem(target, item);
    RemoveItemAt(source, position);
}

void DeleteItem(Params* params, int32_t tabIndex, Item* item) {
    if (!ValidTab(params, tabIndex) || !item) return;
    Tab* tab = params->tabs[tabIndex];
    int32_t position = FindItem(tab, item);
    // An item that this tab doesn't hold is not freed, since another tab may still list it.
    if (position < 0) return;
    RemoveItemAt(tab, position);
    FreeItem(item);
}

// Frees what the item points to as well, so an icon, meter or string must not be shared between
// two items.
void FreeItem(Item* item) {
    if (!item) return;
    FreeDIB(item->icon);
    FreeMeter(item->meter);
    free(item->caption);
    free(item->action);
    free(item);
}

Tab* NewTab(void) {
    Tab* tab = (Tab*)calloc(1, sizeof(Tab));
    tab->flags = TAB_SHOWN;
    return tab;
}

void InsertTab(Params* params, int32_t index, Tab* tab) {
    // An index equal to tabCount is allowed and appends the tab.
    if (!params || !tab || index < 0 || index > params->tabCount) return;
    if (params->tabCount >= MAX_TABS) return;
    params->tabs = ArrayWithInserted(params->tabs, params->tabCount, index, tab);
    params->tabCount++;
}

// Only the sign of `direction` counts: the tab changes places with one neighbour. The result is
// the tab's new index, or the index passed in when nothing moved, as at either end of the strip.
int32_t MoveTab(Params* params, int32_t index, int32_t direction) {
    if (!ValidTab(params, index) || direction == 0) return index;
    int32_t neighbour = direction < 0 ? index - 1 : index + 1;
    if (neighbour < 0 || neighbour >= params->tabCount) return index;
    Tab* moved = params->tabs[index];
    params->tabs[index] = params->tabs[neighbour];
    params->tabs[neighbour] = moved;
    return neighbour;
}

void DeleteTab(Params* params, int32_t index) {
    if (!params || index < 0 || index >= params->tabCount) return;
    // The pointer is kept before its slot goes away, and the tab is freed only once the list no
    // longer refers to it.
    Tab* removed = params->tabs[index];
    if (params->tabCount > 1) {
        params->tabs = ArrayWithout(params->tabs, params->tabCount, index);
        params->tabCount--;
    } else {
        // A launcher never has zero tabs.
        params->tabs[index] = NewTab();
    }
    FreeTab(removed);
}

void FreeTab(Tab* tab) {
    if (!tab) return;
    FreeDIB(tab->image);
    FreeItemArray(tab->itemCount, tab->items);
    free(tab->caption);
    free(tab);
}

void FreeParams(Params** params) {
    if (!params || !*params) return;
    Params* record = *params;
    // Null means that icons are not read on demand; neither null nor INVALID_HANDLE_VALUE is an
    // open handle to close.
    if (record->iconFile && record->iconFile != INVALID_HANDLE_VALUE) CloseHandle(record->iconFile);
    free(record->tabFontName);
    free(record->itemFontName);
    FreeTabArray(record->tabCount, record->tabs);
    free(record);
}

int32_t SizeScale(void) {
    // Whole-number division: 96 gives 1, 144 also gives 1, and 192 gives 2. Anything below 96
    // would give 0 and shrink every scaled size to nothing, hence the lower limit.
    int32_t scale = GetLogPixels() / 96;
    return scale < 1 ? 1 : scale;
}

static FillColor Fill(uint8_t blue, uint8_t green, uint8_t red, uint8_t transparency) {
    FillColor fill = {blue, green, red, transparency};
    return fill;
}

Params* NewParams(void) {
    const int32_t s = SizeScale();
    Params* params = (Params*)calloc(1, sizeof(Params));
    params->indentLeft = params->indentTop = params->indentRight = params->indentBottom = (int16_t)(4 * s);
    params->tabFontSize = 9.0f;
    params->tabFillActive = Fill(0, 0, 0, 0xCC);
    params->tabFillInactive = Fill(0, 0, 0, 0xB3);
    params->tabFlags = TAB_FLAG_STRIP | TAB_FLAG_FRAMED;
    params->tabThemeColors = kThemeFrame | kThemeFillActive | kThemeFillInactive | kThemeSystemFont | kThemeText |
                             kThemeTextActive;
    params->tabWidth = (uint8_t)(33 * s);
    params->tabHeight = (uint8_t)(34 * s);
    params->tabIconWidth = (uint8_t)(32 * s);
    params->tabIconHeight = (uint8_t)(32 * s);
    params->tabCornerRadius = (uint8_t)(4 * s);
    params->tabFrameWidth = (uint8_t)s;
    params->tabFontStyle = 1;
    params->itemFontSize = 7.0f;
    params->itemFill = Fill(0, 0, 0, 0xFF);
    params->itemFillPressed = Fill(0xFF, 0xFF, 0xFF, 0xB3);
    params->itemThemeColors = kThemeFrame | kThemeSystemFont | kThemeText | kThemeTextActive;
    params->itemCornerRadius = (uint8_t)(2 * s + 1);
    return params;
}

// Every slot receives its own fresh item, so a loader can fill them in place. A count of zero or
// less gives null, the usual empty list.
Item** NewItemArray(int32_t count) {
    if (count <= 0) return nullptr;
    Item** items = (Item**)malloc((size_t)count * sizeof(Item*));
    for (int32_t i = 0; i < count; i++) items[i] = NewItem();
    return items;
}

Tab** NewTabArray(int32_t count) {
    if (count <= 0) return nullptr;
    Tab** tabs = (Tab**)malloc((size_t)count * sizeof(Tab*));
    for (int32_t i = 0; i < count; i++) tabs[i] = NewTab();
    return tabs;
}

void FreeItemArray(int32_t count, Item** items) {
    if (!items) return;
    for (int32_t i = 0; i < count; i++) FreeItem(items[i]);
    free(items);
}

void FreeTabArray(int32_t count, Tab** tabs) {
    if (!tabs) return;
    for (int32_t i = 0; i < count; i++) FreeTab(tabs[i]);
    free(tabs);
}

void DropHiddenTabs(Params* params) {
    if (!params) return;
    int32_t kept = 0;
    for (int32_t i = 0; i < params->tabCount; i++) {
        Tab* tab = params->tabs[i];
        if (tab && (tab->flags & TAB_SHOWN)) {
            params->tabs[kept++] = tab;
        } else {
            FreeTab(tab);
        }
    }
    if (kept == 0) {
        free(params->tabs);
        params->tabs = NewTabArray(1);
        params->tabCount = 1;
        return;
    }
    if (kept != params->tabCount) {
        Tab** exact = (Tab**)malloc((size_t)kept * sizeof(Tab*));
        memcpy(exact, params->tabs, (size_t)kept * sizeof(Tab*));
        free(params->tabs);
        params->tabs = exact;
        params->tabCount = (uint8_t)kept;
    }
}
