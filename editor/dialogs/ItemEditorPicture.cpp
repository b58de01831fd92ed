/*
 * Holds the picture shown while a shortcut is edited, paints its preview, and works out what an
 * added action fills in. CopyOf and LoadFile start from Clear, while Take swaps the picture and
 * leaves meter mode alone. picture_ and its white-backed copy onWhite_ are dropped together, so
 * the preview that Paint gets through OnWhite matches the current picture. ApplyActionToItem
 * touches no ItemPicture: it reads an ItemDraft and hands back an ActionEffect.
 */
#include "ItemEditorPicture.h"

#include "ActionDialog.h"
#include "AppletCache.h"
#include "FileTypeCache.h"
#include "IconFitting.h"
#include "ItemEditorDialog.h"
#include "Localisation.h"
#include "PathParts.h"
#include "PictureFile.h"

#include "ActionFormat.h"
#include "Blend.h"
#include "Dib.h"
#include "Meter.h"

#include <utility>

namespace {

// Lower case and with its dot, because IsMeterFile compares it with what LowerExtension returns.
const wchar_t kMeterExtension[] = L".mlm";

}  // namespace

// Tabs separate the entries, and a bar parts each label from its patterns. Only the first label is
// translated.
std::wstring ItemPictureFilters() {
    return LocaleText(54) + L"|*.mlm;*.exe;*.dll;*.tga;*.png;*.bmp;*.gif;*.jpg;*.jpeg;*.ico" +
           L"\tTGA|*.tga;\tPNG|*.png\tICO|*.ico\tBMP|*.bmp\tGIF|*.gif\tJPEG|*.jpg;*.jpeg\tEXE|*.exe\tDLL|*.dll"
           L"\tMeters|*.mlm";
}

bool IsMeterFile(const std::wstring& path) { return LowerExtension(FileNamePart(path)) == kMeterExtension; }

void ItemPicture::CopyOf(const DIB* icon) {
    Clear();
    DIB* copy = nullptr;
    if (icon) DupDIB(icon, &copy);
    picture_.Reset(copy);
}

void ItemPicture::Take(DIB* picture) {
    if (!picture) return;
    picture_.Reset(picture);
    // The white-backed copy still shows the old picture; the next paint makes a new one.
    onWhite_.Reset();
}

void ItemPicture::LoadFile(const std::wstring& path, int width, int height) {
    Clear();
    picture_.Reset(LoadPictureFile(path.c_str(), width, height));
}

bool ItemPicture::LoadMeter(const std::wstring& path, MeterChoice* choice) {
    Clear();
    Meter* meter = ReadMeter(path.c_str());
    if (!meter) return false;
    // Set before the pictures are looked at, so a meter without pictures still counts: meterMode()
    // and empty() are then both true.
    meterMode_ = true;
    meterPath_ = path;
    choice->width = meter->width;
    choice->height = meter->height;
    choice->name = FileNamePart(path);
    // The meter's last picture stands for it in the preview.
    if (meter->imageCount > 0) picture_.Reset(ReadMeterImage(path.c_str(), meter, meter->imageCount - 1));
    // Freed only after ReadMeterImage has used it.
    FreeMeter(meter);
    return true;
}

void ItemPicture::Clear() {
    picture_.Reset();
    onWhite_.Reset();
    meterMode_ = false;
    meterPath_.clear();
}

DIB* ItemPicture::ForItem(int width, int height) const {
    return picture_ ? StretchPicture(picture_.get(), width, height) : nullptr;
}

// When the canvas cannot be made, onWhite_ stays empty and the next paint tries again.
const DIB* ItemPicture::OnWhite() const {
    const DIB* picture = picture_.get();
    if (!picture || onWhite_) return onWhite_.get();
    DibHandle canvas(NewDIB(picture->width, picture->height, 24));
    if (!canvas || !canvas.get()->dc) return nullptr;
    PatBlt(canvas.get()->dc, 0, 0, picture->width, picture->height, WHITENESS);
    DrawMasked(canvas.get(), picture, 0, 0);
    onWhite_ = std::move(canvas);
    return onWhite_.get();
}

void ItemPicture::Paint(HDC dc, const RECT& box, int width, int height) const {
    SelectedObject brush(dc, GetStockObject(WHITE_BRUSH));
    SelectedObject pen(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    const DIB* canvas = OnWhite();
    if (!canvas) return;
    // A box from 10 to 74 and a width of 48 give x = 10 + (64 - 48) / 2 = 18; a width of 80 gives
    // 2, left of the box, which the clipping below cuts off.
    const int x = box.left + (box.right - box.left - width) / 2;
    const int y = box.top + (box.bottom - box.top - height) / 2;
    // A picture larger than the box keeps the frame around it.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, x, y, width, height, canvas->dc, 0, 0, canvas->width, canvas->height, SRCCOPY);
    // Undoes both the clipping and the stretch mode for the caller's later drawing.
    RestoreDC(dc, saved);
}

ActionEffect ApplyActionToItem(const std::wstring& action, const ItemDraft& draft) {
    ActionEffect effect;
    Action read;
    if (!ReadAction(action, &read)) return effect;
    // A caption the user has typed is never replaced.
    const bool fillCaption = draft.fillCaption && draft.caption.empty();
    switch (read.kind) {
    case kActionExecFile:
    case kActionStartMenu:
        if (read.target.empty()) return effect;
        // A file that yields no picture does not refuse the action: the picture stays null and the
        // action is still accepted.
        if (!draft.picture) effect.picture = LoadPictureFile(read.target.c_str(), draft.pictureWidth, draft.pictureHeight);
        if (fillCaption) {
            effect.caption = FileNamePart(read.target);
            // A shortcut is named without its ".lnk".
            if (read.kind == kActionStartMenu) effect.caption = WithoutExtension(effect.caption);
        }
        break;
    case kActionBuiltin:
        if (!IsBuiltinAction(read.number)) return effect;
        if (fillCaption) effect.caption = BuiltinActionName(read.number);
        break;
    case kActionControlPanel: {
        // The cache is asked only when a picture or a caption is wanted. An applet it does not
        // know is still accepted, with neither filled in.
        if (draft.picture && !fillCaption) break;
        const AppletEntry* applet = AppletCache::Find(read.target, read.number);
        if (!draft.picture && applet && applet->picture)
            effect.picture = StretchPicture(applet->picture, draft.pictureWidth, draft.pictureHeight);
        if (fillCaption && applet) effect.caption = applet->name;
        break;
    }
    }
    effect.accepted = true;
    // The caption may be empty here, which changes nothing, as fillCaption requires an empty box.
    effect.setCaption = fillCaption;
    return effect;
}
