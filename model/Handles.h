// RAII owners for every kind of platform handle the programs use: files,
// registry keys, GDI objects, device contexts, painting, loaded libraries,
// COM interfaces, menus, icons, image lists and the library's pictures.
// Copying is deleted; ownership moves explicitly.
#pragma once

#include "Dib.h"

#include <windows.h>
#include <commctrl.h>
#include <unknwn.h>

#include <utility>

// Owns a file handle, with null as its one empty state. CreateFileW reports failure as
// INVALID_HANDLE_VALUE, which the constructor turns into null, so that a result can be passed in
// directly and tested with operator bool.
class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&& other) noexcept : handle_(other.Release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        // Without this check, moving an object onto itself would close its own handle and leave it
        // empty.
        if (this != &other) {
            Close();
            handle_ = other.Release();
        }
        return *this;
    }

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // Gives up ownership: the caller closes the handle from then on.
    HANDLE Release() { return std::exchange(handle_, nullptr); }
    void Close() {
        // The member is emptied as the handle is passed on, so a second Close, or the destructor
        // after it, does nothing.
        if (handle_) CloseHandle(std::exchange(handle_, nullptr));
    }

  private:
    HANDLE handle_ = nullptr;
};

// The screen's device context, for the time of a scope.
class ScreenDC {
  public:
    ScreenDC() : dc_(GetDC(nullptr)) {}
    ~ScreenDC() {
        // A context from GetDC is released, not deleted, and by the same thread that got it.
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    HDC get() const { return dc_; }

  private:
    HDC dc_;
};

// Selects a GDI object into a device context and restores the previous one.
class SelectedObject {
  public:
    // With a null object nothing is selected, and the destructor has nothing to restore. Declare
    // this after the owners of the object and the context: locals are destroyed in reverse order,
    // so the old object is back before either is deleted.
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
    ~SelectedObject() {
        if (old_) SelectObject(dc_, old_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

  private:
    HDC dc_;
    HGDIOBJ old_;
};

// Owns an open registry key. Predefined roots such as HKEY_CURRENT_USER are passed to Open as the
// starting point and are not owned.
class RegistryKey {
  public:
    RegistryKey() = default;
    ~RegistryKey() { Close(); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    RegistryKey(RegistryKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
    RegistryKey& operator=(RegistryKey&& other) noexcept {
        if (this != &other) {
            Close();
            key_ = std::exchange(other.key_, nullptr);
        }
        return *this;
    }

    bool Open(HKEY root, const wchar_t* path, REGSAM access) {
        // The key held before is closed first, so after a failed Open the object is empty and does
        // not still refer to the old key.
        Close();
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, path, 0, access, &key) != ERROR_SUCCESS) return false;
        key_ = key;
        return true;
    }
    HKEY get() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }
    void Close() {
        if (key_) RegCloseKey(std::exchange(key_, nullptr));
    }

  private:
    HKEY key_ = nullptr;
};

// A pen, brush, font or bitmap.
template <typename T> class GdiObject {
  public:
    GdiObject() = default;
    explicit GdiObject(T object) : object_(object) {}
    ~GdiObject() { Reset(); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    GdiObject(GdiObject&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        // The other owner is emptied before Reset deletes the object held here, so at no time do
        // two owners hold the same one.
        if (this != &other) Reset(std::exchange(other.object_, nullptr));
        return *this;
    }

    T get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Hands the object to the caller, who deletes it.
    T Release() { return std::exchange(object_, nullptr); }
    // The object passed in must not be the one already held: it would be deleted and then kept.
    // GDI also does not delete a pen, brush, font or bitmap properly while it is selected into a
    // context, so deselect it first.
    void Reset(T object = nullptr) {
        if (object_) DeleteObject(object_);
        object_ = object;
    }

  private:
    T object_ = nullptr;
};

// Owns a context made by CreateCompatibleDC, which is deleted, unlike the window contexts that are
// released. Without an argument it is compatible with the screen. It starts with a one-pixel
// monochrome bitmap, so a bitmap has to be selected before drawing.
class MemoryDC {
  public:
    explicit MemoryDC(HDC compatible = nullptr) : dc_(CreateCompatibleDC(compatible)) {}
    ~MemoryDC() {
        if (dc_) DeleteDC(dc_);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

  private:
    HDC dc_;
};

// The device context of a window (GetDC, or GetWindowDC for the whole window).
class WindowDC {
  public:
    explicit WindowDC(HWND window, bool wholeWindow = false)
        : window_(window), dc_(wholeWindow ? GetWindowDC(window) : GetDC(window)) {}
    ~WindowDC() {
        // ReleaseDC needs the window the context came from, which is why it is kept; it serves
        // both ways of getting one.
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

  private:
    HWND window_;
    HDC dc_;
};

// BeginPaint .. EndPaint.
class PaintScope {
  public:
    // For use while handling WM_PAINT: BeginPaint validates the update region, without which the
    // window would keep getting that message.
    explicit PaintScope(HWND window) : window_(window) { BeginPaint(window, &paint_); }
    ~PaintScope() { EndPaint(window_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC dc() const { return paint_.hdc; }
    const RECT& area() const { return paint_.rcPaint; }

  private:
    HWND window_;
    // Kept for the whole scope, because EndPaint needs the structure that BeginPaint filled.
    PAINTSTRUCT paint_{};
};

// Keeps a module loaded for as long as it lives. Function pointers obtained from the module must
// not be used after that, as FreeLibrary may unload the code behind them.
class LoadedLibrary {
  public:
    LoadedLibrary() = default;
    explicit LoadedLibrary(HMODULE module) : module_(module) {}
    ~LoadedLibrary() { Reset(); }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    LoadedLibrary(LoadedLibrary&& other) noexcept : module_(std::exchange(other.module_, nullptr)) {}
    LoadedLibrary& operator=(LoadedLibrary&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.module_, nullptr));
        return *this;
    }

    HMODULE get() const { return module_; }
    explicit operator bool() const { return module_ != nullptr; }
    void Reset(HMODULE module = nullptr) {
        if (module_) FreeLibrary(module_);
        module_ = module;
    }

  private:
    HMODULE module_ = nullptr;
};

// Owns one reference to a COM object and does not call AddRef itself: a reference arrives through
// Out, already counted, or by move construction. Moving by assignment is not available, since only
// the move constructor is declared.
template <typename T> class ComRef {
  public:
    ComRef() = default;
    ~ComRef() { Reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ComRef(ComRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // For functions that hand out a new reference.
    T** Out() {
        // Releases the reference held before, which the callee would otherwise overwrite and leak.
        // Calling Out therefore empties the object; use get() to pass the pointer on.
        Reset();
        return &object_;
    }
    // For functions such as QueryInterface and CoCreateInstance, which return the interface
    // through a void pointer.
    void** OutVoid() { return reinterpret_cast<void**>(Out()); }
    void Reset() {
        // Emptied before Release runs, so that code reached from there finds no stale pointer here
        // and cannot release it twice.
        if (object_) std::exchange(object_, nullptr)->Release();
    }

  private:
    T* object_ = nullptr;
};

// A handle freed by `Free` when its owner goes: one template for the kinds
// whose freeing is a single call.
template <typename T, typename Free> class OwnedHandle {
  public:
    OwnedHandle() = default;
    explicit OwnedHandle(T handle) : handle_(handle) {}
    ~OwnedHandle() { Reset(); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.handle_, nullptr));
        return *this;
    }

    T get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // Hands the handle to the caller, who frees it.
    T Release() { return std::exchange(handle_, nullptr); }
    void Reset(T handle = nullptr) {
        if (handle_ && handle_ != handle) Free()(handle_);
        handle_ = handle;
    }

  private:
    T handle_ = nullptr;
};

struct MenuFree {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
struct IconFree {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct ImageListFree {
    void operator()(HIMAGELIST list) const { ImageList_Destroy(list); }
};
struct DibFree {
    void operator()(DIB* picture) const { FreeDIB(picture); }
};

// A menu with its sub-menus; a window or bar that shows it only borrows it.
using MenuHandle = OwnedHandle<HMENU, MenuFree>;
using IconHandle = OwnedHandle<HICON, IconFree>;
// An image list; list views given LVS_SHAREIMAGELISTS only borrow it.
using ImageListHandle = OwnedHandle<HIMAGELIST, ImageListFree>;
// A picture of the library's, freed by its FreeDIB.
using DibHandle = OwnedHandle<DIB*, DibFree>;
