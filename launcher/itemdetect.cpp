// Detection of an item's hardware: the detail line, whether the hardware is there, the sub-lights.
#include "itemtile.h"
#include "resource.h"
#include "sysinfo/battery.h"
#include "sysinfo/drives.h"
#include "sysinfo/network.h"
#include "sysinfo/sysinfo.h"

namespace {

// The power status as the battery readers get it (the battery test reads the same).
BYTE WindowsBatteryFlag() {
    SYSTEM_POWER_STATUS status{};
    return g_PowerStatusSource(&status) ? status.BatteryFlag : 255;
}

int WindowsMonitorCount() { return ::GetSystemMetrics(SM_CMONITORS); }

CString WindowsKeyboardLayout() {
    wchar_t name[KL_NAMELENGTH] = {};
    if (!::GetKeyboardLayoutNameW(name)) return CString();
    name[KL_NAMELENGTH - 1] = 0;
    return name;
}

int WindowsDigitizer() { return ::GetSystemMetrics(SM_DIGITIZER); }

// Battery flags that mean there is no battery to test: none in the system, or its state unknown.
const BYTE kNoSystemBattery = 128;
const BYTE kBatteryUnknown = 255;

// The adapter type of IP Helper for a wireless adapter.
const DWORD kWireless = 71;

int Lights(int units) { return units < 0 ? 0 : (units > kMaxLights ? kMaxLights : units); }

}  // namespace

ItemDetectionProbes g_ItemDetectionProbes = {WindowsBatteryFlag, WindowsMonitorCount, WindowsKeyboardLayout,
                                             WindowsDigitizer};

void CStaticBtn::ShowUnitLights(int units) {
    m_lightsOn = 1;
    m_lightCount = Lights(units);
    for (int i = 0; i < m_lightCount; ++i) m_lights[i] = LIGHT_NONE;
}

void CStaticBtn::DetectAdapters() {
    const bool wired = m_type == L"tLAN";
    // The records and the filter of the network test itself, which examines the ports counted here.
    int matches = 0;
    for (const NicAdapter& nic : NicAdapterRecords(kNicAdapterRecords)) {
        if (NicVirtualOrBluetooth(nic.description)) continue;
        if (wired && NicAdapterSkip(nic.adapterType, nic.description) == NicSkip::None) {
            ++matches;
            m_detail = nic.description.c_str();
        } else if (!wired && nic.adapterType == kWireless) {
            m_detail = nic.description.c_str();
        }
    }
    if (m_detail.IsEmpty()) {
        m_detail.LoadString(IDS_NOT_FOUND);
        m_state = ITEM_UNAVAILABLE;
        return;
    }
    // One wired adapter is named on the line; several are counted, one sub-light each.
    m_lightCount = Lights(matches);
    if (matches > 1) {
        m_detail.Format(IDS_ITEM_PORTS, matches);
        ShowUnitLights(matches);
    }
}

void CStaticBtn::DetectItem() {
    const SYSINF_INFO& info = g_SysInfo;
    m_detail.Empty();

    if (m_type == L"tBATTERY") {
        BYTE flag = g_ItemDetectionProbes.batteryFlag();
        if (flag == kNoSystemBattery || flag == kBatteryUnknown) {
            m_detail.LoadString(IDS_NO_BATTERY);
            m_state = ITEM_UNAVAILABLE;
        } else {
            m_detail = info.batteryText;
        }
    } else if (m_type == L"tCPU") {
        m_detail = info.cpuName;
    } else if (m_type == L"tMB") {
        m_detail = info.pcModel;
    } else if (m_type == L"tRAM" || m_type == L"tMEMORY") {
        // Whole gigabytes and tenths of one, as the summaries show memory.
        m_detail.Format(IDS_ITEM_MEMORY, static_cast<int>(info.memoryMB / 1024),
                        static_cast<int>(info.memoryMB % 1024 * 10 / 1024));
    } else if (m_type == L"tHDD") {
        m_detail.Format(IDS_ITEM_DRIVES, info.driveCount);
        ShowUnitLights(info.driveCount);
    } else if (m_type == L"tODD") {
        if (info.opticalDriveCount == 0) {
            m_state = ITEM_UNAVAILABLE;
        } else {
            ODD_INFO first;
            if (scanODD(&first, 1) == 1) m_detail = first.productId;
        }
    } else if (m_type == L"tMONITOR") {
        m_detail.Format(IDS_ITEM_DISPLAYS, g_ItemDetectionProbes.monitorCount());
    } else if (m_type == L"tKEYBOARD") {
        const CString language = g_ItemDetectionProbes.keyboardLayout().Right(4);
        if (language == L"0411") m_detail.LoadString(IDS_KEYBOARD_JAPANESE);
        else if (language == L"0409") m_detail.LoadString(IDS_KEYBOARD_US);
        else if (language == L"0404") m_detail.LoadString(IDS_KEYBOARD_TW);
        else if (language == L"0804") m_detail.LoadString(IDS_KEYBOARD_CN);
        else m_detail.Format(IDS_ITEM_KEYBOARD, language);
    } else if (m_type == L"tWEBCAM") {
        if (!info.usbCameraName.IsEmpty()) {
            m_detail = info.usbCameraName;
        } else {
            m_detail.LoadString(IDS_NO_CAMERA);
            m_state = ITEM_UNAVAILABLE;
        }
    } else if (m_type == L"tLAN" || m_type == L"tWIFI") {
        DetectAdapters();
    } else if (m_type == L"tVIDEO") {
        m_detail = info.gpuNames[0];
    }

    if (m_module == L"tBLUETOOTH") {
        // The machine record never finds a Bluetooth host.
        m_detail.LoadString(IDS_NO_BLUETOOTH_HOST);
        m_state = ITEM_UNAVAILABLE;
    }

    if (m_type == L"tTOUCHSCREEN") {
        const int digitizer = g_ItemDetectionProbes.digitizer();
        if (digitizer & NID_MULTI_INPUT) m_detail.LoadString(IDS_DIGITIZER_MULTI);
        CString word;
        if (digitizer & (NID_INTEGRATED_TOUCH | NID_EXTERNAL_TOUCH)) {
            word.LoadString(IDS_DIGITIZER_TOUCH);
            m_detail += word;
        } else if (digitizer & (NID_INTEGRATED_PEN | NID_EXTERNAL_PEN)) {
            m_detail.LoadString(IDS_DIGITIZER_PEN);
        } else {
            m_detail.LoadString(IDS_NOT_FOUND);
            m_state = ITEM_UNAVAILABLE;
        }
    } else if (m_type == L"tCOM") {
        if (info.comPortCount == 0) {
            m_detail.LoadString(IDS_NOT_FOUND);
            m_state = ITEM_UNAVAILABLE;
        } else {
            m_detail.Format(IDS_SERIAL_PORTS, info.comPortCount);
            ShowUnitLights(info.comPortCount);
        }
    }

    // Detection can only make an item unavailable, never available.
    if (m_state != ITEM_UNAVAILABLE) m_state = m_selectState;
    if (m_hWnd) Invalidate();
}
