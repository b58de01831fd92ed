// The main window as the user meets it: its menus in order with their texts,
// the soft keys, the tool panel's widths, placement and drag, the language
// change, and the commands that still await their dialogs. The orientation
// change needs a screen that turns: the real editor's start-up tests have one.
#include "MainWindowFixture.h"

#include "Density.h"
#include "Localisation.h"
#include "MainCommands.h"

#include "View.h"
#include "aygshell.h"

#include <commctrl.h>

#include <cmath>

using namespace mainwindow_test;

namespace {

// One expected line of a menu, in one of three shapes: a command has its id and text, a sub-menu
// has text with `submenu` set, and a separator has neither. ExpectMenu knows a separator by its
// null text alone.
struct MenuLine {
    UINT command;        // 0 for a separator or a sub-menu
    const wchar_t* text; // nullptr for a separator
    bool submenu;
};

// Reads by position because the lines that open sub-menus have no command to look them up by.
// Longer texts are cut at 127 characters, and a missing position gives an empty string.
std::wstring ItemText(HMENU menu, int position) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, position, text, 128, MF_BYPOSITION);
    return text;
}

void ExpectMenu(HMENU menu, const std::vector<MenuLine>& lines) {
    // The counts are compared first, so the loop never asks for a position the menu lacks. A
    // failed assertion leaves this helper but not the test that called it.
    ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        // Adds the line's index to the failure message; otherwise a mismatch would not say which
        // line of the table it concerns.
        SCOPED_TRACE(i);
        MENUITEMINFOW info = {};
        // GetMenuItemInfoW fails unless the structure carries its own size.
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
        ASSERT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info));
        if (!lines[i].text) {
            EXPECT_TRUE(info.fType & MFT_SEPARATOR);
            continue;
        }
        EXPECT_EQ(ItemText(menu, static_cast<int>(i)), lines[i].text);
        EXPECT_EQ(info.hSubMenu != nullptr, lines[i].submenu);
        // The table holds 0 as the command of a sub-menu, which is a placeholder and not an id to
        // compare.
        if (!lines[i].submenu) {
            EXPECT_EQ(info.wID, lines[i].command);
        }
    }
}

// The buffer starts zeroed, so a key without text reads as an empty string and fails the
// comparison cleanly.
std::wstring SoftKey(HWND bar, int key) {
    wchar_t text[64] = {};
    SHGetSoftKeyText(bar, key, text, 64);
    return text;
}

