/*
 * Turns a picture path into one DIB of the requested size plus a result code, choosing the reader
 * by the file's extension rather than its contents. A public call normalises the path and hands it
 * to Load, which picks one loader; that loader decodes to GDI bitmaps or icon records, and the
 * fitting functions make the final picture. Outcome carries the picture and result back, and a
 * picture is present only with the result Loaded. Nothing is shared between calls, and the picture
 * returned is the caller's to free.
 */
#include "PictureFile.h"

#include "BitmapFile.h"
#include "IconFitting.h"
#include "IconReaders.h"
#include "PngReader.h"
#include "SelectIconDialog.h"
#include "TargaReader.h"

#include <shellapi.h>
#include <wctype.h>

#include <string>

namespace {

// The device's shell library loads GIF and JPEG files (ordinal 75).
using LoadImageFileProc = HBITMAP(WINAPI*)(const wchar_t* path);
constexpr WORD kLoadImageFileOrdinal = 75;

// The file system takes either separator, but the shell takes a path apart
// at backslashes only: given "C:/folder/file", it finds no such file and no
// icon. Every path is handed on written with backslashes.
std::wstring WithBackslashes(const wchar_t* path) {
    // A null path becomes an empty string here, which Load then reports as Missing.
    std::wstring written = path ? path : L"";
    for (wchar_t& c : written)
        if (c == L'/') c = L'\\';
    return written;
}

// Lower-cased extension with its dot, or empty when the last path component has none. A separator
// forgets dots seen before it, so "C:\a.b\file" gives nothing, while "x.tar.PNG" gives ".png". The
// path must not be null.
std::wstring LowerExtension(const wchar_t* path) {
    const wchar_t* dot = nullptr;
    for (const wchar_t* p = path; *p; p++) {
        if (*p == L'.') dot = p;
        if (*p == L'\\' || *p == L'/') dot = nullptr;
    }
    std::wstring extension = dot ? dot : L"";
    for (wchar_t& c : extension) c = (wchar_t)towlower(c);
    return extension;
}

// The picture is a plain owning pointer: whoever receives an Outcome must pass it on or free it.
struct Outcome {
    DIB* picture = nullptr;
    PictureLoadResult result = PictureLoadResult::Unsupported;
};

// Lets a loader return a fitting call directly: a null picture becomes the given failure.
Outcome Loaded(DIB* picture, PictureLoadResult failure) {
    return picture ? Outcome{picture, PictureLoadResult::Loaded} : Outcome{nullptr, failure};
}

// A plain picture: opacity from its alpha bitmap when it has one, else from
// its bottom-left colour.
DIB* FitWithAlphaOrKey(HBITMAP colour, HBITMAP alpha, int32_t width, int32_t height) {
    if (alpha) return FitPicture(colour, alpha, width, height);
    // If no key mask can be made, FitPicture gets a null mask and the picture comes out fully
    // opaque.
    GdiObject<HBITMAP> key(KeyColourMaskOf(colour));
    return FitPicture(colour, key.get(), width, height);
}

Outcome LoadTarga(const wchar_t* path, int32_t width, int32_t height) {
    TargaReader reader;
    if (!reader.LoadFromFile(path)) return {nullptr, PictureLoadResult::Damaged};
    // A file that was read but yielded no image counts as Unsupported, not Damaged.
    if (reader.Empty()) return {nullptr, PictureLoadResult::Unsupported};
    return Loaded(FitWithAlphaOrKey(reader.Colour(), reader.HasAlpha() ? reader.Alpha() : nullptr, width, height),
                  PictureLoadResult::Damaged);
}

// A decoded PNG picture fitted with its alpha plane, or its key colour.
DIB* FitPng(const PngReader& reader, int32_t width, int32_t height) {
    GdiObject<HBITMAP> colour(reader.MakeBitmap());
    GdiObject<HBITMAP> alpha(reader.MakeAlphaBitmap());
    return FitWithAlphaOrKey(colour.get(), alpha.get(), width, height);
}

Outcome LoadPng(const wchar_t* path, int32_t width, int32_t height) {
    PngReader reader;
    if (!reader.LoadFromFile(path) || reader.Empty()) return {nullptr, PictureLoadResult::Damaged};
    return Loaded(FitPng(reader, width, height), PictureLoadResult::Damaged);
}

Outcome LoadIconFile(const wchar_t* path, int32_t width, int32_t height) {
    IconList list;
    // No loaded callback is set, so the first image that decodes is used, whatever its size; the
    // fitting stretches it to the target.
    if (!ReadIconFile(path, list) || list.Empty()) return {nullptr, PictureLoadResult::Damaged};
    return Loaded(IconRecordToPicture(list[0], width, height), PictureLoadResult::Damaged);
}

Outcome LoadBmp(const wchar_t* path, int32_t width, int32_t height) {
    GdiObject<HBITMAP> bitmap(LoadBitmapFile(path));
    if (!bitmap) return {nullptr, PictureLoadResult::Damaged};
    // None for depths other than 32 bits, and for 32-bit files whose fourth bytes are all 0; those
    // fall back to the key colour instead of turning out fully transparent.
    GdiObject<HBITMAP> alpha(AlphaChannelOf(bitmap.get()));
    return Loaded(FitWithAlphaOrKey(bitmap.get(), alpha.get(), width, height), PictureLoadResult::Damaged);
}

Outcome LoadThroughShell(const wchar_t* path, int32_t width, int32_t height) {
    LoadedLibrary shell(LoadLibraryW(L"aygshell.dll"));
    auto loadImageFile = shell ? reinterpret_cast<LoadImageFileProc>(reinterpret_cast<void*>(
                                     GetProcAddress(shell.get(), MAKEINTRESOURCEA(kLoadImageFileOrdinal))))
                               : nullptr;
    // A system without this library or export cannot read these formats, so the file itself is not
    // called damaged.
    if (!loadImageFile) return {nullptr, PictureLoadResult::Unsupported};
    GdiObject<HBITMAP> bitmap(loadImageFile(path));
    if (!bitmap) return {nullptr, PictureLoadResult::Damaged};
    return Loaded(FitWithAlphaOrKey(bitmap.get(), nullptr, width, height), PictureLoadResult::Damaged);
}

bool AddShellIcon(const wchar_t* path, IconList& list) {
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(path, 0, &info, sizeof(info), SHGFI_ICON) || !info.hIcon) return false;
    TIconRec record;
    const bool converted = IconHandleToRecord(info.hIcon, record);
    // The shell gives the icon handle to the caller, so it is destroyed whether or not the
    // conversion worked, but only after the bitmaps have been taken from it.
    DestroyIcon(info.hIcon);
    if (converted) list.Add() = std::move(record);
    return converted;
}

