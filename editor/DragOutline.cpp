#include "DragOutline.h"

#include "Launcher.h"

namespace {

// The context's mode and pen for inverted outlines, restored on leaving.
class InvertingPen {
  public:
    InvertingPen(HDC dc, const Launcher& launcher)
        : dc_(dc), oldMode_(SetROP2(dc, R2_NOTXORPEN)),
          oldPen_(SelectObject(dc, launcher.itemPen ? static_cast<HGDIOBJ>(launcher.itemPen)
                                                    : GetStockObject(BLACK_PEN))) {}
    ~InvertingPen() {
        SelectObject(dc_, oldPen_);
        SetROP2(dc_, oldMode_);
    }
    InvertingPen(const InvertingPen&) = delete;
    InvertingPen& operator=(const InvertingPen&) = delete;

  private:
    HDC dc_;
    int oldMode_;
    HGDIOBJ oldPen_;
};

void Stroke(HDC dc, Launcher& launcher, const RECT& outline) {
    // A frameless item still needs a visible outline while it moves.
    const int32_t penWidth = launcher.itemCorner.penWidth;
    if (penWidth == 0) launcher.itemCorner.penWidth = 1;
    DrawCorner(dc, &launcher.itemCorner, &outline, &outline);
    launcher.itemCorner.penWidth = penWidth;
    // Wine keeps what a window's context drew in a picture of its own and
    // shows only the parts the context's bounds name; the restore at the
    // end of DrawCorner drops the bounds its lines added (seen here: the
    // outline never reached the screen). The outline's box is named again.
    const RECT box = {outline.left, outline.top, outline.right + 1, outline.bottom + 1};
    SetBoundsRect(dc, &box, DCB_ACCUMULATE);
}

}  // namespace

void DrawDragOutline(HDC dc, Launcher& launcher, const RECT& outline) {
    if (!dc) return;
    InvertingPen pen(dc, launcher);
    Stroke(dc, launcher, outline);
}

void MoveDragOutline(HDC dc, Launcher& launcher, const RECT& from, const RECT& to) {
    if (!dc) return;
    InvertingPen pen(dc, launcher);
    Stroke(dc, launcher, from);
    Stroke(dc, launcher, to);
}
