/*
 * Shows a modal form for two grid steps and an interface language, and reports which of them
 * changed. EditOptions builds the dialog on the stack around the caller's status, and OnInit
 * copies the stored values into the controls. Only OnOk writes them back, comparing new with old
 * to set the bits that EditOptions returns. LanguageChoices supplies the list from the folder, and
 * its order ties a list position to a name.
 */
#include "OptionsDialog.h"

#include "DropDownList.h"
#include "IniFile.h"
#include "Localisation.h"
#include "ModalDialog.h"
#include "NumberBox.h"
#include "Settings.h"

#include <algorithm>

namespace {

constexpr int kStepLimit = 240;
constexpr int kMargin = 4;
constexpr int kGridRowHeight = 19;
constexpr int kLanguageRowHeight = 20;
constexpr int kRowGap = 4;

const wchar_t kDefaultLanguage[] = L"Default";

class OptionsDialog : public ModalDialog {
  public:
    OptionsDialog(TStatus& status, const std::wstring& langPath)
        : ModalDialog(FrameStyle{kOptionsDialogClass}), status_(status), langPath_(langPath) {}

    int flags() const { return flags_; }

  private:
    bool OnInit() override {
        for (NumberBox* box : {&gridW_, &gridH_}) {
            const int id = box == &gridW_ ? kEditGridW : kEditGridH;
            // The limit of 240 bounds the arrows only: with KeepTyped a larger typed number stays,
            // and OnOk does not clamp it.
            if (!box->Create(hwnd(), id, layout(), 0, 0, 30 + NumberBox::kArrowsUnits, kGridRowHeight, 0, kStepLimit,
                             BeyondRange::KeepTyped))
                return false;
            UseFont(box->edit());
        }
        // Wide enough for the largest step whole, measured once in the
        // dialog's font.
        numberWidth_ = gridW_.FitWidth();
        gridW_.SetValue(status_.GridW);
        gridH_.SetValue(status_.GridH);
        language_ = DropDownList::Create(hwnd(), kComboLanguage, layout(), 0, 0, 109, kLanguageRowHeight);
        if (!language_) return false;
        UseFont(language_);
        choices_ = LanguageChoices(langPath_);
        // "Default" unless an entry is the stored name exactly.
        int selected = 0;
        // The comparison is case-sensitive, and with equal names the last one wins. A stored name
        // without an entry leaves index 0, so pressing Ok then stores "Default" and sets the
        // language bit.
        for (size_t i = 0; i < choices_.size(); ++i)
            if (choices_[i] == status_.Lang) selected = static_cast<int>(i);
        DropDownList::SetChoices(language_, choices_, selected);
        rows().SetSpacing(kMargin, kRowGap);
        // Must come last here, since it uses both edit boxes, numberWidth_ and language_.
        Layout();
        // The frame's soft keys: Ok and Cancel.
        return true;
    }

    // Two rows, their labels painted and equally wide: the grid's steps
    // either side of an "X", and the language list.
    void Layout() {
        RowLayout& layout = rows();
        // Layout runs again at every resize, so the old rows go first or they would pile up.
        layout.Clear();
        layout.AddRow(kGridRowHeight, {LayoutCell::Label(LocaleText(37) + L": ", kTextGrid).InColumn(1),
                                       LayoutCell::ControlPixels(gridW_.edit(), numberWidth_),
                                       LayoutCell::Label(L" X ", kTextTimes).Centred().KeepBlanks(),
                                       LayoutCell::ControlPixels(gridH_.edit(), numberWidth_)});
        layout.AddRow(kLanguageRowHeight, {LayoutCell::Label(LocaleText(38) + L": ", kTextLanguage).InColumn(1),
                                           LayoutCell::Control(language_, 109)});
        ArrangeRows();
    }
    void OnSize() override { Layout(); }

    bool OnOk() override {
        // Copies, because the fields are overwritten before the comparison below. Going from 16 x
        // 16 to 16 x 24 gives 1; with a new language as well it gives 3.
        const int oldW = status_.GridW, oldH = status_.GridH;
        const std::wstring oldLang = status_.Lang;
        status_.GridW = ParseInt(Text(gridW_.edit()));
        status_.GridH = ParseInt(Text(gridH_.edit()));
        const int selected = DropDownList::Selected(language_);
        // An index outside choices_, such as a negative one for no selection, falls back to the
        // default name.
        status_.Lang = selected >= 0 && selected < static_cast<int>(choices_.size()) ? choices_[selected]
                                                                                    : std::wstring(kDefaultLanguage);
        flags_ = 0;
        if (status_.GridW != oldW || status_.GridH != oldH) flags_ |= kOptionsGridChanged;
        if (status_.Lang != oldLang) flags_ |= kOptionsLanguageChanged;
        return true;
    }

    static std::wstring Text(HWND control) {
        // Holds 31 characters and the terminator; longer text is cut.
        wchar_t text[32] = {};
        GetWindowTextW(control, text, 32);
        return text;
    }

    // Held by reference, so the caller's object must outlive the dialog.
    TStatus& status_;
    const std::wstring langPath_;
    NumberBox gridW_;
    NumberBox gridH_;
    int numberWidth_ = 0;
    HWND language_ = nullptr;
    // Same order as the list's entries: OnOk uses the selected position as an index here.
    std::vector<std::wstring> choices_;
    int flags_ = 0;
};

}  // namespace

std::vector<std::wstring> LanguageChoices(const std::wstring& langPath) {
    std::vector<std::wstring> choices = {kDefaultLanguage};
    WIN32_FIND_DATAW found = {};
    // The pattern is appended directly, so langPath must end with a separator. When the search
    // finds nothing or fails, the result is just the default entry.
    HANDLE search = FindFirstFileW((langPath + L"*.lng").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return choices;
    do {
        // In a do-while, continue jumps to the condition, so the search still advances.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::wstring name = found.cFileName;
        // The pattern may also match longer extensions through short names.
        const size_t dot = name.find_last_of(L'.');
        if (dot == std::wstring::npos || lstrcmpiW(name.c_str() + dot, L".lng") != 0) continue;
        // Only the last extension goes: "a.b.lng" becomes "a.b".
        name.erase(dot);
        choices.push_back(name);
        // The list stays bounded whatever the folder holds.
    } while (choices.size() < 1000 && FindNextFileW(search, &found));
    FindClose(search);
    return choices;
}

int EditOptions(HWND owner, TStatus& status, const std::wstring& langPath) {
    OptionsDialog dialog(status, langPath);
    // The frame brings the owner, or the window that was in front, back.
    const INT_PTR result = dialog.Run(owner);
    return result == IDOK ? dialog.flags() : 0;
}