Outcome LoadShellIcon(const wchar_t* path, int32_t width, int32_t height) {
    IconList list;
    if (!AddShellIcon(path, list)) return {nullptr, PictureLoadResult::Unsupported};
    return Loaded(IconRecordToPicture(list[0], width, height), PictureLoadResult::Unsupported);
}

// The icons of a program, library or Control Panel file: one per icon group,
// the user choosing when several remain.
Outcome LoadProgramIcons(const wchar_t* path, int32_t width, int32_t height, const IconChooser& chooser) {
    IconList list;
    // Must be set before reading, since the readers call it between listing and decoding; images
    // dropped here are never decoded. Clear keeps the callback.
    list.SetLoaded([width](IconList& loaded) { KeepOneIconPerGroup(loaded, width); });
    if (!ReadProgramIcons(path, list) || list.Empty()) {
        // Readers append and may leave records behind when they fail, so each fallback starts from
        // an empty list.
        list.Clear();
        if (!ReadDataFileIcons(path, list) || list.Empty()) {
            list.Clear();
            // The result can be ignored: a failure leaves the list empty, which ends as
            // Unsupported below.
            AddShellIcon(path, list);
        }
    }
    // Images that cannot be fitted are skipped, so the chooser's index counts pictures, not list
    // records.
    std::vector<DIB*> pictures;
    for (size_t i = 0; i < list.Count(); i++)
        if (DIB* picture = IconRecordToPicture(list[i], width, height)) pictures.push_back(picture);
    if (pictures.empty()) return {nullptr, PictureLoadResult::Unsupported};
    size_t chosen = 0;
    if (pictures.size() > 1) {
        const int index = chooser ? chooser(pictures, width, height)
                                  : SelectIcon(GetActiveWindow(), pictures, width, height);
        // Any index out of range means cancelled. With three pictures, 1 keeps the second, while
        // -1 or 3 becomes SIZE_MAX, which matches no index, so the loop below frees them all.
        chosen = index >= 0 && (size_t)index < pictures.size() ? (size_t)index : SIZE_MAX;
    }
    for (size_t i = 0; i < pictures.size(); i++)
        if (i != chosen) FreeDIB(pictures[i]);
    if (chosen == SIZE_MAX) return {nullptr, PictureLoadResult::Cancelled};
    return {pictures[chosen], PictureLoadResult::Loaded};
}

