/*
 * Starts the registered items, keeps the running ones in list order and finds them by window, host
 * or name. Load has Start fill each record and keeps only the items that started, so an index
 * counts running items, not registrations. Clear undoes this, and indexes taken earlier mean
 * nothing after it.
 */
#include "TodayItems.h"

#include <wchar.h>

namespace {

void CopyText(wchar_t* target, size_t capacity, const std::wstring& text) {
    // Cuts text that does not fit, leaving room for the end: a name of 40 characters becomes 31 in
    // the 32 of szName.
    const size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
    wmemcpy(target, text.data(), length);
    target[length] = L'\0';
}

}  // namespace

void TodayItems::Load(const std::vector<ItemRegistration>& registrations, const HostFactory& makeHost) {
    for (const ItemRegistration& registration : registrations) {
        if (!IsLoadableItem(registration)) continue;
        auto item = std::make_unique<TodayItem>();
        item->registration = registration;
        if (Start(*item, makeHost)) {
            items_.push_back(std::move(item));
        } else if (item->host) {
            // The library is still loaded here, as the item is freed only at the end of this pass;
            // a window the entry left behind goes with its host.
            DestroyWindow(item->host);
        }
    }
}

bool TodayItems::Start(TodayItem& item, const HostFactory& makeHost) {
    const ItemRegistration& registration = item.registration;
    // The item's own folder is searched for what its library needs.
    item.library.Reset(LoadLibraryExW(registration.dllPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!item.library) return false;
    auto initialize = reinterpret_cast<InitializeCustomItemProc>(reinterpret_cast<void*>(
        GetProcAddress(item.library.get(), MAKEINTRESOURCEA(TODAY_ORDINAL_INITIALIZE_ITEM))));
    if (!initialize) return false;

    TODAYLISTITEM& record = item.record;
    CopyText(record.szName, ARRAYSIZE(record.szName), registration.name);
    CopyText(record.szDLLPath, ARRAYSIZE(record.szDLLPath), registration.dllPath);
    record.tlit = registration.type;
    record.dwOrder = registration.order;
    record.cyp = 0;
    record.fEnabled = TRUE;
    record.fOptions = registration.options != 0;
    record.grfFlags = registration.flags;
    record.hinstDLL = item.library.get();

    // Stored before the entry runs, so that Load can destroy the host if the entry fails.
    item.host = makeHost(item);
    if (!item.host) return false;
    record.hwndCustom = initialize(&record, item.host);
    return record.hwndCustom != nullptr && IsWindow(record.hwndCustom);
}

void TodayItems::Clear() {
    selected_ = -1;
    // All windows first: several items may share one library.
    for (auto& item : items_) {
        if (item->host && IsWindow(item->host)) DestroyWindow(item->host);
        item->host = nullptr;
        item->record.hwndCustom = nullptr;
    }
    items_.clear();
}

int TodayItems::FindByItemWindow(HWND window) const {
    // Without this, null would match a record whose window Clear has reset.
    if (!window) return -1;
    for (size_t i = 0; i < items_.size(); i++) {
        if (items_[i]->record.hwndCustom == window) return static_cast<int>(i);
    }
    return -1;
}

int TodayItems::FindByHost(HWND host) const {
    if (!host) return -1;
    for (size_t i = 0; i < items_.size(); i++) {
        if (items_[i]->host == host) return static_cast<int>(i);
    }
    return -1;
}

int TodayItems::FindByName(const std::wstring& name) const {
    for (size_t i = 0; i < items_.size(); i++) {
        if (items_[i]->registration.name == name) return static_cast<int>(i);
    }
    return -1;
}

int TodayItems::NextSelectable(int from, int step) const {
    if (step != 1 && step != -1) return -1;
    const int count = static_cast<int>(items_.size());
    int index = from < 0 ? (step > 0 ? 0 : count - 1) : from + step;
    for (; index >= 0 && index < count; index += step) {
        // Items whose window has died are passed over too. With selectability 1, 0, 1, going down
        // from 0 gives 2, and from 2 gives -1: the search does not wrap around.
        if (items_[index]->registration.selectability != 0 && IsWindow(items_[index]->record.hwndCustom)) {
            return index;
        }
    }
    return -1;
}
