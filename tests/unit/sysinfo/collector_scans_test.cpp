// What the collector's scans put into the machine record under Wine: its one drive, no optical
// drive, its display adapter, no camera and its one serial port.
#include <gtest/gtest.h>
#include <windows.h>

#include "sysinfo/sysinfo.h"

namespace {

void NoWait(DWORD) {}

TEST(GetSystemInformationScans, CountsAndNamesWhatWineGives) {
    void (*saveWait)(DWORD) = g_SysInfoWait;
    g_SysInfoWait = NoWait;
    SYSINF_INFO info;
    info.gpuNames[2] = L"old";
    info.usbCameraName = L"old";
    EXPECT_EQ(1, GetSystemInformation(info));
    g_SysInfoWait = saveWait;

    // Wine's fake disk; images linked as drives answer no geometry and are not counted.
    EXPECT_EQ(1, info.driveCount);
    EXPECT_EQ(0, info.opticalDriveCount);
    EXPECT_EQ(1, info.gpuCount);
    EXPECT_STREQ(L"Wine Adapter", info.gpuNames[0]);
    EXPECT_TRUE(info.gpuNames[1].IsEmpty());
    EXPECT_TRUE(info.gpuNames[2].IsEmpty());
    EXPECT_EQ(0, info.usbCameraCount);
    EXPECT_TRUE(info.usbCameraName.IsEmpty());
    EXPECT_EQ(1, info.comPortCount);
    EXPECT_STREQ(L"COM1 [Serial0]", info.comPortList);
}

}  // namespace
