// The frame every full-screen window of the editor runs in: the options
// dialog, the About box, the file and font pickers and the dialogs built on
// them. It owns the top-level window over the whole screen of its owner (a
// device's dialogs are full-screen, so no other soft-key bar shows below its
// own), the display scale and the font scaled to it, the soft-key bar, the
// modal loop, and the way back: the owner is enabled again before the window
// goes and brought to the front after it.
//
// A dialog derives from it, makes its controls and soft keys in OnInit and
// reads them back in OnOk.
#pragma once

#include "BoundWindow.h"
#include "DialogScale.h"
#include "Handles.h"

#include <windows.h>

#include <string>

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

    // The dialog's window while it is shown.
    HWND hwnd() const { return hwnd_; }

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
    // Every other message: true when handled, with its result.
    virtual bool OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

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
    // The client area above the soft-key bar, in pixels.
    RECT ContentArea() const;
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
    bool Create(const std::wstring& title);
    void PlaceSoftKeys();
    void GiveFirstFocus();
    void GiveBackOwner();
    void Finish();

    const FrameStyle style_;
    HWND hwnd_ = nullptr;
    HWND softKeys_ = nullptr;
    HWND focus_ = nullptr;
    GdiObject<HFONT> font_;
    DialogLayout layout_{DisplayScale()};

    // One showing.
    HWND owner_ = nullptr;           // the top-level window under the dialog
    bool ownerDisabled_ = false;     // by this dialog, to be enabled again
    HWND formerForeground_ = nullptr;  // brought back when there is no owner
    bool initialised_ = false;
    bool running_ = false;
    bool done_ = false;
    INT_PTR result_ = IDCANCEL;
};
