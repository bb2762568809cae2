/*
 * Fills one SYSINF_INFO record with a snapshot of the machine: processor, firmware tables, drives,
 * devices, names, Windows edition, batteries, serial ports and touch or pen input.
 * GetSystemInformation runs the steps in a fixed order and logs each; the present-device list is
 * fetched once and shared by the graphics and camera scans. ReadWindowsIdentity runs after the
 * computer and user names are read, because in WinPE it replaces them with the installed Windows'
 * values. Pauses between BIOS reads go through g_SysInfoWait, so the wait can be replaced.
 */
#include "common/debuglog.h"
#include "common/language.h"
#include "sysinfo/battery.h"
#include "sysinfo/devices.h"
#include "sysinfo/drives.h"
#include "sysinfo/processor.h"
#include "sysinfo/smbios.h"
#include "sysinfo/sysinfo.h"
#include "sysinfo/winver.h"

SYSINF_INFO g_SysInfo;

namespace {

void WaitMilliseconds(DWORD milliseconds) { ::Sleep(milliseconds); }

// Some firmware hands out the BIOS strings only after a moment: up to three reads, a second apart.
const int kBiosReads = 3;
const DWORD kBiosPause = 1000;

}  // namespace

void (*g_SysInfoWait)(DWORD milliseconds) = WaitMilliseconds;

// Bits 0x03 of the digitizer value give the touch word, 0x0C the pen word and 0x40 the multi word,
// joined by " + "; for example 0x43 with ten touches in English gives "Touch Screen + Multi Device
// (10 points)".
CString MakeDigitizerText(int digitizer, int maxTouches, bool japanese) {
    static const struct {
        const wchar_t* touch;
        const wchar_t* pen;
        const wchar_t* multi;
        const wchar_t* points;
    } kWords[] = {
        {L"Touch Screen", L"Pen Device", L"Multi Device", L" (%d points)"},
        {L"タッチパネル", L"ペンデバイス", L"マルチデバイス", L" (%d点タッチ)"},
    };
    const auto& words = kWords[japanese ? 1 : 0];
    CString text;
    if (digitizer & 0x03) text = words.touch;
    if (digitizer & 0x0C) {
        if (!text.IsEmpty()) text += L" + ";
        text += words.pen;
    }
    if (digitizer & 0x40) {
        if (!text.IsEmpty()) text += L" + ";
        text += words.multi;
    }
    if (digitizer != 0 && maxTouches != 0) text.AppendFormat(words.points, maxTouches);
    return text;
}

void ReadWindowsIdentity(SYSINF_INFO& info) {
    GetWindowsVersionName(info.osName, info.buildNumber, &info.productName);
    // The test reads the version name, so a lookup that failed and left osName empty counts as a
    // full Windows.
    if (info.osName.Find(L"Preinstallation") >= 0) {
        // In WinPE the installed Windows describes the machine.
        info.winPE = 1;
        // The running WinPE's build and names are dropped first, so an installed Windows that
        // cannot be read leaves them zero or empty rather than describing WinPE.
        info.buildNumber = 0;
        info.computerName.Empty();
        info.userName.Empty();
        GetOfflineWindowsInfo(info.osName, info.buildNumber, info.computerName, info.userName);
    } else {
        info.winPE = 0;
    }
}

int GetSystemInformation(SYSINF_INFO& info) {
    DebugLog(L"Start GetSystemInformation()", 0);

    DebugLog(L"  CPU Core", 0);
    // On failure the counts and cache sizes are zeroed; packageCount keeps whatever the call left.
    if (GetCpuCoreCount(&info.coreCount, &info.threadCount, &info.l2CacheBytes, &info.l3CacheBytes,
                        &info.packageCount) == 0) {
        info.coreCount = 0;
        info.threadCount = 0;
        info.l2CacheBytes = 0;
        info.l3CacheBytes = 0;
    }

    DebugLog(L"  PC Info", 0);
    GetSmbiosSystemInfo(info.pcSerial, info.pcModel, info.pcVendor);
    GetSmbiosBoardInfo(info.boardSerial, info.boardProduct, info.boardVendor);
    info.driveCount = scandrive(nullptr, 16, 0);
    info.opticalDriveCount = scanODD(nullptr, 8);
    // The graphics and camera scans look at the same present devices: listed once for both.
    std::vector<DeviceRecord> devices;
    // When the listing fails both counts are zero and the name outputs are left as they were.
    const bool listed = g_PresentDevicesSource(devices);
    if (listed) info.gpuCount = ScanGpu(devices, info.gpuNames, 3);
    else info.gpuCount = 0;
    info.bluetoothHostCount = 0;
    if (listed) info.usbCameraCount = DetectUsbCam(devices, &info.usbCameraName, 1, 0);
    else info.usbCameraCount = 0;

    wchar_t name[256];
    DebugLog(L"  PC Name", 0);
    // The size is set again before each call because the call rewrites it to the length of the
    // name it returned.
    DWORD size = 256;
    if (::GetComputerNameW(name, &size)) info.computerName = name;
    DebugLog(L"  User Name", 0);
    size = 256;
    if (::GetUserNameW(name, &size)) info.userName = name;

    DebugLog(L"  CPU Name", 0);
    GetCpuBrandName(info.cpuName);

    DebugLog(L"  RAM Info", 0);
    // Without a readable table no memory device is known.
    info.memoryDeviceCount = 0;
    GetSmbiosMemoryInfo(info.memoryMB, info.memoryDeviceCount, info.populatedSlotCount);

    DebugLog(L"  BIOS Info", 0);
    // Each empty vendor read is followed by a pause, the third included, so firmware that never
    // answers costs three seconds in all.
    for (int i = 0; i < kBiosReads; ++i) {
        GetSmbiosBiosInfo(info.biosVendor, info.biosVersion);
        if (!info.biosVendor.IsEmpty()) break;
        g_SysInfoWait(kBiosPause);
    }

    DebugLog(L"  Windows Name", 0);
    ReadWindowsIdentity(info);

    DebugLog(L"  Battery Info", 0);
    // 0 only when the power status reports no battery; 1 in every other case, an unknown status
    // included.
    info.batteryPresent = GetBatteryDescription(info.batteryText, 0);
    BATTERY_DETAIL detail;
    // GetBatteryInfo resets the detail before it looks, so without a first battery these three
    // fields get the record's defaults.
    GetBatteryInfo(&detail, 0);
    info.battery0Designed = detail.designedCapacity;
    info.battery0FullCharged = detail.fullChargedCapacity;
    info.battery0CycleCount = detail.cycleCount;
    // Up to four batteries, in the order of the present battery interfaces; a slot without a
    // battery keeps the record's defaults, index included.
    for (int n = 0; n < 4; ++n) {
        BATTERY_INFO& slot = info.batteries[n];
        slot = BATTERY_INFO();
        if (GetBatteryInfo(&detail, n)) {
            slot.name = detail.deviceName;
            slot.designedCapacity = detail.designedCapacity;
            slot.fullChargedCapacity = detail.fullChargedCapacity;
            slot.cycleCount = detail.cycleCount;
            slot.index = static_cast<DWORD>(n);
        }
    }

    DebugLog(L"  COM Info", 0);
    info.comPortCount = ScanComPorts(&info.comPortList);

    DebugLog(L"  Digitizer INfo", 0);
    int digitizer = ::GetSystemMetrics(SM_DIGITIZER);
    info.digitizerText = MakeDigitizerText(digitizer, ::GetSystemMetrics(SM_MAXIMUMTOUCHES),
                                           IsJapaneseUser());

    DebugLog(L"end GetSystemInformation()", 0);
    return 1;
}
