#include "ActionDialog.h"

#include "ActionDialogApplets.h"
#include "ActionFormat.h"
#include "AppletCache.h"
#include "DropDownList.h"
#include "FileDialog.h"
#include "Localisation.h"
#include "ModalDialog.h"
#include "NumberBox.h"
#include "PathParts.h"
#include "RowLayout.h"
#include "Settings.h"
#include "StartMenuTree.h"
#include "WindowText.h"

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

// The rows, in 96-dpi units: the margin round them and the gap between
// them; a row's height, and that of a check box whose
// text takes two lines; the room between the parameters' frame and the
// rows inside it; below the frame's last row, with the gaps around it, the
// frame's bottom edge; the "..." button; a check box's mark and the gap
// after it; a drop-down's arrow and edges beside its longest choice; the
// narrowest text box, and tree or list.
constexpr int kMargin = 4;
constexpr int kRowGap = 3;
constexpr int kRowHeight = 20;
constexpr int kTwoLineHeight = 36;
constexpr int kGroupInset = 4;
constexpr int kGroupEndHeight = 1;
constexpr int kBrowseWidth = 35;
constexpr int kCheckMarkUnits = 20;
constexpr int kListArrowUnits = 24;
constexpr int kFieldFloor = 40;
constexpr int kFillFloor = 24;
// The rows inside the frame have their labels in one column.
constexpr int kGroupLabels = 1;
// The up-down's top; a larger typed delay is kept as typed.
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

