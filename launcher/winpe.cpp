// The WinPE system menu: a few system tools where there is no desktop shell.
#include "maindlg.h"

#include <shellapi.h>
#include "common/debuglog.h"
#include "resource.h"
#include "syscommands.h"

void CqzlaunchDlg::BuildWinPEMenu() {
    CMenu* menu = GetSystemMenu(FALSE);
    if (!menu) return;
    menu->DeleteMenu(SC_SIZE, MF_BYCOMMAND);
    menu->DeleteMenu(SC_MAXIMIZE, MF_BYCOMMAND);
    menu->AppendMenu(MF_SEPARATOR);
    CString text;
    if (!m_displayModeCmd.IsEmpty()) {
        text.LoadString(IDS_MENU_RESOLUTION);
        menu->AppendMenu(MF_STRING, 0x60, text);
    }
    text.LoadString(IDS_MENU_CMD);
    menu->AppendMenu(MF_STRING, 0x10, text);
    text.LoadString(IDS_MENU_TASKMGR);
    menu->AppendMenu(MF_STRING, 0x40, text);
    text.LoadString(IDS_MENU_NOTEPAD);
    menu->AppendMenu(MF_STRING, 0x20, text);
    text.LoadString(IDS_MENU_SELECT_FILE);
    menu->AppendMenu(MF_STRING, 0x30, text);
    menu->AppendMenu(MF_SEPARATOR);
    text.LoadString(IDS_MENU_SYSINFO);
    menu->AppendMenu(MF_STRING, 0x50, text);
}

void CqzlaunchDlg::OnSysCommand(UINT id, LPARAM lp) {
    // What the tools answer is not looked at: a tool that does not start shows nothing.
    switch (id & 0xFFF0) {
        case 0x10:
            g_WinExecSource("cmd.exe", SW_SHOW);
            return;
        case 0x20:
            g_ShellExecuteSource(nullptr, L"notepad.exe", nullptr, SW_SHOW);
            return;
        case 0x30:
            // Opening the chosen file is the point: a program runs, a document opens. The dialog
            // object is made on first use and kept for the rest of the run.
            if (!m_pFileDialog) m_pFileDialog = std::make_unique<CFileDialogPE>();
            if (m_pFileDialog->DoModal() == IDOK)
                g_ShellExecuteSource(nullptr, m_pFileDialog->GetPathName(), nullptr, SW_SHOW);
            return;
        case 0x40:
            g_WinExecSource("taskmgr.exe", SW_SHOW);
            return;
        case 0x50:
            OpenSystemInformation(-1, -1, SYSINFO_MENU);
            return;
        case 0x60:
            if (!m_displayModeCmd.IsEmpty()) g_ShellExecuteSource(nullptr, m_displayModeCmd, nullptr, SW_SHOW);
            return;
        default:
            CDialogEx::OnSysCommand(id, lp);
    }
}

void CqzlaunchDlg::ShutDownWinPE() {
    // Only a detected WinPE is shut down: a Windows that only has the menu setting is not.
    if (!m_winPE) return;
    // The command processor of the running system, whatever letter WinPE was given.
    HINSTANCE r = g_ShellExecuteSource(L"open", SystemProgramPath(L"cmd.exe"), L"/c wpeutil shutdown", SW_HIDE);
    if (reinterpret_cast<INT_PTR>(r) <= 32) {
        CString line;
        line.Format(L"Shutdown not started (%Id)", reinterpret_cast<INT_PTR>(r));
        DebugLog(line, 0);
    }
}
