#include "ActionFields.h"

#include "Actions.h"

#include <stdlib.h>

namespace {

// A string the parsers handed over (malloc'ed), taken and freed.
std::wstring Take(wchar_t* text) {
    std::wstring taken = text ? text : L"";
    free(text);
    return taken;
}

}  // namespace

FileActionFields ReadFileAction(const std::wstring& action) {
    FileActionFields fields;
    wchar_t *file = nullptr, *parameters = nullptr;
    uint8_t wait = 0;
    ParseFileAction(action.c_str(), &file, &parameters, &wait, &fields.delay);
    fields.file = Take(file);
    fields.parameters = Take(parameters);
    fields.wait = wait != 0;
    return fields;
}

BuiltinActionFields ReadBuiltinAction(const std::wstring& action) {
    BuiltinActionFields fields;
    wchar_t* parameter = nullptr;
    ParseInternalAction(action.c_str(), &fields.index, &parameter, &fields.delay);
    fields.parameter = Take(parameter);
    return fields;
}

AppletActionFields ReadAppletAction(const std::wstring& action) {
    AppletActionFields fields;
    wchar_t *name = nullptr, *file = nullptr;
    uint8_t wait = 0;
    ParseCPLAction(action.c_str(), &name, &file, &fields.number, &wait, &fields.delay);
    fields.name = Take(name);
    fields.file = Take(file);
    fields.wait = wait != 0;
    return fields;
}