// A command missing from the menu also reads as not enabled, because GetMenuState then returns a
// value with all bits set.
bool MenuItemEnabled(HMENU menu, UINT command) {
    return (GetMenuState(menu, command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
}

// Here a missing command reads as checked for the same reason, so this helper cannot prove that a
// command exists.
bool MenuItemChecked(HMENU menu, UINT command) {
    return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// The rectangle is in the form's coordinates, so it can be compared directly with the form's
// client rectangle and with the places given to PlaceAt.
RECT PanelRect(MainWindow* form) {
    return form->toolPanel().WindowRectInParent();
}

// Measures in pixels on a screen device context. The old font is selected back before the context
// is released, which leaves the caller free to delete `font`.
int TextWidth(HFONT font, const std::wstring& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

// The system font at 65 % of its height in the face of the system's
// messages, made here as the rule says.
HFONT LabelFont() {
    LOGFONTW font = {};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(font), &font);
    font.lfHeight = static_cast<LONG>(std::nearbyint(font.lfHeight * 0.65));
    font.lfWidth = 0;
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    lstrcpynW(font.lfFaceName, metrics.lfMessageFont.lfFaceName, LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

HWND PanelToolbar(MainWindow* form, int row) {
    // Finds the first toolbar among the panel's children. For row 1 the search continues behind
    // that one, so the result depends on the children's order in the panel.
    HWND toolbar = FindWindowExW(form->toolPanel().hwnd(), nullptr, TOOLBARCLASSNAMEW, nullptr);
    if (row == 1) toolbar = FindWindowExW(form->toolPanel().hwnd(), toolbar, TOOLBARCLASSNAMEW, nullptr);
    return toolbar;
}

}  // namespace

TEST_F(MainWindowTest, MenusHoldTheirItemsInOrderWithTheirTexts) {
    Open();
    const MainMenus& menus = form()->menus();
    // ExpectMenu also compares the number of lines, so an item added to the program's menu has to
    // be added to its list here, separators included.
    ExpectMenu(menus.file, {{kCmdExit, L"Exit", false},
                            {0, nullptr, false},
                            {kCmdAbout, L"About...", false},
                            {kCmdOptions, L"Options...", false},
                            {0, nullptr, false},
                            {kCmdSave, L"Save", false},
                            {0, nullptr, false},
                            {kCmdMetersEditor, L"Meters editor...", false}});
    ExpectMenu(menus.plugin, {{0, L"Soft-keys", true},
                              {0, nullptr, false},
                              {kCmdInstall, L"Install", false},
                              {kCmdApply, L"Apply", false},
                              {0, nullptr, false},
                              {kCmdFloatPanel, L"Float panel", false},
                              {0, L"Shortcuts", true},
                              {0, L"Tabs", true}});
    ExpectMenu(menus.softKeys, {{kCmdHideSoftKeys, L"Hide Soft-keys", false},
                                {kCmdPatch, L"Patch \"cprog.exe\"", false}});
    ExpectMenu(menus.shortcuts, {{kCmdItemAdd, L"Add", false},
                                 {kCmdItemDelete, L"Delete", false},
                                 {kCmdItemEdit, L"Edit", false},
                                 {kCmdItemParameters, L"Parameters", false}});
    ExpectMenu(menus.tabs, {{kCmdTabAdd, L"Add", false},
                            {kCmdTabDelete, L"Delete", false},
                            {kCmdTabEdit, L"Edit", false},
                            {kCmdTabParameters, L"Parameters", false}});
    // The sub-menus hang where their parents say.
    EXPECT_EQ(GetSubMenu(menus.plugin, 0), menus.softKeys);
    // Positions count the separators: Soft-keys is 0, Install 2, Apply 3, Float panel 5, and so
    // Shortcuts is 6 and Tabs 7. Comparing handles shows that the menus the form hands out are the
    // ones attached here.
    EXPECT_EQ(GetSubMenu(menus.plugin, 6), menus.shortcuts);
    EXPECT_EQ(GetSubMenu(menus.plugin, 7), menus.tabs);
}

TEST_F(MainWindowTest, SoftKeysOpenFileAndPluginAndAreTheWindowsBar) {
    Open();
    HWND bar = SHFindMenuBar(application_);
    ASSERT_NE(bar, nullptr);
    // The bar found through the shell and the one the form keeps must be the same window, since
    // the other tests go through the form's.
    EXPECT_EQ(bar, form()->softKeyBar());
    EXPECT_EQ(SoftKey(bar, SHMB_LEFT_KEY), L"File");
    EXPECT_EQ(SoftKey(bar, SHMB_RIGHT_KEY), L"Plugin");
    // The bar lies along the bottom of the screen, the form above it.
    RECT barRect, formRect;
    GetWindowRect(bar, &barRect);
    GetWindowRect(form()->hwnd(), &formRect);
    EXPECT_EQ(barRect.bottom, GetSystemMetrics(SM_CYSCREEN));
    // A window rectangle's bottom is exclusive, so equality means that the form ends exactly where
    // the bar begins, with neither gap nor overlap.
    EXPECT_EQ(formRect.bottom, barRect.top);
    EXPECT_EQ(formRect.top, 0);
}

TEST_F(MainWindowTest, EditorCoversTheScreen) {
    Open();
    RECT rect;
    GetWindowRect(application_, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(rect.bottom, GetSystemMetrics(SM_CYSCREEN));
    // WS_CAPTION is made up of two style bits, border and dialog frame; zero means that the window
    // has neither.
    EXPECT_EQ(GetWindowLongW(application_, GWL_STYLE) & WS_CAPTION, 0);
    // The hidden parts of the screen are read back from a window property, whose handle-sized
    // value holds the flags. A window without the property gives 0 and fails the check.
    const DWORD hidden = static_cast<DWORD>(
        reinterpret_cast<UINT_PTR>(GetPropW(application_, AYGSHELL_FULL_SCREEN_PROPERTY)));
    EXPECT_EQ(hidden, static_cast<DWORD>(SHFS_HIDETASKBAR | SHFS_HIDESTARTICON | SHFS_HIDESIPBUTTON));
}

TEST_F(MainWindowTest, LanguageChangeRelabelsMenusSoftKeysAndPanel) {
    Open();
    // Taken before the language is loaded, as the measure that the German labels must exceed.
    const int englishLabel = form()->toolPanel().labelWidth();
    LoadLanguage(Locale(), session_.paths.langPath, L"Deutsch.1031");
    // Makes sure the German texts really were loaded; otherwise the failures below would point at
    // the relabelling instead of at the language file.
    ASSERT_EQ(LocaleText(31), L"Verkn\u00FCpfungen");
    // LoadLanguage changes the table of texts, and this call carries them into the menus, soft
    // keys and panel that already exist.
    form()->SetTexts();
    EXPECT_EQ(ItemText(form()->menus().file, 0), L"Beenden");
    EXPECT_EQ(ItemText(form()->menus().plugin, 6), L"Verkn\u00FCpfungen");
    EXPECT_EQ(ItemText(form()->menus().plugin, 7), L"Registerkarten");
    // This text is the same in German, so the check is that relabelling keeps it, quotation marks
    // included.
    EXPECT_EQ(ItemText(form()->menus().softKeys, 1), L"Patch \"cprog.exe\"");
    EXPECT_EQ(SoftKey(form()->softKeyBar(), SHMB_LEFT_KEY), L"Datei");
    EXPECT_EQ(SoftKey(form()->softKeyBar(), SHMB_RIGHT_KEY), L"Plug-in");
    // The German labels are longer: the labels and the panel grow.
    EXPECT_GT(form()->toolPanel().labelWidth(), englishLabel);
}

// The labels' font grows with the display: a raster face keeps a few fixed
// sizes and would draw a dense screen's labels at their 96-dpi size.
TEST_F(MainWindowTest, ThePanelLabelsAreDrawnInAFaceThatScales) {
    Open();
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, form()->toolPanel().labelFont());
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    EXPECT_NE(metrics.tmPitchAndFamily & TMPF_TRUETYPE, 0);
}

TEST_F(MainWindowTest, PanelWidthsFollowTheWiderLabelText) {
    Open();
    HFONT font = LabelFont();
    // The label's blank: 3 pixels at 96 dpi, 6 at 192.
    const int three = AtDensity(3, 6);
    struct Case {
        const wchar_t* language;
    } cases[] = {{L""}, {L"Deutsch.1031"}, {L"Russkiy.1049"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        LoadLanguage(Locale(), session_.paths.langPath, c.language);
        form()->SetTexts();
        const int widest = std::max(TextWidth(font, LocaleText(31)), TextWidth(font, LocaleText(32)));
        EXPECT_EQ(form()->toolPanel().labelWidth(), widest + three);
        RECT button = {};
        SendMessageW(PanelToolbar(form(), 0), TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&button));
        const RECT panel = PanelRect(form());
        EXPECT_EQ(panel.right - panel.left, widest + three + 4 * (button.right - button.left) + three);
        // The second row's toolbar starts right of the label too.
        RECT toolbar;
        GetWindowRect(PanelToolbar(form(), 1), &toolbar);
        MapWindowPoints(nullptr, form()->toolPanel().hwnd(), reinterpret_cast<POINT*>(&toolbar), 2);
        EXPECT_EQ(toolbar.left, widest + three);
    }
    DeleteObject(font);
}

// Needs no window, because ClampPanelPosition works on numbers alone. In most rows the limits are
// 480 - 100 = 380 for the left and 600 - 40 - 1 = 559 for the top. A panel too large for the area
// gets a negative limit, 480 - 500 = -20 or 30 - 40 - 1 = -11, and that limit wins over 0.
TEST(ToolPanelPlacement, KeepsThePanelInsideTheClientArea) {
    struct Case {
        int left, top, panelWidth, panelHeight, clientWidth, clientHeight;
        int expectedLeft, expectedTop;
    } cases[] = {
        {10, 20, 100, 40, 480, 600, 10, 20},      // inside: unchanged
        {-5, -7, 100, 40, 480, 600, 0, 0},        // above and left of the area
        {1000, 1000, 100, 40, 480, 600, 380, 559}, // the default corner: bottom right, one pixel up
        {380, 559, 100, 40, 480, 600, 380, 559},  // exactly at the limits
        {381, 560, 100, 40, 480, 600, 380, 559},  // one past them
        {0, 0, 500, 40, 480, 600, -20, 0},        // wider than the area: the right edge wins
        {50, 50, 100, 40, 480, 30, 50, -11},      // taller than the area
    };
    for (const Case& c : cases) {
        const POINT place = ClampPanelPosition(c.left, c.top, c.panelWidth, c.panelHeight, c.clientWidth, c.clientHeight);
        // The starting place is added to the message because the rows have no names of their own.
        EXPECT_EQ(place.x, c.expectedLeft) << c.left << "," << c.top;
        EXPECT_EQ(place.y, c.expectedTop) << c.left << "," << c.top;
    }
}

TEST_F(MainWindowTest, PanelStartsAtItsStoredPlaceKeptInside) {
    // Set before Open, which reads the stored place when it builds the panel. Both orientations
    // get the same value, so the test does not depend on the screen's shape.
    session_.status.ToolsX[0] = session_.status.ToolsX[1] = 1000;
    session_.status.ToolsY[0] = session_.status.ToolsY[1] = 1000;
    Open();
    RECT client;
    GetClientRect(form()->hwnd(), &client);
    const RECT panel = PanelRect(form());
    EXPECT_EQ(panel.right, client.right);
    // The free pixel row at the bottom is the same one ClampPanelPosition subtracts from the top
    // limit; the right edge has no such gap.
    EXPECT_EQ(panel.bottom, client.bottom - 1);
    EXPECT_TRUE(IsWindowVisible(form()->toolPanel().hwnd()));
    EXPECT_TRUE(MenuItemChecked(form()->menus().plugin, kCmdFloatPanel));
}

TEST_F(MainWindowTest, HiddenPanelSettingLeavesItHiddenAndFloatPanelShowsIt) {
    session_.status.ToolsVisible = false;
    Open();
    EXPECT_FALSE(IsWindowVisible(form()->toolPanel().hwnd()));
    EXPECT_FALSE(MenuItemChecked(form()->menus().plugin, kCmdFloatPanel));
    Command(kCmdFloatPanel);
    EXPECT_TRUE(IsWindowVisible(form()->toolPanel().hwnd()));
    EXPECT_TRUE(MenuItemChecked(form()->menus().plugin, kCmdFloatPanel));
    // No BoxAnswerer is running, so this relies on the close asking nothing: showing the panel is
    // a setting of the editor and not a change to the launcher.
    Close();
    EXPECT_FALSE(IsWindow(application_));
    // The session belongs to the fixture and outlives the window, so the choice can be read after
    // the close.
    EXPECT_TRUE(session_.status.ToolsVisible);
}

TEST_F(MainWindowTest, DraggingALabelMovesThePanelByThePointersOffset) {
    Open();
    ToolPanel& panel = form()->toolPanel();
    // The cases build on one another from this place: 200 - 100 and 300 - 50 give 100, 250; adding
    // 30 and 40 gives 130, 290; the last drag would end far outside and is held at 0, 0.
    panel.PlaceAt(200, 300);
    HWND window = panel.hwnd();
    struct Case {
        POINT press;  // in the panel
        int dx, dy;
        POINT expected;  // the panel's new corner in the form
    } cases[] = {
        {{4, 4}, -100, -50, {100, 250}},                                      // "Shortcuts" label
        {{4, panel.rowHeight() + panel.dividerHeight() + 2}, 30, 40, {130, 290}}, // "Tabs" label
        {{4, 4}, -1000, -1000, {0, 0}},                                       // dropped past the corner: kept inside
    };
    for (const Case& c : cases) {
        const RECT before = PanelRect(form());
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.press.x, c.press.y));
        // With the mouse captured, the panel goes on receiving moves and the release when the
        // pointer has left it, as it does in these drags.
        EXPECT_EQ(GetCapture(), window);
        // Halfway the coordinates may be negative, such as 4 - 50 = -46. MAKELPARAM keeps their
        // low 16 bits, so the panel has to read them back as signed values.
        SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.press.x + c.dx / 2, c.press.y + c.dy / 2));
        // While the pointer moves only the outline moves.
        EXPECT_EQ(PanelRect(form()).left, before.left);
        // The position is relative to the panel, which has not moved since the press, so release
        // minus press is the whole offset. Had the panel followed the pointer, the same numbers
        // would mean another place on the form.
        SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(c.press.x + c.dx, c.press.y + c.dy));
        Pump();
        // A capture left behind would keep sending the mouse to the panel after the drag.
        EXPECT_NE(GetCapture(), window);
        const RECT after = PanelRect(form());
        EXPECT_EQ(after.left, c.expected.x);
        EXPECT_EQ(after.top, c.expected.y);
    }
}

