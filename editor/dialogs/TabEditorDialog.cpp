#include "TabEditorDialog.h"

#include "FileDialog.h"
#include "Localisation.h"
#include "ModalDialog.h"
#include "PathParts.h"
#include "PictureFile.h"
#include "Settings.h"
#include "WindowText.h"

#include "Blend.h"
#include "Dib.h"
#include "Handles.h"
#include "Records.h"
#include "Strings.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Rows and gaps in 96-dpi units.
constexpr int kMargin = 4;
constexpr int kRowHeight = 19;
constexpr int kRowGap = 4;
constexpr int kButtonWidth = 35;
// The picture box is this much wider and higher than the picture, in 96-dpi
// units scaled to whole pixels.
constexpr int kPictureBorder = 20;
// Pictures are at most 255 pixels each way; a caller's bigger number is a
// damaged setting, not a reason for a box wider than any screen.
constexpr int kPictureLimit = 255;

const wchar_t kPictureFilters[] =
    L"|*.tga;*.png;*.bmp;*.gif;*.jpg;*.jpeg;*.ico\tTGA|*.tga;\tPNG|*.png\tICO|*.ico\tBMP|*.bmp\tGIF|*.gif\tJPEG|*.jpg;*.jpeg";


// Kept between openings: its window is hidden at the end and shown again
// with this opening's texts, tab and picture size.
class TabEditorDialog : public ModalDialog {
  public:
    TabEditorDialog() : ModalDialog(FrameStyle{kTabEditorDialogClass, true, COLOR_BTNFACE, true}) {
        rows().SetSpacing(kMargin, kRowGap);
    }

    // One opening: true when the user chose Ok and the tab took the edits.
    bool Edit(HWND owner, TStatus& status, Tab* tab, int pictureWidth, int pictureHeight) {
        // A second opening while this one is shown would take its state.
        if (IsWindowVisible(hwnd())) return false;
        status_ = &status;
        tab_ = tab;
        pictureWidth_ = std::max(0, std::min(pictureWidth, kPictureLimit));
        pictureHeight_ = std::max(0, std::min(pictureHeight, kPictureLimit));
        DIB* copy = nullptr;
        DupDIB(tab->image, &copy);
        working_.Reset(copy);
        const INT_PTR result = Run(owner);
        // The working picture lives only while the dialog is open; on Ok it
        // went to the tab.
        working_.Reset();
        status_ = nullptr;
        tab_ = nullptr;
        return result == IDOK;
    }

  private:
    bool OnInit() override {
        // The rows place the check box and the caption box; the caption's
        // label is painted there.
        show_ = Control(L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP, kTabCheckShow, 0, 0, 0, 0);
        caption_ = Control(L"EDIT", L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, kTabEditCaption, 0, 0, 0, 0);
        picture_ = Control(L"STATIC", L"", SS_OWNERDRAW | WS_CLIPSIBLINGS, kTabPictureBox, kMargin, PictureTop(), 1, 1);
        browse_ = Control(L"BUTTON", L"...", BS_PUSHBUTTON | WS_TABSTOP, kTabButtonBrowse, 0, PictureTop(),
                          kButtonWidth, kRowHeight);
        remove_ = Control(L"BUTTON", L"X", BS_PUSHBUTTON | WS_TABSTOP, kTabButtonRemove, 0, PictureTop(),
                          kButtonWidth, kRowHeight);
        if (!show_ || !caption_ || !picture_ || !browse_ || !remove_) return false;
        // Set again at each opening, so a language change shows; the label
        // takes its text from the table at each layout.
        SetControlTexts({{kTabCheckShow, 28}});
        Fill();
        Arrange();
        return true;
    }

    bool OnReopen() override {
        Fill();
        // Through the frame: a picture of another size may make the content
        // scroll, or no longer, and the scroll bar's column then changes the
        // width the rows are laid out for.
        Relayout();
        return true;
    }

    void Fill() {
        SendMessageW(show_, BM_SETCHECK, (tab_->flags & TAB_SHOWN) ? BST_CHECKED : BST_UNCHECKED, 0);
        SetWindowTextW(caption_, tab_->caption ? tab_->caption : L"");
        // The user starts at the caption, whose text typing replaces.
        SendMessageW(caption_, EM_SETSEL, 0, -1);
        FocusWhenShown(caption_);
    }

    bool OnOk() override {
        const bool shown = SendMessageW(show_, BM_GETCHECK, 0, 0) == BST_CHECKED;
        tab_->flags = static_cast<uint8_t>((tab_->flags & ~TAB_SHOWN) | (shown ? TAB_SHOWN : 0));
        SetStr(&tab_->caption, WindowText(caption_).c_str());
        FreeDIB(tab_->image);
        tab_->image = working_.Release();
        return true;
    }

    void OnSize() override { Arrange(); }

    bool OnCommand(int id, int code, HWND) override {
        if (code != BN_CLICKED) return false;
        if (id == kTabButtonBrowse) {
            Browse();
            return true;
        }
        if (id == kTabButtonRemove) {
            working_.Reset();
            InvalidateRect(picture_, nullptr, FALSE);
            return true;
        }
        return false;
    }

    bool OnDrawItem(const DRAWITEMSTRUCT* draw) override {
        if (draw->CtlID != kTabPictureBox) return false;
        PaintPicture(draw->hDC, draw->rcItem);
        return true;
    }

    int CaptionTop() const { return kMargin + kRowHeight + kRowGap; }
    int PictureTop() const { return CaptionTop() + kRowHeight + kRowGap; }

