// The System information report: the record and the scanners' lists in the string table's words.
#include <algorithm>

#include "res_report.h"
#include "res_sysinfo.h"
#include "sysinfo/ui/systeminformation.h"

namespace {

// Drive and optical-drive lines are listed for at most this many.
const size_t kListedDrives = 8;

// Casts a DWORD to int so that the %d formats receive int-sized arguments.
int Int(DWORD value) { return static_cast<int>(value); }

}  // namespace

int MakeSystemInfoText(CString& out, const SYSINF_INFO& info, const SysInfoReportLists& lists,
                       const SysInfoReportOptions& options) {
    out.Empty();
    CString line;
    // Loads the format string from the string table by id and appends the result; each format is
    // expected to end its own line, since the return value counts line feeds.
    auto add = [&](UINT id, auto&&... args) {
        line.Format(id, args...);
        out += line;
    };

    add(IDS_SI_MANUFACTURER, info.pcVendor);
    add(IDS_SI_MODEL, info.pcModel);
    add(IDS_SI_SERIAL, info.pcSerial);
    add(IDS_SI_CPU, info.cpuName);
    add(IDS_CPU_CORES, Int(info.coreCount), Int(info.threadCount), Int(info.packageCount));
    // Ends no line: the memory follows on the same one.
    if (lists.slowMachine) out += L" Slow Proc.";

    // Whole gigabytes and tenths of one, as the other summaries show memory.
    add(IDS_SI_MEMORY, Int(info.memoryMB / 1024), Int(info.memoryMB % 1024 * 10 / 1024));
    add(IDS_SI_SLOTS, Int(info.populatedSlotCount), Int(info.memoryDeviceCount));

    int ssdCount = 0;
    // Lists at most the smallest of three counts: the scanned list, 8, and driveCount (negative
    // counts as 0). For example, 10 scanned drives with driveCount 9 give 8 lines, while the count
    // line still shows 9.
    const size_t drives = std::min({lists.drives.size(), kListedDrives, static_cast<size_t>(std::max(info.driveCount, 0))});
    for (size_t i = 0; i < drives; ++i) {
        const DRIVE_INFO& d = lists.drives[i];
        CString detail;
        // When storageDetail is off, detail stays empty and the format receives an empty string;
        // ssdCount counts only the listed drives.
        if (options.storageDetail) detail.Format(L" / %s %s", d.busName, d.isSsd ? L"SSD" : L"HDD");
        ssdCount += d.isSsd ? 1 : 0;
        add(IDS_SI_DRIVE, static_cast<int>(i), d.capacityText, d.model, d.serial, detail);
    }
    CString ssdText;
    if (options.storageDetail && ssdCount) ssdText.Format(L" (%d SSD)", ssdCount);
    add(IDS_SI_DRIVE_COUNT, info.driveCount, ssdText);

    if (info.opticalDriveCount) {
        // Every listed optical drive gets a line, with no limit of 8; only the first two
        // characters of the drive name are kept.
        for (const ODD_INFO& d : lists.opticalDrives) add(IDS_SI_OPTICAL_DRIVE, d.drive.Left(2), d.productId);
        add(IDS_SI_OPTICAL_COUNT, info.opticalDriveCount);
    }

    for (const NIC_INFO& nic : lists.adapters) {
        // Adapters whose description contains "Virtual" are skipped, and so are adapter types
        // other than the two below.
        if (nic.description.Find(L"Virtual") >= 0) continue;
        if (nic.adapterType == 6) add(IDS_SI_NIC, nic.description, nic.macText);              // Ethernet
        else if (nic.adapterType == 71) add(IDS_SI_WIFI, nic.description, nic.macText);       // IEEE 802.11
    }

    // At most three graphics adapters are listed, even when gpuCount is higher.
    for (int g = 0; g < info.gpuCount && g < 3; ++g) add(IDS_SI_GPU, g + 1, info.gpuNames[g]);

    add(IDS_SI_DISPLAY);
    int m = 0;
    // Monitors are numbered from 1, so a 1920 by 1080 rectangle gives "1: 1920 x 1080, ", and the
    // line keeps its trailing separator.
    for (const RECT& r : lists.monitors) out.AppendFormat(L"%d: %d x %d, ", ++m, r.right - r.left, r.bottom - r.top);
    out += L"\n";

    if (options.batteryLine) {
        add(IDS_SI_BATTERY, L"");
        // Four battery slots are checked, and a slot with no designed capacity is skipped; every
        // slot after the first starts a tab-indented line, even when slot 0 was empty.
        for (int b = 0; b < 4; ++b) {
            const BATTERY_INFO& battery = info.batteries[b];
            if (battery.designedCapacity == 0) continue;
            if (b != 0) out += L"\n\t";
            if (battery.fullChargedCapacity != 0) {
                out += battery.name;
                // Wear is computed in 64 bits so that the product cannot overflow; for example,
                // 45000 of 50000 mWh gives 90.
                add(IDS_BATTERY_WEAR, static_cast<int>(battery.fullChargedCapacity * 100ull / battery.designedCapacity),
                    Int(battery.fullChargedCapacity), Int(battery.designedCapacity));
            } else {
                add(IDS_BATTERY_DESIGNED, Int(battery.designedCapacity));
            }
        }
        out += L"\n";
    }

    if (!info.digitizerText.IsEmpty()) add(IDS_SI_DIGITIZER, info.digitizerText);
    if (!info.usbCameraName.IsEmpty()) add(IDS_SI_USB_CAMERA, info.usbCameraName, info.usbCameraCount);
    if (info.comPortCount) {
        CString ports;
        ports.LoadString(IDS_SI_COM_PORT);
        ports += info.comPortList;
        // Each line of the port list is indented by a tab under the caption.
        ports.Replace(L"\n", L"\n\t");
        ports += L"\n";
        out += ports;
        add(IDS_SI_COM_PORT_COUNT, info.comPortCount);
    }

    out.AppendFormat(L"Board Vendor\t%s\n", info.boardVendor);
    out.AppendFormat(L"Board Model\t%s\n", info.boardProduct);
    out.AppendFormat(L"Board Serial\t%s\n", info.boardSerial);
    add(IDS_SI_BIOS, info.biosVendor, info.biosVersion);
    add(IDS_SI_OS_NAME, info.osName);
    // The build number ends no line; it follows the OS name on the same line.
    if (info.buildNumber) out.AppendFormat(L"(Build %d)", Int(info.buildNumber));
    add(IDS_SI_PC_NAME, info.computerName);
    add(IDS_SI_USER_NAME, info.userName);

    return static_cast<int>(std::count(out.str().begin(), out.str().end(), L'\n'));
}
