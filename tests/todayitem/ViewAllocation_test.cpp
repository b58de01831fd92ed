// Redrawing in place takes no memory: once the window has been painted, a
// tab switch, an item press and its release, and a meter redraw compose in
// the picture the paint kept, and call none of the plug-in's allocators
// (C runtime, heap, GDI objects), which are counted through its import table.
#include "AllocationCounter.h"
#include "EmulatorPower.h"
#include "Meter.h"
#include "MeterUpdate.h"
#include "SampleLauncher.h"
#include "ViewFixture.h"

#include <memory>

namespace {

enum class Operation { TabSwitch, Press, SlideOff, Release };

struct InPlaceCase {
    const char* name;
    bool iconsOnDemand;
    Operation operation;
};

// Two tabs of items with icons and captions.
Params* LauncherWithIcons(bool iconsOnDemand) {
    Params* p = PlainLauncher(2, 3);
    if (iconsOnDemand) p->itemFlags |= ITEM_FLAGS_ICONS_ON_DEMAND;
    for (int t = 0; t < 2; t++) {
        for (int i = 0; i < 3; i++) p->tabs[t]->items[i]->icon = PatternPicture(24 + 4 * t, 24, (uint32_t)(t * 3 + i));
    }
    return p;
}

class ViewAllocationTest : public ViewTest, public ::testing::WithParamInterface<InPlaceCase> {};

TEST_P(ViewAllocationTest, RedrawingInPlaceAllocatesNothing) {
    const InPlaceCase c = GetParam();
    ASSERT_NE(Start(LauncherWithIcons(c.iconsOnDemand)), nullptr);
    const Launcher* l = launcher();
    ASSERT_EQ(l->params->iconFile != nullptr, c.iconsOnDemand);
    Capture();
    const RECT cell = ItemCell(l, l->params->tabs[0]->items[1]);
    const int x = (cell.left + cell.right) / 2, y = (cell.top + cell.bottom) / 2;
    const int outsideY = cell.bottom + 40;
    if (c.operation == Operation::SlideOff || c.operation == Operation::Release) Press(x, y);
    if (c.operation == Operation::Release) Move(x, outsideY);
    const std::vector<uint32_t> before = CaptureShown();

    AllocationCounter counter(library);
    ASSERT_GT(counter.redirected(), 0) << "the plug-in imports none of the counted functions";
    counter.Reset();
    switch (c.operation) {
    case Operation::TabSwitch: Export<void (*)(int16_t)>("Launcher_SetTabActive")(1); break;
    case Operation::Press: Press(x, y); break;
    case Operation::SlideOff: Move(x, outsideY); break;
    case Operation::Release: Release(x, outsideY); break; // released off the item: nothing runs
    }
    EXPECT_EQ(counter.Total(), 0) << counter.Calls();

    // The redraw did happen: the window shows something else than before
    // (a release off the item leaves it as it was).
    if (c.operation != Operation::Release) {
        EXPECT_NE(CaptureShown(), before);
    }
    if (c.operation == Operation::Press) Release(x, outsideY);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, ViewAllocationTest,
    ::testing::Values(InPlaceCase{"TabSwitch", false, Operation::TabSwitch},
                      InPlaceCase{"TabSwitchIconsOnDemand", true, Operation::TabSwitch},
                      InPlaceCase{"Press", false, Operation::Press},
                      InPlaceCase{"PressIconsOnDemand", true, Operation::Press},
                      InPlaceCase{"SlideOff", false, Operation::SlideOff},
                      InPlaceCase{"ReleaseIconsOnDemand", true, Operation::Release}),
    [](const ::testing::TestParamInfo<InPlaceCase>& info) { return info.param.name; });

// A battery meter of eleven 40x20 pictures in plain colours, picture i
// drawn in grey level 20 * i.
std::wstring WriteBatteryMeter(const TempFolder& folder) {
    Meter* meter = NewMeter();
    meter->kind = 0;
    meter->flags = 0x04 | 0x08 | 0x10; // the percent, of what is left, centred
    meter->width = 40;
    meter->height = 20;
    meter->fontSize = 8.0f;
    SetStr(&meter->fontName, L"Tahoma");
    meter->textColor = RGB(255, 255, 255);
    std::vector<DIB*> pictures;
    for (int i = 0; i < 11; i++) {
        DIB* picture = NewDIB(40, 20, 32);
        const uint8_t level = (uint8_t)(20 * i);
        for (int32_t b = 0; b < ScanLineSize(picture) * 20; b += 4) {
            picture->bits[b] = picture->bits[b + 1] = picture->bits[b + 2] = level;
            picture->bits[b + 3] = 255;
        }
        pictures.push_back(picture);
    }
    const std::wstring path = folder.File(L"battery.mlm");
    WriteMeter(path.c_str(), meter);
    WriteMeterImages(path.c_str(), pictures.data(), (int32_t)pictures.size());
    for (DIB* picture : pictures) FreeDIB(picture);
    FreeMeter(meter);
    return path;
}

struct FreeItemDeleter {
    void operator()(Item* item) const { FreeItem(item); }
};

class MeterRedrawAllocationTest : public ViewTest, public ::testing::WithParamInterface<bool> {
  protected:
    EmulatorPower power_;
};

// Rebuilding a meter's picture reads it from its file and so allocates; the
// redraw must take nothing beyond what that rebuild takes alone.
TEST_P(MeterRedrawAllocationTest, RedrawTakesNoMoreThanTheMetersOwnPicture) {
    const bool iconsOnDemand = GetParam();
    const std::wstring meterFile = WriteBatteryMeter(folder);
    power_.SetBattery(80, false);
    Params* p = LauncherWithIcons(iconsOnDemand);
    Item* meterItem = SampleItem(10, 40, nullptr, nullptr, nullptr);
    meterItem->flags = ITEM_FLAG_METER;
    meterItem->x[1] = meterItem->fileX[1] = 10;
    meterItem->y[1] = 40;
    SetStr(&meterItem->caption, meterFile.c_str());
    AddItem(p, 0, meterItem);
    ASSERT_NE(Start(p), nullptr);
    const std::vector<uint32_t> painted = Capture();

    // The rebuild alone, by this program's own copy of the meter update.
    std::unique_ptr<Item, FreeItemDeleter> alone(NewItem());
    alone->flags = ITEM_FLAG_METER;
    SetStr(&alone->caption, meterFile.c_str());
    ASSERT_EQ(UpdateMeterItem(alone.get()), 1);
    power_.SetBattery(40, false);
    int rebuild = 0;
    std::string rebuildCalls;
    {
        AllocationCounter ownCounter(GetModuleHandleW(nullptr));
        ownCounter.Reset();
        ASSERT_EQ(UpdateMeterItem(alone.get()), 1);
        rebuild = ownCounter.Total();
        rebuildCalls = ownCounter.Calls();
    }

    AllocationCounter counter(library);
    ASSERT_GT(counter.redirected(), 0);
    counter.Reset();
    EXPECT_EQ(QueryRefresh(), 0); // unchanged layout: the meters are redrawn in place
    EXPECT_LE(counter.Total(), rebuild) << "redraw: " << counter.Calls() << "; rebuild alone: " << rebuildCalls;
    EXPECT_NE(CaptureShown(), painted);
}

INSTANTIATE_TEST_SUITE_P(IconsInMemoryAndOnDemand, MeterRedrawAllocationTest, ::testing::Bool());

} // namespace