    // Places the rows for the window's width: the check box and the caption
    // box, after its label in this opening's language, reach the right
    // margin; then the picture row, below them.
    void Arrange() {
        RowLayout& layout = rows();
        layout.Clear();
        layout.AddRow(kRowHeight, {LayoutCell::Filling(show_, 0)});
        layout.AddRow(kRowHeight, {LayoutCell::Label(LocaleText(29) + L": ", kTabTextCaptionLabel),
                                   LayoutCell::Filling(caption_, 0)});
        ArrangeRows();
        PlacePictureRow();
    }

    // The picture box has the picture's size in pixels plus the border, with
    // the two buttons side by side to its right. Its height is in pixels,
    // which the rows' units do not give. It is never wider than the room
    // between the margins nor taller than the room above the soft keys, so
    // that the whole box is seen at once: a larger picture shows its middle.
    void PlacePictureRow() {
        const RECT content = ContentArea();
        const int margin = ScaleX(scale(), kMargin);
        const int right = std::max<int>(margin, content.right - margin);
        const RECT pictureAt = layout().Rect(kMargin, PictureTop(), 0, 0);
        const int border = ScaleX(scale(), kPictureBorder);
        const int borderDown = ScaleY(scale(), kPictureBorder);
        const int room = std::max<int>(1, content.bottom - content.top - 2 * ScaleY(scale(), kMargin));
        const int boxWidth = std::min<int>(pictureWidth_ + border, std::max<int>(1, right - pictureAt.left));
        const int boxHeight = std::min<int>(pictureHeight_ + borderDown, room);
        SetWindowPos(picture_, nullptr, pictureAt.left, pictureAt.top, boxWidth, boxHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        const int gap = ScaleX(scale(), kRowGap);
        const int buttonWidth = ScaleX(scale(), kButtonWidth);
        const int buttonHeight = ScaleY(scale(), kRowHeight);
        // A picture nearly as wide as the screen leaves no room beside it:
        // the buttons then keep to the screen, over the box's corner.
        int x = std::max<int>(pictureAt.left, std::min<int>(pictureAt.left + boxWidth + gap,
                                                        right - 2 * buttonWidth - gap));
        SetWindowPos(browse_, HWND_TOP, x, pictureAt.top, buttonWidth, buttonHeight, SWP_NOACTIVATE);
        x += buttonWidth + gap;
        SetWindowPos(remove_, HWND_TOP, x, pictureAt.top, buttonWidth, buttonHeight, SWP_NOACTIVATE);
        // A large picture makes the dialog taller than a small screen: it
        // then scrolls.
        SetContentHeight(pictureAt.top + std::max(boxHeight, buttonHeight) + margin);
    }

    void Browse() {
        const std::wstring chosen =
            PickFile(hwnd(), FileDialogMode::Open, status_->ImageSC, LocaleText(54) + kPictureFilters, L"");
        if (chosen.empty()) return;
        // The folder is remembered at once, also when the dialog is cancelled.
        const std::wstring folder = FolderPart(chosen);
        if (!folder.empty()) status_->ImageSC = folder;
        DIB* loaded = LoadPictureFile(chosen.c_str(), pictureWidth_, pictureHeight_);
        if (loaded) working_.Reset(loaded);
        InvalidateRect(picture_, nullptr, FALSE);
    }

    // A black one-pixel frame, white inside, and the picture over white with
    // its transparency, placed as if it had the configured size.
    void PaintPicture(HDC dc, const RECT& box) {
        FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        const DIB* picture = working_.get();
        if (!picture || !picture->bits || picture->width <= 0 || picture->height <= 0) return;
        DibHandle white(NewDIB(picture->width, picture->height, 24));
        if (white && white.get()->bits && white.get()->dc) {
            PatBlt(white.get()->dc, 0, 0, picture->width, picture->height, WHITENESS);
            DrawMasked(white.get(), picture, 0, 0);
            const int x = box.left + (box.right - box.left - pictureWidth_) / 2;
            const int y = box.top + (box.bottom - box.top - pictureHeight_) / 2;
            // A box smaller than the picture keeps its frame.
            const int saved = SaveDC(dc);
            IntersectClipRect(dc, box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
            DrawDIB(dc, x, y, white.get());
            RestoreDC(dc, saved);
        }
    }

    TStatus* status_ = nullptr;
    Tab* tab_ = nullptr;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    DibHandle working_;  // the picture the dialog shows and Ok gives the tab
    HWND show_ = nullptr;
    HWND caption_ = nullptr;
    HWND picture_ = nullptr;
    HWND browse_ = nullptr;
    HWND remove_ = nullptr;
};

// Made on first use and kept between openings; made anew once its form
// has gone with the editor's window.
KeptDialog<TabEditorDialog>& Kept() {
    static KeptDialog<TabEditorDialog> kept;
    return kept;
}

}  // namespace

bool EditTab(HWND owner, TStatus& status, Tab* tab, int pictureWidth, int pictureHeight) {
    if (!tab) return false;
    return Kept().Get().Edit(owner, status, tab, pictureWidth, pictureHeight);
}

void MakeTabEditorAhead(HWND owner, TStatus& status) {
    TabEditorDialog& dialog = Kept().Get();
    if (dialog.hwnd()) return;
    Tab* scratch = NewTab();
    if (!scratch) return;
    dialog.MakeAheadAtNextRun();
    dialog.Edit(owner, status, scratch, 0, 0);
    FreeTab(scratch);
}
