// The main window's summary of the machine.
#include "maindlg.h"
#include "sysinfo/sysinfo.h"

void CqzlaunchDlg::sysinf(CString& text) {
    g_MenuBusy = 1;
    text.Empty();
    m_winPE = g_SysInfo.winPE;
    m_model = g_SysInfo.pcModel;
    g_MenuBusy = 0;
}
