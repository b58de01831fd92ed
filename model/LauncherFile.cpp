/*
 * Reads and writes the launcher's settings, tabs and items as a stream of tagged fields, with the
 * pictures in separate files matched to tabs and items by position alone. LauncherReader fills a
 * Params that starts from its defaults, so a stream that breaks off leaves what was read until
 * then. The order of sections matters: the item parameters decide whether icons are read on
 * demand, and the item lists need tabs to go to. WriteParams fills the tagged file and both
 * picture files in one pass, then has them replaced together.
 */
#include "LauncherFile.h"

#include "FieldCoding.h"
#include "Fonts.h"
#include "HostProcess.h"
#include "ImageRecord.h"
#include "Strings.h"

#include <shlobj.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

namespace {


// Copies the new path into a string and frees the buffer ReplaceExtension returned, so callers
// have nothing to release.
std::wstring Companion(const wchar_t* pldPath, const wchar_t* extension) {
    wchar_t* path = ReplaceExtension(pldPath, extension);
    std::wstring result = path;
    free(path);
    return result;
}

// Failure gives INVALID_HANDLE_VALUE, not null, so callers wrap the result in a FileHandle or
// compare it. A share of 0 makes the open exclusive.
HANDLE OpenForReading(const std::wstring& path, DWORD share) {
    return CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Makes `copy` hold the bytes of `source`, both read from their start. The
// bytes up to the first difference stay as they are, so a copy that is
// already current is only read: a reload after a save that left the
// pictures alone writes nothing.
bool MirrorFile(HANDLE source, HANDLE copy) {
    const DWORD kChunk = 64 * 1024;
    std::vector<uint8_t> wanted(kChunk), present(kChunk);
    uint64_t at = 0;
    bool differs = false;
    for (;;) {
        // A file read comes up short only at its end.
        DWORD got = 0;
        if (!ReadFile(source, wanted.data(), kChunk, &got, nullptr)) return false;
        if (!differs) {
            DWORD had = 0;
            if (!ReadFile(copy, present.data(), kChunk, &had, nullptr)) return false;
            // A copy that is shorter or longer shows up as had != got, which counts as a
            // difference just like unequal bytes. A newly created, empty copy differs from any
            // source that has bytes.
            if (had == got && memcmp(wanted.data(), present.data(), got) == 0) {
                if (got < kChunk) return true; // both ended here
                at += got;
                continue;
            }
            differs = true;
            LARGE_INTEGER position;
            // Reading has already moved the copy past the chunk that differs, so writing must go
            // back to where that chunk began. With the first difference at byte 70,000, one chunk
            // matched, at is 65,536 and the copy is rewritten from there.
            position.QuadPart = (LONGLONG)at;
            if (!SetFilePointerEx(copy, position, nullptr, FILE_BEGIN)) return false;
        }
        DWORD written = 0;
        if (got > 0 && (!WriteFile(copy, wanted.data(), got, &written, nullptr) || written != got)) return false;
        // The short chunk is the source's last, and cutting here drops whatever a longer old copy
        // still had behind it. A source of exactly 128 KiB ends with a third chunk of 0 bytes,
        // which writes nothing but still comes through here.
        if (got < kChunk) return SetEndOfFile(copy) != FALSE;
    }
}

// ---------------------------------------------------------------- reading

class LauncherReader {
  public:
    // Holds the reader by reference and the params and path as plain pointers: all three must
    // outlive this object, which frees none of them.
    LauncherReader(FileReader& reader, Params* params, const wchar_t* pldPath)
        : reader_(reader), params_(params), pldPath_(pldPath) {}

    // Reads sections until the file ends or a section fails.
    void ReadSections() {
        Field field;
        // Each section method consumes its own end tag, so the next field here has to be another
        // start. Anything else ends the reading.
        while (ReadField(reader_, &field) && field.tag == TAG_SECTION_START) {
            bool ok = false;
            switch (field.number) {
            case SECTION_PARAMS: ok = ReadParams(); break;
            case SECTION_TABS: ok = ReadTabs(); break;
            case SECTION_ITEM_PARAMS: ok = ReadItemParams(); break;
            case SECTION_ITEMS: ok = ReadItems(); break;
            // An unknown section leaves ok false and so ends the reading; the sections before it
            // stay in effect.
            default: break;
            }
            if (!ok) return;
        }
    }

  private:
    // Fields may come in any order, a missing one leaves its value alone and an unknown tag is
    // ignored. Tag numbers have meaning only within their section: 8 is the tab frame width here
    // and the item frame width in ReadItemParams. The result is false when the fields run out
    // before the end tag, which stops ReadSections.
    bool ReadParams() {
        Params* p = params_;
        Field f;
        while (ReadField(reader_, &f)) {
            switch (f.tag) {
            case 1: p->tabFlags = (uint8_t)f.number; break;
            case 3: p->tabThemeColors = (uint8_t)f.number; break;
            case 8: p->tabFrameWidth = (uint8_t)f.number; break;
            case 24: p->tabCornerRadius = (uint8_t)f.number; break;
            case 5: p->tabWidth = (uint8_t)f.number; break;
            case 6: p->tabHeight = (uint8_t)f.number; break;
            case 26: p->tabIconWidth = (uint8_t)f.number; break;
            case 27: p->tabIconHeight = (uint8_t)f.number; break;
            case 10: p->tabFontSize = f.real; break;
            case 11: p->tabFontStyle = (uint8_t)f.number; break;
            case 22: // left, right, top, bottom
                p->indentLeft = f.rect[0];
                p->indentRight = f.rect[1];
                p->indentTop = f.rect[2];
                p->indentBottom = f.rect[3];
                break;
            // A fill is stored as one number, packed by FillToWord when written.
            case 21: p->tabFillActive = WordToFill(f.number); break;
            case 15: p->tabFillInactive = WordToFill(f.number); break;
            case 14: p->tabFrameColor = f.number; break;
            case 13: p->tabTextColor = f.number; break;
            case 16: p->tabTextColorActive = f.number; break;
            case 12: f.TakeText(&p->tabFontName); break;
            case TAG_SECTION_END: return true;
            default: break;
            }
        }
        return false;
    }

    bool ReadTabs() {
        Field f;
        while (ReadField(reader_, &f)) {
            if (f.tag == TAG_SECTION_END) return true;
            if (f.tag != 17) continue;
            // A repeated count field replaces the tabs read so far. The old array must go while
            // tabCount still describes it.
            FreeTabArray(params_->tabCount, params_->tabs);
            params_->tabs = NewTabArray((int32_t)f.number);
            params_->tabCount = (uint8_t)f.number;
            // The count is set before the tabs are filled, so a failure midway leaves a usable
            // array whose unread tabs are as NewTabArray made them.
            for (int32_t i = 0; i < params_->tabCount; i++) {
                if (!ReadTab(params_->tabs[i])) return false;
            }
            // The ".ppi" states no count of its own, so its records can be read only once the tabs
            // exist.
            ReadTabPictures();
        }
        return false;
    }

    // Expects the tab's start tag as the very next field. Any other field means the stream is out
    // of step, and the failure passes through ReadTabs to end the whole reading.
    bool ReadTab(Tab* tab) {
        Field f;
        if (!ReadField(reader_, &f) || f.tag != TAG_SECTION_START || f.number != SECTION_TAB) return false;
        while (ReadField(reader_, &f)) {
            if (f.tag == 2) tab->flags = (uint8_t)f.number;
            if (f.tag == 19) f.TakeText(&tab->caption);
            if (f.tag == TAG_SECTION_END) return true;
        }
        return false;
    }

    void ReadTabPictures() {
        FileHandle file(OpenForReading(Companion(pldPath_, L"ppi"), FILE_SHARE_READ));
        // A picture file that cannot be opened is no error: the tabs keep their captions and the
        // section still succeeds.
        if (!file) return;
        FileReader pictures(file.get());
        for (int32_t i = 0; i < params_->tabCount; i++) {
            FreeDIB(params_->tabs[i]->image);
            // The record at position i belongs to tab i. When the file ends early, the reader
            // stays failed and the remaining tabs get null images.
            params_->tabs[i]->image = ReadImageRecord(pictures, nullptr);
        }
    }

    bool ReadItemParams() {
        Params* p = params_;
        Field f;
        while (ReadField(reader_, &f)) {
            switch (f.tag) {
            case 4: p->itemThemeColors = (uint8_t)f.number; break;
            case 9: p->itemFlags = (uint8_t)f.number; break;
            case 8: p->itemFrameWidth = (uint8_t)f.number; break;
            case 24: p->itemCornerRadius = (uint8_t)f.number; break;
            case 10: p->itemFontSize = f.real; break;
            case 11: p->itemFontStyle = (uint8_t)f.number; break;
            case 12: f.TakeText(&p->itemFontName); break;
            case 13: p->itemTextColor = f.number; break;
            case 16: p->itemTextColorPressed = f.number; break;
            case 21: p->itemFillPressed = WordToFill(f.number); break;
            case 15: p->itemFill = WordToFill(f.number); break;
            case 14: p->itemFrameColor = f.number; break;
            case TAG_SECTION_END:
                // This waits for the end tag because the flags may stand anywhere in the section.
                // Outside Today the flag is kept as read, so a save writes it back unchanged, but
                // no copy is made for it.
                if (InToday() && (p->itemFlags & ITEM_FLAGS_ICONS_ON_DEMAND)) OpenIconCopy();
                return true;
            default: break;
            }
        }
        return false;
    }

    // Icons on demand are read from a private copy of the ".pii", so that
    // the editor may rewrite the ".pii" while the plug-in runs. The copy is
    // brought up to date in place, where a delete and a fresh copy would
    // cost a search of the folder for each name that is missing. A copy
    // that someone else holds open cannot be written, and then every icon
    // is loaded at once.
    void OpenIconCopy() {
        Params* p = params_;
        // Besides releasing the handle of an earlier section, this is needed for the copy to be
        // writable: that handle shares reading only, so the open for writing below would fail
        // while it exists.
        if (p->iconFile) CloseHandle(p->iconFile);
        p->iconFile = nullptr;
        const std::wstring copyPath = Companion(pldPath_, L"_ii");
        bool current = false;
        {
            // The block ends the life of both handles before the copy is opened again. The writing
            // handle shares nothing, so the read-only open below would fail beside it.
            FileHandle source(OpenForReading(Companion(pldPath_, L"pii"), FILE_SHARE_READ));
            // OPEN_ALWAYS keeps an existing copy's bytes for MirrorFile to compare, where
            // CREATE_ALWAYS would empty it and force a full rewrite. Without a source, no copy is
            // created.
            FileHandle copy(source ? CreateFileW(copyPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
                                   : INVALID_HANDLE_VALUE);
            current = copy && MirrorFile(source.get(), copy.get());
        }
        if (current) {
            // This handle stays open in params. It lets others read the copy but not write it, so
            // the offsets noted from it remain valid while it is held.
            HANDLE file = OpenForReading(copyPath, FILE_SHARE_READ);
            if (file != INVALID_HANDLE_VALUE) p->iconFile = file;
        }
        // Keeps flag and handle in agreement: after this method the flag is set only if iconFile
        // is open. ReadItemIcons goes by the handle and then loads full pictures from the ".pii".
        if (!p->iconFile) p->itemFlags &= (uint8_t)~ITEM_FLAGS_ICONS_ON_DEMAND;
    }

    bool ReadItems() {
        Field f;
        // Lists carry no tab number: the first goes to tab 0, the next to tab 1. With fewer lists
        // than tabs, the later tabs are left as they were.
        int32_t nextTab = 0;
        while (ReadField(reader_, &f)) {
            if (f.tag == TAG_SECTION_START && f.number == SECTION_ITEM_LIST) {
                // A list beyond the last tab has no tab to go to: reading stops.
                if (nextTab >= params_->tabCount) return false;
                if (!ReadItemList(params_->tabs[nextTab++])) return false;
            } else if (f.tag == TAG_SECTION_END && f.number == SECTION_ITEMS) {
                // Icon records run through all tabs in item order, so every item count must be
                // final before the first one is matched.
                ReadItemIcons();
                return true;
            }
        }
        return false;
    }

    bool ReadItemList(Tab* tab) {
        Field f;
        while (ReadField(reader_, &f)) {
            if (f.tag == 17) {
                // As with the tabs, the old items are freed while itemCount still matches them.
                FreeItemArray(tab->itemCount, tab->items);
                tab->items = NewItemArray((int32_t)f.number);
                tab->itemCount = (uint8_t)f.number;
                for (int32_t i = 0; i < tab->itemCount; i++) {
                    if (!ReadItem(tab->items[i])) return false;
                }
            } else if (f.tag == TAG_SECTION_END && f.number == SECTION_ITEM_LIST) {
                return true;
            }
        }
        return false;
    }

    bool ReadItem(Item* item) {
        Field f;
        if (!ReadField(reader_, &f) || f.tag != TAG_SECTION_START || f.number != SECTION_ITEM) return false;
        while (ReadField(reader_, &f)) {
            switch (f.tag) {
            case 9: item->flags = (uint8_t)f.number; break;
            case 5: item->width = (uint8_t)f.number; break;
            case 6: item->height = (uint8_t)f.number; break;
            case 19: f.TakeText(&item->caption); break;
            case 25: f.TakeText(&item->action); break;
            // The x positions are also kept in fileX as the file gave them; y has no such second
            // value.
            case 28: item->x[0] = item->fileX[0] = f.AsInt16(); break;
            case 29: item->y[0] = f.AsInt16(); break;
            case 30: item->x[1] = item->fileX[1] = f.AsInt16(); break;
            case 31: item->y[1] = f.AsInt16(); break;
            case TAG_SECTION_END: return true;
            default: break;
            }
        }
        return false;
    }

    // One record per item, tabs in order. On demand the headers come from
    // the private copy itself, whose positions the icons are later read at.
    void ReadItemIcons() {
        if (params_->tabCount == 0) return;
        const bool onDemand = params_->iconFile != nullptr;
        FileHandle pii;
        // Only a file opened here belongs to pii and closes on return. The on-demand handle
        // belongs to params and must outlast this method.
        if (!onDemand) pii = FileHandle(OpenForReading(Companion(pldPath_, L"pii"), FILE_SHARE_READ));
        HANDLE file = onDemand ? params_->iconFile : pii.get();
        if (!file) return;
        FileReader icons(file);
        // The handle is kept between calls, so an earlier pass may have left its position
        // anywhere; the records start at byte 0.
        if (onDemand && !icons.Seek(0)) return;
        for (int32_t t = 0; t < params_->tabCount; t++) {
            Tab* tab = params_->tabs[t];
            for (int32_t i = 0; i < tab->itemCount; i++) {
                Item* item = tab->items[i];
                FreeDIB(item->icon);
                // ReadImageRecord sets the offset only for a record it accepts, so clearing it
                // first keeps a stale position from surviving an empty or damaged one.
                item->iconOffset = 0;
                item->icon = ReadImageRecord(icons, onDemand ? &item->iconOffset : nullptr);
            }
        }
    }

    FileReader& reader_;
    Params* params_;
    const wchar_t* pldPath_;
};

// ---------------------------------------------------------------- writing

void WriteSectionStart(FileWriter& w, uint8_t code) {
    WriteField(w, TAG_SECTION_START, code);
}

void WriteSectionEnd(FileWriter& w, uint8_t code) {
    WriteField(w, TAG_SECTION_END, code);
}

// Each tag here must have the same meaning in ReadParams; a number changed on one side alone would
// be ignored or land in another field.
void WriteParamsSection(FileWriter& w, const Params* p) {
    WriteSectionStart(w, SECTION_PARAMS);
    WriteField(w, 1, p->tabFlags);
    WriteField(w, 3, p->tabThemeColors);
    WriteField(w, 8, p->tabFrameWidth);
    WriteField(w, 24, p->tabCornerRadius);
    WriteField(w, 5, p->tabWidth);
    WriteField(w, 6, p->tabHeight);
    WriteField(w, 26, p->tabIconWidth);
    WriteField(w, 27, p->tabIconHeight);
    WriteFloatField(w, 10, p->tabFontSize);
    WriteField(w, 11, p->tabFontStyle);
    // The order is left, right, top, bottom, unlike the left, top, right, bottom of a Windows
    // RECT, and ReadParams unpacks it the same way.
    WriteRectField(w, 22, p->indentLeft, p->indentRight, p->indentTop, p->indentBottom);
    WriteField(w, 21, FillToWord(p->tabFillActive));
    WriteField(w, 15, FillToWord(p->tabFillInactive));
    WriteField(w, 14, p->tabFrameColor);
    WriteField(w, 13, p->tabTextColor);
    WriteField(w, 16, p->tabTextColorActive);
    WriteStringField(w, 12, p->tabFontName);
    WriteSectionEnd(w, SECTION_PARAMS);
}

void WriteTabsSection(FileWriter& w, FileWriter& pictures, const Params* p) {
    WriteSectionStart(w, SECTION_TABS);
    // The count has to precede the tabs, because ReadTabs allocates them when it meets this field
    // and then expects exactly that many.
    WriteField(w, 17, p->tabCount);
    for (int32_t i = 0; i < p->tabCount; i++) {
        const Tab* tab = p->tabs[i];
        WriteSectionStart(w, SECTION_TAB);
        WriteField(w, 2, tab->flags);
        WriteStringField(w, 19, tab->caption);
        WriteSectionEnd(w, SECTION_TAB);
        // Written for a tab without an image too, as an empty record. Leaving it out would shift
        // each later picture to the tab before it.
        WriteImageRecord(pictures, tab->image);
    }
    WriteSectionEnd(w, SECTION_TABS);
}

void WriteItemParamsSection(FileWriter& w, const Params* p) {
    WriteSectionStart(w, SECTION_ITEM_PARAMS);
    WriteField(w, 4, p->itemThemeColors);
    WriteField(w, 9, p->itemFlags);
    WriteField(w, 8, p->itemFrameWidth);
    WriteField(w, 24, p->itemCornerRadius);
    WriteFloatField(w, 10, p->itemFontSize);
    WriteField(w, 11, p->itemFontStyle);
    WriteStringField(w, 12, p->itemFontName);
    WriteField(w, 13, p->itemTextColor);
    WriteField(w, 16, p->itemTextColorPressed);
    WriteField(w, 21, FillToWord(p->itemFillPressed));
    WriteField(w, 15, FillToWord(p->itemFill));
    WriteField(w, 14, p->itemFrameColor);
    WriteSectionEnd(w, SECTION_ITEM_PARAMS);
}

void WriteItemsSection(FileWriter& w, FileWriter& icons, const Params* p) {
    WriteSectionStart(w, SECTION_ITEMS);
    for (int32_t t = 0; t < p->tabCount; t++) {
        const Tab* tab = p->tabs[t];
        // An empty tab still gets a list, with a count of 0, because ReadItems assigns lists to
        // tabs purely by their order.
        WriteSectionStart(w, SECTION_ITEM_LIST);
        WriteField(w, 17, tab->itemCount);
        for (int32_t i = 0; i < tab->itemCount; i++) {
            const Item* item = tab->items[i];
            WriteSectionStart(w, SECTION_ITEM);
            WriteField(w, 9, item->flags);
            WriteField(w, 5, item->width);
            WriteField(w, 6, item->height);
            // The cast holds a negative position to 16 bits: -5 is stored as 65531, and ReadItem
            // takes it back through AsInt16.
            WriteField(w, 28, (uint16_t)item->x[0]);
            WriteField(w, 29, (uint16_t)item->y[0]);
            WriteField(w, 30, (uint16_t)item->x[1]);
            WriteField(w, 31, (uint16_t)item->y[1]);
            WriteStringField(w, 19, item->caption);
            WriteStringField(w, 25, item->action);
            WriteSectionEnd(w, SECTION_ITEM);
            // A meter item's picture is made from its meter, never stored.
            WriteImageRecord(icons, (item->flags & ITEM_FLAG_METER) ? nullptr : item->icon);
        }
        WriteSectionEnd(w, SECTION_ITEM_LIST);
    }
    WriteSectionEnd(w, SECTION_ITEMS);
}

} // namespace

Params* ReadLauncherFile(const wchar_t* pldPath) {
    Params* params = NewParams();
    if (pldPath) {
        // Opened without sharing, so nobody can write the file during the read. If another handle
        // is in the way, the open fails and the defaults are returned.
        FileHandle file(OpenForReading(pldPath, 0));
        if (file) {
            FileReader reader(file.get());
            // A file with another magic number is treated like a missing one: no section is read.
            if (reader.U32() == LAUNCHER_FILE_MAGIC && reader.ok()) {
                LauncherReader(reader, params, pldPath).ReadSections();
            }
        }
    }
    if (params->tabCount == 0) {
        // The array may exist even with a count of 0, for instance after a stored count of 0, so
        // it is released before the single tab replaces it; free accepts null.
        free(params->tabs);
        params->tabs = NewTabArray(1);
        params->tabCount = 1;
    }
    return params;
}

BOOL WriteParams(const wchar_t* pldPath, const Params* params) {
    if (!pldPath || !params) return FALSE;
    ReplacingFile pld(pldPath);
    ReplacingFile ppi(Companion(pldPath, L"ppi").c_str());
    ReplacingFile pii(Companion(pldPath, L"pii").c_str());
    // Nothing is written unless all three files could be opened.
    if (!pld.ok() || !ppi.ok() || !pii.ok()) return FALSE;

    FileWriter& w = pld.writer();
    w.U32(LAUNCHER_FILE_MAGIC);
    WriteParamsSection(w, params);
    // The picture writers are filled in the same pass as the fields, which is what makes record
    // order follow tab and item order.
    WriteTabsSection(w, ppi.writer(), params);
    WriteItemParamsSection(w, params);
    WriteItemsSection(w, pii.writer(), params);

    // The launcher file names what the picture files hold, by position: the
    // three are replaced together or not at all. It goes last.
    return ReplaceTogether({&ppi, &pii, &pld}) ? TRUE : FALSE;
}

wchar_t* LauncherBasePath(void) {
    // Starts as an empty string so that ConcatStrings gets terminated text even if the folder
    // lookup stores nothing.
    wchar_t documents[MAX_PATH] = L"";
    SHGetSpecialFolderPathW(nullptr, documents, CSIDL_PERSONAL, FALSE);
    wchar_t* path = ConcatStrings(documents, L"\\qopLauncher\\qopLData\\qopLauncher");
    // The L of qopLData, the 17th character from the end.
    if (GetLogPixels() > 128) path[wcslen(path) - 17] = L'H';
    return path;
}