TEST_F(MainWindowTest, OnlyTheSelectionsCommandsStartGreyed) {
    Open();
    const MainMenus& menus = form()->menus();
    struct Case {
        HMENU MainMenus::*menu;
        UINT command;
        bool enabled;
    } cases[] = {
        {&MainMenus::file, kCmdExit, true},           {&MainMenus::file, kCmdAbout, true},
        {&MainMenus::file, kCmdOptions, true},        {&MainMenus::file, kCmdSave, true},
        {&MainMenus::file, kCmdMetersEditor, true},   {&MainMenus::softKeys, kCmdHideSoftKeys, true},
        {&MainMenus::softKeys, kCmdPatch, true},      {&MainMenus::plugin, kCmdInstall, true},
        {&MainMenus::plugin, kCmdFloatPanel, true},   {&MainMenus::shortcuts, kCmdItemAdd, true},
        {&MainMenus::shortcuts, kCmdItemDelete, false}, {&MainMenus::shortcuts, kCmdItemEdit, false},
        {&MainMenus::shortcuts, kCmdItemParameters, true}, {&MainMenus::tabs, kCmdTabAdd, true},
        {&MainMenus::tabs, kCmdTabDelete, true},      {&MainMenus::tabs, kCmdTabEdit, true},
        {&MainMenus::tabs, kCmdTabParameters, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MenuItemEnabled(menus.*c.menu, c.command), c.enabled) << c.command;
    }
    struct ButtonCase {
        UINT command;
        bool enabled;
    } buttons[] = {
        {kCmdItemAdd, true},    {kCmdItemDelete, false}, {kCmdItemEdit, false}, {kCmdItemParameters, true},
        {kCmdTabAdd, true},     {kCmdTabDelete, true},   {kCmdTabEdit, true},   {kCmdTabParameters, true},
    };
    for (const ButtonCase& b : buttons) {
        EXPECT_EQ(form()->toolPanel().ButtonEnabled(b.command), b.enabled) << b.command;
    }
}

