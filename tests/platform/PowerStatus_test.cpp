// The power-status stand-in: the host's readings, overridden value by value
// from the emulator's registry key.
#include "EmulatorPower.h"
#include "ce.h"

#include <gtest/gtest.h>

#include <stddef.h>
#include <string.h>

namespace {

// Calls GetSystemPowerStatusEx and compares the record it fills with the host's own reading or
// with values stored through power_. The tests that inspect a record fill it from Garbage() first,
// so a field the call leaves unwritten differs from the expected one. The override test takes a
// reading without overrides as its baseline, patches one field, and then expects the whole record
// to match. The fixture builds a new power_ for each test.
class PowerStatusTest : public ::testing::Test {
  protected:
    // A status filled with a pattern, so that fields left unwritten show.
    static SYSTEM_POWER_STATUS_EX Garbage() {
        SYSTEM_POWER_STATUS_EX status;
        memset(&status, 0xA5, sizeof(status));
        return status;
    }

    EmulatorPower power_;
};

TEST_F(PowerStatusTest, RecordIsTwentyFourBytes) {
    // Eight byte fields and four DWORDs make 8 + 16 = 24, so the record has no padding and the
    // memcmp calls below compare real fields only.
    EXPECT_EQ(sizeof(SYSTEM_POWER_STATUS_EX), 24u);
}

TEST_F(PowerStatusTest, WithoutReadingsGivesTheHostsMainBatteryAndAnUnknownBackup) {
    SYSTEM_POWER_STATUS host;
    ASSERT_TRUE(GetSystemPowerStatus(&host));
    SYSTEM_POWER_STATUS_EX status = Garbage();
    ASSERT_TRUE(GetSystemPowerStatusEx(&status, FALSE));
    EXPECT_EQ(status.ACLineStatus, host.ACLineStatus);
    EXPECT_EQ(status.BatteryFlag, host.BatteryFlag);
    EXPECT_EQ(status.BatteryLifePercent, host.BatteryLifePercent);
    EXPECT_EQ(status.BatteryLifeTime, host.BatteryLifeTime);
    EXPECT_EQ(status.BatteryFullLifeTime, host.BatteryFullLifeTime);
    EXPECT_EQ(status.BackupBatteryFlag, 255);
    EXPECT_EQ(status.BackupBatteryLifePercent, 255);
    EXPECT_EQ(status.BackupBatteryLifeTime, 0xFFFFFFFFu);
    EXPECT_EQ(status.BackupBatteryFullLifeTime, 0xFFFFFFFFu);
    EXPECT_EQ(status.Reserved1, 0);
    EXPECT_EQ(status.Reserved2, 0);
    EXPECT_EQ(status.Reserved3, 0);
}

struct Override {
    const wchar_t* name;
    DWORD stored;
    DWORD expected; // byte fields keep the low 8 bits of what is stored
    size_t offset;
    size_t size;
};

// Expands to two initialisers, so one table cell fills both offset and size of an Override.
#define FIELD(f) offsetof(SYSTEM_POWER_STATUS_EX, f), sizeof(SYSTEM_POWER_STATUS_EX::f)

// The rows with large numbers show truncation rather than clamping: 356 is 0x164, whose low byte
// 0x64 is 100, and 0x100 leaves 0.
const Override kOverrides[] = {
    {L"ACLineStatus", 1, 1, FIELD(ACLineStatus)},
    {L"ACLineStatus", 0x100, 0, FIELD(ACLineStatus)},
    {L"BatteryFlag", 8, 8, FIELD(BatteryFlag)},
    {L"BatteryLifePercent", 42, 42, FIELD(BatteryLifePercent)},
    {L"BatteryLifePercent", 0x1234, 0x34, FIELD(BatteryLifePercent)},
    {L"BatteryLifeTime", 5400, 5400, FIELD(BatteryLifeTime)},
    {L"BatteryFullLifeTime", 0xFFFFFFFE, 0xFFFFFFFE, FIELD(BatteryFullLifeTime)},
    {L"BackupBatteryFlag", 1, 1, FIELD(BackupBatteryFlag)},
    {L"BackupBatteryLifePercent", 77, 77, FIELD(BackupBatteryLifePercent)},
    {L"BackupBatteryLifePercent", 356, 100, FIELD(BackupBatteryLifePercent)},
    {L"BackupBatteryLifeTime", 60, 60, FIELD(BackupBatteryLifeTime)},
    {L"BackupBatteryFullLifeTime", 0, 0, FIELD(BackupBatteryFullLifeTime)},
};

TEST_F(PowerStatusTest, EachStoredValueOverridesOnlyItsFieldCutToTheFieldsWidth) {
    for (const Override& o : kOverrides) {
        SCOPED_TRACE(testing::Message() << o.name << " = " << o.stored);
        // Rows must not build on each other: the baseline read next has to be free of the previous
        // row's override.
        power_.Clear();
        SYSTEM_POWER_STATUS_EX expected = Garbage();
        ASSERT_TRUE(GetSystemPowerStatusEx(&expected, FALSE));
        // With a size of 1, a row expecting 0x34 changes that byte alone and the neighbouring
        // fields keep the baseline's values.
        memcpy(reinterpret_cast<BYTE*>(&expected) + o.offset, &o.expected, o.size); // little-endian

        ASSERT_TRUE(power_.Set(o.name, o.stored));
        SYSTEM_POWER_STATUS_EX status = Garbage();
        ASSERT_TRUE(GetSystemPowerStatusEx(&status, TRUE));
        EXPECT_EQ(memcmp(&status, &expected, sizeof(status)), 0);
    }
}

TEST_F(PowerStatusTest, ValuesOfTheWrongTypeAreIgnored) {
    SYSTEM_POWER_STATUS_EX host = Garbage();
    ASSERT_TRUE(GetSystemPowerStatusEx(&host, FALSE));
    const wchar_t text[] = L"50";
    const ULONGLONG wide = 50;
    const BYTE shortData[2] = {50, 0};
    ASSERT_TRUE(power_.SetRaw(L"BatteryLifePercent", REG_SZ, text, sizeof(text)));
    ASSERT_TRUE(power_.SetRaw(L"ACLineStatus", REG_QWORD, &wide, sizeof(wide)));
    ASSERT_TRUE(power_.SetRaw(L"BackupBatteryLifePercent", REG_BINARY, shortData, sizeof(shortData)));
    // If the text "1" counted as a failure request, the call below would return FALSE instead of
    // the host's values.
    ASSERT_TRUE(power_.SetRaw(L"Fail", REG_SZ, L"1", sizeof(L"1")));
    SYSTEM_POWER_STATUS_EX status = Garbage();
    ASSERT_TRUE(GetSystemPowerStatusEx(&status, FALSE));
    EXPECT_EQ(memcmp(&status, &host, sizeof(status)), 0);
}

TEST_F(PowerStatusTest, FailMakesTheCallFailUntilItIsCleared) {
    power_.SetBattery(60, false);
    ASSERT_TRUE(power_.Set(L"Fail", 1));
    SYSTEM_POWER_STATUS_EX status = Garbage();
    EXPECT_FALSE(GetSystemPowerStatusEx(&status, FALSE));
    EXPECT_FALSE(GetSystemPowerStatusEx(&status, TRUE));

    // A stored zero counts as cleared, and the battery readings set before the failure must still
    // be in force afterwards.
    ASSERT_TRUE(power_.Set(L"Fail", 0));
    ASSERT_TRUE(GetSystemPowerStatusEx(&status, FALSE));
    EXPECT_EQ(status.BatteryLifePercent, 60);
    EXPECT_EQ(status.ACLineStatus, 0);
}

TEST_F(PowerStatusTest, NoRecordFails) {
    EXPECT_FALSE(GetSystemPowerStatusEx(nullptr, FALSE));
}

} // namespace
