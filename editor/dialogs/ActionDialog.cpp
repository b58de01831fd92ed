#include "ActionDialog.h"

#include "ActionFormat.h"
#include "AppletCache.h"
#include "Blend.h"
#include "DropDownList.h"
#include "FileDialog.h"
#include "GroupBoxFill.h"
#include "Localisation.h"
#include "ModalDialog.h"
#include "NumberBox.h"
#include "PathParts.h"
#include "PictureImageList.h"
#include "Settings.h"
#include "StartMenuTree.h"
#include "WindowText.h"
#include "aygshell.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The built-in actions are texts 63 to 70.
constexpr int kFirstBuiltinText = 63;
constexpr int kBuiltinCount = INTERNAL_ACTION_COUNT;
constexpr int kKindCount = kActionKindCount;

// The layout, in 96-dpi units.
constexpr int kMargin = 4;
constexpr int kRowHeight = 20;
constexpr int kRowGap = 4;
constexpr int kGroupBorder = 4;    // between the group box's frame and its rows
constexpr int kBrowseWidth = 35;
constexpr int kDelayBoxWidth = 30 + NumberBox::kArrowsUnits;  // the digits and the arrows
constexpr int kCheckMarkRoom = 20; // the check box's square and the gap after it
constexpr int kFillMinimum = 24;   // the least height of the tree or the list
constexpr int kDelayLimit = 60;

const wchar_t kApplicationTitle[] = L"qopLauncher";

// Sets a control's text only when it differs: every change repaints it.
void SetText(HWND control, const std::wstring& text) {
    if (WindowText(control) != text) SetWindowTextW(control, text.c_str());
}

// Fills a drop-down list only when its choices changed since `shown`.
void SetChoices(HWND list, const std::vector<std::wstring>& choices, std::vector<std::wstring>& shown, int selected) {
    if (choices != shown) {
        DropDownList::SetChoices(list, choices, selected);
        shown = choices;
    } else {
        DropDownList::Select(list, selected);
    }
}



// One row of controls that shows and hides together.
struct Row {
    HWND label = nullptr;
    HWND field = nullptr;
    HWND button = nullptr;
    void Show(bool shown) const {
        for (HWND control : {label, field, button})
            if (control) ShowWindow(control, shown ? SW_SHOWNA : SW_HIDE);
    }
};

class ActionDialog : public ModalDialog {
  public:
    // The window is kept from one opening to the next: making its two dozen
    // controls again cost several times what showing a window costs.
    ActionDialog() : ModalDialog(FrameStyle{kActionDialogClass, true, COLOR_BTNFACE, true}) {}
    ~ActionDialog() override {
        // The list that borrows the pictures goes first.
        if (hwnd()) DestroyWindow(hwnd());
        if (images_) ImageList_Destroy(images_);
    }

