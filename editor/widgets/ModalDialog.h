// The frame every full-screen window of the editor runs in: the options
// dialog, the About box, the file and font pickers and the dialogs built on
// them. It owns the top-level window over the whole screen of its owner (a
// device's dialogs are full-screen, so no other soft-key bar shows below its
// own), the display scale and the font scaled to it, the soft-key bar, the
// modal loop, and the way back: the owner is enabled again before the window
// goes and brought to the front after it.
//
// A dialog derives from it, makes its controls in OnInit and reads them
// back in OnOk. The frame takes the chores every dialog shares: the title
// (the application's unless given), the soft keys and their texts set again
// at every opening, the texts of the controls from the interface texts, the
// typed handlers (OnCommand, OnNotify, OnDrawItem, OnPaint) and, for a
// dialog whose content is taller than the room above the soft keys,
// scrolling the whole content with a scroll bar of its own and the stylus.
#pragma once

#include "BoundWindow.h"
#include "DialogScale.h"
#include "Handles.h"
#include "RowLayout.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

// The title a dialog has unless it is given another: the application's.
extern const wchar_t kDialogTitle[];

// The texts of the two soft keys; `right` empty for a bar with the left key
// only.
struct SoftKeyTexts {
    std::wstring left;
    std::wstring right;
};

// One control's text from a table of texts, set at every opening.
struct KeyedText {
    int id;        // the control
    int key;       // the text's number in its table
    const wchar_t* suffix = L"";  // put after the text, as ": " after a label
    // The table; the interface texts unless another is named.
    const std::wstring& (*table)(int) = nullptr;
};

// How a dialog's window looks.
struct FrameStyle {
    // The window class, by which the programs that drive a dialog find it.
    const wchar_t* className = nullptr;
    // A caption with the title along the top.
    bool caption = true;
    // The system colour behind the controls and their labels.
    int background = COLOR_BTNFACE;
    // The window is hidden at the end and shown again by the next Run, with
    // OnReopen instead of OnInit, until its owner takes it along.
    bool keep = false;
};

// A text a dialog's window paints from its rows, for the checks that every
// label fits: the text as painted, its cell in the window's client pixels
// (the content's scroll applied), whether it is on two lines, and the font.
struct DialogPaintedText {
    std::wstring text;
    RECT cell;
    bool twoLines;
    HFONT font;
};
// The painted texts of the frame's window `dialog`; none for another window.
std::vector<DialogPaintedText> PaintedTextsOf(HWND dialog);

class ModalDialog {
  public:
    explicit ModalDialog(const FrameStyle& style) : style_(style) {}
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;
    virtual ~ModalDialog();

    // Shows the dialog over `owner` (or over the top-level window `owner`
    // lies in) until it ends: IDOK, IDCANCEL, or -1 when it could not be
    // made or is shown already.
    INT_PTR Run(HWND owner, const std::wstring& title);
    // The same with the application's title.
    INT_PTR Run(HWND owner) { return Run(owner, kDialogTitle); }

    // The dialog's window while it is shown.
    HWND hwnd() const { return hwnd_; }

    // For a kept dialog whose window is not made yet: the next Run makes it
    // (OnInit), shows and paints it once off the screen without the
    // activation, hides it and returns IDCANCEL at once, so that the first
    // opening the user sees costs what a reopen costs. The editor does this
    // at idle after its first paint.
    void MakeAheadAtNextRun() { ahead_ = true; }

  protected:
    // Makes the controls and the soft keys; false ends the dialog with -1.
    virtual bool OnInit() = 0;
    // A kept window shown again: fills its controls anew; false ends the
    // dialog with -1.
    virtual bool OnReopen() { return true; }
    // The left soft key or the Enter key: true ends the dialog with IDOK,
    // false keeps it open.
    virtual bool OnOk() { return true; }
    // The window changed size; the soft-key bar has been moved along.
    virtual void OnSize() {}
    // The keys' texts, set at every opening; Ok and Cancel (interface texts
    // 0 and 1) unless the dialog says otherwise. Not asked when the dialog
    // made its keys itself with MakeSoftKeys.
    virtual SoftKeyTexts SoftKeys() const;
    // Every message, before the typed handlers below: true when handled,
    // with its result.
    virtual bool OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
    // A command of a control, a menu or an accelerator other than the soft
    // keys' IDOK and IDCANCEL; `control` null for menus. True when handled.
    virtual bool OnCommand(int /*id*/, int /*code*/, HWND /*control*/) { return false; }
    // A control's notification: true when handled, with its result.
    virtual bool OnNotify(NMHDR* /*header*/, LRESULT& /*result*/) { return false; }
    // An owner-drawn control to draw: true when drawn.
    virtual bool OnDrawItem(const DRAWITEMSTRUCT* /*item*/) { return false; }
    // Paints what the dialog draws itself on its background, in content
    // coordinates: the frame moves the origin by the scroll position.
    virtual void OnPaint(HDC /*dc*/) {}

    // Ends the dialog with `result` (IDOK or IDCANCEL): the owner is enabled
    // again and the window leaves the screen at once; the loop returns when
    // the current message is done. Later calls change nothing.
    void End(INT_PTR result);

