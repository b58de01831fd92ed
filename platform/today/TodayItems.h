// The items on the Today screen: for each loaded registration its library,
// the item record handed to the item, and the host window its own window
// lives in; and which item holds the selection. The windows themselves are
// made by the Today list window through the factory given to Load.
#pragma once

#include "Handles.h"
#include "ItemRegistry.h"
#include "TodayInterface.h"

#include <functional>
#include <memory>
#include <vector>

struct TodayItem {
    ItemRegistration registration;
    LoadedLibrary library;
    TODAYLISTITEM record{};  // its address is what the item gets, so it never moves
    HWND host = nullptr;     // the item host window, parent of record.hwndCustom
};

class TodayItems {
  public:
    TodayItems() = default;
    ~TodayItems() { Clear(); }
    TodayItems(const TodayItems&) = delete;
    TodayItems& operator=(const TodayItems&) = delete;

    // Makes the host window of an item about to be started; null on failure.
    using HostFactory = std::function<HWND(TodayItem& item)>;

    // Starts every loadable registration in the given order: loads its
    // library, makes its host window and calls its entry (ordinal 240). An
    // item whose library, entry or window is missing is dropped again.
    void Load(const std::vector<ItemRegistration>& registrations, const HostFactory& makeHost);
    // Destroys the host windows (and with them the items' windows), then
    // unloads the libraries; no item is selected afterwards.
    void Clear();

    size_t Count() const { return items_.size(); }
    TodayItem& At(size_t index) { return *items_[index]; }
    const TodayItem& At(size_t index) const { return *items_[index]; }
    // Index of the item whose own window, or whose host window, is given; -1 if none.
    int FindByItemWindow(HWND window) const;
    int FindByHost(HWND host) const;
    // Index of the item of this registration name; -1 if none.
    int FindByName(const std::wstring& name) const;

    int Selected() const { return selected_; }
    void SetSelected(int index) { selected_ = index >= 0 && static_cast<size_t>(index) < items_.size() ? index : -1; }
    // The nearest item from `from` in direction `step` (+1 down, -1 up) that
    // can take the selection; -1 if there is none. From -1 going down the
    // search starts at the first item, going up at the last.
    int NextSelectable(int from, int step) const;

  private:
    bool Start(TodayItem& item, const HostFactory& makeHost);

    std::vector<std::unique_ptr<TodayItem>> items_;
    int selected_ = -1;
};
