// Main-window parts whose windows and files come with their own sources: the result list and
// report, the script window, the indicators, the System information window and the Wi-Fi switch.
// Here they do nothing and report that nothing was found or done.
#include "maindlg.h"

void CqzlaunchDlg::InitResultList() {}
void CqzlaunchDlg::FillResultList() {}
void CqzlaunchDlg::BuildLogSummary() {
    m_summaryLabels.RemoveAll();
    m_summaryValues.RemoveAll();
}
bool CqzlaunchDlg::WriteLogReport(const CString& name, const CString& ext) {
    DebugLog(L"Report not written: " + name + L"." + ext, 0);
    return false;
}
void CqzlaunchDlg::OnBnClickedSave() {}

INT_PTR CqzlaunchDlg::RunScriptWindow(const CString& path, bool fromMenu) {
    (void)fromMenu;
    DebugLog(L"Script window not available: " + path, 0);
    return 1;
}

void CqzlaunchDlg::SwitchWifi(bool on) { (void)on; }
void CqzlaunchDlg::CreateIndicators() {}
void CqzlaunchDlg::ShowIndicators(bool show) { (void)show; }
void CqzlaunchDlg::OpenSystemInformation(int x, int y, bool modal) {
    (void)x;
    (void)y;
    (void)modal;
}
void CqzlaunchDlg::OpenIndicatorDialog(const CString& command) { (void)command; }
