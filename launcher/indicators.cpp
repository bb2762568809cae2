// The health indicators of the main window: made once at the start, shown on the menu screen each
// by its setting, and their dialogs opened by the menu commands.
#include "common/profile.h"
#include "maindlg.h"
#include "sysinfo/drives.h"
#include "sysinfo/sysinfo.h"

namespace {

// The drives' bus names: whether one is exactly "RAID" or "NVMe".
void FindRaidAndNvme(int* raid, int* nvme) {
    DRIVE_INFO drives[16];
    const int count = scandrive(drives, 16, 0);
    for (int i = 0; i < count && i < 16; ++i) {
        if (drives[i].busName == L"RAID") *raid = 1;
        if (drives[i].busName == L"NVMe") *nvme = 1;
    }
}

}  // namespace

void CqzlaunchDlg::CreateIndicators() {
    // The battery indicator is always made; battery_info only decides whether it shows.
    m_pBatteryIcon = std::make_unique<CBatteyIcon>();
    m_pBatteryIcon->healthThreshold = ReadProfileInt(m_configPath, L"common", L"battery_life", 50);
    CString name = ReadProfileString(m_configPath, L"common", L"battery_info_name", L"", 260);
    m_pBatteryIcon->CreateIndicator(Scaled(945, 124, 966, 152), this, name, m_scaling);
    m_pBatteryIcon->ShowWindow(m_batteryInfo != 0 ? SW_SHOW : SW_HIDE);

    // Reading the physical drives and the encryption state needs an administrator.
    const int x0 = m_batteryInfo != 0 ? 900 : 945;
    if (g_IsAdmin == 1) {
        m_pRecoveryIcon = std::make_unique<ParIcon>();
        if (m_recoveryInfoWin10 != 0 && wcsncmp(g_SysInfo.osName.GetString(), L"Windows 10", 10) == 0) m_pRecoveryIcon->win10Flag = 1;
        if (m_driveIf != 0) FindRaidAndNvme(&m_pRecoveryIcon->raidFlag, &m_pRecoveryIcon->nvmeFlag);
        if (m_recoveryInfo >= 2) {
            m_pRecoveryIcon->detailMode = 1;
            m_recoveryInfo = 1;
        }
        m_pRecoveryIcon->nameList = m_recoveryName;
        m_pRecoveryIcon->CreateIndicator(Scaled(x0, 124, x0 + 26, 152), this, m_recoveryIds, 0);
        m_pRecoveryIcon->ShowWindow(m_recoveryInfo != 0 ? SW_SHOW : SW_HIDE);
    }
    const int x1 = m_recoveryInfo != 0 ? x0 - 45 : x0;
    if (g_IsAdmin == 1) {
        m_pBitLockerIcon = std::make_unique<bitIcon>();
        m_pBitLockerIcon->CreateIndicator(Scaled(x1, 124, x1 + 26, 152), this, CString(), m_scaling);
        m_pBitLockerIcon->ShowWindow((m_bitlockerInfo & 1) != 0 ? SW_SHOW : SW_HIDE);
    }
}

void CqzlaunchDlg::ShowIndicators(bool show) {
    if (m_pBatteryIcon && m_pBatteryIcon->m_hWnd)
        m_pBatteryIcon->ShowWindow(show && m_batteryInfo != 0 ? SW_SHOW : SW_HIDE);
    if (m_pRecoveryIcon && m_pRecoveryIcon->m_hWnd)
        m_pRecoveryIcon->ShowWindow(show && m_recoveryInfo != 0 ? SW_SHOW : SW_HIDE);
    if (m_pBitLockerIcon && m_pBitLockerIcon->m_hWnd)
        m_pBitLockerIcon->ShowWindow(show && (m_bitlockerInfo & 1) != 0 ? SW_SHOW : SW_HIDE);
}

void CqzlaunchDlg::OpenIndicatorDialog(const CString& command) {
    if (command == L"battery_info") {
        // Without a symbol the object alone answers: no battery found.
        if (!m_pBatteryIcon) m_pBatteryIcon = std::make_unique<CBatteyIcon>();
        m_pBatteryIcon->ShowBatteryInfo();
    } else if (command == L"recovery_info") {
        // Without a symbol (not an administrator) the object alone answers: nothing detected.
        if (!m_pRecoveryIcon) m_pRecoveryIcon = std::make_unique<ParIcon>();
        m_pRecoveryIcon->ShowRecoveryInfo();
    }
}