    bool Edit(HWND owner, TStatus& status, std::wstring& action) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        // The applets are read at the first opening of the run only.
        AppletCache::Fill(owner);
        status_ = &status;
        input_ = action;
        const INT_PTR result = Run(owner, kApplicationTitle);
        status_ = nullptr;
        if (result != IDOK) return false;
        action = composed_;
        return true;
    }

  private:
    bool OnInit() override {
        if (!MakeSoftKeys(LocaleText(0), LocaleText(1))) return false;
        if (!MakeControls()) return false;
        return Open();
    }

    bool OnReopen() override {
        SHSetSoftKeyText(softKeyBar(), SHMB_LEFT_KEY, LocaleText(0).c_str());
        SHSetSoftKeyText(softKeyBar(), SHMB_RIGHT_KEY, LocaleText(1).c_str());
        return Open();
    }

    // Every opening: the texts of the language now chosen, the Start Menu
    // as it is now, and the controls as the action text gives them.
    bool Open() {
        SetTexts();
        tree_->Fill(StartMenuFolder());
        // The rows point into the applet list: when it was read anew since
        // they were made, they are made again.
        if (shownApplets_ != AppletCache::Generation()) FillAppletRows();
        FillFrom(input_);
        ShowKind();
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        FocusWhenShown(kind_);
        return true;
    }

    // The controls, their texts left to SetTexts.
    bool MakeControls() {
        placed_.clear();
        shownKinds_.clear();
        shownBuiltins_.clear();
        kindLabel_ = Label(kActionTextKindLabel);
        kind_ = DropDownList::Create(hwnd(), kActionComboKind, layout(), 0, 0, 10, kRowHeight, kKindCount);
        if (!kind_) return false;
        UseFont(kind_);

        group_ = Control(L"BUTTON", L"", BS_GROUPBOX | WS_CLIPSIBLINGS, kActionGroupParameters, 0, 0, 10, 10);
        if (!group_) return false;
        FillGroupBoxInside(group_);
        // The caption's text rises above the frame's top edge.
        groupTop_ = static_cast<int>(std::ceil(TextHeight() / scale().y)) + 2;

        builtinRow_.label = Label(kActionTextBuiltinLabel);
        builtinRow_.field = DropDownList::Create(hwnd(), kActionComboBuiltin, layout(), 0, 0, 10, kRowHeight,
                                                 kBuiltinCount);
        if (!builtinRow_.field) return false;
        UseFont(builtinRow_.field);

        fileRow_.label = Label(kActionTextFileLabel);
        fileRow_.field = Control(L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL, kActionEditFile, 0,
                                 0, 10, kRowHeight);
        // No tab stop: the button hands the focus back to the file box.
        fileRow_.button = Control(L"BUTTON", L"...", BS_PUSHBUTTON, kActionButtonBrowse, 0, 0, kBrowseWidth,
                                  kRowHeight);

        parametersRow_.label = Label(kActionTextParametersLabel);
        parametersRow_.field = Control(L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kActionEditParameters,
                                       0, 0, 10, kRowHeight);
        if (!fileRow_.field || !fileRow_.button || !parametersRow_.field) return false;

        if (!MakeAppletList()) return false;

        tree_ = std::make_unique<StartMenuTree>();
        if (!tree_->Create(hwnd(), kActionTreeStartMenu, RECT{0, 0, 10, 10})) return false;
        UseFont(tree_->hwnd());

        wait_ = Control(L"BUTTON", L"", WS_TABSTOP | BS_AUTOCHECKBOX | BS_MULTILINE, kActionCheckWait, 0, 0, 10,
                        kRowHeight);
        delayLabel_ = Control(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kActionTextDelayLabel, 0, 0, 10, kRowHeight);
        if (!wait_ || !delayLabel_) return false;
        if (!delay_.Create(hwnd(), kActionEditDelay, layout(), 0, 0, kDelayBoxWidth, kRowHeight, 0, kDelayLimit,
                           BeyondRange::KeepTyped))
            return false;
        UseFont(delay_.edit());

        // Under the rows it frames, which then paint over it; its own paint
        // leaves them out.
        SetWindowPos(group_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return true;
    }

    // The texts, and the widths the labels take in this language.
    void SetTexts() {
        const int inner = WidthUnits() - 2 * kMargin;

        const std::wstring kindLabel = LocaleText(56) + L": ";
        kindLabelWidth_ = std::min(TextUnits(kindLabel), inner / 2);
        SetText(kindLabel_, kindLabel);
        std::vector<std::wstring> kinds = ListParts(LocaleText(57));
        kinds.resize(kKindCount);
        SetChoices(kind_, kinds, shownKinds_, kindIndex_);

        SetText(group_, L" " + LocaleText(58) + L" ");
        // The rows inside the group share one label width.
        const std::wstring builtinText = LocaleText(61) + L": ";
        const std::wstring fileText = LocaleText(2) + L": ";
        const std::wstring parametersText = LocaleText(58) + L": ";
        groupLabelWidth_ = std::min({std::max({TextUnits(builtinText), TextUnits(fileText), TextUnits(parametersText)}),
                                     (inner - 2 * kGroupBorder) / 2});
        SetText(builtinRow_.label, builtinText);
        SetText(fileRow_.label, fileText);
        SetText(parametersRow_.label, parametersText);
        // A damaged action that chose none last time leaves the first one.
        if (builtinIndex_ < 0) builtinIndex_ = 0;
        std::vector<std::wstring> builtins;
        for (int i = 0; i < kBuiltinCount; ++i) builtins.push_back(BuiltinActionName(i));
        SetChoices(builtinRow_.field, builtins, shownBuiltins_, builtinIndex_);

        // A text too wide for the screen takes two lines.
        const std::wstring waitText = LocaleText(59);
        waitHeight_ = kCheckMarkRoom + TextUnits(waitText) > inner ? 2 * kRowHeight - 4 : kRowHeight;
        SetText(wait_, waitText);

        const std::wstring delayText = LocaleText(60) + L": ";
        const int delayRoom = inner - kDelayBoxWidth;
        const bool twoLines = TextUnits(delayText) > delayRoom;
        delayLabelWidth_ = std::min(TextUnits(delayText), delayRoom);
        delayHeight_ = twoLines ? 2 * kRowHeight - 4 : kRowHeight;
        // One line is centred down its row; two lines wrap from its top.
        const LONG_PTR style = GetWindowLongPtrW(delayLabel_, GWL_STYLE);
        SetWindowLongPtrW(delayLabel_, GWL_STYLE, twoLines ? style & ~SS_CENTERIMAGE : style | SS_CENTERIMAGE);
        SetText(delayLabel_, delayText);
    }

    HWND Label(int id) {
        return Control(L"STATIC", L"", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, id, 0, 0, 10, kRowHeight);
    }

    int TextHeight() const {
        WindowDC dc(hwnd());
        SelectedObject selected(dc.get(), font());
        TEXTMETRICW metrics = {};
        GetTextMetricsW(dc.get(), &metrics);
        return metrics.tmHeight;
    }

    // The report list of the applets, one row each with its picture drawn
    // over the list's background. The pictures are composed once per run
    // (and again only for another screen density) and lent to the list of
    // each opening.
    bool MakeAppletList() {
        applets_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER |
                                       LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
                                   0, 0, 10, 10, hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kActionListApplets)),
                                   GetModuleHandleW(nullptr), nullptr);
        if (!applets_) return false;
        UseFont(applets_);
        LVCOLUMNW column = {};
        column.mask = LVCF_WIDTH;
        column.cx = 10;
        ListView_InsertColumn(applets_, 0, &column);
        FillAppletRows();
        return true;
    }

    // One row per entry of the applet list, with its picture.
    void FillAppletRows() {
        const std::vector<AppletEntry>& entries = AppletCache::Entries();
        const int width = RoundHalfEven(32 * scale().x);
        const int height = RoundHalfEven(32 * scale().y);
        const COLORREF background = ListBackground(applets_);
        if (!images_ || imageWidth_ != width || imageHeight_ != height || imageCount_ != entries.size() ||
            imageBackground_ != background || imageGeneration_ != AppletCache::Generation())
            ComposeAppletPictures(entries, width, height, background);
        imageGeneration_ = shownApplets_ = AppletCache::Generation();
        if (images_) ListView_SetImageList(applets_, images_, LVSIL_SMALL);

        SendMessageW(applets_, WM_SETREDRAW, FALSE, 0);
        ListView_DeleteAllItems(applets_);
        for (size_t i = 0; i < entries.size(); ++i) {
            LVITEMW item = {};
            item.mask = LVIF_TEXT | LVIF_PARAM | (images_ ? LVIF_IMAGE : 0);
            item.iItem = static_cast<int>(i);
            item.iImage = static_cast<int>(i);
            item.lParam = static_cast<LPARAM>(i);
            item.pszText = const_cast<wchar_t*>(entries[i].name.c_str());
            ListView_InsertItem(applets_, &item);
        }
        SendMessageW(applets_, WM_SETREDRAW, TRUE, 0);
    }

    void ComposeAppletPictures(const std::vector<AppletEntry>& entries, int width, int height, COLORREF background) {
        if (images_) ImageList_Destroy(images_);
        images_ = ImageList_Create(width, height, ILC_COLOR24, static_cast<int>(entries.size()), 4);
        imageWidth_ = width;
        imageHeight_ = height;
        imageBackground_ = background;
        imageCount_ = 0;
        if (!images_) return;
        // One picture per row, a missing one showing as background.
        std::vector<const DIB*> pictures;
        for (const AppletEntry& entry : entries) pictures.push_back(entry.picture);
        imageCount_ = AddPictures(images_, pictures, width, height, background);
        if (imageCount_ != entries.size()) {
            ImageList_Destroy(images_);
            images_ = nullptr;
        }
    }

    // The controls as the action text gives them; an empty text or one of
    // another kind keeps the kind and built-in action of the last use.
    void FillFrom(const std::wstring& action) {
        SetText(fileRow_.field, L"");
        SetText(parametersRow_.field, L"");
        SetText(delay_.edit(), L"");
        SendMessageW(wait_, BM_SETCHECK, BST_UNCHECKED, 0);
        Action read;
        if (!ReadAction(action, &read)) return;
        // An applet's fields have no parameters; a built-in action's text is its parameter.
        if (read.kind != kActionControlPanel) SetWindowTextW(parametersRow_.field, read.parameters.c_str());
        SetWindowTextW(delay_.edit(), std::to_wstring(read.delay).c_str());
        if (read.kind != kActionBuiltin) SendMessageW(wait_, BM_SETCHECK, read.wait ? BST_CHECKED : BST_UNCHECKED, 0);
        SelectKind(read.kind);
        switch (read.kind) {
        case kActionExecFile:
            SetWindowTextW(fileRow_.field, read.target.c_str());
            break;
        case kActionStartMenu:
            SetWindowTextW(fileRow_.field, read.target.c_str());
            tree_->SelectPath(read.target);
            break;
        case kActionBuiltin:
            // A number outside the list selects nothing.
            builtinIndex_ = IsBuiltinAction(read.number) ? read.number : -1;
            DropDownList::Select(builtinRow_.field, builtinIndex_);
            break;
        case kActionControlPanel:
            SelectApplet(AppletCache::Find(read.target, read.number));
            break;
        }
    }

    void SelectKind(int kind) {
        kindIndex_ = kind;
        DropDownList::Select(kind_, kind);
    }

    // The row of a cache entry, or none for no entry.
    void SelectApplet(const AppletEntry* entry) {
        ListView_SetItemState(applets_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (!entry) return;
        const std::vector<AppletEntry>& entries = AppletCache::Entries();
        const int row = static_cast<int>(entry - entries.data());
        if (row < 0 || row >= ListView_GetItemCount(applets_)) return;
        ListView_SetItemState(applets_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(applets_, row, FALSE);
    }

    int SelectedApplet() const {
        const int row = ListView_GetNextItem(applets_, -1, LVNI_SELECTED);
        if (row < 0) return -1;
        LVITEMW item = {};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        if (!ListView_GetItem(applets_, &item)) return -1;
        const int index = static_cast<int>(item.lParam);
        return index >= 0 && index < static_cast<int>(AppletCache::Entries().size()) ? index : -1;
    }

    bool ParametersShown() const {
        return kindIndex_ == kActionExecFile || (kindIndex_ == kActionBuiltin && BuiltinActionTakesText(builtinIndex_));
    }
    bool WaitShown() const { return kindIndex_ != kActionBuiltin; }

    // Shows the rows of the kind and lays them out.
    void ShowKind() {
        builtinRow_.Show(kindIndex_ == kActionBuiltin);
        fileRow_.Show(kindIndex_ == kActionExecFile);
        parametersRow_.Show(ParametersShown());
        ShowWindow(applets_, kindIndex_ == kActionControlPanel ? SW_SHOWNA : SW_HIDE);
        ShowWindow(tree_->hwnd(), kindIndex_ == kActionStartMenu ? SW_SHOWNA : SW_HIDE);
        ShowWindow(wait_, WaitShown() ? SW_SHOWNA : SW_HIDE);
        EnableDelay();
        Arrange();
        // A hidden window is painted whole when it shows.
        if (IsWindowVisible(hwnd())) InvalidateRect(hwnd(), nullptr, TRUE);
    }

    // An action waits for the end or has a delay, not both.
    void EnableDelay() {
        const bool enabled = !(WaitShown() && SendMessageW(wait_, BM_GETCHECK, 0, 0) == BST_CHECKED);
        for (HWND control : {delayLabel_, delay_.edit()}) EnableWindow(control, enabled);
    }

    int WidthUnits() const {
        return std::max(2 * kMargin + 40, static_cast<int>(ContentArea().right / scale().x));
    }
    int HeightUnits() const { return static_cast<int>(ContentArea().bottom / scale().y); }

    // From the top: the kind row and the group box with the kind's rows;
    // from the bottom: the delay row and above it the wait box. The group
    // fits its rows for kinds 0 and 1 and takes the room between for the
    // tree and the list.
    void Arrange() {
        // Moving two dozen controls costs more than showing the window: an
        // opening that needs the places of the last one keeps them.
        const RECT area = ContentArea();
        const std::vector<int> placing = {area.right,       area.bottom,      kindIndex_,     ParametersShown(),
                                          kindLabelWidth_,  groupLabelWidth_, waitHeight_,    delayLabelWidth_,
                                          delayHeight_,     groupTop_};
        if (placing == placed_) return;
        placed_ = placing;
        const int width = WidthUnits();
        const int inner = width - 2 * kMargin;
        int y = kMargin;
        layout().Place(kindLabel_, kMargin, y, kindLabelWidth_, kRowHeight);
        layout().Place(kind_, kMargin + kindLabelWidth_, y, inner - kindLabelWidth_, kRowHeight * (1 + kKindCount));
        y += kRowHeight + kRowGap;

        int bottom = std::max(y + groupTop_ + 2 * kGroupBorder + kFillMinimum + kRowGap + delayHeight_,
                              HeightUnits() - kMargin);
        const int delayY = bottom - delayHeight_;
        const int delayLeft = kMargin + inner - kDelayBoxWidth;
        layout().Place(delayLabel_, kMargin, delayY, delayLabelWidth_, delayHeight_);
        layout().Place(delay_.edit(), delayLeft, delayY + (delayHeight_ - kRowHeight) / 2, kDelayBoxWidth, kRowHeight);
        bottom = delayY - kRowGap;
        if (WaitShown()) {
            layout().Place(wait_, kMargin, bottom - waitHeight_, inner, waitHeight_);
            bottom -= waitHeight_ + kRowGap;
        }

        const int groupY = y;
        const int rowX = kMargin + kGroupBorder;
        const int rowWidth = inner - 2 * kGroupBorder;
        int rowY = groupY + groupTop_ + kGroupBorder;
        auto placeRow = [&](const Row& row) {
            const int fieldX = rowX + groupLabelWidth_;
            int fieldWidth = rowWidth - groupLabelWidth_;
            layout().Place(row.label, rowX, rowY, groupLabelWidth_, kRowHeight);
            if (row.button) {
                fieldWidth -= kBrowseWidth;
                layout().Place(row.button, fieldX + fieldWidth, rowY, kBrowseWidth, kRowHeight);
            }
            // A drop-down's window reaches down over its open list.
            const bool dropDown = row.field == builtinRow_.field;
            layout().Place(row.field, fieldX, rowY, fieldWidth, dropDown ? kRowHeight * (1 + kBuiltinCount) : kRowHeight);
            rowY += kRowHeight + kGroupBorder;
        };
        if (kindIndex_ == kActionBuiltin) placeRow(builtinRow_);
        if (kindIndex_ == kActionExecFile) placeRow(fileRow_);
        if (ParametersShown()) placeRow(parametersRow_);

        int groupHeight = rowY - groupY + kGroupBorder;
        HWND fill = kindIndex_ == kActionStartMenu ? tree_->hwnd()
                    : kindIndex_ == kActionControlPanel ? applets_ : nullptr;
        if (fill) {
            groupHeight = std::max(bottom - groupY, groupTop_ + 2 * kGroupBorder + kFillMinimum);
            layout().Place(fill, rowX, rowY, rowWidth, groupY + groupHeight - kGroupBorder - rowY);
        }
        layout().Place(group_, kMargin, groupY, inner, groupHeight);
        FitAppletColumn();
    }

    void FitAppletColumn() {
        RECT client = {};
        GetClientRect(applets_, &client);
        ListView_SetColumnWidth(applets_, 0, client.right);
    }

    void OnSize() override { Arrange(); }

    // The kind and built-in action the lists show, and the rows for them.
    void TakeChoices() {
        const int kind = DropDownList::Selected(kind_);
        if (kind >= 0) kindIndex_ = kind;
        builtinIndex_ = DropDownList::Selected(builtinRow_.field);
        ShowKind();
    }

    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == WM_DESTROY) {
            // The tree's entries go with its window.
            tree_.reset();
            return false;
        }
        if (message != WM_COMMAND) return false;
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        // While a list is open its arrow keys move the choice; the rows
        // follow once the list has closed, since moving and hiding the
        // dialog's controls under the open list would close it at once and
        // hand the next key to the dialog.
        if ((id == kActionComboKind || id == kActionComboBuiltin) && (code == CBN_SELCHANGE || code == CBN_CLOSEUP)) {
            HWND list = reinterpret_cast<HWND>(lParam);
            if (code == CBN_SELCHANGE && SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0)) {
                choiceWhileOpen_ = true;
            } else if (code == CBN_SELCHANGE || choiceWhileOpen_) {
                choiceWhileOpen_ = false;
                TakeChoices();
            }
        } else if (id == kActionCheckWait && code == BN_CLICKED) {
            EnableDelay();
        } else if (id == kActionButtonBrowse && code == BN_CLICKED) {
            Browse();
        } else {
            return false;
        }
        result = 0;
        return true;
    }

    // "...": a program or shortcut from the Run folder, which then follows
    // the choice.
    void Browse() {
        const std::wstring filters = L"EXE; LNK|*.exe;*.lnk\t" + LocaleText(55) + L"|*.*";
        const std::wstring chosen =
            PickFile(hwnd(), FileDialogMode::Open, status_->Run, filters, WindowText(fileRow_.field));
        if (!chosen.empty()) {
            status_->Run = FolderPart(chosen);
            SetWindowTextW(fileRow_.field, chosen.c_str());
        }
        SetFocus(fileRow_.field);
    }

    bool OnOk() override {
        ActionChoice choice;
        choice.kind = kindIndex_;
        choice.builtin = builtinIndex_;
        choice.parametersShown = ParametersShown();
        choice.parameters = WindowText(parametersRow_.field);
        choice.wait = WaitShown() && SendMessageW(wait_, BM_GETCHECK, 0, 0) == BST_CHECKED;
        choice.delay = WindowText(delay_.edit());
        if (kindIndex_ == kActionExecFile) choice.file = WindowText(fileRow_.field);
        if (kindIndex_ == kActionStartMenu) choice.file = tree_->SelectedPath();
        const int applet = SelectedApplet();
        if (applet >= 0) {
            const AppletEntry& entry = AppletCache::Entries()[static_cast<size_t>(applet)];
            choice.appletSelected = true;
            choice.appletName = entry.name;
            choice.appletFile = entry.file;
            choice.appletNumber = entry.number;
        }
        composed_ = ComposeAction(choice);
        return true;
    }

    // One opening.
    TStatus* status_ = nullptr;
    std::wstring input_;
    std::wstring composed_;

    bool choiceWhileOpen_ = false;  // a list moved its choice while open

    // Kept from one opening to the next.
    int kindIndex_ = kActionExecFile;
    int builtinIndex_ = 0;
    HIMAGELIST images_ = nullptr;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    size_t imageCount_ = 0;
    COLORREF imageBackground_ = CLR_NONE;
    unsigned imageGeneration_ = 0;  // the applet list the pictures were made from
    unsigned shownApplets_ = 0;     // the applet list the rows were made from

    // The controls of the window of one opening.
    HWND kindLabel_ = nullptr;
    HWND kind_ = nullptr;
    HWND group_ = nullptr;
    Row builtinRow_;
    Row fileRow_;
    Row parametersRow_;
    HWND applets_ = nullptr;
    std::unique_ptr<StartMenuTree> tree_;
    HWND wait_ = nullptr;
    HWND delayLabel_ = nullptr;
    NumberBox delay_;
    int kindLabelWidth_ = 0;
    int groupLabelWidth_ = 0;
    int groupTop_ = 16;
    int waitHeight_ = kRowHeight;
    int delayLabelWidth_ = 0;
    int delayHeight_ = kRowHeight;
    std::vector<int> placed_;  // what the controls' places were worked out for
    std::vector<std::wstring> shownKinds_;     // the choices the lists hold
    std::vector<std::wstring> shownBuiltins_;
};

}  // namespace