// Shows or hides a control, leaving one that is so already alone.
void Show(HWND control, bool shown) {
    const bool now = (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
    if (now != shown) ShowWindow(control, shown ? SW_SHOWNA : SW_HIDE);
}

// A drop-down list's closed box takes the height of its font whenever it is
// moved, not the height it is given: its text field is set so that the box
// is its row's height again, and the layout, finding it in its place,
// leaves it alone at the next opening (moving a drop-down costs more than
// showing the dialog). The box's height goes with its field's by a margin
// of its own, read after setting the field it reports.
void FitClosedHeight(HWND list, int pixels) {
    auto height = [list] {
        RECT box = {};
        GetWindowRect(list, &box);
        return static_cast<int>(box.bottom - box.top);
    };
    if (height() == pixels) return;
    const LRESULT field = SendMessageW(list, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    if (field <= 0) return;
    SendMessageW(list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    const LRESULT fitted = field - (height() - pixels);
    if (fitted > 0) SendMessageW(list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), fitted);
}

// A painted cell that takes what its row leaves, or a fixed room.
LayoutCell Spring() {
    LayoutCell cell = LayoutCell::Picture(0, nullptr);
    cell.fill = true;
    return cell;
}
LayoutCell Inset() { return LayoutCell::Picture(kGroupInset, nullptr); }

// How tall the rows that depend on the screen are this time.
struct RowHeights {
    bool waitOnTwoLines = false;
    int fillUnits = kFillFloor;  // the tree or the list
    int blankUnits = 0;          // the other kinds: a blank row above the wait box, 0 for none
};

class ActionDialog : public ModalDialog {
  public:
    // The window is kept from one opening to the next: making its controls
    // again costs several times what showing a window costs.
    ActionDialog() : ModalDialog(FrameStyle{kActionDialogClass, true, COLOR_BTNFACE, true}) {
        rows().SetSpacing(kMargin, kRowGap);
    }
    ~ActionDialog() override {
        // The list that borrows the applets' pictures goes before them.
        if (hwnd()) DestroyWindow(hwnd());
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
    bool OnInit() override;
    bool OnReopen() override { return Open(); }
    bool Open();
    void SetChoiceTexts();
    void FillFrom(const std::wstring& action);
    void OnSize() override { LayOut(); }
    bool OnCommand(int id, int code, HWND control) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(HDC dc) override;
    void Browse();
    bool OnOk() override;

    bool ParametersShown() const {
        return kindIndex_ == kActionExecFile || (kindIndex_ == kActionBuiltin && BuiltinActionTakesText(builtinIndex_));
    }
    bool WaitShown() const { return kindIndex_ != kActionBuiltin; }
    // An action waits for the end or has a delay, not both.
    bool DelayEnabled() const {
        return !(WaitShown() && SendMessageW(wait_, BM_GETCHECK, 0, 0) == BST_CHECKED);
    }
    // The tree or the list that fills the parameters' frame, or none.
    HWND FillWindow() const {
        return kindIndex_ == kActionStartMenu ? tree_->hwnd()
               : kindIndex_ == kActionControlPanel ? applets_.hwnd()
                                                  : nullptr;
    }

    void ShowKind();
    void EnableDelay();
    void LayOut();
    void AddRows(const RowHeights& heights);
    std::vector<LayoutCell> GroupRow(int text, int labelId, std::vector<LayoutCell> fields) const;
    int WidestUnits(const std::vector<std::wstring>& texts) const;
    void FreshTree();
    void TakeChoices();

    // One opening.
    TStatus* status_ = nullptr;
    std::wstring input_;
    std::wstring composed_;

    bool choiceWhileOpen_ = false;  // a list moved its choice while open

    // Kept from one opening to the next.
    int kindIndex_ = kActionExecFile;
    int builtinIndex_ = 0;

    // The controls: only what takes input is a window; the labels and the
    // parameters' frame are painted from the rows.
    HWND kind_ = nullptr;
    HWND builtin_ = nullptr;
    HWND file_ = nullptr;
    HWND browse_ = nullptr;
    HWND parameters_ = nullptr;
    AppletListView applets_;
    std::unique_ptr<StartMenuTree> tree_;
    HWND wait_ = nullptr;
    NumberBox delay_;
    std::vector<std::wstring> kinds_;     // the choices the lists hold
    std::vector<std::wstring> builtins_;
    int listUnits_ = kRowHeight;   // the rows of the drop-down lists
    int kindFloor_ = kFieldFloor;  // the lists' narrowest, in units
    int builtinFloor_ = kFieldFloor;
    int delayWidth_ = 0;           // the delay box, in pixels
    bool treeFilled_ = false;      // the tree shows the Start Menu of this opening
    int captionUnits_ = kRowHeight;  // the frame's caption row: a line of text
    // Rows the painting and the layout find again.
    int captionRow_ = -1;
    int groupEndRow_ = -1;
    int waitRow_ = -1;
    int delayRow_ = -1;
};

bool ActionDialog::OnInit() {
    kinds_.clear();
    builtins_.clear();
    kind_ = DropDownList::Create(hwnd(), kActionComboKind, layout(), 0, 0, 10, kRowHeight, kKindCount);
    builtin_ = DropDownList::Create(hwnd(), kActionComboBuiltin, layout(), 0, 0, 10, kRowHeight, kBuiltinCount);
    if (!kind_ || !builtin_) return false;
    UseFont(kind_);
    UseFont(builtin_);
    // The lists' rows as high as a list's closed box takes for its font,
    // which shows its text whole, or the other rows' height.
    RECT box = {};
    GetWindowRect(kind_, &box);
    listUnits_ = std::max(kRowHeight, static_cast<int>(std::ceil((box.bottom - box.top) / scale().y)));
    Show(builtin_, false);
    file_ = Control(L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL, kActionEditFile, 0, 0, 10,
                    kRowHeight);
    // No tab stop: the button hands the focus back to the file box.
    browse_ = Control(L"BUTTON", L"...", BS_PUSHBUTTON, kActionButtonBrowse, 0, 0, kBrowseWidth, kRowHeight);
    parameters_ = Control(L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kActionEditParameters, 0, 0, 10,
                          kRowHeight);
    if (!file_ || !browse_ || !parameters_) return false;
    if (!applets_.Create(hwnd(), kActionListApplets, font())) return false;
    tree_ = std::make_unique<StartMenuTree>();
    if (!tree_->Create(hwnd(), kActionTreeStartMenu, RECT{0, 0, 10, 10})) return false;
    UseFont(tree_->hwnd());
    Show(tree_->hwnd(), false);
    wait_ = Control(L"BUTTON", L"", WS_TABSTOP | BS_AUTOCHECKBOX | BS_MULTILINE, kActionCheckWait, 0, 0, 10,
                    kRowHeight);
    if (!wait_) return false;
    if (!delay_.Create(hwnd(), kActionEditDelay, layout(), 0, 0, 30 + NumberBox::kArrowsUnits, kRowHeight, 0,
                       kDelayLimit, BeyondRange::KeepTyped))
        return false;
    UseFont(delay_.edit());
    delayWidth_ = delay_.FitWidth();
    SetControlTexts({{kActionCheckWait, 59}});
    // The caption of the parameters' frame takes a line of the font.
    TEXTMETRICW metrics = {};
    {
        WindowDC dc(hwnd());
        SelectedObject selected(dc.get(), font());
        GetTextMetricsW(dc.get(), &metrics);
    }
    captionUnits_ = static_cast<int>(std::ceil(metrics.tmHeight / scale().y));
    return Open();
}

// Every opening: the choices in the language now chosen, the applets when
// they were read anew, and the controls as the action text gives them; the
// Start Menu as it is now once the tree shows.
bool ActionDialog::Open() {
    SetChoiceTexts();
    treeFilled_ = false;
    applets_.Refill(scale());
    FillFrom(input_);
    ShowKind();
    LayOut();
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    FocusWhenShown(kind_);
    return true;
}

// The lists' choices in the language now chosen, and the narrowest each
// list may be: its longest choice beside its arrow.
void ActionDialog::SetChoiceTexts() {
    std::vector<std::wstring> kinds = ListParts(LocaleText(57));
    kinds.resize(kKindCount);
    if (kinds != kinds_) kindFloor_ = WidestUnits(kinds) + kListArrowUnits;
    SetChoices(kind_, kinds, kinds_, kindIndex_);
    // A damaged action that chose none last time leaves the first one.
    if (builtinIndex_ < 0) builtinIndex_ = 0;
    std::vector<std::wstring> builtins;
    for (int i = 0; i < kBuiltinCount; ++i) builtins.push_back(BuiltinActionName(i));
    if (builtins != builtins_) builtinFloor_ = WidestUnits(builtins) + kListArrowUnits;
    SetChoices(builtin_, builtins, builtins_, builtinIndex_);
}

int ActionDialog::WidestUnits(const std::vector<std::wstring>& texts) const {
    int widest = 0;
    for (const std::wstring& text : texts) widest = std::max(widest, TextUnits(text));
    return widest;
}

// The controls as the action text gives them; an empty text or one of
// another kind keeps the kind and built-in action of the last use.
void ActionDialog::FillFrom(const std::wstring& action) {
    Action read;
    const bool known = ReadAction(action, &read);
    // The boxes start empty; each is set once, since every new text costs
    // the box and the dialog a round of notifications.
    const bool withFile = known && (read.kind == kActionExecFile || read.kind == kActionStartMenu);
    SetText(file_, withFile ? read.target : L"");
    // An applet's fields have no parameters; a built-in action's text is its parameter.
    SetText(parameters_, known && read.kind != kActionControlPanel ? read.parameters : L"");
    SetText(delay_.edit(), known ? std::to_wstring(read.delay) : L"");
    const bool wait = known && read.kind != kActionBuiltin && read.wait;
    SendMessageW(wait_, BM_SETCHECK, wait ? BST_CHECKED : BST_UNCHECKED, 0);
    if (!known) return;
    kindIndex_ = read.kind;
    DropDownList::Select(kind_, kindIndex_);
    switch (read.kind) {
    case kActionExecFile:
        break;
    case kActionStartMenu:
        FreshTree();
        tree_->SelectPath(read.target);
        break;
    case kActionBuiltin:
        // A number outside the list selects nothing.
        builtinIndex_ = IsBuiltinAction(read.number) ? read.number : -1;
        DropDownList::Select(builtin_, builtinIndex_);
        break;
    case kActionControlPanel:
        applets_.Select(AppletCache::Find(read.target, read.number));
        break;
    }
}

// Listing the Start Menu costs more than showing the dialog: it is read
// once an opening shows the tree.
void ActionDialog::FreshTree() {
    if (treeFilled_) return;
    tree_->Fill(StartMenuFolder());
    treeFilled_ = true;
}

// The windows of the kind shown, the others hidden; the rows follow.
void ActionDialog::ShowKind() {
    if (kindIndex_ == kActionStartMenu) FreshTree();
    Show(builtin_, kindIndex_ == kActionBuiltin);
    Show(file_, kindIndex_ == kActionExecFile);
    Show(browse_, kindIndex_ == kActionExecFile);
    Show(parameters_, ParametersShown());
    Show(applets_.hwnd(), kindIndex_ == kActionControlPanel);
    Show(tree_->hwnd(), kindIndex_ == kActionStartMenu);
    Show(wait_, WaitShown());
    const bool enabled = DelayEnabled();
    if ((IsWindowEnabled(delay_.edit()) != FALSE) != enabled) EnableWindow(delay_.edit(), enabled);
}

// The delay's box and its painted label follow the wait box.
void ActionDialog::EnableDelay() {
    const bool enabled = DelayEnabled();
    EnableWindow(delay_.edit(), enabled);
    if (delayRow_ < 0) return;
    rows().cell(delayRow_, 0).Greyed(!enabled);
    RECT label = rows().CellRect(delayRow_, 0);
    OffsetRect(&label, 0, -ScrollOffset());
    InvalidateRect(hwnd(), &label, TRUE);
}

// A row inside the parameters' frame: its label in the frame's column of
// labels, then its fields, the frame's inset on both sides.
std::vector<LayoutCell> ActionDialog::GroupRow(int text, int labelId, std::vector<LayoutCell> fields) const {
    std::vector<LayoutCell> cells = {Inset(), LayoutCell::Label(LocaleText(text) + L": ", labelId).InColumn(kGroupLabels)};
    for (LayoutCell& field : fields) cells.push_back(std::move(field));
    cells.push_back(Inset());
    return cells;
}

// From the top: the kind; the parameters' frame with its caption and the
// kind's rows; at the bottom the wait box and the delay, its box at the
// right end or, when the label leaves no room, on a line of its own below
// it.
void ActionDialog::AddRows(const RowHeights& heights) {
    RowLayout& layout = rows();
    layout.Clear();
    layout.AddRow(listUnits_,
                  {LayoutCell::Label(LocaleText(56) + L": ", kActionTextKindLabel), LayoutCell::Filling(kind_, kindFloor_)},
                  1);
    captionRow_ = layout.AddRow(
        captionUnits_, {Inset(), LayoutCell::Label(L" " + LocaleText(58) + L" ", kActionGroupParameters).KeepBlanks(),
                        Spring()});
    if (kindIndex_ == kActionBuiltin)
        layout.AddRow(listUnits_, GroupRow(61, kActionTextBuiltinLabel, {LayoutCell::Filling(builtin_, builtinFloor_)}));
    if (kindIndex_ == kActionExecFile)
        layout.AddRow(kRowHeight, GroupRow(2, kActionTextFileLabel,
                                           {LayoutCell::Filling(file_, kFieldFloor), LayoutCell::Control(browse_, kBrowseWidth)}));
    if (ParametersShown())
        layout.AddRow(kRowHeight,
                      GroupRow(58, kActionTextParametersLabel, {LayoutCell::Filling(parameters_, kFieldFloor)}));
    if (HWND fill = FillWindow()) layout.AddRow(heights.fillUnits, {Inset(), LayoutCell::Filling(fill, 0), Inset()});
    groupEndRow_ = layout.AddRow(kGroupEndHeight, {Spring()});
    if (heights.blankUnits > 0) layout.AddRow(heights.blankUnits, {});
    waitRow_ = -1;
    if (WaitShown()) {
        // A text too wide for the screen takes two lines of the box.
        waitRow_ = heights.waitOnTwoLines
                       ? layout.AddRow(kTwoLineHeight, {LayoutCell::Filling(wait_, 0)})
                       : layout.AddRow(kRowHeight, {LayoutCell::Sized(wait_, WindowText(wait_), kCheckMarkUnits)});
    }
    delayRow_ = layout.AddRow(kRowHeight,
                              {LayoutCell::Label(LocaleText(60) + L": ", kActionTextDelayLabel).Greyed(!DelayEnabled()),
                               Spring(), LayoutCell::ControlPixels(delay_.edit(), delayWidth_)},
                              1);
}

// The rows once on trial for what the screen gives (whether the wait box's
// text fits its line, the room left), then for good: the room left goes to
// the tree or the list, or for the other kinds to a blank row above the
// wait box, so that the delay stays at the bottom.
void ActionDialog::LayOut() {
    RowHeights heights;
    AddRows(heights);
    const RECT area = ContentArea();
    const int room = area.bottom - area.top;
    rows().Arrange(area.right);
    heights.waitOnTwoLines =
        waitRow_ >= 0 && rows().CellRect(waitRow_, 0).right > rows().CellRect(groupEndRow_, 0).right;
    const int spare = static_cast<int>((room - rows().ContentHeight()) / scale().y) -
                      (heights.waitOnTwoLines ? kTwoLineHeight - kRowHeight : 0);
    const bool fills = FillWindow() != nullptr;
    if (fills) heights.fillUnits = kFillFloor + std::max(0, spare);
    else heights.blankUnits = std::max(0, spare - kRowGap);
    AddRows(heights);
    ArrangeRows();
    // A scale that does not turn units into whole pixels may pass the room
    // by a pixel: one unit less then.
    int& given = fills ? heights.fillUnits : heights.blankUnits;
    if (rows().ContentHeight() > room && given > (fills ? kFillFloor : 0)) {
        --given;
        AddRows(heights);
        ArrangeRows();
    }
    for (HWND list : {kind_, builtin_}) FitClosedHeight(list, rows().Y(listUnits_));
    applets_.FitColumn();
}

// The parameters' frame: an etched edge from the middle of its caption
// down round the rows inside it, broken where the caption is.
void ActionDialog::OnPaint(HDC dc) {
    if (captionRow_ < 0 || groupEndRow_ < 0) return;
    const RECT caption = rows().CellRect(captionRow_, 1);
    const RECT end = rows().CellRect(groupEndRow_, 0);
    RECT frame = {end.left, (caption.top + caption.bottom) / 2, end.right, end.bottom};
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, caption.left, caption.top, caption.right, caption.bottom);
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    RestoreDC(dc, saved);
}

// The kind and built-in action the lists show, and the rows for them.
void ActionDialog::TakeChoices() {
    const int kind = DropDownList::Selected(kind_);
    if (kind >= 0) kindIndex_ = kind;
    builtinIndex_ = DropDownList::Selected(builtin_);
    ShowKind();
    Relayout();
}

bool ActionDialog::OnCommand(int id, int code, HWND control) {
    // While a list is open its arrow keys move the choice; the rows follow
    // once the list has closed, since moving and hiding the dialog's
    // controls under the open list would close it at once and hand the
    // next key to the dialog.
    if ((id == kActionComboKind || id == kActionComboBuiltin) && (code == CBN_SELCHANGE || code == CBN_CLOSEUP)) {
        if (code == CBN_SELCHANGE && SendMessageW(control, CB_GETDROPPEDSTATE, 0, 0)) {
            choiceWhileOpen_ = true;
        } else if (code == CBN_SELCHANGE || choiceWhileOpen_) {
            choiceWhileOpen_ = false;
            TakeChoices();
        }
        return true;
    }
    if (id == kActionCheckWait && code == BN_CLICKED) {
        EnableDelay();
        return true;
    }
    if (id == kActionButtonBrowse && code == BN_CLICKED) {
        Browse();
        return true;
    }
    return false;
}

bool ActionDialog::OnMessage(UINT message, WPARAM, LPARAM, LRESULT&) {
    // The tree's entries go with its window.
    if (message == WM_DESTROY) tree_.reset();
    return false;
}

// "...": a program or shortcut from the Run folder, which then follows the
// choice.
void ActionDialog::Browse() {
    const std::wstring filters = L"EXE; LNK|*.exe;*.lnk\t" + LocaleText(55) + L"|*.*";
    const std::wstring chosen = PickFile(hwnd(), FileDialogMode::Open, status_->Run, filters, WindowText(file_));
    if (!chosen.empty()) {
        status_->Run = FolderPart(chosen);
        SetWindowTextW(file_, chosen.c_str());
    }
    SetFocus(file_);
}

bool ActionDialog::OnOk() {
    ActionChoice choice;
    choice.kind = kindIndex_;
    choice.builtin = builtinIndex_;
    choice.parametersShown = ParametersShown();
    choice.parameters = WindowText(parameters_);
    choice.wait = WaitShown() && SendMessageW(wait_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    choice.delay = WindowText(delay_.edit());
    if (kindIndex_ == kActionExecFile) choice.file = WindowText(file_);
    if (kindIndex_ == kActionStartMenu) choice.file = tree_->SelectedPath();
    if (const AppletEntry* applet = applets_.Selected()) {
        choice.appletSelected = true;
        choice.appletName = applet->name;
        choice.appletFile = applet->file;
        choice.appletNumber = applet->number;
    }
    composed_ = ComposeAction(choice);
    return true;
}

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
