// Direct editing in the preview: grid snapping, item drags within the page
// and onto tabs, tab reordering, the selection and the controls that follow
// it, and the outline drawn by inversion.
#include "PreviewFixture.h"

#include "MainCommands.h"
#include "dialogs/ItemEditorDialog.h"
#include "dialogs/TabEditorDialog.h"

#include <atomic>
#include <thread>

using namespace preview_test;

namespace {

// For a command the menu does not hold, GetMenuState returns -1, which has both tested bits set,
// so a missing command reads as disabled.
bool MenuItemEnabled(HMENU menu, UINT command) {
    return (GetMenuState(menu, command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
}

}  // namespace

// Snap takes and returns a rectangle in the preview's coordinates, while the grid starts at the
// content origin, so each check subtracts that origin. With a step of 8, offset 13 leaves 5, more
// than half, and goes up to 16; with a step of 10, offset 15 leaves exactly half and goes back to
// 10.
TEST_F(PreviewTest, SnapsTheOffsetFromTheContentOriginToTheGrid) {
    Open();
    struct Case {
        int step;
        int offset;
        int snapped;
    } cases[] = {
        {4, 6, 4},   // remainder 2 is not more than half a step
        {4, 7, 8},   {4, 2, 0},  {4, 3, 4},   {4, 8, 8},  {4, 0, 0},
        {8, 4, 0},   // exactly half a step rounds down
        {8, 5, 8},   {8, 13, 16}, {10, 15, 10}, {10, 16, 20},
        {0, 7, 7},   // steps of 0 and 1 do not snap
        {1, 7, 7},   {0, 13, 13}, {-3, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " offset " << c.offset);
        const POINT origin = Origin();
        const RECT rect = {origin.x + c.offset, origin.y + c.offset, origin.x + c.offset + 20,
                           origin.y + c.offset + 30};
        // Across only, then down only: the other direction does not snap.
        session_.status.GridW = c.step;
        session_.status.GridH = 1;
        RECT snapped = form()->preview().Snap(rect);
        EXPECT_EQ(snapped.left - origin.x, c.snapped);
        EXPECT_EQ(snapped.top - origin.y, c.offset);
        // Snapping shifts the rectangle without resizing it, so the right edge has to move along
        // with the left one.
        EXPECT_EQ(snapped.right - snapped.left, 20);
        // The idle direction is switched off with 0 here and with 1 in the first pass, so both
        // values that mean no grid are tried beside a live step.
        session_.status.GridW = 0;
        session_.status.GridH = c.step;
        snapped = form()->preview().Snap(rect);
        EXPECT_EQ(snapped.left - origin.x, c.offset);
        EXPECT_EQ(snapped.top - origin.y, c.snapped);
        EXPECT_EQ(snapped.bottom - snapped.top, 30);
    }
}

TEST(GridSnapOffset, RoundsTheRemainderAsTheGridRuleSays) {
    struct Case {
        // Negative offsets follow C++'s remainder, which takes the sign of the offset: -7 % 4 is
        // -3, not more than half a step, so it is dropped and gives -4 although -8 is nearer. For
        // 255 and 16 the remainder is 15, so 240 goes up to 256.
        int offset, step, snapped;
    } cases[] = {{6, 4, 4}, {7, 4, 8}, {2, 4, 0}, {6, 0, 6}, {6, 1, 6}, {-6, 4, -4}, {-7, 4, -4}, {255, 16, 256}};
    for (const Case& c : cases) EXPECT_EQ(SnapOffset(c.offset, c.step), c.snapped) << c.offset << " " << c.step;
}

TEST_F(PreviewTest, DragStoresTheSnappedPlaceForThisOrientationOnly) {
    session_.status.GridW = 4;
    session_.status.GridH = 4;
    Open();
    Item* item = AddItemAt(0, 8, 8, 50, 60);
    const int o = launcher()->portrait ? 1 : 0;
    // The cases build on each other, each drag starting where the one before left the item.
    // Across, that is 8 + 6 = 14 to 12, 12 + 13 = 25 to 24, 24 - 40 held at 0, 0 + 2 back to 0,
    // and 0 + 3 to 4. Reordering or removing a case changes the expected values of those after it.
    struct Case {
        int dx, dy;
        int x, y;  // stored afterwards for this orientation
    } cases[] = {
        {6, 7, 12, 16},    // 14 -> 12 and 15 -> 16
        {13, 21, 24, 36},  // 25 -> 24 and 37 -> 36
        {-40, -60, 0, 0},  // clamped at 0
        {2, 2, 0, 0},      // half a step rounds down: no move, nothing changes
        {3, 3, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        // Taken anew in each round, because the item has moved since the last press.
        const POINT from = Middle(item);
        Press(from.x, from.y);
        // A stop halfway must leave no trace in the result: the expected place comes from the
        // whole distance since the press, not from a sum of snapped steps.
        MoveTo(from.x + c.dx / 2, from.y + c.dy / 2);
        MoveTo(from.x + c.dx, from.y + c.dy);
        Release(from.x + c.dx, from.y + c.dy);
        Pump();
        EXPECT_EQ(item->x[o], c.x);
        EXPECT_EQ(item->y[o], c.y);
        EXPECT_EQ(item->x[1 - o], 50);
        EXPECT_EQ(item->y[1 - o], 60);
        EXPECT_EQ(TabOf(item), 0);
        EXPECT_EQ(launcher()->editorSelection, item);
        // The flag is not reset between cases, so for the drag that moves nothing it is still set
        // by the earlier ones.
        EXPECT_TRUE(form()->modified());
    }
}

TEST_F(PreviewTest, DragPastTheRightEdgeStopsAtTheGridsRightEdge) {
    // Without snapping the item can stop at the exact edge, which need not be a multiple of a
    // larger step.
    session_.status.GridW = 1;
    session_.status.GridH = 1;
    Open();
    Item* item = AddItemAt(0, 0, 4);
    const int o = launcher()->portrait ? 1 : 0;
    const RECT grid = launcher()->gridRect;
    const POINT from = Middle(item);
    Press(from.x, from.y);
    MoveTo(from.x + 2000, from.y);
    Release(from.x + 2000, from.y);
    // Stored places count from the grid's left edge, and 32 is the item's width. In a grid from 0
    // to 240, for example, the item would stop at 208.
    EXPECT_EQ(item->x[o], grid.right - 32 - grid.left);
    EXPECT_EQ(item->y[o], 4);
}

TEST_F(PreviewTest, ReleaseWithoutMovementChangesOnlyTheSelection) {
    Open();
    // On the grid, so that a small move snaps back to the item's own place
    // and counts as none.
    session_.status.GridW = 16;
    session_.status.GridH = 16;
    Item* item = AddItemAt(0, 16, 32, 7, 9);
    const int o = launcher()->portrait ? 1 : 0;
    const POINT at = Middle(item);
    // The first round sends no move at all; the second moves one pixel, from 16 to 17, and the
    // remainder of 1 is dropped again.
    for (int dx : {0, 1}) {
        Press(at.x, at.y);
        if (dx) MoveTo(at.x + dx, at.y);
        Release(at.x + dx, at.y);
        EXPECT_EQ(launcher()->editorSelection, item);
        EXPECT_EQ(item->x[o], 16);
        EXPECT_EQ(item->y[o], 32);
        EXPECT_EQ(item->x[1 - o], 7);
        EXPECT_EQ(TabOf(item), 0);
        // AddItemAt changes the records directly and leaves this flag alone, so a set flag could
        // only come from the gesture.
        EXPECT_FALSE(form()->modified()) << dx;
    }
}

TEST_F(PreviewTest, DropOnTheActiveTabKeepsTheItemAndOnAnotherMovesIt) {
    Open();
    MakeTabs(3);
    // TabMiddle reads the edges of shown tabs only, so the test must stop here if one of the three
    // captions is out of view.
    ASSERT_GE(launcher()->visibleTabs, 3);
    Item* first = AddItemAt(0, 40, 40, 11, 12);
    // Already in the target tab, so that the drop can be seen to append after it rather than
    // insert before it.
    Item* resident = AddItemAt(1, 0, 0);
    const int o = launcher()->portrait ? 1 : 0;

    // Onto its own tab's caption: it stays, high as it can go.
    POINT from = Middle(first);
    POINT caption = TabMiddle(0);
    Press(from.x, from.y);
    MoveTo(caption.x, caption.y);
    Release(caption.x, caption.y);
    EXPECT_EQ(TabOf(first), 0);
    EXPECT_EQ(launcher()->params->tabs[0]->itemCount, 1);
    EXPECT_EQ(first->y[o], 0);
    EXPECT_EQ(launcher()->editorSelection, first);
    EXPECT_TRUE(form()->modified());

    // Onto the next tab: appended there with its places, selection gone.
    const int16_t x = first->x[o], y = first->y[o];
    // The first drop has moved the item, so it has to be gripped at its new place.
    from = Middle(first);
    caption = TabMiddle(1);
    Press(from.x, from.y);
    MoveTo(caption.x, caption.y);
    Release(caption.x, caption.y);
    EXPECT_EQ(TabOf(first), 1);
    EXPECT_EQ(launcher()->params->tabs[0]->itemCount, 0);
    ASSERT_EQ(launcher()->params->tabs[1]->itemCount, 2);
    EXPECT_EQ(launcher()->params->tabs[1]->items[0], resident);
    EXPECT_EQ(launcher()->params->tabs[1]->items[1], first);
    // The drop point lies on a caption and says nothing about a place on the new page, so the item
    // keeps the places it had in both orientations.
    EXPECT_EQ(first->x[o], x);
    EXPECT_EQ(first->y[o], y);
    EXPECT_EQ(first->x[1 - o], 11);
    EXPECT_EQ(first->y[1 - o], 12);
    EXPECT_EQ(launcher()->editorSelection, nullptr);
    // The view stays on the old tab, where the moved item no longer is; with nothing selected,
    // Delete has to be disabled too.
    EXPECT_EQ(launcher()->activeTab, 0);
    EXPECT_FALSE(MenuItemEnabled(form()->menus().shortcuts, kCmdItemDelete));
}

TEST_F(PreviewTest, DraggedTabMovesOnePlacePerCrossing) {
    Open();
    MakeTabs(4);
    ASSERT_GE(launcher()->visibleTabs, 4);
    Tab* dragged = launcher()->params->tabs[0];
    // Tabs are remembered by pointer, since their indexes change with every swap.
    Tab* others[] = {launcher()->params->tabs[1], launcher()->params->tabs[2], launcher()->params->tabs[3]};
    POINT at = TabMiddle(0);
    Press(at.x, at.y);
    MoveTo(at.x + 1, at.y);
    EXPECT_FALSE(form()->modified()) << "a move within the tab swaps nothing";

    // With D for the dragged tab, the order goes from D 1 2 3 to 1 D 2 3, then 1 2 D 3, then 1 2 3
    // D.
    struct Step {
        int over;      // the tab whose caption the pointer enters
        int place;     // where the dragged tab is then
    } steps[] = {{1, 1}, {2, 2}, {3, 3}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.over);
        at = TabMiddle(s.over);
        MoveTo(at.x, at.y);
        EXPECT_EQ(launcher()->params->tabs[s.place], dragged);
        // The active index follows the dragged tab, so the same page stays shown while its number
        // changes.
        EXPECT_EQ(launcher()->activeTab, s.place);
        EXPECT_TRUE(form()->modified());
    }
    Release(at.x, at.y);
    EXPECT_EQ(launcher()->params->tabs[0], others[0]);
    EXPECT_EQ(launcher()->params->tabs[1], others[1]);
    EXPECT_EQ(launcher()->params->tabs[2], others[2]);

    // A jump over several tabs still moves one place; after the release a
    // move drags nothing.
    at = TabMiddle(3);
    Press(at.x, at.y);
    at = TabMiddle(0);
    MoveTo(at.x, at.y);
    // One move message makes one swap: 1 2 3 D becomes 1 2 D 3, although the pointer is already
    // over the first caption.
    EXPECT_EQ(launcher()->params->tabs[2], dragged);
    Release(at.x, at.y);
    at = TabMiddle(3);
    MoveTo(at.x, at.y);
    EXPECT_EQ(launcher()->params->tabs[2], dragged);
}

TEST_F(PreviewTest, PressOnEmptySpaceClearsTheSelectionAndItsControls) {
    Open();
    Item* item = AddItemAt(0, 0, 0);
    const POINT at = Middle(item);
    Press(at.x, at.y);
    Release(at.x, at.y);
    ASSERT_EQ(launcher()->editorSelection, item);
    // Enabled first, so that the disabled state checked further down is known to be a change.
    EXPECT_TRUE(MenuItemEnabled(form()->menus().shortcuts, kCmdItemDelete));
    EXPECT_TRUE(form()->toolPanel().ButtonEnabled(kCmdItemDelete));

    // The item is 32 wide and starts at 0, so its middle is at 16 and this point at 76, clear of
    // it.
    const POINT empty = {at.x + 60, at.y + 60};
    Press(empty.x, empty.y);
    // Checked before the release, because the press alone must clear the selection.
    EXPECT_EQ(launcher()->editorSelection, nullptr);
    Release(empty.x, empty.y);
    for (UINT command : {kCmdItemDelete, kCmdItemEdit}) {
        EXPECT_FALSE(MenuItemEnabled(form()->menus().shortcuts, command)) << command;
        EXPECT_FALSE(form()->toolPanel().ButtonEnabled(command)) << command;
    }
    EXPECT_FALSE(form()->modified());
}

TEST_F(PreviewTest, OutlineDrawnTwiceLeavesThePictureAsItWas) {
    session_.status.GridW = 1;
    session_.status.GridH = 1;
    Open();
    Item* item = AddItemAt(0, 4, 4);
    const POINT from = Middle(item);
    Press(from.x, from.y);
    // Lets painting caused by the press finish before the reference picture is taken; a later
    // repaint would otherwise look like a leftover of the outline.
    Pump();
    const std::vector<uint8_t> before = Pixels();
    // Pixels returns an empty vector when it cannot make its bitmap, and two empty pictures would
    // compare equal below.
    ASSERT_FALSE(before.empty());
    MoveTo(from.x + 40, from.y + 10);
    EXPECT_TRUE(form()->preview().Dragging());
    EXPECT_NE(Pixels(), before) << "the outline shows";
    // Back where it started: the outline there is drawn a second time.
    MoveTo(from.x, from.y);
    EXPECT_EQ(Pixels(), before);
    Release(from.x, from.y);
    EXPECT_FALSE(form()->preview().Dragging());
}

TEST_F(PreviewTest, DoubleTapOnAnItemOrTabOpensItsEditorAndCancelChangesNothing) {
    Open();
    MakeTabs(2);
    Item* item = AddItemAt(0, 0, 0);
    const POINT at = Middle(item);
    Press(at.x, at.y);
    Release(at.x, at.y);
    // Cancels the editors the double taps open, and counts them.
    std::atomic<int> itemEditors{0}, tabEditors{0};
    std::atomic<bool> stop{false};
    // DoubleTap sends its message and waits for the answer, so this thread cannot close the editor
    // that opens meanwhile; a second thread has to. Until the join, use no ASSERT here: it would
    // return early and destroy a joinable thread, which ends the program.
    std::thread canceller([&] {
        while (!stop) {
            for (const wchar_t* name : {kItemEditorDialogClass, kTabEditorDialogClass}) {
                HWND dialog = FindWindowW(name, nullptr);
                if (dialog && IsWindowVisible(dialog)) {
                    // Comparing pointers is enough, since name is one of the two constants itself.
                    ++(name == kItemEditorDialogClass ? itemEditors : tabEditors);
                    // Posted rather than sent, so that the dialog handles it in its own thread and
                    // this one does not block.
                    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
                    // Waits up to two seconds for the dialog to go; otherwise the next round could
                    // find the same one and count it twice.
                    for (int i = 0; i < 200 && IsWindow(dialog) && IsWindowVisible(dialog); ++i) Sleep(10);
                }
            }
            Sleep(10);
        }
    });
    DoubleTap(at.x, at.y);
    Release(at.x, at.y);
    const POINT tab = TabMiddle(1);
    DoubleTap(tab.x, tab.y);
    Release(tab.x, tab.y);
    stop = true;
    // The counters may be read as final only after the join, when the thread can no longer add to
    // them.
    canceller.join();
    EXPECT_EQ(itemEditors, 1);
    EXPECT_EQ(tabEditors, 1);
    EXPECT_EQ(TabOf(item), 0);
    EXPECT_FALSE(form()->modified());
}

TEST_F(PreviewTest, ScrollBarShowsExactlyWhenTheLauncherIsTallerThanTheWindow) {
    Open();
    RECT client;
    GetClientRect(form()->hwnd(), &client);
    Item* item = AddItemAt(0, 0, 0);
    const int o = launcher()->portrait ? 1 : 0;
    // The last case returns to a short launcher, to show that the bar also goes away again.
    struct Case {
        int y;
        bool shown;
    } cases[] = {{0, false}, {static_cast<int>(client.bottom) + 50, true}, {10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        item->y[o] = static_cast<int16_t>(c.y);
        form()->preview().Relayout(false, true);
        Pump();
        EXPECT_EQ(launcher()->viewHeight > client.bottom, c.shown);
        EXPECT_EQ(IsWindowVisible(form()->scrollBar()) != FALSE, c.shown);
        RECT bounds;
        GetWindowRect(preview(), &bounds);
        // A RECT passed as two points turns both corners from screen coordinates into the form's
        // client coordinates.
        MapWindowPoints(nullptr, form()->hwnd(), reinterpret_cast<POINT*>(&bounds), 2);
        if (!c.shown) {
            EXPECT_EQ(bounds.top, 0);
            EXPECT_EQ(bounds.right, client.right);
            continue;
        }
        // The bar takes its width from the preview, which otherwise reaches the form's right edge.
        EXPECT_EQ(bounds.right, client.right - GetSystemMetrics(SM_CXVSCROLL));
        // One line down moves the preview up by the same amount.
        SendMessageW(form()->hwnd(), WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(form()->scrollBar()));
        GetWindowRect(preview(), &bounds);
        MapWindowPoints(nullptr, form()->hwnd(), reinterpret_cast<POINT*>(&bounds), 2);
        EXPECT_LT(bounds.top, 0);
        // The scroll position is the number of pixels hidden above, so a position of 16 would put
        // the preview's top at -16.
        EXPECT_EQ(-bounds.top, GetScrollPos(form()->scrollBar(), SB_CTL));
        // Scrolls back so that the next case, which expects the preview's top at 0, does not start
        // from a scrolled view.
        SendMessageW(form()->hwnd(), WM_VSCROLL, SB_TOP, reinterpret_cast<LPARAM>(form()->scrollBar()));
    }
}
