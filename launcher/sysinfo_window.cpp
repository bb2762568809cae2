// The main window's System information window: one modeless window for the whole run, and modal
// ones of the moment.
#include "maindlg.h"
#include "sysinfo/ui/systeminformation.h"

// The modeless window: the logo toggles it, the setting sysinf_open opens it at start-up.
systeminformation g_SysInfoWnd;

void CqzlaunchDlg::OpenSystemInformation(int x, int y, SysInfoOpening how) {
    // The window reads a record of its own: not while the start's record is still being read.
    if (!WaitForStartupReadings()) return;
    if (how == SYSINFO_TOGGLE) {
        if (g_SysInfoWnd.isOpen) {
            g_SysInfoWnd.Close();
            return;
        }
        g_SysInfoWnd.batteryLine = m_batteryInfo;
        g_SysInfoWnd.scalingMode = m_scaling;
        g_SysInfoWnd.storageDetail = m_storageIf;
        g_SysInfoWnd.Open(this, x, y);
        return;
    }
    systeminformation window;
    window.scalingMode = m_scaling;
    // The I key follows the battery setting; the WinPE menu always shows the battery line.
    if (how == SYSINFO_KEY) window.batteryLine = m_batteryInfo;
    window.m_pParentWnd = this;
    window.DoModal();
}
