// Main-window parts whose windows and files come with their own sources. Here they do nothing
// and report that nothing was found or done.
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
