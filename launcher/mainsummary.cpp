// The main window's summary of the machine.
#include "mainsummary.h"

#include "common/debuglog.h"
#include "maindlg.h"
#include "resource.h"
#include "sysinfo/devices.h"

void RemoveVendorMarks(CString& name) {
    name.Replace(L"(R)", L"");
    name.Replace(L"(TM)", L"");
}

CString MakeMainSummaryText(const SYSINF_INFO& info, const DRIVE_INFO (&drives)[kSummaryDrives], int windowsLicensed,
                            const CString& archText, bool uefi) {
    CString text, line;
    auto add = [&](UINT id, auto&&... args) {
        line.Format(id, args...);
        text += line;
    };
    add(IDS_SI_MANUFACTURER, info.pcVendor);
    add(IDS_SI_MODEL, info.pcModel);
    add(IDS_SI_SERIAL, info.pcSerial);
    add(IDS_SI_CPU, info.cpuName);
    add(IDS_CPU_CORES, static_cast<int>(info.coreCount), static_cast<int>(info.threadCount),
        static_cast<int>(info.packageCount));
    // Whole gigabytes and tenths of one, as the other summaries show memory.
    add(IDS_MAIN_MEMORY, static_cast<int>(info.memoryMB / 1024), static_cast<int>(info.memoryMB % 1024 * 10 / 1024));

    add(IDS_MAIN_DRIVES, info.driveCount);
    if (info.driveCount != 0) {
        text += drives[0].capacityText;
        for (int i = 1; i < info.driveCount && i < kSummaryDrives; ++i) {
            text += L", ";
            text += drives[i].capacityText;
            line.Format(L"sysinf() scan cap [%d]", i);
            DebugLog(line, 0);
        }
    }
    DebugLog(L"sysinf() scan drive free", 0);
    text += L"\n\n";

    DebugLog(L"sysinf() os info", 0);
    add(IDS_MAIN_OS_NAME, info.osName);
    CString word;
    if (windowsLicensed == 1) word.LoadString(IDS_LICENSED);
    else if (windowsLicensed == 0) word.LoadString(IDS_UNLICENSED);
    if (info.buildNumber != 0) add(IDS_MAIN_BUILD, static_cast<int>(info.buildNumber), word);

    add(IDS_MAIN_PC_NAME, info.computerName);
    add(IDS_MAIN_USER_NAME, info.userName);
    add(IDS_MAIN_WORKING_ON, archText);
    text += uefi ? L" UEFI" : L" BIOS";
    return text;
}

void CqzlaunchDlg::sysinf(CString& text) {
    DebugLog(L"sysinf() start", 0);
    // Busy while it runs; as it was found after (it may run while a menu action waits for it).
    const int busy = g_MenuBusy;
    g_MenuBusy = 1;
    m_winPE = g_SysInfo.winPE;
    m_model = g_SysInfo.pcModel;
    DebugLog(L"sysinf() got si", 0);
    // The marks go from the record itself: whatever shows the processor later shows it without them.
    RemoveVendorMarks(g_SysInfo.cpuName);

    DebugLog(L"sysinf() scan drive", 0);
    DRIVE_INFO drives[kSummaryDrives];
    scandrive(drives, kSummaryDrives, 0);
    CString line;
    line.Format(L"sysinf() scan drive got [%d]", g_SysInfo.driveCount);
    DebugLog(line, 0);

    text = MakeMainSummaryText(g_SysInfo, drives, m_windowsLicensed, m_archText, IsUefiFirmware());
    g_MenuBusy = busy;
}
