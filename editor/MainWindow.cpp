/*
 * Builds and drives the editor's main form, a child of the application window that holds the
 * launcher preview, its scroll bar and the floating tool panel. Commands from the menus, the soft
 * keys and the panel meet in OnCommand; its editing handlers change the launcher's live params,
 * refresh the preview and set modified_. Those edits reach the launcher file through SaveLauncher,
 * which Save, Apply, Install and CloseSequence share. The preview may have no launcher, so each
 * handler tests for one before it edits. Create has to run before any message is handled, and its
 * last step starts a timer that prepares the dialogs one by one.
 */
#include "MainWindow.h"

#include "AppletCache.h"
#include "ApplicationWindow.h"
#include "EditorStartup.h"
#include "Localisation.h"
#include "MainCommands.h"
#include "dialogs/AboutBox.h"
#include "dialogs/ActionDialog.h"
#include "dialogs/ItemEditorDialog.h"
#include "dialogs/ItemParamsDialog.h"
#include "dialogs/LauncherParamsDialog.h"
#include "dialogs/MeterEditorDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/TabEditorDialog.h"

#include "LauncherFile.h"
#include "SystemDialogs.h"
#include "View.h"
#include "aygshell.h"

#include <algorithm>
#include <utility>

namespace {

// The wParam of WM_SETTINGCHANGE that tells of a turned screen. OnApplicationMessage tests for it,
// and OnOrientationChange passes the same value on to the preview.
constexpr WPARAM kOrientationChanged = 0x3002;
// The work done at idle after the first paint, a step at each tick: a timer
// message comes only when no input, paint or posted message waits, so the
// user is never kept waiting by it.
constexpr UINT_PTR kIdleTimer = 1;
// The work starts only after the editor has been up this long: the first
// taps of someone who opened it to change one thing are not kept waiting
// behind five dialogs being made and the applet helper's start.
constexpr UINT kIdleStartMs = 400;
// While the background read of the applets runs, the action dialog waits
// for its list this long between looks.
constexpr UINT kIdleWaitMs = 100;
// Reported by ToggleTabFlag when the patch mark is switched off. It is fixed text, so a language
// file does not change it.
const wchar_t kRestartNotice[] = L"Can be restart system.";
const wchar_t kAuthor[] = L"the qopLauncher team";

// The form whose preview the view reports to: the view's callback has no
// argument, and a process has one launcher and one form.
MainWindow* g_form = nullptr;

// Shows the wait cursor for the length of a scope, so early returns put the old cursor back too,
// as when AddNewItem meets a full tab. Make one only after the dialog or question has closed.
// Copying is barred because each copy would restore the cursor again.
class WaitCursor {
  public:
    WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(previous_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    HCURSOR previous_;
};

// The menu mark is itself the state that Install, ToggleTabFlag and ToggleFloatPanel switch from.
// GetMenuState gives all bits set for a command that is not in the menu, which would read as
// checked, so pass the menu that holds the item.
bool MenuItemChecked(HMENU menu, UINT command) {
    return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

void CheckItem(HMENU menu, UINT command, bool checked) {
    CheckMenuItem(menu, command, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void EnableItem(HMENU menu, UINT command, bool enabled) {
    EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

MainWindow::MainWindow(EditorSession& session, PluginRegistration registration)
    : session_(session), registration_(std::move(registration)) {}

// Also runs after a Create that failed half way, so handles are tested before they are freed.
MainWindow::~MainWindow() {
    // Closed while a menu was still open, the window may not hear it end.
    if (todayForwardDue_) BringTodayForward();
    // The icon was added with hwnd_ as the window it reports to, so it goes before that window
    // does.
    trayIcon_.Remove();
    // Cleared before the windows go: a size report from the preview during its destruction then
    // finds no form and does nothing.
    if (g_form == this) g_form = nullptr;
    if (hwnd_) DestroyWindow(hwnd_);
    DestroyMainMenus(menus_);
    DestroyLauncher();
}

// Stops at the first step that fails and returns false; what was made by then stays in the members
// for the destructor. The order matters: the texts need the menus, the bar and the panel, and the
// panel's place needs the preview's launcher.
bool MainWindow::Create(HWND application) {
    application_ = application;
    // 96 dpi is scale 1, so 120 dpi gives 1.25. The divisor is floating point to keep the
    // fraction.
    scale_ = session_.paths.dpi / 96.0;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    // A window class is registered once per process, and a second registration under the same name
    // would fail. A later form therefore uses the class it finds.
    if (!GetClassInfoExW(instance, kClassName, &existing)) {
        WNDCLASSEXW formClass = {};
        formClass.cbSize = sizeof(formClass);
        formClass.lpfnWndProc = BoundWindowProc<MainWindow>;
        formClass.hInstance = instance;
        formClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        formClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        formClass.lpszClassName = kClassName;
        if (!RegisterClassExW(&formClass)) return false;
    }

    // 1. The form, the about record, the scroll bar and the tool panel.
    about_.owner = application;
    about_.author = kAuthor;
    about_.title = kApplicationWindowTitle;
    about_.iconSource = 1;
    RECT client;
    // The form takes the client area above the soft-key bar: 640 pixels with a bar of 52 leave
    // 588. In a window lower than the bar the height is held at 0.
    GetClientRect(application, &client);
    const int barHeight = SHMenuBarHeight();
    hwnd_ = CreateWindowExW(0, kClassName, L"MainForm", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, client.right,
                            std::max(0L, client.bottom - barHeight), application, nullptr, instance, this);
    if (!hwnd_) return false;
    RECT form;
    GetClientRect(hwnd_, &form);
    const int scrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    // Made without WS_VISIBLE: UpdatePreviewScroll shows the bar once the preview needs it.
    scrollBar_ = CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | SBS_VERT, form.right - scrollWidth, 0, scrollWidth,
                                 form.bottom, hwnd_, nullptr, instance, nullptr);
    if (!toolPanel_.Create(hwnd_, scale_)) return false;
    // Nothing is selected yet, so Delete and Edit start disabled, here and in the menu below.
    // UpdateSelectionControls switches both places from then on.
    toolPanel_.EnableButton(kCmdItemDelete, false);
    toolPanel_.EnableButton(kCmdItemEdit, false);

    // 2. The menus and the soft-key bar; the keys read "-" until the texts.
    menus_ = CreateMainMenus();
    if (!menus_.file || !menus_.plugin) return false;
    EnableItem(menus_.shortcuts, kCmdItemDelete, false);
    EnableItem(menus_.shortcuts, kCmdItemEdit, false);
    SHMENUBARINFO bar = {};
    bar.cbSize = sizeof(bar);
    bar.hwndParent = application;
    bar.keys[SHMB_LEFT_KEY] = {L"-", 0, menus_.file};
    bar.keys[SHMB_RIGHT_KEY] = {L"-", 0, menus_.plugin};
    if (!SHCreateMenuBar(&bar)) return false;
    softKeyBar_ = bar.hwndMB;
    modified_ = false;

    // 3. The language.
    LoadLanguage(Locale(), session_.paths.langPath, session_.status.Lang);
    SetWindowTextW(application, kApplicationWindowTitle);

    // 4. The preview and the launcher.
    g_form = this;
    // The callbacks hold this form's address. Edits made directly in the preview set modified_
    // through them without passing OnCommand, and a release brings Delete and Edit into line with
    // the selection.
    PreviewEvents events;
    events.edited = [this] { modified_ = true; };
    events.released = [this] { UpdateSelectionControls(); };
    events.editItem = [this](Item* item) { EditItemOf(item); };
    events.editTab = [this](int tab) { EditTabAt(tab); };
    if (!preview_.Create(hwnd_, session_.status, session_.paths.appPath.c_str(), PreviewSizeChanged, events))
        return false;
    toolPanel_.SetOutlineSibling(preview_.hwnd());

    // 5. The texts, 6. the panel's place, 7. the notification icon.
    SetTexts();
    // ToggleFloatPanel reads this mark and not the window's state, so the mark must agree with the
    // ShowWindow below.
    CheckItem(menus_.plugin, kCmdFloatPanel, session_.status.ToolsVisible);
    // Placed after SetTexts, because the labels can change the panel's width and so what fits
    // inside the form.
    PlacePanelFromSettings();
    ShowWindow(toolPanel_.hwnd(), session_.status.ToolsVisible ? SW_SHOWNA : SW_HIDE);
    // The application window's class may carry no icon; the system's default one then stands in.
    HICON icon = reinterpret_cast<HICON>(GetClassLongPtrW(application, GCLP_HICON));
    trayIcon_.Add(hwnd_, icon ? icon : LoadIconW(nullptr, IDI_APPLICATION), kApplicationWindowTitle);
    // The marks from the start, so that Apply is never offered for a plug-in
    // that is not installed.
    RefreshChecks();
    StartIdleWork();
    return true;
}

// Used at the start and again after a change of language. It reads the current tables, so
// LoadLanguage has to come first.
void MainWindow::SetTexts() {
    SetMainMenuTexts(menus_);
    SHSetSoftKeyText(softKeyBar_, SHMB_LEFT_KEY, LocaleText(2).c_str());
    SHSetSoftKeyText(softKeyBar_, SHMB_RIGHT_KEY, LocaleText(8).c_str());
    // The place is read before the labels change the panel, then given back to PlaceAt.
    const RECT panel = toolPanel_.WindowRectInParent();
    toolPanel_.SetLabels(LocaleText(31), LocaleText(32));
    // A wider panel must still lie inside the window.
    toolPanel_.PlaceAt(panel.left, panel.top);
}

// 1 for portrait and 0 for landscape, the index into ToolsX and ToolsY. The launcher's own flag
// comes before the screen's size because, while a turn is being handled, the screen already has
// its new size and the panel still stands where the old orientation put it. Without a launcher,
// 480 by 640 gives 1 and a square screen gives 0.
int MainWindow::Orientation() const {
    const Launcher* launcher = preview_.launcher();
    if (launcher) return launcher->portrait ? 1 : 0;
    return GetSystemMetrics(SM_CXSCREEN) < GetSystemMetrics(SM_CYSCREEN) ? 1 : 0;
}

void MainWindow::PlacePanelFromSettings() {
    const int o = Orientation();
    toolPanel_.PlaceAt(session_.status.ToolsX[o], session_.status.ToolsY[o]);
}

// Writes to the session's status only, not to disk. IsWindowVisible takes the parent windows into
// account as well, so call this while the application window is still shown, or the panel is
// recorded as hidden.
void MainWindow::StorePanelPlacement(int orientation) {
    const RECT panel = toolPanel_.WindowRectInParent();
    session_.status.ToolsX[orientation] = panel.left;
    session_.status.ToolsY[orientation] = panel.top;
    session_.status.ToolsVisible = IsWindowVisible(toolPanel_.hwnd()) != FALSE;
}

// SendMessageW returns only after the preview has handled the turn. PlacePanelFromSettings asks
// Orientation, which reads the launcher's flag, so it has to come after that call.
void MainWindow::OnOrientationChange() {
    SendMessageW(preview_.hwnd(), WM_SETTINGCHANGE, kOrientationChanged, 0);
    PlacePanelFromSettings();
    preview_.FreeBackground();
    InvalidateRect(preview_.hwnd(), nullptr, FALSE);
}

// Brings the marks into line with the plug-in's registration and the launcher's tabFlags. Apply is
// enabled only while the plug-in is registered. Without a launcher or params the flags count as 0
// and both soft-key marks are cleared.
void MainWindow::RefreshChecks() {
    const bool installed = IsRegistered(registration_);
    CheckItem(menus_.plugin, kCmdInstall, installed);
    EnableItem(menus_.plugin, kCmdApply, installed);
    const Launcher* launcher = preview_.launcher();
    const uint8_t flags = launcher && launcher->params ? launcher->params->tabFlags : 0;
    CheckItem(menus_.softKeys, kCmdHideSoftKeys, (flags & TAB_FLAG_HIDE_SOFT_KEYS) != 0);
    CheckItem(menus_.softKeys, kCmdPatch, (flags & TAB_FLAG_PHONE_PATCH) != 0);
}

// Call this after each change of editorSelection: the panel's buttons and the menu's items do not
// follow it by themselves.
void MainWindow::UpdateSelectionControls() {
    const Launcher* launcher = preview_.launcher();
    const bool selected = launcher && launcher->editorSelection;
    for (UINT command : {kCmdItemDelete, kCmdItemEdit}) {
        const bool enabled = selected;
        toolPanel_.EnableButton(command, enabled);
        EnableItem(menus_.shortcuts, command, enabled);
    }
}

// Callers go on only when the answer is IDYES, so No and a box that could not be shown both leave
// the data as it was.
int MainWindow::Ask(int text, UINT icon) {
    return CeMessageBoxW(application_, LocaleText(text).c_str(), kApplicationWindowTitle, MB_YESNO | icon);
}

void MainWindow::Report(const std::wstring& text) {
    CeMessageBoxW(application_, text.c_str(), kApplicationWindowTitle, MB_OK | MB_ICONEXCLAMATION);
}

// False when there is no launcher, when it has no params or when the write fails. It leaves
// modified_ alone, since Apply and Install also hand it on as a callback and take the flag back
// from the record they passed.
bool MainWindow::SaveLauncher() {
    const Launcher* launcher = preview_.launcher();
    return launcher && launcher->params &&
           WriteParams(session_.paths.LauncherFile().c_str(), launcher->params) != FALSE;
}

// After a failed write modified_ keeps its value, so CloseSequence still asks about unsaved edits.
void MainWindow::Save() {
    if (SaveLauncher())
        modified_ = false;
    else
        Report(LocaleText(kTextSaveFailed));
}

// A command can come while one of the soft-key menus is still open. The
// Today screen the user asked to see then comes forward once the menu has
// ended, so that nothing of the menu's ending comes after it.
void MainWindow::BringTodayForwardAfterMenu() {
    // menuOpen_ is true between WM_ENTERMENULOOP and WM_EXITMENULOOP. Several requests during one
    // menu set the same flag and bring Today forward once.
    if (menuOpen_)
        todayForwardDue_ = true;
    else
        BringTodayForward();
}

// The record carries a copy of modified_, and whatever ApplyToToday leaves in it becomes the
// form's flag again. Only a failed save is reported; other results pass without a message.
void MainWindow::Apply() {
    EditedLauncher edited;
    edited.save = [this] { return SaveLauncher(); };
    edited.modified = modified_;
    const ApplyResult result = ApplyToToday(registration_, edited, [this] { BringTodayForwardAfterMenu(); });
    modified_ = edited.modified;
    if (result == ApplyResult::SaveFailed) Report(LocaleText(kTextSaveFailed));
}

// One command both ways: a checked item uninstalls, an unchecked one installs.
void MainWindow::Install() {
    if (MenuItemChecked(menus_.plugin, kCmdInstall)) {
        if (!UnregisterPlugin(registration_)) Report(LocaleText(49));
    } else {
        EditedLauncher edited;
        edited.save = [this] { return SaveLauncher(); };
        edited.modified = modified_;
        const bool installed = InstallPlugin(registration_, edited, [this] { BringTodayForwardAfterMenu(); });
        modified_ = edited.modified;
        if (!installed) Report(LocaleText(48));
    }
    // The marks are taken from the registration and not from the outcome above, so after a failure
    // they show what is really registered.
    const bool installed = IsRegistered(registration_);
    CheckItem(menus_.plugin, kCmdInstall, installed);
    EnableItem(menus_.plugin, kCmdApply, installed);
}

// The bit must be the one RefreshChecks shows for the same command, or the mark and the flag part
// at the next refresh. The new state is applied at once, without waiting for a Save.
void MainWindow::ToggleTabFlag(UINT command, uint8_t bit) {
    Launcher* launcher = preview_.launcher();
    if (!launcher || !launcher->params) return;
    const bool on = !MenuItemChecked(menus_.softKeys, command);
    CheckItem(menus_.softKeys, command, on);
    // Only the one bit changes. With bit 0x04 and flags 0x06, switching off makes the mask 0xFB,
    // and 0x06 & 0xFB leaves 0x02. The cast cuts the complement, an int, back to a byte.
    if (on)
        launcher->params->tabFlags |= bit;
    else
        launcher->params->tabFlags &= static_cast<uint8_t>(~bit);
    if (command == kCmdPatch && !on) Report(kRestartNotice);
    // Set before Apply, which copies modified_ into the record it passes on.
    modified_ = true;
    Apply();
}

// The session's status is not touched here; StorePanelPlacement picks the new state up from the
// window at the next turn or at closing.
void MainWindow::ToggleFloatPanel() {
    const bool visible = !MenuItemChecked(menus_.plugin, kCmdFloatPanel);
    CheckItem(menus_.plugin, kCmdFloatPanel, visible);
    ShowWindow(toolPanel_.hwnd(), visible ? SW_SHOWNA : SW_HIDE);
}

// The result is a set of bits, so one visit to the dialog can change both the grid and the
// language. A new grid redraws the preview, while a new language needs its tables loaded before
// SetTexts.
void MainWindow::Options() {
    const int changed = EditOptions(application_, session_.status, session_.paths.langPath);
    if (changed & kOptionsGridChanged) {
        preview_.ApplyGridSteps();
        preview_.FreeBackground();
        InvalidateRect(preview_.hwnd(), nullptr, FALSE);
    }
    if (changed & kOptionsLanguageChanged) {
        LoadLanguage(Locale(), session_.paths.langPath, session_.status.Lang);
        SetTexts();
    }
}

void MainWindow::DeleteSelectedItem() {
    Launcher* launcher = preview_.launcher();
    if (!launcher || !launcher->params || !launcher->editorSelection) return;
    if (Ask(52, MB_ICONEXCLAMATION) != IDYES) return;
    WaitCursor wait;
    DeleteItem(launcher->params, launcher->activeTab, launcher->editorSelection);
    // The pointer still names the item just deleted. It is cleared before the controls and the
    // layout are refreshed, so that neither meets it.
    launcher->editorSelection = nullptr;
    UpdateSelectionControls();
    preview_.Relayout(true, true);
    modified_ = true;
}

// The new item belongs to this method until AddItem has put it in a tab; each return before that
// frees it.
void MainWindow::AddNewItem() {
    Launcher* launcher = preview_.launcher();
    if (!launcher || !launcher->params) return;
    Item* item = NewItem();
    if (!item) return;
    // Width and height are bytes, so the settings are held to 0 to 255 first: 300 becomes 255,
    // where a bare cast would give 44. They are set before the dialog opens, as the values it
    // starts from.
    item->width = static_cast<uint8_t>(std::max(0, std::min(255, session_.status.BtnW)));
    item->height = static_cast<uint8_t>(std::max(0, std::min(255, session_.status.BtnH)));
    if (!EditItem(application_, session_.status, item, *launcher->params)) {
        FreeItem(item);
        return;
    }
    WaitCursor wait;
    const RECT& grid = launcher->gridRect;
    const int o = launcher->portrait ? 1 : 0;
    // Centres the item in the grid, for the current orientation only. A grid from 0 to 240 and an
    // item 40 wide give (240 - 0 - 40) / 2 + 0 = 100. The height counted below is cellHeight, not
    // the item's own height.
    item->x[o] = static_cast<int16_t>((grid.right - grid.left - item->width) / 2 + grid.left);
    item->y[o] = static_cast<int16_t>((grid.bottom - grid.top - item->cellHeight) / 2 + grid.top);
    Tab* tab = launcher->activeTab >= 0 && launcher->activeTab < launcher->params->tabCount
                   ? launcher->params->tabs[launcher->activeTab]
                   : nullptr;
    // No result is taken from AddItem, so a count that has not grown is the sign that the item was
    // refused. With no valid active tab the item is freed as well.
    const int countBefore = tab ? tab->itemCount : 0;
    AddItem(launcher->params, launcher->activeTab, item);
    if (!tab || tab->itemCount == countBefore) {
        // The tab holds as many items as it can: the new one is not kept.
        FreeItem(item);
        return;
    }
    launcher->editorSelection = item;
    UpdateSelectionControls();
    preview_.Relayout(true, true);
    modified_ = true;
}

// The item may be null: the Edit command passes the selection on unchecked. The dialog works on
// the live item, and when it returns false neither the layout nor modified_ is touched.
void MainWindow::EditItemOf(Item* item) {
    Launcher* launcher = preview_.launcher();
    if (!launcher || !launcher->params || !item) return;
    if (!EditItem(application_, session_.status, item, *launcher->params)) return;
    preview_.Relayout(false, true);
    modified_ = true;
}

// A tab that holds items takes two questions, an empty one only the first. Nothing changes before
// the last Yes.
void MainWindow::DeleteActiveTab() {
    Launcher* launcher = preview_.launcher();
    if (!launcher || !launcher->params) return;
    const int active = launcher->activeTab;
    if (active < 0 || active >= launcher->params->tabCount) return;
    if (Ask(50, MB_ICONEXCLAMATION) != IDYES) return;
    if (launcher->params->tabs[active]->itemCount > 0 && Ask(51, MB_ICONEXCLAMATION) != IDYES) return;
    WaitCursor wait;
    // The selection is always an item of the active tab, which goes now.
    launcher->editorSelection = nullptr;
    DeleteTab(launcher->params, active);
    Launcher_SetTabLeft(launcher->firstTab);
    // The index stays where it was unless the last tab went. Of three tabs, deleting index 2
    // leaves two and gives 1, and deleting index 0 keeps 0. When no tab is left the result is
    // still 0, which is why users of activeTab compare it with tabCount.
    launcher->activeTab = static_cast<int16_t>(std::max(0, std::min(active, launcher->params->tabCount - 1)));
    UpdateSelectionControls();
    preview_.Relayout(true, true);
    modified_ = true;
}

void MainWindow::AddTab() {
    Launcher* launcher = preview_.launcher();
    if (!launcher || !launcher->params) return;
    Params* params = launcher->params;
    Tab* tab = NewTab();
    if (!tab) return;
    // The tab is edited before it is inserted, so a cancelled dialog only has to free it and the
    // launcher is unchanged.
    if (!EditTab(application_, session_.status, tab, params->tabIconWidth, params->tabIconHeight)) {
        FreeTab(tab);
        return;
    }
    WaitCursor wait;
    // The new tab goes just right of the active one: with tab 1 active out of four, it gets index
    // 2. The limits keep the index between 0 and the count, which appends.
    const int at = std::max(0, std::min(launcher->activeTab + 1, static_cast<int>(params->tabCount)));
    const int countBefore = params->tabCount;
    InsertTab(params, at, tab);
    if (params->tabCount == countBefore) {
        // The launcher holds as many tabs as it can: the new one is not kept.
        FreeTab(tab);
        return;
    }
    // The selection is an item of the active tab, which the new one replaces.
    launcher->editorSelection = nullptr;
    UpdateSelectionControls();
    preview_.Relayout(true, false);
    // Activated last, when the tab is already in the params and the layout counts it.
    Launcher_SetTabActive(static_cast<int16_t>(at));
    modified_ = true;
}

// The index comes unchecked from the Edit command and from the preview, so the range is tested
// here. With no tabs, an activeTab of 0 is turned away by this test.
void MainWindow::EditTabAt(int index) {
    Launcher* launcher = preview_.launcher();
    if (!launcher || !launcher->params || index < 0 || index >= launcher->params->tabCount) return;
    const Params* params = launcher->params;
    if (!EditTab(application_, session_.status, params->tabs[index], params->tabIconWidth, params->tabIconHeight))
        return;
    preview_.FreeBackground();
    Launcher_UpdateSize(1, 0, 0);
    InvalidateRect(preview_.hwnd(), nullptr, FALSE);
    modified_ = true;
}

// True opens the launcher's dialog, for the tab menu's Parameters; false opens the items' dialog,
// for the shortcut menu's. Both edit the live params, and a false result ends the method before
// anything is rebuilt.
void MainWindow::EditParameters(bool launcherHalf) {
    Launcher* launcher = preview_.launcher();
    if (!launcher || !launcher->params) return;
    Params& params = *launcher->params;
    if (!(launcherHalf ? EditLauncherParams(application_, params) : EditItemParams(application_, params))) return;
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // The pens, fonts and colours follow the new parameters.
    Launcher_DeinitGraphics();
    Launcher_InitGraphics();
    preview_.Relayout(launcherHalf, true);
    SetCursor(previous);
    modified_ = true;
}

// Returns false when the window has to stay open, which happens only if the save the user asked
// for fails. Any answer other than Yes closes and drops the edits. The panel's place is stored
// first, while the windows still stand.
bool MainWindow::CloseSequence() {
    StorePanelPlacement(Orientation());
    if (modified_) {
        const int answer = CeMessageBoxW(application_, LocaleText(53).c_str(), kApplicationWindowTitle,
                                         MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND);
        if (answer == IDYES) {
            if (!SaveLauncher()) {
                // Closing now would lose the edits the user asked to keep.
                Report(LocaleText(kTextSaveFailed));
                return false;
            }
            // Cleared before Apply, so the record it passes on says that nothing is left to save.
            modified_ = false;
            Apply();
        }
    }
    // From here OnCommand ignores whatever commands still arrive.
    closing_ = true;
    return true;
}

void MainWindow::OnCommand(UINT command) {
    if (closing_) return;
    switch (command) {
    case kCmdExit:
        // Posted and not sent, so this handler has returned before the application window starts
        // to close.
        PostMessageW(application_, WM_CLOSE, 0, 0);
        break;
    case kCmdSave:
        Save();
        break;
    case kCmdAbout:
        ShowAbout(about_);
        break;
    case kCmdOptions:
        Options();
        break;
    case kCmdHideSoftKeys:
        ToggleTabFlag(command, TAB_FLAG_HIDE_SOFT_KEYS);
        break;
    case kCmdPatch:
        ToggleTabFlag(command, TAB_FLAG_PHONE_PATCH);
        break;
    case kCmdInstall:
        Install();
        break;
    case kCmdApply:
        // The command is tested against the item's state because it need not come from the menu,
        // where a greyed item cannot be chosen.
        if ((GetMenuState(menus_.plugin, kCmdApply, MF_BYCOMMAND) & MF_GRAYED) == 0) Apply();
        break;
    case kCmdFloatPanel:
        ToggleFloatPanel();
        break;
    case kCmdItemAdd:
        AddNewItem();
        break;
    case kCmdItemDelete:
        DeleteSelectedItem();
        break;
    case kCmdItemEdit:
        if (const Launcher* launcher = preview_.launcher()) EditItemOf(launcher->editorSelection);
        break;
    case kCmdTabDelete:
        DeleteActiveTab();
        break;
    case kCmdTabAdd:
        AddTab();
        break;
    case kCmdTabEdit:
        if (const Launcher* launcher = preview_.launcher()) EditTabAt(launcher->activeTab);
        break;
    case kCmdItemParameters:
        EditParameters(false);
        break;
    case kCmdTabParameters:
        EditParameters(true);
        break;
    case kCmdMetersEditor:
        EditMeters(application_, session_.status);
        break;
    }
}

// True means the message is finished and result is its answer, which only commands reach. False
// tells the caller to carry on with its own handling, also for messages acted on here.
bool MainWindow::OnApplicationMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    switch (message) {
    case WM_COMMAND:
        // The soft keys and their menus report to the application window.
        if (HIWORD(wParam) == 0 || HIWORD(wParam) == 1) {
            // A high word of 0 marks a menu item or a button click and 1 an accelerator; other
            // values are left to the caller.
            OnCommand(LOWORD(wParam));
            return true;
        }
        return false;
    case WM_SIZE:
        if (hwnd_) {
            // The same number is the form's height and the bar's top edge, so the two meet. A
            // minimised window reports height 0, and the limit keeps the result from going
            // negative.
            const int height = std::max(0, static_cast<int>(HIWORD(lParam)) - SHMenuBarHeight());
            SetWindowPos(softKeyBar_, HWND_TOP, 0, height, LOWORD(lParam), SHMenuBarHeight(), SWP_NOACTIVATE);
            SetWindowPos(hwnd_, nullptr, 0, 0, LOWORD(lParam), height, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return false;
    case WM_ACTIVATE:
        // Runs as the window loses activation, so the marks follow a registration that has changed
        // by then.
        if (LOWORD(wParam) == WA_INACTIVE) RefreshChecks();
        return false;
    case WM_ENTERMENULOOP:
        menuOpen_ = true;
        return false;
    case WM_EXITMENULOOP:
        menuOpen_ = false;
        if (todayForwardDue_) {
            // Cleared before the call, so neither a message that arrives during it nor the
            // destructor brings Today forward a second time.
            todayForwardDue_ = false;
            BringTodayForward();
        }
        return false;
    case WM_SETTINGCHANGE:
        if (wParam == kOrientationChanged) {
            // The device's screen turned. The panel's place is kept for the
            // orientation it was made in before the window takes the new
            // size, which would push a place that does not fit it inside.
            StorePanelPlacement(Orientation());
            SetWindowPos(application_, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                         SWP_NOZORDER | SWP_NOACTIVATE);
            OnOrientationChange();
        }
        return false;
    }
    return false;
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // Only the low word is used, so the notification code of a control makes no difference
        // here.
        OnCommand(LOWORD(wParam));
        return 0;
    case WM_SIZE:
        OnSize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == kIdleTimer) OnIdleStep();
        return 0;
    case TrayIcon::kCallbackMessage:
        if (lParam == WM_LBUTTONDOWN) SetForegroundWindow(application_);
        return 0;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// WM_SIZE can arrive while Create is still building the form, so each part is tested before it is
// moved. Giving the panel its own position again lets PlaceAt fit it into the new size.
void MainWindow::OnSize(int width, int height) {
    const int scrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    if (scrollBar_) SetWindowPos(scrollBar_, nullptr, width - scrollWidth, 0, scrollWidth, height, SWP_NOZORDER);
    if (preview_.launcher() && preview_.hwnd()) {
        Launcher_UpdateSize(1, 0, 0);
        preview_.FreeBackground();
        InvalidateRect(preview_.hwnd(), nullptr, FALSE);
    }
    if (toolPanel_.hwnd()) {
        const RECT panel = toolPanel_.WindowRectInParent();
        toolPanel_.PlaceAt(panel.left, panel.top);
    }
}

void MainWindow::PreviewSizeChanged() {
    if (g_form) g_form->UpdatePreviewScroll();
}

// Brings the scroll bar and the preview's offset into line after either the preview or the form
// has changed size.
void MainWindow::UpdatePreviewScroll() {
    HWND preview = preview_.hwnd();
    if (!preview || !hwnd_) return;
    RECT client, bounds;
    GetClientRect(hwnd_, &client);
    GetWindowRect(preview, &bounds);
    // In the form's coordinates the preview's top is 0 or negative, and its negative is the
    // distance scrolled.
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&bounds), 2);
    const int previewHeight = bounds.bottom - bounds.top;
    // The view narrows the preview by the scroll bar when it is taller than
    // the window.
    const bool shown = bounds.right - bounds.left != client.right;
    // Keeps the preview's bottom from rising above the form's. A preview 900 high in a form of
    // 600, scrolled by 400, is brought back to 300. A preview of 500 gives a limit of -100, which
    // the outer bound raises to 0.
    const int offset = std::max(0, std::min(static_cast<int>(-bounds.top), previewHeight - static_cast<int>(client.bottom)));
    if (bounds.top != -offset) {
        SetWindowPos(preview, HWND_BOTTOM, 0, -offset, 0, 0, SWP_NOSIZE | SWP_NOREDRAW | SWP_NOACTIVATE);
    }
    ShowWindow(scrollBar_, shown ? SW_SHOWNA : SW_HIDE);
    if (shown) {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        // Positions are pixels of the preview, and the page is the visible height, so the thumb's
        // length shows how much of the preview is in view.
        info.nMax = previewHeight;
        info.nPage = static_cast<UINT>(client.bottom);
        info.nPos = offset;
        SetScrollInfo(scrollBar_, SB_CTL, &info, TRUE);
    }
}

// Scrolling down moves the window up: position 120 puts the preview's top at -120. The upper limit
// is the caller's task.
void MainWindow::ScrollPreviewTo(int position) {
    SetScrollPos(scrollBar_, SB_CTL, position, TRUE);
    SetWindowPos(preview_.hwnd(), HWND_BOTTOM, 0, std::min(0, -position), 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void MainWindow::OnVScroll(int code) {
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    // The thumb's place is read from nTrackPos because the scroll message itself carries only 16
    // bits of it. Without scroll data nothing moves.
    if (!GetScrollInfo(scrollBar_, SB_CTL, &info)) return;
    const int page = static_cast<int>(info.nPage);
    // One line is 16 pixels at scale 1 and 32 at scale 2, and never less than one pixel, so an
    // arrow click always asks for some movement.
    const int line = std::max(1, ScalePixels(16 * scale_));
    int position = info.nPos;
    switch (code) {
    case SB_LINEUP: position -= line; break;
    case SB_LINEDOWN: position += line; break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = info.nMin; break;
    case SB_BOTTOM: position = info.nMax; break;
    // Other codes, such as the one that ends a scroll, carry no movement.
    default: return;
    }
    // The range ends at the preview's height: its bottom meets the window's.
    position = std::max(info.nMin, std::min(position, info.nMax - page));
    // The position is within its limits by now: with a range of 900 and a page of 600 the last one
    // is 300.
    ScrollPreviewTo(position);
}

// The cache's file is named here, ahead of the first tick, which starts the refresh.
void MainWindow::StartIdleWork() {
    AppletCache::SetDiskFile(session_.paths.dataPath + session_.paths.appName + L".apc");
    idleStep_ = 0;
    SetTimer(hwnd_, kIdleTimer, kIdleStartMs, nullptr);
}

// After the first paint, one step per idle tick: the applets' background
// read, then the kept dialogs made hidden, so that each first opening costs
// what a reopen costs. Nothing is made while a dialog is up (it disables
// the application window): the step waits for the next tick.
void MainWindow::OnIdleStep() {
    if (!IsWindowEnabled(application_)) return;
    Launcher* launcher = preview_.launcher();
    TStatus& status = session_.status;
    // A break moves on to the next step, while a return keeps the current one for another tick.
    // Steps that need the launcher's params are passed over when there are none, and are not tried
    // again.
    switch (idleStep_) {
    case 0:
        AppletCache::StartRefresh(application_);
        // Setting a timer with the same identifier replaces its interval: the long first delay
        // gives way to the shortest one the system allows.
        SetTimer(hwnd_, kIdleTimer, USER_TIMER_MINIMUM, nullptr);
        break;
    case 1: if (launcher && launcher->params) MakeItemEditorAhead(application_, status, *launcher->params); break;
    case 2: MakeTabEditorAhead(application_, status); break;
    case 3: if (launcher && launcher->params) MakeLauncherParamsAhead(application_, *launcher->params); break;
    case 4: if (launcher && launcher->params) MakeItemParamsAhead(application_, *launcher->params); break;
    case 5:
        // The dialog is made over the applet list: not before it is there
        // without a wait (from disk, or read).
        if (!AppletCache::ListReady()) {
            // The slower pace stays once the list is ready, since no later step sets the interval
            // again.
            SetTimer(hwnd_, kIdleTimer, kIdleWaitMs, nullptr);
            return;
        }
        MakeActionDialogAhead(application_, status);
        break;
    case 6: MakeMeterEditorAhead(application_, status); break;
    default:
        // All steps are done, and the timer must be stopped or it would go on ticking for as long
        // as the form lives.
        KillTimer(hwnd_, kIdleTimer);
        return;
    }
    idleStep_++;
}
