/*
 * Builds the main window's three health indicators from the launch settings and shows or hides
 * them. Create always makes the battery indicator and, for an administrator only, the recovery
 * indicator and the padlock, laying them out from x 945 leftwards so that each shown indicator
 * pushes the next one left. Show and OpenDialog act only on the objects that exist. OpenDialog
 * makes a windowless object when none was made, which is why Show checks for a window.
 */
#include "indicators.h"

#include <cwchar>

#include "common/profile.h"
#include "sysinfo/drives.h"

namespace {

// The drives' bus names: whether one is exactly "RAID" or "NVMe".
void FindRaidAndNvme(int* raid, int* nvme) {
    DRIVE_INFO drives[16];
    // The loop is also bounded by 16 in case the count exceeds the array; the flags are only ever
    // set, never cleared.
    const int count = scandrive(drives, 16, 0);
    for (int i = 0; i < count && i < 16; ++i) {
        if (drives[i].busName == L"RAID") *raid = 1;
        if (drives[i].busName == L"NVMe") *nvme = 1;
    }
}

CRect Scaled(const DpiScaled& scale, int left, int top, int right, int bottom) {
    return CRect(scale.ScaleX(left), scale.ScaleY(top), scale.ScaleX(right), scale.ScaleY(bottom));
}

}  // namespace

void MainIndicators::Create(CWnd* window, const DpiScaled& scale, const LAUNCH_SETTINGS& settings,
                            const CString& configPath, bool administrator, const SYSINF_INFO& record) {
    m_batteryInfo = settings.m_batteryInfo;
    m_recoveryInfo = settings.m_recoveryInfo;
    m_bitlockerInfo = settings.m_bitlockerInfo;

    m_battery = std::make_unique<CBatteyIcon>();
    m_battery->healthThreshold = ReadProfileInt(configPath, L"common", L"battery_life", 50);
    CString name = ReadProfileString(configPath, L"common", L"battery_info_name", L"", 260);
    m_battery->CreateIndicator(Scaled(scale, 945, 124, 966, 152), window, name, settings.m_scaling);
    m_battery->ShowWindow(m_batteryInfo != 0 ? SW_SHOW : SW_HIDE);

    // For example, with the battery and recovery indicators shown the recovery one spans 900 to
    // 926 and the padlock 855 to 881; with both hidden the padlock sits at 945.
    const int x0 = m_batteryInfo != 0 ? 900 : 945;
    if (administrator) {
        m_recovery = std::make_unique<ParIcon>();
        // Only the first ten characters of the Windows name are compared.
        if (settings.m_recoveryInfoWin10 != 0 && wcsncmp(record.osName.GetString(), L"Windows 10", 10) == 0)
            m_recovery->win10Flag = 1;
        if (settings.m_driveIf != 0) FindRaidAndNvme(&m_recovery->raidFlag, &m_recovery->nvmeFlag);
        // Two or more turns on detail mode and is folded to 1, so Show treats it as plainly on.
        if (m_recoveryInfo >= 2) {
            m_recovery->detailMode = 1;
            m_recoveryInfo = 1;
        }
        m_recovery->nameList = settings.m_recoveryName;
        m_recovery->CreateIndicator(Scaled(scale, x0, 124, x0 + 26, 152), window, settings.m_recoveryIds, 0);
        m_recovery->ShowWindow(m_recoveryInfo != 0 ? SW_SHOW : SW_HIDE);
    }
    const int x1 = m_recoveryInfo != 0 ? x0 - 45 : x0;
    if (administrator) {
        m_bitLocker = std::make_unique<bitIcon>();
        m_bitLocker->CreateIndicator(Scaled(scale, x1, 124, x1 + 26, 152), window, CString(), settings.m_scaling);
        // Only bit 0 of the BitLocker setting decides whether the padlock shows.
        m_bitLocker->ShowWindow((m_bitlockerInfo & 1) != 0 ? SW_SHOW : SW_HIDE);
    }
}

void MainIndicators::Show(bool show) {
    // Shows nothing when show is false; an object without a window, made by OpenDialog, is left
    // alone.
    if (m_battery && m_battery->m_hWnd) m_battery->ShowWindow(show && m_batteryInfo != 0 ? SW_SHOW : SW_HIDE);
    if (m_recovery && m_recovery->m_hWnd) m_recovery->ShowWindow(show && m_recoveryInfo != 0 ? SW_SHOW : SW_HIDE);
    if (m_bitLocker && m_bitLocker->m_hWnd)
        m_bitLocker->ShowWindow(show && (m_bitlockerInfo & 1) != 0 ? SW_SHOW : SW_HIDE);
}

void MainIndicators::OpenDialog(const CString& command) {
    if (command == L"battery_info") {
        // Without a symbol the object alone answers: no battery found.
        if (!m_battery) m_battery = std::make_unique<CBatteyIcon>();
        m_battery->ShowBatteryInfo();
    } else if (command == L"recovery_info") {
        // Without a symbol (not an administrator) the object alone answers: nothing detected.
        if (!m_recovery) m_recovery = std::make_unique<ParIcon>();
        m_recovery->ShowRecoveryInfo();
    }
}
