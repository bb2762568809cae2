#include "sysinfo_window.h"

#include "sysinfo/ui/systeminformation.h"

// The modeless window: the logo toggles it, the setting sysinf_open opens it at start-up.
systeminformation g_SysInfoWnd;

void OpenSystemInformation(CWnd* owner, const LAUNCH_SETTINGS& settings, int x, int y, SysInfoOpening how) {
    if (how == SYSINFO_TOGGLE) {
        if (g_SysInfoWnd.isOpen) {
            g_SysInfoWnd.Close();
            return;
        }
        g_SysInfoWnd.batteryLine = settings.m_batteryInfo;
        g_SysInfoWnd.scalingMode = settings.m_scaling;
        g_SysInfoWnd.storageDetail = settings.m_storageIf;
        g_SysInfoWnd.Open(owner, x, y);
        return;
    }
    systeminformation window;
    window.scalingMode = settings.m_scaling;
    // The I key follows the battery setting; the WinPE menu always shows the battery line.
    if (how == SYSINFO_KEY) window.batteryLine = settings.m_batteryInfo;
    window.m_pParentWnd = owner;
    window.DoModal();
}
