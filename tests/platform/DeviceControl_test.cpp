// The device's power, video power, reboot and orientation calls: each records
// what the device would have done, and the orientation reads back.
#include "EmulatorDevice.h"
#include "ce.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

// Drives the device's display, video power, key and reboot calls, then reads what they recorded
// through the EmulatorDevice of the fixture. Mode and Query build the display requests,
// SetVideoPower the power requests. Most tests first bring a value to a known state, so that both
// a change and the lack of one can be seen.
class DeviceControlTest : public ::testing::Test {
  protected:
    static CE_DEVMODEW Mode(DWORD fields, DWORD orientation) {
        CE_DEVMODEW mode;
        memset(&mode, 0, sizeof(mode));
        mode.dmSize = sizeof(mode);
        mode.dmFields = fields;
        mode.dmDisplayOrientation = orientation;
        return mode;
    }
    static DWORD Query() {
        // 0xBAD is no orientation, so a query that reports success without filling the field fails
        // the caller's comparison.
        CE_DEVMODEW mode = Mode(CE_DM_DISPLAYORIENTATION, 0xBAD);
        EXPECT_EQ(CeChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
        return mode.dmDisplayOrientation;
    }
    // The size is passed apart from the structure so that a test can claim a shorter request,
    // while the buffer behind it stays complete.
    static int SetVideoPower(ULONG state, int size = sizeof(VIDEO_POWER_MANAGEMENT)) {
        VIDEO_POWER_MANAGEMENT request = {sizeof(request), 1, state};
        return CeExtEscape(nullptr, SETPOWERMANAGEMENT, size, (LPCSTR)&request, 0, nullptr);
    }

    // GoogleTest builds a new fixture for each test, so each one gets its own device object.
    EmulatorDevice device_;
};

TEST_F(DeviceControlTest, DisplayModeIsTheDevicesSize) {
    EXPECT_EQ(sizeof(CE_DEVMODEW), 192u);
    // The orientation is the last field: offset 188 plus 4 bytes gives the 192 checked above.
    EXPECT_EQ(offsetof(CE_DEVMODEW, dmDisplayOrientation), 188u);
    EXPECT_EQ(sizeof(VIDEO_POWER_MANAGEMENT), 12u);
}

TEST_F(DeviceControlTest, OrientationStartsNormal) {
    EXPECT_EQ(Query(), (DWORD)CE_DMDO_0);
}

TEST_F(DeviceControlTest, QueryAfterChangeGivesTheNewOrientation) {
    // Normal comes last, so each of the four steps differs from the orientation before it.
    for (DWORD orientation : {CE_DMDO_90, CE_DMDO_180, CE_DMDO_270, CE_DMDO_0}) {
        CE_DEVMODEW mode = Mode(CE_DM_DISPLAYORIENTATION, orientation);
        ASSERT_EQ(CeChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_RESET, nullptr), DISP_CHANGE_SUCCESSFUL);
        EXPECT_EQ(Query(), orientation);
        EXPECT_EQ(device_.Value(L"Orientation"), orientation);
    }
}

TEST_F(DeviceControlTest, BadModesChangeNothing) {
    // Turned away from normal first; otherwise a refused call that reset the orientation would
    // look like one that left it alone.
    CE_DEVMODEW turn = Mode(CE_DM_DISPLAYORIENTATION, CE_DMDO_180);
    ASSERT_EQ(CeChangeDisplaySettingsEx(nullptr, &turn, nullptr, CDS_RESET, nullptr), DISP_CHANGE_SUCCESSFUL);

    CE_DEVMODEW desktopTurn = Mode(CE_DM_DISPLAYORIENTATION, 3);  // the desktop's 270
    EXPECT_EQ(CeChangeDisplaySettingsEx(nullptr, &desktopTurn, nullptr, CDS_RESET, nullptr), DISP_CHANGE_BADMODE);
    // The orientation is valid but dmFields does not announce it, so the value must not be used.
    CE_DEVMODEW noField = Mode(0, CE_DMDO_90);
    EXPECT_NE(CeChangeDisplaySettingsEx(nullptr, &noField, nullptr, CDS_RESET, nullptr), DISP_CHANGE_SUCCESSFUL);
    CE_DEVMODEW desktopSize = Mode(CE_DM_DISPLAYORIENTATION, CE_DMDO_90);
    desktopSize.dmSize = 220;
    EXPECT_EQ(CeChangeDisplaySettingsEx(nullptr, &desktopSize, nullptr, CDS_RESET, nullptr), DISP_CHANGE_BADPARAM);
    EXPECT_EQ(CeChangeDisplaySettingsEx(nullptr, nullptr, nullptr, CDS_TEST, nullptr), DISP_CHANGE_BADPARAM);
    EXPECT_EQ(Query(), (DWORD)CE_DMDO_180);
}

TEST_F(DeviceControlTest, UnreadableRecordedOrientationReadsNormal) {
    // Written straight into the record, past the check that the display call makes.
    device_.Set(L"Orientation", 77);
    EXPECT_EQ(Query(), (DWORD)CE_DMDO_0);
}

TEST_F(DeviceControlTest, VideoPowerIsRecordedAndReadBack) {
    for (ULONG state : {(ULONG)VideoPowerOff, (ULONG)VideoPowerOn}) {
        EXPECT_GT(SetVideoPower(state), 0);
        EXPECT_EQ(device_.Value(L"VideoPower"), state);
        VIDEO_POWER_MANAGEMENT answer = {};
        ASSERT_GT(CeExtEscape(nullptr, GETPOWERMANAGEMENT, 0, nullptr, sizeof(answer), (LPSTR)&answer), 0);
        EXPECT_EQ(answer.PowerState, state);
    }
}

TEST_F(DeviceControlTest, BadVideoPowerRequestsAreRefused) {
    EXPECT_LT(SetVideoPower(VideoPowerOff, 8), 0);
    EXPECT_LT(SetVideoPower(0), 0);
    EXPECT_LT(SetVideoPower(5), 0);
    EXPECT_EQ(CeExtEscape(nullptr, 12345, 0, nullptr, 0, nullptr), 0);
    // Value gives all ones for a number that was not recorded, so this shows that no refused
    // request left a trace.
    EXPECT_EQ(device_.Value(L"VideoPower"), 0xFFFFFFFFu);
}

TEST_F(DeviceControlTest, PowerOffKeySuspendsTheDevice) {
    // Starts at 1 so that the 0 below can only come from the key.
    device_.Set(L"PowerState", 1);
    CeKeybdEvent(VK_OFF, 0, KEYEVENTF_SILENT, 0);
    EXPECT_EQ(device_.Value(L"PowerState"), 0u);
    // The device is already suspended, yet a second press still counts.
    CeKeybdEvent(VK_OFF, 0, KEYEVENTF_SILENT, 0);
    EXPECT_EQ(device_.Value(L"PowerOffCount"), 2u);
}

TEST_F(DeviceControlTest, OtherKeysDoNotSuspend) {
    CeKeybdEvent('A', 0, 0, 0);
    EXPECT_EQ(device_.Value(L"PowerOffCount"), 0xFFFFFFFFu);
}

TEST_F(DeviceControlTest, RebootIsCounted) {
    // 99 must be overwritten with 0, as a reboot returns no bytes. The second call shows that the
    // count pointer may be null.
    DWORD returned = 99;
    EXPECT_TRUE(KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, &returned));
    EXPECT_TRUE(KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(device_.Value(L"RebootCount"), 2u);
    EXPECT_FALSE(KernelIoControl(0x01010000, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_EQ(device_.Value(L"RebootCount"), 2u);
}

}  // namespace