TEST_F(MainWindowTest, ItemDeleteFollowsTheSelection) {
    Open();
    Launcher* l = launcher();
    Item* item = NewItem();
    AddItem(l->params, l->activeTab, item);
    l->editorSelection = item;
    form()->UpdateSelectionControls();
    EXPECT_TRUE(MenuItemEnabled(form()->menus().shortcuts, kCmdItemDelete));
    EXPECT_TRUE(form()->toolPanel().ButtonEnabled(kCmdItemDelete));
    EXPECT_TRUE(MenuItemEnabled(form()->menus().shortcuts, kCmdItemEdit));
    EXPECT_TRUE(form()->toolPanel().ButtonEnabled(kCmdItemEdit));
    l->editorSelection = nullptr;
    form()->UpdateSelectionControls();
    EXPECT_FALSE(MenuItemEnabled(form()->menus().shortcuts, kCmdItemDelete));
    EXPECT_FALSE(form()->toolPanel().ButtonEnabled(kCmdItemDelete));
    EXPECT_FALSE(MenuItemEnabled(form()->menus().shortcuts, kCmdItemEdit));
    EXPECT_FALSE(form()->toolPanel().ButtonEnabled(kCmdItemEdit));
}

TEST_F(MainWindowTest, PreviewHostsTheLaunchersView) {
    Open();
    Launcher* l = launcher();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->window, form()->preview().hwnd());
    EXPECT_EQ(GetParent(l->window), form()->hwnd());
    // Without this class style Windows sends the preview a second plain press instead of a
    // double-click message.
    EXPECT_TRUE(GetClassLongW(l->window, GCL_STYLE) & CS_DBLCLKS);
    // Laid out for the form: as wide as it unless the scroll bar takes room.
    RECT client, preview;
    GetClientRect(form()->hwnd(), &client);
    GetWindowRect(l->window, &preview);
    EXPECT_EQ(l->viewWidth, preview.right - preview.left);
    // A client rectangle starts at 0, so its bottom is its height. One condition decides both the
    // preview's width and the scroll bar's visibility, and the two have to agree.
    const bool taller = l->viewHeight > client.bottom;
    // With a client width of 480 and a scroll bar of 16, the preview is 464 wide when the launcher
    // is too tall and 480 otherwise.
    EXPECT_EQ(preview.right - preview.left, taller ? client.right - GetSystemMetrics(SM_CXVSCROLL) : client.right);
    EXPECT_EQ(IsWindowVisible(form()->scrollBar()) != FALSE, taller);
}

