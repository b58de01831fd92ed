/*
 * Exercises the operations on a launcher's record tree, where a Params holds an array of Tab
 * pointers and a Tab holds an array of Item pointers. Most tests build a tree with TestLauncher,
 * copy its pointer arrays into vectors, call an operation and compare the pointers again, so
 * membership and order are both checked by identity. The vectors do not own the records, so an
 * entry must not be dereferenced once its record is deleted. A record accepted by AddItem or
 * InsertTab is freed with the tree, while a refused one still belongs to the test, which has to
 * free it.
 */
#include "Records.h"
#include "Strings.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <vector>

namespace {

// A launcher built in memory: `tabs` tabs holding `items` items each.
struct TestLauncher {
    // Set before the constructor's body runs, which already inserts into it.
    Params* params = NewParams();
    // NewParams starts with no tabs, so the tab appended in round t gets index t, the index
    // AddItem is then given. Both counts must stay within 255, the limit for tabs and for items in
    // a tab.
    TestLauncher(int tabs, int items) {
        for (int t = 0; t < tabs; t++) {
            InsertTab(params, params->tabCount, NewTab());
            for (int i = 0; i < items; i++) AddItem(params, t, NewItem());
        }
    }
    // Frees the records still attached, so a test must not free those itself.
    ~TestLauncher() { FreeParams(&params); }
    Tab* tab(int index) const { return params->tabs[index]; }
    Item* item(int tabIndex, int index) const { return params->tabs[tabIndex]->items[index]; }
    // Returns a copy, which stays as it was when a later call changes the tab's array. An empty
    // tab has a null array and a count of 0, which gives an empty vector.
    std::vector<Item*> items(int tabIndex) const {
        const Tab* t = tab(tabIndex);
        return std::vector<Item*>(t->items, t->items + t->itemCount);
    }
    std::vector<Tab*> tabs() const { return std::vector<Tab*>(params->tabs, params->tabs + params->tabCount); }
};

TEST(Records, NewRecordsHaveTheirDefaults) {
    Item* item = NewItem();
    EXPECT_EQ(item->x[0], POSITION_UNSET);
    EXPECT_EQ(item->x[1], POSITION_UNSET);
    EXPECT_EQ(item->y[0], POSITION_UNSET);
    EXPECT_EQ(item->y[1], POSITION_UNSET);
    // Pins the value of the constant itself, which the comparisons above would not notice
    // changing. As a signed 16-bit number it is -32768.
    EXPECT_EQ(item->x[0], (int16_t)0x8000);
    EXPECT_EQ(item->caption, nullptr);
    EXPECT_EQ(item->action, nullptr);
    EXPECT_EQ(item->icon, nullptr);
    EXPECT_EQ(item->meter, nullptr);
    // The OR is 0 only if every one of these fields is 0, so one check covers them all, though a
    // failure does not tell which field was set.
    EXPECT_EQ(item->flags | item->width | item->height | item->iconOffset | item->fileX[0] | item->fileX[1], 0);
    FreeItem(item);

    Tab* tab = NewTab();
    // Bit 0 marks a tab as shown, so a new tab is visible from the start.
    EXPECT_EQ(tab->flags, 1);
    EXPECT_EQ(tab->itemCount, 0);
    EXPECT_EQ(tab->items, nullptr);
    EXPECT_EQ(tab->caption, nullptr);
    EXPECT_EQ(tab->image, nullptr);
    FreeTab(tab);
}

// The sizes expected here are those for scale 1, so the test stops at the assertion if it runs at
// another density.
TEST(Records, NewParamsDefaultsFollowTheScreenDensity) {
    // The tests run at 96 dpi, so the size scale is 1.
    ASSERT_EQ(SizeScale(), 1);
    Params* p = NewParams();
    EXPECT_EQ(p->indentLeft, 4);
    EXPECT_EQ(p->indentTop, 4);
    EXPECT_EQ(p->indentRight, 4);
    EXPECT_EQ(p->indentBottom, 4);
    EXPECT_FLOAT_EQ(p->tabFontSize, 9.0f);
    EXPECT_EQ(p->tabFontName, nullptr);
    EXPECT_EQ(p->tabFillActive.transparency, 0xCC);
    EXPECT_EQ(p->tabFillInactive.transparency, 0xB3);
    EXPECT_EQ(p->tabFlags, 5);
    EXPECT_EQ(p->tabThemeColors, 0x3F);
    EXPECT_EQ(p->tabWidth, 33);
    EXPECT_EQ(p->tabHeight, 34);
    EXPECT_EQ(p->tabIconWidth, 32);
    EXPECT_EQ(p->tabIconHeight, 32);
    EXPECT_EQ(p->tabCornerRadius, 4);
    EXPECT_EQ(p->tabFrameWidth, 1);
    EXPECT_EQ(p->tabFontStyle, 1);
    EXPECT_EQ(p->tabCount, 0);
    EXPECT_FLOAT_EQ(p->itemFontSize, 7.0f);
    EXPECT_EQ(p->itemFill.transparency, 0xFF);
    EXPECT_EQ(p->itemFillPressed.blue, 0xFF);
    EXPECT_EQ(p->itemFillPressed.green, 0xFF);
    EXPECT_EQ(p->itemFillPressed.red, 0xFF);
    EXPECT_EQ(p->itemFillPressed.transparency, 0xB3);
    EXPECT_EQ(p->itemFlags, 0);
    EXPECT_EQ(p->itemThemeColors, 0x39);
    EXPECT_EQ(p->itemFrameWidth, 0);
    EXPECT_EQ(p->itemCornerRadius, 3);
    EXPECT_EQ(p->itemFontStyle, 0);
    EXPECT_EQ(p->iconFile, nullptr);
    FreeParams(&p);
}

TEST(Records, AddItemAppendsInOrder) {
    TestLauncher launcher(2, 0);
    Item* a = NewItem();
    Item* b = NewItem();
    AddItem(launcher.params, 1, a);
    AddItem(launcher.params, 1, b);
    EXPECT_EQ(launcher.items(1), (std::vector<Item*>{a, b}));
    // The other tab must stay empty, which shows that the index was followed.
    EXPECT_EQ(launcher.tab(0)->itemCount, 0);
}

TEST(Records, AddItemRefusesBadArguments) {
    TestLauncher launcher(2, 1);
    Item* item = NewItem();
    const std::vector<Item*> before0 = launcher.items(0), before1 = launcher.items(1);
    // With two tabs the valid indexes are 0 and 1, so 2 is the first one past the end.
    for (int index : {-1, 2, 100}) AddItem(launcher.params, index, item);
    AddItem(launcher.params, 0, nullptr);
    AddItem(nullptr, 0, item);
    EXPECT_EQ(launcher.items(0), before0);
    EXPECT_EQ(launcher.items(1), before1);
    // No call took the item, so it is still the test's to free.
    FreeItem(item);
}

TEST(Records, ATabHoldsAtMost255Items) {
    TestLauncher launcher(2, 255);
    Item* extra = NewItem();
    AddItem(launcher.params, 0, extra);
    EXPECT_EQ(launcher.tab(0)->itemCount, 255);
    // The count alone would not show an item that had been replaced by the extra one.
    for (int i = 0; i < 255; i++) EXPECT_NE(launcher.item(0, i), extra);

    // Moving into a full tab is refused; the item stays where it was.
    AddItem(launcher.params, 1, extra);
    AddItem(launcher.params, 1, NewItem());
    MoveItem2Tab(launcher.params, 1, 0, extra);
    EXPECT_EQ(launcher.tab(0)->itemCount, 255);
    EXPECT_EQ(launcher.tab(1)->itemCount, 255);

    // Reordering inside a full tab still works.
    Item* first = launcher.item(0, 0);
    // The count does not grow here, so the limit does not apply. The item goes from index 0 to
    // index 254 and the others move down by one.
    MoveItem2Tab(launcher.params, 0, 0, first);
    EXPECT_EQ(launcher.tab(0)->itemCount, 255);
    EXPECT_EQ(launcher.item(0, 254), first);
}

TEST(Records, MoveItem2TabAppendsToTargetAndRemovesFromSource) {
    TestLauncher launcher(2, 3);
    const std::vector<Item*> source = launcher.items(0), target = launcher.items(1);
    // The item leaves index 1 of the source, where the last item closes the gap, and lands at
    // index 3, behind the target's three items.
    MoveItem2Tab(launcher.params, 0, 1, source[1]);
    EXPECT_EQ(launcher.items(0), (std::vector<Item*>{source[0], source[2]}));
    EXPECT_EQ(launcher.items(1), (std::vector<Item*>{target[0], target[1], target[2], source[1]}));
}

TEST(Records, MoveItem2TabWithinOneTabMovesTheItemToTheEnd) {
    TestLauncher launcher(1, 4);
    const std::vector<Item*> items = launcher.items(0);
    // Items 2 and 3 move down to indexes 1 and 2, and item 1 takes the last place, so the order
    // becomes 0, 2, 3, 1.
    MoveItem2Tab(launcher.params, 0, 0, items[1]);
    EXPECT_EQ(launcher.items(0), (std::vector<Item*>{items[0], items[2], items[3], items[1]}));
}

TEST(Records, MoveItem2TabIgnoresItemsNotInTheSource) {
    TestLauncher launcher(3, 2);
    // The loop runs over a copy of the pointers, so DeleteItem may change the tab's own array
    // meanwhile.
    for (Item* item : launcher.items(2)) DeleteItem(launcher.params, 2, item); // an empty tab
    const std::vector<Item*> tab0 = launcher.items(0), tab1 = launcher.items(1);
    Item* stranger = NewItem();
    // Each call has to leave the tabs alone, which is why the same item can serve for the next
    // one. The source is checked as well as the target: an item must not be appended to the target
    // unless it was found in the source.
    MoveItem2Tab(launcher.params, 0, 1, stranger);     // not in any tab
    MoveItem2Tab(launcher.params, 1, 0, tab0[0]);      // in the other tab
    MoveItem2Tab(launcher.params, 2, 0, tab0[0]);      // empty source
    MoveItem2Tab(launcher.params, 0, 3, tab0[0]);      // target out of range
    MoveItem2Tab(launcher.params, -1, 0, tab0[0]);     // source out of range
    MoveItem2Tab(launcher.params, 0, 1, nullptr);
    MoveItem2Tab(nullptr, 0, 1, tab0[0]);
    EXPECT_EQ(launcher.items(0), tab0);
    EXPECT_EQ(launcher.items(1), tab1);
    EXPECT_EQ(launcher.tab(2)->itemCount, 0);
    FreeItem(stranger);
}

TEST(Records, DeleteItemRemovesOnlyThatItem) {
    TestLauncher launcher(1, 3);
    std::vector<Item*> items = launcher.items(0);
    // Sets all four pointers of the item, so that the deletion deals with a record that has
    // something attached to each.
    SetStr(&items[1]->caption, L"gone");
    SetStr(&items[1]->action, L"\x0001x.exe");
    items[1]->meter = NewMeter();
    items[1]->icon = NewDIB(4, 4, 32);
    DeleteItem(launcher.params, 0, items[1]);
    EXPECT_EQ(launcher.items(0), (std::vector<Item*>{items[0], items[2]}));

    // Removing the last item brings the tab back to the state NewTab gives: count 0 and a null
    // array, not an array of length 0.
    DeleteItem(launcher.params, 0, items[0]);
    DeleteItem(launcher.params, 0, items[2]);
    EXPECT_EQ(launcher.tab(0)->itemCount, 0);
    EXPECT_EQ(launcher.tab(0)->items, nullptr);
}

TEST(Records, DeleteItemIgnoresItemsNotFound) {
    TestLauncher launcher(2, 2);
    const std::vector<Item*> tab0 = launcher.items(0), tab1 = launcher.items(1);
    // The item exists, but in tab 1. The search covers just the tab that is named.
    DeleteItem(launcher.params, 0, tab1[0]);
    DeleteItem(launcher.params, 5, tab0[0]);
    DeleteItem(launcher.params, 0, nullptr);
    DeleteItem(nullptr, 0, tab0[0]);
    EXPECT_EQ(launcher.items(0), tab0);
    EXPECT_EQ(launcher.items(1), tab1);
}

TEST(Records, InsertTabPlacesTheTabAtTheIndex) {
    TestLauncher launcher(2, 0);
    const std::vector<Tab*> before = launcher.tabs();
    Tab* first = NewTab();
    Tab* middle = NewTab();
    Tab* last = NewTab();
    // Each index counts the tabs already inserted. From b0, b1 the first call makes first, b0, b1;
    // index 2 then falls between b0 and b1, and the last call appends at index 4.
    InsertTab(launcher.params, 0, first);
    InsertTab(launcher.params, 2, middle);
    InsertTab(launcher.params, launcher.params->tabCount, last); // index == count appends
    EXPECT_EQ(launcher.tabs(), (std::vector<Tab*>{first, before[0], middle, before[1], last}));
}

TEST(Records, InsertTabRefusesBadArgumentsAndA256thTab) {
    TestLauncher launcher(2, 0);
    Tab* tab = NewTab();
    // With two tabs, index 2 would still append, so 3 is the first index refused.
    InsertTab(launcher.params, 3, tab);
    InsertTab(launcher.params, -1, tab);
    InsertTab(launcher.params, 0, nullptr);
    InsertTab(nullptr, 0, tab);
    EXPECT_EQ(launcher.params->tabCount, 2);

    // Two tabs exist already, so 253 more fill the launcher to 255.
    for (int i = 2; i < 255; i++) InsertTab(launcher.params, 0, NewTab());
    ASSERT_EQ(launcher.params->tabCount, 255);
    // Index 0 is valid, so the full count is what refuses this tab. It stays with the test, which
    // frees it below.
    InsertTab(launcher.params, 0, tab);
    EXPECT_EQ(launcher.params->tabCount, 255);
    for (Tab* t : launcher.tabs()) EXPECT_NE(t, tab);
    FreeTab(tab);
}

// MoveTab uses the sign of the direction, not its size, and returns the index where the tab ends
// up. When nothing moves, that is the index it was given, even one out of range.
TEST(Records, MoveTabSwapsWithItsNeighbour) {
    struct Case {
        int index, direction, expectedIndex;
        // Entry k is the old index of the tab now at position k.
        std::vector<int> order;
    };
    const Case cases[] = {
        {0, -1, 0, {0, 1, 2, 3, 4}},  // no tab before the first
        {2, 5, 3, {0, 1, 3, 2, 4}},   // any positive direction is one step
        {2, -3, 1, {0, 2, 1, 3, 4}},
        {4, 1, 4, {0, 1, 2, 3, 4}},   // no tab after the last
        {2, 0, 2, {0, 1, 2, 3, 4}},
        {5, -1, 5, {0, 1, 2, 3, 4}},  // out of range
        {-1, 1, -1, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // A fresh launcher for each case, since a swap would change the starting order of the
        // next.
        TestLauncher launcher(5, 0);
        const std::vector<Tab*> before = launcher.tabs();
        EXPECT_EQ(MoveTab(launcher.params, c.index, c.direction), c.expectedIndex)
            << "index " << c.index << " direction " << c.direction;
        std::vector<Tab*> expected;
        for (int i : c.order) expected.push_back(before[i]);
        EXPECT_EQ(launcher.tabs(), expected) << "index " << c.index << " direction " << c.direction;
    }
    // Without a launcher the index comes back unchanged.
    EXPECT_EQ(MoveTab(nullptr, 1, 1), 1);
}

TEST(Records, DeleteTabRemovesTheTab) {
    TestLauncher launcher(3, 2);
    const std::vector<Tab*> before = launcher.tabs();
    DeleteTab(launcher.params, 1);
    EXPECT_EQ(launcher.tabs(), (std::vector<Tab*>{before[0], before[2]}));
    // Two tabs are left after the first deletion, so index 2 is now just past the end.
    DeleteTab(launcher.params, 2);
    DeleteTab(launcher.params, -1);
    DeleteTab(nullptr, 0);
    EXPECT_EQ(launcher.tabs(), (std::vector<Tab*>{before[0], before[2]}));
}

TEST(Records, DeletingTheOnlyTabLeavesANewEmptyTab) {
    TestLauncher launcher(1, 3);
    // The caption and the cleared flags mark the old tab. If it were merely emptied and kept, the
    // checks for flags 1 and a null caption would fail.
    SetStr(&launcher.tab(0)->caption, L"only");
    launcher.tab(0)->flags = 0;
    DeleteTab(launcher.params, 0);
    // Stops the test if no tab is left, because the next lines read tab 0.
    ASSERT_EQ(launcher.params->tabCount, 1);
    const Tab* tab = launcher.tab(0);
    EXPECT_EQ(tab->flags, 1);
    EXPECT_EQ(tab->itemCount, 0);
    EXPECT_EQ(tab->items, nullptr);
    EXPECT_EQ(tab->caption, nullptr);
}

TEST(Records, DropHiddenTabsKeepsShownTabsInOrder) {
    TestLauncher launcher(5, 1);
    const std::vector<Tab*> before = launcher.tabs();
    // The hidden tabs lie between shown ones, so the remaining tabs have to close two separate
    // gaps.
    before[1]->flags = 0;
    before[3]->flags = 2; // bit 0 clear: hidden, whatever else is set
    DropHiddenTabs(launcher.params);
    EXPECT_EQ(launcher.tabs(), (std::vector<Tab*>{before[0], before[2], before[4]}));
}

TEST(Records, DropHiddenTabsWithEveryTabHiddenLeavesOneEmptyTab) {
    TestLauncher launcher(3, 2);
    for (Tab* tab : launcher.tabs()) tab->flags = 0;
    DropHiddenTabs(launcher.params);
    // The launcher never ends up without a tab: the result is the same as after deleting the only
    // tab.
    ASSERT_EQ(launcher.params->tabCount, 1);
    EXPECT_EQ(launcher.tab(0)->flags, 1);
    EXPECT_EQ(launcher.tab(0)->itemCount, 0);
}

TEST(Records, RecordArrays) {
    // A length of 0 gives null rather than an allocation, and the array free functions accept that
    // pair of 0 and null at the end of the test.
    EXPECT_EQ(NewItemArray(0), nullptr);
    EXPECT_EQ(NewTabArray(0), nullptr);
    Item** items = NewItemArray(3);
    // The array comes filled with new records that have their defaults, not with null pointers.
    for (int i = 0; i < 3; i++) EXPECT_EQ(items[i]->x[0], POSITION_UNSET);
    FreeItemArray(3, items);
    Tab** tabs = NewTabArray(2);
    for (int i = 0; i < 2; i++) EXPECT_EQ(tabs[i]->flags, 1);
    FreeTabArray(2, tabs);
    FreeItemArray(0, nullptr);
    FreeTabArray(0, nullptr);
}

TEST(Records, FreeFunctionsAcceptNull) {
    FreeItem(nullptr);
    FreeTab(nullptr);
    FreeMeter(nullptr);
    // FreeParams takes the address of the caller's pointer, so there are two null cases: no
    // address at all, and an address that holds a null pointer.
    FreeParams(nullptr);
    Params* none = nullptr;
    FreeParams(&none);
    EXPECT_EQ(none, nullptr);
}

TEST(Records, FreeParamsClosesTheIconFile) {
    wchar_t folder[MAX_PATH], path[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    // With 0 as its number argument this call creates the file as well as naming it, which is why
    // OPEN_EXISTING can open it.
    GetTempFileNameW(folder, L"qop", 0, path);
    Params* params = NewParams();
    params->iconFile = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(params->iconFile, INVALID_HANDLE_VALUE);
    // Kept for its address only, as the record behind it is gone after the next call. Since
    // FreeParams does not clear the caller's pointer, a caller must not use or free it again.
    Params* kept = params;
    FreeParams(&params);
    EXPECT_EQ(params, kept) << "the caller's pointer is left as it was";
    // The file was opened without sharing: it can be deleted only once closed.
    EXPECT_TRUE(DeleteFileW(path));
}

} // namespace