    // The soft keys: the left one sends IDOK, or opens `leftMenu` when one
    // is given (its commands come as WM_COMMAND; the menu stays the
    // caller's), the right one IDCANCEL; `right` empty for a bar with the
    // left key only.
    bool MakeSoftKeys(const std::wstring& left, const std::wstring& right, HMENU leftMenu = nullptr);
    HWND softKeyBar() const { return softKeys_; }
    // The client area above the soft-key bar, in pixels, less the scroll
    // bar's column while the content scrolls.
    RECT ContentArea() const;

    // The texts of the controls, set now and again at every later opening
    // of a kept window, before OnReopen (so that a layout there measures
    // the new language's texts).
    void SetControlTexts(std::vector<KeyedText> texts);

    // Scrolling. The layout (OnInit, OnReopen, OnSize) places the controls
    // as if the content were not scrolled and gives the content's height
    // in pixels; when it is taller than the room above the soft keys, the
    // frame shows its scroll bar, moves every control by the scroll
    // position and lets the stylus drag the background. 0, the default,
    // is content that always fits.
    void SetContentHeight(int pixels);
    // How far the content is scrolled up, in pixels.
    int ScrollOffset() const { return scrollY_; }
    // Scrolls the content to `offset` pixels (kept within the content).
    void ScrollTo(int offset);
    // Lays the controls out again (OnSize) and keeps the scroll position;
    // a layout outside the window's size changes goes through here.
    void Relayout();
    // The dialog's rows, in the dialog's scale and font, margin 4 and gap 3
    // unless set otherwise: the dialog fills them, the frame paints their
    // painted cells (before OnPaint) and scrolls them with the content.
    RowLayout& rows() { return rows_; }
    // Fits the rows to the content's width, places their windows unscrolled,
    // gives the content's height and repaints the painted cells.
    void ArrangeRows();

    // The control that has the focus when the dialog shows; by default the
    // first one that takes tab stops.
    void FocusWhenShown(HWND control) { focus_ = control; }

    // A child control placed in 96-dpi units, with the dialog's font.
    HWND Control(const wchar_t* className, const wchar_t* text, DWORD style, int id, int x, int y, int width,
                 int height, DWORD exStyle = 0);
    // The width of `text` in the dialog's font: in pixels, and in 96-dpi
    // units rounded up.
    int TextWidth(const std::wstring& text) const;
    int TextUnits(const std::wstring& text) const;
    // Sets the dialog's font on a control made elsewhere.
    void UseFont(HWND control) const;

    const DialogLayout& layout() const { return layout_; }
    const DisplayScale& scale() const { return layout_.scale(); }
    HFONT font() const { return font_.get(); }

  private:
    template <typename> friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool Reopen(const std::wstring& title);
    bool MakeWindow(const std::wstring& title);
    void RunLoop();
    bool Create(const std::wstring& title);
    void PlaceSoftKeys();
    bool MakeOwnSoftKeys();
    void ApplyTexts() const;
    void LaidOut();
    void FitScrollBar();
    void MoveContent(int dy);
    void ClipContent() const;
    void ScrollBy(int delta) { ScrollTo(scrollY_ + delta); }
    void OnScrollBar(int request);
    void FollowFocus();
    void ScrollIntoView(HWND control);
    bool OnMouse(UINT message, LPARAM lParam);
    void Paint();
    void GiveFirstFocus();
    void ShowOnceUnseen();
    void GiveBackOwner();
    void Finish();

    const FrameStyle style_;
    HWND hwnd_ = nullptr;
    HWND softKeys_ = nullptr;
    HWND focus_ = nullptr;
    bool ownSoftKeys_ = false;  // made by the frame, its texts set at each opening
    std::vector<KeyedText> texts_;
    GdiObject<HFONT> font_;
    DialogLayout layout_{DisplayScale()};
    RowLayout rows_{DisplayScale(), nullptr, 4, 3};

    // One showing.
    HWND owner_ = nullptr;           // the top-level window under the dialog
    bool ownerDisabled_ = false;     // by this dialog, to be enabled again
    HWND formerForeground_ = nullptr;  // brought back when there is no owner
    bool initialised_ = false;
    bool running_ = false;
    bool ahead_ = false;  // the next Run makes the window only
    bool done_ = false;
    bool finishing_ = false;   // the frame itself destroys the window
    bool formLost_ = false;    // the window went with its owner
    INT_PTR result_ = IDCANCEL;

    // Scrolling.
    HWND scrollBar_ = nullptr;
    int contentHeight_ = 0;
    int scrollY_ = 0;
    int placedAt_ = 0;         // the offset the controls sit at now
    bool scrolls_ = false;     // the scroll bar is shown and takes its column
    bool laying_ = false;
    HWND followed_ = nullptr;  // the focus last scrolled into view
    bool dragging_ = false;
    int dragY_ = 0, dragFrom_ = 0;

    friend std::vector<DialogPaintedText> PaintedTextsOf(HWND dialog);

  public:
    // The window was destroyed while the dialog was not shown, by its
    // owner going: a dialog kept between openings is then made anew.
    bool formLost() const { return formLost_ && !running_; }
};

// A dialog made on first use and kept between openings, forgotten (made
// anew at the next use) once its window has gone with its owner.
template <typename T> class KeptDialog {
  public:
    template <typename... Args> T& Get(Args&&... args) {
        if (!dialog_ || dialog_->formLost()) dialog_ = std::make_unique<T>(std::forward<Args>(args)...);
        return *dialog_;
    }
    T* existing() const { return dialog_.get(); }

  private:
    std::unique_ptr<T> dialog_;
};