TEST_F(MainWindowTest, TallLauncherShowsTheScrollBar) {
    Open();
    Launcher* l = launcher();
    RECT client;
    GetClientRect(form()->hwnd(), &client);
    Item* item = NewItem();
    const int o = l->portrait;
    item->x[0] = item->x[1] = 0;
    // Starts 100 pixels below the visible area, which makes the content taller than the form on
    // this screen. Both entries are set so that the orientation does not matter.
    item->y[0] = item->y[1] = static_cast<int16_t>(client.bottom + 100);
    AddItem(l->params, l->activeTab, item);
    // AddItem changes the data alone; the new height and the scroll bar appear when the preview is
    // laid out again.
    form()->preview().Relayout(false, true);
    Pump();
    EXPECT_GT(l->viewHeight, client.bottom) << o;
    EXPECT_TRUE(IsWindowVisible(form()->scrollBar()));
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(form()->scrollBar(), SB_CTL, &info);
    // The range is the full height of the content and the page is the visible part, so the thumb's
    // size shows how much of the launcher is in view.
    EXPECT_EQ(info.nMax, l->viewHeight);
    EXPECT_EQ(static_cast<int>(info.nPage), client.bottom);
    // Scrolling to the end moves the preview up by the rest.
    SendMessageW(form()->hwnd(), WM_VSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(form()->scrollBar()));
    RECT preview;
    GetWindowRect(l->window, &preview);
    // The form's coordinates are needed because the scroll offset appears as a negative top within
    // the form.
    MapWindowPoints(nullptr, form()->hwnd(), reinterpret_cast<POINT*>(&preview), 2);
    // With a view 750 high in a client area of 600, the top lies at -150, which brings the last
    // row to the lower edge.
    EXPECT_EQ(preview.top, -(l->viewHeight - client.bottom));
}