bool IsOneOf(const std::wstring& extension, std::initializer_list<const wchar_t*> extensions) {
    for (const wchar_t* candidate : extensions)
        if (extension == candidate) return true;
    return false;
}

Outcome Load(const wchar_t* path, int32_t width, int32_t height, const IconChooser& chooser) {
    // Existence is tested before the size, so a missing file is Missing even for a zero size.
    // Folders pass this test too.
    if (!path || !*path || GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
        return {nullptr, PictureLoadResult::Missing};
    if (width <= 0 || height <= 0) return {nullptr, PictureLoadResult::Unsupported};
    const std::wstring extension = LowerExtension(path);
    if (IsOneOf(extension, {L".exe", L".dll", L".cpl"})) return LoadProgramIcons(path, width, height, chooser);
    if (extension == L".tga") return LoadTarga(path, width, height);
    if (extension == L".png") return LoadPng(path, width, height);
    if (extension == L".ico") return LoadIconFile(path, width, height);
    if (extension == L".bmp") return LoadBmp(path, width, height);
    // Any part of ".gif.jpg.jpeg" chooses the shell's image loader, as on
    // the device; a file without an extension is not one of them.
    if (!extension.empty() && std::wstring(L".gif.jpg.jpeg").find(extension) != std::wstring::npos)
        return LoadThroughShell(path, width, height);
    // Whatever is left, including files without an extension, is shown by the icon the shell gives
    // it.
    return LoadShellIcon(path, width, height);
}

}  // namespace

DIB* LoadPictureFile(const wchar_t* path, int32_t width, int32_t height, const IconChooser& chooser,
                     PictureLoadResult* result) {
    // The temporary path string lives until the end of this statement, so the pointer stays valid
    // throughout Load.
    const Outcome outcome = Load(WithBackslashes(path).c_str(), width, height, chooser);
    if (result) *result = outcome.result;
    return outcome.picture;
}

DIB* LoadPictureFile(const wchar_t* path, int32_t width, int32_t height) {
    // The empty chooser makes a program file with several icons open the SelectIcon dialog.
    return LoadPictureFile(path, width, height, IconChooser(), nullptr);
}

const wchar_t* PictureLoadResultText(PictureLoadResult result) {
    switch (result) {
    case PictureLoadResult::Loaded: return L"loaded";
    case PictureLoadResult::Missing: return L"the file does not exist";
    case PictureLoadResult::Unsupported: return L"the file holds no picture that can be read";
    case PictureLoadResult::Damaged: return L"the file is damaged";
    case PictureLoadResult::Cancelled: return L"no icon was chosen";
    }
    // Reached only by a value outside the enumeration.
    return L"";
}

DIB* LoadPngResource(const wchar_t* name) {
    PngReader reader;
    if (!reader.LoadFromResource(GetModuleHandleW(nullptr), name) || reader.Empty()) return nullptr;
    // Fitted at its own size, so the picture is not scaled; the resource comes from the running
    // program's executable.
    return FitPng(reader, reader.Width(), reader.Height());
}
