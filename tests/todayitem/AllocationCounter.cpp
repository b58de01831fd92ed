#include "AllocationCounter.h"

#include <stdint.h>
#include <string.h>

namespace {

enum HookId {
    kMalloc,
    kCalloc,
    kRealloc,
    kWcsdup,
    kStrdup,
    kHeapAlloc,
    kHeapReAlloc,
    kLocalAlloc,
    kGlobalAlloc,
    kVirtualAlloc,
    kCreateDIBSection,
    kCreateCompatibleDC,
    kCreateCompatibleBitmap,
    kCreateBitmap,
    kCreateRectRgn,
    kCreateRectRgnIndirect,
    kCreatePen,
    kCreateSolidBrush,
    kCreateFontIndirectW,
    kCreateDCW,
    kHookCount
};

// original stays null until a module is found to import the function.
struct Hook {
    const char* name;
    void* standIn;
    void* original;
    int calls;
};

Hook g_hooks[kHookCount];

// A stand-in with the real function's signature and calling convention:
// counts, then calls it. The C runtime's functions leave the stack to the
// caller, the system's clean it themselves (on x86-64 the two are one).
template <int Id, typename F> struct CountedC;
template <int Id, typename R, typename... A> struct CountedC<Id, R(A...)> {
    static R __cdecl Call(A... arguments) {
        g_hooks[Id].calls++;
        return reinterpret_cast<R(__cdecl*)(A...)>(g_hooks[Id].original)(arguments...);
    }
};
template <int Id, typename F> struct CountedSystem;
template <int Id, typename R, typename... A> struct CountedSystem<Id, R(A...)> {
    static R WINAPI Call(A... arguments) {
        g_hooks[Id].calls++;
        return reinterpret_cast<R(WINAPI*)(A...)>(g_hooks[Id].original)(arguments...);
    }
};

template <int Id, typename F> void DefineC(const char* name) {
    g_hooks[Id] = Hook{name, reinterpret_cast<void*>(&CountedC<Id, F>::Call), nullptr, 0};
}
template <int Id, typename F> void Define(const char* name) {
    g_hooks[Id] = Hook{name, reinterpret_cast<void*>(&CountedSystem<Id, F>::Call), nullptr, 0};
}

void DefineHooks() {
    static bool defined = false;
    if (defined) return;
    defined = true;
    DefineC<kMalloc, void*(size_t)>("malloc");
    DefineC<kCalloc, void*(size_t, size_t)>("calloc");
    DefineC<kRealloc, void*(void*, size_t)>("realloc");
    DefineC<kWcsdup, wchar_t*(const wchar_t*)>("_wcsdup");
    DefineC<kStrdup, char*(const char*)>("_strdup");
    Define<kHeapAlloc, LPVOID(HANDLE, DWORD, SIZE_T)>("HeapAlloc");
    Define<kHeapReAlloc, LPVOID(HANDLE, DWORD, LPVOID, SIZE_T)>("HeapReAlloc");
    Define<kLocalAlloc, HLOCAL(UINT, SIZE_T)>("LocalAlloc");
    Define<kGlobalAlloc, HGLOBAL(UINT, SIZE_T)>("GlobalAlloc");
    Define<kVirtualAlloc, LPVOID(LPVOID, SIZE_T, DWORD, DWORD)>("VirtualAlloc");
    Define<kCreateDIBSection, HBITMAP(HDC, const BITMAPINFO*, UINT, void**, HANDLE, DWORD)>("CreateDIBSection");
    Define<kCreateCompatibleDC, HDC(HDC)>("CreateCompatibleDC");
    Define<kCreateCompatibleBitmap, HBITMAP(HDC, int, int)>("CreateCompatibleBitmap");
    Define<kCreateBitmap, HBITMAP(int, int, UINT, UINT, const void*)>("CreateBitmap");
    Define<kCreateRectRgn, HRGN(int, int, int, int)>("CreateRectRgn");
    Define<kCreateRectRgnIndirect, HRGN(const RECT*)>("CreateRectRgnIndirect");
    Define<kCreatePen, HPEN(int, int, COLORREF)>("CreatePen");
    Define<kCreateSolidBrush, HBRUSH(COLORREF)>("CreateSolidBrush");
    Define<kCreateFontIndirectW, HFONT(const LOGFONTW*)>("CreateFontIndirectW");
    Define<kCreateDCW, HDC(LPCWSTR, LPCWSTR, LPCWSTR, const DEVMODEW*)>("CreateDCW");
}

Hook* FindHook(const char* name) {
    for (Hook& hook : g_hooks) {
        // Names match exactly, case included. The null test passes over an id that has no Define.
        if (hook.name && strcmp(hook.name, name) == 0) return &hook;
    }
    return nullptr;
}

// Import entries often lie in read-only pages, so the page is made writable for the store and then
// given its old protection back.
void WriteEntry(void** entry, void* value) {
    DWORD old = 0;
    VirtualProtect(entry, sizeof(void*), PAGE_READWRITE, &old);
    *entry = value;
    // VirtualProtect fails without a place for the previous protection, so old is passed again.
    VirtualProtect(entry, sizeof(void*), old, &old);
}

} // namespace

AllocationCounter::AllocationCounter(HMODULE module) {
    DefineHooks();
    // Without a module nothing is patched, and the counter adds no calls.
    if (!module) return;
    // A module handle is the address the module is loaded at, and the offsets in its headers count
    // from there.
    uint8_t* base = reinterpret_cast<uint8_t*>(module);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return;
    // The descriptor array has no stored length here; an entry with a zero Name ends it.
    for (const IMAGE_IMPORT_DESCRIPTOR* d =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         d->Name != 0; d++) {
        // The two arrays run in parallel: the loader overwrites the FirstThunk entries with
        // function addresses, while OriginalFirstThunk still leads to the names. The same index
        // therefore gives a function's name and the slot to patch.
        const IMAGE_THUNK_DATA* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
            base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
        IMAGE_THUNK_DATA* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData != 0; names++, slots++) {
            // An import by ordinal carries no name to look up.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const IMAGE_IMPORT_BY_NAME* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            Hook* hook = FindHook(reinterpret_cast<const char*>(byName->Name));
            if (!hook) continue;
            void** entry = reinterpret_cast<void**>(&slots->u1.Function);
            hook->original = *entry;
            patched_.push_back(Patch{entry, *entry});
            WriteEntry(entry, hook->standIn);
        }
    }
}

// The module must still be loaded here, since the saved entries point into its memory.
AllocationCounter::~AllocationCounter() {
    for (const Patch& patch : patched_) WriteEntry(patch.entry, patch.original);
}

// Clears the counts only; the entries stay redirected, so counting goes on from zero.
void AllocationCounter::Reset() {
    for (Hook& hook : g_hooks) hook.calls = 0;
}

int AllocationCounter::Total() const {
    int total = 0;
    for (const Hook& hook : g_hooks) total += hook.calls;
    return total;
}

// Lists the functions in table order, not in the order they were called: two malloc calls and one
// CreatePen give "malloc x2, CreatePen x1".
std::string AllocationCounter::Calls() const {
    std::string text;
    for (const Hook& hook : g_hooks) {
        if (hook.calls == 0) continue;
        if (!text.empty()) text += ", ";
        text += std::string(hook.name) + " x" + std::to_string(hook.calls);
    }
    return text.empty() ? "none" : text;
}
