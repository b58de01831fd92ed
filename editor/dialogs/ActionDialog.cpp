#include "ActionDialog.h"

#include "Localisation.h"

namespace {

// The built-in actions are texts 63 to 70.
constexpr int kFirstBuiltinText = 63;
constexpr int kBuiltinCount = 8;

}  // namespace

std::wstring BuiltinActionName(int index) {
    if (index < 0 || index >= kBuiltinCount) return std::wstring();
    return LocaleText(kFirstBuiltinText + index);
}
