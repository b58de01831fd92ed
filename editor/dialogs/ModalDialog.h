// The frame every editor dialog shares: a modal top-level window over the
// work area of the owner's screen, its title, a font scaled to the display,
// and the shell's soft-key bar along its bottom. A dialog derives from it,
// makes its controls in OnInit and reads them back in OnOk.
#pragma once

#include "DialogScale.h"

#include <windows.h>

#include <string>

class ModalDialog {
  public:
    ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;
    virtual ~ModalDialog();

    // Shows the dialog until a soft key closes it: IDOK or IDCANCEL, or -1
    // when it could not be made.
    INT_PTR Run(HWND owner, const std::wstring& title);

    HWND hwnd() const { return dialog_; }

  protected:
    // Makes the controls; false ends the dialog with -1.
    virtual bool OnInit() = 0;
    // The left soft key: reads the controls back; false keeps the dialog open.
    virtual bool OnOk() { return true; }
    // Every other message; TRUE when handled.
    virtual INT_PTR OnMessage(UINT, WPARAM, LPARAM) { return FALSE; }

    // The soft keys: `right` empty for a bar with the left key only.
    bool MakeSoftKeys(const std::wstring& left, const std::wstring& right);
    // A child control placed in 96-dpi units, with the dialog's font.
    HWND Control(const wchar_t* className, const wchar_t* text, DWORD style, int id, int x, int y, int width,
                 int height, DWORD exStyle = 0);
    // The width of `text` in the dialog's font, in 96-dpi units rounded up.
    int TextUnits(const std::wstring& text) const;
    // Sets the dialog's font on a control made elsewhere.
    void UseFont(HWND control) const;

    const DialogLayout& layout() const { return layout_; }
    HFONT font() const { return font_; }

  private:
    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);

    HWND dialog_ = nullptr;
    HFONT font_ = nullptr;
    DialogLayout layout_{DisplayScale()};
};