std::wstring ComposeAction(const ActionChoice& choice) {
    if (choice.kind < 0 || choice.kind >= kActionKindCount) return std::wstring();
    Action action;
    action.kind = static_cast<ActionKind>(choice.kind);
    action.wait = choice.wait;
    action.delay = ReadDecimal(choice.delay.c_str());
    switch (action.kind) {
    case kActionExecFile:
        action.target = choice.file;
        action.parameters = choice.parameters;
        break;
    case kActionStartMenu:
        // A Start Menu entry takes no parameters.
        action.target = choice.file;
        break;
    case kActionBuiltin:
        // No built-in action chosen gives no action, as no applet does.
        action.number = choice.builtin;
        if (choice.parametersShown) action.parameters = choice.parameters;
        break;
    case kActionControlPanel:
        if (!choice.appletSelected) return std::wstring();
        action.name = choice.appletName;
        action.target = choice.appletFile;
        action.number = choice.appletNumber;
        break;
    }
    return ComposeActionText(action);
}

namespace {

// Made at the first opening (or ahead of it) and kept for the run: it
// remembers the kind and built-in action of the last use and the applets'
// pictures.
ActionDialog& TheActionDialog() {
    static std::unique_ptr<ActionDialog> dialog;
    if (!dialog) dialog = std::make_unique<ActionDialog>();
    return *dialog;
}

}  // namespace

bool EditAction(HWND owner, TStatus& status, std::wstring& action) {
    return TheActionDialog().Edit(owner, status, action);
}

void MakeActionDialogAhead(HWND owner, TStatus& status) {
    ActionDialog& dialog = TheActionDialog();
    if (dialog.hwnd()) return;
    std::wstring none;
    dialog.MakeAheadAtNextRun();
    dialog.Edit(owner, status, none);
}

std::wstring BuiltinActionName(int index) {
    if (index < 0 || index >= kBuiltinCount) return std::wstring();
    return LocaleText(kFirstBuiltinText + index);
}
