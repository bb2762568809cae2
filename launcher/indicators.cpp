// The health indicators of the main window: made once at the start, shown on the menu screen each
// by its setting, and their dialogs opened by the menu commands.
#include "common/profile.h"
#include "maindlg.h"

void CqzlaunchDlg::CreateIndicators() {
    // The battery indicator is always made; battery_info only decides whether it shows.
    m_pBatteryIcon = std::make_unique<CBatteyIcon>();
    m_pBatteryIcon->healthThreshold = ReadProfileInt(m_configPath, L"common", L"battery_life", 50);
    CString name = ReadProfileString(m_configPath, L"common", L"battery_info_name", L"", 260);
    m_pBatteryIcon->CreateIndicator(Scaled(945, 124, 966, 152), this, name, m_scaling);
    m_pBatteryIcon->ShowWindow(m_batteryInfo != 0 ? SW_SHOW : SW_HIDE);
}

void CqzlaunchDlg::ShowIndicators(bool show) {
    if (m_pBatteryIcon && m_pBatteryIcon->m_hWnd)
        m_pBatteryIcon->ShowWindow(show && m_batteryInfo != 0 ? SW_SHOW : SW_HIDE);
}

void CqzlaunchDlg::OpenIndicatorDialog(const CString& command) {
    if (command == L"battery_info") {
        // Without a symbol the object alone answers: no battery found.
        if (!m_pBatteryIcon) m_pBatteryIcon = std::make_unique<CBatteyIcon>();
        m_pBatteryIcon->ShowBatteryInfo();
    }
}