namespace {

// Watches for the pop-up menu a soft key opens, notes which menu it shows
// and closes it again, as a user would by tapping elsewhere.
class MenuWatcher {
  public:
    // The thread starts in the constructor's body, when all members have been initialised, so it
    // can use owner_ and shown_ at once.
    explicit MenuWatcher(HWND owner) : owner_(owner) {
        thread_ = std::thread([this] {
            const DWORD start = GetTickCount();
            while (!shown_ && GetTickCount() - start < 10000) {
                HWND menuWindow = nullptr;
                // #32768 is the system's window class for menus, and other programs may have one
                // open too. The search goes on from the last window found until one is visible and
                // belongs to this process, or ends with null.
                while ((menuWindow = FindWindowExW(nullptr, menuWindow, L"#32768", nullptr)) != nullptr) {
                    DWORD process = 0;
                    GetWindowThreadProcessId(menuWindow, &process);
                    if (process == GetCurrentProcessId() && IsWindowVisible(menuWindow)) break;
                }
                if (menuWindow) {
                    // The menu window belongs to the test's thread, which answers this message
                    // from within the menu's own loop.
                    shown_ = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
                    // Ends that loop. The test's thread is still inside the click that opened the
                    // menu and would not come back from it otherwise.
                    PostMessageW(owner_, WM_CANCELMODE, 0, 0);
                }
                Sleep(10);
            }
            // A menu that never showed may still be on its way.
            if (!shown_) PostMessageW(owner_, WM_CANCELMODE, 0, 0);
        });
    }
    // Wait has usually joined the thread already, and joining twice throws. Destroying a thread
    // that was never joined would end the program, so both cases are covered.
    ~MenuWatcher() {
        if (thread_.joinable()) thread_.join();
    }
    // May be called once. Returns null when no menu appeared within the ten seconds; the value is
    // final because the thread has ended.
    HMENU Wait() {
        thread_.join();
        return shown_;
    }

  private:
    HWND owner_;
    std::atomic<HMENU> shown_{nullptr};
    std::thread thread_;
};

}  // namespace

TEST_F(MainWindowTest, SoftKeysOpenTheirMenus) {
    Open();
    HWND bar = form()->softKeyBar();
    RECT client;
    GetClientRect(bar, &client);
    struct Case {
        int x;
        // Four pixels in from either end of the bar falls on the left key for File and on the
        // right key for Plugin.
        HMENU MainMenus::*menu;
    } cases[] = {{4, &MainMenus::file}, {static_cast<int>(client.right) - 4, &MainMenus::plugin}};
    for (const Case& c : cases) {
        // Started before the click, because the click may not return until the menu has been
        // closed from the other thread. Each case needs a fresh watcher, since one stops after its
        // first menu.
        MenuWatcher watcher(application_);
        SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, client.bottom / 2));
        SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(c.x, client.bottom / 2));
        EXPECT_EQ(watcher.Wait(), form()->menus().*c.menu);
        // Clears what the closed menu left in the queue, such as a late WM_CANCELMODE that could
        // otherwise close the next case's menu too early.
        Pump();
    }
}
