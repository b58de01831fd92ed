#include "Actions.h"

#include "ActionFormat.h"

#include <shellapi.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

// Cuts the text in place and moves *rest past the field, so the text must be writable. With a
// comma as separator, "a,,b" gives "a", "" and "b", while "a," gives only "a". After the last
// field *rest is null, which makes the next call return null.
wchar_t* NextField(wchar_t** rest, wchar_t separator) {
    if (!rest || !*rest) return nullptr;
    wchar_t* field = *rest;
    if (!*field) {
        *rest = nullptr;
        return nullptr;
    }
    wchar_t* end = field;
    while (*end && *end != separator) end++;
    // A separator at the very end does not open an empty last field.
    *rest = (*end && end[1]) ? end + 1 : nullptr;
    *end = 0;
    return field;
}

namespace {

// A private, writable copy of an action's fields, with the kind character
// skipped when it is one of the parser's own.
class ActionFields {
  public:
    ActionFields(const wchar_t* text, wchar_t kind1, wchar_t kind2) {
        // Text without the kind character is accepted too, its fields then starting at the first
        // character.
        if (text[0] == kind1 || text[0] == kind2) text++;
        copy_ = _wcsdup(text);
        rest_ = copy_;
    }
    ~ActionFields() { free(copy_); }
    ActionFields(const ActionFields&) = delete;
    ActionFields& operator=(const ActionFields&) = delete;

    // A field missing because the text ended early is an empty string.
    wchar_t* NextString() {
        const wchar_t* field = NextField(&rest_, ACTION_FIELD_SEPARATOR);
        // Duplicated because the field lies inside copy_, which is freed with this object.
        return _wcsdup(field ? field : L"");
    }
    // Leading white space and a sign are allowed; no digits give 0.
    int32_t NextNumber() {
        const wchar_t* field = NextField(&rest_, ACTION_FIELD_SEPARATOR);
        return field ? (int32_t)wcstol(field, nullptr, 10) : 0;
    }
    // Only the number 1 means yes.
    uint8_t NextFlag() { return NextNumber() == 1 ? 1 : 0; }

  private:
    // Keeps the start of the allocation for free, while rest_ moves along it and ends as null.
    wchar_t* copy_;
    wchar_t* rest_;
};

bool Empty(const wchar_t* text) {
    return !text || !*text;
}

template <typename T> void Clear(T* out) {
    if (out) *out = T();
}

template <typename T> void Store(T* out, T value) {
    if (out) *out = value;
}

// Takes over the value: a caller that passes null for a string doesn't want it, but the field
// still had to be read to reach the next one, so its copy is freed here.
void StoreString(wchar_t** out, wchar_t* value) {
    if (out) {
        *out = value;
    } else {
        free(value);
    }
}

} // namespace

int32_t ParseFileAction(const wchar_t* text, wchar_t** path, wchar_t** parameters, uint8_t* wait, int32_t* delay) {
    Clear(path);
    Clear(parameters);
    if (Empty(text)) return 0;
    ActionFields fields(text, ActionKindCode(kActionExecFile), ActionKindCode(kActionStartMenu));
    StoreString(path, fields.NextString());
    StoreString(parameters, fields.NextString());
    Store(wait, fields.NextFlag());
    Store(delay, fields.NextNumber());
    return 1;
}

int32_t ParseInternalAction(const wchar_t* text, int32_t* index, wchar_t** message, int32_t* delay) {
    Clear(message);
    if (Empty(text)) return 0;
    ActionFields fields(text, ActionKindCode(kActionBuiltin), ActionKindCode(kActionBuiltin));
    Store(index, fields.NextNumber() - 1);
    StoreString(message, fields.NextString());
    Store(delay, fields.NextNumber());
    return 1;
}

int32_t ParseCPLAction(const wchar_t* text, wchar_t** name, wchar_t** cplFile, int32_t* appletIndex, uint8_t* wait,
                       int32_t* delay) {
    Clear(name);
    Clear(cplFile);
    if (Empty(text)) return 0;
    ActionFields fields(text, ActionKindCode(kActionControlPanel), ActionKindCode(kActionControlPanel));
    StoreString(name, fields.NextString());
    StoreString(cplFile, fields.NextString());
    Store(appletIndex, fields.NextNumber());
    Store(wait, fields.NextFlag());
    Store(delay, fields.NextNumber());
    return 1;
}

HANDLE ShellOpen(const wchar_t* file, const wchar_t* parameters) {
    SHELLEXECUTEINFOW info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    // The first flag asks for the process handle, which the caller must then close; the second
    // keeps the shell from showing its own error box.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = file;
    info.lpParameters = parameters;
    info.nShow = SW_SHOW;
    if (!ShellExecuteExW(&info)) return nullptr;
    // Can be null even after success, for instance when a document is handed to a program already
    // running.
    return info.hProcess;
}
